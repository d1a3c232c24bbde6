/*
 * Checks multitexts, which hold one cell for each language the document declares. The tests build
 * a document from markup, change languages or cells, and compare rows of "language=text" with what
 * is expected. They cover matching of values to languages, undo, layout, the palette and the
 * choice of cells for clearing and translating. Saved markup serves as the strictest comparison,
 * because it shows whether a document came back exactly as it was.
 */
#include "localization/multitext.h"

#include "localization/localizationpalette.h"
#include "localizationfixture.h"

#include <gtest/gtest.h>

namespace {

// The cells follow the order of the Language elements, not of the values: DEU stands before ENU in
// the markup but comes second in the row. Names match by exact letter case, so "enu" fills no cell
// although ENU is declared, and FRA has no language at all.
TEST(Multitext, HasOneCellPerLanguageMatchedExactly)
{
    TLocalizedDocument document(DocumentMarkup(
        {LanguageMarkup(QStringLiteral("ENU")), LanguageMarkup(QStringLiteral("DEU")),
         MultitextMarkup(QStringLiteral("Greeting"),
                         {QStringLiteral("enu=wrong case"), QStringLiteral("DEU=Hallo"),
                          QStringLiteral("ENU=Hello"), QStringLiteral("FRA=Bonjour")})}));
    EXPECT_EQ(document.Row(),
              QStringList({QStringLiteral("ENU=Hello"), QStringLiteral("DEU=Hallo")}));
    TMultitextCells& cells = document.Multitext().Cells();
    EXPECT_EQ(cells.CellFor(QStringLiteral("DEU"))->Text(), QStringLiteral("Hallo"));
    EXPECT_EQ(cells.CellFor(QStringLiteral("deu")), nullptr);
    EXPECT_EQ(cells.CellFor(QStringLiteral("FRA")), nullptr);
    // The values of undeclared languages were not read, and are dropped.
    const QString messages = document.MessageTexts().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("enu")) ||
                messages.contains(QStringLiteral("Value")))
        << messages.toStdString();
    const QString saved = document.Saved();
    // The bracket and the trailing space keep the Value attributes of Name and Chars out of the
    // count, leaving the two cell values.
    EXPECT_EQ(saved.count(QStringLiteral("<Value ")), 2) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QStringLiteral("Bonjour")));
    // Read again, the document writes the same.
    TLocalizedDocument read(saved);
    EXPECT_EQ(read.Row(), document.Row());
    EXPECT_EQ(read.Saved(), saved);
    // The snapshot form, which undo and the processors' private copies use,
    // keeps the cells too.
    TLocalizedDocument copy(document.Saved(TFilerMode::Snapshot), TFilerMode::Snapshot);
    EXPECT_EQ(copy.Row(), document.Row());
}

// The steps build on one another: insert a language, name it, fill its two cells, delete it, then
// go back and forth through the undo stack. Saved text is taken at the points to which undo must
// return.
TEST(Multitext, ALanguageAddsAColumnAndItsDeletionUndoesWithItsText)
{
    TLocalizedDocument document(
        DocumentMarkup({LanguageMarkup(QStringLiteral("ENU")),
                        MultitextMarkup(QStringLiteral("Greeting"), {QStringLiteral("ENU=Hello")}),
                        MultitextMarkup(QStringLiteral("Farewell"), {QStringLiteral("ENU=Bye")})}));
    const QString original = document.Saved();

    // The new language has no name yet. It is the edit of its name below that gives both
    // multitexts a cell found as DEU, with empty text.
    auto* added = static_cast<TElement_Language*>(
        document.Root().InsertNewElement(TElement_Language::Class(), nullptr));
    ASSERT_NE(added, nullptr);
    added->NameField().EditValue(QStringLiteral("DEU"));
    EXPECT_EQ(document.Row(0), QStringList({QStringLiteral("ENU=Hello"), QStringLiteral("DEU=")}));
    EXPECT_EQ(document.Row(1), QStringList({QStringLiteral("ENU=Bye"), QStringLiteral("DEU=")}));

    document.Multitext(0)
        .Cells()
        .CellFor(QStringLiteral("DEU"))
        ->EditValue(QStringLiteral("Hallo"));
    document.Multitext(1)
        .Cells()
        .CellFor(QStringLiteral("DEU"))
        ->EditValue(QStringLiteral("Tschüss"));
    const QString filled = document.Saved();
    // The snapshot form also carries identities, so comparing it after the undo shows more than
    // equal text.
    const QString filledSnapshot = document.Saved(TFilerMode::Snapshot);

    document.Delete(document.Language(QStringLiteral("DEU")));
    EXPECT_EQ(document.Row(0), QStringList({QStringLiteral("ENU=Hello")}));
    EXPECT_EQ(document.Row(1), QStringList({QStringLiteral("ENU=Bye")}));

    // One step must bring back the Language element together with the texts of its cells in both
    // multitexts, since the cells vanished through the deletion of the language.
    document.undo.Undo();
    EXPECT_EQ(document.Row(0),
              QStringList({QStringLiteral("ENU=Hello"), QStringLiteral("DEU=Hallo")}));
    EXPECT_EQ(document.Row(1),
              QStringList({QStringLiteral("ENU=Bye"), QStringLiteral("DEU=Tschüss")}));
    EXPECT_EQ(document.Saved(), filled);
    EXPECT_EQ(document.Saved(TFilerMode::Snapshot), filledSnapshot);

    document.undo.Redo();
    EXPECT_EQ(document.Row(0), QStringList({QStringLiteral("ENU=Hello")}));
    // The loop runs until the stack is empty, so the test does not depend on how many steps the
    // edits made.
    while (document.undo.CanUndo())
        document.undo.Undo();
    EXPECT_EQ(document.Saved(), original);
}

