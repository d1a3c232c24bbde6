#include "markup/knotreader.h"

#include "markup/knot.h"
#include "markup/textencoding.h"

#include <array>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

// Character classes; only characters below 128 belong to one, so UTF-8 bytes and
// UTF-16 code units are classified alike.
enum TClass : quint8 { kWhite = 1, kNameEnd = 2, kValueEnd = 4, kValueMark = 8 };

constexpr std::array<quint8, 128> MakeClasses()
{
    std::array<quint8, 128> classes{};
    for (char c : {'\t', '\n', '\r', ' '})
        classes[size_t(c)] = kWhite | kNameEnd | kValueEnd;
    for (char c : {'"', '/', '<', '=', '>'})
        classes[size_t(c)] |= kNameEnd;
    for (char c : {'/', '>'})
        classes[size_t(c)] |= kValueEnd;
    for (char c : {'"', '&'})
        classes[size_t(c)] |= kValueMark;
    return classes;
}

constexpr std::array<quint8, 128> kClasses = MakeClasses();

template<class Unit> bool Is(Unit unit, TClass what)
{
    const auto u = std::make_unsigned_t<Unit>(unit);
    return u < 128 && (kClasses[u] & what);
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

// The reader over UTF-16 text (Unit char16_t) or over valid UTF-8 bytes (Unit
// char). Over bytes, values that need no decoding stay in the source, which the
// tree's arena then keeps, when the tree is read afresh into its own arena.
template<class Unit> class Parser
{
public:
    using View = std::conditional_t<std::is_same_v<Unit, char>, QByteArrayView, QStringView>;

    // Reads text from position start on; positions of values are positions in text.
    Parser(View text, qsizetype start, TKnotArena& arena, bool valuesInSource)
        : m_text(reinterpret_cast<const Unit*>(text.data())), m_size(text.size()), m_pos(start),
          m_arena(arena), m_valuesInSource(valuesInSource)
    {
    }

    void ParseDocument(TKnot& root);
    // True when the bytes have to be read as UTF-16 after all (see StepOverCharacter).
    bool NeedsUtf16() const { return m_needsUtf16; }

private:
    enum class TagEnd { Complete, Content };
    struct OpenElement
    {
        TKnot* knot;
        bool wellFormed;
    };

    bool AtEnd() const { return m_pos >= m_size; }
    Unit Current() const { return m_text[m_pos]; }
    // The reader steps over one UTF-16 code unit wherever it steps over a character
    // it does not look at. In UTF-8 that is the whole sequence, except for
    // characters beyond U+FFFF: their first unit alone is no UTF-8, so the reader
    // stops and the text is read again as UTF-16.
    void StepOverCharacter()
    {
        if constexpr (std::is_same_v<Unit, char>) {
            const uchar lead = uchar(m_text[m_pos]);
            if (lead >= 0xF0) {
                m_needsUtf16 = true;
                m_pos = m_size;
                return;
            }
            m_pos += lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : 3;
        } else {
            ++m_pos;
        }
    }
    void SkipWhiteSpace()
    {
        while (m_pos < m_size && Is(m_text[m_pos], kWhite))
            ++m_pos;
    }
    void SkipTo(Unit c)
    {
        while (m_pos < m_size && m_text[m_pos] != c)
            ++m_pos;
    }
    qsizetype Find(Unit c, qsizetype from) const
    {
        for (qsizetype at = from; at < m_size; ++at)
            if (m_text[at] == c)
                return at;
        return -1;
    }
    View ReadName()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_size && !Is(m_text[m_pos], kNameEnd))
            ++m_pos;
        return MakeView(m_text + start, m_pos - start);
    }
    static View MakeView(const Unit* text, qsizetype size)
    {
        if constexpr (std::is_same_v<Unit, char>)
            return View(text, size);
        else
            return View(reinterpret_cast<const QChar*>(text), size);
    }
    // Names repeat in every knot, mostly the few of the knot before: a small
    // cache in front of the arena's table answers most of them with one compare.
    const TKnotName* Intern(View name)
    {
        if constexpr (std::is_same_v<Unit, char>) {
            const size_t size = size_t(name.size());
            const size_t slot =
                (size * 31 + uchar(name.front()) * 7 + uchar(name.back())) % kCachedNames;
            const TKnotName* cached = m_cache[slot];
            if (cached && size_t(cached->utf8.size()) == size &&
                std::memcmp(cached->utf8.constData(), name.data(), size) == 0)
                return cached;
            return m_cache[slot] = m_arena.InternUtf8(name);
        } else {
            return m_arena.Intern(name);
        }
    }

    bool ParseElement(TKnot& knot);
    TagEnd ParseStartTag(TKnot& knot, bool& wellFormed);
    void ReadValue(TKnotParam& param, bool& wellFormed);
    void StoreValue(TKnotParam& param, qsizetype start, qsizetype size, int quotes, bool ampersand);
    bool IsEndTagOf(const TKnot& knot, bool& isEndTag, qsizetype& after) const;

    const Unit* m_text;
    qsizetype m_size;
    qsizetype m_pos;
    TKnotArena& m_arena;
    const bool m_valuesInSource;
    bool m_needsUtf16 = false;
    static constexpr size_t kCachedNames = 64;
    std::array<const TKnotName*, kCachedNames> m_cache{};
};

