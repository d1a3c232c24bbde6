/*
 * Keeps a set of cover items in step with a source namespace. A change of source, target,
 * public-only or enabled state passes through Reconfigure, which takes the connection down,
 * applies the change and brings it up again if the inputs allow. GoLive subscribes to the source
 * and covers what Imports accepts; OnSourceEvent then adds and drops covers or passes events on to
 * the target, and GoDown undoes it all. The binary searches rely on m_covers staying sorted by the
 * covered item's address. The named variant adds a condition for going live and mirrors active
 * uses onto its name item.
 */
#include "naming/namespaceconnection.h"

#include "elements/scheme.h"
#include "naming/namespace.h"
#include "naming/reference.h"

#include <algorithm>

namespace {

bool CoverBefore(const std::unique_ptr<TNamespaceCoverItem>& cover, const TNamespaceItem* covered)
{
    // std::less orders unrelated pointers consistently, which a plain < does not promise. GoLive
    // must sort with the same order.
    return std::less<const TNamespaceItem*>()(cover->Covered(), covered);
}

} // namespace

TESSEL_CONCRETE_ELEMENT_CLASS(TNamespaceConnection, TElement)

TNamespaceConnection::TNamespaceConnection(TScheme* scheme) : TElement(scheme)
{
}

TNamespaceConnection::~TNamespaceConnection()
{
    Disconnect();
}

// --- inputs -------------------------------------------------------------------

template<class Change> void TNamespaceConnection::Reconfigure(Change&& change)
{
    // Going down announces in the old target, going live in the new one; each
    // side's checks run once, when its scheme's update closes.
    const TSchemeUpdate oldSide(m_target ? m_target->Scheme() : nullptr);
    // GoDown reads m_source and m_target, so it has to run while they still hold the old values.
    if (m_live)
        GoDown();
    change();
    // Opened only after the change, since m_target may now be another namespace in another scheme.
    const TSchemeUpdate newSide(m_target ? m_target->Scheme() : nullptr);
    if (m_enabled && m_source && m_target && CanConnect())
        GoLive();
}

void TNamespaceConnection::Connect(TNamespace* source, TNamespace* target, bool publicOnly,
                                   bool enabled)
{
    // Equal inputs return early, so a repeated call neither drops the references to the covers nor
    // announces anything.
    if (source == m_source && target == m_target && publicOnly == m_publicOnly &&
        enabled == m_enabled)
        return;
    Reconfigure([&] {
        m_source = source;
        m_target = target;
        m_publicOnly = publicOnly;
        m_enabled = enabled;
    });
}

void TNamespaceConnection::SetSource(TNamespace* source)
{
    Connect(source, m_target, m_publicOnly, m_enabled);
}

void TNamespaceConnection::SetTarget(TNamespace* target)
{
    Connect(m_source, target, m_publicOnly, m_enabled);
}

void TNamespaceConnection::SetPublicOnly(bool publicOnly)
{
    Connect(m_source, m_target, publicOnly, m_enabled);
}

void TNamespaceConnection::SetEnabled(bool enabled)
{
    Connect(m_source, m_target, m_publicOnly, enabled);
}

void TNamespaceConnection::Reconnect()
{
    // The empty change still forces a full down and up, which asks CanConnect again.
    Reconfigure([] {});
}

void TNamespaceConnection::Disconnect()
{
    if (m_live)
        GoDown();
}

// Needs no reconnecting: cover items work out their visibility from IsPrivate on each call, so
// announcing the change is enough.
void TNamespaceConnection::SetPrivate(bool isPrivate)
{
    if (isPrivate == m_private)
        return;
    m_private = isPrivate;
    if (!m_live)
        return;
    // Every cover item changes its visibility; connections that import the
    // target decide again whether to show it.
    const TSchemeUpdate update(m_target->Scheme());
    for (size_t i = 0; i < m_covers.size(); ++i)
        m_target->NotifyAvailabilityChanged(m_covers[i].get());
}

void TNamespaceConnection::SetName(const QString& name)
{
    if (name == m_name)
        return;
    // Set before the announcements, because the covers build their names from it and listeners
    // must read the new ones.
    m_name = name;
    if (!m_live)
        return;
    const TSchemeUpdate update(m_target->Scheme());
    // Each name change asks for a recheck; the deferral merges them into at most one at the end of
    // the scope.
    const TRecheckDeferral deferral(m_target);
    for (size_t i = 0; i < m_covers.size(); ++i)
        m_target->NotifyNameChanged(m_covers[i].get());
}

void TNamespaceConnection::IDChanged(TElementId oldId)
{
    TElement::IDChanged(oldId);
    if (!m_live)
        return;
    // Key() starts with this element's id, so a new id changes the key of each cover: with id 12
    // becoming 15, "12.7" becomes "15.7".
    for (size_t i = 0; i < m_covers.size(); ++i)
        m_target->NotifyKeyChanged(m_covers[i].get(), m_covers[i]->Key());
}

