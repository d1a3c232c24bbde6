#pragma once

#include <QByteArray>
#include <QStringView>

class TKnot;

// Parses knot markup into a tree. It never throws: on bad text the root is marked
// Corrupt and keeps what was built up to the fault. Reading is iterative; it stops
// at kMaxDepth levels of nesting and marks the tree Corrupt, since no document
// nests that deep and the indented text of deeper trees grows with the square
// of the depth.
class TKnotReader
{
public:
    static constexpr int kMaxDepth = 4096;

    static void Parse(TKnot& root, QStringView text);
    // Bytes in one of the encodings of markup files (see DecodeMarkupBytes).
    static void ParseBytes(TKnot& root, const QByteArray& bytes);
};
