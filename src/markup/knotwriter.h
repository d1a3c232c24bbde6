#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class TKnot;

// Writes a knot and its subtree as markup: one knot per line, one TAB of
// indentation per level, CR LF line ends. Iterative, so any depth is written.
// The UTF-8 form is written straight from the text the tree keeps.
class TKnotWriter
{
public:
    enum class TByteOrderMark { Without, With };

    static QString Write(const TKnot& knot);
    static QByteArray WriteUtf8(const TKnot& knot, TByteOrderMark mark);
    // The same handed to sink in pieces of a few hundred kilobytes.
    static void WriteUtf8(const TKnot& knot, TByteOrderMark mark,
                          const std::function<void(QByteArrayView)>& sink);

    // The attribute value as it appears in markup under the given knot options,
    // with the quotes it needs.
    static QString EncodeValue(const QString& text, unsigned options, bool isBinary);
};
