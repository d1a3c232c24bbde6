#include "markup/knotwriter.h"

#include "markup/codewriter.h"
#include "markup/knot.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <type_traits>

namespace {

// The writer puts out UTF-8 bytes or UTF-16 text through one of these sinks.
// Names and values go to it in the units they are kept in; markup characters are
// ASCII in both.
class Utf8Sink
{
public:
    // Without a sink all the text stays in m_out; with one it goes there in pieces.
    explicit Utf8Sink(qsizetype reserve, const std::function<void(QByteArrayView)>* sink = nullptr)
        : m_sink(sink)
    {
        m_out.reserve(sink ? kPiece + kPiece / 4 : reserve);
    }
    void Flush()
    {
        if (m_sink && !m_out.isEmpty()) {
            (*m_sink)(m_out);
            m_out.resize(0);
        }
    }
    // Called between knots; a piece may grow past kPiece by one knot.
    void MaybeFlush()
    {
        if (m_sink && m_out.size() >= kPiece)
            Flush();
    }

    void Ascii(char c) { m_out.append(c); }
    void Ascii(const char* text, qsizetype size) { m_out.append(text, size); }
    void Name(const TKnotName& name) { m_out.append(name.utf8); }
    void Units(const char* text, qsizetype size) { m_out.append(text, size); }
    void Units(const char16_t* text, qsizetype size)
    {
        m_out.append(EncodeUtf8(QStringView(text, size)));
    }
    void Tabs(int count) { m_out.append(qsizetype(count), '\t'); }

    QByteArray m_out;

private:
    static constexpr qsizetype kPiece = qsizetype(1) << 18;
    const std::function<void(QByteArrayView)>* m_sink;
};

class Utf16Sink
{
public:
    void Ascii(char c) { m_out.append(QLatin1Char(c)); }
    void Ascii(const char* text, qsizetype size) { m_out.append(QLatin1StringView(text, size)); }
    void Name(const TKnotName& name) { m_out.append(name.text); }
    // Decoded straight into the text, which UTF-8 never needs more UTF-16
    // units for than it has bytes (an undecodable byte becomes one character).
    void Units(const char* text, qsizetype size)
    {
        const qsizetype at = m_out.size();
        m_out.resize(at + size);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QChar* end = decoder.appendToBuffer(m_out.data() + at, QByteArrayView(text, size));
        m_out.truncate(end - m_out.constData());
    }
    void Units(const char16_t* text, qsizetype size)
    {
        m_out.append(reinterpret_cast<const QChar*>(text), size);
    }
    void Tabs(int count) { m_out.append(QString(count, QLatin1Char('\t'))); }
    void MaybeFlush() {}

    QString m_out;
};

template<class Unit> char16_t UnitAt(const Unit* text, qsizetype i)
{
    return char16_t(std::make_unsigned_t<Unit>(text[i]));
}

bool NeedsEntity(char16_t u)
{
    return (u >= 1 && u <= 31) || u == '"' || u == '&' || u == '<' || u == '>';
}

// Whether "&" at position i of text would be read back as a character reference.
template<class Unit> bool StartsReference(const Unit* text, qsizetype size, qsizetype i)
{
    qsizetype end = i + 1;
    while (end < size && text[end] != ';')
        ++end;
    if (end >= size || end == i + 1)
        return false;
    const qsizetype length = end - i - 1;
    const Unit* body = text + i + 1;
    auto is = [&](const char* word) {
        const qsizetype wordLength = qsizetype(std::char_traits<char>::length(word));
        if (wordLength != length)
            return false;
        for (qsizetype k = 0; k < length; ++k)
            if (UnitAt(body, k) != char16_t(word[k]))
                return false;
        return true;
    };
    return is("quot") || is("lt") || is("gt") || is("amp") || body[0] == '#';
}

// Characters 1 to 31 as numeric references, the double quote, ampersand and angle
// brackets as named entities; the rest as it is, copied in runs.
template<class Unit, class Sink> void WriteEntities(const Unit* text, qsizetype size, Sink& out)
{
    qsizetype runStart = 0;
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t u = UnitAt(text, at);
        if (!NeedsEntity(u))
            continue;
        out.Units(text + runStart, at - runStart);
        runStart = at + 1;
        switch (u) {
        case '"':
            out.Ascii("&quot;", 6);
            break;
        case '&':
            out.Ascii("&amp;", 5);
            break;
        case '<':
            out.Ascii("&lt;", 4);
            break;
        case '>':
            out.Ascii("&gt;", 4);
            break;
        default: {
            char digits[8];
            const int length = std::snprintf(digits, sizeof digits, "&#%d;", int(u));
            out.Ascii(digits, length);
        }
        }
    }
    out.Units(text + runStart, size - runStart);
}

