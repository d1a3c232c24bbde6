/*
 * Tests the drop-down window on two levels: the calculation of its place and size with fixed
 * numbers, and a real window over a shown sheet, worked by keys and mouse. The window tests open
 * it alike, by clicking into the encoding field, pressing Return and asking the form for the
 * window. Entries, selection and hints belong to the list, so a test that changes them directly
 * calls ListChanged before it looks at the window. Where a key or click ends the list, pending
 * events are processed before the result is checked.
 */
#include "shownsheet.h"

#include "app/dropdownwindow.h"
#include "app/hintwindow.h"
#include "elements/dropdown.h"
#include "library/fieldhost.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Feeds DropDownWindowGeometry plain numbers, so the outcome depends on neither the screen nor the
// style.
TEST(DropDownWindowGeometry, RowsSizeAndPlaceFollowTheListAndTheDesktop)
{
    const QRect desktop(0, 0, 1000, 800);
    struct TCase
    {
        const char* name;
        QRect anchor;
        // The window is wider than the list by the scroll bar and the frame on both sides: 150 +
        // 16 + 2 = 168. A width of 0 counts as 32 and gives 50.
        int listWidth;
        int entries;
        // A window too far right moves left until it fits: 900 + 168 passes 1000, so it starts at
        // 1000 - 168 = 832. A list of 2000 is cut to 750, three quarters of the desktop.
        QRect expected;
        // Between 1 and 17, and fewer when space is short. An anchor from 300 to 500 leaves 300
        // pixels on either side; less the frame that is 298, room for 14 whole rows of 20.
        int rows;
        // Equal room on both sides goes below. With the anchor at 700 just 80 pixels are left
        // under it, so the window goes above and ends where the anchor begins.
        bool below;
    };
    // Rows of 20 pixels, a frame of 1 and a scroll bar of 16.
    const TCase cases[] = {
        {"thirty entries show seventeen rows",
         {100, 100, 200, 20},
         150,
         30,
         {100, 120, 168, 17 * 20 + 2},
         17,
         true},
        {"no entries show one row", {100, 100, 200, 20}, 150, 0, {100, 120, 168, 22}, 1, true},
        {"no width is 32", {100, 100, 200, 20}, 0, 3, {100, 120, 50, 62}, 3, true},
        {"more room above: above, losing rows",
         {100, 700, 200, 20},
         150,
         40,
         {100, 700 - (17 * 20 + 2), 168, 17 * 20 + 2},
         17,
         false},
        {"too little room either way drops rows",
         {100, 300, 200, 200},
         150,
         17,
         {100, 500, 168, 14 * 20 + 2},
         14,
         true},
        {"moved left off the right edge", {900, 100, 80, 20}, 150, 2, {832, 120, 168, 42}, 2, true},
        {"at most three quarters of the desktop",
         {0, 100, 80, 20},
         2000,
         2,
         {0, 120, 750, 42},
         2,
         true},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        TDropDownGeometryInput input;
        input.anchor = test.anchor;
        input.desktop = desktop;
        input.listWidth = test.listWidth;
        input.entryCount = test.entries;
        input.itemHeight = 20;
        input.frame = 1;
        input.scrollBarWidth = 16;
        const TDropDownGeometry geometry = DropDownWindowGeometry(input);
        EXPECT_EQ(geometry.rect, test.expected);
        EXPECT_EQ(geometry.rows, test.rows);
        EXPECT_EQ(geometry.below, test.below);
    }
}

std::unique_ptr<TScheme> FieldHostScheme()
{
    // The root class given here is what makes the tests' static_cast of the sheet's root to
    // TElement_FieldHost valid.
    auto scheme =
        std::make_unique<TScheme>(&TElement_FieldHost::Class(), QStringLiteral("FieldHost"));
    return scheme;
}

