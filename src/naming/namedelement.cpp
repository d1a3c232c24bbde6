/*
 * Gives titled elements a name and a public or private visibility. The name sits in a name field
 * that is a part of the element: the field registers it as an item in a namespace, takes the
 * item's caption, visibility and references from the element, and reports changes of the name back
 * to it. The naming mode fixes the visibility or leaves it to the user, and its first answer also
 * sets the starting value. Choices of the user run as undoable operations that use the same direct
 * setter for doing and undoing. A second element class adds a content part below the title.
 */
#include "naming/namedelement.h"

#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "library/describedelement.h"
#include "library/expandbutton.h"
#include "library/titledtextcontainer.h"
#include "markup/knot.h"
#include "naming/namespace.h"
#include "naming/namingpalette.h"
#include "naming/namingsettings.h"

namespace {

const QString kVisibilityName = QStringLiteral("Visibility");
const QString kPrivateValue = QStringLiteral("Private");

// For the modes that leave the choice to the user this is only the starting value: mode 3 starts
// public, mode 4 private. For 0, 1 and 2 it is the value that stays.
TNameVisibility ForcedVisibility(TNamingMode mode)
{
    return mode == 2 || mode == 4 ? TNameVisibility::Private : TNameVisibility::Public;
}

bool IsVisibilityItem(const TPaletteItem& item)
{
    const TNamingPaletteItems& items = NamingPaletteItems();
    return &item == items.makePublic || &item == items.makePrivate;
}

} // namespace

// --- TTitledNameField ----------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TTitledNameField, TNameField)

TTitledNameField::TTitledNameField(TScheme* scheme) : TNameField(scheme)
{
}

// The parent counts only while the field is flagged as a part, so a field that merely stands
// inside some element does not take it for the one it names. Callers must expect nullptr.
TNamedElement* TTitledNameField::NamedElement() const
{
    return IsPart() ? dynamic_cast<TNamedElement*>(ParentElement()) : nullptr;
}

void TTitledNameField::ProposedName(QString& name) const
{
    name = NamedElement() ? NamedElement()->ProposedName() : QString();
}

QString TTitledNameField::ItemCaption() const
{
    const TNamedElement* named = NamedElement();
    return named && named->Description() ? named->Description()->Text() : QString();
}

void TTitledNameField::ItemCollectReferences(std::vector<TReference*>& list) const
{
    if (TNamedElement* named = NamedElement())
        named->CollectReferences(const_cast<TTitledNameField&>(*this), list);
}

TNameVisibility TTitledNameField::ItemVisibility() const
{
    return NamedElement() ? NamedElement()->Visibility() : TNameVisibility::Public;
}

void TTitledNameField::ItemCreated()
{
    TNameField::ItemCreated();
    if (TNamedElement* named = NamedElement())
        named->NameAdded();
}

void TTitledNameField::ItemRemoved()
{
    TNameField::ItemRemoved();
    // An element under destruction is not told, since its derived parts may be gone by the time
    // its name field drops the item.
    if (TNamedElement* named = NamedElement(); named && !named->IsDestroying())
        named->NameRemoved();
}

void TTitledNameField::Changed()
{
    // The base comes first, so the namespace has been notified, or the item made or dropped,
    // before the element's NameChanged runs.
    TNameField::Changed();
    if (IsDestroying() || (Scheme() && Scheme()->IsLoading()))
        return;
    if (TNamedElement* named = NamedElement())
        named->NameChanged();
}

bool TTitledNameField::FrameThemeElement(TSheetThemeElement& element) const
{
    const TNamedElement* named = NamedElement();
    // Mode 0 keeps the plain frame of TNameField. The other modes show the visibility even where
    // it is fixed: mode 1 gives the public frame, mode 2 the private one.
    if (!named || named->CachedNamingMode() == 0)
        return TNameField::FrameThemeElement(element);
    element = named->Visibility() == TNameVisibility::Private ? steNamePrivate : steNamePublic;
    return true;
}

void TTitledNameField::GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const
{
    // The name field is what has the focus, its element what the item sets.
    if (IsVisibilityItem(item) && NamedElement()) {
        NamedElement()->GetPaletteItemState(item, state);
        return;
    }
    TNameField::GetPaletteItemState(item, state);
}

// --- TNamedElement --------------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TNamedElement, TTitledElement)

TNamedElement::TNamedElement(TScheme* scheme, const TElementClass& nameFieldClass)
    : TTitledElement(scheme), m_nameFieldClass(nameFieldClass)
{
    // The class is known only as a TElementClass, so the cast checks what it made. After the
    // fallback m_nameField is never null, and the other methods use it without a test.
    TElement* made = nameFieldClass.Create(scheme);
    m_nameField = dynamic_cast<TTitledNameField*>(made);
    if (!m_nameField) {
        // A class that is no titled name field cannot name the element.
        delete made;
        m_nameField = new TTitledNameField(scheme);
    }
    // The part flag goes on before the field moves in: without it NamedElement answers nullptr,
    // and nothing the move triggers in the field could reach this element.
    m_nameField->SetOptions(m_nameField->Options() | eoPart);
    m_nameField->MoveTo(this, nullptr);
    m_nameField->SetVisualParent(this);
}

