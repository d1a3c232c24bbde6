#include "naming/referencerouter.h"

#include "naming/namespace.h"
#include "naming/namespaceitem.h"
#include "naming/referenceelement.h"

TReferenceRouter::TReferenceRouter(TNamespace& nameSpace) : m_namespace(nameSpace)
{
    m_namespace.AddNotify(TItfNotifyEvent::Bind<&TReferenceRouter::OnEvent>(this));
}

TReferenceRouter::~TReferenceRouter()
{
    m_namespace.RemoveNotify(TItfNotifyEvent::Bind<&TReferenceRouter::OnEvent>(this));
    m_listeners.clear();
    m_waiting.clear();
    const QSet<INamespaceClient*> clients = std::move(m_clients);
    for (INamespaceClient* client : clients)
        client->NamespaceGone();
}

void TReferenceRouter::Listen(TCustomReferenceElement* element)
{
    m_listeners.insert(element);
    Reindex(element);
}

void TReferenceRouter::Unlisten(TCustomReferenceElement* element)
{
    Unwait(element);
    if (m_listeners.remove(element))
        ++m_unlistened;
}

void TReferenceRouter::Unwait(TCustomReferenceElement* element)
{
    if (!element->m_waiting)
        return;
    element->m_waiting = false;
    const auto bucket = m_waiting.find(element->m_waitingText);
    if (bucket == m_waiting.end())
        return;
    std::erase(*bucket, element);
    if (bucket->empty())
        m_waiting.erase(bucket);
    element->m_waitingText.clear();
}

void TReferenceRouter::Reindex(TCustomReferenceElement* element)
{
    Unwait(element);
    const bool listening = element->m_listening && element->m_namespace == &m_namespace;
    if (!listening || element->Target() || !element->CanResolveByText())
        return;
    element->m_waiting = true;
    element->m_waitingText = element->Text();
    m_waiting[element->m_waitingText].push_back(element);
}

void TReferenceRouter::OnEvent(TItfObject*, TNotifyCode code, TNotifyParam param1, TNotifyParam)
{
    TNamespaceItem* item = ItemOf(param1);
    if (!item)
        return;
    // The receivers are taken first: reacting moves elements between the lists.
    // An element listens here while its flag is set and this is its namespace,
    // which spares a lookup in the set of all listeners for each reference.
    std::vector<TCustomReferenceElement*> receivers;
    for (TReference* reference : item->References())
        if (TCustomReferenceElement* element = reference->HoldingElement())
            if (element->m_listening && element->m_namespace == &m_namespace)
                receivers.push_back(element);
    if (code == nnItemAdded || code == nnAvailabilityChanged || code == nnNameChanged) {
        const auto bucket = m_waiting.constFind(item->Name());
        if (bucket != m_waiting.cend())
            receivers.insert(receivers.end(), bucket->begin(), bucket->end());
    }
    // Only once some element stopped listening meanwhile (it may be gone) are
    // the receivers looked up before they are told.
    const quint64 unlistened = m_unlistened;
    for (TCustomReferenceElement* element : receivers)
        if (m_unlistened == unlistened || m_listeners.contains(element))
            element->NamespaceEvent(code, item);
}
