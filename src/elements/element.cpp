/*
 * Keeps an element's value state, messages and ID in step with its content, and reads and writes
 * it through knots. A change runs from Changed through RefreshState, where the value bit, the
 * default bit and the check follow in that order, because later steps read what earlier ones
 * stored. Questions from parts climb the parent chain until an override answers them or a free
 * element ends the climb. Loading and saving go the other way, down through child parts, and leave
 * free children to other code.
 */
#include "elements/element.h"

#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "foundation/localization.h"
#include "markup/knot.h"

std::atomic<TElementId> TElement::s_idCounter{0};

const TElementClass& TElement::Class()
{
    // No base ends the walk in InheritsFrom, and no factory makes Create answer nullptr. The local
    // static is built on the first call, so derived classes can take its address whatever order
    // source files are initialized in.
    static const TElementClass elementClass(QStringLiteral("TElement"), nullptr, nullptr);
    return elementClass;
}

TElement::TElement(TScheme* scheme) : m_scheme(scheme)
{
    // Without a scheme the element starts with ID 0 and is not registered.
    if (m_scheme) {
        m_id = TakeNextId();
        m_scheme->RegisterElement(this);
    }
}

TElement::~TElement()
{
    // Skipped when the bit is already set, so the destruction is not announced twice.
    if (!IsDestroying())
        BroadcastMessage(emDestroying);
    if (m_scheme)
        m_scheme->UnregisterElement(this);
    m_messages.reset();
    // Detach and destroy the subtree while this is still an element, so the
    // children's last messages reach a parent that can answer them.
    SetParent(nullptr);
    TNode::Clear();
}

TElementId TElement::TakeNextId()
{
    // fetch_add answers the value before the addition: with the counter at 0 this returns 1, which
    // keeps 0 free to mean no element.
    return s_idCounter.fetch_add(1) + 1;
}

void TElement::RaiseIdCounter(TElementId id)
{
    // A plain compare and store, as loading a snapshot does not race with itself.
    if (s_idCounter.load() < id)
        s_idCounter.store(id);
}

void TElement::SetOptions(TElementOptions options)
{
    const TElementOptions old = m_options;
    if (old == options)
        return;
    // Stored before the call, as OptionsChanged compares the old options with m_options.
    m_options = options;
    OptionsChanged(old);
}

void TElement::SetStateBits(TElementState bits, bool on)
{
    m_state = on ? (m_state | bits) : (m_state & ~bits);
}

TElement* TElement::ParentElement() const
{
    // Asked often while a document loads: a cast for each would cost more
    // than most of what asks, so the answer is kept from the last placing.
    return (m_state & esParentIsElement) ? static_cast<TElement*>(Parent()) : nullptr;
}

TElement* TElement::Owner() const
{
    const TElement* at = this;
    // A part whose parent is not an element also ends the climb, so the result is never nullptr.
    while (at->IsPart()) {
        TElement* parent = at->ParentElement();
        if (!parent)
            break;
        at = parent;
    }
    return const_cast<TElement*>(at);
}

TElementMessages& TElement::Messages()
{
    if (!m_messages)
        m_messages = std::make_unique<TElementMessages>();
    return *m_messages;
}

bool TElement::IsValid() const
{
    // Levels 2 to 5 give 4 + 8 + 16 + 32 = 60. A hint has bit 2, which is outside the mask, so
    // hints leave an element valid.
    constexpr quint8 kInvalidLevels =
        LevelBit(TMessageLevel::Warning) | LevelBit(TMessageLevel::Error) |
        LevelBit(TMessageLevel::Missing) | LevelBit(TMessageLevel::Invalid);
    return !m_messages || !m_messages->HasLevel(kInvalidLevels);
}

void TElement::InitializeNew(TNotifyParam param)
{
    BroadcastMessage(emInitNew, param);
}

void TElement::InsertableClasses(TElementClasses& classes)
{
    CollectInsertableClasses(classes);
    // Going backwards keeps an erase from shifting entries still to be visited. The index is
    // tested before it is decremented, so an empty list ends at once despite the unsigned type.
    for (auto it = classes.size(); it-- > 0;)
        if (!classes[it]->CanBePlacedIn(this))
            classes.erase(classes.begin() + qsizetype(it));
}

void TElement::RefreshState()
{
    UpdateHasValue();
    UpdateIsDefault();
    Validate();
}

