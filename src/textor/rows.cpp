#include "textor/rows.h"

#include "platform/pointer.h"
#include "textor/rows_p.h"

#include <cstdlib>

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
        double unitWidth = 0;
        TRunFit run(attributes.get(), text, index, count, targetX - x, unitWidth);
        run.Settle();
        if (run.AllFit()) {
            x += run.LoWidth();
            return -1;
        }
        const int target = targetX - x;
        if (rounding == TRounding::On &&
            target > run.LoWidth() + (run.HiWidth() - run.LoWidth()) / 2)
            return index + run.Lo() + 1;
        return index + run.Lo();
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
