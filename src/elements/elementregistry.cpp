#include "elements/elementregistry.h"

#include <algorithm>

void TElementRegistry::Add(TElementId id, TElement* element)
{
    Q_ASSERT(element);
    // One lookup that makes the entry when the ID is new.
    TElement*& first = m_first[id];
    if (!first)
        first = element;
    else
        m_later[id].push_back(element);
    ++m_count;
}

void TElementRegistry::Remove(TElementId id, TElement* element)
{
    auto first = m_first.find(id);
    if (first == m_first.end())
        return;
    auto later = m_later.find(id);
    if (first.value() == element) {
        if (later == m_later.end()) {
            m_first.erase(first);
        } else {
            first.value() = later->front();
            later->erase(later->begin());
            if (later->empty())
                m_later.erase(later);
        }
        --m_count;
        return;
    }
    if (later == m_later.end())
        return;
    // Elements go in the reverse order they came, so the search from the back
    // is short.
    const auto at = std::find(later->rbegin(), later->rend(), element);
    if (at == later->rend())
        return;
    later->erase(std::next(at).base());
    if (later->empty())
        m_later.erase(later);
    --m_count;
}

bool TElementRegistry::Holds(TElementId id, const TElement* element) const
{
    const auto first = m_first.constFind(id);
    if (first == m_first.cend())
        return false;
    if (first.value() == element)
        return true;
    const auto later = m_later.constFind(id);
    return later != m_later.cend() &&
           std::find(later->begin(), later->end(), element) != later->end();
}
