/*
 * Exercises the visual tree on one fixed set of boxes: which box a point hits, how coordinates add
 * up, how changed bounds are reported and which states come from the visual parent. Every fixture
 * test gets a fresh tree, so boxes can be moved, hidden or deleted freely. The visual parent and
 * the node parent are separate links: SetVisualParent changes where a box is shown, while deleting
 * a box takes its node children along. Further tests save and reload a field's disabled flag and
 * position, and step through the tree as a search does.
 */
#include "testelements.h"
#include "testsupport/qtprinters.h"
#include "testvisuals.h"

#include "elements/finddata.h"
#include "elements/sheet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct VisualTree : testing::Test, TBoxTree
{
};

TEST_F(VisualTree, HitTestFollowsFlagsAndDrawingOrder)
{
    // Gives the point (20, 20), which is (10, 10) inside a, a marked box to be skipped or found.
    a->SetMarked(true);
    // The point (135, 20) is (15, 10) inside b and (5, 5) inside b1, so the flags alone decide
    // among root, b and b1. The point (20, 70) lies in both d and c, with c on top.
    struct Case
    {
        const char* name;
        QPoint point; // in root's coordinates
        THitFlags flags;
        TVisualElement* expected;
    } cases[] = {
        {"deepest with descendants", {135, 20}, hfSelf | hfChildren | hfDescendants, b1},
        {"children answer only for themselves", {135, 20}, hfSelf | hfChildren, b},
        {"self only", {135, 20}, hfSelf, root.get()},
        {"children without self miss the gap", {250, 150}, hfChildren, nullptr},
        {"gap gives self", {250, 150}, hfSelf | hfChildren | hfDescendants, root.get()},
        {"outside answers nothing", {350, 20}, hfSelf | hfChildren, nullptr},
        {"transparent is passed over", {20, 70}, hfSelf | hfChildren | hfDescendants, d},
        {"transparent found on request", {20, 70}, THitFlags(31), c},
        {"in-marked skipped", {20, 20}, hfSelf | hfChildren | hfDescendants, root.get()},
        {"in-marked found on request", {20, 20}, THitFlags(15), a},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(root->HitTest(test.point, test.flags), test.expected);
    }

    // The sheet's own hit test starts at the sheet element in sheet coordinates.
    EXPECT_EQ(sheet.HitTest(QPoint(145, 35)), b1);
    // Root starts at (10, 10) in the sheet, so this is root's (20, 70), where c covers d.
    EXPECT_EQ(sheet.HitTest(QPoint(30, 80), hfInMarked), d);
    EXPECT_EQ(sheet.HitTest(QPoint(30, 80), hfInMarked | hfTransparent), c);
    // Root ends at 310 across and 210 down, so this point lies on the bare sheet element.
    EXPECT_EQ(sheet.HitTest(QPoint(390, 290), hfInMarked), &sheet.SheetElement());
}

TEST_F(VisualTree, HiddenChildrenAreNotHit)
{
    // Only b is in the hidden set; b1 becomes invisible through it. The point lies within both,
    // yet the hit falls through to root.
    root->HideChild(b, true);
    EXPECT_FALSE(b1->IsVisible());
    EXPECT_EQ(root->HitTest(QPoint(135, 20), THitFlags(7)), root.get());
}

TEST_F(VisualTree, CoordinatesAddUpThroughTheVisualParents)
{
    // The offsets of root, b and b1 add up to (140, 25); with the local point that makes (141,
    // 27).
    EXPECT_EQ(b1->LocalToSheet(QPoint(1, 2)), QPoint(10 + 120 + 10 + 1, 10 + 10 + 5 + 2));
    EXPECT_EQ(b1->SheetToLocal(b1->LocalToSheet(QPoint(7, 8))), QPoint(7, 8));
    EXPECT_EQ(b1->LocalToParent(QPoint(0, 0)), QPoint(10, 5));
    EXPECT_EQ(b1->OffsetInSheetElement(), QPoint(140, 25));
}

