#include "markup/knotreader.h"

#include "markup/knot.h"

#include <unordered_set>
#include <vector>

namespace {

bool IsWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == '\t' || u == '\n' || u == '\r' || u == ' ';
}

bool IsNameDelimiter(QChar c)
{
    const char16_t u = c.unicode();
    return IsWhiteSpace(c) || u == '"' || u == '/' || u == '<' || u == '=' || u == '>';
}

bool IsValueDelimiter(QChar c)
{
    const char16_t u = c.unicode();
    return IsWhiteSpace(c) || u == '/' || u == '>';
}

// "&#65;", "&#x41;", "&quot;", "&lt;", "&gt;", "&amp;"; anything else stays as it is.
bool DecodeReference(QStringView body, QChar& result)
{
    if (body == u"quot")
        result = u'"';
    else if (body == u"lt")
        result = u'<';
    else if (body == u"gt")
        result = u'>';
    else if (body == u"amp")
        result = u'&';
    else if (body.startsWith(u'#') && body.size() > 1) {
        QStringView number = body.sliced(1);
        int base = 10;
        if (number.front() == u'x' || number.front() == u'X') {
            number = number.sliced(1);
            base = 16;
        }
        if (number.isEmpty() || number.front().isSpace() || number.back().isSpace())
            return false;
        if (base == 16 && (number.front() == u'+' || number.front() == u'-'))
            return false;
        bool ok = false;
        const qlonglong code = number.toLongLong(&ok, base);
        if (!ok || code < 0 || code > 0xFFFF)
            return false;
        result = QChar(char16_t(code));
    } else {
        return false;
    }
    return true;
}

QString DecodeReferences(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'&') {
            const qsizetype end = text.indexOf(u';', i + 1);
            QChar decoded;
            if (end > i + 1 && DecodeReference(text.sliced(i + 1, end - i - 1), decoded)) {
                out.append(decoded);
                i = end + 1;
                continue;
            }
        }
        out.append(c);
        ++i;
    }
    return out;
}

// Lookup of shared names by the text they have in the markup.
struct NameHash
{
    using is_transparent = void;
    size_t operator()(QStringView name) const noexcept { return qHash(name); }
};
struct NameEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

class Parser
{
public:
    explicit Parser(QStringView text) : m_text(text), m_size(text.size()) {}

    void ParseDocument(TKnot& root);

private:
    enum class TagEnd { Complete, Content };
    struct OpenElement
    {
        TKnot* knot;
        bool wellFormed;
    };

    bool AtEnd() const { return m_pos >= m_size; }
    QChar Current() const { return m_text[m_pos]; }
    void SkipWhiteSpace()
    {
        while (m_pos < m_size && IsWhiteSpace(m_text[m_pos]))
            ++m_pos;
    }
    void SkipTo(QChar c)
    {
        const qsizetype found = m_text.indexOf(c, m_pos);
        m_pos = found < 0 ? m_size : found;
    }
    QStringView ReadName()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_size && !IsNameDelimiter(m_text[m_pos]))
            ++m_pos;
        return m_text.sliced(start, m_pos - start);
    }

    QString SharedName(QStringView name);
    bool ParseElement(TKnot& knot);
    TagEnd ParseStartTag(TKnot& knot, bool& wellFormed);
    void ReadValue(TKnotParam& param, bool& wellFormed);
    bool IsEndTagOf(const TKnot& knot, bool& isEndTag, qsizetype& after) const;

    QStringView m_text;
    qsizetype m_size;
    qsizetype m_pos = 0;
    std::unordered_set<QString, NameHash, NameEqual> m_names;
};

// A document repeats a few knot and attribute names hundreds of thousands of
// times. Handing out one shared string per distinct name saves an allocation
// per knot and per attribute, which is most of the reading time of a large
// file, and the memory of the copies. Past a limit of distinct names (not seen
// in real files) names are copied, so the set cannot grow with the file.
QString Parser::SharedName(QStringView name)
{
    constexpr size_t kMaxSharedNames = 4096;
    if (const auto found = m_names.find(name); found != m_names.end())
        return *found;
    QString copy = name.toString();
    if (m_names.size() < kMaxSharedNames)
        m_names.insert(copy);
    return copy;
}

void Parser::ParseDocument(TKnot& root)
{
    bool corrupt = true;
    SkipWhiteSpace();
    if (!AtEnd() && Current() == u'<') {
        qsizetype afterLt = m_pos + 1;
        while (afterLt < m_size && IsWhiteSpace(m_text[afterLt]))
            ++afterLt;
        bool rootFound = true;
        if (afterLt < m_size && m_text[afterLt] == u'?') {
            // A leading declaration is skipped up to the next '<'.
            const qsizetype question = afterLt;
            const qsizetype close = m_text.indexOf(u'>', question);
            const qsizetype next = close < 0 ? -1 : m_text.indexOf(u'<', close);
            rootFound = next >= 0;
            m_pos = rootFound ? next : m_size;
        }
        if (rootFound && ParseElement(root)) {
            SkipWhiteSpace();
            corrupt = !AtEnd();
        }
    }
    root.SetCorrupt(corrupt);
}

