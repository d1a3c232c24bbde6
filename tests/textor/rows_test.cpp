/*
 * Checks how a textor breaks paragraphs into rows and how it answers questions about them: places,
 * hits, visible rows and painting. TFixedAttributes makes each unit 10 pixels wide, so the tables
 * can hold results worked out by hand, while TRowsTextor lets a test set width, margins and
 * attributes and counts wraps. The larger tests have no tables and compare with a second answer
 * instead: a plain wrap, a walk over the rows, or the same text laid out afresh. Painting is
 * checked through g_paintLog, which the RowsPaint fixture points at its own log while it lives. A
 * test sets the width before SetText, so that the first layout already uses it.
 */
#include "textor/rows.h"

#include "testsupport/qtprinters.h"
#include "textor/textor.h"
#include "textortestsupport.h"

#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// What the attributes were asked to paint, while a test listens.
std::vector<std::string>* g_paintLog = nullptr;

// Fixed-pitch attributes, so that every break and coordinate is known exactly:
// each code unit is pitch pixels wide and a tab stop every 4 units.
class TFixedAttributes final : public TTextAttributes
{
public:
    // The descriptor is a local static, so it is built on the first call and later calls return
    // the same object. Its factory makes default attributes, with ascent 8 and descent 2.
    static const TAttributesClass& StaticClass()
    {
        static const TAttributesClass attributesClass{
            "TFixedAttributes", &TTextAttributes::StaticClass(),
            [] { return std::unique_ptr<TAttributes>(std::make_unique<TFixedAttributes>()); }};
        return attributesClass;
    }
    const TAttributesClass& Class() const override { return StaticClass(); }

    // ChangedAttributes gets no base here, so the callback alone decides what differs from the
    // defaults. The lambda may write the private fields because it stands inside a member
    // function.
    static TTextAttributesRef Make(int ascent, int descent)
    {
        return ChangedAttributes<TFixedAttributes>(nullptr, [&](TFixedAttributes& a) {
            a.m_ascent = ascent;
            a.m_descent = descent;
        });
    }

    // The base part is copied first. The heights follow only when the source is of this class too;
    // from other attributes the present ascent and descent stay as they are.
    void Assign(const TAttributes& source) override
    {
        TTextAttributes::Assign(source);
        if (const auto* fixed = dynamic_cast<const TFixedAttributes*>(&source)) {
            m_ascent = fixed->m_ascent;
            m_descent = fixed->m_descent;
        }
    }
    // Relies on the base comparison to turn down attributes of another class, since the
    // static_cast after it is valid only for a TFixedAttributes. A new field must be added both
    // here and in Assign.
    bool Equals(const TAttributes& other) const override
    {
        if (!TTextAttributes::Equals(other))
            return false;
        const auto& fixed = static_cast<const TFixedAttributes&>(other);
        return m_ascent == fixed.m_ascent && m_descent == fixed.m_descent;
    }

    int Ascent() const override { return m_ascent; }
    int Descent() const override { return m_descent; }
    int TabWidth() const override { return 4 * kPitch; }
    // Counts UTF-16 code units, not characters, so a surrogate pair would be 20 pixels wide. An
    // empty run is 0 wide.
    int TextWidth(QStringView chars) const override { return kPitch * int(chars.size()); }
    // Left empty, so painting a background adds no entry to the log and the expected logs list
    // only texts, marks and tabs.
    void PaintBackground(TSheetCanvas&, TPaintFlags, TTextPaintFlags, const QRect&,
                         const QRect&) const override
    {
    }
    // Logs the left edge and the width: a tab that starts a row and runs to the first stop gives
    // "tab@0+40".
    void PaintTabs(TSheetCanvas&, TPaintFlags, TTextPaintFlags, int width, int, int x,
                   const QRect&) const override
    {
        if (g_paintLog)
            g_paintLog->push_back("tab@" + std::to_string(x) + "+" + std::to_string(width));
    }
    // Logs the text, its x and its baseline, with a trailing "s" when painted as selected: "bb" at
    // the start of a second row gives "bb@0,18". The returned width is the one TextWidth gives for
    // the same text, so painting and layout agree on where the next piece starts.
    int PaintText(TSheetCanvas&, TPaintFlags, TTextPaintFlags flags, QStringView chars,
                  int baseline, int x, const QRect&) const override
    {
        if (g_paintLog)
            g_paintLog->push_back(chars.toString().toStdString() + "@" + std::to_string(x) + "," +
                                  std::to_string(baseline) + (flags & tpfSelected ? "s" : ""));
        return TextWidth(chars);
    }

    static constexpr int kPitch = 10;

private:
    int m_ascent = 8;
    int m_descent = 2;
};

// Proportional attributes whose run width is not the sum of its units: some
// pairs kern, and the run's total is scaled and rounded up once. The width
// still never shrinks as a run grows, as with a real font.
class TProportionalAttributes final : public TUnpaintedAttributes
{
public:
    static const TAttributesClass& StaticClass()
    {
        static const TAttributesClass attributesClass{
            "TProportionalAttributes", &TTextAttributes::StaticClass(), [] {
                return std::unique_ptr<TAttributes>(std::make_unique<TProportionalAttributes>());
            }};
        return attributesClass;
    }
    const TAttributesClass& Class() const override { return StaticClass(); }
    // There are no fields to set, so the callback does nothing.
    static TTextAttributesRef Make()
    {
        return ChangedAttributes<TProportionalAttributes>(nullptr, [](auto&) {});
    }

    int Ascent() const override { return 8; }
    int Descent() const override { return 2; }
    int TabWidth() const override { return 40; }
    // Sums tenths, takes nine tenths of the total and rounds up once for the whole run. "W" is 140
    // tenths and gives 13, "a" is 75 and gives 7, but "Wa" is 195 and gives 18, not 20. Code that
    // adds up separately measured pieces would therefore get wrong row ends. An empty run gives 99
    // / 100, which is 0.
    int TextWidth(QStringView chars) const override
    {
        int tenths = 0;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const char16_t ch = chars[i].unicode();
            tenths += ch == u' '                 ? 40
                      : ch == u'i' || ch == u'l' ? 25
                      : ch == u'm' || ch == u'W' ? 140
                                                 : 75;
            // The pair counts only when both units are in the measured run, so an "a" that starts
            // a row after a "W" keeps its full width. The 20 taken off is less than the 75 just
            // added, which keeps the width growing with each unit.
            if (i > 0 && chars[i - 1] == u'W' && ch == u'a')
                tenths -= 20;
        }
        return (tenths * 9 + 99) / 100;
    }
};

// Rows of 10 pixels (ascent 8, descent 2) and units 10 pixels wide.
class TRowsTextor : public TTextor
{
public:
    // Zero means no limit: paragraphs then stay in one row.
    int width = 0;
    QMargins margins;
    // Paragraphs wrapped again (not only moved) since the last reset.
    int wrapped = 0;

    // Fixed-pitch attributes unless a test gives others.
    TTextAttributesRef attributes;

    TTextAttributesRef DefaultTextAttributes() const override
    {
        return attributes ? attributes : TFixedAttributes::Make(8, 2);
    }
    int AvailableWidth() const override { return width; }
    QMargins ElementMargins() const override { return margins; }
    bool LineBreaksAllowed() const override { return true; }
    bool TabsAllowed() const override { return true; }
    // The validity must be read before the base call, which does the layout. A paragraph that
    // arrives still valid is only being moved and is not counted.
    void LayoutParagraph(TParagraph& paragraph, int availableWidth, const QMargins& elementMargins,
                         QPoint origin) override
    {
        if (!paragraph.IsLayoutValid())
            ++wrapped;
        TTextor::LayoutParagraph(paragraph, availableWidth, elementMargins, origin);
    }
};