template<class Unit> void Parser<Unit>::ParseDocument(TKnot& root)
{
    bool corrupt = true;
    SkipWhiteSpace();
    if (!AtEnd() && Current() == '<') {
        qsizetype afterLt = m_pos + 1;
        while (afterLt < m_size && Is(m_text[afterLt], kWhite))
            ++afterLt;
        bool rootFound = true;
        if (afterLt < m_size && m_text[afterLt] == '?') {
            // A leading declaration is skipped up to the next '<'.
            const qsizetype close = Find('>', afterLt);
            const qsizetype next = close < 0 ? -1 : Find('<', close);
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
template<class Unit> bool Parser<Unit>::ParseElement(TKnot& knot)
{
    bool wellFormed = true;
    if (ParseStartTag(knot, wellFormed) == TagEnd::Complete)
        return wellFormed;

    const TKnotName* noName = m_arena.Intern(QStringView());
    std::vector<OpenElement> open;
    open.push_back({&knot, wellFormed});
    while (!open.empty()) {
        OpenElement& top = open.back();
        SkipWhiteSpace();
        bool finished = false;
        if (AtEnd()) {
            top.wellFormed = false;
            finished = true;
        } else if (Current() != '<') {
            // Text content is never kept.
            top.wellFormed = false;
            SkipTo('<');
            finished = AtEnd();
        } else {
            bool isEndTag = false;
            qsizetype after = 0;
            if (IsEndTagOf(*top.knot, isEndTag, after)) {
                m_pos = after;
                SkipTo('<');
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
                TKnot* child = top.knot->NewChild(noName);
                child->SetParent(top.knot);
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

template<class Unit>
bool Parser<Unit>::IsEndTagOf(const TKnot& knot, bool& isEndTag, qsizetype& after) const
{
    qsizetype at = m_pos + 1;
    while (at < m_size && Is(m_text[at], kWhite))
        ++at;
    if (at >= m_size || m_text[at] != '/')
        return false;
    isEndTag = true;
    ++at;
    while (at < m_size && Is(m_text[at], kWhite))
        ++at;
    View name;
    if constexpr (std::is_same_v<Unit, char>)
        name = QByteArrayView(knot.NameEntry()->utf8);
    else
        name = knot.Name();
    if (MakeView(m_text + at, m_size - at).startsWith(name) && at + name.size() < m_size &&
        m_text[at + name.size()] == '>') {
        after = at + name.size() + 1;
        return true;
    }
    return false;
}

template<class Unit>
typename Parser<Unit>::TagEnd Parser<Unit>::ParseStartTag(TKnot& knot, bool& wellFormed)
{
    TKnotParam* last = nullptr;
    for (;;) {
        if (!AtEnd())
            StepOverCharacter();
        SkipWhiteSpace();
        if (AtEnd() || Current() == '<') {
            wellFormed = false;
            return TagEnd::Content;
        }
        if (knot.Name().isEmpty()) {
            const View name = ReadName();
            if (name.isEmpty())
                wellFormed = false;
            else
                knot.SetName(Intern(name));
        } else {
            const View name = ReadName();
            if (!name.isEmpty()) {
                TKnotParam* param = knot.AddAttribute(Intern(name), last);
                last = param;
                if (!AtEnd() && Current() == '=') {
                    ++m_pos;
                    ReadValue(*param, wellFormed);
                }
            }
        }
        if (AtEnd())
            continue;
        const Unit c = Current();
        if (c == '/') {
            ++m_pos;
            SkipWhiteSpace();
            if (!AtEnd() && Current() == '>') {
                ++m_pos;
                return TagEnd::Complete;
            }
            wellFormed = false;
            if (!AtEnd() && Current() == '<')
                return TagEnd::Complete;
        } else if (c == '>') {
            ++m_pos;
            return TagEnd::Content;
        } else if (c == '<') {
            // A '<' inside a start tag ends the tag.
            wellFormed = false;
            return TagEnd::Content;
        }
    }
}

template<class Unit> void Parser<Unit>::ReadValue(TKnotParam& param, bool& wellFormed)
{
    const qsizetype start = m_pos;
    if constexpr (std::is_same_v<Unit, char>) {
        // Most values are one quoted run followed by a delimiter: found with two
        // byte searches instead of a look at every byte.
        if (m_pos < m_size && m_text[m_pos] == '"') {
            const char* begin = m_text + m_pos + 1;
            const auto* close =
                static_cast<const char*>(std::memchr(begin, '"', size_t(m_text + m_size - begin)));
            if (close) {
                const qsizetype after = close + 1 - m_text;
                if (after >= m_size || Is(m_text[after], kValueEnd)) {
                    m_pos = after;
                    const bool ampersand =
                        std::memchr(begin, '&', size_t(close - begin)) != nullptr;
                    StoreValue(param, begin - m_text, close - begin, 0, ampersand);
                    return;
                }
            }
        }
    }
    bool insideQuotes = false;
    int quotes = 0;
    bool ampersand = false;
    while (m_pos < m_size) {
        const Unit c = m_text[m_pos];
        if (Is(c, TClass(kValueMark | kValueEnd))) {
            if (c == '"') {
                insideQuotes = !insideQuotes;
                ++quotes;
            } else if (c == '&') {
                ampersand = true;
            } else if (!insideQuotes) {
                break;
            }
        }
        ++m_pos;
    }
    if (insideQuotes)
        wellFormed = false;
    qsizetype from = start;
    qsizetype size = m_pos - start;
    if (size == 0)
        return; // an attribute without value
    if (size > 1 && m_text[from] == '"' && m_text[from + size - 1] == '"') {
        ++from;
        size -= 2;
        quotes -= 2;
    }
    StoreValue(param, from, size, quotes, ampersand);
}

template<class Unit>
void Parser<Unit>::StoreValue(TKnotParam& param, qsizetype start, qsizetype size, int quotes,
                              bool ampersand)
{
    const View run = MakeView(m_text + start, size);
    if constexpr (std::is_same_v<Unit, char>) {
        if (quotes <= 0 && !ampersand) {
            if (m_valuesInSource)
                param.SetSourceText(start, size);
            else
                param.SetUtf8Text(run);
            return;
        }
        if (!ampersand) {
            QByteArray value = run.toByteArray();
            value.replace("\"\"", "\"");
            param.SetUtf8Text(value);
            return;
        }
    }
    // References are decoded in UTF-16, where a decoded code may be half of a
    // surrogate pair.
    QString value;
    if constexpr (std::is_same_v<Unit, char>)
        value = DecodeUtf8(run);
    else
        value = run.toString();
    if (quotes > 0)
        value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    if (ampersand)
        value = DecodeReferences(value);
    param.SetText(value);
}

} // namespace

void TKnotReader::Parse(TKnot& root, QStringView text)
{
    root.Clear();
    Parser<char16_t>(text, 0, root.EnsureArena(), false).ParseDocument(root);
}

void TKnotReader::ParseBytes(TKnot& root, const QByteArray& bytes)
{
    // Valid UTF-8 is read as it is; anything else is decoded first, so a bad byte
    // reads as the replacement character or, without a byte-order mark, the text
    // as Windows-1252, as the decoder has it.
    qsizetype start = 0;
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        start = 3;
    else if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF"))
        start = -1;
    if (start < 0 || !view.sliced(start).isValidUtf8()) {
        Parse(root, DecodeMarkupBytes(bytes));
        return;
    }
    root.Clear();
    TKnotArena& arena = root.EnsureArena();
    // Values may stay in the source only when the tree starts afresh, its arena has
    // no other source, and it keeps a source of its own rather than borrowed bytes.
    const bool inSource = !arena.HasSource() && arena.Owner() == &root &&
                          quint64(bytes.size()) <= std::numeric_limits<quint32>::max();
    if (inSource) {
        const bool borrowed =
            !bytes.isEmpty() && !const_cast<QByteArray&>(bytes).data_ptr().d_ptr();
        arena.SetSource(borrowed ? QByteArray(bytes.constData(), bytes.size()) : bytes);
    }
    const QByteArray& source = inSource ? arena.Source() : bytes;
    Parser<char> parser(QByteArrayView(source), start, arena, inSource);
    parser.ParseDocument(root);
    if (parser.NeedsUtf16())
        Parse(root, DecodeMarkupBytes(bytes));
}
