/*
 * Tests how comments on a sheet are laid out and painted: wrapping, stacked paragraphs, caret
 * places, embedded signs, marks for whitespace, and the effect of typing on what lies below. The
 * tests load a fixture document, show it at a given width and then compare the textor's rows with
 * the comment's bounds or with the pixels of the painted sheet. Rows are measured in the textor's
 * coordinates, so the helpers move them to sheet coordinates before pixels are counted. The pixel
 * checks compare amounts of ink or difference rather than exact pictures.
 */
#include "library/commentelements.h"

#include "documentfixture.h"
#include "library/signelements.h"
#include "render/sheetcanvas.h"
#include "textor/paragraph.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Collects the rows in order by following NextRow; the pointers lead to the paragraph's own rows,
// not to copies.
std::vector<const TRow*> RowsOf(const TParagraph& paragraph)
{
    std::vector<const TRow*> rows;
    for (const TRow* row = paragraph.FirstRow(); row; row = row->NextRow())
        rows.push_back(row);
    return rows;
}

// Paragraphs are numbered from 0, and the number must be below the paragraph count because the
// walk does not check for the end.
TParagraph& ParagraphAt(const TTextorElement& element, int number)
{
    TParagraph* paragraph = element.Textor().FirstParagraph();
    while (number-- > 0)
        paragraph = paragraph->Next();
    return *paragraph;
}

// The width of what a row starts with, up to the first place the text could
// break: the least the row before would have had to take in.
int FirstWordWidth(const TTextor& textor, const TRow& row)
{
    // Moves at least one position before asking for a break, so a break at the row's very start
    // does not count. With Stay the walk ends at the paragraph's end, which makes a last word
    // without a break run up to there.
    TTextPosition at = row.StartPosition();
    do {
        if (!textor.NextPosition(at, TParagraphCrossing::Stay))
            break;
    } while (!textor.CanBreakBetween(textor.CharBefore(at), textor.CharAfter(at)));
    return textor.XOfPosition(row, at);
}

QMargins CommentInsets(const TFixtureDocument& document)
{
    return document.sheet->Canvas()->ElementPadding(steComment);
}

// A rectangle of the textor's coordinates in the painted sheet's.
QRect OnSheet(const TTextorElement& element, const QRect& rect)
{
    // The textor's coordinates start at the content origin, so that is added before converting;
    // the size stays as it is.
    return QRect(element.LocalToSheet(element.ContentOrigin() + rect.topLeft()), rect.size());
}

// The pixels of rect that are not of its most common colour.
int InkPixels(const QImage& image, const QRect& rect)
{
    // Takes the most common colour as the background: if 70 of 100 pixels share one colour, the
    // result is 30. An empty rectangle gives 0.
    std::map<QRgb, int> counts;
    // Clipped to the image so that no pixel outside it is read.
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    return int(inside.width() * inside.height()) - most;
}

// Does not clip, so rect must lie within both images. An empty rectangle gives 0.
int DifferingPixels(const QImage& a, const QImage& b, const QRect& rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

TEST(CommentLayout, RowsAreFullAndWrapAtTheCommentsOwnWidthOnAnySheet)
{
    TFixtureDocument document("wrapping.tsl");
    std::vector<size_t> rowCounts;
    // Narrower and wider than a comment may be: its 720 pixels, not the sheet,
    // decide where the text wraps.
    for (const int sheetWidth : {1000, 400}) {
        SCOPED_TRACE(sheetWidth);
        document.Show(sheetWidth);
        TElement_Comment& comment = *document.Comments().at(0);
        const QMargins insets = CommentInsets(document);
        // The 720 pixels include the padding, so the text gets what is left between the insets.
        const int width = 720 - insets.left() - insets.right();
        EXPECT_EQ(comment.LayoutWidth(), width);
        EXPECT_LE(comment.Width(), 720);

        const std::vector<const TRow*> rows = RowsOf(ParagraphAt(comment, 0));
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LE(comment.Textor().RowLeft(*rows[i]) + rows[i]->Width(), width);
            if (i + 1 < rows.size()) {
                // A row is full if the next row's first word would not have fitted. At a width of
                // 700, a row of 650 followed by a word of 60 passes, as 710 is too wide. The last
                // row has no successor and may be short.
                EXPECT_GT(rows[i]->Width() + FirstWordWidth(comment.Textor(), *rows[i + 1]), width);
            }
        }
        rowCounts.push_back(rows.size());
    }
    // At least three rows, so that the wrapping checks above have real breaks to look at.
    EXPECT_GE(rowCounts[0], 3u);
    EXPECT_EQ(rowCounts[0], rowCounts[1]);
}

