#include "textor/rows.h"

#include "platform/pointer.h"
#include "render/textmeasurer.h"
#include "textor/rows_p.h"

#include <cstdlib>
#include <optional>

// Rows and the measuring of portions, which the wrapping of paragraphs
// (paragraphlayout.cpp) and the geometry and painting of the textor
// (textorlayout.cpp) build on.

namespace {

bool IsDragging(const TDragPoints& drag)
{
    if (!drag.press || !drag.current)
        return false;
    const int threshold = StartDragDistance();
    return std::abs(drag.current->x() - drag.press->x()) > threshold ||
           std::abs(drag.current->y() - drag.press->y()) > threshold;
}

// Where a hit test of a text run ends: the units that fit and their width,
// and the width with one unit more unless all fit.
struct TRunHit
{
    int fitting = 0;
    int fittingWidth = 0;
    int overflowWidth = 0;
    bool allFit = false;
};

// The hit test of chars by the segments it is measured in, for attributes
// that measure by segments: the segments' advances are added up from the
// run's start until one passes available, a lookup each, and only inside
// that segment are prefixes measured. Without such attributes, nothing.
std::optional<TRunHit> HitTestBySegments(const TTextAttributes& attributes, QStringView chars,
                                         int available)
{
    TRunHit hit;
    qint64 sum = 0;
    for (qsizetype start = 0; start < chars.size();) {
        const qsizetype end = TTextMeasurer::SegmentEnd(chars, start);
        const qint64 advance = attributes.SegmentAdvance(chars.sliced(start, end - start));
        if (advance < 0)
            return std::nullopt;
        const int width = TTextMeasurer::ToPixels(sum + advance);
        if (width > available) {
            // A prefix of a segment is one segment of its own: the widths
            // inside are searched, assuming only that they grow with it.
            int lo = int(start);
            int hi = int(end);
            int hiWidth = width;
            while (hi - lo > 1) {
                const int middle = lo + (hi - lo) / 2;
                const int middleWidth = TTextMeasurer::ToPixels(
                    sum + attributes.SegmentAdvance(chars.sliced(start, middle - start)));
                if (middleWidth <= available) {
                    lo = middle;
                    hit.fittingWidth = middleWidth;
                } else {
                    hi = middle;
                    hiWidth = middleWidth;
                }
            }
            hit.fitting = lo;
            hit.overflowWidth = hiWidth;
            return hit;
        }
        sum += advance;
        hit.fitting = int(end);
        hit.fittingWidth = width;
        start = end;
    }
    hit.allFit = true;
    return hit;
}

} // namespace

// --- rows ----------------------------------------------------------------------------------

TTextPosition TRow::StartPosition() const
{
    return Paragraph()->StartPosition();
}

TTextPosition TRow::EndPosition() const
{
    return Paragraph()->EndPosition();
}

int TRow::Top() const
{
    return Paragraph()->Top() + m_top;
}

int TRow::Bottom() const
{
    return Paragraph()->Top() + m_bottom;
}

void TRow::SetMetrics(int descent, int top, int bottom, int width)
{
    m_descent = descent;
    m_top = top;
    m_bottom = bottom;
    m_width = width;
}

// --- portion measuring ------------------------------------------------------------------

int MeasurePortion(const TPortion& portion, int& x, int index, int count)
{
    if (count <= 0)
        return 0;
    const int start = x;
    switch (portion.Kind()) {
    case TPortionKind::Text: {
        const TTextAttributesRef attributes = EffectiveAttributes(portion);
        x += TextRunWidth(attributes.get(), static_cast<const TTextPortion&>(portion).Text(), index,
                          count);
        break;
    }
    case TPortionKind::Tabs: {
        const TTextAttributesRef attributes = EffectiveAttributes(portion);
        const int tabWidth = attributes ? attributes->TabWidth() : 0;
        for (int i = 0; i < count; ++i)
            x = NextTabStop(x, tabWidth);
        break;
    }
    case TPortionKind::Element:
        x += ElementWidth(portion);
        break;
    }
    return x - start;
}

int HitTestPortion(const TPortion& portion, int& x, int targetX, TRounding rounding, int index,
                   int count, const TDragPoints& drag)
{
    if (count <= 0)
        return -1;
    switch (portion.Kind()) {
    case TPortionKind::Text: {
        const TTextAttributesRef attributes = EffectiveAttributes(portion);
        const QString& text = static_cast<const TTextPortion&>(portion).Text();
        const int target = targetX - x;
        std::optional<TRunHit> hit;
        if (attributes)
            hit = HitTestBySegments(*attributes, QStringView(text).sliced(index, count), target);
        if (!hit) {
            double unitWidth = 0;
            TRunFit run(attributes.get(), text, index, count, target, unitWidth);
            run.Settle();
            hit = TRunHit{run.Lo(), run.LoWidth(), run.HiWidth(), run.AllFit()};
        }
        if (hit->allFit) {
            x += hit->fittingWidth;
            return -1;
        }
        if (rounding == TRounding::On &&
            target > hit->fittingWidth + (hit->overflowWidth - hit->fittingWidth) / 2)
            return index + hit->fitting + 1;
        return index + hit->fitting;
    }
    case TPortionKind::Tabs: {
        const TTextAttributesRef attributes = EffectiveAttributes(portion);
        const int tabWidth = attributes ? attributes->TabWidth() : 0;
        for (int i = 0; i < count; ++i) {
            const int end = NextTabStop(x, tabWidth);
            if (targetX < end) {
                if (rounding == TRounding::On && targetX >= x + (end - x) / 2)
                    return index + i + 1;
                return index + i;
            }
            x = end;
        }
        return -1;
    }
    case TPortionKind::Element: {
        const int width = ElementWidth(portion);
        if (targetX >= x + width) {
            x += width;
            return -1;
        }
        if (rounding == TRounding::Off)
            return index;
        // While a selection is dragged over the element it is taken once the
        // pointer is 40 pixels into it from the side the drag comes from.
        int threshold = width / 2;
        if (IsDragging(drag)) {
            if (drag.current->x() < drag.press->x())
                threshold = std::max(threshold, width - 40);
            else
                threshold = std::min(threshold, 40);
        }
        return x + threshold < targetX ? index + 1 : index;
    }
    }
    return -1;
}

void PortionMetrics(const TPortion& portion, int& ascent, int& descent)
{
    if (portion.Kind() == TPortionKind::Element) {
        const TVisualElement* element = static_cast<const TElementPortion&>(portion).Element();
        const QMargins margins = MarginsOf(portion);
        const int height = element ? element->Height() : 0;
        const int elementDescent = element ? element->Descent() : 0;
        ascent = height - elementDescent + margins.top();
        descent = elementDescent + margins.bottom();
        return;
    }
    const TTextAttributesRef attributes = EffectiveAttributes(portion);
    ascent = attributes ? attributes->Ascent() : 0;
    descent = attributes ? attributes->Descent() : 0;
}
