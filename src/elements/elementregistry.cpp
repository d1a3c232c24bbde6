/*
 * Keeps elements findable by ID in pages of 32 neighbouring IDs, with a side table for IDs that
 * are held more than once. The page slot has the first holder and the side table the rest, so an
 * ID has an entry there only while its slot is filled. Add and Remove keep both, the page's use
 * count and the total in step.
 */
#include "elements/elementregistry.h"

#include <algorithm>

TElementRegistry::TElementRegistry() = default;

TElementRegistry::~TElementRegistry() = default;

TElementRegistry::TPage* TElementRegistry::PageOf(TElementId id) const
{
    // ID 37 has key 1 and slot 5; ID -1 has key -1 and slot 31, so negative IDs need no special
    // case.
    const auto page = m_pages.find(PageKey(id));
    return page == m_pages.end() ? nullptr : page->second.get();
}

void TElementRegistry::Add(TElementId id, TElement* element)
{
    Q_ASSERT(element);
    std::unique_ptr<TPage>& page = m_pages[PageKey(id)];
    if (!page)
        page = std::make_unique<TPage>();
    TElement*& slot = page->slots[size_t(SlotOf(id))];
    if (!slot) {
        slot = element;
        ++page->used;
    } else {
        // The page's use count stays as it is, because it counts filled slots and not holders.
        m_later[id].push_back(element);
    }
    ++m_count;
}

void TElementRegistry::Remove(TElementId id, TElement* element)
{
    const auto pageAt = m_pages.find(PageKey(id));
    if (pageAt == m_pages.end())
        return;
    TPage& page = *pageAt->second;
    TElement*& slot = page.slots[size_t(SlotOf(id))];
    if (!slot)
        return;
    auto later = m_later.find(id);
    if (slot == element) {
        if (later == m_later.end()) {
            slot = nullptr;
            // Erasing frees the page, so neither page nor slot may be touched after this.
            if (--page.used == 0)
                m_pages.erase(pageAt);
        } else {
            slot = later->front();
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
    // The base of a reverse iterator lies one past its element, hence the extra step.
    later->erase(std::next(at).base());
    if (later->empty())
        m_later.erase(later);
    --m_count;
}

TElement* TElementRegistry::Find(TElementId id) const
{
    const TPage* page = PageOf(id);
    return page ? page->slots[size_t(SlotOf(id))] : nullptr;
}

bool TElementRegistry::Holds(TElementId id, const TElement* element) const
{
    const TElement* first = Find(id);
    if (!first)
        return false;
    if (first == element)
        return true;
    const auto later = m_later.constFind(id);
    return later != m_later.cend() &&
           std::find(later->begin(), later->end(), element) != later->end();
}