// Values are kept as they are except that quotes are doubled. An ampersand that
// would read back as a character reference is the one exception: it is written as
// "&amp;", or the value would change on the way back.
template<class Unit, class Sink>
void WriteDoubledQuotes(const Unit* text, qsizetype size, Sink& out)
{
    qsizetype runStart = 0;
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t u = UnitAt(text, at);
        if (u == '"') {
            out.Units(text + runStart, at + 1 - runStart);
            out.Ascii('"');
            runStart = at + 1;
        } else if (u == '&' && StartsReference(text, size, at)) {
            out.Units(text + runStart, at - runStart);
            out.Ascii("&amp;", 5);
            runStart = at + 1;
        }
    }
    out.Units(text + runStart, size - runStart);
}

// Escaping neither adds nor removes any of the characters that ask for quotes, so
// the raw text decides.
template<class Unit> bool NeedsQuotes(const Unit* text, qsizetype size, bool doubledQuotes)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = UnitAt(text, i);
        if (u == ' ' || u == '/')
            return true;
        if (doubledQuotes && (u == '\t' || u == '\n' || u == '\r' || u == '"' || u == '>'))
            return true;
    }
    return false;
}

template<class Unit, class Sink>
void WriteTextValue(const Unit* text, qsizetype size, unsigned options, Sink& out)
{
    const bool doubledQuotes = options & koDoubledQuotes;
    const bool quoted = !(options & koUnquoted) || NeedsQuotes(text, size, doubledQuotes);
    if (quoted)
        out.Ascii('"');
    if (doubledQuotes)
        WriteDoubledQuotes(text, size, out);
    else
        WriteEntities(text, size, out);
    if (quoted)
        out.Ascii('"');
}

template<class Sink> void WriteBinaryValue(const QByteArray& data, unsigned options, Sink& out)
{
    // Hexadecimal digits never need quotes.
    const QByteArray hex = data.toHex().toUpper();
    const bool quoted = !(options & koUnquoted);
    if (quoted)
        out.Ascii('"');
    out.Ascii(hex.constData(), hex.size());
    if (quoted)
        out.Ascii('"');
}

template<class Sink> void WriteAttributes(const TKnot& knot, Sink& out)
{
    const unsigned options = knot.Options();
    for (TKnotParam* param = knot.FirstAttribute(); param; param = param->Next()) {
        out.Ascii(' ');
        out.Name(*param->NameEntry());
        if (param->Kind() == TKnotValueKind::None)
            continue;
        out.Ascii('=');
        if (const QByteArray* stream = param->Stream()) {
            WriteBinaryValue(*stream, options, out);
            continue;
        }
        const TKnotParam::TStoredText text = param->StoredText();
        if (text.utf8) {
            WriteTextValue(text.utf8, text.size, options, out);
        } else if constexpr (std::is_same_v<Sink, Utf8Sink>) {
            // Text that UTF-8 cannot hold as it is: converted as a whole, as the
            // encoder would convert the text of the whole file.
            const QByteArray utf8 = EncodeUtf8(QStringView(text.utf16, text.size));
            WriteTextValue(utf8.constData(), utf8.size(), options, out);
        } else {
            WriteTextValue(text.utf16, text.size, options, out);
        }
    }
}

TKnot* FirstWritable(const TKnot& parent, TKnot* candidate)
{
    const bool skipEmpty = parent.Options() & koSkipEmpty;
    while (candidate && skipEmpty && candidate->IsEmpty())
        candidate = candidate->NextSiblingKnot();
    return candidate;
}

