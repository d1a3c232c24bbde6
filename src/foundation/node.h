#pragma once

#include "foundation/itfobject.h"

#include <functional>
#include <vector>

// TNode is a node of an ordered, owning tree: a node owns its children and
// destroys them with itself. Every change of place goes through MoveTo, which
// calls the hooks around it. Traversals are iterative, so trees of any depth can
// be walked and destroyed without exhausting the stack.
//
// C++ destructors do not dispatch to overrides: a subclass whose hooks must hear
// of its own destruction calls SetParent(nullptr) and then Clear() from its own
// destructor, which is the order ~TNode follows for the base hooks.

enum class TTraverseOrder { Forward, Backward };
enum class TRecursion { DirectChildren, Recursive };

using TNodeMessage = int;

class TNode : public TItfObject
{
public:
    using Visitor = std::function<void(TNode*)>;

    TNode() = default;
    ~TNode() override;

    TNode* Parent() const { return m_parent; }
    TNode* FirstChild() const { return m_firstChild; }
    TNode* LastChild() const { return m_lastChild; }
    TNode* PrevSibling() const { return m_prevSibling; }
    TNode* NextSibling() const { return m_nextSibling; }
    bool HasChildren() const { return m_firstChild != nullptr; }
    int ChildCount() const;

    // The node becomes the last child of newParent (nullptr detaches it).
    void SetParent(TNode* newParent);
    // Puts the node in front of before (nullptr: at the end); before must be
    // nullptr or a child of newParent. BeforeSetParent may throw to refuse, and
    // then nothing has changed.
    void MoveTo(TNode* newParent, TNode* before);
    // Destroys the children, always the current last child first.
    void Clear();

    // This node and all descendants: forward visits each node before its children,
    // first to last; backward is the exact reverse.
    void ForEach(const Visitor& visit, TTraverseOrder order = TTraverseOrder::Forward);
    void ForEachChild(const Visitor& visit, TTraverseOrder order = TTraverseOrder::Forward,
                      TRecursion recursion = TRecursion::Recursive);

    template<class T = TNode>
    void CollectAll(std::vector<T*>& list)
    {
        ForEach([&list](TNode* node) { CollectIf<T>(list, node); });
    }
    template<class T = TNode>
    void CollectChildren(std::vector<T*>& list, TRecursion recursion = TRecursion::Recursive)
    {
        ForEachChild([&list](TNode* node) { CollectIf<T>(list, node); }, TTraverseOrder::Forward,
                     recursion);
    }

    // The nearest ancestor (never the node itself) of class T, or that supports T.
    template<class T>
    T* FindAncestor() const
    {
        for (TNode* at = m_parent; at; at = at->m_parent)
            if (T* found = dynamic_cast<T*>(at))
                return found;
        return nullptr;
    }
    template<class Interface>
    Interface* FindAncestorInterface() const
    {
        return FindAncestor<Interface>();
    }

    TNode* Root() const;
    int Level() const;
    int SiblingIndex() const;
    // Neighbours in forward order over the whole tree.
    TNode* PreviousInTree() const;
    TNode* NextInTree(const TNode* within = nullptr) const;
    int TreeIndex() const;
    bool Precedes(const TNode* other) const;
    bool IsAncestorOf(const TNode* node) const;

    // Link accessors of the sibling chain, for the intrusive list operations.
    struct SiblingLinks;

    bool SendMessage(TNodeMessage msg, TNotifyParam param1 = 0, TNotifyParam param2 = 0);
    void BubbleMessage(TNodeMessage msg, TNotifyParam param1 = 0, TNotifyParam param2 = 0);
    void NotifyAncestors(TNodeMessage msg, TNotifyParam param1 = 0, TNotifyParam param2 = 0);
    void BroadcastMessage(TNodeMessage msg, TNotifyParam param1 = 0, TNotifyParam param2 = 0,
                          TTraverseOrder order = TTraverseOrder::Forward);

protected:
    virtual bool HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2);
    virtual void ParentChanged() {}
    virtual void ChildrenChanged() {}
    // Called on the future parent; throw to refuse the child.
    virtual void BeforeInsertChild(TNode* child, TNode* before);
    virtual void BeforeSetParent(TNode* newParent, TNode* before);
    // Forgets the children without destroying them or calling any hook, for a
    // subclass that frees the memory of a whole subtree at once.
    void AbandonChildren() { m_firstChild = m_lastChild = nullptr; }

private:
    // ForEach for any callable, so that messages to a whole subtree need no
    // std::function for each one sent.
    template<class Visit>
    void Traverse(const Visit& visit, TTraverseOrder order)
    {
        if (order == TTraverseOrder::Forward) {
            for (TNode* at = this; at; at = at->NextInTree(this))
                visit(at);
            return;
        }
        TNode* at = DeepestLastDescendant();
        while (at) {
            TNode* previous = at == this ? nullptr : at->PreviousInTree();
            visit(at);
            at = previous;
        }
    }

    template<class T>
    static void CollectIf(std::vector<T*>& list, TNode* node)
    {
        if (T* typed = dynamic_cast<T*>(node))
            list.push_back(typed);
    }

    TNode* DeepestLastDescendant() const;
    void Unlink();
    void LinkInto(TNode* parent, TNode* before);

    TNode* m_firstChild = nullptr;
    TNode* m_lastChild = nullptr;
    TNode* m_prevSibling = nullptr;
    TNode* m_nextSibling = nullptr;
    TNode* m_parent = nullptr;
};
