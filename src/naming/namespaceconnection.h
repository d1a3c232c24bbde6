#pragma once

#include "elements/element.h"
#include "foundation/itfobject.h"
#include "naming/namespaceitem.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class TNamespace;
class TNamespaceOwnItem;

// An element that imports the items of a source namespace into a target
// namespace as cover items, optionally qualified by its name ("name.item").
// While live (enabled, both namespaces set, CanConnect) it follows the source's
// notifications; any change of its inputs takes it down and up again inside one
// update of the target's scheme. The connection owns its cover items, kept
// sorted by the item they cover. Destroying it disconnects it.
class TNamespaceConnection : public TElement
{
    TESSEL_ELEMENT_CLASS

public:
    explicit TNamespaceConnection(TScheme* scheme);
    ~TNamespaceConnection() override;

    void Connect(TNamespace* source, TNamespace* target, bool publicOnly, bool enabled);
    void SetSource(TNamespace* source);
    void SetTarget(TNamespace* target);
    void SetPublicOnly(bool publicOnly);
    void SetEnabled(bool enabled);
    void SetPrivate(bool isPrivate);
    void SetName(const QString& name);

    TNamespace* Source() const { return m_source; }
    TNamespace* Target() const { return m_target; }
    bool PublicOnly() const { return m_publicOnly; }
    bool IsEnabled() const { return m_enabled; }
    bool IsPrivate() const { return m_private; }
    const QString& Name() const { return m_name; }
    bool IsLive() const { return m_live; }

    // Sorted by covered item.
    const std::vector<std::unique_ptr<TNamespaceCoverItem>>& CoverItems() const { return m_covers; }
    TNamespaceCoverItem* CoverOf(const TNamespaceItem* covered) const;
    // The number of active references to its cover items.
    int UseCount() const;
    std::mutex& Lock() const { return m_lock; }

    virtual bool CanConnect() const { return true; }
    // False only for a private item while only public items are imported.
    virtual bool Accepts(TNamespaceItem* item) const;

protected:
    // Called under the connection's lock as active references come and go.
    virtual void ReferenceRemoved();
    virtual void ReferenceAdded();
    // Takes the connection down and up again when CanConnect may have changed.
    void Reconnect();
    // Takes the connection down, for destructors of derived classes.
    void Disconnect();
    // Applies change to the inputs: down before it when live, live after it when
    // the inputs allow.
    template<class Change> void Reconfigure(Change&& change);
    void IDChanged(TElementId oldId) override;

private:
    friend class TNamespaceCoverItem;
    friend class TNamespace;

    void GoLive();
    void GoDown();
    // Whether this connection may import item: accepted, and not one that came
    // from the target itself (which would import it into itself without end).
    bool Imports(TNamespaceItem* item) const;
    void Cover(TNamespaceItem* item);
    void Uncover(TNamespaceItem* item);
    void FreeCover(std::vector<std::unique_ptr<TNamespaceCoverItem>>::iterator at);
    void OnSourceEvent(TItfObject* sender, TNotifyCode code, TNotifyParam param1,
                       TNotifyParam param2);
    // Forgets a namespace that is being destroyed.
    void NamespaceGone(TNamespace* nameSpace);

    QString m_name;
    TNamespace* m_source = nullptr;
    TNamespace* m_target = nullptr;
    bool m_publicOnly = false;
    bool m_private = false;
    bool m_enabled = true;
    bool m_live = false;
    std::vector<std::unique_ptr<TNamespaceCoverItem>> m_covers;
    int m_useCount = 0;
    mutable std::mutex m_lock;
};

// A connection named by a name field: it connects only while it has that name
// item, and its uses count as references to the name item, so the name shows
// as used.
class TNamedNamespaceConnection : public TNamespaceConnection
{
    TESSEL_ELEMENT_CLASS

public:
    explicit TNamedNamespaceConnection(TScheme* scheme);
    ~TNamedNamespaceConnection() override;

    TNamespaceOwnItem* NameItem() const { return m_nameItem; }
    void SetNameItem(TNamespaceOwnItem* item);
    // While re-attached the connection is down.
    void SetReattaching(bool reattaching);

    bool CanConnect() const override;

protected:
    void ReferenceRemoved() override;
    void ReferenceAdded() override;

private:
    TNamespaceOwnItem* m_nameItem = nullptr;
    bool m_reattaching = false;
    // One reference on the name item per use of the connection.
    std::vector<std::unique_ptr<TReference>> m_nameUses;
};
