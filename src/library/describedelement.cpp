/*
 * Keeps a floating description beside the element that owns it. The owner creates it as a part,
 * but its visual parent is the sheet element, so the owner has to forward its own changes of
 * visibility, dimming, width, position and sheet. AttachDescription brings parent, visibility and
 * place up to date together, while the description computes its visibility and dimming from the
 * owner's state.
 */
#include "library/describedelement.h"

#include "elements/elementclass.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "library/titledpalette.h"
#include "render/sheetcanvas.h"

#include <algorithm>

// --- TDescriptionField -----------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TDescriptionField, TCustomCommentElement)

TDescriptionField::TDescriptionField(TScheme* scheme) : TCustomCommentElement(scheme)
{
    SetBehaviour(Behaviour() | tbMaxWidth480);
}

TCustomDescribedElement* TDescriptionField::DescribedOwner() const
{
    // Null when there is no parent or the parent is of another kind, so callers test the result.
    return dynamic_cast<TCustomDescribedElement*>(ParentElement());
}

bool TDescriptionField::FrameThemeElement(TSheetThemeElement& element) const
{
    element = steDescription;
    return true;
}

bool TDescriptionField::ComputeVisible() const
{
    // An empty description would be an empty frame on every element that may
    // have one; it shows only while it is typed into.
    const TCustomDescribedElement* owner = DescribedOwner();
    return TCustomCommentElement::ComputeVisible() && owner && owner->IsVisible() &&
           (HasValue() || m_shownForEditing || IsFocused());
}

bool TDescriptionField::ComputeDimmed() const
{
    const TCustomDescribedElement* owner = DescribedOwner();
    return TCustomCommentElement::ComputeDimmed() || (owner && owner->IsDimmed());
}

void TDescriptionField::HasValueChanged()
{
    TCustomCommentElement::HasValueChanged();
    // Text that arrives or is cleared can change the result of ComputeVisible.
    UpdateVisible();
}

void TDescriptionField::StartEditing()
{
    TCustomDescribedElement* owner = DescribedOwner();
    if (!owner || !owner->Sheet())
        return;
    TSheet* sheet = owner->Sheet();
    // This local lives until the method returns, so all the steps below run within its scope.
    const TSheetUpdate update(sheet);
    // The owner may lie inside collapsed elements; they open first, so that
    // the description has an owner to be shown beside.
    owner->RevealInAncestors();
    // Set before UpdateVisible, which would otherwise keep an empty description hidden when the
    // focus is requested.
    m_shownForEditing = true;
    UpdateVisible();
    Reposition();
    SetFocus(QString(), QPoint());
    // If the focus was not taken, the flag is dropped again; otherwise an empty frame would stay
    // on the sheet.
    if (!IsFocused()) {
        m_shownForEditing = false;
        UpdateVisible();
    }
}

void TDescriptionField::FocusEntered()
{
    TCustomCommentElement::FocusEntered();
    // Acts when the focus is not here at the time of the call: editing is over, and an empty
    // description hides again.
    if (!IsFocused() && m_shownForEditing) {
        m_shownForEditing = false;
        UpdateVisible();
    }
}

void TDescriptionField::Reposition()
{
    const TCustomDescribedElement* owner = DescribedOwner();
    TSheet* sheet = Sheet();
    // The place is computed in the sheet element's coordinates, so it is meaningful only while
    // that element is the visual parent.
    if (!owner || !sheet || VisualParent() != &sheet->SheetElement())
        return;
    QMargins margins;
    if (sheet->Canvas())
        margins = sheet->Canvas()->ElementMargins(steDescription);
    // The frame's margins are negative in the default theme, so the
    // description overlaps the owner's corner.
    const QPoint corner = owner->OffsetInSheetElement() + QPoint(owner->Width(), 0);
    const int left = corner.x() + margins.left();
    // An owner at (100, 40) that is 60 wide, with margins of -6 left and -10 top, gives (154, 30).
    // At y = 4 the top would be -6 and is held at 0.
    const int top = std::max(0, corner.y() + margins.top());
    // The description keeps its own size here; only its position changes.
    SetBounds(left, top, Descent(), Height(), Width());
}

// --- TCustomDescribedElement ----------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomDescribedElement, TVisualElement)

TCustomDescribedElement::TCustomDescribedElement(TScheme* scheme) : TVisualElement(scheme)
{
}

void TCustomDescribedElement::CreateDescription()
{
    // A second call keeps the existing description.
    if (!m_description)
        m_description = CreatePart<TDescriptionField>(this);
}

void TCustomDescribedElement::SetDescription(const QString& text)
{
    if (m_description)
        m_description->EditValue(text);
}

void TCustomDescribedElement::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // The null test matters: without a description, a null part would otherwise match the null
    // member.
    if (part && part == m_description) {
        name = QStringLiteral("Description");
        return;
    }
    TVisualElement::PartKnotName(part, filer, name);
}

void TCustomDescribedElement::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TVisualElement::CollectPaletteItems(items);
    if (m_description)
        items.push_back(TitledPaletteItems().description);
}

void TCustomDescribedElement::CollectPartPaletteItems(TElement* part,
                                                      std::vector<TPaletteItem*>& items)
{
    TVisualElement::CollectPartPaletteItems(part, items);
    // The parts of the title (a name field, a button) offer their owner's
    // description too; the description itself does not offer to add one.
    TPaletteItem* item = TitledPaletteItems().description;
    // The search avoids a second entry when the item is already in the list.
    if (m_description && part != m_description &&
        std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

// The order counts: Reposition does nothing until the sheet element is the visual parent. Off a
// sheet the overlay is null, which detaches the description.
void TCustomDescribedElement::AttachDescription()
{
    if (!m_description || IsDestroying())
        return;
    TVisualElement* overlay = Sheet() ? &Sheet()->SheetElement() : nullptr;
    if (m_description->VisualParent() != overlay)
        m_description->SetVisualParent(overlay);
    m_description->UpdateVisible();
    m_description->Reposition();
}

void TCustomDescribedElement::VisibleChanged()
{
    TVisualElement::VisibleChanged();
    AttachDescription();
}

void TCustomDescribedElement::DimmedChanged()
{
    TVisualElement::DimmedChanged();
    // The description is not visually below its owner, and its ComputeDimmed reads the owner's
    // state, so it is refreshed here.
    if (m_description)
        m_description->UpdateDimmed();
}

void TCustomDescribedElement::BoundsChanged(const QRect& oldRect, int oldDescent)
{
    TVisualElement::BoundsChanged(oldRect, oldDescent);
    // The description hangs on the top right corner, which a change of height alone does not move;
    // a move is handled by AbsolutePositionChanged.
    if (m_description && oldRect.width() != Width())
        m_description->Reposition();
}

void TCustomDescribedElement::AbsolutePositionChanged()
{
    TVisualElement::AbsolutePositionChanged();
    if (m_description)
        m_description->Reposition();
}

void TCustomDescribedElement::LeavingSheet()
{
    TVisualElement::LeavingSheet();
    // The sheet element is not below this element, so leaving the sheet
    // does not take the description along by itself.
    if (m_description && m_description->VisualParent())
        m_description->SetVisualParent(nullptr);
}

void TCustomDescribedElement::Rearrange(bool force, bool& changed, bool& widthChanged,
                                        bool& heightChanged)
{
    TVisualElement::Rearrange(force, changed, widthChanged, heightChanged);
    // Runs after the inherited layout, so the description is placed by the owner's new bounds.
    AttachDescription();
}