// Row contents joined by "|", paragraphs by " / ".
std::string DumpRows(const TTextor& textor)
{
    // The separators go in front of each row or paragraph but the first, so an empty row still
    // shows: two empty paragraphs give " / ". A space at a break belongs to the row it ends, as in
    // "aaa |bbb".
    std::string out;
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
         paragraph = paragraph->Next()) {
        if (paragraph != textor.FirstParagraph())
            out += " / ";
        for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow()) {
            if (row != paragraph->FirstRow())
                out += "|";
            out += textor.RangeText(TTextRange{row->StartPosition(), row->EndPosition()})
                       .toStdString();
        }
    }
    return out;
}

// Bottoms are measured from the top of the whole text, not of the paragraph, so they go on growing
// from one paragraph to the next.
std::vector<int> Bottoms(const TTextor& textor)
{
    std::vector<int> bottoms;
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph; paragraph = paragraph->Next())
        for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
            bottoms.push_back(row->Bottom());
    return bottoms;
}

// A trailing space counts: "aaa " is 40 wide, not 30.
std::vector<int> Widths(const TTextor& textor)
{
    std::vector<int> widths;
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph; paragraph = paragraph->Next())
        for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
            widths.push_back(row->Width());
    return widths;
}

// Counts rows from 0 across all paragraphs and returns null past the last one. In "aaa |bbb / cc"
// row 2 is "cc". Fetch rows again after an edit, since a new layout may put other row objects in
// their place.
TRow* NthRow(const TTextor& textor, int n)
{
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph; paragraph = paragraph->Next())
        for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
            if (n-- == 0)
                return row;
    return nullptr;
}

// Reduces a position, which also names a portion, to paragraph and offset, so that results can be
// compared with plain numbers.
TTextIndex IndexOf(const TTextor& textor, const TTextPosition& position)
{
    return textor.PositionToIndex(position);
}

} // namespace

// Google Test finds this by argument-dependent lookup, so it has to stand outside the unnamed
// namespace, beside TTextIndex. Failures then show "(1,4)" instead of raw bytes.
inline void PrintTo(const TTextIndex& index, std::ostream* os)
{
    *os << "(" << index.paragraph << "," << index.offset << ")";
}

