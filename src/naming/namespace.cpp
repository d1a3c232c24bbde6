// Naming: namespaces, their items and connections, and references.
//
// A namespace lists its own items in registration order and sees the cover
// items of the connections that import into it. Besides the lists it keeps
// indexes of every item by exact name and by case-folded name, and of own items
// by holder id, so that lookups, automatic naming and the uniqueness check stay
// cheap in namespaces of many thousands of names. The indexes follow the
// notifications: an item is indexed when it is announced (101) and re-indexed
// when its name (108) or key (102) changes, which is why holders announce every
// such change through the namespace's senders.
//
// The uniqueness check only ever compares names that fold alike, and what it
// decides for one such group depends on that group alone: the first other item
// of an own item is the first of its group in list order. So a change asks for
// the check of the groups it touches (the old and the new name of a rename), and
// the check runs over those groups only, however large the namespace; Recheck
// asks for all of them.

#include "naming/namespace.h"

#include "elements/scheme.h"
#include "naming/itemindex_p.h"
#include "naming/namespaceconnection.h"
#include "naming/namingsettings.h"
#include "naming/referencerouter.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

constexpr TNamespaceItemState kCheckBits = isDuplicate | isReserved;

bool TakesPartInCheck(TNamespaceItem* item)
{
    return item->IsUnique() && item->IsEnabled();
}

} // namespace

QString FoldedName(const QString& name)
{
    const QLocale locale;
    // Plain ASCII folds the same way in every locale but those with a dotless i.
    const QLocale::Language language = locale.language();
    const bool asciiFolds =
        language != QLocale::Turkish && language != QLocale::Azerbaijani &&
        std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (asciiFolds) {
        QString folded = name;
        for (QChar& c : folded)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        return folded;
    }
    // Upper case first, so that letters whose capital is two letters ("ß")
    // meet the spelling with those two.
    return locale.toLower(locale.toUpper(name));
}

struct TNamespace::TIndexes
{
    // Every item listed here (own and imported), by exact and by folded name.
    TItemIndex<QString, TNamespaceItem> byName;
    TItemIndex<QString, TNamespaceItem> byFoldedName;
    // Own items by their holder's element id.
    TItemIndex<TElementId, TNamespaceOwnItem> byId;
    // The folded names whose check was asked for, or all of them.
    QSet<QString> groupsToCheck;
    bool checkAll = false;
};

TESSEL_CONCRETE_ELEMENT_CLASS(TNamespace, TElement)

TNamespace::TNamespace(TScheme* scheme) : TElement(scheme), m_indexes(std::make_unique<TIndexes>())
{
}

TNamespace::~TNamespace()
{
    m_destroying = true;
    m_referenceRouter.reset();
    // A connection goes down when either end goes, and leaves both lists then.
    while (!m_connections.empty())
        m_connections.back()->NamespaceGone(this);
    while (!m_exports.empty())
        m_exports.back()->NamespaceGone(this);
    // Items outlive the namespace only when their holders do; they then belong
    // to nothing and point nowhere.
    for (TNamespaceOwnItem* item : m_ownItems) {
        if (!item)
            continue;
        item->DropReferences();
        item->m_namespace = nullptr;
        item->m_registered = false;
        item->m_indexedIn = nullptr;
    }
}

TReferenceRouter& TNamespace::ReferenceRouter()
{
    if (!m_referenceRouter)
        m_referenceRouter = std::make_unique<TReferenceRouter>(*this);
    return *m_referenceRouter;
}

// --- own items and the indexes ------------------------------------------------

void TNamespace::AddOwnItem(TNamespaceOwnItem* item)
{
    item->m_slot = m_ownItems.size();
    item->m_sequence = m_nextSequence++;
    m_ownItems.push_back(item);
    IndexName(item);
    IndexId(item);
}

void TNamespace::RemoveOwnItem(TNamespaceOwnItem* item)
{
    UnindexName(item);
    UnindexId(item);
    m_ownItems[item->m_slot] = nullptr;
    ++m_ownHoles;
    if (m_ownHoles > 16 && m_ownHoles * 2 > m_ownItems.size())
        CompactOwnItems();
}

void TNamespace::CompactOwnItems()
{
    size_t to = 0;
    for (TNamespaceOwnItem* item : m_ownItems) {
        if (!item)
            continue;
        item->m_slot = to;
        m_ownItems[to++] = item;
    }
    m_ownItems.resize(to);
    m_ownHoles = 0;
}