// One knot per line, one TAB per level of nesting in front of the first text on a
// line (no deeper than the code writers indent), CR LF after every line.
template<class Sink> class Writer
{
public:
    explicit Writer(Sink& out) : m_out(out) {}

    void Write(const TKnot& top);

private:
    void LineStart()
    {
        if (m_lineEmpty && m_level > 0)
            m_out.Tabs(std::min(m_level, TCodeWriter::kMaxIndentLevel));
        m_lineEmpty = false;
    }
    void NewLine()
    {
        m_out.Ascii("\r\n", 2);
        m_lineEmpty = true;
    }
    bool WriteStart(const TKnot& knot);
    void WriteEnd(const TKnot& knot);
    void EndLine(const TKnot& knot);

    Sink& m_out;
    int m_level = 0;
    bool m_lineEmpty = true;
};

// Writes the start of a knot; true when it has children, which then follow.
template<class Sink> bool Writer<Sink>::WriteStart(const TKnot& knot)
{
    LineStart();
    m_out.Ascii('<');
    m_out.Name(*knot.NameEntry());
    const bool hasChildren = knot.HasChildren();
    if (!knot.FirstAttribute() && !hasChildren) {
        m_out.Ascii("/>", 2);
        return false;
    }
    WriteAttributes(knot, m_out);
    if (!hasChildren) {
        m_out.Ascii("/>", 2);
        return false;
    }
    m_out.Ascii('>');
    NewLine();
    ++m_level;
    return true;
}

template<class Sink> void Writer<Sink>::WriteEnd(const TKnot& knot)
{
    --m_level;
    LineStart();
    m_out.Ascii("</", 2);
    m_out.Name(*knot.NameEntry());
    m_out.Ascii('>');
}

// The sibling that decides about the line break is the next one written: a
// skipped sibling has no line to continue, and letting it decide would put the
// parent's end tag on the line of this knot.
template<class Sink> void Writer<Sink>::EndLine(const TKnot& knot)
{
    const TKnot* next = FirstWritable(*knot.ParentOfKnot(), knot.NextSiblingKnot());
    if (!next || !(next->Options() & koSameLine))
        NewLine();
}

template<class Sink> void Writer<Sink>::Write(const TKnot& top)
{
    const TKnot* knot = &top;
    for (;;) {
        m_out.MaybeFlush();
        bool opened = WriteStart(*knot);
        if (opened) {
            if (TKnot* child = FirstWritable(*knot, knot->FirstChildKnot())) {
                knot = child;
                continue;
            }
        }
        // Close the knot just written and every ancestor that has no further child.
        for (;;) {
            if (opened)
                WriteEnd(*knot);
            if (knot == &top) {
                NewLine();
                return;
            }
            EndLine(*knot);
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

} // namespace

QString TKnotWriter::EncodeValue(const QString& text, unsigned options, bool isBinary)
{
    Utf16Sink out;
    if (isBinary) {
        // Hexadecimal digits already.
        const bool needsQuotes = NeedsQuotes(reinterpret_cast<const char16_t*>(text.utf16()),
                                             text.size(), options & koDoubledQuotes);
        return (options & koUnquoted) && !needsQuotes ? text : u'"' + text + u'"';
    }
    WriteTextValue(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), options, out);
    return out.m_out;
}

QString TKnotWriter::Write(const TKnot& knot)
{
    Utf16Sink out;
    Writer<Utf16Sink>(out).Write(knot);
    return out.m_out;
}

QByteArray TKnotWriter::WriteUtf8(const TKnot& knot, TByteOrderMark mark)
{
    // A tree read from bytes writes back about as many.
    const TKnotArena* arena = knot.Arena();
    Utf8Sink out(arena ? arena->Source().size() + 64 : 256);
    if (mark == TByteOrderMark::With)
        out.Ascii("\xEF\xBB\xBF", 3);
    Writer<Utf8Sink>(out).Write(knot);
    return std::move(out.m_out);
}

void TKnotWriter::WriteUtf8(const TKnot& knot, TByteOrderMark mark,
                            const std::function<void(QByteArrayView)>& sink)
{
    Utf8Sink out(0, &sink);
    if (mark == TByteOrderMark::With)
        out.Ascii("\xEF\xBB\xBF", 3);
    Writer<Utf8Sink>(out).Write(knot);
    out.Flush();
}
