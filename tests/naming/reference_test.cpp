/*
 * Checks that references keep the counts of their targets right, notice when they form a cycle and
 * let go of a target that goes away. An item hands out the references in its held list, and the
 * cycle search walks from a reference to its target and on through the references held there.
 * TCountingReference counts the calls that report a new target or a new cyclic state.
 */
#include "naming/reference.h"

#include "naming/namingfixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Reference, TwoReferencesAtEachOtherAreCyclicUntilOneIsRetargeted)
{
    TNamingFixture f;
    TTestItem* a = f.Add("a");
    TTestItem* b = f.Add("b");
    TTestItem* c = f.Add("c");
    TCountingReference fromA, fromB;
    // Filling held announces nothing, so it comes before SetTarget, whose search needs to find the
    // references there.
    a->held.push_back(&fromA);
    b->held.push_back(&fromB);

    fromA.SetTarget(b);
    EXPECT_FALSE(fromA.IsCyclic());
    fromB.SetTarget(a);
    EXPECT_TRUE(fromA.IsCyclic());
    EXPECT_TRUE(fromB.IsCyclic());

    fromA.SetTarget(c);
    EXPECT_FALSE(fromA.IsCyclic());
    EXPECT_FALSE(fromB.IsCyclic());
    // Once when a and b closed the cycle and once when fromA moved to c, although fromB itself was
    // not touched the second time.
    EXPECT_EQ(fromB.cyclicChanges, 2);
    fromA.SetTarget(c);
    EXPECT_EQ(fromA.targetChanges, 2) << "the same target is no change";

    // A reference to its own holder is a cycle of one; a branch off it is not on it
    // until the branch leads back.
    TTestItem* d = f.Add("d");
    TCountingReference self, branch, toB;
    c->held.push_back(&self);
    c->held.push_back(&branch);
    d->held.push_back(&toB);
    self.SetTarget(c);
    branch.SetTarget(d);
    EXPECT_TRUE(self.IsCyclic());
    EXPECT_FALSE(branch.IsCyclic());
    EXPECT_FALSE(fromA.IsCyclic());
    // This closes the long way round: c by branch to d, by toB to b, by fromB to a, by fromA back
    // to c. The reference self stays a cycle of its own.
    toB.SetTarget(b);
    for (const TReference* onCycle : {&fromA, &fromB, &branch, &toB, &self})
        EXPECT_TRUE(onCycle->IsCyclic());

    // The lists hold bare pointers to references on this stack, which are destroyed before the
    // fixture, so they are emptied while the pointers are still good.
    d->held.clear();
    c->held.clear();
    a->held.clear();
    b->held.clear();
}

TEST(Reference, CyclesThroughAConnectionAreFoundByTheItemsBehindTheCovers)
{
    TNamingFixture f;
    TNamespace* lib = f.NewNamespace();
    TTestItem* a = f.Add("a");
    TTestItem* x = f.Add("x", lib);
    f.Import(lib, "lib");
    TCountingReference toX, toA;
    a->held.push_back(&toX);
    x->held.push_back(&toA);
    toA.SetTarget(a);
    // The target is the cover in the root, while toA is held by x in lib; the search has to go
    // from the cover to x to get back to a.
    toX.SetTarget(f.Root().FindByName("lib.x"));
    EXPECT_TRUE(toX.IsCyclic());
    EXPECT_TRUE(toA.IsCyclic());
    a->held.clear();
    x->held.clear();
}

TEST(Reference, AnItemThatGoesDropsItsReferences)
{
    TNamingFixture f;
    TTestItem* a = f.Add("a");
    TCountingReference reference;
    reference.SetTarget(a);
    EXPECT_EQ(a->ActiveReferenceCount(), 1);
    // Destroying the reference leaves the list.
    {
        TCountingReference shortLived;
        shortLived.SetTarget(a);
        EXPECT_EQ(a->ActiveReferenceCount(), 2);
    }
    EXPECT_EQ(a->ActiveReferenceCount(), 1);
    f.Remove(a);
    EXPECT_EQ(reference.Target(), nullptr);
    EXPECT_EQ(reference.targetChanges, 2);
}

TEST(Reference, ThreadsAddAndDropReferencesAtOnce)
{
    TNamingFixture f;
    TNamespace* lib = f.NewNamespace();
    TTestItem* own = f.Add("own");
    TTestItem* x = f.Add("x", lib);
    TNamespaceConnection* connection = f.Import(lib);
    TNamespaceItem* cover = f.Root().FindByName("x");
    ASSERT_NE(cover, nullptr);

    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([own, cover] {
            std::vector<std::unique_ptr<TReference>> held;
            for (int i = 0; i < kRounds; ++i) {
                held.push_back(std::make_unique<TReference>());
                // Odd rounds count on an own item, even ones on a cover, which also touches the
                // counts of x and of the connection.
                held.back()->SetTarget(i % 2 ? own : cover);
                // Dropping from changing places mixes removals with the additions of other
                // threads. What is left goes with the vector, still on the worker thread.
                if (i % 3 == 0)
                    held.erase(held.begin() + (i % held.size()));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Every reference is gone after the joins, so a single lost or doubled count would leave
    // something other than 0.
    EXPECT_EQ(own->ActiveReferenceCount(), 0);
    EXPECT_EQ(cover->ActiveReferenceCount(), 0);
    EXPECT_EQ(x->ActiveReferenceCount(), 0);
    EXPECT_EQ(connection->UseCount(), 0);
}

} // namespace