TEST(CommentLayout, ParagraphsStackAndTheCommentIsAsTallAsItsText)
{
    TFixtureDocument document("wrapping.tsl");
    document.Show(800);
    TElement_Comment& comment = *document.Comments().at(0);
    const TTextor& textor = comment.Textor();
    ASSERT_EQ(textor.ParagraphCount(), 4);

    // Carries the bottom of the previous paragraph; the next one must start exactly there, without
    // gap or overlap. After the loop it is the height of the whole text.
    int bottom = 0;
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
         paragraph = paragraph->Next()) {
        ASSERT_NE(paragraph->FirstRow(), nullptr);
        EXPECT_EQ(paragraph->FirstRow()->Top(), bottom);
        EXPECT_GT(RowHeight(*paragraph->FirstRow()), 0);
        bottom = paragraph->LastRow()->Bottom();
    }
    // The empty third paragraph still takes a line.
    EXPECT_EQ(RowsOf(ParagraphAt(comment, 2)).size(), 1u);
    EXPECT_EQ(ParagraphAt(comment, 2).FirstRow()->Width(), 0);

    const QMargins insets = CommentInsets(document);
    EXPECT_EQ(textor.ContentHeight(), bottom);
    EXPECT_EQ(comment.Height(), textor.ContentHeight() + insets.top() + insets.bottom());
    EXPECT_EQ(comment.Width(), textor.ContentWidth() + insets.left() + insets.right());
}

TEST(CommentLayout, TheCaretAtAWrapPointGoesToTheRowThatIsPreferred)
{
    TFixtureDocument document("wrapping.tsl");
    document.Show(800);
    const TTextor& textor = document.Comments().at(0)->Textor();
    const std::vector<const TRow*> rows = RowsOf(*textor.FirstParagraph());
    ASSERT_GE(rows.size(), 2u);
    // A wrap point is one text position that belongs to two rows, as the end of the upper and the
    // start of the lower. Only the preference decides where the caret is drawn.
    const TTextPosition wrap = rows[0]->EndPosition();
    ASSERT_EQ(wrap, rows[1]->StartPosition());

    const int caretWidth = 2;
    struct Case
    {
        const char* name;
        TRowPreference preference;
        const TRow* row;
        // The caret is centred on the position, so at a width of 2 it begins one pixel to the
        // left: at -1 for the start of a row.
        int left; // in the textor's coordinates
    } cases[] = {
        {"end of the upper row", TRowPreference::Upper, rows[0], rows[0]->Width() - caretWidth / 2},
        {"start of the lower row", TRowPreference::Lower, rows[1], -caretWidth / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRow* row = textor.RowOfPosition(wrap, c.preference);
        ASSERT_EQ(row, c.row);
        // QRect built from two corner points includes both of them, hence the - 1 on the right and
        // bottom edges.
        EXPECT_EQ(textor.CaretRect(*row, wrap, caretWidth),
                  QRect(QPoint(c.left, RowTop(*c.row)),
                        QPoint(c.left + caretWidth - 1, c.row->Bottom() - 1)));
    }
}

TEST(CommentLayout, EmbeddedSignsStandOnTheirRowsBaseline)
{
    TFixtureDocument document("signs.tsl");
    document.Show(800);
    TElement_Comment& comment = *document.Comments().at(0);
    const TTextor& textor = comment.Textor();
    const QImage picture = document.Paint();

    int signs = 0;
    TParagraph& paragraph = *textor.FirstParagraph();
    for (TPortion* portion = paragraph.FirstPortion(); portion; portion = portion->Next()) {
        // Null for a portion that holds no element, such as plain text; those are skipped.
        TVisualElement* sign = comment.ElementOfPortion(portion);
        if (!sign)
            continue;
        ++signs;
        SCOPED_TRACE(sign->ElementClass().ClassName().toStdString());
        ASSERT_NE(dynamic_cast<TCustomSignElement*>(sign), nullptr);
        EXPECT_EQ(sign->VisualParent(), &comment);
        // The place just before the sign. Should the sign be the first thing in a wrapped row,
        // Lower picks that row and not the end of the one above.
        const TTextPosition before{&paragraph, portion, 0};
        const TRow& row = *textor.RowOfPosition(before, TRowPreference::Lower);
        const QPoint origin = comment.ContentOrigin();
        // One pixel of margin on either side of an embedded element.
        EXPECT_EQ(sign->Left(),
                  origin.x() + textor.RowLeft(row) + textor.XOfPosition(row, before) + 1);
        // Top plus height less descent is the sign's own baseline, which has to meet the baseline
        // of the row.
        EXPECT_EQ(sign->Top() + sign->Height() - sign->Descent(), origin.y() + Baseline(row));
        EXPECT_GE(RowHeight(row), sign->Height());
        // Its picture is painted where it stands.
        const QRect onSheet(sign->LocalToSheet(QPoint(0, 0)), sign->BoundsRect().size());
        EXPECT_GT(InkPixels(picture, onSheet), onSheet.width() * onSheet.height() / 4);
    }
    // Without this count the test would pass if the loop found no signs at all.
    EXPECT_EQ(signs, 2);
}

TEST(CommentPainting, EveryCommentShowsTheTextOfItsFirstRow)
{
    for (const char* name : {"wrapping.tsl", "whitespace.tsl", "signs.tsl"}) {
        SCOPED_TRACE(name);
        TFixtureDocument document(name);
        document.Show(800);
        const QImage picture = document.Paint();
        for (TElement_Comment* comment : document.Comments()) {
            const TRow& first = *comment->Textor().FirstParagraph()->FirstRow();
            const QRect row = OnSheet(*comment, comment->Textor().RowRect(first));
            EXPECT_GT(InkPixels(picture, row), row.width() / 2);
        }
    }
}

TEST(CommentPainting, WhitespaceMarksShowWhereTheSettingAsksForThem)
{
    TFixtureDocument document("whitespace.tsl");
    document.Show(800);
    const TElement_Comment& comment = *document.Comments().at(0);
    const TTextor& textor = comment.Textor();
    const QImage plain = document.Paint();
    // The first picture is taken before the setting changes and the second after it, so
    // differences between the two show the marks.
    document.settings.NonPrintingCharacters().SetValue(true);
    const QImage marked = document.Paint();

    // The extent of the characters [from, to) of a one-row paragraph on the sheet.
    const auto extent = [&](int paragraph, int from, int to) {
        const TParagraph& p = ParagraphAt(comment, paragraph);
        const TRow& row = *p.FirstRow();
        const int left = textor.XOfPosition(row, p.PositionAtOffset(from));
        const int right = textor.XOfPosition(row, p.PositionAtOffset(to));
        return OnSheet(comment, QRect(left, RowTop(row), right - left, RowHeight(row)));
    };
    const TRow& firstRow = *ParagraphAt(comment, 0).FirstRow();
    const TRow& lastRow = *ParagraphAt(comment, 1).FirstRow();
    // A strip of 10 pixels from the end of the row's text, where a paragraph mark would be drawn.
    const auto afterRow = [&](const TRow& row) {
        return OnSheet(comment, QRect(row.Width(), RowTop(row), 10, RowHeight(row)));
    };
    struct Case
    {
        const char* name;
        QRect where;
        bool marked;
    } cases[] = {
        {"tab", extent(0, 4, 5), true},
        {"paragraph mark", afterRow(firstRow), true},
        {"space", extent(1, 3, 4), true},
        {"no-break space", extent(1, 13, 14), true},
        {"no mark after the last paragraph", afterRow(lastRow), false},
        {"letters", extent(1, 0, 3), false},
    };
    // Makes sure the fixture really has a no-break space at the offset that the case above relies
    // on.
    ASSERT_EQ(textor.CharAfter(ParagraphAt(comment, 1).PositionAtOffset(13)), 0xA0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty rectangle has no differing pixels, so the unmarked cases would pass without
        // having looked at anything.
        ASSERT_GT(c.where.width(), 0);
        // The italic comment font reaches a little into its neighbours, so the
        // marks are told by what they change, not by blank space around them.
        if (c.marked) {
            EXPECT_GT(DifferingPixels(plain, marked, c.where), 2); // a dot at least
        } else {
            EXPECT_EQ(DifferingPixels(plain, marked, c.where), 0);
        }
    }
}

} // namespace

