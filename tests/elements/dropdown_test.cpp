/*
 * Checks a TDropDownList directly, without a field behind it: visible rows, selection, keys,
 * mouse, size, layout and painting. The fixture builds a small tree of entries on a sheet and
 * counts choices through the list's callback. Tests change the list itself or, after Show, send
 * keys through the sheet, which hands them to the list it is showing. Expansion decides which rows
 * are visible, and the visible rows in turn decide movement, hit testing and width.
 */
#include "testsupport/qtprinters.h"
#include "testvisuals.h"

#include "elements/dropdown.h"
#include "elements/sheet.h"
#include "render/classimages.h"
#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A list on a painting sheet, built as
//   A
//     A1
//       A1a
//     A2
//   B
//     B1
//   C
struct DropDownFixture : testing::Test
{
    TSheetSettings settings{nullptr};
    TSheet sheet{nullptr, &settings};
    std::vector<QString> sounds;
    int choices = 0;
    TDropDownList list{&sheet, nullptr, [this](TVisualElement*, TDropDownList&) { ++choices; }};
    // The entries are made by member initialisers, which run in declaration order: the list must
    // stand before them, and each parent before its sub-entries.
    TDropDownItem* a = list.AddEntry(nullptr, -1, QStringLiteral("A"));
    TDropDownItem* a1 = list.AddEntry(a, -1, QStringLiteral("A1"));
    TDropDownItem* a1a = list.AddEntry(a1, -1, QStringLiteral("A1a"));
    TDropDownItem* a2 = list.AddEntry(a, -1, QStringLiteral("A2"));
    TDropDownItem* b = list.AddEntry(nullptr, -1, QStringLiteral("B"));
    TDropDownItem* b1 = list.AddEntry(b, -1, QStringLiteral("B1"));
    TDropDownItem* c = list.AddEntry(nullptr, -1, QStringLiteral("C"));

    DropDownFixture()
    {
        sheet.SetSoundPlayer([this](const QString& name) { sounds.push_back(name); });
    }
    ~DropDownFixture() override
    {
        // The sheet must let go of the list before this member is destroyed. After a choice or
        // Escape it already has, hence the test.
        if (sheet.DropDown() == &list)
            sheet.CloseDropDown(false);
    }

    void Show()
    {
        sheet.ShowDropDown(&list);
        list.SetShown(true);
        // Cleared last, so that a test sees only the sounds that follow the opening.
        sounds.clear();
    }

    // Each caption is followed by a space, the last one too, so the collapsed tree reads "A B C ".
    std::string Rows() const
    {
        std::string rows;
        for (const TDropDownItem* entry : list.VisibleEntries())
            rows += entry->Caption().toStdString() + " ";
        return rows;
    }
};

TEST_F(DropDownFixture, ExpandingABranchCollapsesItsSiblingsButKeepsOtherLevels)
{
    list.SetExpanded(a, true);
    list.SetExpanded(a1, true);
    EXPECT_EQ(Rows(), "A A1 A1a A2 B C ");

    list.SetExpanded(b, true);
    EXPECT_FALSE(a->IsExpanded());
    EXPECT_TRUE(a1->IsExpanded()) << "a deeper level keeps its state";
    EXPECT_EQ(Rows(), "A B B1 C ");

    list.SetExpanded(b, false);
    EXPECT_FALSE(a->IsExpanded()) << "collapsing leaves the others alone";
    EXPECT_EQ(Rows(), "A B C ");

    // A1 kept its expanded state while hidden, so opening A alone brings A1a back as well.
    list.SetExpanded(a, true);
    EXPECT_EQ(Rows(), "A A1 A1a A2 B C ");
}

