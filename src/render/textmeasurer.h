#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Text advances in one font, in 1/64 pixel at the logical resolution of
// TDeviceContextManager. A text is measured as the sum of its segments: each
// run of spaces, each word, and each piece of at most kMaxSegment code units of
// a longer word. A segment's advance is shaped once and remembered, so that
// measuring a prefix of a paragraph again (as wrapping, hit tests and carets
// do) costs a lookup per word and not a shaping of the whole prefix. The sum is
// a function of the text alone: the same characters give the same width
// wherever they are measured from. Not thread-safe: one measurer serves one
// thread; Uncached gives the same numbers anywhere.
class TTextMeasurer
{
public:
    static constexpr int kMaxSegment = 32;

    explicit TTextMeasurer(const QFont& font);

    const QFont& Font() const { return m_font; }
    qint64 Advance(QStringView text);
    // The advance rounded up to whole pixels, as every width of the layout is.
    int Width(QStringView text);
    // The glyphs of one segment, placed as drawing the segment's text at a
    // point on the baseline places them: positions from that point. Shaped
    // once and remembered like the advances, so painting a text again costs
    // no shaping.
    const QList<QGlyphRun>& Glyphs(QStringView segment);
    // The same numbers without remembering anything, for threads other than
    // the measurer's.
    static qint64 UncachedAdvance(const QFont& font, QStringView text);
    static int ToPixels(qint64 advance);

    // Where the segment that starts at start ends. A segment depends only on
    // the text from its start on.
    static qsizetype SegmentEnd(QStringView text, qsizetype start);
    // Calls visit(segment, startIndex) for every segment of text, in order.
    template<class Visit> static void ForEachSegment(QStringView text, Visit&& visit);

    // How many segments were shaped since the program started (all measurers,
    // all threads): benchmarks report it per keystroke.
    static qint64 ShapingCount();

private:
    struct THash
    {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const
        {
            return std::hash<std::u16string_view>{}(text);
        }
    };
    struct TEqual
    {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
    };

    static qint32 Shape(const QFontMetricsF& metrics, QStringView segment);
    QList<QGlyphRun> ShapeGlyphs(QStringView segment) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    qint32 m_spaceAdvance = -1;
    std::unordered_map<std::u16string, qint32, THash, TEqual> m_advances;
    std::unordered_map<std::u16string, QList<QGlyphRun>, THash, TEqual> m_glyphs;
};

inline qsizetype TTextMeasurer::SegmentEnd(QStringView text, qsizetype start)
{
    const qsizetype size = text.size();
    const bool space = text[start] == u' ';
    qsizetype end = start + 1;
    while (end < size && (text[end] == u' ') == space) {
        // A long word is cut into pieces, never inside a surrogate pair or in
        // front of a combining mark, where shaping joins its neighbours.
        if (!space && end - start >= kMaxSegment && !text[end].isLowSurrogate() &&
            !text[end].isMark())
            break;
        ++end;
    }
    return end;
}

template<class Visit> void TTextMeasurer::ForEachSegment(QStringView text, Visit&& visit)
{
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = SegmentEnd(text, start);
        visit(text.sliced(start, end - start), start);
        start = end;
    }
}
