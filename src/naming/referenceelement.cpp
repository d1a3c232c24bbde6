/*
 * Implements text elements whose text names a namespace item and which keep a live link to that
 * item. An edit goes through Changed() to Resolve(), which looks the text up under the Accepts()
 * filter; a load resolves in after-load steps instead. The namespace reports back through
 * NamespaceEvent(), which follows renames and replaces or drops lost targets. A changed link ends
 * in TargetChanged(), which refreshes the element without another lookup, and m_applying holds the
 * lookup off while text is set to match a known link. A choice from the drop-down runs as a
 * TReferenceOperation, so text and link are undone together.
 */
#include "naming/referenceelement.h"

#include "elements/paletteitems.h"
#include "elements/schemefiler.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "naming/nameorder.h"
#include "naming/namespaceitem.h"
#include "naming/namingpalette.h"

namespace {

const QString kLinkName = QStringLiteral("Link");

// The string ids of the reference's messages.
enum : int {
    kNotFound = 2724,
    kDisabledTarget = 2725,
    kCyclic = 2728,
    kEmptyTargetName = 2729,
    kDuplicateTargetName = 2730,
};

// A list entry standing for one namespace item, found again by its key.
class TNameDropDownItem final : public TDropDownItem
{
public:
    TNameDropDownItem(TDropDownList* list, TNamespaceItem& item, const QString& caption)
        : TDropDownItem(list, item.ImageIndex(), caption, QString(), nullptr), key(item.Key())
    {
        SetSecondaryText(item.Details());
        SetHintText(item.Caption());
        SetEnabled(item.IsEnabled());
    }
    // A key rather than a pointer: if the item goes away while the list is open, ChooseItem finds
    // no match instead of using a dangling pointer.
    QString key;
};

constexpr int kCreateCaption = 2734;
constexpr int kCreateHereCaption = 2735;

// The two entries that create the element to refer to.
class TCreateDropDownItem final : public TDropDownItem
{
public:
    TCreateDropDownItem(TDropDownList* list, bool here)
        : TDropDownItem(list, -1, LoadString(here ? kCreateHereCaption : kCreateCaption), QString(),
                        nullptr),
          here(here)
    {
    }
    bool here;
};

} // namespace

// --- TCustomReferenceElementReference ------------------------------------------------------

void TCustomReferenceElementReference::TargetChanged()
{
    m_element.TargetChanged();
}

void TCustomReferenceElementReference::CyclicChanged()
{
    // The link can still change while the element is being destroyed, when there is no point in
    // renewing its messages.
    if (!m_element.IsDestroying())
        m_element.Validate();
}

// --- TCustomReferenceElement ---------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomReferenceElement, TTextorElement)

TCustomReferenceElement::TCustomReferenceElement(TScheme* scheme) : TTextorElement(scheme)
{
    SetVisualOptions(VisualOptions() | voDropDown | voCaseSensitiveItems);
    SetBehaviour(tbIdentifierWords | tbMaxWidth480);
    SetCharOptions(tcoOneLine);
}

TCustomReferenceElement::~TCustomReferenceElement()
{
    // Listeners and the target's list must not see a half-destroyed element.
    m_closing = true;
    SetNamespace(nullptr);
    // SetNamespace returns early when there is no namespace, so the target is cleared here as
    // well. If it is already clear, this does nothing.
    m_reference.SetTarget(nullptr);
}

void TCustomReferenceElement::SetReferenceOptions(TReferenceOptions options)
{
    if (options == m_referenceOptions)
        return;
    m_referenceOptions = options;
    // roFreeText decides whether a text without a target is an error, so the messages have to be
    // worked out again.
    Validate();
}

void TCustomReferenceElement::SetCreateItems(TPaletteItem* createItem, TPaletteItem* createHereItem)
{
    m_createItem = createItem;
    m_createHereItem = createHereItem;
}

TNamespace* TCustomReferenceElement::FindNamespace() const
{
    return FindNamespaceFor(this);
}

void TCustomReferenceElement::Attach()
{
    // May be called repeatedly: when the namespace found is the one already held, SetNamespace
    // returns at once and the target stays.
    SetNamespace(FindNamespace());
}