namespace {

TEST(CommentsOnASheet, TypingALineMovesTheCommentsBelowAndGrowsTheSheet)
{
    TFixtureDocument document("signs.tsl");
    document.Show(800);
    const std::vector<TElement_Comment*> comments = document.Comments();
    ASSERT_GE(comments.size(), 2u);
    TElement_Comment& first = *comments[0];
    // The old positions are kept before typing, as the layout changes with it.
    const int secondTop = comments[1]->Top();
    const int sheetHeight = document.sheet->SheetElement().Height();

    first.SetFocus(QString(), QPoint());
    // Ctrl+End puts the caret at the end of the comment, so Enter opens a new paragraph there and
    // the x lands in it.
    document.sheet->KeyDown(TKey::End, ssCtrl);
    document.sheet->KeyDown(TKey::Enter, 0);
    document.sheet->KeyPress(u'\r');
    document.sheet->KeyPress(u'x');
    // The distance from the first paragraph's bottom to the last one's. This equals the height
    // added by typing because the comment starts out as a single paragraph.
    const int grown = first.Textor().LastParagraph()->LastRow()->Bottom() -
                      first.Textor().FirstParagraph()->LastRow()->Bottom();
    ASSERT_GT(grown, 0);
    // The comment below and the sheet must both change by exactly that height, so the spacing
    // between them is kept.
    EXPECT_EQ(comments[1]->Top(), secondTop + grown);
    EXPECT_EQ(document.sheet->SheetElement().Height(), sheetHeight + grown);
}

} // namespace