TEST(Multitext, WithoutLanguagesAMultitextReportsTheMissingLanguage)
{
    TLocalizedDocument document(DocumentMarkup({MultitextMarkup(QStringLiteral("Greeting"), {})}));
    // The result can be null when there is nothing to report, hence the two assertions before the
    // first item is read.
    const TElementMessages* messages = document.Multitext().MessagesIfAny();
    ASSERT_NE(messages, nullptr);
    ASSERT_GT(messages->Count(), 0);
    // The non-breaking spaces are part of the text. With ordinary spaces the comparison would
    // fail.
    EXPECT_EQ(
        messages->GetItems(0).PlainText(),
        QStringLiteral("Presence of\u00A0at\u00A0least one Language element is\u00A0required"));
    EXPECT_EQ(messages->GetItems(0).level, TMessageLevel::Missing);
}

// Cell positions and sizes exist only after Show. The German text has two lines and the English
// one, so equal heights mean that the row gives its cells a common height. Multitext B has no
// values but still gets both cells, which lets the test see that a collapsed language hides its
// column in each multitext.
TEST(Multitext, CellsStandSideBySideAndCollapsingALanguageHidesItsColumn)
{
    TLocalizedDocument document(DocumentMarkup(
        {LanguageMarkup(QStringLiteral("ENU")), LanguageMarkup(QStringLiteral("DEU")),
         MultitextMarkup(QStringLiteral("A"),
                         {QStringLiteral("ENU=Hello"), QStringLiteral("DEU=Guten Tag,\r\nWelt")}),
         MultitextMarkup(QStringLiteral("B"), {})}));
    document.Show();
    TMultitextCells& first = document.Multitext(0).Cells();
    // The references are used again after the column is collapsed and shown, so collapsing must
    // hide the cells and not destroy them.
    TCustomMultitextCell& english = *first.CellFor(QStringLiteral("ENU"));
    TCustomMultitextCell& german = *first.CellFor(QStringLiteral("DEU"));
    ASSERT_TRUE(english.IsVisible());
    ASSERT_TRUE(german.IsVisible());
    EXPECT_EQ(english.Left(), 0);
    // At least, not equal: a gap between the columns is allowed.
    EXPECT_GE(german.Left(), english.Left() + english.Width());
    EXPECT_EQ(english.Height(), german.Height());
    EXPECT_EQ(first.Width(), german.Left() + german.Width());

    TElement_Language& language = document.Language(QStringLiteral("DEU"));
    language.SetExpanded(false);
    for (size_t i = 0; i < 2; ++i) {
        TMultitextCells& cells = document.Multitext(i).Cells();
        EXPECT_FALSE(cells.CellFor(QStringLiteral("DEU"))->IsVisible());
        EXPECT_TRUE(cells.CellFor(QStringLiteral("ENU"))->IsVisible());
    }
    // No second Show comes before this, so the width must already reflect the hidden column.
    EXPECT_EQ(first.Width(), english.Width());
    // A cell brought into view shows its language's column again.
    document.Multitext(1).Cells().CellFor(QStringLiteral("DEU"))->FocusEntered();
    // Focus entered the cell of multitext B, yet the cell of A is visible again too, because the
    // expanded state belongs to the language.
    EXPECT_TRUE(language.IsExpanded());
    EXPECT_TRUE(german.IsVisible());
}