void TNamespace::IndexName(TNamespaceItem* item)
{
    item->m_indexedIn = this;
    item->m_indexedName = item->Name();
    item->m_foldedName = FoldedName(item->m_indexedName);
    m_indexes->byName.Add(item->m_indexedName, item);
    m_indexes->byFoldedName.Add(item->m_foldedName, item);
}

void TNamespace::UnindexName(TNamespaceItem* item)
{
    if (item->m_indexedIn != this)
        return;
    item->m_indexedIn = nullptr;
    m_indexes->byName.Remove(item->m_indexedName, item);
    m_indexes->byFoldedName.Remove(item->m_foldedName, item);
}

void TNamespace::IndexId(TNamespaceOwnItem* item)
{
    item->m_indexedId = item->Holder() ? item->Holder()->ID() : 0;
    m_indexes->byId.Add(item->m_indexedId, item);
}

void TNamespace::UnindexId(TNamespaceOwnItem* item)
{
    m_indexes->byId.Remove(item->m_indexedId, item);
}

bool TNamespace::ComesBefore(TNamespaceItem* a, TNamespaceItem* b) const
{
    // Own items first, in registration order; then connection by connection,
    // each in the order of its cover list.
    auto* ownA = a->OwnNamespace() == this ? static_cast<TNamespaceOwnItem*>(a) : nullptr;
    auto* ownB = b->OwnNamespace() == this ? static_cast<TNamespaceOwnItem*>(b) : nullptr;
    if (ownA || ownB)
        return ownA && (!ownB || ownA->m_sequence < ownB->m_sequence);
    auto* coverA = static_cast<TNamespaceCoverItem*>(a);
    auto* coverB = static_cast<TNamespaceCoverItem*>(b);
    if (coverA->Connection() != coverB->Connection()) {
        const auto at = [this](const TNamespaceConnection* connection) {
            return std::find(m_connections.begin(), m_connections.end(), connection);
        };
        return at(coverA->Connection()) < at(coverB->Connection());
    }
    return std::less<const TNamespaceItem*>()(coverA->Covered(), coverB->Covered());
}

// --- lookup -------------------------------------------------------------------

TNamespaceItem* TNamespace::FindByName(const QString& name,
                                       const TNamespaceItemFilter& filter) const
{
    const auto* bucket = m_indexes->byName.Find(name);
    if (!bucket)
        return nullptr;
    // A name held by a connection's items begins with the connection's name and
    // ".", so the one index answers for own and imported items alike.
    if (bucket->Size() == 1)
        return !filter || filter(bucket->first) ? bucket->first : nullptr;
    std::vector<TNamespaceItem*> candidates;
    bucket->ForEach([&candidates](TNamespaceItem* item) { candidates.push_back(item); });
    std::sort(candidates.begin(), candidates.end(),
              [this](TNamespaceItem* a, TNamespaceItem* b) { return ComesBefore(a, b); });
    for (TNamespaceItem* item : candidates)
        if (!filter || filter(item))
            return item;
    return nullptr;
}

TNamespaceItem* TNamespace::FindByKey(QStringView key) const
{
    bool ok = false;
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0) {
        const TElementId id = key.toInt(&ok);
        if (!ok)
            return nullptr;
        const auto* bucket = m_indexes->byId.Find(id);
        if (!bucket)
            return nullptr;
        // Snapshots may restore one id twice; the earlier registration wins.
        TNamespaceOwnItem* found = bucket->first;
        bucket->ForEach([&found](TNamespaceOwnItem* item) {
            if (item->m_sequence < found->m_sequence)
                found = item;
        });
        return found;
    }
    const TElementId connectionId = key.left(dot).toInt(&ok);
    if (!ok)
        return nullptr;
    for (TNamespaceConnection* connection : m_connections) {
        if (connection->ID() != connectionId)
            continue;
        TNamespaceItem* covered = connection->Source()->FindByKey(key.mid(dot + 1));
        return covered ? connection->CoverOf(covered) : nullptr;
    }
    return nullptr;
}

TNamespaceItem* TNamespace::FindByHolder(const TElement* holder, bool includeConnections) const
{
    if (!holder)
        return nullptr;
    TNamespaceOwnItem* own = nullptr;
    if (const auto* bucket = m_indexes->byId.Find(holder->ID()))
        bucket->ForEach([&own, holder](TNamespaceOwnItem* item) {
            if (!own && item->Holder() == holder)
                own = item;
        });
    if (own)
        return own;
    if (!includeConnections)
        return nullptr;
    for (TNamespaceConnection* connection : m_connections)
        if (TNamespaceItem* covered = connection->Source()->FindByHolder(holder, true))
            if (TNamespaceCoverItem* cover = connection->CoverOf(covered))
                return cover;
    return nullptr;
}

