#include "render/textmeasurer.h"

#include "render/devicecontext.h"

#include <QTextLayout>
#include <QTextOption>

#include <atomic>

namespace {

// Enough for the words of a long document in one font; past it the measurer
// starts afresh rather than grow without bound.
constexpr size_t kMaxRemembered = 1 << 15;

// Relaxed order is enough, as the count guards no other data.
std::atomic<qint64> g_shapingCount{0};

std::u16string_view View(QStringView text)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                               size_t(text.size()));
}

} // namespace

TTextMeasurer::TTextMeasurer(const QFont& font)
    : m_font(font), m_metrics(TDeviceContextManager::Instance().Metrics(font))
{
}

qint32 TTextMeasurer::Shape(const QFontMetricsF& metrics, QStringView segment)
{
    g_shapingCount.fetch_add(1, std::memory_order_relaxed);
    // Each segment is rounded before summing, so the totals are exact integer sums: 7.3 pixels
    // become 467 units.
    return qint32(qRound(metrics.horizontalAdvance(segment.toString()) * 64));
}

qint64 TTextMeasurer::Advance(QStringView text)
{
    qint64 advance = 0;
    ForEachSegment(text, [&](QStringView segment, qsizetype) {
        // Every other segment of running text is a single space.
        if (segment.size() == 1 && segment[0] == u' ') {
            // A negative value means not shaped yet. The space is kept outside the map, so
            // clearing the map does not lose it.
            if (m_spaceAdvance < 0)
                m_spaceAdvance = Shape(m_metrics, segment);
            advance += m_spaceAdvance;
            return;
        }
        const std::u16string_view key = View(segment);
        auto found = m_advances.find(key);
        if (found == m_advances.end()) {
            // Clearing comes before the insertion, so the iterator taken from emplace stays valid
            // for the sum below.
            if (m_advances.size() >= kMaxRemembered)
                m_advances.clear();
            found = m_advances.emplace(std::u16string(key), Shape(m_metrics, segment)).first;
        }
        advance += found->second;
    });
    return advance;
}

QList<QGlyphRun> TTextMeasurer::ShapeGlyphs(QStringView segment) const
{
    // Laid out as a painter draws a text at a point: left to right, on one
    // line, in the font at the logical resolution.
    QTextLayout layout(segment.toString(), m_font, TDeviceContextManager::Instance().Device());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {};
    QList<QGlyphRun> runs = line.glyphRuns();
    // From the top of the line to the baseline.
    const QPointF baseline(line.x(), line.y() + line.ascent());
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position -= baseline;
        run.setPositions(positions);
    }
    return runs;
}

const QList<QGlyphRun>& TTextMeasurer::Glyphs(QStringView segment)
{
    const std::u16string_view key = View(segment);
    auto found = m_glyphs.find(key);
    if (found == m_glyphs.end()) {
        if (m_glyphs.size() >= kMaxRemembered)
            m_glyphs.clear();
        found = m_glyphs.emplace(std::u16string(key), ShapeGlyphs(segment)).first;
    }
    return found->second;
}

int TTextMeasurer::Width(QStringView text)
{
    return ToPixels(Advance(text));
}

qint64 TTextMeasurer::UncachedAdvance(const QFont& font, QStringView text)
{
    const QFontMetricsF metrics = TDeviceContextManager::Instance().Metrics(font);
    qint64 advance = 0;
    ForEachSegment(text,
                   [&](QStringView segment, qsizetype) { advance += Shape(metrics, segment); });
    return advance;
}

int TTextMeasurer::ToPixels(qint64 advance)
{
    return advance <= 0 ? 0 : CeilToPixels(qreal(advance) / 64);
}

qint64 TTextMeasurer::ShapingCount()
{
    return g_shapingCount.load(std::memory_order_relaxed);
}