TEST_F(VisualTree, SetBoundsReportsChangesAndTellsTheParent)
{
    // Replaces the base class's handling with a count and the last old rectangle.
    struct Parent : TTestBox
    {
        int childChanges = 0;
        QRect oldRect;
        void ChildBoundsChanged(TVisualElement*, const QRect& old, int) override
        {
            ++childChanges;
            oldRect = old;
        }
    } parent;
    // Not deleted by the test: Place makes it a node child of parent, which takes it along when it
    // goes.
    auto* child = new TTestBox("child");
    child->Place(&parent, 1, 2, 3, 4);
    EXPECT_EQ(child->Descent(), 3);
    // Placing the child has changed its bounds already; the count starts again here.
    parent.childChanges = 0;

    // Arguments are left, top, descent, height, width. Nothing differs from the current values, so
    // the answer is false and the parent is not told.
    EXPECT_FALSE(child->SetBounds(1, 2, 3, 4, 3));
    EXPECT_EQ(parent.childChanges, 0);
    EXPECT_TRUE(child->SetBounds(1, 2, 5, 4, 3)); // only the descent
    EXPECT_TRUE(child->SetBounds(5, 6, 5, 8, 7));
    EXPECT_EQ(parent.childChanges, 2);
    // The rectangle carries no descent, so the descent change before left it at (1, 2, 3, 4), and
    // that is the old rectangle of the last change.
    EXPECT_EQ(parent.oldRect, QRect(1, 2, 3, 4));
    EXPECT_EQ(child->BoundsRect(), QRect(5, 6, 7, 8));
}

TEST_F(VisualTree, DerivedStatesFollowTheVisualParent)
{
    // Disabling belongs to b alone, while dimming is derived and reaches b1. Lifting it on b must
    // therefore clear b1 as well, without a call on b1.
    b->SetDisabled(true);
    EXPECT_TRUE(b->IsDimmed());
    EXPECT_TRUE(b1->IsDimmed());
    EXPECT_FALSE(b1->IsDisabled());
    EXPECT_FALSE(b->IsCheckable());
    b->SetDisabled(false);
    EXPECT_FALSE(b1->IsDimmed());

    b->SetMarked(true);
    EXPECT_TRUE(b1->IsInMarked());
    EXPECT_FALSE(b1->IsMarked());

    // Moving a subtree under a dimmed parent dims it; out of the sheet it is
    // invisible and sheet-less.
    a->SetDisabled(true);
    // Only the visual parent changes; b remains the node parent and owner. The old parent is
    // marked and the new one disabled, so b1 has to lose one derived state and gain the other.
    b1->SetVisualParent(a);
    EXPECT_TRUE(b1->IsDimmed());
    EXPECT_FALSE(b1->IsInMarked());
    EXPECT_EQ(b1->VisualParent(), a);
    b1->SetVisualParent(nullptr);
    EXPECT_FALSE(b1->IsVisible());
    EXPECT_EQ(b1->Sheet(), nullptr);
    EXPECT_FALSE(b1->IsDimmed());
}

TEST_F(VisualTree, ArrangeRootIsInheritedByTheSubtree)
{
    TTestBox arranger("arranger", voArrangeRoot);
    arranger.Place(&sheet.SheetElement(), 0, 0, 10, 10);
    b->SetVisualParent(&arranger);
    EXPECT_TRUE(b->VisualState() & vsInArrangeRoot);
    EXPECT_TRUE(b1->VisualState() & vsInArrangeRoot);
    // The state means lying inside an arrange root, so the arrange root itself does not have it.
    EXPECT_FALSE(arranger.VisualState() & vsInArrangeRoot);

    // The ancestor mark goes from b1 to the arrange root and leaves out b, which lies between
    // them.
    b1->MarkForArrange(TVisualElement::amSelf | TVisualElement::amAncestors);
    EXPECT_TRUE(b1->VisualState() & vsNeedsArrange);
    EXPECT_TRUE(arranger.VisualState() & vsNeedsArrange);
    EXPECT_FALSE(b->VisualState() & vsNeedsArrange);
    // Besides checking that the state is dropped, this takes b off the local arranger before that
    // is destroyed.
    b->SetVisualParent(root.get());
    EXPECT_FALSE(b1->VisualState() & vsInArrangeRoot);
}

TEST_F(VisualTree, VisualChildListKeepsOrderOnReorder)
{
    // The boxes were placed as a, b, d, c; the second argument names the sibling that c goes in
    // front of.
    c->SetVisualParent(root.get(), a); // same parent: reorder only
    std::vector<TVisualElement*> order;
    for (TVisualElement* at = root->FirstVisualChild(); at; at = at->NextVisualSibling())
        order.push_back(at);
    EXPECT_EQ(order, (std::vector<TVisualElement*>{c, a, b, d}));
    EXPECT_EQ(root->LastVisualChild(), d);
    // With null as the start, the backward direction begins at the last child.
    EXPECT_EQ(root->NextVisualChild(nullptr, false), d);
}

TEST_F(VisualTree, DestroyingUnlinksBothWays)
{
    // Root still lists b at this moment. The destructor has to join a and d, or the walk below
    // would reach freed memory.
    delete b; // b1 goes with it, through the node tree
    std::vector<TVisualElement*> order;
    for (TVisualElement* at = root->FirstVisualChild(); at; at = at->NextVisualSibling())
        order.push_back(at);
    EXPECT_EQ(order, (std::vector<TVisualElement*>{a, d, c}));
}