void TCustomReferenceElement::SetNamespace(TNamespace* nameSpace)
{
    if (nameSpace == m_namespace)
        return;
    if (m_namespace) {
        if (m_listening)
            m_namespace->ReferenceRouter().Unlisten(this);
        m_listening = false;
        m_namespace->ReferenceRouter().RemoveClient(this);
    }
    m_reference.SetTarget(nullptr);
    m_namespace = nameSpace;
    if (!m_namespace)
        return;
    m_namespace->ReferenceRouter().AddClient(this);
    Resolve();
    // Needed even when Resolve finds nothing: a text that is still unresolved must hear of items
    // added or renamed later.
    UpdateListening();
}

void TCustomReferenceElement::NamespaceGone()
{
    // The pointer is dropped before the target is cleared. Clearing leads through TargetChanged to
    // UpdateListening, which then sees no namespace and does not call the router of one that is
    // going away.
    m_namespace = nullptr;
    m_listening = false;
    m_waiting = false;
    m_waitingText.clear();
    m_reference.SetTarget(nullptr);
}

void TCustomReferenceElement::UpdateListening()
{
    // With neither a target nor a text there is no event the element could react to, so it does
    // not listen.
    const bool listen = m_namespace && !IsDestroying() && (Target() || !Text().isEmpty());
    if (listen == m_listening) {
        // Already listening, but the text or the target may have changed since, so the router is
        // told to file the element anew.
        if (m_listening)
            m_namespace->ReferenceRouter().Reindex(this);
        return;
    }
    m_listening = listen;
    if (listen)
        m_namespace->ReferenceRouter().Listen(this);
    else
        m_namespace->ReferenceRouter().Unlisten(this);
}

bool TCustomReferenceElement::CanResolveByText() const
{
    // In content mode, child elements make up the value. That is not a name, so it is not looked
    // up.
    return !Text().isEmpty() && !(IsContentMode() && FirstChild());
}

TNamespaceItemFilter TCustomReferenceElement::Filter()
{
    // The filter holds a bare pointer to this element, so it must not be kept beyond the element's
    // life.
    return [this](TNamespaceItem* item) { return Accepts(item); };
}

bool TCustomReferenceElement::Accepts(TNamespaceItem* item)
{
    // The element's own verdict is the starting value, and an ancestor may overwrite it through
    // the pointer passed as the second parameter. TNamespaceRoot, for example, sets it to true. If
    // no ancestor answers, the verdict of AcceptsItem stands, which is false in this class.
    bool accepted = AcceptsItem(item);
    NotifyAncestors(emAcceptsItem, reinterpret_cast<TNotifyParam>(item),
                    reinterpret_cast<TNotifyParam>(&accepted));
    return accepted;
}

bool TCustomReferenceElement::AcceptsItem(TNamespaceItem*) const
{
    // Whatever contains the reference decides, through message 200.
    return false;
}

void TCustomReferenceElement::Resolve()
{
    if (!m_namespace || !CanResolveByText()) {
        SetTarget(nullptr);
        return;
    }
    // The result replaces the old target either way, so a text that matches nothing also ends the
    // earlier link.
    SetTarget(m_namespace->FindByName(Text(), Filter()));
}

void TCustomReferenceElement::SetTarget(TNamespaceItem* item)
{
    m_reference.SetTarget(item);
}

void TCustomReferenceElement::TargetChanged()
{
    if (m_closing || IsDestroying())
        return;
    // The value-changed step without looking the text up again.
    TTextorElement::Changed();
    // Gaining or losing a target can change whether the element has to listen, even though its
    // text is the same.
    UpdateListening();
    // The target's image takes up room in the element, so a new target can change its size and not
    // just its look.
    if (m_referenceOptions & roShowTargetImage)
        UpdateBounds();
    Invalidate();
}

void TCustomReferenceElement::ApplyText(const QString& text)
{
    // The earlier value is put back instead of false, so that a nested call does not switch the
    // lookup on again for the outer one.
    const bool wasApplying = m_applying;
    m_applying = true;
    // Changed() skips the lookup while m_applying is set, so the present target stays. A rename
    // relies on this; TReferenceOperation sets the target itself right afterwards.
    SetValue(text);
    m_applying = wasApplying;
    UpdateListening();
}

bool TCustomReferenceElement::HoldsElements() const
{
    // Parts belong to the element itself and do not count as content. The answer tells
    // TReferenceOperation whether the old text is enough for undo or the whole content has to be
    // kept.
    for (TNode* node = FirstChild(); node; node = node->NextSibling())
        if (auto* element = dynamic_cast<TElement*>(node); element && !element->IsPart())
            return true;
    return false;
}

