/*
 * Tests the palette window together with a shown sheet: which items it offers for the focused
 * element, how they are grouped, and how a double click or a drop inserts an element. The fixture
 * connects the window to the sheet, and a click into a comment then fills the tree. Insertions are
 * checked on the document, by counting the comment's children of one class, and not on the tree.
 * The tooltip test needs neither window nor sheet.
 */
#include "shownsheet.h"

#include "app/paletteitemdrag.h"
#include "app/palettewindow.h"
#include "app/sheeteditactions.h"
#include "elements/palette.h"
#include "elements/paletteitems.h"
#include "library/commentpalette.h"
#include "library/logicframe.h"
#include "library/signelements.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Looks at direct children only and compares the addresses of the class objects, so elements
// nested deeper or of another class, even a related one, are not counted.
int CountChildren(const TVisualElement& element, const TElementClass& elementClass)
{
    int count = 0;
    for (TVisualElement* child = element.FirstVisualChild(); child;
         child = child->NextVisualSibling())
        if (&child->ElementClass() == &elementClass)
            ++count;
    return count;
}

struct TPaletteShown : TShownSheet
{
    // The window is given the address of these settings, so they are declared before it and
    // destroyed after it.
    TPaletteFormSettings paletteSettings{nullptr};
    std::unique_ptr<TPaletteWindow> palette;

    TPaletteShown() : TShownSheet(AppFixturePath("kinds.tsl"))
    {
        palette =
            std::make_unique<TPaletteWindow>(nullptr, &ProgramPalette().palette, &paletteSettings);
        palette->resize(220, 400);
        palette->SetSheet(sheet.get());
        palette->show();
        // The rows' positions are used for mouse clicks, so the window has to be up and laid out
        // before a test begins.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette.get()));
    }
    // The window was given a pointer to the sheet, which belongs to the base class and is
    // destroyed after this.
    ~TPaletteShown() { palette.reset(); }

    // Relies on the fixture having at least one comment at the top level.
    TElement_Comment& FirstComment() const { return *TopElements<TElement_Comment>().front(); }
};

TEST(PaletteWindow, ShowsTheItemsOfTheFocusedElementUnderTheirGroups)
{
    TPaletteShown shown;
    EXPECT_EQ(shown.palette->topLevelItemCount(), 0); // nothing focused
    shown.ClickInto(shown.FirstComment());
    const TCommentPaletteItems& items = CommentPaletteItems();
    QTreeWidgetItem* frameRow = shown.palette->RowOf(*items.logicFrame);
    ASSERT_NE(frameRow, nullptr);
    EXPECT_EQ(frameRow->text(0), items.logicFrame->CaptionText());
    EXPECT_FALSE(frameRow->icon(0).isNull());
    EXPECT_TRUE(frameRow->flags() & Qt::ItemIsEnabled);
    // Under the heading of its group; the signs under theirs.
    ASSERT_NE(frameRow->parent(), nullptr);
    EXPECT_EQ(frameRow->parent()->text(0), items.logicFrame->Group()->CaptionText());
    QTreeWidgetItem* signsHeading = nullptr;
    for (int i = 0; i < shown.palette->topLevelItemCount(); ++i)
        if (shown.palette->topLevelItem(i)->text(0) == items.signs->CaptionText())
            signsHeading = shown.palette->topLevelItem(i);
    ASSERT_NE(signsHeading, nullptr);
    EXPECT_EQ(signsHeading->childCount(), 6);
    // Headings come in descending weight of their groups.
    int previous = std::numeric_limits<int>::max();
    // The start value is the largest int, so the first heading passes in any case; after that
    // equal weights may follow each other, but no larger one.
    for (int i = 0; i < shown.palette->topLevelItemCount(); ++i) {
        QTreeWidgetItem* heading = shown.palette->topLevelItem(i);
        // The group is reached through the first item below the heading, so a heading without
        // items must not occur.
        const TPaletteItem* item = TPaletteWindow::ItemOfRow(heading->child(0));
        ASSERT_NE(item, nullptr);
        EXPECT_LE(item->Group()->Weight(), previous);
        previous = item->Group()->Weight();
    }

    // A read-only sheet disables inserting.
    shown.sheet->SetReadOnly(true);
    // The row is looked up again because the tree may have been rebuilt, which would leave the
    // earlier pointer dangling.
    frameRow = shown.palette->RowOf(*items.logicFrame);
    ASSERT_NE(frameRow, nullptr);
    EXPECT_FALSE(frameRow->flags() & Qt::ItemIsEnabled);
}

