#pragma once

#include <QString>

class TKnot;
class TXmlCodeWriter;

// Writes a knot and its subtree as markup: one knot per line, one TAB of
// indentation per level, CR LF line ends. Iterative, so any depth is written.
class TKnotWriter
{
public:
    static QString Write(const TKnot& knot);
    static void WriteTo(const TKnot& knot, TXmlCodeWriter& writer);

    // The attribute value as it appears in markup under the given knot options,
    // with the quotes it needs.
    static QString EncodeValue(const QString& text, unsigned options, bool isBinary);
};