// Each case is wrapped in a textor of its own and compared by text, widths and bottoms, so a break
// in the right place with a wrong measure still fails.
TEST(Rows, WrapsParagraphsIntoRows)
{
    struct Case
    {
        const char* name;
        int width;
        const char* text;
        const char* rows;
        // One entry for each row of the whole text, in order, with trailing spaces and tabs
        // counted.
        std::vector<int> widths;
    };
    // Two of these traced: "aaa bbb" needs 70 pixels, so at width 60 it breaks after the space
    // into 40 and 30. In "ab\t\t\tc" at width 100 the text ends at 20 and the tabs at 40, 80 and
    // 120; the third does not fit, so the first row is 80 wide, and the next has a tab to 40 and
    // then "c" to 50.
    const Case cases[] = {
        {"unlimited width never wraps", 0, "aaa bbb ccc ddd", "aaa bbb ccc ddd", {150}},
        {"empty paragraph gets one row", 60, "", "", {0}},
        {"fits exactly", 70, "aaa bbb", "aaa bbb", {70}},
        {"breaks after the space", 60, "aaa bbb", "aaa |bbb", {40, 30}},
        {"last opportunity that fits", 90, "aa bb cc dd", "aa bb cc |dd", {90, 20}},
        {"long word is cut where it overflows", 40, "abcdefghij", "abcd|efgh|ij", {40, 40, 20}},
        {"word after a space is cut when too long",
         40,
         "ab cdefghij",
         "ab |cdef|ghij",
         {30, 40, 40}},
        {"a unit wider than the row gets a row", 5, "abc", "a|b|c", {10, 10, 10}},
        {"tab stops count from the row's edge", 70, "a\tbb\tc", "a\t|bb\tc", {40, 50}},
        {"wraps a tab run inside", 100, "ab\t\t\tc", "ab\t\t|\tc", {80, 50}},
        {"several paragraphs wrap apart",
         60,
         "aaa bbb\r\ncc\r\ndddd eee",
         "aaa |bbb / cc / dddd |eee",
         {40, 30, 20, 50, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRowsTextor textor;
        textor.width = c.width;
        textor.SetText(QString::fromUtf8(c.text));
        // An untouched empty text was never asked to lay out; its owner asks.
        textor.InvalidateLayout();
        EXPECT_EQ(DumpRows(textor), c.rows);
        EXPECT_EQ(Widths(textor), c.widths);
        // Rows stack: each row is 10 high and starts where the one before ends.
        const std::vector<int> bottoms = Bottoms(textor);
        // Has to stop the case when there are no rows, because back() below needs at least one.
        ASSERT_FALSE(bottoms.empty());
        for (size_t i = 0; i < bottoms.size(); ++i)
            EXPECT_EQ(bottoms[i], 10 * int(i + 1));
        EXPECT_EQ(textor.ContentHeight(), bottoms.back());
    }
}

// A long paragraph in one run, wrapped without measuring every unit, ends its
// rows exactly where a plain unit-by-unit wrap would, and clicks find the
// units under them; widths vary a lot from stretch to stretch, and some words
// are longer than a row. A real font is measured by its words' advances, which
// wrapping and hit tests add up instead of measuring prefixes.
class LongRun : public testing::TestWithParam<const char*>
{
};

// The expected rows are worked out here from TextWidth and CanBreakBetween alone, by measuring
// from the row's start after each added unit. That is slow but plain, and the rows of the textor
// must match it in both end and width.
TEST_P(LongRun, WrapsAsAUnitByUnitWrapWould)
{
    const TTextAttributesRef attributes =
        std::string(GetParam()) == "proportional"
            ? TTextAttributesRef(TProportionalAttributes::Make())
            : TTextAttributesRef(TRichTextAttributes::Make(QStringLiteral("Liberation Serif"), 11));
    // The seed is fixed and the draws are reduced with %, not with a standard distribution, whose
    // results differ between libraries. The text is therefore the same on each run and platform.
    std::mt19937 random(3);
    QString text;
    while (text.size() < 1200) {
        // One word in eight has 60 units, longer than many of the rows, so it has to be cut
        // inside. Other words have 1 to 9 units, some all narrow and some all wide, so a guess
        // from the average width is often far off.
        const int kind = int(random() % 8);
        const int length = kind == 0 ? 60 : 1 + int(random() % 9);
        const QString units = kind == 1   ? QStringLiteral("il")
                              : kind == 2 ? QStringLiteral("mW")
                                          : QStringLiteral("Wabil");
        for (int i = 0; i < length; ++i)
            text += units[int(random() % units.size())];
        // Now and then two spaces, so that a row may also overflow between them.
        text += random() % 5 == 0 ? QStringLiteral("  ") : QStringLiteral(" ");
    }
    // Measures the stretch as one run from its start, so kerning and rounding come out as they
    // would for a row beginning there.
    auto width = [&](int start, int count) {
        return attributes->TextWidth(QStringView(text).mid(start, count));
    };

    // Many row widths, so that the rows end at every kind of place: at wide
    // and narrow stretches, before and after a space, inside a long word.
    for (int rowWidth = 4; rowWidth < 640; rowWidth += 5) {
        SCOPED_TRACE(rowWidth);
        // Measuring every prefix under every click is slow, so only the widths 4, 104, 204 and so
        // on up to 604 try clicks.
        const bool clicks = rowWidth % 100 == 4;
        TRowsTextor textor;
        textor.attributes = attributes;
        textor.width = rowWidth;
        textor.SetText(text);
        TParagraph* paragraph = textor.FirstParagraph();
        // The whole text has to be one portion, or the wrap of a long single run would not be what
        // is tested.
        ASSERT_EQ(paragraph->FirstPortion()->Next(), nullptr);
        std::vector<std::pair<int, int>> expected; // row end, row width
        // Each round takes at least one unit, even if none fits, so the loop ends for the
        // narrowest rows too.
        for (int start = 0; start < text.size();) {
            // Stopping at the first unit that overflows is enough, because a longer run is never
            // narrower.
            int fit = 0;
            while (start + fit < text.size() && width(start, fit + 1) <= rowWidth)
                ++fit;
            int end = start + fit;
            if (end < text.size()) {
                // After the last opportunity before the overflow, else as
                // many units as fit, else one.
                int i = end - 1;
                // Starts with the pair of the last fitting unit and the one that overflows; text[i
                // + 1] exists because end is below the size here. For "aaa bbb" with six units
                // fitting, i walks from 5 back to 3, the space, and the row ends at 4. If nothing
                // fits, i starts below start and the loop is skipped.
                while (i >= start &&
                       !textor.CanBreakBetween(text[i].unicode(), text[i + 1].unicode()))
                    --i;
                end = i >= start ? i + 1 : std::max(end, start + 1);
            }
            expected.emplace_back(end, width(start, end - start));
            start = end;
        }
        std::vector<std::pair<int, int>> rows;
        for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow()) {
            const TTextPosition end = row->EndPosition();
            // The last row ends at the paragraph's end, which is given as the text's size; other
            // ends are offsets within the paragraph.
            rows.emplace_back(end.IsParagraphEnd() ? int(text.size()) : IndexOf(textor, end).offset,
                              row->Width());
            // Clicks across some of the rows: the unit under x, or the
            // nearer edge.
            const int start = IndexOf(textor, row->StartPosition()).offset;
            for (int x = 0; clicks && x < row->Width(); x += 3) {
                int under = 0;
                // Finds the unit whose right edge is the first beyond x. As x is less than the
                // row's width, that unit is in the row.
                while (width(start, under + 1) <= x)
                    ++under;
                const int left = width(start, under);
                const int right = width(start, under + 1);
                SCOPED_TRACE("x " + std::to_string(x) + " in the row from " +
                             std::to_string(start));
                // Without rounding, a click anywhere on a unit gives the position before it.
                EXPECT_EQ(
                    IndexOf(textor, textor.PositionInRow(*row, x, TRounding::Off).position).offset,
                    start + under);
                // With rounding, a click past the middle gives the position after the unit. For a
                // unit from 0 to 7 the middle is 3, so x 3 stays before it and x 4 goes after it.
                EXPECT_EQ(
                    IndexOf(textor, textor.PositionInRow(*row, x, TRounding::On).position).offset,
                    start + under + (x > left + (right - left) / 2 ? 1 : 0));
            }
        }
        EXPECT_EQ(rows, expected);
    }
}
// Names the instances after their parameter instead of their number, so a failure says which
// attributes were in use.
INSTANTIATE_TEST_SUITE_P(Rows, LongRun, testing::Values("proportional", "font"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// At width 40 the ten letters fall into "abcd", "efgh" and "ij", the fewest rows that show a
// first, an inner and a last row.
TEST(Rows, RowClassesLinkTheRowsOfAWrappedParagraph)
{
    TRowsTextor textor;
    textor.width = 40;
    textor.SetText("abcdefghij\r\nx");
    TParagraph* wrapped = textor.FirstParagraph();
    TRow* first = wrapped->FirstRow();
    ASSERT_NE(first, nullptr);
    TRow* inner = first->NextRow();
    ASSERT_NE(inner, nullptr);
    TRow* last = inner->NextRow();
    ASSERT_NE(last, nullptr);
    EXPECT_NE(dynamic_cast<TWrappedParagraphFirstRow*>(first), nullptr);
    EXPECT_NE(dynamic_cast<TWrappedParagraphInnerRow*>(inner), nullptr);
    EXPECT_NE(dynamic_cast<TWrappedParagraphLastRow*>(last), nullptr);
    EXPECT_EQ(last, wrapped->LastRow());
    EXPECT_EQ(last->NextRow(), nullptr);
    EXPECT_EQ(last->PreviousRow(), inner);
    EXPECT_EQ(inner->PreviousRow(), first);
    // Neighbouring rows share a position: the end of one is the start of the next, with no gap or
    // overlap.
    EXPECT_EQ(first->EndPosition(), inner->StartPosition());
    EXPECT_EQ(inner->EndPosition(), last->StartPosition());
    EXPECT_EQ(last->EndPosition(), wrapped->EndPosition());
    for (TRow* row : {first, inner, last})
        EXPECT_EQ(row->Paragraph(), wrapped);

    // A paragraph that fits in one row gets a class of its own. Its row starts at 30, under the
    // three rows of 10 above it, and not at 0 within its paragraph.
    TRow* whole = wrapped->Next()->FirstRow();
    EXPECT_NE(dynamic_cast<TWholeParagraphRow*>(whole), nullptr);
    EXPECT_EQ(RowTop(*whole), 30);
}

TEST(Rows, TallerRunsMakeTheirRowTaller)
{
    TRowsTextor textor;
    textor.width = 60;
    textor.SetText("aaa bbb");
    // "bbb" is taller: only the second row grows.
    textor.ApplyAttributes(TTextRange{At(textor, 0, 4), At(textor, 0, 7)}, TParagraphBreak::Exclude,
                           TFixedAttributes::Make(16, 4));
    // The break stays at the space before the differently formatted word.
    ASSERT_EQ(DumpRows(textor), "aaa |bbb");
    // The rows are fetched after the attributes were applied, as that lays the text out again.
    TRow* first = NthRow(textor, 0);
    TRow* second = NthRow(textor, 1);
    EXPECT_EQ(first->Bottom(), 10);
    EXPECT_EQ(first->Descent(), 2);
    // The second row starts at 10 and is 16 + 4 high, so it ends at 30. Its baseline is 30 - 4, or
    // 26.
    EXPECT_EQ(second->Bottom(), 30);
    EXPECT_EQ(second->Descent(), 4);
    EXPECT_EQ(Baseline(*second), 26);
}

TEST(Rows, EmbeddedElementSitsOnTheBaseline)
{
    TRowsTextor textor;
    textor.margins = QMargins(1, 1, 1, 1);
    textor.SetText("ab");
    // The textor is handed the element and the test never deletes it; the pointer is kept only to
    // read where the layout puts it.
    auto* element = new TTestEmbedded();
    element->SetBounds(0, 0, /*descent*/ 3, /*height*/ 30, /*width*/ 50);
    textor.InsertElement(At(textor, 0, 1), element, nullptr);

    TRow* row = NthRow(textor, 0);
    // Ascent: 30 - 3 + 1 top margin; descent: 3 + 1 bottom margin.
    EXPECT_EQ(row->Descent(), 4);
    // 28 above the baseline and 4 below. The text's own 8 and 2 are smaller, so the element alone
    // sets the height.
    EXPECT_EQ(row->Bottom(), 32);
    // The element takes its 50 pixels and a margin of 1 on either side, between two letters of 10.
    EXPECT_EQ(row->Width(), 10 + 52 + 10);
    EXPECT_EQ(element->Left(), 10 + 1);
    // Top plus height less descent is the element's own baseline. Here its top is 1, and 1 + 30 -
    // 3 gives 28, the baseline of the row.
    EXPECT_EQ(element->Top() + element->Height() - element->Descent(), Baseline(*row));

    // Text typed into an earlier paragraph moves the element with its row.
    textor.InsertText(At(textor, 0, 0), u"\r\n", nullptr);
    EXPECT_EQ(element->Top() + element->Height() - element->Descent(),
              Baseline(*NthRow(textor, 1)));
    // The new empty paragraph above is 10 high, which moves the baseline from 28 to 38.
    EXPECT_EQ(Baseline(*NthRow(textor, 1)), 10 + 28);
}

// The text takes 30 of the 60 pixels and the element needs 50, so it is not split or clipped but
// starts a second row at left 0 and top 10.
TEST(Rows, ElementThatDoesNotFitMovesToTheNextRow)
{
    TRowsTextor textor;
    textor.width = 60;
    textor.SetText("aaa");
    auto* element = new TTestEmbedded();
    element->SetBounds(0, 0, 0, 10, 50);
    textor.InsertElement(At(textor, 0, 3), element, nullptr);
    EXPECT_EQ(Widths(textor), (std::vector<int>{30, 50}));
    EXPECT_EQ(element->Left(), 0);
    EXPECT_EQ(element->Top(), 10);
}

TEST(Rows, RowLeftFollowsAlignmentAndIndents)
{
    struct Case
    {
        const char* name;
        TParagraphAlignment alignment;
        int firstIndent;
        std::vector<int> lefts;
        int contentWidth; // right indent + left + width of the widest row
    };
    // With indents 5 and 3 the text needs 110 pixels and wraps into rows of 60 and 50. Centred,
    // the first row leaves 100 - 68 = 32 pixels, half of which puts it at 5 + 16 = 21; the second
    // leaves 42 and stands at 26. The content width is then 3 + 21 + 60 = 84, more than the 79 of
    // the second row.
    const Case cases[] = {
        {"left with first indent", paLeft, 10, {15, 5}, 3 + 15 + 60},
        {"right ignores first indent", paRight, 10, {100 - 3 - 60, 100 - 3 - 50}, 100},
        {"centre",
         paCenter,
         0,
         {5 + (100 - (5 + 3 + 60)) / 2, 5 + (100 - (5 + 3 + 50)) / 2},
         3 + 21 + 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRowsTextor textor;
        textor.width = 100;
        textor.SetText("aaaaa bbbbb");
        textor.FirstParagraph()->SetParagraphAttributes(
            ChangedAttributes<TRichParagraphAttributes>(nullptr, [&](TRichParagraphAttributes& a) {
                a.SetAlignment(c.alignment);
                a.SetFirstIndent(c.firstIndent);
                a.SetLeftIndent(5);
                a.SetRightIndent(3);
            }));
        ASSERT_EQ(DumpRows(textor), "aaaaa |bbbbb");
        std::vector<int> lefts;
        // RowLeft is asked for each row, because only the first row takes the first indent and
        // because centred and right-aligned rows depend on their own widths.
        for (TRow* row = textor.FirstParagraph()->FirstRow(); row; row = row->NextRow())
            lefts.push_back(textor.RowLeft(*row));
        EXPECT_EQ(lefts, c.lefts);
        EXPECT_EQ(textor.ContentWidth(), c.contentWidth);
    }
}

TEST(Rows, RowOfPositionAtAWrapPointFollowsThePreference)
{
    TRowsTextor textor;
    textor.width = 60;
    textor.SetText("aaa bbb ccc\r\nx");
    TRow* first = NthRow(textor, 0);
    TRow* second = NthRow(textor, 1);
    TRow* third = NthRow(textor, 2);
    ASSERT_EQ(DumpRows(textor), "aaa |bbb |ccc / x");

    // Offset 4 is both the end of "aaa " and the start of "bbb ", so only the preference can
    // decide. Offset 5 lies inside the second row, where the preference has no say.
    EXPECT_EQ(textor.RowOfPosition(At(textor, 0, 4), TRowPreference::Upper), first);
    EXPECT_EQ(textor.RowOfPosition(At(textor, 0, 4), TRowPreference::Lower), second);
    EXPECT_EQ(textor.RowOfPosition(At(textor, 0, 5), TRowPreference::Upper), second);
    // At the end of a paragraph Lower stays in its last row and does not go on to the next
    // paragraph.
    EXPECT_EQ(textor.RowOfPosition(At(textor, 0, 11), TRowPreference::Lower), third);
    // A hint in a later row of the paragraph still finds the earlier row.
    EXPECT_EQ(textor.RowOfPosition(At(textor, 0, 1), TRowPreference::Upper, third), first);

    // The range starts at one wrap point and finishes at the next. Its start takes the lower row
    // and its finish the upper one, so a range that fills a row exactly yields that row alone.
    const auto [from, to] = textor.RowsOfRange(TTextRange{At(textor, 0, 4), At(textor, 0, 8)});
    EXPECT_EQ(from, second);
    EXPECT_EQ(to, second);
}

TEST(Rows, RowAtFindsTheRowUnderAHeight)
{
    TRowsTextor textor;
    textor.width = 60;
    textor.SetText("aaa bbb\r\ncc\r\ndd");
    struct Case
    {
        int y;
        TRowClamp clamp;
        int row; // -1: none
    };
    // The four rows are 10 high, and a bottom belongs to the row below: 9 is in row 0 and 10 in
    // row 1. At 40 the text is over, so there is no row unless the height is clamped to the last
    // one.
    const Case cases[] = {
        {-5, TRowClamp::Off, -1}, {-5, TRowClamp::On, 0},   {0, TRowClamp::Off, 0},
        {9, TRowClamp::Off, 0},   {10, TRowClamp::Off, 1},  {25, TRowClamp::Off, 2},
        {39, TRowClamp::Off, 3},  {40, TRowClamp::Off, -1}, {40, TRowClamp::On, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        TRow* expected = c.row < 0 ? nullptr : NthRow(textor, c.row);
        EXPECT_EQ(textor.RowAt(c.y, c.clamp), expected);
    }
}

TEST(Rows, PositionsAndPointsRoundTrip)
{
    TRowsTextor textor;
    textor.width = 60;
    // Covers a wrap point, a tab 40 pixels wide and an empty last paragraph.
    textor.SetText("aaa bbb\r\n\tc\r\n");
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
         paragraph = paragraph->Next()) {
        // Goes up to and including the length, as the end of a paragraph is a position too.
        for (int offset = 0; offset <= paragraph->Length(); ++offset) {
            const TTextPosition position = paragraph->PositionAtOffset(offset);
            // At the wrap point the two preferences give carets at opposite ends of different
            // rows: around x 40 in the first and x 0 in the second. Each must lead back to its own
            // row.
            for (TRowPreference preference : {TRowPreference::Upper, TRowPreference::Lower}) {
                TRow* row = textor.RowOfPosition(position, preference);
                ASSERT_NE(row, nullptr);
                const QRect caret = textor.CaretRect(*row, position, 2);
                // A caret 2 wide starts one pixel left of its position, so left + 1 is the
                // position's own x. Half the height keeps the point well inside the row.
                const QPoint point(caret.left() + 1, caret.top() + caret.height() / 2);
                SCOPED_TRACE(std::to_string(offset) + " at " + std::to_string(point.x()) + "," +
                             std::to_string(point.y()));
                const std::optional<TPointHit> hit =
                    textor.PositionAt(point, TRowClamp::On, TRounding::On);
                // Stops here when nothing is found, since the result is read right after.
                ASSERT_TRUE(hit);
                EXPECT_EQ(hit->row, row);
                EXPECT_EQ(IndexOf(textor, hit->position), IndexOf(textor, position));
            }
        }
    }
}

TEST(Rows, PositionInRowAnswersHitsAndMisses)
{
    TRowsTextor textor;
    textor.width = 100;
    textor.SetText("abc\tx");
    TRow* row = NthRow(textor, 0);
    ASSERT_EQ(row->Width(), 50);
    struct Case
    {
        int x;
        TRounding rounding;
        int offset;
        bool hit;
    };
    // The units end at 10, 20, 30, 40 and 50, the tab being only 10 wide because the next stop is
    // at 40. With rounding, 14 is before the middle of "b" at 15 and 16 is past it. Both x -1 and
    // x 50 miss, but still give the nearest end of the row.
    const Case cases[] = {
        {-1, TRounding::On, 0, false}, {0, TRounding::On, 0, true},
        {14, TRounding::Off, 1, true}, {14, TRounding::On, 1, true},
        {16, TRounding::On, 2, true},  {34, TRounding::On, 3, true}, // tab from 30 to 40
        {36, TRounding::On, 4, true},  {36, TRounding::Off, 3, true},
        {50, TRounding::On, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const TRowHit hit = textor.PositionInRow(*row, c.x, c.rounding);
        EXPECT_EQ(IndexOf(textor, hit.position).offset, c.offset);
        EXPECT_EQ(hit.hit, c.hit);
    }
    // Outside the text: a position only when clamped.
    EXPECT_FALSE(textor.PositionAt(QPoint(5, 20), TRowClamp::Off, TRounding::On));
    // The height 20 is below the only row, so clamping is needed to get an answer. The clamped
    // point counts as a hit although x 80 is right of the text; the unclamped one below gives a
    // position but no hit.
    const std::optional<TPointHit> clamped =
        textor.PositionAt(QPoint(80, 20), TRowClamp::On, TRounding::On);
    ASSERT_TRUE(clamped);
    EXPECT_TRUE(clamped->hit);
    EXPECT_EQ(IndexOf(textor, clamped->position).offset, 5);
    const std::optional<TPointHit> beyond =
        textor.PositionAt(QPoint(80, 5), TRowClamp::Off, TRounding::On);
    ASSERT_TRUE(beyond);
    EXPECT_FALSE(beyond->hit);
}

TEST(Rows, DraggingOverAnElementTakesItFortyPixelsIn)
{
    TRowsTextor textor;
    textor.SetText("ab");
    auto* element = new TTestEmbedded();
    element->SetBounds(0, 0, 0, 10, 200);
    textor.InsertElement(At(textor, 0, 1), element, nullptr);
    // The element spans x 10 to 210; offset 1 is before it, 2 after it.
    TRow* row = NthRow(textor, 0);
    // Left at its defaults, this stands for a click without a drag.
    const TDragPoints click;
    const TDragPoints rightward{QPoint(0, 5), QPoint(300, 5)};
    const TDragPoints leftward{QPoint(300, 5), QPoint(0, 5)};
    const TDragPoints jitter{QPoint(100, 5), QPoint(101, 5)};
    struct Case
    {
        const char* name;
        int x;
        TDragPoints drag;
        int offset;
    };
    // A click turns at the element's middle, 10 + 100 = 110. A drag turns 40 pixels in from the
    // side it comes from: at 10 + 40 = 50 going right and at 210 - 40 = 170 going left. A move of
    // one pixel is still judged as a click.
    const Case cases[] = {
        {"click before midpoint", 110, click, 1},    {"click past midpoint", 111, click, 2},
        {"small move is a click", 111, jitter, 2},   {"rightward at 40", 50, rightward, 1},
        {"rightward past 40", 51, rightward, 2},     {"leftward 40 from right", 170, leftward, 1},
        {"leftward less than 40", 171, leftward, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRowHit hit = textor.PositionInRow(*row, c.x, TRounding::On, c.drag);
        EXPECT_TRUE(hit.hit);
        EXPECT_EQ(IndexOf(textor, hit.position).offset, c.offset);
    }
}

TEST(Rows, CaretRectCentresOnThePosition)
{
    TRowsTextor textor;
    textor.width = 60;
    textor.SetText("aaa bbb");
    TRow* second = NthRow(textor, 1);
    // Offset 6 is two units into the second row, at x 20, and a caret 3 wide starts 3 / 2 = 1
    // pixel before it. Offset 4 below is measured in the first row, so it stands at that row's
    // end, x 40, and not at the start of the next.
    EXPECT_EQ(textor.CaretRect(*second, At(textor, 0, 6), 3), QRect(20 - 1, 10, 3, 10));
    EXPECT_EQ(textor.CaretRect(*NthRow(textor, 0), At(textor, 0, 4), 2), QRect(39, 0, 2, 10));
    EXPECT_EQ(textor.XOfPosition(*second, At(textor, 0, 7)), 30);
}

TEST(Rows, TypingRelayoutsOnlyThatParagraph)
{
    TRowsTextor textor;
    textor.width = 60;
    textor.SetText("aaa\r\nbbb\r\nccc\r\nddd");
    // SetText has wrapped all the paragraphs by now, so the count starts again just before the
    // edit.
    textor.wrapped = 0;

    // A new row in paragraph 2 moves the later paragraphs down by one row.
    textor.InsertText(At(textor, 1, 3), u" bbb", nullptr);
    EXPECT_EQ(textor.wrapped, 1);
    EXPECT_EQ(DumpRows(textor), "aaa / bbb |bbb / ccc / ddd");
    EXPECT_EQ(Bottoms(textor), (std::vector<int>{10, 20, 30, 40, 50}));

    // Joining paragraphs 1 and 2 wraps only the joined one; the rest move up.
    textor.wrapped = 0;
    // The joined text is "aaabbb bbb". Its first six letters fill the 60 pixels exactly and the
    // space no longer fits, so with no earlier opportunity the row is cut there and the space
    // starts the next one.
    textor.DeleteRange(TTextRange{At(textor, 0, 3), At(textor, 1, 0)});
    EXPECT_EQ(textor.wrapped, 1);
    EXPECT_EQ(DumpRows(textor), "aaabbb| bbb / ccc / ddd");
    EXPECT_EQ(Bottoms(textor), (std::vector<int>{10, 20, 30, 40}));

    textor.wrapped = 0;
    textor.InvalidateLayout();
    // Invalidating wraps each of the three paragraphs again, and has done so by the time the call
    // returns.
    EXPECT_EQ(textor.wrapped, 3);
    EXPECT_EQ(Bottoms(textor), (std::vector<int>{10, 20, 30, 40}));
}

namespace {

// Rows, their bottoms and widths, and where the embedded elements stand.
std::string LayoutPicture(const TTextor& textor)
{
    // Everything goes into one string, so a single comparison covers the whole layout and a
    // failure prints both sides in full.
    std::string out = DumpRows(textor) + "\nbottoms";
    for (int bottom : Bottoms(textor))
        out += " " + std::to_string(bottom);
    out += "\nwidths";
    for (int width : Widths(textor))
        out += " " + std::to_string(width);
    // The content width follows the paragraphs as they change.
    out += "\ncontent " + std::to_string(textor.ContentWidth()) + "x" +
           std::to_string(textor.ContentHeight());
    out += "\nelements";
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph; paragraph = paragraph->Next())
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next())
            if (portion->Kind() == TPortionKind::Element) {
                // The cast is valid only because the kind was checked just before.
                const TVisualElement* element = static_cast<TElementPortion*>(portion)->Element();
                out += " " + std::to_string(element->Left()) + "," + std::to_string(element->Top());
            }
    return out;
}

// Every embedded element has its baseline on the baseline of the row it is on.
void ExpectElementsOnTheirRows(const TTextor& textor)
{
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph; paragraph = paragraph->Next())
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next()) {
            if (portion->Kind() != TPortionKind::Element)
                continue;
            const TVisualElement* element = static_cast<TElementPortion*>(portion)->Element();
            // The place right before the element. If the element starts a row this is also a wrap
            // point, so Lower is needed below to get the element's row and not the one above it.
            const TTextPosition at{paragraph, portion, 0};
            const TRow* row = textor.RowOfPosition(at, TRowPreference::Lower);
            // A failure here leaves only this helper; the calling test goes on.
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(element->Top() + element->Height() - element->Descent(), Baseline(*row));
            // Holds without margins, which TRowsTextor has unless a test sets them. With a left
            // margin the element would stand that much further right.
            EXPECT_EQ(element->Left(), textor.RowLeft(*row) + textor.XOfPosition(*row, at));
        }
}

// 23 pixels above the baseline and 2 below, so a row that gets one grows from 10 to 25 and the
// rows after it have to move.
TVisualElement* TallElement()
{
    auto* element = new TTestEmbedded();
    element->SetBounds(0, 0, /*descent*/ 2, /*height*/ 25, /*width*/ 20);
    return element;
}

// Paragraphs that wrap at width 60 into one, two or three rows, some empty,
// every fourth holding an element after its first character.
void FillText(TRowsTextor& textor, int paragraphs)
{
    static const char* const texts[] = {"aaa bbb", "cc", "", "dddd eee ff", "g"};
    QString text;
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += QString::fromUtf8(texts[i % 5]);
    }
    textor.width = 60;
    textor.SetText(text);
    // Steps of 4 against the cycle of 5 texts bring the elements to different texts: paragraphs 1,
    // 5, 9, 13 and 17 hold "cc", "aaa bbb", "g", "dddd eee ff" and the empty one.
    for (int i = 1; i < paragraphs; i += 4) {
        // An empty paragraph has no offset 1, so the element goes to offset 0 there.
        const int offset = std::min(1, At(textor, i, 0).paragraph->Length());
        textor.InsertElement(At(textor, i, offset), TallElement(), nullptr);
    }
}

} // namespace

// The pass visits only the stretch of paragraphs an edit touched and moves the
// rest; whatever the edit, the result is the layout of the whole text afresh.
TEST(Rows, EditedTextLaysOutAsAFreshLayoutWould)
{
    using TEdit = std::function<void(TRowsTextor&, int paragraph)>;
    auto length = [](TTextor& textor, int p) { return At(textor, p, 0).paragraph->Length(); };
    // Typing that keeps every height in paragraph p, and a new paragraph gap
    // paragraphs later, in one update. Since the earlier edit moves nothing,
    // the pass reaches the later one only when it was told of it.
    enum class Order { EarlierFirst, LaterFirst };
    auto twoEdits = [](Order order, int gap) -> TEdit {
        // Captures by value, because order and gap are gone once twoEdits has returned.
        return [=](TRowsTextor& t, int p) {
            // A gap beyond the text means its last paragraph, so 1000 reaches as far as each text
            // allows. When p is the last paragraph, both edits fall into the same one.
            const int later = std::min(p + gap, t.ParagraphCount() - 1);
            t.BeginUpdate();
            if (order == Order::LaterFirst)
                t.InsertText(At(t, later, 0), u"w\r\nw", nullptr);
            // Adds no paragraph, so later names the same paragraph whichever edit comes first.
            t.InsertText(At(t, p, 0), u"x", nullptr);
            if (order == Order::EarlierFirst)
                t.InsertText(At(t, later, 0), u"w\r\nw", nullptr);
            t.EndUpdate();
        };
    };
    struct Case
    {
        const char* name;
        TEdit edit;
    };
    // Each edit is given the first, the middle and the last paragraph, so those that need
    // paragraphs after p move back to leave room.
    const Case cases[] = {
        {"typing in a row",
         [](TRowsTextor& t, int p) { t.InsertText(At(t, p, 0), u"x", nullptr); }},
        {"typing a new row",
         [](TRowsTextor& t, int p) { t.InsertText(At(t, p, 0), u"hhhh iiii ", nullptr); }},
        {"deleting rows",
         [&](TRowsTextor& t, int p) {
             t.DeleteRange(TTextRange{At(t, p, 0), At(t, p, length(t, p))});
         }},
        {"splitting a paragraph",
         [&](TRowsTextor& t, int p) {
             t.SplitParagraph(At(t, p, std::min(2, length(t, p))), nullptr);
         }},
        {"joining two paragraphs",
         [&](TRowsTextor& t, int p) {
             // Paragraph q + 1 has to exist, so q is at most the last but one.
             const int q = std::min(p, t.ParagraphCount() - 2);
             t.DeleteRange(TTextRange{At(t, q, length(t, q)), At(t, q + 1, 0)});
         }},
        {"deleting several paragraphs",
         [](TRowsTextor& t, int p) {
             // Removes three paragraphs and their breaks and leaves the text of q + 3 in place.
             // That one has to exist, hence the 4.
             const int q = std::min(p, t.ParagraphCount() - 4);
             t.DeleteRange(TTextRange{At(t, q, 0), At(t, q + 3, 0)});
         }},
        {"inserting an element",
         [](TRowsTextor& t, int p) { t.InsertElement(At(t, p, 0), TallElement(), nullptr); }},
        {"pasting paragraphs",
         [](TRowsTextor& t, int p) {
             t.InsertText(At(t, p, 0), u"x\r\nyy yyy yyyy\r\n\r\nz", nullptr);
         }},
        {"taller attributes",
         [&](TRowsTextor& t, int p) {
             t.ApplyAttributes(TTextRange{At(t, p, 0), At(t, p, length(t, p))},
                               TParagraphBreak::Include, TFixedAttributes::Make(16, 4));
         }},
        {"two edits in one update, the later one first", twoEdits(Order::LaterFirst, 3)},
        {"two edits in one update, the earlier one first", twoEdits(Order::EarlierFirst, 3)},
        {"two edits far apart, the later one first", twoEdits(Order::LaterFirst, 1000)},
        {"two edits far apart, the earlier one first", twoEdits(Order::EarlierFirst, 1000)},
        {"three edits in one update, the middle one last",
         [](TRowsTextor& t, int p) {
             // Read before the edits; it stays right, as none of them adds a paragraph.
             const int last = t.ParagraphCount() - 1;
             t.BeginUpdate();
             t.InsertText(At(t, p, 0), u"x", nullptr);
             t.InsertText(At(t, std::min(p + 6, last), 0), u"x", nullptr);
             t.InsertText(At(t, std::min(p + 3, last), 0), u"x", nullptr);
             t.EndUpdate();
         }},
    };
    // In the long text, edits far apart lie further apart than the pass looks
    // when it places a newly stale paragraph.
    for (int paragraphs : {12, 600}) {
        for (const Case& c : cases) {
            for (int p : {0, paragraphs / 2, paragraphs - 1}) {
                SCOPED_TRACE(std::string(c.name) + " in paragraph " + std::to_string(p) + " of " +
                             std::to_string(paragraphs));
                TRowsTextor textor;
                FillText(textor, paragraphs);
                c.edit(textor, p);
                // Must be taken before the layout is invalidated, or the fresh layout would be
                // compared with itself.
                const std::string incremental = LayoutPicture(textor);
                ExpectElementsOnTheirRows(textor);
                textor.InvalidateLayout();
                // Ends the whole test at the first difference, because a picture of 600 paragraphs
                // is long enough to read once.
                ASSERT_EQ(incremental, LayoutPicture(textor));
            }
        }
    }
}

TEST(Rows, VisibleRowsNarrowsARangeToTheClip)
{
    TRowsTextor textor;
    textor.width = 60;
    textor.SetText("aaa bbb\r\nccc ddd\r\neee");
    // Rows: 0-10 "aaa ", 10-20 "bbb", 20-30 "ccc ", 30-40 "ddd", 40-50 "eee".
    struct Case
    {
        const char* name;
        QRect clip;
        int firstRow;
        int lastRow;
        TTextIndex start;
        TTextIndex finish;
    };
    // The first clip covers heights 12 to 31 and so touches rows 1, 2 and 3, the outer two only in
    // part. Such rows count whole: the range runs from the start of row 1 at offset 4 to the end
    // of row 3.
    const Case cases[] = {
        {"middle rows", QRect(0, 12, 100, 20), 1, 3, {0, 4}, {1, 7}},
        {"one row", QRect(0, 20, 100, 5), 2, 2, {1, 0}, {1, 4}},
        {"everything", QRect(0, 0, 100, 100), 0, 4, {0, 0}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TVisibleRows> visible = textor.VisibleRows(c.clip, textor.WholeRange());
        ASSERT_TRUE(visible);
        EXPECT_EQ(visible->first, NthRow(textor, c.firstRow));
        EXPECT_EQ(visible->last, NthRow(textor, c.lastRow));
        EXPECT_EQ(IndexOf(textor, visible->range.start), c.start);
        EXPECT_EQ(IndexOf(textor, visible->range.finish), c.finish);
    }
    // The text ends at 50, below which there is nothing to show. In the check after it the clip
    // holds only row 0 and the range only row 4, so they have no row in common.
    EXPECT_FALSE(textor.VisibleRows(QRect(0, 60, 100, 10), textor.WholeRange()));
    EXPECT_FALSE(
        textor.VisibleRows(QRect(0, 0, 100, 10), TTextRange{At(textor, 2, 0), At(textor, 2, 3)}));
}

// Connects g_paintLog to a log of its own and disconnects it on destruction; otherwise attributes
// painting in a later test would write to a vector that no longer exists. One log serves at a
// time.
class RowsPaint : public testing::Test
{
protected:
    RowsPaint() : canvas(settings) { g_paintLog = &log; }
    ~RowsPaint() override { g_paintLog = nullptr; }

    // The log is cleared first, so it holds this call alone. BeginPaint, PaintRange and EndPaint
    // have to run in this order, with the picture made to the clip's size. The painter ends with
    // the function, so the tests read a finished picture.
    void Paint(const QRect& clip, TMarkSelectable markSelectable, TTextPaintFlags flags,
               const TTextRange& range)
    {
        log.clear();
        canvas.BeginPaint(clip);
        textor.PaintRange(canvas, 0, markSelectable, flags, range);
        picture = QImage(clip.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        canvas.EndPaint(painter);
    }

    // Has to be declared before canvas, which is built from it; members are made in the order of
    // their declaration.
    TSheetSettings settings{nullptr};
    TSheetCanvas canvas;
    TRowsTextor textor;
    std::vector<std::string> log;
    QImage picture;
};

TEST_F(RowsPaint, WhitespaceMarksAndParagraphMarks)
{
    // Marks are logged like text. The space in "a b" is marked at x 10, the paragraph's end at 30
    // right after the text, and the tab at 0 over its 40 pixels. The baselines are 8 in the first
    // row and 10 + 8 in the second.
    textor.SetText("a b\r\n\tc");
    Paint(QRect(0, 0, 200, 40), TMarkSelectable::No, tpfWhitespaceMarks, textor.WholeRange());
    // The last paragraph has no mark after it.
    EXPECT_EQ(log, (std::vector<std::string>{"a b@0,8", "\u00B7@10,8", "\u00B6@30,8", "tab@0+40",
                                             "\u00AC@0,18", "c@40,18"}));
}

TEST_F(RowsPaint, PaintsOnlyTheRangeAndStopsAtTheClip)
{
    textor.width = 60;
    textor.SetText("aaa bbb\r\nccc\tdd");
    Paint(QRect(0, 0, 200, 40), TMarkSelectable::No, 0,
          TTextRange{At(textor, 0, 1), At(textor, 0, 6)});
    // Offsets 1 to 6 leave out the first "a" and the last "b". The painted text keeps its place in
    // the row, so the first piece starts at x 10 and not at 0.
    EXPECT_EQ(log, (std::vector<std::string>{"aa @10,8", "bb@0,18"}));

    // Rows above the clip are skipped, and a row stops once x passes its right edge.
    Paint(QRect(0, 20, 25, 10), TMarkSelectable::No, 0, textor.WholeRange());
    // The row from 20 to 30 has its baseline at 28. "ccc" ends at 30, past the clip's right edge
    // at 25, so the tab and "dd" are not painted.
    EXPECT_EQ(log, (std::vector<std::string>{"ccc@0,28"}));
}

TEST_F(RowsPaint, ParagraphEndIsHighlightedOnlyWhenTheSelectionGoesOn)
{
    textor.SetText("ab\r\ncd");
    struct Case
    {
        const char* name;
        TMarkSelectable markSelectable;
        TTextIndex finish;
        bool highlighted;
    };
    // Index {1, 1} lies in the next paragraph, so the selection takes in the first paragraph's
    // end; {0, 2} stops right before it.
    const Case cases[] = {
        {"selection continues", TMarkSelectable::Yes, {1, 1}, true},
        {"mark not selectable", TMarkSelectable::No, {1, 1}, false},
        {"selection ends in the paragraph", TMarkSelectable::Yes, {0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paint(QRect(0, 0, 100, 20), c.markSelectable, tpfSelected,
              TTextRange{At(textor, 0, 0), *textor.IndexToPosition(c.finish)});
        // A sample far right of the text. PaintBackground draws nothing here, so a different
        // colour at x 22 can only come from the highlight, which covers 20 to 24.
        const QColor background = picture.pixelColor(60, 5);
        // The highlight is 5 pixels wide, right after the paragraph's text.
        EXPECT_EQ(picture.pixelColor(22, 5) != background, c.highlighted);
        EXPECT_EQ(picture.pixelColor(26, 5), background);
    }
}

// Where a paragraph stands, its number and the row at a height come from the
// summed heights of the paragraphs; after edits that add, remove and resize
// many of them they agree with a walk over the text.
TEST(Rows, GeometryOfALongTextAgreesWithAWalkOverItsRows)
{
    TRowsTextor textor;
    FillText(textor, 700);
    std::mt19937 random(3);
    // Each piece ends in a break, so the text adds exactly as many paragraphs as asked for, in a
    // mix of one and more rows. Zero gives an empty text.
    const auto pasted = [](int paragraphs) {
        QString text;
        for (int i = 0; i < paragraphs; ++i)
            text += i % 3 ? QStringLiteral("kk ll mmmm\r\n") : QStringLiteral("n\r\n");
        return text;
    };
    // The five kinds of edit take turns, eight times each, at random places, so splits, removals
    // and height changes act on what the earlier ones left.
    for (int step = 0; step < 40; ++step) {
        const int count = textor.ParagraphCount();
        const int p = int(random() % unsigned(count));
        const int length = At(textor, p, 0).paragraph->Length();
        switch (step % 5) {
        case 0:
            textor.InsertText(At(textor, p, length / 2), u"\r\n", nullptr);
            break;
        case 1:
            textor.InsertText(At(textor, p, 0), pasted(int(random() % 300)), nullptr);
            break;
        case 2: {
            // Kept within the text. It may equal p, and then the range is empty.
            const int last = std::min(count - 1, p + int(random() % 250));
            textor.DeleteRange(TTextRange{At(textor, p, 0), At(textor, last, 0)});
            break;
        }
        case 3:
            textor.InsertText(At(textor, p, 0), u"hhhh iiii jjjj ", nullptr);
            break;
        case 4:
            textor.ApplyAttributes(TTextRange{At(textor, p, 0), At(textor, p, length)},
                                   TParagraphBreak::Include, TFixedAttributes::Make(16, 4));
            break;
        }
        SCOPED_TRACE("after step " + std::to_string(step));
        // y sums the heights and index counts the paragraphs during the walk. Both are known
        // without asking the text for a place or a number, which makes them a check on those
        // answers.
        int y = 0;
        int index = 0;
        for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
             paragraph = paragraph->Next(), ++index) {
            ASSERT_EQ(paragraph->Top(), y);
            ASSERT_EQ(textor.PositionToIndex(paragraph->StartPosition()).paragraph, index);
            ASSERT_EQ(textor.IndexToPosition(TTextIndex{index, 0})->paragraph, paragraph);
            if (paragraph->Prev()) {
                ASSERT_TRUE(
                    PositionBefore(paragraph->Prev()->EndPosition(), paragraph->StartPosition()));
            }
            for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow()) {
                ASSERT_EQ(RowTop(*row), y);
                // The first and the last pixel of a row must both find it, which would show up a
                // height that is off by one.
                ASSERT_EQ(textor.RowAt(y, TRowClamp::Off), row);
                ASSERT_EQ(textor.RowAt(row->Bottom() - 1, TRowClamp::Off), row);
                y = row->Bottom();
            }
        }
        ASSERT_EQ(textor.ParagraphCount(), index);
        ASSERT_EQ(textor.ContentHeight(), y);
        // y is now one past the last pixel: no row there, or the last row when clamped.
        EXPECT_EQ(textor.RowAt(y, TRowClamp::Off), nullptr);
        EXPECT_EQ(textor.RowAt(y, TRowClamp::On), textor.LastParagraph()->LastRow());
        ExpectElementsOnTheirRows(textor);
    }
}

// A long paragraph wrapped again after one edit of its run keeps the rows the
// edit cannot have changed, before it and, once the rows meet again, after
// it; the result is the fresh layout all the same.
TEST(Rows, EditInALongParagraphKeepsTheRowsAroundIt)
{
    using TEdit = std::function<void(TRowsTextor&, int offset)>;
    // Typed text takes the attributes of the run it goes into; the text set
    // below has none of its own and follows the textor's default.
    static const TTextAttributesRef kRunAttributes = nullptr;
    struct Case
    {
        const char* name;
        TEdit edit;
    };
    // The lambdas capture nothing, which is possible because kRunAttributes is static.
    const Case cases[] = {
        {"typing a letter",
         [](TRowsTextor& t, int o) { t.InsertText(At(t, 0, o), u"x", kRunAttributes); }},
        {"typing a space",
         [](TRowsTextor& t, int o) { t.InsertText(At(t, 0, o), u" ", kRunAttributes); }},
        {"typing a long word",
         [](TRowsTextor& t, int o) {
             t.InsertText(At(t, 0, o), u"yyyyyyyyyyyyyyyyyyy", kRunAttributes);
         }},
        {"typing words",
         [](TRowsTextor& t, int o) {
             t.InsertText(At(t, 0, o), u"ab cd ef gh ", kRunAttributes);
         }},
        {"deleting a letter",
         [](TRowsTextor& t, int o) {
             t.DeleteRange(TTextRange{At(t, 0, o), At(t, 0, o + 1)});
         }},
        {"deleting a stretch",
         [](TRowsTextor& t, int o) {
             t.DeleteRange(TTextRange{At(t, 0, o), At(t, 0, o + 9)});
         }},
        {"two edits before the layout",
         [](TRowsTextor& t, int o) {
             t.BeginUpdate();
             // The edit further on comes first, so the one at o / 2 cannot shift its offset.
             t.InsertText(At(t, 0, o), u"z", kRunAttributes);
             t.InsertText(At(t, 0, o / 2), u"z z", kRunAttributes);
             t.EndUpdate();
         }},
    };
    // In fixed-pitch attributes, and in a real font whose run keeps its sums.
    struct Setup
    {
        TTextAttributesRef attributes;
        int width;
        int length;
    };
    // At 60 pixels a row holds six fixed-pitch units, so 400 units make many rows. The text for
    // the font is longer, as its rows hold more.
    const Setup setups[] = {
        {nullptr, 60, 400},
        {TRichTextAttributes::Make(QStringLiteral("DejaVu Sans"), 10), 300, 2000}};
    for (const Setup& setup : setups) {
        QString text;
        // Words of 1 to 5 equal letters, each seventh followed by two spaces: "a bb ccc dddd eeeee
        // f gg  " and so on.
        for (int i = 0; text.size() < setup.length; ++i)
            text += QString(1 + i % 5, QChar(u'a' + i % 26)) + (i % 7 == 6 ? u"  " : u" ");
        for (const Case& c : cases) {
            // Covers the first row, places near the start, the middle and the end. The longest
            // deletion from 390 reaches 399, still inside the 400 units.
            for (int offset : {0, 1, 3, 57, 200, 201, 333, 390}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset) + " of " +
                             std::to_string(setup.length));
                TRowsTextor textor;
                textor.attributes = setup.attributes;
                textor.width = setup.width;
                textor.SetText(text);
                TParagraph* paragraph = textor.FirstParagraph();
                // Kept only to compare addresses after the edit. They must not be followed, as a
                // row may have been replaced by then.
                const TRow* first = paragraph->FirstRow();
                const TRow* last = paragraph->LastRow();
                c.edit(textor, offset);
                const std::string incremental = LayoutPicture(textor);
                // From offset 200 on the edit is far beyond the first row, so that row must be the
                // same object as before. The case with two edits is left out, because its second
                // edit lands at half the offset.
                if (offset >= 200 && std::string(c.name) != "two edits before the layout") {
                    EXPECT_EQ(paragraph->FirstRow(), first);
                }
                // One letter near the start shifts the breaks only until a row ends where it did
                // before. From there on the old rows are kept, so the last row must be the same
                // object.
                if (offset <= 57 && std::string(c.name) == "typing a letter") {
                    EXPECT_EQ(paragraph->LastRow(), last);
                }
                textor.InvalidateLayout();
                ASSERT_EQ(incremental, LayoutPicture(textor));
            }
        }
    }
}
