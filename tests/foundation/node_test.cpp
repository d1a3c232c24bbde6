/*
 * Checks a tree of nodes in which a parent owns its children: walking, position queries, moving,
 * messages and destruction. LogNode writes each hook call and message into a shared string, so the
 * tests compare the exact order of events and not just the resulting shape. The fixture builds the
 * same small tree for each test and clears the log afterwards, so a log holds just what the test
 * itself caused.
 */
#include "foundation/node.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A node that logs its hooks and messages into a shared string.
class LogNode : public TNode
{
public:
    LogNode(std::string name, std::string* log, TNode* parent = nullptr)
        : m_name(std::move(name)), m_log(log)
    {
        // Hooks called from here already reach the overrides of this class, and the parent's
        // BeforeInsertChild can read the name because the members are set before the body runs.
        if (parent)
            SetParent(parent);
    }
    // Once the base destructor runs, virtual calls no longer reach these overrides, and the name
    // and log pointer are gone. Detaching and clearing therefore have to happen in this body.
    ~LogNode() override
    {
        *m_log += "~" + m_name + " ";
        // So that the hooks of this class hear of the node and its children going.
        SetParent(nullptr);
        Clear();
    }

    const std::string& Name() const { return m_name; }
    bool refuseChildren = false;
    bool handles = false;

protected:
    void ParentChanged() override { *m_log += "P(" + m_name + ") "; }
    void ChildrenChanged() override { *m_log += "C(" + m_name + ") "; }
    // Called on the new parent before any link changes, so throwing here refuses the child. The
    // cast relies on the children being LogNodes too.
    void BeforeInsertChild(TNode* child, TNode*) override
    {
        *m_log += "I(" + m_name + "<" + static_cast<LogNode*>(child)->m_name + ") ";
        if (refuseChildren)
            throw std::runtime_error("refused");
    }
    bool HandleMessage(TNodeMessage msg, TNotifyParam, TNotifyParam) override
    {
        *m_log += m_name + std::to_string(msg) + " ";
        return handles;
    }

private:
    std::string m_name;
    std::string* m_log;
};

class Special : public LogNode
{
    using LogNode::LogNode;
};

std::string Names(TNode& node, TTraverseOrder order)
{
    std::string s;
    node.ForEach([&](TNode* n) { s += static_cast<LogNode*>(n)->Name(); }, order);
    return s;
}

// r ( a ( a1 a2 ) b ( b1 ( b11 ) ) c )
struct TreeTest : ::testing::Test
{
    // The order of these members matters: they are initialized from top to bottom, and each node
    // needs the log and its parent to exist already.
    std::string log;
    LogNode* r = new LogNode("r", &log);
    LogNode* a = new LogNode("a", &log, r);
    LogNode* a1 = new LogNode("a1", &log, a);
    LogNode* a2 = new LogNode("a2", &log, a);
    LogNode* b = new LogNode("b", &log, r);
    LogNode* b1 = new Special("b1", &log, b);
    LogNode* b11 = new LogNode("b11", &log, b1);
    LogNode* c = new LogNode("c", &log, r);

    void SetUp() override { log.clear(); }
    // Deleting the root frees the nodes still in the tree; one deleted by a test has detached
    // itself before.
    void TearDown() override { delete r; }
};

TEST_F(TreeTest, ForEachVisitsForwardAndExactlyReverse)
{
    EXPECT_EQ(Names(*r, TTraverseOrder::Forward), "raa1a2bb1b11c");
    EXPECT_EQ(Names(*r, TTraverseOrder::Backward), "cb11b1ba2a1ar");
    std::string direct;
    r->ForEachChild([&](TNode* n) { direct += static_cast<LogNode*>(n)->Name(); },
                    TTraverseOrder::Backward, TRecursion::DirectChildren);
    EXPECT_EQ(direct, "cba");
    std::string below;
    // By default the walk goes forward through all levels below b, without b itself.
    b->ForEachChild([&](TNode* n) { below += static_cast<LogNode*>(n)->Name(); });
    EXPECT_EQ(below, "b1b11");
}

TEST_F(TreeTest, PositionQueries)
{
    EXPECT_EQ(r->Level(), 0);
    EXPECT_EQ(b11->Level(), 3);
    // The root has no siblings, hence -1 and not 0.
    EXPECT_EQ(r->SiblingIndex(), -1);
    EXPECT_EQ(a->SiblingIndex(), 0);
    EXPECT_EQ(c->SiblingIndex(), 2);
    EXPECT_EQ(r->TreeIndex(), 0);
    // Counted in forward order from the root at 0: a 1, a1 2, a2 3, b 4, b1 5, b11 6.
    EXPECT_EQ(b11->TreeIndex(), 6);
    // The node before b is the last one inside its previous sibling a; for a first child such as
    // a1 it is the parent.
    EXPECT_EQ(b->PreviousInTree(), a2);
    EXPECT_EQ(a1->PreviousInTree(), a);
    EXPECT_EQ(b11->Root(), r);
    EXPECT_EQ(r->ChildCount(), 3);
}

