#include "naming/reference.h"

#include "naming/namespaceitem.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

// Finds which references lie on a cycle among the items reachable from one item.
// A reference lies on a cycle when the item it is held by and the item it points
// to reach each other, that is when both are in one strongly connected component;
// Tarjan's algorithm finds those components in one pass over the references,
// without the repeated walks a plain depth-first search needs for shared targets.
// Items are taken by their origin: a cover item stands for the element of the
// item it covers, and both collect the same references.
class TCycleSearch
{
public:
    void Run(TNamespaceItem* start)
    {
        if (!start)
            return;
        Push(start->Origin());
        while (!m_frames.empty()) {
            TFrame& frame = m_frames.back();
            if (frame.next < frame.references.size()) {
                TReference* reference = frame.references[frame.next++];
                Follow(frame.item, reference);
                continue;
            }
            Finish();
        }
        for (const TEdge& edge : m_edges) {
            TNamespaceItem* to = edge.reference->Target();
            const bool cyclic =
                to && m_nodes.at(edge.from).component == m_nodes.at(to->Origin()).component;
            edge.reference->SetCyclic(cyclic);
        }
    }

private:
    struct TNode
    {
        int index;
        int low;
        bool onStack;
        int component;
    };
    struct TFrame
    {
        TNamespaceItem* item;
        std::vector<TReference*> references;
        size_t next;
    };
    struct TEdge
    {
        TNamespaceItem* from;
        TReference* reference;
    };

    void Push(TNamespaceItem* item)
    {
        m_nodes.emplace(item, TNode{m_counter, m_counter, true, -1});
        ++m_counter;
        m_stack.push_back(item);
        TFrame frame{item, {}, 0};
        item->CollectReferences(frame.references);
        m_frames.push_back(std::move(frame));
    }

    // Frame references are not kept across this call: Push may grow the frames.
    void Follow(TNamespaceItem* from, TReference* reference)
    {
        m_edges.push_back({from, reference});
        TNamespaceItem* target = reference->Target();
        if (!target)
            return;
        TNamespaceItem* to = target->Origin();
        const auto found = m_nodes.find(to);
        if (found == m_nodes.end()) {
            Push(to);
            return;
        }
        if (found->second.onStack) {
            TNode& node = m_nodes.at(from);
            node.low = std::min(node.low, found->second.index);
        }
    }

    void Finish()
    {
        TNamespaceItem* item = m_frames.back().item;
        m_frames.pop_back();
        TNode& node = m_nodes.at(item);
        if (node.low == node.index) {
            TNamespaceItem* member = nullptr;
            do {
                member = m_stack.back();
                m_stack.pop_back();
                TNode& inComponent = m_nodes.at(member);
                inComponent.onStack = false;
                inComponent.component = m_components;
            } while (member != item);
            ++m_components;
        }
        if (!m_frames.empty()) {
            TNode& parent = m_nodes.at(m_frames.back().item);
            parent.low = std::min(parent.low, node.low);
        }
    }

    std::unordered_map<TNamespaceItem*, TNode> m_nodes;
    std::vector<TNamespaceItem*> m_stack;
    std::vector<TFrame> m_frames;
    std::vector<TEdge> m_edges;
    int m_counter = 0;
    int m_components = 0;
};

TReference::~TReference()
{
    if (m_target)
        m_target->RemoveReference(this);
}

void TReference::SetTarget(TNamespaceItem* item)
{
    if (item == m_target)
        return;
    TNamespaceItem* old = m_target;
    if (old)
        old->RemoveReference(this);
    m_target = item;
    if (item)
        item->AddReference(this);
    TargetChanged();
    SetCyclic(false);
    TCycleSearch().Run(old);
    TCycleSearch().Run(item);
}

void TReference::SetPassive(bool passive)
{
    if (passive == IsPassive())
        return;
    // Leaving and rejoining the list lets the target count the change of use.
    if (m_target)
        m_target->RemoveReference(this);
    m_passive.store(passive, std::memory_order_relaxed);
    if (m_target)
        m_target->AddReference(this);
}

void TReference::SetCyclic(bool cyclic)
{
    if (cyclic == m_cyclic)
        return;
    m_cyclic = cyclic;
    CyclicChanged();
}

void TReference::LoseTarget()
{
    m_target = nullptr;
    TargetChanged();
    SetCyclic(false);
}