void TCustomReferenceElement::ApplyContent(TKnot& content)
{
    const bool wasApplying = m_applying;
    m_applying = true;
    // Clears what is there, so that the content read next takes its place instead of joining it.
    SetValue(QString());
    {
        // Snapshot mode makes references inside the content read their stored link keys too, see
        // LoadFrom.
        TSchemeLoader loader(Scheme(), nullptr, &content, 0, TFilerMode::Snapshot);
        ReadContent(loader, content);
        loader.Finish();
    }
    m_applying = wasApplying;
    UpdateListening();
}

void TCustomReferenceElement::Changed()
{
    const bool loading = Scheme() && Scheme()->IsLoading();
    // No lookup while the text is being set to match a link, while lookups are suspended, or
    // during a load, when names further on may not be registered yet. LoadFrom resolves once the
    // record has been read.
    if (!m_applying && !m_suspended && !loading)
        Resolve();
    // If Resolve has changed the target, TargetChanged has already run this step once. It is still
    // needed here for an edit that leaves the target as it was, for example from one unknown name
    // to another.
    TTextorElement::Changed();
    UpdateListening();
}

void TCustomReferenceElement::Placed()
{
    TTextorElement::Placed();
    // While loading, the tree is not complete: the loader attaches the element
    // once the whole record is read.
    if (!(Scheme() && Scheme()->IsLoading()))
        Attach();
}

bool TCustomReferenceElement::HasValue() const
{
    // A target counts as a value even when the text is empty, as with a link to an item that has
    // no name yet.
    return Target() || TTextorElement::HasValue();
}

int TCustomReferenceElement::TargetImageIndex() const
{
    if (!(m_referenceOptions & roShowTargetImage) || !Target())
        return -1;
    return Target()->ImageIndex();
}

QString TCustomReferenceElement::TargetKey() const
{
    return Target() ? Target()->Key() : QString();
}

void TCustomReferenceElement::SetTargetByKey(const QString& key)
{
    // An empty key means no target. TargetKey() gives one for an unlinked reference, so storing
    // and restoring a key also brings back the lack of a link.
    SetTarget(m_namespace && !key.isEmpty() ? m_namespace->FindByKey(key) : nullptr);
}

void TCustomReferenceElement::RecordLinkForUndo(TNamespaceItem* item)
{
    TUndoRedo* undo = Scheme() ? Scheme()->UndoRedo() : nullptr;
    auto* running = undo ? dynamic_cast<TElementOperation*>(undo->Running()) : nullptr;
    // A lost link is recorded only inside a running element operation, as there is nowhere else to
    // put it. Nothing is added while that operation is being undone; a redo does record.
    if (!running || running->State() == TOperation::TState::Undoing)
        return;
    // The key is stored because the item object may have been made anew by the time the link is
    // restored.
    running->DependentsForUndo().AddDependent(*this).WriteString(kLinkName, item->Key());
}

void TCustomReferenceElement::UndoDependent(TKnot& knot)
{
    SetTargetByKey(knot.ReadString(kLinkName));
}

void TCustomReferenceElement::RedoDependent(TKnot& knot)
{
    SetTargetByKey(knot.ReadString(kLinkName));
}

void TCustomReferenceElement::NamespaceEvent(TNotifyCode code, TNamespaceItem* item)
{
    // Taken before the switch, because the branches below change the target.
    const bool isTarget = item == Target();
    const auto takeWhenNamed = [this, item] {
        // A reference that has a target keeps it when a second item of the same name turns up;
        // only one without a target takes the item.
        if (!Target() && CanResolveByText() && Text() == item->Name() && Accepts(item))
            SetTarget(item);
    };
    switch (code) {
    case nnItemAdded:
        takeWhenNamed();
        break;
    case nnAvailabilityChanged:
        if (!isTarget) {
            takeWhenNamed();
        } else if (!Accepts(item)) {
            // Recorded while the link still stands, so that undoing the operation that made the
            // item unacceptable can restore it. Resolve may then settle on another item of the
            // same name.
            RecordLinkForUndo(item);
            Resolve();
        }
        break;
    case nnImageChanged:
        if (isTarget && (m_referenceOptions & roShowTargetImage))
            Invalidate();
        break;
    case nnEnabledChanged:
    case nnStateChanged:
        // CheckValue reports on the target's state, so the messages are renewed although text and
        // link stay as they are.
        if (isTarget)
            Validate();
        break;
    case nnNameChanged:
        // The text follows the target. When Total is renamed to Sum, a reference linked to it now
        // reads Sum, while an unlinked reference that already reads Sum takes the item as its
        // target.
        if (isTarget)
            ApplyText(item->Name());
        else
            takeWhenNamed();
        break;
    case nnItemRemoved:
        if (isTarget) {
            RecordLinkForUndo(item);
            // The item may still answer its name; it must not be found again.
            SetTarget(nullptr);
            // The text outlives the target. Another item of that name may take over; otherwise the
            // text stays unresolved until nnItemAdded or a rename brings a match.
            if (m_namespace && CanResolveByText()) {
                TNamespaceItem* other = m_namespace->FindByName(Text(), Filter());
                SetTarget(other != item ? other : nullptr);
            }
        }
        break;
    default:
        break;
    }
}

