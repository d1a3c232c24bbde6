/*
 * Checks searching and replacing across the elements of a sheet, limited to a scope. The functions
 * under test start from the focused element, ask it to search itself, and go on to the element it
 * names until there is a match or the scope ends. A search box defined here plays the part of a
 * text element, so focus, selection and content show the outcome. The fixture builds one small
 * tree, and each table row first puts its focus and selections into a known state.
 */
#include "testvisuals.h"

#include "elements/finddata.h"
#include "elements/sheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A find request that counts its "not found" reports instead of showing them.
class TCountingFindData final : public TFindData
{
public:
    using TFindData::TFindData;
    // Mutable because NotFound is const.
    mutable int notFound = 0;
    void NotFound() const override { ++notFound; }
};

// A focusable box holding one string with a selection in it, searched and
// replaced the way a text element is.
class TSearchBox final : public TTestBox, public ITextSelection
{
public:
    TSearchBox(std::string name, QString text)
        : TTestBox(std::move(name), voFocusable), content(std::move(text))
    {
    }

    QString content;
    int selectionStart = 0;
    int selectionLength = 0;
    int searches = 0;
    // When set, the search hands on to it instead of the next focusable box.
    TVisualElement* handOnTo = nullptr;

    // Takes the range as it is, without checking it against the content.
    void Select(int start, int length)
    {
        selectionStart = start;
        selectionLength = length;
    }
    QString SelectedText() const override { return content.mid(selectionStart, selectionLength); }
    // Leaves the new text selected, with the start unchanged. A search that goes on after the
    // selection therefore skips the replacement, even when it contains the search text.
    void ReplaceSelection(const QString& text) override
    {
        content.replace(selectionStart, selectionLength, text);
        selectionLength = int(text.size());
    }
    // Returns true after selecting a match and taking the focus. Otherwise it returns false, and
    // next names the element to go on with.
    bool FindNext(TFindStart mode, const TFindData& data, TVisualElement*& next,
                  bool forward) override
    {
        ++searches;
        const int length = int(data.Text().size());
        const int size = int(content.size());
        // In Auto mode the selection is skipped only if it is itself a match; otherwise the search
        // begins at its near edge and may find text inside it.
        const bool after = mode == TFindStart::AfterSelection ||
                           (mode == TFindStart::Auto && data.Matches(SelectedText()));
        // Comparing after with forward picks the edge for all four cases: the selection's end for
        // forward past it or backward into it, its start for the other two. In "cat, cat" with the
        // first "cat" selected, forward past it starts at 3 and finds the match at 5.
        const int from = mode == TFindStart::FromEdge ? (forward ? 0 : size)
                         : after == forward           ? selectionStart + selectionLength
                                                      : selectionStart;
        const int step = forward ? 1 : -1;
        // Backward, a match must end at or before from, so the first try is a whole length
        // earlier. From 5 with "cat" that is 2, then 1, then 0. If the text does not fit at all,
        // the loop does not run.
        for (int at = forward ? from : from - length; at >= 0 && at + length <= size; at += step)
            if (data.Matches(content.mid(at, length))) {
                Select(at, length);
                // The focus must move along with the selection, because the next search starts
                // from the focused element.
                SetFocus(QString(), QPoint());
                return true;
            }
        // Lets a test lead the search in a circle, which the normal order of boxes would not do.
        if (handOnTo) {
            next = handOnTo;
            return false;
        }
        return TTestBox::FindNext(mode, data, next, forward);
    }
};

// root holds the scope and, after it, the box out; the scope holds
//   s1 "dog"   s2 "Cat"   plain (focusable, nothing to search)   s3 "cat, cat"
struct SheetSearch : testing::Test
{
    // Declared before root, so it is destroyed after it.
    TSheet sheet;
    std::unique_ptr<TTestBox> root = std::make_unique<TTestBox>("root");
    TTestBox* scope = new TTestBox("scope");
    TSearchBox* s1 = new TSearchBox("s1", QStringLiteral("dog"));
    TSearchBox* s2 = new TSearchBox("s2", QStringLiteral("Cat"));
    TTestBox* plain = new TTestBox("plain", voFocusable);
    TSearchBox* s3 = new TSearchBox("s3", QStringLiteral("cat, cat"));
    TSearchBox* out = new TSearchBox("out", QStringLiteral("cat"));