void TElement::UpdateHasValue()
{
    if (IsDestroying())
        return;
    const bool hasValue = HasValue();
    // Only a real change is announced, and the bit is stored first so that receivers see the new
    // state.
    if (hasValue == bool(m_state & esHasValue))
        return;
    SetStateBits(esHasValue, hasValue);
    HasValueChanged();
}

void TElement::UpdateIsDefault()
{
    if (IsDestroying())
        return;
    const bool isDefault = IsDefault();
    // The bit is stored inverted, so a new element with state 0 counts as default.
    if (isDefault == !(m_state & esNotDefault))
        return;
    SetStateBits(esNotDefault, !isDefault);
    IsDefaultChanged();
}

void TElement::Validate()
{
    if (IsDestroying())
        return;
    if (m_scheme && m_scheme->IsUpdating()) {
        m_scheme->QueueCheck(this);
        return;
    }
    Check();
}

void TElement::Check()
{
    if (IsDestroying())
        return;
    // Taken before the messages are cleared, since validity is derived from them.
    const bool wasValid = IsValid();
    if (m_messages)
        m_messages->Clear();
    if (IsCheckable()) {
        // Reads the stored bit, not HasValue(), so UpdateHasValue must have run before. The
        // message links to this element by its ID as text, which is why IDChanged has to rename
        // links.
        if (m_state & esHasValue)
            CheckValue();
        else if (m_options & eoRequired)
            Messages().AddElementLink(TMessageLevel::Missing, LoadString(2331),
                                      QString::number(m_id));
    }
    // References obtained from Messages() do not survive a check that ends here.
    if (m_messages && m_messages->Count() == 0)
        m_messages.reset();
    if (IsValid() != wasValid)
        ValidityChanged();
}

void TElement::Changed()
{
    RefreshState();
    if (!IsDestroying())
        SendMessage(emChanged);
}

// --- the part protocol: parts ask their owner, free elements answer nothing --

void TElement::CollectInsertableClasses(TElementClasses& classes)
{
    if (IsPart())
        if (TElement* parent = ParentElement())
            parent->CollectClassesForPart(this, classes);
}

void TElement::CollectClassesForPart(TElement* part, TElementClasses& classes)
{
    // Hands on the part that asked, not this element, so the ancestor that answers knows the
    // origin.
    if (IsPart())
        if (TElement* parent = ParentElement())
            parent->CollectClassesForPart(part, classes);
}

void TElement::PartCaption(TElement* part, QString& caption)
{
    if (IsPart())
        if (TElement* parent = ParentElement())
            parent->PartCaption(part, caption);
}

void TElement::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // Unlike PartCaption, which leaves the caption as it was, an unanswered request empties the
    // name.
    TElement* parent = IsPart() ? ParentElement() : nullptr;
    if (parent)
        parent->PartKnotName(part, filer, name);
    else
        name.clear();
}

bool TElement::ShouldSavePart(const TSchemeSaver& saver, const TElement* part) const
{
    if (saver.Mode() != TFilerMode::Snapshot && (part->Options() & eoSnapshotOnly))
        return false;
    if ((saver.Options() & foSkipMarked) && (part->Options() & eoSkippable))
        return false;
    return true;
}

bool TElement::PartMessage(TElement*, TNodeMessage, TNotifyParam, TNotifyParam)
{
    return false;
}

void TElement::OptionsChanged(TElementOptions oldOptions)
{
    // The XOR leaves the bits that flipped. Going from 64 to 192 flips eoRequired while eoTracked
    // is on, so the state is refreshed; going from 64 to 0 flips eoTracked, but tracking is now
    // off and nothing runs.
    const TElementOptions watched = eoTracked | eoRequired;
    if (((oldOptions ^ m_options) & watched) && (m_options & eoTracked))
        RefreshState();
}

void TElement::HasValueChanged()
{
    SendMessage(emHasValueChanged);
}

void TElement::IsDefaultChanged()
{
    SendMessage(emIsDefaultChanged);
}

void TElement::IDChanged(TElementId oldId)
{
    if (m_messages)
        m_messages->RenameElementLinks(oldId, m_id);
}

bool TElement::HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2)
{
    // Free children are offered to the parent as well. A PartMessage that returns true suppresses
    // the handling below, including Placed and the setting of esDestroying.
    if (TElement* parent = ParentElement();
        parent && parent->PartMessage(this, msg, param1, param2))
        return true;
    switch (msg) {
    case emPlaced:
        Placed();
        return true;
    case emDestroying:
        m_state |= esDestroying;
        return true;
    case emInitNew:
        InitNew(param1);
        return true;
    default:
        return false;
    }
}

