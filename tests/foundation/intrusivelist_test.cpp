/*
 * Checks list operations that work without a container object: the links live in the items, and
 * the caller holds the head pointer and, for the two-way list, the tail pointer too. Links gives
 * the templates their access to the next and prev fields. The tests build or change chains of
 * local items and then read them back with Forward and Backward, so a wrong link in either
 * direction shows up as a wrong string.
 */
#include "foundation/intrusivelist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Item
{
    char name;
    Item* next = nullptr;
    Item* prev = nullptr;
};

struct Links
{
    static Item* Next(Item* i) { return i->next; }
    static Item* Prev(Item* i) { return i->prev; }
    static void SetNext(Item* i, Item* n) { i->next = n; }
    static void SetPrev(Item* i, Item* p) { i->prev = p; }
};

using Chain = TDirectionalList<Item, Links>;
using OneWay = TUnidirectionalList<Item, Links>;
using TwoWay = TBidirectionalList<Item, Links>;

std::string Forward(Item* head)
{
    std::string s;
    for (Item* i = head; i; i = i->next)
        s += i->name;
    return s;
}

std::string Backward(Item* tail)
{
    std::string s;
    for (Item* i = tail; i; i = i->prev)
        s += i->name;
    return s;
}

TEST(DirectionalList, SkipIndexOfIsAfterLast)
{
    Item a{'a'}, b{'b'}, c{'c'}, stray{'x'};
    a.next = &b;
    b.next = &c;
    EXPECT_EQ(Chain::Skip(&a, 2), &c);
    EXPECT_EQ(Chain::Skip(&a, 3), nullptr);
    EXPECT_EQ(Chain::IndexOf(&a, &c), 2);
    // An item outside the chain is searched for until the null end, which gives -1.
    EXPECT_EQ(Chain::IndexOf(&a, &stray), -1);
    EXPECT_TRUE(Chain::IsAfter(&a, &c));
    // Null stands for the place behind the last item, so it counts as after a; an item is not
    // after itself.
    EXPECT_TRUE(Chain::IsAfter(&a, nullptr));
    EXPECT_FALSE(Chain::IsAfter(&b, &b));
    EXPECT_FALSE(Chain::IsAfter(&c, &a));
    EXPECT_EQ(Chain::Last(&a), &c);
    EXPECT_EQ(Chain::Last(nullptr), nullptr);
}

TEST(UnidirectionalList, InsertAppendRemove)
{
    Item a{'a'}, b{'b'}, c{'c'};
    Item* head = nullptr;
    OneWay::Append(head, &b);
    OneWay::Append(head, &c);
    OneWay::InsertFirst(head, &a);
    EXPECT_EQ(Forward(head), "abc");
    OneWay::Remove(head, &b);
    EXPECT_EQ(Forward(head), "ac");
    EXPECT_EQ(b.next, nullptr);
    OneWay::Remove(head, &a);
    EXPECT_EQ(Forward(head), "c");
}

TEST(BidirectionalList, InsertRemoveMoveKeepHeadAndTail)
{
    Item a{'a'}, b{'b'}, c{'c'};
    Item* head = nullptr;
    Item* tail = nullptr;
    // A null position means the end; on the empty list this sets both head and tail to c.
    TwoWay::Insert(head, tail, &c, nullptr);
    TwoWay::Insert(head, tail, &a, &c);
    TwoWay::Insert(head, tail, &b, &c);
    EXPECT_EQ(Forward(head), "abc");
    EXPECT_EQ(Backward(tail), "cba");
    // Moving the head to the end changes both end pointers: abc becomes bca.
    TwoWay::Move(head, tail, &a, nullptr);
    EXPECT_EQ(Forward(head), "bca");
    EXPECT_EQ(Backward(tail), "acb");
    TwoWay::Remove(head, tail, &c);
    EXPECT_EQ(Forward(head), "ba");
    EXPECT_EQ(c.next, nullptr);
    EXPECT_EQ(c.prev, nullptr);
    std::string freed;
    TwoWay::Clear(head, tail, [&](Item* i) { freed += i->name; });
    EXPECT_EQ(freed, "ba");
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(tail, nullptr);
}

} // namespace