TEST_F(DropDownFixture, SelectingExpandsTheAncestors)
{
    list.SetExpanded(b, true);
    // Expanding A on the way to A1a collapses its sibling B, so B1 is gone from the rows.
    list.Select(a1a);
    EXPECT_EQ(list.Selected(), a1a);
    EXPECT_TRUE(a->IsExpanded());
    EXPECT_TRUE(a1->IsExpanded());
    EXPECT_FALSE(b->IsExpanded());
    EXPECT_EQ(Rows(), "A A1 A1a A2 B C ");
}

TEST_F(DropDownFixture, ChangesAreAnnouncedOnceWhileShownAndNotHeld)
{
    TSheetListener listener(sheet);
    list.SetExpanded(a, true);
    EXPECT_EQ(listener.Count(TDropDownList::kChanged), 0) << "not shown yet";

    Show();
    listener.Clear();
    list.SetExpanded(b, true); // expands one, collapses another, widens: one change
    EXPECT_EQ(listener.Count(TDropDownList::kChanged), 1);

    listener.Clear();
    // Until Release, changes are not announced and expanding A does not collapse B, unlike outside
    // a hold.
    list.Hold();
    list.Select(c);
    list.SetExpanded(a, true);
    EXPECT_EQ(listener.Count(TDropDownList::kChanged), 0);
    EXPECT_TRUE(b->IsExpanded()) << "a change started while held is not carried further";
    list.Release();

    sheet.CloseDropDown(false);
    EXPECT_FALSE(list.IsShown());
}

// The visible rows are A, A1, A2, B, C. With nothing selected, Down takes the first; at either end
// the key is still handled but the selection stays. A page moves one row less than its size: with
// 3, from row 0 (A) to row 2 (A2), then to row 4 (C), and back to row 2.
TEST_F(DropDownFixture, MovementKeysWalkTheVisibleRows)
{
    list.SetExpanded(a, true);
    // A disabled entry can still be selected, as the End step shows.
    c->SetEnabled(false);
    struct Step
    {
        TKey key;
        int pageRows;
        TDropDownItem* expected;
    };
    const Step steps[] = {
        {TKey::Down, 17, a},     {TKey::Down, 17, a1},   {TKey::Down, 17, a2},  {TKey::Up, 17, a1},
        {TKey::End, 17, c},      {TKey::Down, 17, c},    {TKey::Home, 17, a},   {TKey::Up, 17, a},
        {TKey::PageDown, 3, a2}, {TKey::PageDown, 3, c}, {TKey::PageUp, 3, a2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected->Caption().toStdString());
        EXPECT_TRUE(list.MoveSelection(step.key, step.pageRows));
        EXPECT_EQ(list.Selected(), step.expected);
    }
    // False tells the caller that the key does not move the selection.
    EXPECT_FALSE(list.MoveSelection(TKey::Left));
}

TEST_F(DropDownFixture, SheetKeysChooseCloseAndToggle)
{
    Show();
    list.Select(a);
    // Space toggles the selected branch, and the list stays open.
    EXPECT_TRUE(sheet.KeyPress(QLatin1Char(' ')));
    EXPECT_TRUE(a->IsExpanded());
    EXPECT_EQ(sounds, std::vector<QString>{QStringLiteral("diClassesDropDownSound")});

    a2->SetChoosable(false);
    list.Select(a2);
    // Enter is consumed even though nothing is chosen, so it does not reach anything behind the
    // list.
    EXPECT_TRUE(sheet.KeyDown(TKey::Enter, 0));
    EXPECT_EQ(sheet.DropDown(), &list) << "an entry that cannot be chosen keeps the list";
    EXPECT_EQ(choices, 0);

    list.Select(a1);
    EXPECT_TRUE(sheet.KeyDown(TKey::Enter, 0));
    EXPECT_EQ(sheet.DropDown(), nullptr);
    EXPECT_EQ(choices, 1);
    // Only the last sound is compared, because the expansion above has already left one.
    EXPECT_EQ(sounds.back(), QStringLiteral("diClassesValueSound"));

    Show();
    EXPECT_TRUE(sheet.KeyDown(TKey::Escape, 0));
    EXPECT_EQ(sheet.DropDown(), nullptr);
    EXPECT_EQ(choices, 1);
}