void TCustomReferenceElement::CheckValue()
{
    if (m_referenceOptions & roFreeText)
        TTextorElement::CheckValue();
    const QString id = QString::number(ID());
    TNamespaceItem* target = Target();
    if (!target) {
        // With roFreeText, a text that names nothing is an ordinary value. Otherwise it is an
        // error, while an empty text passes here without a message.
        if (!(m_referenceOptions & roFreeText) && !Text().isEmpty())
            Messages().AddElementLink(TMessageLevel::Error, FormatString(kNotFound, {Text()}), id);
        return;
    }
    // These checks do not exclude each other: a target that is both disabled and on a cycle gives
    // a warning and an error.
    if (target->Name().isEmpty())
        Messages().AddElementLink(TMessageLevel::Warning, LoadString(kEmptyTargetName), id);
    if (target->IsDuplicate() || target->IsReserved())
        Messages().AddElementLink(TMessageLevel::Warning, LoadString(kDuplicateTargetName), id);
    if (!target->IsEnabled())
        Messages().AddElementLink(TMessageLevel::Warning, LoadString(kDisabledTarget), id);
    if (m_reference.IsCyclic())
        Messages().AddElementLink(TMessageLevel::Error, LoadString(kCyclic), id);
}

// --- storage --------------------------------------------------------------------------

void TCustomReferenceElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TTextorElement::LoadFrom(loader, knot);
    m_pendingLink.clear();
    if (loader.Mode() == TFilerMode::Snapshot)
        m_pendingLink = knot.ReadString(kLinkName);
    // Names register as their holders attach, in document order; a stored link
    // is looked up only after every element of the record has attached.
    loader.RegisterAfterLoad(
        &knot,
        [](TElement* element, TSchemeLoader& later, TKnot* at) {
            auto* reference = static_cast<TCustomReferenceElement*>(element);
            // Attach resolves only when the namespace is new to the element. The separate Resolve
            // covers an element that was already attached, for which Attach does nothing.
            reference->Attach();
            reference->Resolve();
            if (reference->m_pendingLink.isEmpty())
                return;
            // Registered from within an after-load step, so that it runs behind the attaching
            // steps of the other elements.
            later.RegisterAfterLoad(
                at,
                [](TElement* linked, TSchemeLoader&, TKnot*) {
                    auto* self = static_cast<TCustomReferenceElement*>(linked);
                    // The key overrides the target found by name, which matters when several items
                    // share one. A key that finds nothing leaves the target found by name in
                    // place.
                    if (self->m_namespace)
                        if (TNamespaceItem* item =
                                self->m_namespace->FindByKey(self->m_pendingLink))
                            self->SetTarget(item);
                    self->m_pendingLink.clear();
                },
                element);
        },
        this);
}

void TCustomReferenceElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TTextorElement::SaveTo(saver, knot);
    // The key can tell apart items of the same name, which the text cannot. In other modes just
    // the text is stored, and the link is found again by name.
    if (saver.Mode() == TFilerMode::Snapshot && Target())
        knot.WriteString(kLinkName, Target()->Key());
}

std::unique_ptr<TTextorEditOperation> TCustomReferenceElement::CreateEditOperation(bool)
{
    return std::make_unique<TReferenceElementTextorEditOperation>(*this);
}

void TCustomReferenceElement::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TTextorElement::CollectPaletteItems(items);
    items.push_back(NamingPaletteItems().findName);
}

void TCustomReferenceElement::GetPaletteItemState(const TPaletteItem& item,
                                                  TPaletteItemState& state) const
{
    TTextorElement::GetPaletteItemState(item, state);
    // Comparing addresses works because NamingPaletteItems() returns the same objects each time.
    // Without a target the command could only beep.
    if (&item == NamingPaletteItems().findName)
        state.enabled = Target() != nullptr;
}