TNamespaceItem* TNamespace::FindByTarget(const TElement* target) const
{
    TNamespaceItem* found = nullptr;
    ForEachItem(true, [&found, target](TNamespaceItem* item) {
        if (item->Target() != target)
            return true;
        found = item;
        return false;
    });
    return found;
}

void TNamespace::ForEachItem(bool includeConnections,
                             const std::function<bool(TNamespaceItem* item)>& visit) const
{
    for (TNamespaceOwnItem* item : m_ownItems)
        if (item && !visit(item))
            return;
    if (!includeConnections)
        return;
    for (TNamespaceConnection* connection : m_connections)
        for (const auto& cover : connection->CoverItems())
            if (!visit(cover.get()))
                return;
}

void TNamespace::ListNames(TNameList& list, TNameListing listing,
                           const TNamespaceItemFilter& filter) const
{
    ForEachItem(true, [&](TNamespaceItem* item) {
        if ((listing.includeAll || item->IsEnabled()) &&
            (!listing.onlyUnique || item->IsUnique()) && (!filter || filter(item)))
            list.push_back({item->Name(), item});
        return true;
    });
}

bool TNamespace::IsNameTaken(const QString& name) const
{
    return m_indexes->byName.Contains(name);
}

QString TNamespace::ProposeName(const QString& base, bool numberFirst) const
{
    return ProposeName(base, numberFirst, NamingSettings());
}

QString TNamespace::ProposeName(const QString& base, bool numberFirst,
                                const TNamingSettings& settings) const
{
    return settings.ProposeName(base, numberFirst,
                                [this](const QString& name) { return IsNameTaken(name); });
}

// --- the uniqueness check ----------------------------------------------------------

void TNamespace::Recheck()
{
    m_indexes->checkAll = true;
    RequestRecheck();
}

void TNamespace::MarkGroup(const QString& folded)
{
    if (m_indexes->checkAll)
        return;
    // Loading asks for every name once; remembering each would cost more than
    // checking them all.
    if (m_indexes->groupsToCheck.size() > 64 &&
        m_indexes->groupsToCheck.size() > qsizetype(OwnItemCount() / 4)) {
        m_indexes->checkAll = true;
        m_indexes->groupsToCheck.clear();
        return;
    }
    m_indexes->groupsToCheck.insert(folded);
}

void TNamespace::RecheckGroup(const QString& folded)
{
    MarkGroup(folded);
    RequestRecheck();
}

bool TNamespace::RecheckPending() const
{
    return m_indexes->checkAll || !m_indexes->groupsToCheck.isEmpty();
}

void TNamespace::RequestRecheck()
{
    if (m_destroying || IsDestroying())
        return;
    TScheme* scheme = Scheme();
    const bool schemeBusy = scheme && (scheme->IsUpdating() || scheme->IsLoading());
    if (m_deferRecheck > 0 || schemeBusy) {
        // The scheme runs the queued check of this element when its update closes.
        if (m_deferRecheck == 0 && scheme->IsUpdating())
            Validate();
        return;
    }
    RunRecheck();
}

void TNamespace::Check()
{
    TElement::Check();
    if (RecheckPending())
        RequestRecheck();
}

void TNamespace::EndDeferRecheck()
{
    if (--m_deferRecheck == 0 && RecheckPending())
        RequestRecheck();
}

void TNamespace::RunRecheck()
{
    std::vector<TNamespaceOwnItem*> changed;
    if (m_indexes->checkAll) {
        m_indexes->byFoldedName.ForEachKey([this, &changed](const QString&, const auto& group) {
            CheckGroup(group.first, group.more, changed);
        });
    } else {
        for (const QString& folded : std::as_const(m_indexes->groupsToCheck))
            if (const auto* group = m_indexes->byFoldedName.Find(folded))
                CheckGroup(group->first, group->more, changed);
    }
    m_indexes->checkAll = false;
    m_indexes->groupsToCheck.clear();
    // Listeners may change the namespace while they hear of a state: announce
    // once every state is taken, in list order.
    std::sort(changed.begin(), changed.end(),
              [](const TNamespaceOwnItem* a, const TNamespaceOwnItem* b) {
                  return a->m_sequence < b->m_sequence;
              });
    for (TNamespaceOwnItem* item : changed)
        item->StateChanged();
}