TEST_F(DropDownFixture, ReleasingTheMouseTogglesNearTheSignAndChoosesElsewhere)
{
    Show();
    // Brings the row height up to date before positions are computed from it.
    list.UpdateItemHeight();
    const int row = list.ItemHeight();
    // Three rows are visible. With a height of 18, y 37 falls in the third row (C), while y 54 is
    // the first position below it.
    EXPECT_EQ(list.EntryAt(QPoint(5, row * 2 + 1)), c);
    EXPECT_EQ(list.EntryAt(QPoint(5, row * 3)), nullptr);

    list.ReleaseOn(list.EntryAt(QPoint(10, 1)), 10);
    EXPECT_TRUE(a->IsExpanded());
    EXPECT_EQ(sounds, std::vector<QString>{QStringLiteral("diClassesDropDownSound")});
    EXPECT_EQ(sheet.DropDown(), &list);

    // A sub-entry's sign lies one indentation further in.
    list.ReleaseOn(a1, 30);
    EXPECT_TRUE(a1->IsExpanded());
    // The same x of 30 hits the sign of A1, which lies between 24 and 48, but is past the sign of
    // A, which ends at 24.
    list.ReleaseOn(a, 30);
    EXPECT_EQ(choices, 1) << "past the sign an entry with sub-entries is chosen";
    EXPECT_EQ(sheet.DropDown(), nullptr);
}

TEST_F(DropDownFixture, ItemHeightAndWidthFollowTheValueFont)
{
    TSheetCanvas& canvas = *sheet.Canvas();
    list.UpdateItemHeight();
    // A row must hold both the image and a line of text with 6 to spare; the taller of the two
    // decides.
    EXPECT_EQ(list.ItemHeight(),
              std::max(ClassCharImages().Height(), canvas.ValueLineHeight() + 6));

    const QString wide = QStringLiteral("A rather long caption");
    TDropDownItem* deep = list.AddEntry(b1, 0, wide);
    deep->SetSecondaryText(QStringLiteral("Ctrl"));
    list.UpdateWidth();
    const int topLevel = std::max({canvas.ValueTextWidth(QStringLiteral("A")),
                                   canvas.ValueTextWidth(QStringLiteral("B")),
                                   canvas.ValueTextWidth(QStringLiteral("C"))});
    EXPECT_EQ(list.Width(), 38 + topLevel) << "only the top level is visible";

    // Selecting expands B and B1 and so makes the long entry visible; the width follows without a
    // call to UpdateWidth.
    list.Select(deep);
    // The entry sits two levels down, so 2 * 24 = 48 comes before its own parts.
    const int expected = 2 * 24 + canvas.ValueTextWidth(wide) + 38 +
                         canvas.ValueTextWidth(QStringLiteral("Ctrl")) + 6 +
                         ClassCharImages().Width() + 6;
    EXPECT_EQ(list.Width(), expected);

    // The last argument is shown, and measured, in place of an empty caption.
    TDropDownItem* unnamed = list.AddEntry(nullptr, -1, QString(), QStringLiteral("<none>"));
    EXPECT_EQ(unnamed->DisplayText(), QStringLiteral("<none>"));
    EXPECT_EQ(list.EntryWidth(*unnamed), 38 + canvas.ValueTextWidth(QStringLiteral("<none>")));
}

