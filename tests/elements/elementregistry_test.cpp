/*
 * Checks the registry that maps element ids to elements, including ids that several elements
 * share. The tests add and remove pairs of id and pointer and look at the result through Find,
 * Holds, Count and ForEach. Find gives the holder registered first, so the order of the Add calls
 * matters wherever an id is shared.
 */
#include "elements/elementregistry.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <limits>

namespace {

// The registry only stores and compares the pointers, so any distinct
// addresses stand for elements here.
std::array<TElement*, 4> Elements()
{
    // Static, so the addresses stay valid after the return and are the same in each call. They
    // point at single chars and must not be dereferenced as elements.
    static std::array<char, 4> places;
    std::array<TElement*, 4> elements{};
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i] = reinterpret_cast<TElement*>(&places[i]);
    return elements;
}

TEST(ElementRegistry, DistinctIdsAreFoundAndGoInAnyOrder)
{
    const auto [a, b, c, d] = Elements();
    TElementRegistry registry;
    registry.Add(1, a);
    registry.Add(2, b);
    registry.Add(3, c);
    EXPECT_EQ(registry.Find(2), b);
    EXPECT_EQ(registry.Find(4), nullptr);
    registry.Remove(2, b);
    registry.Remove(3, d); // not registered there: nothing happens
    // Id 5 was not added at all, so this is ignored as well. The count of 2 below reflects only
    // the removal of id 2.
    registry.Remove(5, a);
    EXPECT_EQ(registry.Find(2), nullptr);
    EXPECT_EQ(registry.Find(3), c);
    EXPECT_TRUE(registry.Holds(1, a));
    EXPECT_FALSE(registry.Holds(1, c));
    EXPECT_EQ(registry.Count(), 2);
    registry.Remove(1, a);
    registry.Remove(3, c);
    EXPECT_EQ(registry.Count(), 0);
}

TEST(ElementRegistry, NeighbouringAndFarApartIdsKeepApart)
{
    [[maybe_unused]] const auto [a, b, c, d] = Elements();
    // Ids on both sides of 0, 32 and 64 and at both ends of the type, where splitting an id into a
    // page and a place could go wrong.
    const TElementId ids[] = {-1,
                              0,
                              31,
                              32,
                              63,
                              64,
                              std::numeric_limits<TElementId>::max(),
                              std::numeric_limits<TElementId>::min()};
    TElementRegistry registry;
    // Pointers alternate, so an id that landed in the place of the one next to it in the list
    // would return the wrong element.
    for (size_t i = 0; i < std::size(ids); ++i)
        registry.Add(ids[i], i % 2 ? a : b);
    for (size_t i = 0; i < std::size(ids); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(registry.Find(ids[i]), i % 2 ? a : b);
        // Flipping the lowest bit gives the id next door, such as 30 for 31 and 33 for 32. None of
        // these is in the list.
        EXPECT_EQ(registry.Find(ids[i] ^ 1), nullptr) << "a neighbour was never added";
    }
    for (size_t i = 0; i < std::size(ids); ++i)
        registry.Remove(ids[i], i % 2 ? a : b);
    EXPECT_EQ(registry.Count(), 0);
    int left = 0;
    registry.ForEach([&](TElement*) { ++left; });
    EXPECT_EQ(left, 0);
    registry.Add(32, c); // a page that was emptied is made again
    EXPECT_EQ(registry.Find(32), c);
    EXPECT_EQ(registry.Find(33), nullptr);
}

TEST(ElementRegistry, ASharedIdFindsItsHoldersInRegistrationOrder)
{
    const auto [a, b, c, d] = Elements();
    TElementRegistry registry;
    registry.Add(7, a);
    registry.Add(7, b);
    registry.Add(7, c);
    registry.Add(8, d);
    EXPECT_EQ(registry.Find(7), a);
    EXPECT_TRUE(registry.Holds(7, c));
    EXPECT_FALSE(registry.Holds(8, c));

    registry.Remove(7, b); // a later holder goes: the first stays
    EXPECT_EQ(registry.Find(7), a);
    EXPECT_FALSE(registry.Holds(7, b));
    registry.Remove(7, a); // the first goes: the next one takes over
    EXPECT_EQ(registry.Find(7), c);
    // Added again, a goes behind c, so it becomes the first holder only once c is removed.
    registry.Add(7, a);
    registry.Remove(7, c);
    EXPECT_EQ(registry.Find(7), a);
    EXPECT_EQ(registry.Count(), 2);

    int visited = 0;
    // The comparison adds 1 for each visit to a or d, the two that are still registered.
    registry.ForEach([&](TElement* element) { visited += element == a || element == d; });
    EXPECT_EQ(visited, 2);
}

} // namespace