    SheetSearch()
    {
        sheet.SheetElement().SetBounds(0, 0, 3, 300, 400);
        root->Place(&sheet.SheetElement(), 0, 0, 400, 300);
        scope->Place(root.get(), 0, 0, 400, 200);
        s1->Place(scope, 0, 0, 100, 20);
        s2->Place(scope, 0, 30, 100, 20);
        plain->Place(scope, 0, 60, 100, 20);
        s3->Place(scope, 0, 90, 100, 20);
        // Placed in root, not in scope: it holds a match for "cat" that no search in these tests
        // may reach.
        out->Place(root.get(), 0, 250, 100, 20);
    }

    // Focus on box (or none) with the given selection, every other selection empty.
    void Start(TSearchBox* box, int start = 0, int length = 0)
    {
        // Runs before the selections are reset, so nothing of the row before is left, neither its
        // focus nor its selection. With a null box the sheet stays without focus.
        sheet.SetFocused(nullptr);
        for (TSearchBox* each : {s1, s2, s3, out})
            each->Select(0, 0);
        if (box) {
            box->Select(start, length);
            sheet.SetFocused(box);
        }
    }
    std::string Contents() const
    {
        // All four contents in one string, "dog|Cat|cat, cat|cat" at the start, so one comparison
        // also shows boxes that should not have changed.
        const QString joined =
            s1->content + u'|' + s2->content + u'|' + s3->content + u'|' + out->content;
        return joined.toStdString();
    }
};

TEST_F(SheetSearch, FindWalksTheScopeFromTheFocusAndStopsAtItsEnd)
{
    struct Case
    {
        const char* name;
        TSearchBox* focus; // nullptr: nothing focused
        int selectionStart, selectionLength;
        const char* text;
        bool matchCase, forward;
        TFindStart mode;
        TSearchBox* found; // nullptr: not found
        int foundAt;
    };
    // In the row that goes backward past plain, s3 has its match at 0 selected, so nothing is left
    // before it. The search moves to plain, which has no text, and then to s2, where it starts
    // from the end and finds "Cat" at 3 - 3 = 0.
    const Case cases[] = {
        {"nothing focused: from the scope's first box", nullptr, 0, 0, "cat", false, true,
         TFindStart::Auto, s2, 0},
        {"match case passes over Cat", nullptr, 0, 0, "cat", true, true, TFindStart::Auto, s3, 0},
        {"a matching selection is passed over", s3, 0, 3, "cat", false, true, TFindStart::Auto, s3,
         5},
        {"at the selection finds it again", s3, 0, 3, "cat", false, true, TFindStart::AtSelection,
         s3, 0},
        {"the box after the scope is never searched", s3, 5, 3, "cat", false, true,
         TFindStart::Auto, nullptr, 0},
        {"backward within the box", s3, 5, 3, "cat", false, false, TFindStart::Auto, s3, 0},
        {"backward past plain into s2 from its end", s3, 0, 3, "cat", false, false,
         TFindStart::Auto, s2, 0},
        {"backward with nothing focused: from the last box", nullptr, 0, 0, "cat", false, false,
         TFindStart::Auto, s3, 5},
        {"focus outside the scope: from the scope's start", out, 0, 0, "dog", false, true,
         TFindStart::Auto, s1, 0},
        {"a later box is searched from its start", s1, 3, 0, "c", false, true,
         TFindStart::AfterSelection, s2, 0},
        {"an empty search text finds nothing", s1, 0, 0, "", false, true, TFindStart::Auto, nullptr,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.focus, c.selectionStart, c.selectionLength);
        // A search that fails must leave the focus where it was, although it went through other
        // boxes.
        TVisualElement* focusBefore = sheet.Focused();
        const TCountingFindData data(scope, QString::fromUtf8(c.text), c.matchCase);

        EXPECT_EQ(FindInSheet(sheet, data, c.forward, c.mode), c.found != nullptr);
        EXPECT_EQ(data.notFound, c.found ? 0 : 1);
        if (c.found) {
            EXPECT_EQ(sheet.Focused(), c.found);
            EXPECT_EQ(c.found->selectionStart, c.foundAt);
            EXPECT_EQ(c.found->selectionLength, data.Text().size());
        } else {
            EXPECT_EQ(sheet.Focused(), focusBefore);
        }
        // The counter is not reset between rows, so it stays 0 only if out was not searched in any
        // row so far, including the one where out has the focus.
        EXPECT_EQ(out->searches, 0);
    }
}