TEST_F(DropDownFixture, EntryLayoutPlacesStripImageAndTexts)
{
    TSheetCanvas& canvas = *sheet.Canvas();
    list.SetExpanded(a, true);
    a1->SetImageIndex(0);
    a1->SetSecondaryText(QStringLiteral("F4"));
    const QRect row(0, 20, 200, 18);
    // Centres the line in the row: a line height of 14 would leave 4, so the text would start at
    // 22.
    const int textTop = 20 + (18 - canvas.ValueLineHeight()) / 2;

    const TDropDownEntryLayout branch = a1->LayoutEntry(canvas, row, true);
    // A1 is one level down and has a sub-entry: 24 of indentation and 24 for the sign make 48,
    // which leaves 200 - 48 = 152 for the fill.
    EXPECT_EQ(branch.expansionStrip, QRect(0, 20, 48, 18)) << "indentation plus the sign";
    EXPECT_EQ(branch.signAt, QPoint(24 + (24 - ClassCharImages().Width()) / 2,
                                    20 + (18 - ClassCharImages().Height()) / 2));
    EXPECT_EQ(branch.rowFill, QRect(48, 20, 152, 18));
    EXPECT_TRUE(branch.fillsRow);
    EXPECT_EQ(branch.imageX, 48);
    EXPECT_EQ(branch.captionAt, QPoint(48 + ClassCharImages().Width() + 6, textTop));
    // Secondary text is aligned to the right, ending 8 before the row's end.
    EXPECT_EQ(branch.secondaryAt,
              QPoint(200 - 8 - canvas.ValueTextWidth(QStringLiteral("F4")), textTop));
    EXPECT_NE(branch.captionColor, branch.expansionStripColor);

    // Without sub-entries there is no strip and the fill covers the whole row, yet the caption
    // still starts at 48, in line with A1's image.
    const TDropDownEntryLayout leaf = a2->LayoutEntry(canvas, row, false);
    EXPECT_TRUE(leaf.expansionStrip.isEmpty());
    EXPECT_EQ(leaf.rowFill, row);
    EXPECT_EQ(leaf.captionAt, QPoint(48, textTop));

    struct Case
    {
        const char* name;
        bool selected;
        bool choosable;
        bool enabled;
        bool fillsRow;
        bool highlightedText;
    } cases[] = {
        {"selected", true, true, true, true, true},
        {"selected, cannot be chosen", true, false, true, false, false},
        {"not selected", false, true, true, false, false},
        {"disabled", true, true, false, true, false},
    };
    // Taken before the loop changes A1's flags, so that both reference layouts come from an
    // enabled, choosable entry.
    const TDropDownEntryLayout plain = a1->LayoutEntry(canvas, row, false);
    const TDropDownEntryLayout highlighted = branch;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        a1->SetChoosable(test.choosable);
        a1->SetEnabled(test.enabled);
        const TDropDownEntryLayout layout = a1->LayoutEntry(canvas, row, test.selected);
        EXPECT_EQ(layout.fillsRow, test.fillsRow);
        // The strip follows the selection alone: it stays highlighted even when the entry cannot
        // be chosen and the rest of the row is not filled.
        EXPECT_EQ(layout.expansionStripColor,
                  test.selected ? highlighted.expansionStripColor : plain.expansionStripColor);
        if (!test.enabled)
            EXPECT_EQ(layout.captionColor, MakeColor(128, 128, 128));
        else
            EXPECT_EQ(layout.captionColor,
                      test.highlightedText ? highlighted.captionColor : plain.captionColor);
    }
}

TEST_F(DropDownFixture, PaintingASelectedRowFillsItWithTheSelectionColour)
{
    TSheetCanvas& canvas = *sheet.Canvas();
    const QRect row(0, 0, 120, 18);
    canvas.BeginPaint(row);
    b->PaintEntry(canvas, row, true);
    QImage picture(row.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is given a known colour first.
    picture.fill(Qt::black);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&picture);
        canvas.EndPaint(painter);
    }
    const QColor selection = ResolveColor(b->LayoutEntry(canvas, row, true).rowFillColor);
    // Row 1 near the right edge is clear of the caption; x 1 below lies in the strip, which B has
    // because of B1.
    EXPECT_EQ(picture.pixelColor(118, 1), selection) << "the row's right end";
    EXPECT_EQ(picture.pixelColor(1, 1), selection) << "the expansion strip";
}

} // namespace
