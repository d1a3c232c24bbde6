#include "markup/knotwriter.h"

#include "markup/codewriter.h"
#include "markup/knot.h"

namespace {

// Whether "&" at position i of text would be read back as a character reference.
bool StartsReference(const QString& text, qsizetype i)
{
    const qsizetype end = text.indexOf(u';', i + 1);
    if (end <= i + 1)
        return false;
    const QStringView body = QStringView(text).sliced(i + 1, end - i - 1);
    if (body == u"quot" || body == u"lt" || body == u"gt" || body == u"amp")
        return true;
    return body.startsWith(u'#');
}

bool NeedsEntity(char16_t u)
{
    return (u >= 1 && u <= 31) || u == '"' || u == '&' || u == '<' || u == '>';
}

QString EscapeEntities(const QString& text)
{
    // Most values need no entity at all; they are handed back without a copy, and
    // the others are copied in runs between the characters that need one.
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size && !NeedsEntity(data[at].unicode()))
        ++at;
    if (at == size)
        return text;
    QString out;
    out.reserve(size + 16);
    qsizetype runStart = 0;
    for (; at < size; ++at) {
        const char16_t u = data[at].unicode();
        if (!NeedsEntity(u))
            continue;
        out.append(data + runStart, at - runStart);
        runStart = at + 1;
        if (u == '"') {
            out.append(u"&quot;");
        } else if (u == '&') {
            out.append(u"&amp;");
        } else if (u == '<') {
            out.append(u"&lt;");
        } else if (u == '>') {
            out.append(u"&gt;");
        } else {
            out.append(u"&#");
            out.append(QString::number(u));
            out.append(u';');
        }
    }
    out.append(data + runStart, size - runStart);
    return out;
}

// Values are kept as they are except that quotes are doubled. An ampersand that
// would read back as a character reference is the one exception: it is written as
// "&amp;", or the value would change on the way back.
QString DoubleQuotes(const QString& text)
{
    if (!text.contains(u'"') && !text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            out.append(u"\"\"");
        else if (c == u'&' && StartsReference(text, i))
            out.append(u"&amp;");
        else
            out.append(c);
    }
    return out;
}

bool NeedsQuotes(const QString& value, bool doubledQuotes)
{
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '/')
            return true;
        if (doubledQuotes && (u == '\t' || u == '\n' || u == '\r' || u == '"' || u == '>'))
            return true;
    }
    return false;
}

TKnot* FirstWritable(const TKnot& parent, TKnot* candidate)
{
    const bool skipEmpty = parent.Options() & koSkipEmpty;
    while (candidate && skipEmpty && candidate->IsEmpty())
        candidate = candidate->NextSiblingKnot();
    return candidate;
}

void WriteAttributes(const TKnot& knot, TXmlCodeWriter& writer)
{
    const unsigned options = knot.Options();
    for (TKnotParam* param = knot.FirstAttribute(); param; param = param->Next()) {
        if (param->Kind() == TKnotValueKind::None) {
            writer.WriteAttributeName(param->Name());
            continue;
        }
        writer.WriteAttributeName(param->Name());
        writer.Write(u"=");
        writer.Write(TKnotWriter::EncodeValue(param->Text(), options,
                                              param->Kind() != TKnotValueKind::Text));
    }
}

// Writes the start of a knot; true when it has children, which then follow.
bool WriteStart(const TKnot& knot, TXmlCodeWriter& writer)
{
    const bool hasChildren = knot.HasChildren();
    if (!knot.FirstAttribute() && !hasChildren) {
        writer.WriteEmptyTag(knot.Name());
        return false;
    }
    writer.WriteStartTagOpen(knot.Name());
    WriteAttributes(knot, writer);
    if (!hasChildren) {
        writer.WriteEmptyTagClose();
        return false;
    }
    writer.WriteStartTagClose();
    writer.NewLine();
    writer.Indent();
    return true;
}

void WriteEnd(const TKnot& knot, TXmlCodeWriter& writer)
{
    writer.Outdent();
    writer.WriteEndTag(knot.Name());
}

// The sibling that decides about the line break is the next one written: a
// skipped sibling has no line to continue, and letting it decide would put the
// parent's end tag on the line of this knot.
void EndLine(const TKnot& knot, TXmlCodeWriter& writer)
{
    const TKnot* next = FirstWritable(*knot.ParentOfKnot(), knot.NextSiblingKnot());
    if (!next || !(next->Options() & koSameLine))
        writer.NewLine();
}

} // namespace

QString TKnotWriter::EncodeValue(const QString& text, unsigned options, bool isBinary)
{
    const bool doubledQuotes = options & koDoubledQuotes;
    const QString value = isBinary ? text : doubledQuotes ? DoubleQuotes(text) : EscapeEntities(text);
    if ((options & koUnquoted) && !NeedsQuotes(value, doubledQuotes))
        return value;
    return u'"' + value + u'"';
}

void TKnotWriter::WriteTo(const TKnot& top, TXmlCodeWriter& writer)
{
    const TKnot* knot = &top;
    for (;;) {
        bool opened = WriteStart(*knot, writer);
        if (opened) {
            if (TKnot* child = FirstWritable(*knot, knot->FirstChildKnot())) {
                knot = child;
                continue;
            }
        }
        // Close the knot just written and every ancestor that has no further child.
        for (;;) {
            if (opened)
                WriteEnd(*knot, writer);
            if (knot == &top)
                return;
            EndLine(*knot, writer);
            const TKnot* parent = knot->ParentOfKnot();
            if (TKnot* next = FirstWritable(*parent, knot->NextSiblingKnot())) {
                knot = next;
                break;
            }
            knot = parent;
            opened = true;
        }
    }
}

QString TKnotWriter::Write(const TKnot& knot)
{
    TXmlCodeWriter writer;
    WriteTo(knot, writer);
    return writer.Text();
}