void TNamespaceConnection::NamespaceGone(TNamespace* nameSpace)
{
    // Must come before the pointers are cleared, since GoDown uses both namespaces, including the
    // one that is going away.
    Disconnect();
    if (m_source == nameSpace)
        m_source = nullptr;
    if (m_target == nameSpace)
        m_target = nullptr;
}

// --- going live and down -------------------------------------------------------

void TNamespaceConnection::GoLive()
{
    // Set before subscribing, because OnSourceEvent ignores whatever arrives while the connection
    // is not live.
    m_live = true;
    m_source->AddNotify(TItfNotifyEvent::Bind<&TNamespaceConnection::OnSourceEvent>(this));
    m_source->m_exports.push_back(this);
    TScheme* targetScheme = m_target->Scheme();
    TScheme* sourceScheme = m_source->Scheme();
    // Two namespaces of one scheme need no link. GoDown tests the same condition, so links and
    // unlinks stay paired.
    if (targetScheme && sourceScheme && targetScheme != sourceScheme)
        targetScheme->LinkScheme(sourceScheme);
    m_target->m_connections.push_back(this);

    const TRecheckDeferral deferral(m_target);
    std::vector<TNamespaceItem*> offered;
    m_source->ForEachItem(true, [this, &offered](TNamespaceItem* item) {
        if (Imports(item))
            offered.push_back(item);
        return true;
    });
    // Sorting by address sets up the order the binary searches need and puts equal pointers side
    // by side for unique to remove, leaving one cover per item.
    std::sort(offered.begin(), offered.end(), std::less<const TNamespaceItem*>());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    m_covers.reserve(offered.size());
    for (TNamespaceItem* item : offered) {
        m_covers.push_back(std::make_unique<TNamespaceCoverItem>(this, item));
        // All covers are made and indexed before the first is announced, so a listener that looks
        // up a sibling by name finds it.
        m_target->IndexName(m_covers.back().get());
    }
    for (size_t i = 0; i < m_covers.size(); ++i)
        m_target->NotifyItemAdded(m_covers[i].get());
}

void TNamespaceConnection::GoDown()
{
    TNamespace* target = m_target;
    std::erase(target->m_connections, this);
    m_source->RemoveNotify(TItfNotifyEvent::Bind<&TNamespaceConnection::OnSourceEvent>(this));
    std::erase(m_source->m_exports, this);

    const TRecheckDeferral deferral(target);
    // Moved to a local, the covers stay alive for the announcements while CoverOf and CoverItems
    // no longer show them.
    std::vector<std::unique_ptr<TNamespaceCoverItem>> covers = std::move(m_covers);
    m_covers.clear();
    // Names leave the index first, so a lookup made by a listener below cannot answer an item that
    // is going.
    for (const auto& cover : covers)
        target->UnindexName(cover.get());
    for (const auto& cover : covers) {
        target->NotifyItemRemoved(cover.get());
        // Dropped after the announcement, so listeners can still see which references pointed at
        // the cover.
        cover->DropReferences();
    }
    // Destroyed before the deferral closes at the end of the scope.
    covers.clear();

    TScheme* targetScheme = target->Scheme();
    TScheme* sourceScheme = m_source->Scheme();
    if (targetScheme && sourceScheme && targetScheme != sourceScheme)
        targetScheme->UnlinkScheme(sourceScheme);
    m_live = false;
}

// --- following the source --------------------------------------------------------

bool TNamespaceConnection::Accepts(TNamespaceItem* item) const
{
    return !(m_publicOnly && item->Visibility() == TNameVisibility::Private);
}

// Follows the chain of covers down to the own item and refuses it if the target appears anywhere
// on the way. If A is imported into B and B into A, B's cover of A's item x leads back to x, whose
// own namespace is A, so A does not import it.
bool TNamespaceConnection::Imports(TNamespaceItem* item) const
{
    if (!Accepts(item))
        return false;
    for (TNamespaceItem* at = item; at;) {
        if (at->OwnNamespace() == m_target)
            return false;
        auto* cover = dynamic_cast<TNamespaceCoverItem*>(at);
        if (!cover)
            break;
        if (cover->Connection()->Target() == m_target)
            return false;
        at = cover->Covered();
    }
    return true;
}

TNamespaceCoverItem* TNamespaceConnection::CoverOf(const TNamespaceItem* covered) const
{
    const auto at = std::lower_bound(m_covers.begin(), m_covers.end(), covered, CoverBefore);
    return at != m_covers.end() && (*at)->Covered() == covered ? at->get() : nullptr;
}

// Does nothing for an item that already has a cover, so there is never a second one.
void TNamespaceConnection::Cover(TNamespaceItem* item)
{
    const auto at = std::lower_bound(m_covers.begin(), m_covers.end(), item, CoverBefore);
    if (at != m_covers.end() && (*at)->Covered() == item)
        return;
    // Inserting at the position the search found keeps the vector sorted.
    TNamespaceCoverItem* cover =
        m_covers.insert(at, std::make_unique<TNamespaceCoverItem>(this, item))->get();
    m_target->IndexName(cover);
    m_target->NotifyItemAdded(cover);
}