// --- the list of names ------------------------------------------------------------------

TTextorElement* TCustomReferenceElement::CreationContainer() const
{
    // The text the reference stands in, else the one the namespace belongs to.
    for (TNode* at = Parent(); at; at = at->Parent())
        if (auto* text = dynamic_cast<TTextorElement*>(at); text && text->IsContentMode())
            return text;
    if (m_namespace)
        for (TNode* at = m_namespace->Parent(); at; at = at->Parent())
            if (auto* text = dynamic_cast<TTextorElement*>(at); text && text->IsContentMode())
                return text;
    return nullptr;
}

TDropDownItem* TCustomReferenceElement::FillDropDown(TDropDownItem& root)
{
    TDropDownItem* selected = nullptr;
    if (!m_namespace)
        return TTextorElement::FillDropDown(root);
    TDropDownList* list = root.List();
    // Offered under the same two conditions that CreateTarget checks. Creating inside the
    // reference needs no container, so the next entry asks for the palette item alone.
    if (dynamic_cast<TElementPaletteItem*>(m_createItem) && CreationContainer())
        list->AddEntry(nullptr, std::make_unique<TCreateDropDownItem>(list, false));
    if (dynamic_cast<TElementPaletteItem*>(m_createHereItem))
        list->AddEntry(nullptr, std::make_unique<TCreateDropDownItem>(list, true));
    TNameList names;
    m_namespace->ListNames(names, {.includeAll = true}, Filter());
    TNameOrder order;
    // The sort is stable, so items that the order does not tell apart stay as ListNames gave them.
    std::stable_sort(names.begin(), names.end(),
                     [&order](const TNameListEntry& a, const TNameListEntry& b) {
                         return order.Before(a.item, b.item);
                     });
    for (const TNameListEntry& entry : names) {
        if (entry.item->Flags() & nifHidden)
            continue;
        // a.b.c is shown as the groups a and b holding the entry c.
        const QStringList parts = entry.name.split(u'.');
        TDropDownItem* parent = &root;
        // For a.b.c the loop runs for i = 0 and 1, finding or adding group a under the root and
        // group b under a; c is left for the entry. A name without a dot skips the loop and goes
        // directly under the root.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            TDropDownItem* group = nullptr;
            // Entries for names and for creating are passed over, so that an item called a is not
            // taken for the group a. The names a and a.b therefore give an entry a and, beside it,
            // a group a.
            for (TDropDownItem* at = parent->FirstEntry(); at; at = at->NextEntry())
                if (!dynamic_cast<TNameDropDownItem*>(at) &&
                    !dynamic_cast<TCreateDropDownItem*>(at) && at->Caption() == parts[i])
                    group = at;
            if (!group) {
                group = list->AddEntry(parent == &root ? nullptr : parent, -1, parts[i]);
                group->SetChoosable(false);
            }
            parent = group;
        }
        auto entryItem = std::make_unique<TNameDropDownItem>(list, *entry.item, parts.back());
        TDropDownItem* added =
            list->AddEntry(parent == &root ? nullptr : parent, std::move(entryItem));
        if (entry.item == Target())
            selected = added;
    }
    // No entry stands for the target when there is none or when it is hidden; the text is then the
    // next best match.
    if (!selected && !Text().isEmpty())
        selected = FindItemByText(root, Text());
    return selected;
}

bool TCustomReferenceElement::ChooseItem(TDropDownItem* item)
{
    if (IsReadOnly())
        return false;
    if (auto* create = dynamic_cast<TCreateDropDownItem*>(item))
        return create->here ? CreateHere() : CreateTarget();
    auto* named = dynamic_cast<TNameDropDownItem*>(item);
    if (!named || !m_namespace)
        return false;
    TNamespaceItem* target = m_namespace->FindByKey(named->key);
    if (!target)
        return false;
    ChooseTarget(target);
    return true;
}