TNamingMode TNamedElement::CachedNamingMode() const
{
    // The first call also sets m_visibility, so it has to come before m_visibility is read or
    // written; coming later it would overwrite the value. Called from this class's constructor it
    // would keep the 3 of TNamedElement instead of a derived class's mode.
    if (!m_namingModeKnown) {
        m_namingMode = NamingMode();
        m_namingModeKnown = true;
        m_visibility = ForcedVisibility(m_namingMode);
    }
    return m_namingMode;
}

bool TNamedElement::CanChangeVisibility() const
{
    const TNamingMode mode = CachedNamingMode();
    return mode == 3 || mode == 4;
}

TNameVisibility TNamedElement::Visibility() const
{
    CachedNamingMode();
    return m_visibility;
}

void TNamedElement::SetVisibility(TNameVisibility visibility)
{
    // The test also fills the mode cache, so m_visibility is valid below. With a fixed mode the
    // wish is replaced: in mode 2 a call with Public becomes Private, equals the stored value and
    // ends without a notification.
    if (!CanChangeVisibility())
        visibility = ForcedVisibility(CachedNamingMode());
    if (visibility == m_visibility)
        return;
    m_visibility = visibility;
    VisibilityChanged();
    Invalidate();
}

void TNamedElement::ChooseVisibility(TNameVisibility visibility)
{
    // Stopping here when nothing would change keeps an operation without effect out of the undo
    // list.
    if (!CanChangeVisibility() || visibility == Visibility())
        return;
    TOperation::Run(std::make_unique<TNamedElementVisibilityOperation>(*this, visibility),
                    Scheme() ? Scheme()->UndoRedo() : nullptr);
}

void TNamedElement::VisibilityChanged()
{
    m_nameField->VisibilityChanged();
    // The frame shows the visibility.
    m_nameField->UpdateBounds();
    m_nameField->Invalidate();
}

void TNamedElement::CollectReferences(TTitledNameField&, std::vector<TReference*>&) const
{
}

void TNamedElement::DefaultNameBase(QString& text, bool&) const
{
    text = ElementClass().StorageName();
}

TNamespace* TNamedElement::NamingNamespace(const TElement* container) const
{
    // The search goes from the field's own namespace to container itself, then to the nearest
    // owner of general elements from container upwards. The first owner found decides, whatever it
    // answers, so callers check for nullptr.
    if (m_nameField->Namespace())
        return m_nameField->Namespace();
    if (!container)
        return nullptr;
    // The element is not placed yet: it will stand below container.
    if (auto* nameSpace = dynamic_cast<TNamespace*>(const_cast<TElement*>(container)))
        return nameSpace;
    for (TNode* at = const_cast<TElement*>(container); at; at = at->Parent())
        if (auto* owner = dynamic_cast<IGeneralElementsOwner*>(at))
            return owner->GeneralNamespace();
    return nullptr;
}

QString TNamedElement::ProposedName() const
{
    TNamespace* nameSpace = NamingNamespace(nullptr);
    if (!nameSpace)
        return QString();
    QString base;
    bool numberFirst = true;
    DefaultNameBase(base, numberFirst);
    return base.isEmpty() ? QString() : nameSpace->ProposeName(base, numberFirst);
}

void TNamedElement::AutoName()
{
    const QString name = ProposedName();
    if (!name.isEmpty())
        m_nameField->SetValue(name);
}

// Works like AutoName, but with the container to search from, since the field of a new element may
// have no namespace yet. param must hold a TElement pointer or zero. The name is set directly,
// without an operation of its own.
void TNamedElement::InitNew(TNotifyParam param)
{
    TTitledElement::InitNew(param);
    if (!NamingSettings().FillEnabled().Value())
        return;
    // A new element from the palette comes with the container it goes into.
    TNamespace* nameSpace = NamingNamespace(reinterpret_cast<const TElement*>(param));
    if (!nameSpace)
        return;
    QString base;
    bool numberFirst = true;
    DefaultNameBase(base, numberFirst);
    if (base.isEmpty())
        return;
    const QString name = nameSpace->ProposeName(base, numberFirst);
    if (!name.isEmpty())
        m_nameField->SetValue(name);
}

void TNamedElement::BuildTitle(TTitleWriter& writer)
{
    TTitledElement::BuildTitle(writer);
    writer.AddElement(m_nameField, TTitleAlignment::Middle);
}

void TNamedElement::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // The knot name belongs to the file format; with a different one the names in existing files
    // would not be found.
    if (part && part == m_nameField) {
        name = QStringLiteral("Name");
        return;
    }
    TTitledElement::PartKnotName(part, filer, name);
}

void TNamedElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    // Asking first fills the mode cache, so the value read here is not overwritten later. Any text
    // but "Private", in whatever case, means public, even in mode 4, which otherwise starts
    // private: SaveTo writes no entry for a public element, and it must come back public.
    if (CanChangeVisibility())
        m_visibility =
            knot.ReadString(kVisibilityName).compare(kPrivateValue, Qt::CaseInsensitive) == 0
                ? TNameVisibility::Private
                : TNameVisibility::Public;
    TTitledElement::LoadFrom(loader, knot);
    // A document may hold no "Name" knot (an unnamed element, or one named
    // by default): the field then read nothing and has not looked for its
    // namespace, so it does so once the whole record is read.
    loader.RegisterAfterLoad(
        &knot,
        [](TElement* element, TSchemeLoader&, TKnot*) {
            static_cast<TNamedElement*>(element)->NameField().Attach();
        },
        this);
}

void TNamedElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TTitledElement::SaveTo(saver, knot);
    if (CanChangeVisibility() && m_visibility == TNameVisibility::Private)
        knot.WriteString(kVisibilityName, kPrivateValue);
}

void TNamedElement::AddVisibilityItems(std::vector<TPaletteItem*>& items) const
{
    if (!CanChangeVisibility())
        return;
    const TNamingPaletteItems& naming = NamingPaletteItems();
    // The list may already hold the items from an earlier call, so each is added only if it is not
    // there yet.
    for (TPaletteItem* item : {static_cast<TPaletteItem*>(naming.makePublic),
                               static_cast<TPaletteItem*>(naming.makePrivate)})
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(item);
}

void TNamedElement::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TTitledElement::CollectPaletteItems(items);
    AddVisibilityItems(items);
}

void TNamedElement::CollectPartPaletteItems(TElement* part, std::vector<TPaletteItem*>& items)
{
    TTitledElement::CollectPartPaletteItems(part, items);
    if (part == m_nameField)
        AddVisibilityItems(items);
}

void TNamedElement::GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const
{
    TTitledElement::GetPaletteItemState(item, state);
    const TNamingPaletteItems& naming = NamingPaletteItems();
    if (&item == naming.makePublic)
        state.checked = Visibility() == TNameVisibility::Public;
    else if (&item == naming.makePrivate)
        state.checked = Visibility() == TNameVisibility::Private;
}

bool TNamedElement::PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                                TNotifyParam param2)
{
    const bool handled = TTitledElement::PartMessage(part, msg, param1, param2);
    // The test for an item also covers the namespace pointer used below, since the field holds an
    // item only while it has a namespace. Expansion that happens during loading is not announced.
    if (part && part == ExpandButton() && msg == emExpandedChanged &&
        (m_nameField->NameOptions() & noExpandNotifies) && m_nameField->Item() &&
        !(Scheme() && Scheme()->IsLoading()))
        m_nameField->Namespace()->NotifyExpandRequest(m_nameField->Item());
    return handled;
}

// --- TNamedElementWithContent ------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TNamedElementWithContent, TNamedElement)

const TElementClass& TNamedElementWithContent::DefaultContentClass()
{
    return TTitledTextContainer::Class();
}

TNamedElementWithContent::TNamedElementWithContent(TScheme* scheme,
                                                   const TElementClass& contentClass,
                                                   const TElementClass& nameFieldClass)
    : TNamedElement(scheme, nameFieldClass), m_contentClass(contentClass),
      m_content(CreateContentPart(*this, scheme, contentClass))
{
}

void TNamedElementWithContent::BuildTitle(TTitleWriter& writer)
{
    TNamedElement::BuildTitle(writer);
    AddContentBelowTitle(writer, m_content, IsExpanded());
}

void TNamedElementWithContent::PartKnotName(TElement* part, const TSchemeFiler& filer,
                                            QString& name)
{
    if (part && part == m_content) {
        name = QStringLiteral("Content");
        return;
    }
    TNamedElement::PartKnotName(part, filer, name);
}

void TNamedElementWithContent::FocusFirst()
{
    // Content that is hidden or cannot take the focus leaves the choice to the base class.
    if (m_content && m_content->IsVisible() && m_content->IsFocusable()) {
        m_content->SetFocus(QString(), QPoint());
        return;
    }
    TNamedElement::FocusFirst();
}

// --- TNamedElementVisibilityOperation ---------------------------------------------------------

TNamedElementVisibilityOperation::TNamedElementVisibilityOperation(TNamedElement& element,
                                                                   TNameVisibility visibility)
    : TElementOperation(element, TBracketMessages::No), m_visibility(visibility)
{
}

QString TNamedElementVisibilityOperation::Caption() const
{
    const TNamingPaletteItems& naming = NamingPaletteItems();
    return (m_visibility == TNameVisibility::Private ? naming.makePrivate : naming.makePublic)
        ->CaptionText();
}

void TNamedElementVisibilityOperation::Apply(TElement& element)
{
    // The cast relies on the constructor, which accepts only a TNamedElement. The old value is
    // taken at each Apply, so a redo records it anew.
    auto& named = static_cast<TNamedElement&>(element);
    m_oldVisibility = named.Visibility();
    named.SetVisibility(m_visibility);
    TElementOperation::Apply(element);
}

void TNamedElementVisibilityOperation::Unapply(TElement& element)
{
    static_cast<TNamedElement&>(element).SetVisibility(m_oldVisibility);
    TElementOperation::Unapply(element);
}