void TNamespaceConnection::Uncover(TNamespaceItem* item)
{
    const auto at = std::lower_bound(m_covers.begin(), m_covers.end(), item, CoverBefore);
    if (at == m_covers.end() || (*at)->Covered() != item)
        return;
    // The local keeps the cover alive until its removal is announced and its references are
    // dropped, though it has already left m_covers.
    std::unique_ptr<TNamespaceCoverItem> cover = std::move(*at);
    m_covers.erase(at);
    m_target->UnindexName(cover.get());
    m_target->NotifyItemRemoved(cover.get());
    cover->DropReferences();
}

void TNamespaceConnection::OnSourceEvent(TItfObject*, TNotifyCode code, TNotifyParam param1,
                                         TNotifyParam param2)
{
    if (!m_live)
        return;
    TNamespaceItem* item = ItemOf(param1);
    if (code == nnItemAdded) {
        if (Imports(item))
            Cover(item);
        return;
    }
    // The source item must still exist at this point: the cover forwards listeners' questions to
    // it and takes its references off it.
    if (code == nnItemRemoved) {
        Uncover(item);
        return;
    }
    TNamespaceCoverItem* cover = CoverOf(item);
    if (code == nnAvailabilityChanged) {
        // An item may start or stop being importable here. With public-only set, one turning
        // private loses its cover, and one turning public gains it; if neither happens, the event
        // is passed on for the existing cover.
        const bool imports = Imports(item);
        if (imports && !cover)
            Cover(item);
        else if (!imports && cover)
            Uncover(item);
        else if (cover)
            m_target->NotifyAvailabilityChanged(cover);
        return;
    }
    if (!cover)
        return;
    switch (code) {
    case nnKeyChanged:
        // Each connection on the way puts its id in front: new key "42" leaves connection 8 as
        // "8.42", and connection 5 importing that cover passes on "5.8.42".
        m_target->NotifyKeyChanged(cover, QString::number(ID()) + u'.' +
                                              *reinterpret_cast<const QString*>(param2));
        break;
    case nnImageChanged:
        m_target->NotifyImageChanged(cover);
        break;
    case nnEnabledChanged:
        m_target->NotifyEnabledChanged(cover);
        break;
    case nnExpandRequest:
        m_target->NotifyExpandRequest(cover);
        break;
    case nnNameChanged:
        m_target->NotifyNameChanged(cover);
        break;
    case nnStateChanged:
        // References to the cover report the state of the item it covers.
        cover->StateChanged();
        break;
    default:
        break;
    }
}

// --- uses -------------------------------------------------------------------------

int TNamespaceConnection::UseCount() const
{
    const std::lock_guard guard(m_lock);
    return m_useCount;
}

// Takes no lock itself: the cover item calls it while holding m_lock, and a std::mutex must not be
// locked twice by one thread.
void TNamespaceConnection::ReferenceAdded()
{
    ++m_useCount;
}

void TNamespaceConnection::ReferenceRemoved()
{
    --m_useCount;
}

// --- TNamedNamespaceConnection -------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TNamedNamespaceConnection, TNamespaceConnection)

TNamedNamespaceConnection::TNamedNamespaceConnection(TScheme* scheme) : TNamespaceConnection(scheme)
{
}

TNamedNamespaceConnection::~TNamedNamespaceConnection()
{
    // Down while this class still answers: the uses leave the name item here.
    Disconnect();
    m_nameUses.clear();
}

void TNamedNamespaceConnection::SetNameItem(TNamespaceOwnItem* item)
{
    if (item == m_nameItem)
        return;
    // Going down drops every reference to the covers, and with them every use of
    // the old name item, before the new one is taken.
    Reconfigure([this, item] { m_nameItem = item; });
}

void TNamedNamespaceConnection::SetReattaching(bool reattaching)
{
    if (reattaching == m_reattaching)
        return;
    // Turning it on makes CanConnect false, so the connection goes down and stays down; turning it
    // off lets it go live again if the other inputs allow.
    Reconfigure([this, reattaching] { m_reattaching = reattaching; });
}

bool TNamedNamespaceConnection::CanConnect() const
{
    return m_nameItem && !m_reattaching;
}

void TNamedNamespaceConnection::ReferenceAdded()
{
    TNamespaceConnection::ReferenceAdded();
    if (!m_nameItem)
        return;
    // One reference per active use, so three uses of the covers put three references on the name
    // item.
    auto use = std::make_unique<TReference>();
    use->SetTarget(m_nameItem);
    m_nameUses.push_back(std::move(use));
}

void TNamedNamespaceConnection::ReferenceRemoved()
{
    TNamespaceConnection::ReferenceRemoved();
    // The references are interchangeable, so removing the last one serves for any use. The list is
    // empty when uses were counted without a name item.
    if (!m_nameUses.empty())
        m_nameUses.pop_back();
}