TEST_F(VisualTree, ReadOnlyComesFromOptionSheetOrScheme)
{
    TestScheme test;
    auto& doc = test.Doc();
    // The document is shown on the fixture's sheet but belongs to its own scheme, so the edit
    // state of the scheme can be tried apart from the sheet's read-only flag.
    doc.SetVisualParent(&sheet.SheetElement());
    EXPECT_FALSE(doc.IsReadOnly());
    test.scheme.SetEditState(TEditState::Processing);
    EXPECT_TRUE(doc.IsReadOnly());
    test.scheme.SetEditState(TEditState::Editable);

    TTestBox editable("e", voEditable);
    editable.Place(&sheet.SheetElement(), 0, 0, 1, 1);
    EXPECT_TRUE(editable.CanPaste());
    // The flag is set on the sheet, and the box placed on it has to answer read-only without a
    // change of its own.
    sheet.SetReadOnly(true);
    EXPECT_TRUE(editable.IsReadOnly());
    EXPECT_FALSE(editable.CanPaste());
    sheet.SetReadOnly(false);
    // The call sets the options as a whole, so voEditable is repeated: the refusal to paste then
    // comes from voReadOnly and not from a lost voEditable.
    editable.SetOptionsForTest(voEditable | voReadOnly);
    EXPECT_FALSE(editable.CanPaste());
    doc.SetVisualParent(nullptr);
}

TEST(VisualElementPersistence, DisabledAndPositionRoundTrip)
{
    struct Positioned : TElement_TestField
    {
        using TElement_TestField::TElement_TestField;
        // Declares the position free, so that Left and Top are expected in the saved knot.
        bool HasFreePosition() const override { return true; }
    };
    TestScheme test;
    auto* field = new Positioned(&test.scheme);
    field->MoveTo(&test.Doc(), nullptr);
    field->SetDisabled(true);
    field->SetPosition(QPoint(12, -3));

    TKnot knot;
    field->SaveToKnot(knot, TFilerMode::Document, 0);
    EXPECT_EQ(knot.ReadString(u"Disabled"), QStringLiteral("1"));
    EXPECT_EQ(knot.ReadInteger(u"Left", 0), 12);
    EXPECT_EQ(knot.ReadInteger(u"Top", 0), -3);

    // A fresh knot, because the first one already holds Left.
    TKnot noPositions;
    field->SaveToKnot(noPositions, TFilerMode::Document, foNoPositions);
    EXPECT_EQ(noPositions.FindAttribute(u"Left"), nullptr);

    // A second field that never had these values, so what it shows afterwards can only come from
    // the knot.
    Positioned loaded(&test.scheme);
    TSchemeLoader loader(&test.scheme, &test.sink, &knot, 0, TFilerMode::Document);
    loaded.LoadFrom(loader, knot);
    EXPECT_TRUE(loaded.IsDisabled());
    EXPECT_EQ(loaded.Position(), QPoint(12, -3));
}

} // namespace

namespace {

TEST_F(VisualTree, SearchStepsInItsDirectionAndStopsAtTheEndOfItsScope)
{
    struct Case
    {
        const char* from;
        TVisualElement* start;
        TVisualElement* scope;
        bool forward;
        TVisualElement* expected;
    };
    // Forward steps go into children first, then to the next sibling, then up and on, until the
    // scope is left: from b1 within root the step climbs to b and takes d. Backward steps take the
    // previous sibling without entering it, or climb past the parent: from b1 over b to a.
    const Case cases[] = {
        {"a into the scope b itself", a, b, true, b},
        {"b1 leaves the scope b", b1, b, true, nullptr},
        {"b1 within the root", b1, root.get(), true, d},
        {"no scope", a, nullptr, true, nullptr},
        {"d backward to b, not into it", d, root.get(), false, b},
        {"b1 backward out of b to a", b1, root.get(), false, a},
        {"a backward leaves the root", a, root.get(), false, nullptr},
    };
    // Inside this loop c is the current case and hides the box c of the fixture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const TFindData data(c.scope, QStringLiteral("x"), false);
        EXPECT_EQ(c.start->NextInSearch(data, c.forward), c.expected);
        // The base step finds nothing and hands on to the same element.
        TVisualElement* next = a;
        // next starts as a real box, so the cases expecting null show that FindNext writes its
        // result even when there is none.
        EXPECT_FALSE(c.start->FindNext(TFindStart::Auto, data, next, c.forward));
        EXPECT_EQ(next, c.expected);
    }
}

} // namespace
