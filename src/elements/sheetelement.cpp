#include "elements/sheetelement.h"

#include "elements/sheet.h"
#include "render/sheetcanvas.h"

#include <algorithm>

TESSEL_ABSTRACT_ELEMENT_CLASS(TPanelElement, TVisualElement)

TPanelElement::TPanelElement(TScheme* scheme, TSheetThemeElement backgroundElement)
    : TVisualElement(scheme), m_backgroundElement(backgroundElement)
{
}

void TPanelElement::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    canvas.DrawThemeFrame(m_backgroundElement, ClientRect());
}

TESSEL_ABSTRACT_ELEMENT_CLASS(TSheetElement, TPanelElement)

// The sheet element belongs to the view, not to the document, so it takes no
// ID from a scheme and cannot be found among the document's elements.
TSheetElement::TSheetElement(TSheet& sheet) : TPanelElement(nullptr, steSheet), m_owningSheet(sheet)
{
}

void TSheetElement::GetMaxSize(const TVisualElement*, QSize& size) const
{
    size = m_owningSheet.MaxSize();
}

void TSheetElement::Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged)
{
    TPanelElement::Rearrange(force, changed, widthChanged, heightChanged);
    // Runs after the children are arranged, because it measures the bounds they end up with.
    CoverChildren(changed, widthChanged, heightChanged);
}

int TSheetElement::HeightChangeBand(int oldHeight) const
{
    const TSheetCanvas* canvas = m_owningSheet.Canvas();
    // Without a canvas the band is unknown, and -1 makes InvalidateHeightChange repaint the whole
    // element.
    return canvas ? canvas->FrameHeightChangeBand(steSheet, oldHeight, Height()) : -1;
}

void TSheetElement::ChildBoundsChanged(TVisualElement* child, const QRect& oldRect, int oldDescent)
{
    TPanelElement::ChildBoundsChanged(child, oldRect, oldDescent);
    // Growing at once keeps what the child now covers reachable; shrinking
    // waits for the next arrangement.
    const QRect rect = child->BoundsRect();
    if (child == MessagesSign() || !child->IsVisible() || ClientRect().contains(rect))
        return;
    // The others are covered already, so growing round this one is enough; a
    // walk over all of them for every child that grows would make the first
    // layout of a long document take the square of its length.
    const int width = std::max(Width(), rect.right() + 1);
    const int height = std::max(Height(), rect.bottom() + 1);
    SetBounds(Left(), Top(), Descent(), height, width);
}

void TSheetElement::CoverChildren(bool& changed, bool& widthChanged, bool& heightChanged)
{
    // A null QRect has right() and bottom() of -1, so with no visible children the size comes out
    // as 0 by 0. A child at left 10 with width 50 has right() 59 and gives width 60: the size runs
    // from the origin, not from the leftmost child.
    QRect covered;
    for (TVisualElement* child = FirstVisualChild(); child; child = child->NextVisualSibling())
        if (child->IsVisible() && child != MessagesSign())
            covered |= child->BoundsRect();
    const QSize limit = m_owningSheet.MaxSize();
    int width = covered.right() + 1;
    if (limit.width() < TSheet::kUnlimited)
        width = std::max(width, limit.width());
    const int height = std::max(0, covered.bottom() + 1);
    const bool widthDiffers = width != Width();
    const bool heightDiffers = height != Height();
    if (SetBounds(Left(), Top(), Descent(), height, std::max(0, width))) {
        // The flags are only raised, never lowered, so what the children reported stays.
        changed = true;
        widthChanged = widthChanged || widthDiffers;
        heightChanged = heightChanged || heightDiffers;
    }
}
