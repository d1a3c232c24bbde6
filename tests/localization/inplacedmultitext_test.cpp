/*
 * Tests the multitext that stands inside text, next to the multitext element that stands in the
 * body. Both are stored under the same knot name, so the place where a knot is read decides which
 * class it becomes. The tests build markup from "language=text" pairs, load it, and check the
 * classes, the order of the cells, the geometry on a sheet and the result of saving and reading
 * again.
 */
#include "localization/inplacedmultitext.h"

#include "elements/unaccepted.h"
#include "localizationfixture.h"
#include "processing/processingclasses.h"
#include "processing/textelement.h"

#include <gtest/gtest.h>

namespace {

// The cells knot of a multitext with a "Value" per language=text pair.
QString CellsMarkup(const QStringList& values)
{
    QString markup = QStringLiteral("<Cells>");
    for (const QString& value : values) {
        // Splits at the first equals sign, so the text may contain more of them: "ENU=a=b" gives
        // ENU and "a=b".
        const qsizetype equals = value.indexOf(u'=');
        // Both parts go into attributes unescaped, so a value must not contain quotes, ampersands
        // or angle brackets. The two-argument arg fills both places in one pass, which leaves a
        // "%1" inside the text alone.
        markup += QStringLiteral("<Value Language=\"%1\"><Chars Value=\"%2\"/></Value>")
                      .arg(value.left(equals), value.mid(equals + 1));
    }
    return markup + QStringLiteral("</Cells>");
}

// A text element whose value holds "Say " and an inline multitext.
QString TextWithInlineMarkup(const QString& name, const QStringList& values)
{
    return QStringLiteral("<Text><Name Value=\"%1\"/><Value><Chars Value=\"Say \"/>"
                          "<Multitext>%2</Multitext></Value></Text>")
        .arg(name, CellsMarkup(values));
}

// Writes the cells in their current order in the form CellsMarkup takes, so a row can be compared
// with the list it was built from.
QStringList RowOf(const TCustomMultitextCells& cells)
{
    QStringList row;
    for (TCustomMultitextCell* cell : cells.Cells())
        row << cell->LanguageName() + u'=' + cell->Text();
    return row;
}

TEST(InplacedMultitext, StoredAsMultitextAndReadAsTheClassAllowedWhereItStands)
{
    const QStringList languages{LanguageMarkup(QStringLiteral("ENU")),
                                LanguageMarkup(QStringLiteral("DEU"))};
    TLocalizedDocument document(DocumentMarkup(
        languages +
        QStringList{
            MultitextMarkup(QStringLiteral("Greeting"),
                            {QStringLiteral("ENU=Hello"), QStringLiteral("DEU=Hallo")}),
            TextWithInlineMarkup(QStringLiteral("Line"),
                                 {QStringLiteral("DEU=Tschüss"), QStringLiteral("ENU=Bye")}),
            // A multitext inside a cell is none: it stays as it was written.
            MultitextMarkup(QStringLiteral("Nested"), {})
                .replace(QStringLiteral("<Cells>"),
                         QStringLiteral("<Cells><Value Language=\"ENU\"><Multitext/></Value>"))}));

    // In the body the multitext element, in text the inline one.
    ASSERT_EQ(document.All<TElement_Multitext>().size(), 2u);
    // The trailing underscore is needed because inline is a keyword.
    const std::vector<TElement_InplacedMultitext*> inline_ =
        document.All<TElement_InplacedMultitext>();
    ASSERT_EQ(inline_.size(), 1u);
    // The markup gave DEU first, but the cells follow the order of the Language elements: ENU,
    // then DEU.
    EXPECT_EQ(RowOf(inline_[0]->Cells()),
              QStringList({QStringLiteral("ENU=Bye"), QStringLiteral("DEU=Tschüss")}));
    EXPECT_NE(dynamic_cast<TTextValueField*>(inline_[0]->Parent()), nullptr);
    // The multitext written inside a cell is kept as an unaccepted element, and loading it
    // produces no message.
    EXPECT_EQ(document.All<TElement_Unaccepted>().size(), 1u);
    EXPECT_TRUE(document.MessageTexts().isEmpty())
        << document.MessageTexts().join(u'\n').toStdString();

    // Both save under "Multitext" and read back as they were.
    const QString saved = document.Saved();
    EXPECT_FALSE(saved.contains(QStringLiteral("Inplaced"))) << saved.toStdString();
    // Four opening tags: Greeting, the inline one, Nested and the one kept inside its cell. The
    // search text has no closing bracket, so tags with attributes count too.
    EXPECT_EQ(saved.count(QStringLiteral("<Multitext")), 4) << saved.toStdString();
    TLocalizedDocument read(saved);
    EXPECT_EQ(read.All<TElement_InplacedMultitext>().size(), 1u);
    EXPECT_EQ(read.All<TElement_Multitext>().size(), 2u);
    EXPECT_EQ(read.Saved(), saved);
    // A snapshot has to restore the inline class and its cells as well, not only the document
    // form.
    TLocalizedDocument copy(document.Saved(TFilerMode::Snapshot), TFilerMode::Snapshot);
    ASSERT_EQ(copy.All<TElement_InplacedMultitext>().size(), 1u);
    EXPECT_EQ(RowOf(copy.All<TElement_InplacedMultitext>()[0]->Cells()),
              RowOf(inline_[0]->Cells()));
}

TEST(InplacedMultitext, TextTakesItButNoCellDoes)
{
    TLocalizedDocument document(
        DocumentMarkup({LanguageMarkup(QStringLiteral("ENU")),
                        MultitextMarkup(QStringLiteral("Greeting"), {QStringLiteral("ENU=Hi")})}));
    const TElementClasses& text = TextContentInlineClasses();
    EXPECT_NE(std::find(text.begin(), text.end(), &TElement_InplacedMultitext::Class()),
              text.end());
    TElementClasses inCell;
    // This is the cell that holds "Hi".
    document.Multitext().Cells().Cells().at(0)->CollectInsertableClasses(inCell);
    EXPECT_EQ(std::find(inCell.begin(), inCell.end(), &TElement_InplacedMultitext::Class()),
              inCell.end());
    // Finding another inline class in the list shows that the multitext is left out on purpose and
    // that the list is not simply empty.
    EXPECT_NE(std::find(inCell.begin(), inCell.end(), &TElement_Untranslatable::Class()),
              inCell.end());
}

TEST(InplacedMultitext, IsAsLargeAsItsCellsThatTouchEachOther)
{
    TLocalizedDocument document(DocumentMarkup(
        {LanguageMarkup(QStringLiteral("ENU")), LanguageMarkup(QStringLiteral("DEU")),
         TextWithInlineMarkup(QStringLiteral("Line"), {QStringLiteral("ENU=Bye"),
                                                       QStringLiteral("DEU=Auf Wiedersehen")})}));
    document.Show();
    TElement_InplacedMultitext& multitext = *document.All<TElement_InplacedMultitext>().at(0);
    TInplacedMultitextCells& cells = multitext.Cells();
    TCustomMultitextCell& english = *cells.CellFor(QStringLiteral("ENU"));
    TCustomMultitextCell& german = *cells.CellFor(QStringLiteral("DEU"));
    // The second cell begins exactly where the first ends, with no gap or overlap.
    EXPECT_EQ(german.Left(), english.Left() + english.Width());
    EXPECT_EQ(cells.BoundsRect(), QRect(0, 0, german.Left() + german.Width(), german.Height()));
    // The element adds nothing around its cells: width, height and descent are passed on
    // unchanged.
    EXPECT_EQ(multitext.Width(), cells.Width());
    EXPECT_EQ(multitext.Height(), cells.Height());
    EXPECT_EQ(multitext.Descent(), cells.Descent());

    // Starts with a value that neither check expects, so a call that leaves it unset is noticed.
    TSheetThemeElement frame = steSheet;
    ASSERT_TRUE(english.FrameThemeElement(frame));
    EXPECT_EQ(frame, steSubstitutionHorzFirst);
    german.FrameThemeElement(frame);
    EXPECT_EQ(frame, steSubstitutionHorzNext);
    // With the first language collapsed the second cell comes first.
    document.Language(QStringLiteral("ENU")).SetExpanded(false);
    // The variable still holds the frame of a following cell, so the new value must come from this
    // call.
    german.FrameThemeElement(frame);
    EXPECT_EQ(frame, steSubstitutionHorzFirst);
    // The collapsed language takes up no width: the German cell moves to 0 and alone makes up the
    // width of the element.
    EXPECT_EQ(german.Left(), 0);
    EXPECT_EQ(multitext.Width(), german.Width());
}

TEST(InplacedMultitext, WithoutLanguagesAnEmptySquareThatReportsIt)
{
    TLocalizedDocument document(DocumentMarkup({TextWithInlineMarkup(QStringLiteral("Line"), {})}));
    document.Show();
    TElement_InplacedMultitext& multitext = *document.All<TElement_InplacedMultitext>().at(0);
    // With no cells to take a size from, the element falls back to a fixed square.
    EXPECT_EQ(multitext.Width(), 20);
    EXPECT_EQ(multitext.Height(), 20);
    // The pointer may be null when there are no messages, so it is checked before use.
    const TElementMessages* messages = multitext.MessagesIfAny();
    ASSERT_NE(messages, nullptr);
    ASSERT_GT(messages->Count(), 0);
    EXPECT_EQ(
        messages->GetItems(0).PlainText(),
        QStringLiteral("Presence of\u00A0at\u00A0least one Language element is\u00A0required"));
}

} // namespace
