/*
 * Lets a multitext stand inside text as an element wrapped tightly around a row of cells. Size
 * flows outward: when the element is rearranged or the row's bounds change, FitCells puts the row
 * at the origin and copies its size and descent to the element. Painting is split, with the row
 * drawing the frame around the whole and the cells choosing their own frame by whether they are
 * the first visible one.
 */
#include "localization/inplacedmultitext.h"

#include "foundation/localization.h"
#include "render/sheetcanvas.h"

namespace {

enum : int { kLanguageRequired = 4369 };

} // namespace

// --- TInplacedMultitextCell ------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TInplacedMultitextCell, TCustomMultitextCell)

TInplacedMultitextCell::TInplacedMultitextCell(TScheme* scheme) : TCustomMultitextCell(scheme)
{
    SetBehaviour(Behaviour() | tbContent | tbDelegateToContainer);
    SetCharOptions(tcoAnyText);
}

bool TInplacedMultitextCell::FrameThemeElement(TSheetThemeElement& element) const
{
    // A cell counts as a following one until the loop proves otherwise, so a cell without a row
    // keeps this value. The loop stops at the first visible cell, whichever it is. With A hidden
    // and B and C visible, B finds itself and becomes the first, while C stops at B and stays a
    // following one.
    element = steSubstitutionHorzNext;
    if (const TCustomMultitextCells* row = Row())
        for (const TCustomMultitextCell* cell : row->Cells())
            if (cell->IsVisible()) {
                if (cell == this)
                    element = steSubstitutionHorzFirst;
                break;
            }
    return true;
}

// --- TInplacedMultitextCells -----------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TInplacedMultitextCells, TCustomMultitextCells)

TInplacedMultitextCells::TInplacedMultitextCells(TScheme* scheme) : TCustomMultitextCells(scheme)
{
}

const TElementClass& TInplacedMultitextCells::ChildClass() const
{
    return TInplacedMultitextCell::Class();
}

void TInplacedMultitextCells::PaintBackground(TSheetCanvas& canvas, TPaintFlags flags)
{
    // The base background goes first, so that it does not cover the frame.
    TCustomMultitextCells::PaintBackground(canvas, flags);
    canvas.DrawThemeFrame(steSubstitution, ClientRect());
}

// --- TElement_InplacedMultitext --------------------------------------------------------------

// Stored under the multitext element's name.
const TElementClass& TElement_InplacedMultitext::Class()
{
    // The storage name is taken from the multitext class rather than repeated, so the two cannot
    // drift apart. The local static is built on the first call, which also makes sure the other
    // class exists by then.
    static const TElementClass elementClass(
        QStringLiteral("TElement_InplacedMultitext"), TElement_Multitext::Class().StorageName(),
        &TCustomDescribedElement::Class(), &CreateElementOf<TElement_InplacedMultitext>);
    return elementClass;
}

TElement_InplacedMultitext::TElement_InplacedMultitext(TScheme* scheme)
    : TCustomDescribedElement(scheme), m_cells(CreatePart<TInplacedMultitextCells>(this))
{
    SetOptions(Options() | eoTracked);
    SetVisualOptions(VisualOptions() | voCanDisable);
    CreateDescription();
    m_cells->SetVisualParent(this);
}

void TElement_InplacedMultitext::PartKnotName(TElement* part, const TSchemeFiler& filer,
                                              QString& name)
{
    // Just the row is named here; other parts must reach the base class to get their names.
    if (part == m_cells)
        name = QStringLiteral("Cells");
    else
        TCustomDescribedElement::PartKnotName(part, filer, name);
}

void TElement_InplacedMultitext::FitCells()
{
    // The row keeps its size and moves to the origin; the element then keeps its place and takes
    // the row's size. A row 60 wide and 20 high at (5, 0) in an element at (100, 40) ends at (0,
    // 0), and the element stays at (100, 40) as 60 by 20.
    m_cells->SetBounds(0, 0, m_cells->Descent(), m_cells->Height(), m_cells->Width());
    SetBounds(Left(), Top(), m_cells->Descent(), m_cells->Height(), m_cells->Width());
}

void TElement_InplacedMultitext::Rearrange(bool force, bool& changed, bool& widthChanged,
                                           bool& heightChanged)
{
    // Taken before the base call, because rearranging the parts may already resize this element
    // through ChildBoundsChanged.
    const QSize before(Width(), Height());
    TCustomDescribedElement::Rearrange(force, changed, widthChanged, heightChanged);
    FitCells();
    // Flags set by the base class are kept, not cleared. Growing from 40 to 60 in width at the
    // same height sets widthChanged and changed, and leaves heightChanged as it was.
    widthChanged = widthChanged || Width() != before.width();
    heightChanged = heightChanged || Height() != before.height();
    changed = changed || widthChanged || heightChanged;
}

void TElement_InplacedMultitext::ChildBoundsChanged(TVisualElement* child, const QRect& oldRect,
                                                    int oldDescent)
{
    TCustomDescribedElement::ChildBoundsChanged(child, oldRect, oldDescent);
    // Other children do not decide the element's size.
    if (child == m_cells)
        FitCells();
}

void TElement_InplacedMultitext::CheckValue()
{
    TCustomDescribedElement::CheckValue();
    // A row without cells means there is no language to write in; the message carries the
    // element's ID so that it can link back here.
    if (m_cells->Cells().empty())
        Messages().AddElementLink(TMessageLevel::Missing, LoadString(kLanguageRequired),
                                  QString::number(ID()));
}
