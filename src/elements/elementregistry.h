#pragma once

#include <QHash>

#include <array>
#include <memory>
#include <unordered_map>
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
    TElementRegistry();
    ~TElementRegistry();
    TElementRegistry(const TElementRegistry&) = delete;
    TElementRegistry& operator=(const TElementRegistry&) = delete;

    void Add(TElementId id, TElement* element);
    // Nothing happens when element is not registered under id.
    void Remove(TElementId id, TElement* element);
    TElement* Find(TElementId id) const;
    // Whether element is registered under id; element may be a dangling
    // pointer, as it is only compared.
    bool Holds(TElementId id, const TElement* element) const;
    qsizetype Count() const { return m_count; }

    // Every registered element once, in no particular order.
    template<class Visit> void ForEach(Visit visit) const
    {
        for (const auto& [key, page] : m_pages)
            for (TElement* element : page->slots)
                if (element)
                    visit(element);
        for (const std::vector<TElement*>& holders : m_later)
            for (TElement* element : holders)
                visit(element);
    }

private:
    // The elements of a scheme are mostly made together and so hold a run of
    // IDs: they sit side by side in pages of consecutive IDs, a slot for each,
    // which costs less than an entry of a hash per element and keeps the
    // elements made one after the other close in memory.
    static constexpr int kPageBits = 5;
    static constexpr TElementId kPageSize = TElementId(1) << kPageBits;
    struct TPage
    {
        std::array<TElement*, kPageSize> slots{};
        int used = 0;
    };
    static TElementId PageKey(TElementId id) { return id >> kPageBits; }
    static int SlotOf(TElementId id) { return int(id & (kPageSize - 1)); }
    TPage* PageOf(TElementId id) const;

    std::unordered_map<TElementId, std::unique_ptr<TPage>> m_pages;
    // The later holders of an ID, in registration order; only IDs held twice.
    QHash<TElementId, std::vector<TElement*>> m_later;
    qsizetype m_count = 0;
};