void TNamespace::CheckGroup(TNamespaceItem* first, const std::vector<TNamespaceItem*>& more,
                            std::vector<TNamespaceOwnItem*>& changed)
{
    auto take = [&changed](TNamespaceOwnItem* item) {
        if (item->m_pendingState == item->m_state)
            return;
        item->m_state = item->m_pendingState;
        changed.push_back(item);
    };
    // A name alone clashes with nothing.
    if (more.empty()) {
        if (first->OwnNamespace() != this)
            return;
        auto* item = static_cast<TNamespaceOwnItem*>(first);
        item->m_pendingState = item->m_state & ~kCheckBits;
        take(item);
        return;
    }

    std::vector<TNamespaceItem*> members = more;
    members.push_back(first);
    std::sort(members.begin(), members.end(),
              [this](TNamespaceItem* a, TNamespaceItem* b) { return ComesBefore(a, b); });
    std::vector<TNamespaceItem*> takingPart;
    std::vector<TNamespaceOwnItem*> own;
    for (TNamespaceItem* item : members) {
        if (TakesPartInCheck(item))
            takingPart.push_back(item);
        if (item->OwnNamespace() == this) {
            own.push_back(static_cast<TNamespaceOwnItem*>(item));
            own.back()->m_pendingState = item->m_state & ~kCheckBits;
        }
    }
    for (TNamespaceOwnItem* item : own) {
        if ((item->m_pendingState & kCheckBits) || (item->Flags() & nifReserved) ||
            !TakesPartInCheck(item))
            continue;
        const auto other = std::find_if(takingPart.begin(), takingPart.end(),
                                        [item](TNamespaceItem* at) { return at != item; });
        if (other == takingPart.end())
            continue;
        if ((*other)->Flags() & nifReserved) {
            item->m_pendingState |= isReserved;
            continue;
        }
        item->m_pendingState |= isDuplicate;
        // Only own items are marked: an imported name that clashes marks ours alone.
        if ((*other)->OwnNamespace() == this)
            (*other)->m_pendingState |= isDuplicate;
    }
    for (TNamespaceOwnItem* item : own)
        take(item);
}

// --- notifications -------------------------------------------------------------

namespace {
TNotifyParam ParamOf(const void* pointer)
{
    return reinterpret_cast<TNotifyParam>(pointer);
}
} // namespace

void TNamespace::NotifyItemAdded(TNamespaceItem* item)
{
    Notify(nnItemAdded, ParamOf(item));
    RecheckGroup(item->m_foldedName);
}

void TNamespace::NotifyKeyChanged(TNamespaceItem* item, const QString& newKey)
{
    if (item->OwnNamespace() == this && item->m_indexedIn == this) {
        auto* own = static_cast<TNamespaceOwnItem*>(item);
        UnindexId(own);
        IndexId(own);
    }
    Notify(nnKeyChanged, ParamOf(item), ParamOf(&newKey));
}

void TNamespace::NotifyAvailabilityChanged(TNamespaceItem* item)
{
    Notify(nnAvailabilityChanged, ParamOf(item));
}

void TNamespace::NotifyImageChanged(TNamespaceItem* item)
{
    Notify(nnImageChanged, ParamOf(item));
}

void TNamespace::NotifyEnabledChanged(TNamespaceItem* item)
{
    Notify(nnEnabledChanged, ParamOf(item));
    RecheckGroup(item->m_foldedName);
}

void TNamespace::NotifyExpandRequest(TNamespaceItem* item)
{
    Notify(nnExpandRequest, ParamOf(item));
}

void TNamespace::NotifyNameChanged(TNamespaceItem* item)
{
    // The names the item leaves and takes are checked again.
    if (item->m_indexedIn == this) {
        MarkGroup(item->m_foldedName);
        UnindexName(item);
        IndexName(item);
    }
    Notify(nnNameChanged, ParamOf(item));
    RecheckGroup(item->m_foldedName);
}

void TNamespace::NotifyStateChanged(TNamespaceItem* item)
{
    Notify(nnStateChanged, ParamOf(item));
}

void TNamespace::NotifyItemRemoved(TNamespaceItem* item)
{
    Notify(nnItemRemoved, ParamOf(item));
    RecheckGroup(item->m_foldedName);
}

// --- finding the namespace of an element -------------------------------------------

TNamespace* FindNamespaceFor(const TElement* element)
{
    if (!element)
        return nullptr;
    if (auto* parent = dynamic_cast<TNamespace*>(element->Parent()))
        return parent;
    for (TNode* at = element->Owner()->Parent(); at; at = at->Parent())
        if (auto* owner = dynamic_cast<IGeneralElementsOwner*>(at))
            return owner->GeneralNamespace();
    return nullptr;
}
