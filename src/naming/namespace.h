#pragma once

#include "elements/element.h"
#include "foundation/bracket.h"
#include "foundation/itfobject.h"
#include "naming/namespaceitem.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TNamespaceConnection;
class TNamingSettings;
class TReferenceRouter;

// What a namespace announces to its listeners. Param1 is the item; for
// nnKeyChanged param2 points to the new key (a QString).
enum TNamespaceNotification : TNotifyCode {
    nnItemAdded = 101,           // followed by a recheck
    nnKeyChanged = 102,          // the holder's or a connection's element id changed
    nnAvailabilityChanged = 103, // enabled state or visibility: connections decide again
    nnImageChanged = 104,
    nnEnabledChanged = 106, // enabled state or uniqueness participation; followed by a recheck
    nnExpandRequest = 107,
    nnNameChanged = 108, // followed by a recheck
    nnStateChanged = 109,
    nnItemRemoved = 110, // followed by a recheck
};

inline TNamespaceItem* ItemOf(TNotifyParam param)
{
    return reinterpret_cast<TNamespaceItem*>(param);
}

// Decides whether a lookup may answer an item; an empty filter accepts all.
using TNamespaceItemFilter = std::function<bool(TNamespaceItem* item)>;

struct TNameListEntry
{
    QString name;
    TNamespaceItem* item;
};
using TNameList = std::vector<TNameListEntry>;

// Which items ListNames takes: the disabled ones too (includeAll), and only
// those that take part in the uniqueness check (onlyUnique).
struct TNameListing
{
    bool includeAll = false;
    bool onlyUnique = false;
};

// A registry of names: the own items registered by elements under it and the
// cover items its connections import from other namespaces. It resolves names
// and keys, keeps names unique ignoring case, proposes new names, and announces
// every change of its items to its listeners. The namespace owns no item;
// destroying it first disconnects every connection into or out of it.
//
// Holders must announce their changes through the senders below (a rename
// through NotifyNameChanged, a new id through NotifyKeyChanged): lookups use
// indexes kept up to date by those calls.
class TNamespace : public TElement
{
    TESSEL_ELEMENT_CLASS

public:
    explicit TNamespace(TScheme* scheme);
    ~TNamespace() override;

    // The first own item whose name is name, else the first imported one (a
    // named connection's items carry its name and "."); only items filter accepts.
    TNamespaceItem* FindByName(const QString& name, const TNamespaceItemFilter& filter = {}) const;
    // An element id, or connection ids and an element id joined by "."; nullptr
    // when any part names nothing.
    TNamespaceItem* FindByKey(QStringView key) const;
    TNamespaceItem* FindByHolder(const TElement* holder, bool includeConnections) const;
    TNamespaceItem* FindByTarget(const TElement* target) const;

    // Visits the own items in registration order, then (when asked) each
    // connection's cover items; the walk stops when visit answers false.
    void ForEachItem(bool includeConnections,
                     const std::function<bool(TNamespaceItem* item)>& visit) const;
    // Appends the items listing takes that filter accepts.
    void ListNames(TNameList& list, TNameListing listing,
                   const TNamespaceItemFilter& filter = {}) const;
    // A name made from base by the naming settings that no item of the
    // namespace has (compared exactly); empty when every number is taken.
    QString ProposeName(const QString& base, bool numberFirst) const;
    QString ProposeName(const QString& base, bool numberFirst,
                        const TNamingSettings& settings) const;
    bool IsNameTaken(const QString& name) const;

    // Marks own items whose names clash, ignoring case, with another item's. Waits
    // for the end of the scheme's update (and so of loading) when one is open.
    // The senders below check only the names they concern; this checks all.
    void Recheck();

    // The notification senders, one per code.
    void NotifyItemAdded(TNamespaceItem* item);
    void NotifyKeyChanged(TNamespaceItem* item, const QString& newKey);
    void NotifyAvailabilityChanged(TNamespaceItem* item);
    void NotifyImageChanged(TNamespaceItem* item);
    void NotifyEnabledChanged(TNamespaceItem* item);
    void NotifyExpandRequest(TNamespaceItem* item);
    void NotifyNameChanged(TNamespaceItem* item);
    void NotifyStateChanged(TNamespaceItem* item);
    void NotifyItemRemoved(TNamespaceItem* item);

    size_t OwnItemCount() const { return m_ownItems.size() - m_ownHoles; }
    // The connections importing into this namespace, in the order they went live.
    const std::vector<TNamespaceConnection*>& Connections() const { return m_connections; }
    std::mutex& Lock() const { return m_lock; }
    // Hands the namespace's events to the reference elements they concern; made
    // on first use.
    TReferenceRouter& ReferenceRouter();

    void Check() override;

private:
    friend class TNamespaceOwnItem;
    friend class TNamespaceConnection;

    struct TIndexes;

    void AddOwnItem(TNamespaceOwnItem* item);
    void RemoveOwnItem(TNamespaceOwnItem* item);
    void CompactOwnItems();
    void IndexName(TNamespaceItem* item);
    void UnindexName(TNamespaceItem* item);
    void IndexId(TNamespaceOwnItem* item);
    void UnindexId(TNamespaceOwnItem* item);
    // Asks for the check of the names that fold like folded; MarkGroup only
    // remembers it for the next check.
    void MarkGroup(const QString& folded);
    void RecheckGroup(const QString& folded);
    void RequestRecheck();
    bool RecheckPending() const;
    void RunRecheck();
    // Checks the items of one folded name: first and more, in no order.
    void CheckGroup(TNamespaceItem* first, const std::vector<TNamespaceItem*>& more,
                    std::vector<TNamespaceOwnItem*>& changed);
    void BeginDeferRecheck() { ++m_deferRecheck; }
    void EndDeferRecheck();
    // Orders two items of this namespace as the lookups prefer them.
    bool ComesBefore(TNamespaceItem* a, TNamespaceItem* b) const;

    // Own items in registration order; removed ones leave a nullptr until the
    // list is compacted, so removing stays cheap in large namespaces.
    std::vector<TNamespaceOwnItem*> m_ownItems;
    size_t m_ownHoles = 0;
    quint64 m_nextSequence = 0;
    std::vector<TNamespaceConnection*> m_connections;
    // Connections whose source this is.
    std::vector<TNamespaceConnection*> m_exports;
    // The items by name, folded name and holder id, and the checks asked for.
    std::unique_ptr<TIndexes> m_indexes;
    mutable std::mutex m_lock;
    int m_deferRecheck = 0;
    bool m_destroying = false;
    std::unique_ptr<TReferenceRouter> m_referenceRouter;

public:
    // Keeps the namespace's rechecks for one scope and runs at most one at its end.
    using TRecheckDeferral = TBracket<&TNamespace::BeginDeferRecheck, &TNamespace::EndDeferRecheck>;
};

using TRecheckDeferral = TNamespace::TRecheckDeferral;

// Implemented by the elements that give the elements below them their namespace
// (the roots of processable documents, text-document pages).
class IGeneralElementsOwner
{
public:
    virtual ~IGeneralElementsOwner() = default;
    virtual TNamespace* GeneralNamespace() = 0;
};

// The namespace of element: given by the first element above its owner that is
// an IGeneralElementsOwner; nullptr when none is.
TNamespace* FindNamespaceFor(const TElement* element);

// The form names are compared in when letter case does not count, in the
// current locale (so "Straße" and "STRASSE" are one name).
QString FoldedName(const QString& name);
