/*
 * Walks a knot tree in document order without recursion and produces one text line for each knot
 * and attribute. List moves through the tree and keeps m_path equal to the path of the current
 * knot, while Emit turns that path and the knot's attributes into lines in m_buffer. The buffer
 * goes to the sink when it has reached the chunk size, and what is left goes out after the walk. A
 * false from the sink ends the walk.
 */
#include "pathlister.h"

#include "markup/knot.h"

#include <vector>

namespace {

// About this many characters are collected before the sink gets them.
constexpr qsizetype kChunkSize = 1 << 16;

// Writes exactly the given number of digits, highest first, and drops higher bits. With digits 2
// the shift runs 4, 0, so 0x1B gives "1B".
void AppendHex(QString& out, char16_t code, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.append(QLatin1Char(kDigits[(code >> shift) & 0xF]));
}

class PathLister
{
public:
    explicit PathLister(const TTextSink& sink) : m_sink(sink) {}

    bool List(const TKnot& root);

private:
    bool Emit(const TKnot& knot);

    // Held by reference, so the sink must outlive the lister.
    const TTextSink& m_sink;
    QString m_path; // the path of the knot being visited
    QString m_buffer;
};

bool PathLister::Emit(const TKnot& knot)
{
    m_buffer.append(m_path);
    m_buffer.append(u'\n');
    for (const TKnotParam* param = knot.FirstAttribute(); param; param = param->Next()) {
        m_buffer.append(m_path);
        m_buffer.append(u'.');
        m_buffer.append(param->Name());
        if (param->Kind() != TKnotValueKind::None) {
            m_buffer.append(u'=');
            AppendEscapedValue(m_buffer, param->Text());
        }
        m_buffer.append(u'\n');
    }
    // Tested only after the whole knot is written, so a piece ends at a line end and can be longer
    // than kChunkSize.
    if (m_buffer.size() < kChunkSize)
        return true;
    const bool go = m_sink(m_buffer);
    m_buffer.clear();
    return go;
}

bool PathLister::List(const TKnot& root)
{
    // For every open ancestor: the length of its path in m_path, and how many of
    // its children have been visited, which gives the index of list items.
    struct Level
    {
        qsizetype pathLength;
        int visited;
    };
    std::vector<Level> levels;

    m_path = root.Name();
    bool go = Emit(root);
    const TKnot* knot = root.FirstChildKnot();
    if (knot)
        levels.push_back({m_path.size(), 0});
    while (go && knot) {
        // Not used after the push_back below, which may move the levels in memory.
        Level& level = levels.back();
        ++level.visited;
        // Leaves just the parent's path, whatever the last visited knot added: "a.b[1].c" goes
        // back to "a" before ".b[2]" is appended.
        m_path.truncate(level.pathLength);
        m_path.append(u'.');
        m_path.append(knot->Name());
        if (knot->ParentOfKnot()->Options() & koList) {
            m_path.append(u'[');
            m_path.append(QString::number(level.visited));
            m_path.append(u']');
        }
        go = Emit(*knot);
        if (const TKnot* child = knot->FirstChildKnot()) {
            levels.push_back({m_path.size(), 0});
            knot = child;
            continue;
        }
        // Climbs to the nearest knot with a next sibling and drops one level per step. On reaching
        // root the levels are empty and the walk ends, so siblings of root are not listed.
        while (knot != &root && !knot->NextSiblingKnot()) {
            knot = knot->ParentOfKnot();
            levels.pop_back();
        }
        knot = knot == &root ? nullptr : knot->NextSiblingKnot();
    }
    if (go && !m_buffer.isEmpty())
        go = m_sink(m_buffer);
    return go;
}

} // namespace

bool ListKnotPaths(const TKnot& root, const TTextSink& sink)
{
    return PathLister(sink).List(root);
}

void AppendEscapedValue(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\\') {
            out.append(u"\\\\");
        } else if (u == u'\t') {
            out.append(u"\\t");
        } else if (u == u'\n') {
            out.append(u"\\n");
        } else if (u == u'\r') {
            out.append(u"\\r");
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            // Two digits are enough, as the highest value here is 0x9F.
            out.append(u"\\x");
            AppendHex(out, u, 2);
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Copies both halves and moves past the second, which would otherwise be escaped as a
            // lone surrogate.
            out.append(c);
            out.append(text[++i]);
        } else if (c.isSurrogate()) {
            out.append(u"\\u");
            AppendHex(out, u, 4);
        } else {
            out.append(c);
        }
    }
}
