// Naming: namespaces, their items and connections, and references.
//
// A namespace lists its own items in registration order and sees the cover
// items of the connections that import into it. Besides the lists it keeps two
// indexes, of every item by exact name and of own items by holder id, so that
// lookups, automatic naming and the uniqueness check stay cheap in namespaces
// of many thousands of names. The indexes follow the notifications: an item is
// indexed when it is announced (101) and re-indexed when its name (108) or key
// (102) changes, which is why holders announce every such change through the
// namespace's senders.
//
// Each uniqueness check folds nothing: the case-folded form of a name is kept
// beside it in the index, and one pass groups the items by that form, keeping
// the first two of each group in list order. That is all the check needs to
// find "the first other item" of an own item, so a check costs one walk over the
// items however many names clash.

#include "naming/namespace.h"

#include "elements/scheme.h"
#include "naming/namespaceconnection.h"
#include "naming/namingsettings.h"

#include <QLocale>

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
    // Upper case first, so that letters whose capital is two letters ("ß")
    // meet the spelling with those two.
    const QLocale locale;
    return locale.toLower(locale.toUpper(name));
}

TESSEL_CONCRETE_ELEMENT_CLASS(TNamespace, TElement)

TNamespace::TNamespace(TScheme* scheme) : TElement(scheme)
{
}

TNamespace::~TNamespace()
{
    m_destroying = true;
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
    m_byName[item->m_indexedName].push_back(item);
}

void TNamespace::UnindexName(TNamespaceItem* item)
{
    if (item->m_indexedIn != this)
        return;
    item->m_indexedIn = nullptr;
    const auto bucket = m_byName.find(item->m_indexedName);
    if (bucket == m_byName.end())
        return;
    std::erase(*bucket, item);
    if (bucket->empty())
        m_byName.erase(bucket);
}

void TNamespace::IndexId(TNamespaceOwnItem* item)
{
    item->m_indexedId = item->Holder() ? item->Holder()->ID() : 0;
    m_byId[item->m_indexedId].push_back(item);
}

void TNamespace::UnindexId(TNamespaceOwnItem* item)
{
    const auto bucket = m_byId.find(item->m_indexedId);
    if (bucket == m_byId.end())
        return;
    std::erase(*bucket, item);
    if (bucket->empty())
        m_byId.erase(bucket);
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
    const auto bucket = m_byName.constFind(name);
    if (bucket == m_byName.cend())
        return nullptr;
    // A name held by a connection's items begins with the connection's name and
    // ".", so the one index answers for own and imported items alike.
    std::vector<TNamespaceItem*> candidates = *bucket;
    if (candidates.size() > 1)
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
        const auto bucket = m_byId.constFind(id);
        if (bucket == m_byId.cend() || bucket->empty())
            return nullptr;
        // Snapshots may restore one id twice; the earlier registration wins.
        return *std::min_element(bucket->begin(), bucket->end(),
                                 [](const TNamespaceOwnItem* a, const TNamespaceOwnItem* b) {
                                     return a->m_sequence < b->m_sequence;
                                 });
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
    const auto bucket = m_byId.constFind(holder->ID());
    if (bucket != m_byId.cend())
        for (TNamespaceOwnItem* item : *bucket)
            if (item->Holder() == holder)
                return item;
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
    return m_byName.contains(name);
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
    if (m_destroying || IsDestroying())
        return;
    TScheme* scheme = Scheme();
    const bool schemeBusy = scheme && (scheme->IsUpdating() || scheme->IsLoading());
    if (m_deferRecheck > 0 || schemeBusy) {
        m_recheckQueued = true;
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
    if (m_recheckQueued)
        Recheck();
}

void TNamespace::EndDeferRecheck()
{
    if (--m_deferRecheck == 0 && m_recheckQueued)
        Recheck();
}

void TNamespace::RunRecheck()
{
    m_recheckQueued = false;
    // The first two items of each case-folded name, in list order.
    struct TFirstTwo
    {
        TNamespaceItem* first = nullptr;
        TNamespaceItem* second = nullptr;
    };
    QHash<QString, TFirstTwo> byFoldedName;
    byFoldedName.reserve(qsizetype(OwnItemCount()));
    ForEachItem(true, [&byFoldedName](TNamespaceItem* item) {
        if (TakesPartInCheck(item)) {
            TFirstTwo& entry = byFoldedName[item->m_foldedName];
            if (!entry.first)
                entry.first = item;
            else if (!entry.second)
                entry.second = item;
        }
        return true;
    });

    for (TNamespaceOwnItem* item : m_ownItems)
        if (item)
            item->m_pendingState = item->m_state & ~kCheckBits;
    for (TNamespaceOwnItem* item : m_ownItems) {
        if (!item || (item->m_pendingState & kCheckBits) || (item->Flags() & nifReserved) ||
            !TakesPartInCheck(item))
            continue;
        const TFirstTwo entry = byFoldedName.value(item->m_foldedName);
        TNamespaceItem* other = entry.first != item ? entry.first : entry.second;
        if (!other)
            continue;
        if (other->Flags() & nifReserved) {
            item->m_pendingState |= isReserved;
            continue;
        }
        item->m_pendingState |= isDuplicate;
        // Only own items are marked: an imported name that clashes marks ours alone.
        if (other->OwnNamespace() == this)
            other->m_pendingState |= isDuplicate;
    }

    // Listeners may change the namespace while they hear of a state: announce
    // once every state is taken.
    std::vector<TNamespaceOwnItem*> changed;
    for (TNamespaceOwnItem* item : m_ownItems) {
        if (!item || item->m_pendingState == item->m_state)
            continue;
        item->m_state = item->m_pendingState;
        changed.push_back(item);
    }
    for (TNamespaceOwnItem* item : changed)
        item->StateChanged();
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
    Recheck();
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
    Recheck();
}

void TNamespace::NotifyExpandRequest(TNamespaceItem* item)
{
    Notify(nnExpandRequest, ParamOf(item));
}

void TNamespace::NotifyNameChanged(TNamespaceItem* item)
{
    if (item->m_indexedIn == this) {
        UnindexName(item);
        IndexName(item);
    }
    Notify(nnNameChanged, ParamOf(item));
    Recheck();
}

void TNamespace::NotifyStateChanged(TNamespaceItem* item)
{
    Notify(nnStateChanged, ParamOf(item));
}

void TNamespace::NotifyItemRemoved(TNamespaceItem* item)
{
    Notify(nnItemRemoved, ParamOf(item));
    Recheck();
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
