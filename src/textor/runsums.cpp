#include "textor/runsums.h"

#include "render/textmeasurer.h"

#include <algorithm>

TRunSums::TRunSums(const TTextAttributesRef& attributes, const QString& text)
    : m_attributes(attributes)
{
    qint64 sum = 0;
    bool usable = attributes != nullptr;
    TTextMeasurer::ForEachSegment(text, [&](QStringView segment, qsizetype start) {
        const qint64 advance = usable ? attributes->SegmentAdvance(segment) : -1;
        usable = advance >= 0;
        m_starts.push_back(int(start));
        m_sums.push_back(sum);
        sum += advance;
    });
    m_starts.push_back(int(text.size()));
    m_sums.push_back(sum);
    if (!usable) {
        m_starts.clear();
        m_sums.clear();
    }
}

std::optional<int> TRunSums::Width(const QString& text, int index, int count) const
{
    return WidthFrom(text, SegmentStartingAt(index), count);
}

int TRunSums::SegmentStartingAt(int index) const
{
    const auto first = std::lower_bound(m_starts.begin(), m_starts.end(), index);
    if (first == m_starts.end() || *first != index)
        return -1;
    return int(first - m_starts.begin());
}

std::optional<int> TRunSums::WidthFrom(const QString& text, int segment, int count) const
{
    if (segment < 0 || count <= 0 || size_t(segment) >= m_starts.size())
        return std::nullopt;
    const auto first = m_starts.begin() + segment;
    const int end = *first + count;
    // The segment holding the stretch's last unit, or ending right at it:
    // segments are at least a unit long, so it lies within count of first.
    const auto bound = m_starts.begin() +
                       qsizetype(std::min(m_starts.size(), size_t(segment) + size_t(count) + 1));
    const auto last = std::upper_bound(first, bound, end) - 1;
    qint64 advance = m_sums[size_t(last - m_starts.begin())] - m_sums[size_t(segment)];
    if (*last < end)
        advance += m_attributes->SegmentAdvance(QStringView(text).sliced(*last, end - *last));
    return TTextMeasurer::ToPixels(advance);
}

void TRunSums::Update(const QString& text, int index, int removed, int inserted)
{
    if (m_starts.empty())
        return;
    const int delta = inserted - removed;
    const int editEnd = index + inserted;
    // Segments end where the text says from their start on, so the segments
    // before the one holding the unit in front of the edit stay; from there
    // the text is cut again until a cut falls on an old one behind the edit,
    // after which every old segment stays, moved by delta. Only the cut
    // segments are built aside; the rest is changed in place.
    const size_t first =
        index == 0 ? 0
                   : size_t(std::upper_bound(m_starts.begin(), m_starts.end(), index - 1) -
                            m_starts.begin() - 1);
    std::vector<int> starts;
    std::vector<qint64> sums;
    qint64 sum = m_sums[first];
    qsizetype at = m_starts[first];
    size_t old = first;
    const qsizetype size = text.size();
    while (at < size) {
        if (at >= editEnd) {
            const int oldAt = int(at) - delta;
            while (old + 1 < m_starts.size() && m_starts[old] < oldAt)
                ++old;
            if (old + 1 < m_starts.size() && m_starts[old] == oldAt)
                break;
        }
        const qsizetype end = TTextMeasurer::SegmentEnd(text, at);
        starts.push_back(int(at));
        sums.push_back(sum);
        sum += m_attributes->SegmentAdvance(QStringView(text).sliced(at, end - at));
        at = end;
    }
    // The old segments from kept on stay, moved.
    size_t kept = m_starts.size();
    if (at < size) {
        kept = old;
        const qint64 shift = sum - m_sums[old];
        for (size_t k = old; k < m_starts.size(); ++k) {
            m_starts[k] += delta;
            m_sums[k] += shift;
        }
    } else {
        starts.push_back(int(size));
        sums.push_back(sum);
    }
    // [first, kept) gives way to the segments cut again.
    const auto replace = [&](auto& values, auto& cut) {
        const size_t common = std::min(cut.size(), kept - first);
        std::copy_n(cut.begin(), common, values.begin() + qsizetype(first));
        if (cut.size() > common)
            values.insert(values.begin() + qsizetype(first + common),
                          cut.begin() + qsizetype(common), cut.end());
        else
            values.erase(values.begin() + qsizetype(first + common),
                         values.begin() + qsizetype(kept));
    };
    replace(m_starts, starts);
    replace(m_sums, sums);
}