TEST(DropDownWindow, EnterOpensTheListAndChoosingAnEntrySetsTheValue)
{
    TShownSheet shown(FieldHostScheme(), QSize(500, 400));
    auto& host = static_cast<TElement_FieldHost&>(shown.Root());
    TEncodingField& field = *host.encoding;
    shown.ClickInto(field, QPoint(field.Width() / 2, field.Height() / 2));
    // Return has to reach the field, so the click must have given it the focus first.
    ASSERT_EQ(shown.sheet->Focused(), &field);
    shown.Key(Qt::Key_Return);
    TDropDownWindow* window = shown.form->DropDownWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Being a window of its own, it has its geometry in screen coordinates, which is why the
    // field's corner is mapped to global ones below.
    EXPECT_TRUE(window->isWindow());
    TDropDownList& list = window->List();
    EXPECT_EQ(window->RowCount(), int(list.VisibleEntries().size()));
    // An empty list still shows one row, and beyond 17 the rest is reached by scrolling.
    EXPECT_EQ(window->VisibleRows(), std::clamp(window->RowCount(), 1, 17));
    // Below the field, its left edge at the field's.
    const QPoint fieldTopLeft = shown.Viewport()->mapToGlobal(shown.ViewportPoint(field, QPoint()));
    EXPECT_EQ(window->geometry().left(), fieldTopLeft.x());
    EXPECT_EQ(window->geometry().top(), fieldTopLeft.y() + field.Height());

    // Home and Down twice move the selection to the third entry, and Enter takes it.
    shown.Key(Qt::Key_Home);
    // Home gives a known starting row, whichever entry was selected on opening.
    EXPECT_EQ(list.Selected(), window->EntryOfRow(0));
    shown.Key(Qt::Key_Down);
    shown.Key(Qt::Key_Down);
    TDropDownItem* chosen = list.Selected();
    ASSERT_EQ(chosen, window->EntryOfRow(2));
    // Were the third entry the field's present value, choosing it would change nothing and the
    // checks on the text and on undo would be empty.
    ASSERT_NE(chosen->Caption(), field.Text());
    // Copied now, because the list is gone once the choice is made and the entry must not be used
    // after that.
    const QString caption = chosen->Caption();
    shown.Key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(shown.form->DropDownWindow(), nullptr);
    EXPECT_EQ(shown.sheet->DropDown(), nullptr);
    EXPECT_EQ(field.Text(), caption);
    // The choice is one undoable edit.
    shown.form->EditActions();
    ASSERT_TRUE(shown.undo.CanUndo());
    shown.undo.Undo();
    EXPECT_NE(field.Text(), caption);
}

TEST(DropDownWindow, AClickOnARowChoosesItsEntry)
{
    TShownSheet shown(FieldHostScheme(), QSize(500, 400));
    auto& host = static_cast<TElement_FieldHost&>(shown.Root());
    TEncodingField& field = *host.encoding;
    shown.ClickInto(field, QPoint(field.Width() / 2, field.Height() / 2));
    shown.Key(Qt::Key_Return);
    TDropDownWindow* window = shown.form->DropDownWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_GE(window->RowCount(), 3);
    // Counted from the top row in view, so the row can be clicked even if the list opened
    // scrolled. The check above makes sure that a third row exists.
    const int row = window->TopRow() + 2;
    TDropDownItem* entry = window->EntryOfRow(row);
    ASSERT_NE(entry, nullptr);
    // Taken before the release, which closes the list.
    const QString caption = entry->Caption();
    const QPoint at = window->RowRect(row).center();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    // The press alone selects; the release is what chooses and closes.
    EXPECT_EQ(window->List().Selected(), entry);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(shown.sheet->DropDown(), nullptr);
    EXPECT_EQ(field.Text(), caption);
}

TEST(DropDownWindow, AListThatChangesWhileOpenOnlyMakesItsWindowGrow)
{
    TShownSheet shown(FieldHostScheme(), QSize(500, 400));
    auto& host = static_cast<TElement_FieldHost&>(shown.Root());
    TEncodingField& field = *host.encoding;
    shown.ClickInto(field, QPoint(field.Width() / 2, field.Height() / 2));
    shown.Key(Qt::Key_Return);
    TDropDownWindow* window = shown.form->DropDownWindow();
    ASSERT_NE(window, nullptr);
    TDropDownList& list = window->List();
    // The height can grow below only if the list starts with fewer than 17 rows, the most a window
    // shows.
    const int rows = window->RowCount();
    const QSize size = window->size();
    list.AddEntry(nullptr, -1, QStringLiteral("One more entry with a much longer caption"));
    list.AddEntry(nullptr, -1, QStringLiteral("And another"));
    // Comes before ListChanged, so that the window finds the list's new width when it adapts.
    list.UpdateWidth();
    window->ListChanged();
    EXPECT_EQ(window->RowCount(), rows + 2);
    EXPECT_GT(window->height(), size.height());
    EXPECT_GT(window->width(), size.width());
    const QSize grown = window->size();
    // Entries added without a parent hang under the root, so its last two children are the ones
    // added above. Deleting them also takes them out of the list.
    delete list.Root().LastChild();
    delete list.Root().LastChild();
    list.UpdateWidth();
    window->ListChanged();
    EXPECT_EQ(window->RowCount(), rows);
    // The rows are back to the old number, yet the window keeps the larger size.
    EXPECT_EQ(window->size(), grown);
}