// s1 and s2 name each other as the next element and neither holds "bird". Without a check for
// elements already met, the search would go round forever; here each is searched once and one
// report is made.
TEST_F(SheetSearch, AnElementMetTwiceEndsTheSearch)
{
    s1->handOnTo = s2;
    s2->handOnTo = s1;
    Start(s1);
    const TCountingFindData data(scope, QStringLiteral("bird"), false);

    EXPECT_FALSE(FindInSheet(sheet, data, true));
    EXPECT_EQ(data.notFound, 1);
    EXPECT_EQ(s1->searches, 1);
    EXPECT_EQ(s2->searches, 1);
}

// The result tells whether a next match was found, not whether something was replaced. In the last
// row the text is replaced, yet the result is false, and the replacement stays selected at 5.
TEST_F(SheetSearch, ReplaceReplacesOnlyAMatchingSelectionThenMovesOn)
{
    struct Case
    {
        const char* name;
        TSearchBox* focus;
        int selectionStart, selectionLength;
        bool forward;
        const char* contents;
        bool result;
        TSearchBox* selected;
        int selectedAt, selectedLength;
        int notFound;
    };
    const Case cases[] = {
        {"matching selection: replaced, the next match selected", s3, 0, 3, true,
         "dog|Cat|dog, cat|cat", true, s3, 5, 3, 0},
        {"backward the next match lies before", s3, 5, 3, false, "dog|Cat|cat, dog|cat", true, s3,
         0, 3, 0},
        {"selection that does not match: only found", s1, 0, 3, true, "dog|Cat|cat, cat|cat", true,
         s2, 0, 3, 0},
        {"the last match: replaced, then not found", s3, 5, 3, true, "dog|Cat|cat, dog|cat", false,
         s3, 5, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replacing changes the contents and Start resets only focus and selections, so the texts
        // are restored for each row. The text of out is not restored, since it must not change.
        s1->content = QStringLiteral("dog");
        s2->content = QStringLiteral("Cat");
        s3->content = QStringLiteral("cat, cat");
        Start(c.focus, c.selectionStart, c.selectionLength);
        const TCountingFindData data(scope, QStringLiteral("cat"), false);

        EXPECT_EQ(ReplaceInSheet(sheet, data, QStringLiteral("dog"), c.forward), c.result);
        EXPECT_EQ(Contents(), c.contents);
        EXPECT_EQ(sheet.Focused(), c.selected);
        EXPECT_EQ(c.selected->selectionStart, c.selectedAt);
        EXPECT_EQ(c.selected->selectionLength, c.selectedLength);
        EXPECT_EQ(data.notFound, c.notFound);
    }
}

TEST_F(SheetSearch, ReplaceAllCountsEveryMatchUpToTheScopesEnd)
{
    struct Case
    {
        const char* name;
        TSearchBox* focus;
        int selectionStart, selectionLength;
        const char* text;
        const char* replacement;
        bool forward;
        int maxReplacements;
        int count;
        const char* contents;
        int notFound;
    };
    // In the first row "cat, cat" becomes "cats, cat", and the search goes on from 4, behind the
    // replacement, to the match at 6. Starting again at 0 would find the "cat" in "cats" until the
    // limit. Going backward, the selected match at 5 is replaced too, then the one at 0, then
    // "Cat" in s2, which makes 3.
    const Case cases[] = {
        {"a replacement holding the text is not searched again", nullptr, 0, 0, "cat", "cats", true,
         100000, 3, "dog|cats|cats, cats|cat", 0},
        {"backward from a matching selection", s3, 5, 3, "cat", "X", false, 100000, 3,
         "dog|X|X, X|cat", 0},
        {"from the focus on, not from the scope's start", s3, 0, 0, "cat", "X", true, 100000, 2,
         "dog|Cat|X, X|cat", 0},
        {"stops after the most it may replace", nullptr, 0, 0, "cat", "cats", true, 2, 2,
         "dog|cats|cats, cat|cat", 0},
        {"nothing to replace is reported once", nullptr, 0, 0, "bird", "X", true, 100000, 0,
         "dog|Cat|cat, cat|cat", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s1->content = QStringLiteral("dog");
        s2->content = QStringLiteral("Cat");
        s3->content = QStringLiteral("cat, cat");
        Start(c.focus, c.selectionStart, c.selectionLength);
        const TCountingFindData data(scope, QString::fromUtf8(c.text), false);

        EXPECT_EQ(ReplaceAllInSheet(sheet, data, QString::fromUtf8(c.replacement), c.forward,
                                    c.maxReplacements),
                  c.count);
        EXPECT_EQ(Contents(), c.contents);
        // Running out of matches after at least one replacement is a normal end and is not
        // reported; only a count of 0 is.
        EXPECT_EQ(data.notFound, c.notFound);
    }
}

} // namespace