// The order is that of the forward walk, so an ancestor precedes its descendants. The root answers
// true even for itself, while a compared with itself gives false.
TEST_F(TreeTest, Precedes)
{
    struct Case
    {
        TNode* x;
        TNode* y;
        bool expected;
    } cases[] = {
        {r, c, true},   {r, r, true},    {c, r, false},  {a, a, false}, {a, b11, true},
        {b11, a, false}, {b, b11, true}, {b11, b, false}, {a2, b1, true}, {b1, c, true},
        {c, b11, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<LogNode*>(k.x)->Name() + " vs " + static_cast<LogNode*>(k.y)->Name());
        EXPECT_EQ(k.x->Precedes(k.y), k.expected);
    }
}

TEST_F(TreeTest, FindAncestorAndCollectByClass)
{
    EXPECT_EQ(b11->FindAncestor<Special>(), b1);
    EXPECT_EQ(b1->FindAncestor<Special>(), nullptr); // never the node itself
    std::vector<Special*> specials;
    r->CollectAll<Special>(specials);
    ASSERT_EQ(specials.size(), 1u);
    EXPECT_EQ(specials[0], b1);
    std::vector<TNode*> children;
    b->CollectChildren(children, TRecursion::DirectChildren);
    EXPECT_EQ(children.size(), 1u);
    std::vector<TNode*> all;
    // Unlike CollectChildren, this includes the starting node: b, b1 and b11.
    b->CollectAll(all);
    EXPECT_EQ(all.size(), 3u);
}

TEST_F(TreeTest, MovingInFrontOfOwnNextSiblingOrToTheEndWhenLastCallsNoHook)
{
    a->MoveTo(r, b);
    c->MoveTo(r, nullptr);
    c->SetParent(r);
    EXPECT_EQ(log, "");
}

TEST_F(TreeTest, MovingWithinTheParentCallsHooksOnce)
{
    c->MoveTo(r, a);
    EXPECT_EQ(log, "I(r<c) P(c) C(r) ");
    EXPECT_EQ(Names(*r, TTraverseOrder::Forward), "rcaa1a2bb1b11");
}

TEST_F(TreeTest, MovingToAnotherParentTellsOldParentFirst)
{
    a2->MoveTo(b, b1);
    // The new parent is asked first. The moved node then hears of a change twice, once on leaving
    // a and once on arriving in b.
    EXPECT_EQ(log, "I(b<a2) P(a2) C(a) P(a2) C(b) ");
    EXPECT_EQ(Names(*b, TTraverseOrder::Forward), "ba2b1b11");
    EXPECT_EQ(a->LastChild(), a1);
}

TEST_F(TreeTest, RefusedChildLeavesEverythingUnchanged)
{
    b->refuseChildren = true;
    // The refusal comes before a1 leaves its old parent, so nothing has to be put back.
    EXPECT_THROW(a1->SetParent(b), std::runtime_error);
    EXPECT_EQ(a1->Parent(), a);
    EXPECT_EQ(Names(*r, TTraverseOrder::Forward), "raa1a2bb1b11c");
}

TEST_F(TreeTest, MessagesTravelUpAndDown)
{
    EXPECT_FALSE(b11->SendMessage(5));
    b11->handles = true;
    EXPECT_TRUE(b11->SendMessage(5));
    log.clear();
    // The message starts at b11 itself and climbs to the root, even though b11 still answers that
    // it handled it. In the log, "b111" is node b11 with message 1.
    b11->BubbleMessage(1);
    EXPECT_EQ(log, "b111 b11 b1 r1 ");
    log.clear();
    // The same way up, but without the starting node.
    b11->NotifyAncestors(2);
    EXPECT_EQ(log, "b12 b2 r2 ");
    log.clear();
    a->BroadcastMessage(3, 0, 0, TTraverseOrder::Backward);
    EXPECT_EQ(log, "a23 a13 a3 ");
}

TEST_F(TreeTest, DestroyingAParentDestroysChildrenLastFirstWhileItIsAlive)
{
    delete b;
    // b detaches from r first; then its child b1 goes, and b1's own child before b1 is freed.
    EXPECT_EQ(log, "~b P(b) C(r) P(b1) C(b) ~b11 P(b11) C(b1) ~b1 ");
    EXPECT_EQ(Names(*r, TTraverseOrder::Forward), "raa1a2c");
}

TEST(Node, DeepTreesAreWalkedAndDestroyedWithoutRecursion)
{
    // Deep enough that a walk or destructor using one stack frame per level would be likely to
    // exhaust the stack.
    constexpr int kDepth = 300000;
    auto* root = new TNode;
    TNode* at = root;
    for (int i = 0; i < kDepth; ++i) {
        auto* child = new TNode;
        child->SetParent(at);
        at = child;
    }
    int visited = 0;
    root->ForEach([&](TNode*) { ++visited; }, TTraverseOrder::Backward);
    EXPECT_EQ(visited, kDepth + 1);
    EXPECT_EQ(at->Level(), kDepth);
    EXPECT_TRUE(root->Precedes(at));
    delete root;
}

} // namespace
