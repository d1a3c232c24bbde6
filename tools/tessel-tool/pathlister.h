#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class TKnot;

// Receives the listing in pieces of whole lines; returns false to stop it.
using TTextSink = std::function<bool(QStringView)>;

// Lists the tree in forward order: a line with the path of each knot, then one
// line per attribute of that knot: its path, and for an attribute with a value
// "=" and the value escaped as by AppendEscapedValue. Lines end with LF. The
// paths are built while walking, so the cost grows with the size of the
// listing, not with depth times knots. False when the sink stopped it.
bool ListKnotPaths(const TKnot& root, const TTextSink& sink);

// Appends text so that it stays on one line and can be read back unambiguously:
// "\\" for a backslash, "\t", "\n", "\r", "\xNN" (upper-case hex) for the other
// C0 and C1 control characters and DEL, and "\uNNNN" for a surrogate without
// its partner, which UTF-8 output could not carry.
void AppendEscapedValue(QString& out, QStringView text);
