/*
 * Keeps an ordered tree whose nodes hang in their parent's list by sibling pointers, and tells
 * nodes of each change of place. SetParent, Clear and the destructor all lead to MoveTo, which
 * asks BeforeSetParent first, relinks, and then calls ParentChanged on the node and
 * ChildrenChanged on the parent concerned. Walks need no stack, because NextInTree and
 * PreviousInTree find the neighbour from the links alone. Messages go to the node, up the parent
 * chain or through the subtree, and end in HandleMessage each time.
 */
#include "foundation/node.h"

#include "foundation/intrusivelist.h"

// Being nested in TNode, this may touch the private sibling pointers, which lets the list
// templates work on nodes without being friends.
struct TNode::SiblingLinks
{
    static TNode* Next(TNode* node) { return node->m_nextSibling; }
    static TNode* Prev(TNode* node) { return node->m_prevSibling; }
    static void SetNext(TNode* node, TNode* next) { node->m_nextSibling = next; }
    static void SetPrev(TNode* node, TNode* prev) { node->m_prevSibling = prev; }
};

using Siblings = TBidirectionalList<TNode, TNode::SiblingLinks>;
using SiblingChain = TDirectionalList<TNode, TNode::SiblingLinks>;

TNode::~TNode()
{
    // Detaching comes before Clear, so the old parent is told while this node still has its
    // children.
    SetParent(nullptr);
    Clear();
}

int TNode::ChildCount() const
{
    int count = 0;
    for (TNode* child = m_firstChild; child; child = child->m_nextSibling)
        ++count;
    return count;
}

void TNode::SetParent(TNode* newParent)
{
    MoveTo(newParent, nullptr);
}

// Needs a parent, since it dereferences m_parent. It calls no hook; MoveTo does that around it.
void TNode::Unlink()
{
    Siblings::Remove(m_parent->m_firstChild, m_parent->m_lastChild, this);
    m_parent = nullptr;
}

// The node must be detached already, which is why MoveTo unlinks it from the old parent first.
void TNode::LinkInto(TNode* parent, TNode* before)
{
    Siblings::Insert(parent->m_firstChild, parent->m_lastChild, this, before);
    m_parent = parent;
}

// The new parent must lie outside this node's own subtree, or the parent chain would become a
// loop.
void TNode::MoveTo(TNode* newParent, TNode* before)
{
    TNode* oldParent = m_parent;
    if (newParent && newParent == oldParent) {
        // Already in place, so no hook runs: with children A, B, C, moving B before C, B before B
        // or C before nullptr changes nothing.
        if (m_nextSibling == before || before == this)
            return;
        BeforeSetParent(oldParent, before);
        Siblings::Move(oldParent->m_firstChild, oldParent->m_lastChild, this, before);
        ParentChanged();
        oldParent->ChildrenChanged();
        return;
    }
    if (!newParent && !oldParent)
        return;
    // Asked before a link is touched, so a throw from here leaves the tree as it was.
    BeforeSetParent(newParent, before);
    if (oldParent) {
        Unlink();
        // On a change of parent this is called twice: here with Parent() being nullptr, and again
        // below with the new parent.
        ParentChanged();
        oldParent->ChildrenChanged();
    }
    if (newParent) {
        LinkInto(newParent, before);
        ParentChanged();
        newParent->ChildrenChanged();
    }
}

void TNode::Clear()
{
    // Depth-first without recursion: a child is detached from its parent (so the
    // parent hears of it while alive), then its own children go the same way, and
    // it is freed once it has none. Detached nodes wait on an explicit stack.
    std::vector<TNode*> detached;
    // Deleting a child unlinks it in its destructor, which moves m_lastChild back by one; that is
    // how the loop advances. The pointer is read afresh each round for this reason.
    while (TNode* child = m_lastChild) {
        if (!child->m_firstChild) {
            delete child;
            continue;
        }
        // For a child A with leaves B and C: A is detached and pushed, C and B are deleted from it
        // in that order, and then A is popped and deleted.
        child->SetParent(nullptr);
        detached.push_back(child);
        while (!detached.empty()) {
            TNode* top = detached.back();
            TNode* last = top->m_lastChild;
            if (!last) {
                detached.pop_back();
                delete top;
            } else if (!last->m_firstChild) {
                delete last;
            } else {
                last->SetParent(nullptr);
                detached.push_back(last);
            }
        }
    }
}

// Forward order looks for the next node after visit returns, so the visitor must leave the visited
// node alive and in place. Backward order fetches the neighbour before the visit.
void TNode::ForEach(const Visitor& visit, TTraverseOrder order)
{
    Traverse(visit, order);
}

