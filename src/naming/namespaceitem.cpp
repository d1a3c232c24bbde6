/*
 * Keeps the references that point at names, both for items an element registers itself and for
 * covers that show another namespace's item. An own item enters and leaves its namespace through
 * Register and Unregister, which announce the change. A cover forwards most questions to the item
 * it covers, which may be a cover too, so calls run down the chain to an own item. References take
 * the same path: each level lists them under its own lock, and covers also count the active ones
 * on their connection.
 */
#include "naming/namespaceitem.h"

#include "elements/element.h"
#include "naming/namespace.h"
#include "naming/namespaceconnection.h"
#include "naming/reference.h"

#include <QDebug>

#include <algorithm>

namespace {

// Runs work under lock, or as it is for an item that belongs to nothing any more.
template<class Work> auto UnderLock(std::mutex* lock, Work&& work)
{
    if (!lock)
        return work();
    const std::lock_guard guard(*lock);
    return work();
}

// Removes the last occurrence of reference; true when there was one.
bool RemoveFrom(std::vector<TReference*>& references, const TReference* reference)
{
    const auto it = std::find(references.rbegin(), references.rend(), reference);
    if (it == references.rend())
        return false;
    // A reverse iterator's base lies one past its element, so it is advanced first to make base()
    // point at the element itself.
    references.erase(std::next(it).base());
    if (references.empty())
        references.shrink_to_fit();
    return true;
}

} // namespace

// --- TNamespaceItem ---------------------------------------------------------

TNamespaceItem::~TNamespaceItem()
{
    // Owners drop the references before an item goes; this only keeps a
    // forgotten one from pointing at freed memory.
    for (TReference* reference : m_references)
        reference->LoseTarget();
}

void TNamespaceItem::AddReference(TReference* reference)
{
    UnderLock(ReferenceLock(), [this, reference] { m_references.push_back(reference); });
}

void TNamespaceItem::RemoveReference(TReference* reference)
{
    UnderLock(ReferenceLock(), [this, reference] { RemoveFrom(m_references, reference); });
}

bool TNamespaceItem::IsThrough(const TNamespaceConnection*) const
{
    return false;
}

bool TNamespaceItem::IsThroughClass(const TElementClass&) const
{
    return false;
}

// Passive references stay in the list but are not counted: three references with one passive give
// 2.
int TNamespaceItem::ActiveReferenceCount() const
{
    return UnderLock(ReferenceLock(), [this] {
        return int(std::count_if(m_references.begin(), m_references.end(),
                                 [](const TReference* r) { return !r->IsPassive(); }));
    });
}

// The copy can be walked while other threads change the list, but it does not keep the references
// themselves alive.
std::vector<TReference*> TNamespaceItem::References() const
{
    return UnderLock(ReferenceLock(), [this] { return m_references; });
}

// The lock is held only to read the last entry and is free again before SetTarget, whose removal
// of the reference takes the same lock.
void TNamespaceItem::DropReferences()
{
    // SetTarget removes each reference from the list, so take them from the end.
    while (TReference* last = UnderLock(ReferenceLock(), [this] {
               return m_references.empty() ? nullptr : m_references.back();
           }))
        last->SetTarget(nullptr);
}

// --- TNamespaceOwnItem ------------------------------------------------------

TNamespaceOwnItem::TNamespaceOwnItem(TNamespace* nameSpace, TElement* holder)
    : m_namespace(nameSpace), m_holder(holder)
{
}

TNamespaceOwnItem::~TNamespaceOwnItem()
{
    if (m_registered) {
        // Too late to announce: listeners would ask slots of a half-destroyed item.
        qWarning("A namespace item was destroyed while registered");
        m_namespace->RemoveOwnItem(this);
        m_registered = false;
    }
}

QString TNamespaceOwnItem::Key() const
{
    return m_holder ? QString::number(m_holder->ID()) : QString();
}

void TNamespaceOwnItem::StateChanged()
{
    // Without a namespace there is nobody to tell, so the call does nothing.
    if (m_namespace)
        m_namespace->NotifyStateChanged(this);
}

void TNamespaceOwnItem::Register()
{
    if (m_registered || !m_namespace)
        return;
    // Set before the announcement, so a listener that calls Register again returns at once.
    m_registered = true;
    // Listed before it is announced, so listeners can already find the item in the namespace.
    m_namespace->AddOwnItem(this);
    m_namespace->NotifyItemAdded(this);
}

void TNamespaceOwnItem::Unregister()
{
    if (!m_registered)
        return;
    // Cleared first, so a nested call does nothing. The item then leaves the list, is announced as
    // removed while its references still stand, and loses them last.
    m_registered = false;
    m_namespace->RemoveOwnItem(this);
    m_namespace->NotifyItemRemoved(this);
    DropReferences();
}

