#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TElement;
class TElementClass;
class TNamespace;
class TNamespaceConnection;
class TReference;

// The state a uniqueness check gives an own item.
using TNamespaceItemState = quint8;
enum TNamespaceItemStateBit : TNamespaceItemState {
    isDuplicate = 2, // another item of the namespace has this name, ignoring case
    isReserved = 4,  // a reserved item has this name
};

using TNamespaceItemFlags = quint8;
enum TNamespaceItemFlag : TNamespaceItemFlags {
    nifReserved = 1, // blocks other items of its name and is never reported itself
    nifHidden = 4,   // left out of name lists unless Shift is held
};

enum class TNameVisibility : quint8 { Public = 0, Private = 1 };

// One name of a namespace, as lists, lookups and references see it. An item keeps
// the references that point at it; the list changes only under the lock of the
// namespace or connection the item belongs to, since processing threads add and
// drop references. Items are owned by whoever made them (holders for own items,
// connections for cover items), never by a namespace.
class TNamespaceItem
{
public:
    TNamespaceItem() = default;
    TNamespaceItem(const TNamespaceItem&) = delete;
    TNamespaceItem& operator=(const TNamespaceItem&) = delete;
    virtual ~TNamespaceItem();

    virtual int ImageIndex() const = 0;
    virtual QString Caption() const = 0;
    virtual QString Details() const = 0;
    virtual bool IsEnabled() const = 0;
    // The own item at the end of a chain of cover items; an own item answers itself.
    virtual TNamespaceItem* Origin() { return this; }
    virtual TElement* Target() const = 0;
    // The stable text references are stored by: an element id, or connection ids
    // and an element id joined by ".".
    virtual QString Key() const = 0;
    virtual QString Name() const = 0;
    virtual TElement* Holder() const = 0;
    virtual TNamespaceItemFlags Flags() const = 0;
    virtual bool IsUnique() const = 0;
    // Adds the references held by the target element's content.
    virtual void CollectReferences(std::vector<TReference*>& list) const = 0;
    virtual TNameVisibility Visibility() const = 0;
    virtual void StateChanged() {}
    virtual void RemoveReference(TReference* reference);
    virtual void AddReference(TReference* reference);
    virtual bool IsThrough(const TNamespaceConnection* connection) const;
    virtual bool IsThroughClass(const TElementClass& connectionClass) const;

    // The duplicate and reserved bits of the last check; a cover item answers
    // those of the item it covers.
    virtual TNamespaceItemState State() const { return m_state; }
    bool IsDuplicate() const { return State() & isDuplicate; }
    bool IsReserved() const { return State() & isReserved; }

    // The namespace whose own item this is, nullptr for cover items.
    virtual TNamespace* OwnNamespace() const { return nullptr; }

    // The references that count as uses (not passive).
    int ActiveReferenceCount() const;
    // A copy of the reference list, taken under the lock.
    std::vector<TReference*> References() const;

protected:
    // The lock that guards this item's reference list; nullptr for an item that
    // belongs to nothing any more.
    virtual std::mutex* ReferenceLock() const = 0;
    // Clears the target of every reference still pointing here, for an item that
    // leaves its namespace.
    void DropReferences();

    std::vector<TReference*> m_references;

private:
    friend class TNamespace;
    TNamespaceItemState m_state = 0;
    TNamespaceItemState m_pendingState = 0;

    // Kept by the namespace that lists the item, so a rename finds the old entries.
    TNamespace* m_indexedIn = nullptr;
    QString m_indexedName;
    QString m_foldedName;
};

// An item registered by an element of the namespace itself. Its key is the
// holder's element id; Target and Holder answer the holder. Derived classes
// answer the remaining slots for their holder.
//
// Registering announces the item (101) and removing it announces 110; both need
// the complete object, so make own items with MakeOwnItem, whose handle removes
// the item before destroying it.
class TNamespaceOwnItem : public TNamespaceItem
{
public:
    TNamespaceOwnItem(TNamespace* nameSpace, TElement* holder);
    ~TNamespaceOwnItem() override;

    TNamespace* Namespace() const { return m_namespace; }
    TNamespace* OwnNamespace() const override { return m_namespace; }
    TElement* Holder() const override { return m_holder; }
    TElement* Target() const override { return m_holder; }
    QString Key() const override;
    void StateChanged() override;

    // Appends the item to its namespace's own items, announces 101 and rechecks.
    void Register();
    // Removes it, announces 110, rechecks, and clears the references left.
    void Unregister();
    bool IsRegistered() const { return m_registered; }

protected:
    std::mutex* ReferenceLock() const override;

private:
    friend class TNamespace;

    TNamespace* m_namespace;
    TElement* m_holder;
    bool m_registered = false;
    // Place in the namespace's list and registration order, kept by the namespace.
    size_t m_slot = 0;
    quint64 m_sequence = 0;
    qint32 m_indexedId = 0;
};

struct TOwnItemRemover
{
    void operator()(TNamespaceOwnItem* item) const;
};

// The owning handle of a registered own item.
template<class T> using TOwnItemPtr = std::unique_ptr<T, TOwnItemRemover>;

// Makes an own item and registers it.
template<class T, class... Args> TOwnItemPtr<T> MakeOwnItem(Args&&... args)
{
    TOwnItemPtr<T> item(new T(std::forward<Args>(args)...));
    item->Register();
    return item;
}

// An item of another namespace as a connection shows it in its target namespace.
// It answers for the covered item except for the key and name, which carry the
// connection, and the visibility, which a private connection makes private.
// References to it also count on the covered item and on the connection.
class TNamespaceCoverItem final : public TNamespaceItem
{
public:
    TNamespaceCoverItem(TNamespaceConnection* connection, TNamespaceItem* covered);
    ~TNamespaceCoverItem() override;

    TNamespaceConnection* Connection() const { return m_connection; }
    TNamespaceItem* Covered() const { return m_covered; }

    int ImageIndex() const override;
    QString Caption() const override;
    QString Details() const override;
    bool IsEnabled() const override;
    TNamespaceItem* Origin() override;
    TElement* Target() const override;
    QString Key() const override;
    QString Name() const override;
    TElement* Holder() const override;
    TNamespaceItemFlags Flags() const override;
    bool IsUnique() const override;
    void CollectReferences(std::vector<TReference*>& list) const override;
    TNameVisibility Visibility() const override;
    void StateChanged() override;
    void RemoveReference(TReference* reference) override;
    void AddReference(TReference* reference) override;
    bool IsThrough(const TNamespaceConnection* connection) const override;
    bool IsThroughClass(const TElementClass& connectionClass) const override;
    TNamespaceItemState State() const override;

protected:
    std::mutex* ReferenceLock() const override;

private:
    friend class TNamespaceConnection;

    TNamespaceConnection* m_connection;
    TNamespaceItem* m_covered;
};
