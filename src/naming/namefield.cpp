/*
 * Implements a text field whose content is a name in a namespace, with a small sign that shows
 * when the name is referenced. The field holds an item while it has a namespace, its options ask
 * for registration and the text is not empty; placing, loading, option changes and edits from or
 * to an empty text lead to one shared update of that item. The item calls back in turn: a new
 * state makes the field validate again, and added or removed references refresh the sign. The sign
 * stands below the sheet element and not the field, so the field has to move and remove it itself.
 */
#include "naming/namefield.h"

#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/localization.h"
#include "naming/namespace.h"
#include "naming/namingpalette.h"
#include "render/sheetcanvas.h"

namespace {

enum : int {
    kNameHint = 2720,
    kUniqueHint = 2721,
    kCaseHint = 2722,
    kDuplicateName = 2726,
    kReservedName = 2727,
    kReferenceCount = 2731,
};

constexpr QSize kSignSizeWithoutCanvas(16, 16);

} // namespace

// --- TNameFieldNamespaceItem --------------------------------------------------------------

TElement* TNameFieldNamespaceItem::Target() const
{
    return Field().Owner();
}

// Other names in the namespace can make this one a duplicate, so the field must check again
// although its own text did not change.
void TNameFieldNamespaceItem::StateChanged()
{
    TNamespaceOwnItem::StateChanged();
    Field().Validate();
}

void TNameFieldNamespaceItem::AddReference(TReference* reference)
{
    // The base comes first, so that the count the field reads for its sign includes the change.
    TNamespaceOwnItem::AddReference(reference);
    Field().ReferencesChanged();
}

void TNameFieldNamespaceItem::RemoveReference(TReference* reference)
{
    TNamespaceOwnItem::RemoveReference(reference);
    Field().ReferencesChanged();
}

// --- TReferenceSignElement --------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TReferenceSignElement, TVisualElement)

TReferenceSignElement::TReferenceSignElement(TNameField& field)
    : TVisualElement(nullptr), m_field(field)
{
}

void TReferenceSignElement::Reposition()
{
    QSize size = kSignSizeWithoutCanvas;
    if (TSheet* sheet = m_field.Sheet(); sheet && sheet->Canvas())
        size = sheet->Canvas()->PieceSize(steReferenceSign);
    // For a field at (100, 50) of height 20 and a 16 x 16 sign, left is 100 + 3 - 16 = 87 and top
    // is 50 + 20 + 1 - 16 = 55. SetBounds takes the height before the width.
    const QPoint at = m_field.OffsetInSheetElement();
    // Left of the field, reaching 3 pixels into it, and one pixel below it.
    const int left = at.x() + 3 - size.width();
    const int top = at.y() + m_field.Height() + 1 - size.height();
    SetBounds(left, top, Descent(), size.height(), size.width());
}

void TReferenceSignElement::GetHint(QString& text) const
{
    TVisualElement::GetHint(text);
    if (!text.isEmpty())
        text += u'\n';
    text += FormatString(kReferenceCount, {QString::number(m_field.ActiveReferenceCount())});
}

void TReferenceSignElement::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    canvas.DrawThemeImage(steReferenceSign, QPoint(0, 0));
}

// --- TNameField ------------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TNameField, TTextorElement)

TNameField::TNameField(TScheme* scheme) : TTextorElement(scheme)
{
    SetBehaviour(tbDeferValueChange | tbIdentifierWords | tbFieldFrame | tbMaxWidth480);
    SetCharOptions(tcoTrimmedLine);
}

TNameField::~TNameField()
{
    // Set before the rest: should dropping the item report a change of references, the flag keeps
    // RefreshReferenceSign from making a new sign, and it keeps UpdateRegistration from making a
    // new item.
    m_closing = true;
    m_referenceSign.reset();
    SetNamespace(nullptr);
}

TNamespace* TNameField::FindNamespace() const
{
    return FindNamespaceFor(this);
}

void TNameField::Attach()
{
    SetNamespace(FindNamespace());
}

void TNameField::SetNamespace(TNamespace* nameSpace)
{
    if (nameSpace == m_namespace)
        return;
    if (m_namespace) {
        // The item has to go while m_namespace still points to the namespace that holds it;
        // UpdateRegistration below makes another one for the new namespace.
        m_item.reset();
        ItemRemoved();
        m_namespace->ReferenceRouter().RemoveClient(this);
    }
    m_namespace = nameSpace;
    if (m_namespace)
        m_namespace->ReferenceRouter().AddClient(this);
    UpdateRegistration();
}

void TNameField::NamespaceGone()
{
    // The namespace has let go of the item already.
    m_namespace = nullptr;
    m_item.reset();
}

void TNameField::UpdateRegistration()
{
    // Clearing the text of a registered field drops the item, and entering a name again makes a
    // new one.
    const bool wanted =
        !m_closing && m_namespace && (m_nameOptions & noNameRegistered) && !ItemName().isEmpty();
    if (wanted == bool(m_item))
        return;
    if (wanted) {
        m_item = MakeOwnItem<TNameFieldNamespaceItem>(m_namespace, *this);
        ItemCreated();
    } else {
        m_item.reset();
        if (!m_closing)
            ItemRemoved();
    }
}

void TNameField::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    if (m_item)
        m_namespace->NotifyImageChanged(m_item.get());
    UpdateBounds();
    Invalidate();
}