std::mutex* TNamespaceOwnItem::ReferenceLock() const
{
    return m_namespace ? &m_namespace->Lock() : nullptr;
}

void TOwnItemRemover::operator()(TNamespaceOwnItem* item) const
{
    // An item already unregistered passes through unchanged. The item is not null here, since
    // unique_ptr does not call its deleter for a null pointer.
    item->Unregister();
    delete item;
}

// --- TNamespaceCoverItem ----------------------------------------------------

TNamespaceCoverItem::TNamespaceCoverItem(TNamespaceConnection* connection, TNamespaceItem* covered)
    : m_connection(connection), m_covered(covered)
{
}

TNamespaceCoverItem::~TNamespaceCoverItem() = default;

int TNamespaceCoverItem::ImageIndex() const
{
    return m_covered->ImageIndex();
}

QString TNamespaceCoverItem::Caption() const
{
    return m_covered->Caption();
}

QString TNamespaceCoverItem::Details() const
{
    return m_covered->Details();
}

bool TNamespaceCoverItem::IsEnabled() const
{
    return m_covered->IsEnabled();
}

TNamespaceItem* TNamespaceCoverItem::Origin()
{
    // Recurses through nested covers until an own item answers itself.
    return m_covered->Origin();
}

TElement* TNamespaceCoverItem::Target() const
{
    return m_covered->Target();
}

QString TNamespaceCoverItem::Key() const
{
    // Nested covers stack their ids: connection 5 covering connection 8's cover of holder 42 gives
    // "5.8.42".
    return QString::number(m_connection->ID()) + u'.' + m_covered->Key();
}

QString TNamespaceCoverItem::Name() const
{
    const QString& prefix = m_connection->Name();
    // An unnamed connection adds no dot. Item "Total" is "Total" through it and "Lib.Total"
    // through a connection named "Lib".
    if (prefix.isEmpty())
        return m_covered->Name();
    return prefix + u'.' + m_covered->Name();
}

TElement* TNamespaceCoverItem::Holder() const
{
    return m_covered->Holder();
}

TNamespaceItemFlags TNamespaceCoverItem::Flags() const
{
    return m_covered->Flags();
}

bool TNamespaceCoverItem::IsUnique() const
{
    return m_covered->IsUnique();
}

void TNamespaceCoverItem::CollectReferences(std::vector<TReference*>& list) const
{
    m_covered->CollectReferences(list);
}

TNameVisibility TNamespaceCoverItem::Visibility() const
{
    // A connection can only narrow visibility: a public one leaves a private item private.
    return m_connection->IsPrivate() ? TNameVisibility::Private : m_covered->Visibility();
}

void TNamespaceCoverItem::StateChanged()
{
    // Announces this cover in the connection's target, not the covered item in its own namespace.
    if (TNamespace* target = m_connection->Target())
        target->NotifyStateChanged(this);
}

TNamespaceItemState TNamespaceCoverItem::State() const
{
    return m_covered->State();
}

void TNamespaceCoverItem::AddReference(TReference* reference)
{
    {
        // The list and the use count change under one lock, so another thread cannot see one
        // without the other.
        const std::lock_guard guard(m_connection->Lock());
        m_references.push_back(reference);
        if (!reference->IsPassive())
            m_connection->ReferenceAdded();
    }
    // Outside the lock: the covered item takes the lock of its own namespace or
    // connection, and holding two at once could deadlock against another thread.
    m_covered->AddReference(reference);
}

void TNamespaceCoverItem::RemoveReference(TReference* reference)
{
    // Guards against a reference that is not listed here: it must neither lower the use count nor
    // be taken off the covered item.
    bool found = false;
    {
        const std::lock_guard guard(m_connection->Lock());
        found = RemoveFrom(m_references, reference);
        // The reference must be as passive or active as when it was added, or the use count would
        // drift.
        if (found && !reference->IsPassive())
            m_connection->ReferenceRemoved();
    }
    if (found)
        m_covered->RemoveReference(reference);
}

bool TNamespaceCoverItem::IsThrough(const TNamespaceConnection* connection) const
{
    // True for a connection at any level of the chain; the own item at its end answers false.
    return m_connection == connection || m_covered->IsThrough(connection);
}

bool TNamespaceCoverItem::IsThroughClass(const TElementClass& connectionClass) const
{
    return m_connection->ElementClass().InheritsFrom(connectionClass) ||
           m_covered->IsThroughClass(connectionClass);
}

std::mutex* TNamespaceCoverItem::ReferenceLock() const
{
    // Cover items of one connection share its lock, which also guards the use count.
    return &m_connection->Lock();
}