TEST(DropDownWindow, TheScrollBarShowsOnlyWhileSomeRowsAreOutOfSight)
{
    TShownSheet shown(FieldHostScheme(), QSize(500, 400));
    auto& host = static_cast<TElement_FieldHost&>(shown.Root());
    TEncodingField& field = *host.encoding;
    shown.ClickInto(field, QPoint(field.Width() / 2, field.Height() / 2));
    shown.Key(Qt::Key_Return);
    TDropDownWindow* window = shown.form->DropDownWindow();
    ASSERT_NE(window, nullptr);
    auto* bar = window->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    // The first half needs a list that fits without scrolling.
    ASSERT_LE(window->RowCount(), window->VisibleRows());
    EXPECT_FALSE(bar->isVisible());
    // The rows take the room the bar would have.
    EXPECT_GT(window->RowRect(0).right(), bar->geometry().left());

    TDropDownList& list = window->List();
    // Twenty entries exceed the 17 rows a window can show, however many the list had before.
    for (int i = 0; i < 20; ++i)
        list.AddEntry(nullptr, -1, QStringLiteral("Entry %1").arg(i));
    list.UpdateWidth();
    window->ListChanged();
    ASSERT_GT(window->RowCount(), window->VisibleRows());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isEnabled());
    // The bar counts rows: with 23 rows and 17 in view, its maximum would be 6.
    EXPECT_EQ(bar->maximum(), window->RowCount() - window->VisibleRows());
    EXPECT_LT(window->RowRect(0).right(), bar->geometry().left());
}

TEST(DropDownWindow, EscapeClosesTheListWithoutChoosing)
{
    TShownSheet shown(FieldHostScheme(), QSize(500, 400));
    auto& host = static_cast<TElement_FieldHost&>(shown.Root());
    TEncodingField& field = *host.encoding;
    shown.ClickInto(field, QPoint(field.Width() / 2, field.Height() / 2));
    const QString before = field.Text();
    shown.Key(Qt::Key_Return);
    ASSERT_NE(shown.form->DropDownWindow(), nullptr);
    // Moves the selection off the current value first, so that Escape has something to discard.
    shown.Key(Qt::Key_End);
    shown.Key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(shown.form->DropDownWindow(), nullptr);
    EXPECT_EQ(field.Text(), before);
}

TEST(DropDownWindow, TheSelectedEntrysHintStandsBesideTheList)
{
    TShownSheet shown(FieldHostScheme(), QSize(500, 400));
    auto& host = static_cast<TElement_FieldHost&>(shown.Root());
    TEncodingField& field = *host.encoding;
    shown.ClickInto(field, QPoint(field.Width() / 2, field.Height() / 2));
    shown.Key(Qt::Key_Return);
    TDropDownWindow* window = shown.form->DropDownWindow();
    ASSERT_NE(window, nullptr);
    TDropDownList& list = window->List();
    list.Selected()->SetHintText(QStringLiteral("What this entry is for"));
    // The text was set on the entry directly, so the window has to be told to look at it again.
    window->ListChanged();
    ASSERT_TRUE(window->HintWindow().isVisible());
    EXPECT_EQ(window->HintWindow().text(), QStringLiteral("What this entry is for"));
    const auto rows = list.VisibleEntries();
    // Rows follow the visible entries, so the position in that list is the row number RowRect
    // expects.
    const int row = int(std::find(rows.begin(), rows.end(), list.Selected()) - rows.begin());
    // QRect::right() is the last column inside, so one more is the first column beside the window.
    EXPECT_EQ(window->HintWindow().geometry().left(), window->geometry().right() + 1);
    // The hint stands two pixels higher than the top of its row, measured on the screen.
    EXPECT_EQ(window->HintWindow().geometry().top(),
              window->mapToGlobal(window->RowRect(row).topLeft()).y() - 2);
    // An entry without a hint hides it.
    shown.Key(Qt::Key_Home);
    // The first entry may be the very one given a hint above, so its text is emptied here.
    window->EntryOfRow(0)->SetHintText(QString());
    shown.Key(Qt::Key_Down);
    ASSERT_TRUE(list.Selected()->HintText().isEmpty());
    // Going down and back up selects the first entry afresh, now without a hint, and the hint
    // window must be hidden then.
    shown.Key(Qt::Key_Up);
    EXPECT_FALSE(window->HintWindow().isVisible());
}

} // namespace
