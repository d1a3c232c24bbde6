#pragma once

#include "foundation/itfobject.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

class TCustomReferenceElement;
class TNamespace;

// An element that keeps a pointer to a namespace and must forget it when the
// namespace goes first.
class INamespaceClient
{
public:
    virtual ~INamespaceClient() = default;
    virtual void NamespaceGone() = 0;
};

// Hands each event of one namespace to the reference elements it concerns, so
// that an event costs time in the references it touches, not in all references
// of the namespace: an event about an item goes to the references pointing at
// it and, for an item that appears or is renamed, to the references without a
// target whose text is its name. Owned by its namespace; listening elements
// are told when it goes.
class TReferenceRouter
{
public:
    explicit TReferenceRouter(TNamespace& nameSpace);
    ~TReferenceRouter();
    TReferenceRouter(const TReferenceRouter&) = delete;
    TReferenceRouter& operator=(const TReferenceRouter&) = delete;

    void AddClient(INamespaceClient* client) { m_clients.insert(client); }
    void RemoveClient(INamespaceClient* client) { m_clients.remove(client); }

    void Listen(TCustomReferenceElement* element);
    void Unlisten(TCustomReferenceElement* element);
    // The element's text or target changed: it waits under its text while it
    // has no target.
    void Reindex(TCustomReferenceElement* element);
    qsizetype ListenerCount() const { return m_listeners.size(); }

private:
    void OnEvent(TItfObject* sender, TNotifyCode code, TNotifyParam param1, TNotifyParam param2);
    void Unwait(TCustomReferenceElement* element);

    TNamespace& m_namespace;
    QSet<INamespaceClient*> m_clients;
    QSet<TCustomReferenceElement*> m_listeners;
    // Counts the elements that stopped listening, so that an event knows
    // whether one of its receivers may have gone while it was handed out.
    quint64 m_unlistened = 0;
    QHash<QString, std::vector<TCustomReferenceElement*>> m_waiting;
};