TEST(PaletteWindow, ADoubleClickInsertsTheItemsElement)
{
    TPaletteShown shown;
    TElement_Comment& comment = shown.FirstComment();
    shown.ClickInto(comment);
    const TCommentPaletteItems& items = CommentPaletteItems();
    // The comment may already contain such frames, so the test compares with this count instead of
    // a fixed number.
    const int before = CountChildren(comment, TElement_LogicFrame::Class());
    QTreeWidgetItem* row = shown.palette->RowOf(*items.logicFrame);
    ASSERT_NE(row, nullptr);
    // The row may lie outside the visible part of the window, where a click at its position would
    // miss it.
    shown.palette->scrollToItem(row);
    const QPoint at = shown.palette->visualItemRect(row).center();
    // A double click: a click, then the second press.
    QTest::mouseClick(shown.palette->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(shown.palette->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(CountChildren(comment, TElement_LogicFrame::Class()), before + 1);
    // One undo step takes it out again.
    shown.form->EditActions().Undo().trigger();
    EXPECT_EQ(CountChildren(comment, TElement_LogicFrame::Class()), before);
}

TEST(PaletteWindow, AnItemDroppedOnTheSheetIsInsertedWhereItFell)
{
    TPaletteShown shown;
    TElement_Comment& comment = shown.FirstComment();
    const TCommentPaletteItems& items = CommentPaletteItems();
    TPaletteItem* star = nullptr;
    // Children of other types fail the cast and are skipped; star stays null if no item inserts
    // this class.
    for (TNode* child = items.signs->FirstChild(); child; child = child->NextSibling())
        if (auto* item = dynamic_cast<TElementPaletteItem*>(child);
            item && &item->InsertedClass() == &TElement_Star::Class())
            star = item;
    ASSERT_NE(star, nullptr);
    // In a real drag QDrag takes ownership of the data. Here no drag is started, so the test has
    // to free it.
    std::unique_ptr<QMimeData> data(PaletteItemMimeData(*star));
    EXPECT_EQ(PaletteItemFromMimeData(*data, ProgramPalette().palette), star);

    const QPoint at = shown.ViewportPoint(comment, QPoint(20, 8));
    // Qt delivers a drop only to a widget that accepted the drag before, so both events are sent
    // in that order.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.Viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.Viewport(), &drop);
    QApplication::processEvents();
    // Nothing was clicked in this test, so the focus must come from the drop itself.
    EXPECT_EQ(shown.sheet->Focused(), &comment);
    // A fixed count works only as long as the fixture's first comment has no star of its own.
    EXPECT_EQ(CountChildren(comment, TElement_Star::Class()), 1);

    // Data naming no item is refused.
    QMimeData stale;
    // Two kinds of unusable data: numbers that lead to no item, and text that is no number. Both
    // must answer null.
    stale.setData(kPaletteItemMimeType, "99/0");
    EXPECT_EQ(PaletteItemFromMimeData(stale, ProgramPalette().palette), nullptr);
    stale.setData(kPaletteItemMimeType, "x");
    EXPECT_EQ(PaletteItemFromMimeData(stale, ProgramPalette().palette), nullptr);
}

TEST(PaletteWindow, TooltipsSetTheCaptionInBoldAndTheHintBelow)
{
    const TCommentPaletteItems& items = CommentPaletteItems();
    const QString html = TPaletteWindow::TooltipHtml(*items.logicFrame);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<b>") + items.logicFrame->CaptionText()));
    EXPECT_TRUE(html.contains(QStringLiteral("(Ctrl+L)")));
    // The tooltip is HTML, so the hint is expected in escaped form, with "<" written as "&lt;".
    EXPECT_TRUE(html.contains(items.logicFrame->HintText().toHtmlEscaped()));
    EXPECT_TRUE(html.contains(QStringLiteral("margin-left:12px")));
}

} // namespace
