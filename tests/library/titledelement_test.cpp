/*
 * Checks how titled elements lay out their title, collapse, and show a floating description. The
 * margin and line tests drive a bare TTitleWriter with hand-set sizes. The other tests load markup
 * into a TTitledDocument, call Show() so that the elements get a sheet and a size, act on them,
 * and then read geometry, visibility or saved markup. Saved markup doubles as the record of state:
 * a string taken before an edit is compared with the one after undo, or parsed into a second
 * document to prove that it reads back.
 */
#include "library/titledelement.h"

#include "elements/sheetelement.h"
#include "library/titledpalette.h"
#include "render/sheetcanvas.h"
#include "titledfixture.h"

#include <gtest/gtest.h>

namespace {

// No Expanded attribute is given, so the element keeps the state its constructor sets with
// CreateExpandButton(true) and starts expanded.
const char kOneTitled[] = R"(<Doc>
  <TestTitled>
    <Name Value="alpha"/>
    <Content><Chars Value="The content of the element"/></Content>
  </TestTitled>
</Doc>)";

// Nested: an outer element whose content holds an inner one, then an empty one.
const char kNested[] = R"(<Doc>
  <TestTitled>
    <Name Value="outer"/>
    <Content>
      <Chars Value="before "/>
      <TestTitled><Name Value="inner"/><Content><Chars Value="deep"/></Content></TestTitled>
    </Content>
  </TestTitled>
  <TestTitled><Name Value="empty"/></TestTitled>
</Doc>)";

TEST(TitleMargins, NeighbouringMarginsCombineByTheRule)
{
    // Two margins that are not negative give the larger one, so 4 and 2 make 4. A negative margin
    // is added to the other, and the result stops at zero: -3 and 5 make 2, while -3 and 2 make 0
    // rather than -1. Both orders are listed because the rule is symmetric.
    struct Case
    {
        int first, second, combined;
    } cases[] = {{4, 2, 4}, {2, 4, 4}, {0, 0, 0}, {-3, 5, 2}, {5, -3, 2}, {-3, 2, 0}, {-2, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " and " << c.second);
        EXPECT_EQ(CombineMargins(c.first, c.second), c.combined);
    }
}

TEST(TitleMargins, ItemsWithRightMargin4AndLeftMargin2AreFourPixelsApart)
{
    // With widths 10 and 20 and a combined margin of 4, the second item starts 14 pixels after the
    // first and the line is 34 wide. Adding the margins instead would give a gap of 6.
    TTitleWriter writer;
    writer.AddSpace(10);
    writer.AddSpace(20);
    writer.Item(0).margins = QMargins(0, 0, 4, 0);
    writer.Item(1).margins = QMargins(2, 0, 0, 0);
    // The items are marked as measured and given their widths by hand, the value being what
    // AddSpace received, so the layout needs no canvas or font.
    for (int i = 0; i < writer.Count(); ++i) {
        writer.Item(i).measured = true;
        writer.Item(i).width = writer.Item(i).value;
    }
    const QSize natural = writer.LayOut(QMargins());
    // LayOut only yields the natural size; the positions compared below are read after Place,
    // which is given exactly that width so that nothing has to stretch.
    writer.Place(QMargins(), natural.width(), 0, nullptr);
    EXPECT_EQ(writer.Item(1).position.x() - (writer.Item(0).position.x() + 10), 4);
    EXPECT_EQ(natural.width(), 10 + 4 + 20);
}