void TElement::ParentChanged()
{
    // ParentElement casts statically on the strength of this bit. It must be set before emPlaced
    // goes out, because HandleMessage asks for the parent element.
    SetStateBits(esParentIsElement, dynamic_cast<TElement*>(Parent()) != nullptr);
    if (!IsDestroying())
        BroadcastMessage(emPlaced);
}

// --- persistence ------------------------------------------------------------

void TElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    const TElementId oldId = m_id;
    // In the other modes the element keeps the ID its constructor took.
    if (loader.Mode() == TFilerMode::Snapshot) {
        const TElementId stored = knot.ReadInteger(u"ID", 0);
        if (stored != m_id && m_scheme)
            m_scheme->ChangeElementId(this, stored);
        else
            m_id = stored;
        // Keeps new elements from receiving a restored ID: with the counter at 7 and 12 stored,
        // the next ID taken is 13.
        RaiseIdCounter(stored);
    }
    if (loader.Options() & foMarkInserted)
        m_state |= esInserted;
    if (m_id != oldId)
        IDChanged(oldId);

    // Parts already exist when loading starts, so they are filled in place and not created. A part
    // whose knot is not found keeps its present content.
    for (TNode* node = FirstChild(); node; node = node->NextSibling()) {
        auto* part = dynamic_cast<TElement*>(node);
        if (!part || !part->IsPart())
            continue;
        if (loader.Mode() != TFilerMode::Snapshot && (part->Options() & eoSnapshotOnly))
            continue;
        if (part->StoredInOwnerKnot(loader)) {
            part->LoadFrom(loader, knot);
            continue;
        }
        QString name;
        part->KnotName(loader, name);
        if (TKnot* partKnot = knot.FindKnot(name))
            part->LoadFrom(loader, *partKnot);
    }
}

void TElement::SaveToKnot(TKnot& knot, TFilerMode mode, TFilerOptions options)
{
    TSchemeSaver saver(knot, mode, options);
    SaveTo(saver, knot);
}

void TElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    if (saver.Mode() == TFilerMode::Snapshot)
        knot.WriteInteger(QStringLiteral("ID"), m_id);
    for (TNode* node = FirstChild(); node; node = node->NextSibling()) {
        auto* part = dynamic_cast<TElement*>(node);
        if (!part || !part->IsPart() || !ShouldSavePart(saver, part))
            continue;
        // A part that reports true has dealt with its own saving and gets no knot here.
        if ((saver.Options() & foSaveSpecially) && part->SaveSpecially(saver, knot))
            continue;
        if (part->StoredInOwnerKnot(saver)) {
            part->SaveTo(saver, knot);
            continue;
        }
        QString name;
        part->KnotName(saver, name);
        TKnot* partKnot = knot.AddKnot(name);
        part->SaveTo(saver, *partKnot);
        // An empty knot is normally dropped. For a tracked part that is not at its default it
        // stays, because its mere presence makes LoadFrom call the part.
        const bool keepEmpty = (part->Options() & eoTracked) && !part->IsDefault();
        if (partKnot->IsEmpty() && !keepEmpty)
            delete partKnot;
    }
}

void TElement::AppendPlainText(QString& builder) const
{
    for (TNode* node = FirstChild(); node; node = node->NextSibling())
        if (auto* part = dynamic_cast<TElement*>(node); part && part->IsPart())
            part->AppendPlainText(builder);
}

bool TElement::SaveSpecially(TSchemeSaver&, TKnot&)
{
    return false;
}

bool TElement::StoredInOwnerKnot(const TSchemeFiler& filer) const
{
    // Snapshots give such a part its own knot, since SaveTo writes an ID for each element and a
    // shared knot would have to hold two under one name.
    return (m_options & eoPart) && (m_options & eoInOwnerKnot) &&
           filer.Mode() != TFilerMode::Snapshot;
}

void TElement::KnotName(const TSchemeFiler& filer, QString& name)
{
    if (TElement* parent = ParentElement())
        parent->PartKnotName(this, filer, name);
    else
        name.clear();
}

TElement* FindElementByID(const TScheme* scheme, TElementId id)
{
    return scheme ? scheme->FindElementByID(id) : nullptr;
}
