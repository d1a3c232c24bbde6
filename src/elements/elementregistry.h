#pragma once

#include <QHash>

#include <vector>

class TElement;
using TElementId = qint32;

// The elements of one scheme, found by ID. Several elements may hold one ID for
// a while (a snapshot restores stored IDs while the elements it replaces still
// live); then the one registered first is found, and when it goes the next one
// in registration order takes its place. Adding, removing and finding cost the
// same whatever the number of elements: only the other holders of the same ID
// are ever looked at. The registry owns nothing.
class TElementRegistry
{
public:
    void Add(TElementId id, TElement* element);
    // Nothing happens when element is not registered under id.
    void Remove(TElementId id, TElement* element);
    TElement* Find(TElementId id) const { return m_first.value(id); }
    // Whether element is registered under id; element may be a dangling
    // pointer, as it is only compared.
    bool Holds(TElementId id, const TElement* element) const;
    qsizetype Count() const { return m_count; }

    // Every registered element once, in no particular order.
    template<class Visit> void ForEach(Visit visit) const
    {
        for (TElement* element : m_first)
            visit(element);
        for (const std::vector<TElement*>& holders : m_later)
            for (TElement* element : holders)
                visit(element);
    }

private:
    QHash<TElementId, TElement*> m_first;
    // The later holders of an ID, in registration order; only IDs held twice.
    QHash<TElementId, std::vector<TElement*>> m_later;
    qsizetype m_count = 0;
};