// Parses the element whose '<' is at the current position into knot, children
// included. Open elements wait on an explicit stack instead of the call stack.
bool Parser::ParseElement(TKnot& knot)
{
    bool wellFormed = true;
    if (ParseStartTag(knot, wellFormed) == TagEnd::Complete)
        return wellFormed;

    std::vector<OpenElement> open;
    open.push_back({&knot, wellFormed});
    while (!open.empty()) {
        OpenElement& top = open.back();
        SkipWhiteSpace();
        bool finished = false;
        if (AtEnd()) {
            top.wellFormed = false;
            finished = true;
        } else if (Current() != u'<') {
            // Text content is never kept.
            top.wellFormed = false;
            SkipTo(u'<');
            finished = AtEnd();
        } else {
            bool isEndTag = false;
            qsizetype after = 0;
            if (IsEndTagOf(*top.knot, isEndTag, after)) {
                m_pos = after;
                SkipTo(u'<');
                finished = true;
            } else {
                // A mismatched end tag is read as if it were a child element.
                if (isEndTag)
                    top.wellFormed = false;
                if (open.size() >= size_t(TKnotReader::kMaxDepth)) {
                    // Too deep: stop here as if the text ended.
                    m_pos = m_size;
                    continue;
                }
                TKnot* child = top.knot->AddKnot(QString());
                bool childWellFormed = true;
                if (ParseStartTag(*child, childWellFormed) == TagEnd::Complete)
                    top.wellFormed = top.wellFormed && childWellFormed;
                else
                    open.push_back({child, childWellFormed}); // invalidates top
            }
        }
        if (finished) {
            const bool result = open.back().wellFormed;
            open.pop_back();
            if (open.empty())
                return result;
            open.back().wellFormed = open.back().wellFormed && result;
        }
    }
    return false;
}

bool Parser::IsEndTagOf(const TKnot& knot, bool& isEndTag, qsizetype& after) const
{
    qsizetype at = m_pos + 1;
    while (at < m_size && IsWhiteSpace(m_text[at]))
        ++at;
    if (at >= m_size || m_text[at] != u'/')
        return false;
    isEndTag = true;
    ++at;
    while (at < m_size && IsWhiteSpace(m_text[at]))
        ++at;
    const QString& name = knot.Name();
    if (m_text.sliced(at).startsWith(name) && at + name.size() < m_size &&
        m_text[at + name.size()] == u'>') {
        after = at + name.size() + 1;
        return true;
    }
    return false;
}

Parser::TagEnd Parser::ParseStartTag(TKnot& knot, bool& wellFormed)
{
    for (;;) {
        if (!AtEnd())
            ++m_pos;
        SkipWhiteSpace();
        if (AtEnd() || Current() == u'<') {
            wellFormed = false;
            return TagEnd::Content;
        }
        if (knot.Name().isEmpty()) {
            const QStringView name = ReadName();
            if (name.isEmpty())
                wellFormed = false;
            else
                knot.SetName(SharedName(name));
        } else {
            const QStringView name = ReadName();
            if (!name.isEmpty()) {
                TKnotParam* param = knot.AddAttribute(SharedName(name));
                if (!AtEnd() && Current() == u'=') {
                    ++m_pos;
                    ReadValue(*param, wellFormed);
                }
            }
        }
        if (AtEnd())
            continue;
        const QChar c = Current();
        if (c == u'/') {
            ++m_pos;
            SkipWhiteSpace();
            if (!AtEnd() && Current() == u'>') {
                ++m_pos;
                return TagEnd::Complete;
            }
            wellFormed = false;
            if (!AtEnd() && Current() == u'<')
                return TagEnd::Complete;
        } else if (c == u'>') {
            ++m_pos;
            return TagEnd::Content;
        } else if (c == u'<') {
            // A '<' inside a start tag ends the tag.
            wellFormed = false;
            return TagEnd::Content;
        }
    }
}

void Parser::ReadValue(TKnotParam& param, bool& wellFormed)
{
    const qsizetype start = m_pos;
    bool insideQuotes = false;
    int quotes = 0;
    bool ampersand = false;
    while (m_pos < m_size) {
        const QChar c = m_text[m_pos];
        if (c == u'"') {
            insideQuotes = !insideQuotes;
            ++quotes;
        } else if (c == u'&') {
            ampersand = true;
        } else if (!insideQuotes && IsValueDelimiter(c)) {
            break;
        }
        ++m_pos;
    }
    if (insideQuotes)
        wellFormed = false;
    QStringView run = m_text.sliced(start, m_pos - start);
    if (run.isEmpty())
        return; // an attribute without value
    if (run.size() > 1 && run.front() == u'"' && run.back() == u'"') {
        run = run.sliced(1, run.size() - 2);
        quotes -= 2;
    }
    QString value;
    if (quotes > 0) {
        value = run.toString();
        value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        if (ampersand)
            value = DecodeReferences(value);
    } else {
        value = ampersand ? DecodeReferences(run) : run.toString();
    }
    param.SetText(value);
}

} // namespace

void TKnotReader::Parse(TKnot& root, QStringView text)
{
    root.Clear();
    Parser(text).ParseDocument(root);
}