// The actions start from the ENU cell of multitext A. Clearing the row spares the focused cell and
// clears the others beside it. Clearing the column empties ENU in both multitexts, the focused
// cell included. Clearing all empties the other columns in both and leaves ENU as it is. Cells of
// a disabled language keep their text, as DEU does in two of the cases.
TEST(Multitext, CellActionsClearRowsAndColumnsButNeverDisabledCells)
{
    const QStringList row = {QStringLiteral("ENU=e"), QStringLiteral("DEU=d"),
                             QStringLiteral("FRA=f")};
    const QString markup = DocumentMarkup(
        {LanguageMarkup(QStringLiteral("ENU")), LanguageMarkup(QStringLiteral("DEU")),
         LanguageMarkup(QStringLiteral("FRA")), MultitextMarkup(QStringLiteral("A"), row),
         MultitextMarkup(QStringLiteral("B"), row)});
    struct Case
    {
        const char* name;
        TCellAction action;
        // Disables the DEU language before the action, which must then pass over its cells.
        bool germanDisabled;
        // The rows expected for multitexts A and B after the action.
        QStringList first, second;
    };
    const Case cases[] = {
        {"clear row",
         TCellAction::ClearRow,
         false,
         {"ENU=e", "DEU=", "FRA="},
         {"ENU=e", "DEU=d", "FRA=f"}},
        {"clear row, a disabled language",
         TCellAction::ClearRow,
         true,
         {"ENU=e", "DEU=d", "FRA="},
         {"ENU=e", "DEU=d", "FRA=f"}},
        {"clear column",
         TCellAction::ClearColumn,
         false,
         {"ENU=", "DEU=d", "FRA=f"},
         {"ENU=", "DEU=d", "FRA=f"}},
        {"clear all",
         TCellAction::ClearAll,
         false,
         {"ENU=e", "DEU=", "FRA="},
         {"ENU=e", "DEU=", "FRA="}},
        {"clear all, a disabled language",
         TCellAction::ClearAll,
         true,
         {"ENU=e", "DEU=d", "FRA="},
         {"ENU=e", "DEU=d", "FRA="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that no case sees the cleared cells or the undo steps
        // of the one before.
        TLocalizedDocument document(markup);
        if (c.germanDisabled)
            document.Language(QStringLiteral("DEU")).SetDisabled(true);
        // Taken after the language is disabled, so the single undo below has to reverse only the
        // clearing.
        const QString before = document.Saved();
        TCustomMultitextCell& focused =
            *document.Multitext(0).Cells().CellFor(QStringLiteral("ENU"));
        // Choosing the cells and emptying them are separate steps. The translation test below uses
        // the choice alone.
        ClearCells(CellsOfAction(focused, c.action));
        EXPECT_EQ(document.Row(0), c.first);
        EXPECT_EQ(document.Row(1), c.second);
        // One step undoes it all.
        document.undo.Undo();
        EXPECT_EQ(document.Saved(), before);
    }
}

// Offered items are looked up one by one, so neither their order nor further items in the list
// matter. Running the row item from the ENU cell then has the same effect as the action itself:
// DEU is emptied and ENU stays.
TEST(Multitext, CellsOfferTheClearActionsOnThePalette)
{
    TLocalizedDocument document(DocumentMarkup(
        {LanguageMarkup(QStringLiteral("ENU")), LanguageMarkup(QStringLiteral("DEU")),
         MultitextMarkup(QStringLiteral("A"),
                         {QStringLiteral("ENU=e"), QStringLiteral("DEU=d")})}));
    TCustomMultitextCell& english = *document.Multitext().Cells().CellFor(QStringLiteral("ENU"));
    const TLocalizationPaletteItems& items = LocalizationPaletteItems();
    const TPaletteItems offered = CollectElementItems(english);
    // The casts give the three items one common pointer type, which the braced list needs.
    for (TPaletteItem* item :
         {static_cast<TPaletteItem*>(items.clearColumn), static_cast<TPaletteItem*>(items.clearRow),
          static_cast<TPaletteItem*>(items.clearAll)})
        EXPECT_NE(std::find(offered.begin(), offered.end(), item), offered.end());
    RunOn(*items.clearRow, english, QString());
    EXPECT_EQ(document.Row(), QStringList({QStringLiteral("ENU=e"), QStringLiteral("DEU=")}));
    EXPECT_EQ(FindElementItem(ProgramPalette().palette, TElement_Language::Class()),
              items.language);
}

// With ENU as source, A has only its source text and B only DEU. The empty cells are therefore DEU
// and FRA in A, and ENU and FRA in B. The ENU cell of B is never chosen, being in the source
// language, and the DEU cell of B is left out because it has text. That leaves three cells for
// TranslateAll.
TEST(Multitext, TranslationActionsTakeEmptyCellsOutsideTheSourceLanguage)
{
    TLocalizedDocument document(DocumentMarkup(
        {LanguageMarkup(QStringLiteral("ENU")), LanguageMarkup(QStringLiteral("DEU")),
         LanguageMarkup(QStringLiteral("FRA")),
         MultitextMarkup(QStringLiteral("A"), {QStringLiteral("ENU=e")}),
         MultitextMarkup(QStringLiteral("B"), {QStringLiteral("DEU=d")})}));
    TMultitextCells& first = document.Multitext(0).Cells();
    TMultitextCells& second = document.Multitext(1).Cells();
    TCustomMultitextCell& german = *first.CellFor(QStringLiteral("DEU"));
    // Each call starts from the DEU cell of A, with ENU as the source language.
    const auto cells = [&](TCellAction action) {
        return CellsOfAction(german, action, QStringLiteral("ENU"));
    };
    using TCells = std::vector<TCustomMultitextCell*>;
    EXPECT_EQ(cells(TCellAction::Translate), TCells({&german}));
    EXPECT_EQ(cells(TCellAction::TranslateColumn), TCells({&german}));
    // Vectors compare in order, so the row must come from left to right, and for TranslateAll the
    // cells of A before those of B.
    EXPECT_EQ(cells(TCellAction::TranslateRow),
              TCells({&german, first.CellFor(QStringLiteral("FRA"))}));
    EXPECT_EQ(cells(TCellAction::TranslateAll),
              TCells({&german, first.CellFor(QStringLiteral("FRA")),
                      second.CellFor(QStringLiteral("FRA"))}));
}

// An untranslatable span may be inserted into a cell, but not into another span, and a cell does
// not take a multitext.
TEST(Multitext, UntranslatableStandsInCellsButNotInItself)
{
    // Written out by hand, since MultitextMarkup puts a single run of characters into each value.
    TLocalizedDocument document(DocumentMarkup(
        {LanguageMarkup(QStringLiteral("ENU")),
         QStringLiteral("<Multitext><Name Value=\"A\"/><Cells><Value Language=\"ENU\">"
                        "<Chars Value=\"Open \"/><Untranslatable><Chars Value=\"Tessel\"/>"
                        "</Untranslatable></Value></Cells></Multitext>")}));
    TCustomMultitextCell& cell = *document.Multitext().Cells().CellFor(QStringLiteral("ENU"));
    std::vector<TElement_Untranslatable*> spans;
    cell.CollectAll(spans);
    // An assertion, because the span is accessed by index from here on.
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0]->Text(), QStringLiteral("Tessel"));
    TElementClasses inCell, inSpan;
    cell.CollectInsertableClasses(inCell);
    spans[0]->CollectInsertableClasses(inSpan);
    EXPECT_NE(std::find(inCell.begin(), inCell.end(), &TElement_Untranslatable::Class()),
              inCell.end());
    EXPECT_EQ(std::find(inSpan.begin(), inSpan.end(), &TElement_Untranslatable::Class()),
              inSpan.end());
    EXPECT_EQ(std::find(inCell.begin(), inCell.end(), &TElement_Multitext::Class()), inCell.end());
    // Reading and saving again must keep the span inside the cell's text.
    TLocalizedDocument read(document.Saved());
    EXPECT_EQ(read.Saved(), document.Saved());
}

} // namespace