void TNameField::SetNameOptions(TNameOptions options)
{
    // Holds the bits that differ: old options 3 and new options 6 give 5. The new options are
    // stored before UpdateRegistration, which reads them.
    const TNameOptions changed = options ^ m_nameOptions;
    if (!changed)
        return;
    m_nameOptions = options;
    if (changed & noNameRegistered)
        UpdateRegistration();
    if ((changed & noNameUnique) && m_item)
        m_namespace->NotifyEnabledChanged(m_item.get());
    if (changed & noImageWhenFilled)
        UpdateBounds();
}

int TNameField::ActiveReferenceCount() const
{
    return m_item ? m_item->ActiveReferenceCount() : 0;
}

int TNameField::ItemImageIndex() const
{
    return m_imageIndex;
}

bool TNameField::ItemIsEnabled() const
{
    // The climb goes through the elements the field is a part of and ends after the first that is
    // no part itself. With a field in an element placed in a container, the field and the element
    // are asked, the container is not.
    for (const TElement* at = this; at; at = at->IsPart() ? at->ParentElement() : nullptr)
        if (auto* visual = dynamic_cast<const TVisualElement*>(at); visual && visual->IsDisabled())
            return false;
    return true;
}

void TNameField::VisibilityChanged()
{
    if (m_item)
        m_namespace->NotifyAvailabilityChanged(m_item.get());
}

void TNameField::EnabledChanged()
{
    if (m_item)
        m_namespace->NotifyEnabledChanged(m_item.get());
}

void TNameField::DisabledChanged()
{
    TTextorElement::DisabledChanged();
    EnabledChanged();
}

void TNameField::Changed()
{
    TTextorElement::Changed();
    if (Scheme() && Scheme()->IsLoading())
        return;
    // A change from one name to another keeps the item and only announces it; a new item is made
    // only when the field had none.
    if (m_item && !ItemName().isEmpty())
        m_namespace->NotifyNameChanged(m_item.get());
    else
        UpdateRegistration();
}

void TNameField::Placed()
{
    TTextorElement::Placed();
    if (!(Scheme() && Scheme()->IsLoading()))
        Attach();
}

void TNameField::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TTextorElement::LoadFrom(loader, knot);
    // The name enters its namespace once the whole record is read.
    loader.RegisterAfterLoad(
        &knot,
        [](TElement* element, TSchemeLoader&, TKnot*) {
            auto* field = static_cast<TNameField*>(element);
            field->Attach();
            // Changed skips registration while loading, and Attach does nothing when the namespace
            // is already set, so this call registers a name read in the meantime.
            field->UpdateRegistration();
        },
        this);
}

void TNameField::IDChanged(TElementId oldId)
{
    TTextorElement::IDChanged(oldId);
    if (m_item)
        m_namespace->NotifyKeyChanged(m_item.get(), m_item->Key());
}

void TNameField::CheckValue()
{
    TTextorElement::CheckValue();
    // Both conditions are answered by the item, so a name that is not registered gets neither
    // message.
    if (!m_item)
        return;
    const QString id = QString::number(ID());
    if (m_item->IsDuplicate())
        Messages().AddElementLink(TMessageLevel::Error, FormatString(kDuplicateName, {ItemName()}),
                                  id);
    if (m_item->IsReserved())
        Messages().AddElementLink(TMessageLevel::Error, FormatString(kReservedName, {ItemName()}),
                                  id);
}

void TNameField::GetHint(QString& text) const
{
    text = LoadString(kNameHint);
    if (m_nameOptions & noNameUnique)
        text += u'\n' + LoadString(kUniqueHint);
    text += u'\n' + LoadString(kCaseHint);
}

bool TNameField::FrameThemeElement(TSheetThemeElement& element) const
{
    element = steName;
    return true;
}

TTextAttributesRef TNameField::TextAttributes() const
{
    return ThemeFontAttributes(stfName);
}

void TNameField::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TTextorElement::CollectPaletteItems(items);
    if (m_nameOptions & noOffersAutoname)
        items.push_back(NamingPaletteItems().autoname);
}

void TNameField::GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const
{
    TTextorElement::GetPaletteItemState(item, state);
    if (&item == NamingPaletteItems().autoname)
        state.enabled = CanAutoname();
}

void TNameField::ReferencesChanged()
{
    RefreshReferenceSign();
}

void TNameField::RefreshReferenceSign()
{
    const bool wanted =
        !m_closing && !IsDestroying() && Sheet() && IsVisible() && ActiveReferenceCount() > 0;
    if (!wanted) {
        m_referenceSign.reset();
        return;
    }
    if (!m_referenceSign) {
        m_referenceSign = std::make_unique<TReferenceSignElement>(*this);
        m_referenceSign->SetVisualParent(&Sheet()->SheetElement());
    }
    m_referenceSign->Reposition();
    m_referenceSign->Invalidate();
}

void TNameField::VisibleChanged()
{
    TTextorElement::VisibleChanged();
    RefreshReferenceSign();
}

void TNameField::BoundsChanged(const QRect& oldRect, int oldDescent)
{
    TTextorElement::BoundsChanged(oldRect, oldDescent);
    if (m_referenceSign)
        m_referenceSign->Reposition();
}

void TNameField::AbsolutePositionChanged()
{
    // The sign does not move along when something above the field moves, so it is placed again
    // here.
    TTextorElement::AbsolutePositionChanged();
    if (m_referenceSign)
        m_referenceSign->Reposition();
}

void TNameField::LeavingSheet()
{
    TTextorElement::LeavingSheet();
    // The sheet element is not below the field, so the sign must be taken off.
    m_referenceSign.reset();
}

void TNameField::Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged)
{
    TTextorElement::Rearrange(force, changed, widthChanged, heightChanged);
    // Catches conditions that change without a change of references, such as the field having come
    // to a sheet.
    RefreshReferenceSign();
}