TEST(TitleLines, ItemsShorterThanTheBandMoveDownByTheirKind)
{
    // An item 10 high leaves 10 spare pixels in the band of 20. Top, middle and bottom elements
    // move down by 0, 5 and 10, but a caption moves by 6, one more than centring gives, and an
    // image by 5 although its alignment says Top. So the alignment decides for elements, and the
    // kind decides for captions and images.
    struct Case
    {
        const char* name;
        TTitleItemKind kind;
        TTitleAlignment alignment;
        int height;
        int shift; // in a band 20 high
    } cases[] = {
        {"caption", TTitleItemKind::Caption, TTitleAlignment::Top, 10, 6},
        {"top element", TTitleItemKind::Element, TTitleAlignment::Top, 10, 0},
        {"middle element", TTitleItemKind::Element, TTitleAlignment::Middle, 10, 5},
        {"bottom element", TTitleItemKind::Element, TTitleAlignment::Bottom, 10, 10},
        {"container", TTitleItemKind::Container, TTitleAlignment::Top, 10, 0},
        {"image", TTitleItemKind::SmallImage, TTitleAlignment::Top, 10, 5},
        {"as tall as the band", TTitleItemKind::Caption, TTitleAlignment::Top, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTitleWriter writer;
        // The zero-width space sets the band height to 20 without taking part in the cases.
        writer.AddSpace(0);
        writer.Item(0).height = 20;
        // An empty caption serves as a blank item; its kind, alignment and height are overwritten
        // from the case.
        writer.AddCaption(QString());
        TTitleItem& item = writer.Item(1);
        item.kind = c.kind;
        item.alignment = c.alignment;
        item.height = c.height;
        const TTitleLine line = writer.LayOutLine(0);
        EXPECT_EQ(line.band, 20);
        EXPECT_EQ(writer.Item(1).shift, c.shift);
    }
}

TEST(TitledLayout, CaptionAndNameShareALineAndTheContainerStretchesBelow)
{
    TTitledDocument document(QString::fromUtf8(kOneTitled));
    document.Show();
    TElement_TestTitled& titled = document.Child(0);
    const TTitleWriter& title = titled.Title();
    ASSERT_EQ(title.Lines().size(), 2u);

    // The caption has index 1 because the base class's BuildTitle puts an item in front of it.
    const TTitleItem& caption = title.Item(1);
    ASSERT_EQ(caption.kind, TTitleItemKind::Caption);
    const QRect name = titled.Name().BoundsRect();
    const QRect content = titled.Content().BoundsRect();
    // One line: the name field follows the caption and overlaps it vertically.
    EXPECT_GT(name.left(), caption.position.x() + caption.width - 1);
    EXPECT_LT(name.top(), caption.position.y() + caption.height);
    EXPECT_GT(name.bottom(), caption.position.y());
    // The next line: the container, stretched to the right edge less its margin.
    const QMargins margins = document.Canvas().ElementMargins(steContainer);
    EXPECT_GE(content.top(), name.bottom() + 1);
    EXPECT_EQ(content.left(), margins.left());
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge that
    // the margin is measured from. The same holds for bottom() below.
    EXPECT_EQ(content.right() + 1, titled.Width() - margins.right());
    EXPECT_EQ(content.height(), titled.Content().DesiredSize().height());
    EXPECT_GE(content.width(), titled.Content().DesiredSize().width());
    EXPECT_EQ(titled.Height(), content.bottom() + 1 + margins.bottom());
}

TEST(TitledLayout, AMinimumSizeGivesTheExtraHeightToTheContent)
{
    TTitledDocument document(QString::fromUtf8(kOneTitled));
    document.Show();
    TElement_TestTitled& titled = document.Child(0);
    const int naturalHeight = titled.Height();
    const int desired = titled.Content().DesiredSize().height();

    // The title line keeps its natural height, so the whole extra 40 pixels must turn up in the
    // container.
    titled.SetUserSize(500, naturalHeight + 40);
    EXPECT_EQ(titled.Width(), 500);
    EXPECT_EQ(titled.Height(), naturalHeight + 40);
    EXPECT_EQ(titled.Content().Height(), desired + 40);
    EXPECT_EQ(titled.Content().BoundsRect().right() + 1,
              500 - document.Canvas().ElementMargins(steContainer).right());

    // Typing keeps the size the title gave the container.
    titled.Content().SetFocus(QString(), QPoint());
    // The key goes to whatever has the focus, which is why the content is focused first.
    document.sheet->KeyPress(u'x');
    EXPECT_EQ(titled.Content().Height(), desired + 40);
    EXPECT_EQ(titled.Height(), naturalHeight + 40);

    // The user size is stored and read back.
    const QString saved = document.Saved();
    EXPECT_TRUE(saved.contains(u"Width=\"500\"")) << saved.toStdString();
    // Two documents can be alive together because the second one's TKnownClassesScope saves the
    // classes set by the first and, being destroyed earlier, puts them back.
    TTitledDocument reread(saved);
    EXPECT_EQ(reread.Child(0).UserWidth(), 500);
    EXPECT_EQ(reread.Child(0).UserHeight(), naturalHeight + 40);
}

TEST(TitledLayout, TheElementIsAtLeastAsLargeAsItsFrame)
{
    // Without a name or content, little but the frame piece is left to set a lower bound on the
    // size.
    TTitledDocument document(QStringLiteral("<Doc><TestTitled/></Doc>"));
    document.Show();
    const TElement_TestTitled& titled = document.Child(0);
    const QSize frame = document.Canvas().PieceSize(steElement);
    EXPECT_GE(titled.Width(), frame.width());
    EXPECT_GE(titled.Height(), frame.height());
}

TEST(TitledLayout, ALongerNameWidensTheElementAndStretchesTheContainerWithIt)
{
    TTitledDocument document(QString::fromUtf8(kOneTitled));
    document.Show();
    TElement_TestTitled& titled = document.Child(0);
    const int width = titled.Width();
    // No Rearrange call follows: the edit itself has to bring the layout up to date before the
    // widths are read.
    titled.Name().EditValue(QStringLiteral("a much longer name than the content has text"));
    EXPECT_GT(titled.Width(), width);
    EXPECT_EQ(titled.Content().BoundsRect().right() + 1,
              titled.Width() - document.Canvas().ElementMargins(steContainer).right());
}

// --- collapsing ---------------------------------------------------------------------------

TEST(TitledCollapse, ThePaletteItemCollapsesUndoablyWithoutModifyingTheDocument)
{
    TTitledDocument document(QString::fromUtf8(kOneTitled));
    document.Show();
    TElement_TestTitled& titled = document.Child(0);
    const int expandedHeight = titled.Height();
    const QString expanded = document.Saved();
    TSchemePaletteItem& item = *TitledPaletteItems().collapsed;

    std::vector<TPaletteItem*> offered;
    titled.CollectPaletteItems(offered);
    ASSERT_NE(std::find(offered.begin(), offered.end(), &item), offered.end());

    RunOn(item, titled, QString());
    EXPECT_FALSE(titled.IsExpanded());
    EXPECT_FALSE(titled.Content().IsVisible());
    EXPECT_TRUE(titled.Name().IsVisible());
    EXPECT_LT(titled.Height(), expandedHeight);
    // BuildTitle adds the container's line only while the element is expanded, so the title line
    // alone remains.
    EXPECT_EQ(titled.Title().Lines().size(), 1u);
    TPaletteItemState state;
    titled.GetPaletteItemState(item, state);
    EXPECT_TRUE(state.checked);
    // Collapsing leaves a step to undo and changes the saved markup, yet it does not count as a
    // modification of the document.
    EXPECT_FALSE(document.undo.Modified());
    const QString collapsed = document.Saved();
    EXPECT_TRUE(collapsed.contains(u"Expanded=\"0\"")) << collapsed.toStdString();

    document.undo.Undo();
    EXPECT_TRUE(titled.IsExpanded());
    EXPECT_TRUE(titled.Content().IsVisible());
    EXPECT_EQ(titled.Height(), expandedHeight);
    EXPECT_EQ(document.Saved(), expanded);
    document.undo.Redo();
    EXPECT_FALSE(titled.IsExpanded());
    EXPECT_EQ(document.Saved(), collapsed);

    // The stored state reads back collapsed.
    TTitledDocument reread(collapsed);
    reread.Show();
    EXPECT_FALSE(reread.Child(0).IsExpanded());
    EXPECT_FALSE(reread.Child(0).Content().IsVisible());
}

TEST(TitledCollapse, ShowingAnElementInsideCollapsedOnesExpandsThemOutwards)
{
    TTitledDocument document(QString::fromUtf8(kNested));
    document.Show();
    TElement_TestTitled& outer = document.Child(0);
    // The first portion of the outer content is the text "before " and the next one holds the
    // inner element. The cast result is dereferenced unchecked, so a change to kNested has to keep
    // that order.
    auto& inner = *dynamic_cast<TElement_TestTitled*>(outer.Content().ElementOfPortion(
        outer.Content().Textor().FirstParagraph()->FirstPortion()->Next()));
    inner.SetExpanded(false);
    outer.SetExpanded(false);
    ASSERT_FALSE(inner.Content().IsVisible());

    // Focusing the hidden content is the only trigger here; both levels have to open, since
    // expanding just the inner element would leave it inside a collapsed one.
    inner.Content().SetFocus(QString(), QPoint());
    EXPECT_TRUE(outer.IsExpanded());
    EXPECT_TRUE(inner.IsExpanded());
    EXPECT_TRUE(inner.Content().IsVisible());
    EXPECT_TRUE(inner.Content().IsFocused());
    // The outer element grew around the inner one again.
    EXPECT_GE(outer.Content().Height(), inner.Height());
}

TEST(TitledCollapse, TheWalksCollapseExpandOrExpandWhatHoldsData)
{
    TTitledDocument document(QString::fromUtf8(kNested));
    document.Show();
    TElement_TestTitled& outer = document.Child(0);
    TElement_TestTitled& empty = document.Child(1);
    auto& inner = *dynamic_cast<TElement_TestTitled*>(outer.Content().ElementOfPortion(
        outer.Content().Textor().FirstParagraph()->FirstPortion()->Next()));
    // The rows run in order on one document, each starting from the state the previous one left.
    // The second collapse is needed because ExpandNotEmpty is expected to leave the empty element
    // closed, which shows only if it was closed before.
    struct Case
    {
        const char* name;
        void (*walk)(TElement&);
        bool outer, inner, empty;
    } cases[] = {
        {"collapse all", &CollapseAll, false, false, false},
        {"expand all", &ExpandAll, true, true, true},
        {"collapse all again", &CollapseAll, false, false, false},
        {"expand those with data", &ExpandNotEmpty, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.walk(document.Root());
        EXPECT_EQ(outer.IsExpanded(), c.outer);
        EXPECT_EQ(inner.IsExpanded(), c.inner);
        EXPECT_EQ(empty.IsExpanded(), c.empty);
        EXPECT_EQ(outer.Content().IsVisible(), c.outer);
        // The inner content shows only when both levels are expanded, whatever the inner element's
        // own state is.
        EXPECT_EQ(inner.Content().IsVisible(), c.outer && c.inner);
    }
    // Unlike the palette item, the walks leave nothing on the undo stack.
    EXPECT_FALSE(document.undo.CanUndo());
}

// --- the description ----------------------------------------------------------------------

TEST(Description, AnEmptyOneIsNotWrittenAndTypingIntoItWritesIt)
{
    TTitledDocument document(QString::fromUtf8(kOneTitled));
    document.Show();
    TElement_TestTitled& titled = document.Child(0);
    TDescriptionField& description = *titled.Description();
    const QString before = document.Saved();
    EXPECT_FALSE(before.contains(u"Description"));
    EXPECT_FALSE(description.IsVisible());

    std::vector<TPaletteItem*> offered;
    titled.CollectPaletteItems(offered);
    TSchemePaletteItem& item = *TitledPaletteItems().description;
    ASSERT_NE(std::find(offered.begin(), offered.end(), &item), offered.end());
    // The parts of the title offer it too, for their owner; the description
    // itself does not.
    const TPaletteItems fromName = CollectElementItems(titled.Name());
    EXPECT_NE(std::find(fromName.begin(), fromName.end(), &item), fromName.end());
    const TPaletteItems fromDescription = CollectElementItems(description);
    EXPECT_EQ(std::find(fromDescription.begin(), fromDescription.end(), &item),
              fromDescription.end());
    // The item is run on the name field, yet it is the owner's description that opens and takes
    // the focus.
    RunOn(item, titled.Name(), QString());
    ASSERT_TRUE(description.IsFocused());
    EXPECT_TRUE(description.IsVisible());
    // The description hangs on the sheet element rather than on its owner, which lets it lie
    // outside the owner's bounds.
    EXPECT_EQ(description.VisualParent(), &document.sheet->SheetElement());
    document.sheet->KeyPress(u'n');
    document.sheet->KeyPress(u'b');
    const QString typed = document.Saved();
    EXPECT_TRUE(typed.contains(u"<Description>")) << typed.toStdString();

    // It reads back, and shows without being edited.
    TTitledDocument reread(typed);
    reread.Show();
    EXPECT_EQ(reread.Child(0).Description()->Text(), QStringLiteral("nb"));
    EXPECT_TRUE(reread.Child(0).Description()->IsVisible());

    // Emptied, it hides once it loses the focus and is not written.
    titled.SetDescription(QString());
    // An empty description stays visible while it is being edited, so the focus has to move away
    // before the checks.
    document.sheet->SetFocused(&titled.Name());
    EXPECT_FALSE(description.IsVisible());
    EXPECT_EQ(document.Saved(), before);

    // Emptying it was one edit: undoing it brings the text and the frame back.
    document.undo.Undo();
    EXPECT_EQ(description.Text(), QStringLiteral("nb"));
    EXPECT_TRUE(description.IsVisible());
    EXPECT_EQ(document.Saved(), typed);
}

TEST(Description, FloatsAtTheTopRightOfItsOwnerAndFollowsIt)
{
    TTitledDocument document(QString::fromUtf8(kOneTitled));
    document.Show();
    TElement_TestTitled& titled = document.Child(0);
    TDescriptionField& description = *titled.Description();
    titled.SetDescription(QStringLiteral("What the element is for"));
    ASSERT_TRUE(description.IsVisible());

    const QMargins margins = document.Canvas().ElementMargins(steDescription);
    // A lambda, so that each check recomputes the place from the owner's current size and offset.
    // The top is held at zero: an owner at y 4 with a top margin of -10 would give 0, not -6.
    const auto expected = [&] {
        const QPoint corner = titled.OffsetInSheetElement() + QPoint(titled.Width(), 0);
        return QPoint(corner.x() + margins.left(), std::max(0, corner.y() + margins.top()));
    };
    EXPECT_EQ(description.Position(), expected());
    // A wider owner moves it along.
    titled.Name().EditValue(QStringLiteral("a much longer name than before"));
    EXPECT_EQ(description.Position(), expected());

    // Dimming has to be passed on to the description, as it is not a visual child of its owner.
    titled.SetDisabled(true);
    EXPECT_TRUE(description.IsDimmed());
    titled.SetDisabled(false);
    EXPECT_FALSE(description.IsDimmed());

    titled.SetExpanded(false);
    EXPECT_EQ(description.Position(), expected());

    // Off the sheet it leaves the sheet element too.
    titled.SetVisualParent(nullptr);
    EXPECT_EQ(description.VisualParent(), nullptr);
    EXPECT_FALSE(description.IsVisible());
}

TEST(Description, OfAnElementInsideACollapsedOneIsHiddenWithIt)
{
    TTitledDocument document(QString::fromUtf8(kNested));
    document.Show();
    TElement_TestTitled& outer = document.Child(0);
    auto& inner = *dynamic_cast<TElement_TestTitled*>(outer.Content().ElementOfPortion(
        outer.Content().Textor().FirstParagraph()->FirstPortion()->Next()));
    inner.SetDescription(QStringLiteral("inner note"));
    ASSERT_TRUE(inner.Description()->IsVisible());
    // The inner description is parented to the sheet element, so hiding the outer content does not
    // cover it by itself; its visibility has to follow the elements around its owner.
    outer.SetExpanded(false);
    EXPECT_FALSE(inner.Description()->IsVisible());
    outer.SetExpanded(true);
    EXPECT_TRUE(inner.Description()->IsVisible());
}

} // namespace
