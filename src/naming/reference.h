#pragma once

#include <atomic>

class TCustomReferenceElement;
class TNamespaceItem;

// A referring element's link to a namespace item, owned by that element. It
// counts as a use of its target unless it is passive, and knows whether it lies
// on a cycle of references. Derived classes react to the two changes.
class TReference
{
public:
    TReference() = default;
    TReference(const TReference&) = delete;
    TReference& operator=(const TReference&) = delete;
    // Leaves the target's reference list.
    virtual ~TReference();

    TNamespaceItem* Target() const { return m_target; }
    // Moves the reference to item (nullptr: none), then searches cycles from the
    // old and the new target. Setting the current target does nothing.
    void SetTarget(TNamespaceItem* item);
    bool IsCyclic() const { return m_cyclic; }
    bool IsPassive() const { return m_passive.load(std::memory_order_relaxed); }
    void SetPassive(bool passive);
    // The reference element that holds this reference, when one does; its
    // namespace's events reach it through the reference (without a cast).
    virtual TCustomReferenceElement* HoldingElement() const { return nullptr; }

protected:
    virtual void TargetChanged() {}
    virtual void CyclicChanged() {}

private:
    friend class TNamespaceItem;
    friend class TCycleSearch;

    void SetCyclic(bool cyclic);
    // For an item that goes away with references still on it: no list to leave.
    void LoseTarget();

    TNamespaceItem* m_target = nullptr;
    bool m_cyclic = false;
    std::atomic<bool> m_passive{false};
};