bool TCustomReferenceElement::CreateTarget()
{
    auto* paletteItem = dynamic_cast<TElementPaletteItem*>(m_createItem);
    TTextorElement* container = CreationContainer();
    if (!paletteItem || !container)
        return false;
    // Right after the element of the container that holds this reference.
    const TElement* holding = this;
    // Climbs to the direct child of the container. If the container was found through the
    // namespace, the reference may lie outside it; the climb then ends at the top, after stays
    // empty and no position is passed on.
    while (holding->Parent() && holding->Parent() != container)
        holding = static_cast<const TElement*>(holding->Parent());
    std::optional<TTextPosition> after;
    if (holding->Parent() == container)
        if (TElementPortion* portion =
                container->PortionOfElement(dynamic_cast<const TVisualElement*>(holding)))
            after = TTextPosition{portion->Paragraph(), portion, 1};
    const TElementId self = ID();
    const TSchemeOperationGroup group(Scheme(), 0, paletteItem->CaptionText());
    TVisualElement* made = container->InsertNewElement(paletteItem->InsertedClass(), paletteItem,
                                                       after ? &*after : nullptr);
    auto* reference =
        dynamic_cast<TCustomReferenceElement*>(Scheme() ? Scheme()->FindElementByID(self) : this);
    // The new element need not bring an item into the namespace. In that case it stays but is not
    // linked, and the result is still true because something was made.
    if (made && reference && reference->m_namespace)
        if (TNamespaceItem* created = reference->m_namespace->FindByTarget(made))
            reference->ChooseTarget(created);
    return made != nullptr;
}

bool TCustomReferenceElement::CreateHere()
{
    auto* paletteItem = dynamic_cast<TElementPaletteItem*>(m_createHereItem);
    if (!paletteItem)
        return false;
    const TSchemeOperationGroup group(Scheme(), 0, paletteItem->CaptionText());
    // The old text is removed first, so that the new element does not end up beside it. The group
    // above ties both edits together.
    if (!Text().isEmpty())
        EditValue(QString());
    return InsertNewElement(paletteItem->InsertedClass(), paletteItem, nullptr) != nullptr;
}

void TCustomReferenceElement::ChooseTarget(TNamespaceItem* item)
{
    TOperation::Run(std::make_unique<TReferenceOperation>(*this, item),
                    Scheme() ? Scheme()->UndoRedo() : nullptr);
}

// --- TReferenceElement and TReferenceField ---------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TReferenceElement, TCustomReferenceElement)

TReferenceElement::TReferenceElement(TScheme* scheme) : TCustomReferenceElement(scheme)
{
}

bool TReferenceElement::FrameThemeElement(TSheetThemeElement& element) const
{
    element = steSubstitution;
    return true;
}

TESSEL_CONCRETE_ELEMENT_CLASS(TReferenceField, TCustomReferenceElement)

TReferenceField::TReferenceField(TScheme* scheme) : TCustomReferenceElement(scheme)
{
    SetBehaviour(Behaviour() | tbFieldFrame);
}

// --- TReferenceOperation --------------------------------------------------------------------

TReferenceOperation::TReferenceOperation(TCustomReferenceElement& element,
                                         TNamespaceItem* newTarget)
    : TElementOperation(element, TBracketMessages::No),
      m_newKey(newTarget ? newTarget->Key() : QString()),
      m_newName(newTarget ? newTarget->Name() : QString()), m_oldKey(element.TargetKey()),
      m_oldText(element.Text())
{
    // The old state is captured here, so the operation must be built before the reference is
    // changed. The content is saved just when it holds elements; otherwise m_oldText is enough.
    if (element.HoldsElements()) {
        m_oldContent = std::make_unique<TKnot>(QStringLiteral("WeaverContent"));
        m_oldContent->MarkList();
        TSchemeSaver saver(*m_oldContent, TFilerMode::Snapshot, 0);
        element.WriteContent(saver, *m_oldContent);
    }
}

QString TReferenceOperation::Caption() const
{
    return m_newName;
}

void TReferenceOperation::Apply(TElement& element)
{
    auto& reference = static_cast<TCustomReferenceElement&>(element);
    // ApplyText does no lookup, so the link is then set by key. If two items are both called Rate,
    // the key leads to the one chosen, where a lookup by name could give the other.
    reference.ApplyText(m_newName);
    reference.SetTargetByKey(m_newKey);
    TElementOperation::Apply(element);
}

void TReferenceOperation::Unapply(TElement& element)
{
    auto& reference = static_cast<TCustomReferenceElement&>(element);
    // m_oldContent is null when the reference held no elements, and then the plain text is put
    // back.
    if (m_oldContent)
        reference.ApplyContent(*m_oldContent);
    else
        reference.ApplyText(m_oldText);
    // Comes last because putting back text or content does not restore the element's own link. An
    // empty old key leaves it without a target, as it was before.
    reference.SetTargetByKey(m_oldKey);
    TElementOperation::Unapply(element);
}