void TNode::ForEachChild(const Visitor& visit, TTraverseOrder order, TRecursion recursion)
{
    const bool forward = order == TTraverseOrder::Forward;
    TNode* child = forward ? m_firstChild : m_lastChild;
    while (child) {
        // Taken before the visit, so that a visitor called for direct children may detach or
        // destroy the child it is given.
        TNode* next = forward ? child->m_nextSibling : child->m_prevSibling;
        if (recursion == TRecursion::Recursive)
            child->ForEach(visit, order);
        else
            visit(child);
        child = next;
    }
}

TNode* TNode::Root() const
{
    const TNode* at = this;
    while (at->m_parent)
        at = at->m_parent;
    return const_cast<TNode*>(at);
}

int TNode::Level() const
{
    int level = 0;
    for (TNode* at = m_parent; at; at = at->m_parent)
        ++level;
    return level;
}

// Counts from 0 along the parent's chain; a node without a parent gives -1.
int TNode::SiblingIndex() const
{
    return m_parent ? SiblingChain::IndexOf(m_parent->m_firstChild, this) : -1;
}

// The last node of this subtree in forward order, which is the node itself when it has no
// children.
TNode* TNode::DeepestLastDescendant() const
{
    const TNode* at = this;
    while (at->m_lastChild)
        at = at->m_lastChild;
    return const_cast<TNode*>(at);
}

// In a tree R with children A (A1, A2) and B, the node before B is A2, the one before A1 is A, and
// R has none.
TNode* TNode::PreviousInTree() const
{
    if (m_prevSibling)
        return m_prevSibling->DeepestLastDescendant();
    return m_parent;
}

// A node's children come first, then the next sibling of the nearest ancestor that has one.
// Climbing stops at within, which confines a walk to that subtree: in R with A (A1, A2) and B, A2
// leads to B, but to nullptr when within is A.
TNode* TNode::NextInTree(const TNode* within) const
{
    if (m_firstChild)
        return m_firstChild;
    for (const TNode* at = this; at && at != within; at = at->m_parent)
        if (at->m_nextSibling)
            return at->m_nextSibling;
    return nullptr;
}

// Walks back to the root, so the cost grows with the position; the root itself has index 0.
int TNode::TreeIndex() const
{
    int index = 0;
    for (const TNode* at = PreviousInTree(); at; at = at->PreviousInTree())
        ++index;
    return index;
}

// A node is not its own ancestor, and nullptr gives false.
bool TNode::IsAncestorOf(const TNode* node) const
{
    for (const TNode* at = node ? node->m_parent : nullptr; at; at = at->m_parent)
        if (at == this)
            return true;
    return false;
}

bool TNode::Precedes(const TNode* other) const
{
    // Answered before other is looked at: a root comes first in forward order.
    if (!m_parent)
        return true;
    if (this == other || !other || !other->m_parent)
        return false;
    const TNode* a = this;
    const TNode* b = other;
    int levelA = a->Level();
    int levelB = b->Level();
    // Both nodes are brought to the same depth. Meeting the other node on the way means it is an
    // ancestor, and an ancestor precedes its descendants.
    for (; levelA > levelB; --levelA) {
        a = a->m_parent;
        if (a == other)
            return false;
    }
    for (; levelB > levelA; --levelB) {
        b = b->m_parent;
        if (b == this)
            return true;
    }
    // Climbs until both are children of one parent, where sibling order decides. Nodes of separate
    // trees end the loop too, as they run out of parents together.
    while (a->m_parent != b->m_parent) {
        a = a->m_parent;
        b = b->m_parent;
    }
    return SiblingChain::IsAfter(a, b);
}

bool TNode::SendMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2)
{
    return HandleMessage(msg, param1, param2);
}

// Starts at the node itself, unlike NotifyAncestors. The handlers' results are ignored, so none of
// them can stop the message on its way up.
void TNode::BubbleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2)
{
    for (TNode* at = this; at; at = at->m_parent)
        at->HandleMessage(msg, param1, param2);
}

void TNode::NotifyAncestors(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2)
{
    for (TNode* at = m_parent; at; at = at->m_parent)
        at->HandleMessage(msg, param1, param2);
}

void TNode::BroadcastMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2,
                             TTraverseOrder order)
{
    Traverse([&](TNode* node) { node->HandleMessage(msg, param1, param2); }, order);
}

bool TNode::HandleMessage(TNodeMessage, TNotifyParam, TNotifyParam)
{
    return false;
}

void TNode::BeforeInsertChild(TNode*, TNode*) {}

// Passes the question on to the future parent. An override that leaves out this call takes away
// the parent's chance to refuse; detaching asks no parent.
void TNode::BeforeSetParent(TNode* newParent, TNode* before)
{
    if (newParent)
        newParent->BeforeInsertChild(this, before);
}
