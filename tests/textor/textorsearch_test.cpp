/*
 * Checks how a search moves through a textor and where it begins. TSearchText turns a short
 * description into a filled textor with a start index, SearchText runs from there, and Marked
 * prints the match back into the text so that cases compare plain strings. A second table checks
 * only the position that TextSearchStart picks from mode, selection and direction. Places are
 * compared as paragraph and offset, so the expected values do not depend on how a paragraph is
 * split into portions.
 */
#include "textortestsupport.h"

#include "elements/finddata.h"
#include "textor/textorsearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An embedded element that a search may enter.
class TFocusableEmbedded final : public TTestEmbedded
{
public:
    TFocusableEmbedded() { SetVisualOptions(voFocusable); }
};

// A text built from a small description: "\n" breaks paragraphs, "\t" is a
// tab, "{E}" an embedded element, "{F}" one that can be entered and "|" marks
// where the search starts (the text start when missing).
struct TSearchText
{
    TTestTextor textor;
    TTextIndex start;
    // Kept to compare its address with the element a search reports; null when the description has
    // no {F}.
    TVisualElement* entered = nullptr; // the last {F}

    explicit TSearchText(std::string_view description)
    {
        QString run;
        // Plain characters wait in run until this inserts them, so it must come before TextEnd is
        // read or an element is added. Otherwise the start index would be too small, or the
        // characters would land behind the element.
        auto flush = [this, &run] {
            textor.InsertText(textor.TextEnd(), run, nullptr);
            run.clear();
        };
        for (size_t i = 0; i < description.size(); ++i) {
            const char ch = description[i];
            if (ch == '|') {
                flush();
                // The index stays right because later insertions all go to the text end: "xab|xab"
                // keeps {0, 3}.
                start = textor.PositionToIndex(textor.TextEnd());
            } else if (ch == '{') {
                flush();
                TVisualElement* element = nullptr;
                if (description[i + 1] == 'F')
                    entered = element = new TFocusableEmbedded;
                else
                    element = new TTestEmbedded;
                textor.InsertElement(textor.TextEnd(), element, nullptr);
                // Stops on the closing brace; the loop's own increment steps past it.
                i += 2;
            } else {
                run += QChar(ch);
            }
        }
        flush();
    }

    // The text again, with the range marked "[ ]".
    std::string Marked(const TTextRange& range) const
    {
        const TTextIndexRange marks = textor.RangeToIndexRange(range);
        std::string out;
        int paragraphIndex = 0;
        for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
             paragraph = paragraph->Next(), ++paragraphIndex) {
            if (paragraph != textor.FirstParagraph())
                out += '\n';
            int offset = 0;
            auto mark = [&] {
                const TTextIndex here{paragraphIndex, offset};
                // Start is tested before finish, so an empty range prints as "[]" and not "][".
                if (here == marks.start)
                    out += '[';
                if (here == marks.finish)
                    out += ']';
            };
            for (TPortion* portion = paragraph->FirstPortion(); portion;
                 portion = portion->Next()) {
                // The offset runs on across the portions of a paragraph, and an element has to
                // count as one character to be printed once.
                for (int i = 0; i < portion->Length(); ++i, ++offset) {
                    mark();
                    if (portion->Kind() == TPortionKind::Element) {
                        auto* element = static_cast<TElementPortion*>(portion)->Element();
                        out += dynamic_cast<TFocusableEmbedded*>(element) ? "{F}" : "{E}";
                    } else {
                        out += char(portion->CharAt(i));
                    }
                }
            }
            // The loop marks only before a character, so a range that ends with the paragraph is
            // closed here: in "x[ab]" the finish is offset 3, behind the last character.
            mark();
        }
        return out;
    }
};

// SearchText gets this as its callback for embedded elements: null lets the search pass over one,
// while an element returned ends it with EnterElement.
TVisualElement* FocusableIn(TVisualElement& embedded, bool forward)
{
    return embedded.FindFocusable({.forward = forward});
}

TEST(TextSearch, FindsWithinOneRunInItsDirection)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* search;
        bool forward;
        const char* expected; // the match marked, "end" or "enter"
        bool matchCase = false;
    };
    // Forward matches begin at or after the start, backward matches end at or before it. For "aa"
    // in "aaa", forward from 0 gives 0 to 2 and backward from 3 gives 1 to 3. In "xabx|ab" a
    // backward search starts at 4, so the match at 4 to 6 is out of reach and 1 to 3 is found.
    const Case cases[] = {
        {"from the start", "|xab", "ab", true, "x[ab]"},
        {"again from after the first", "xab|xab", "ab", true, "xabx[ab]"},
        {"nothing more to the end", "xab|", "ab", true, "end"},
        {"from inside a would-be match", "a|ab", "ab", true, "a[ab]"},
        {"overlapping: the first start forward", "|aaa", "aa", true, "[aa]a"},
        {"overlapping: the last start backward", "aaa|", "aa", false, "a[aa]"},
        {"case ignored", "|xAb", "ab", true, "x[Ab]"},
        {"case matters", "|xAb", "ab", true, "end", true},
        {"a tab counts as one character", "|x\tab", "\ta", true, "x[\ta]b"},
        {"across portions of one run", "|\tab", "ab", true, "\t[ab]"},
        {"on through an empty paragraph", "|xy\n\nab", "ab", true, "xy\n\n[ab]"},
        {"not across a paragraph break", "|a\nb", "ab", true, "end"},
        {"not across an element", "|a{E}b", "ab", true, "end"},
        {"over an element that cannot be entered", "|a{E}ab", "ab", true, "a{E}[ab]"},
        {"a match before the element comes first", "|ab{F}ab", "ab", true, "[ab]{F}ab"},
        {"an element that can be entered", "|ab{F}zz", "zz", true, "enter"},
        {"behind the entered element", "ab{F}|zz", "zz", true, "ab{F}[zz]"},
        {"backward: the nearest before", "xabx|ab", "ab", false, "x[ab]xab"},
        {"backward from the end", "xabxab|", "ab", false, "xabx[ab]"},
        {"backward at the start", "|ab", "ab", false, "end"},
        {"backward through paragraphs", "ab\n\nxy|", "ab", false, "[ab]\n\nxy"},
        {"backward not across a break", "a\nb|", "ab", false, "end"},
        {"backward over an element", "ab{E}a|", "ab", false, "[ab]{E}a"},
        {"backward into an element", "zz{F}ab|", "zz", false, "enter"},
        {"an empty search text", "|ab", "", true, "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSearchText text(c.text);
        const TFindData data(nullptr, QString::fromUtf8(c.search), c.matchCase);
        const TTextSearchResult result = SearchText(
            text.textor, data, *text.textor.IndexToPosition(text.start), c.forward, FocusableIn);
        // A result of the wrong kind fails too, since its word or marked text cannot equal an
        // expected string of another form.
        switch (result.kind) {
        case TTextSearchResult::TKind::Found:
            EXPECT_EQ(text.Marked(result.match), c.expected);
            break;
        case TTextSearchResult::TKind::EnterElement:
            EXPECT_STREQ("enter", c.expected);
            EXPECT_EQ(result.element, text.entered);
            break;
        case TTextSearchResult::TKind::End:
            EXPECT_STREQ("end", c.expected);
            break;
        }
    }
}

TEST(TextSearch, StartsAtOrAfterTheSelectionAsTheModeSays)
{
    struct Case
    {
        const char* name;
        TFindStart mode;
        const char* search;
        bool forward;
        bool hasSelection;
        int expected; // offset in "xaby", where "ab" is selected
    };
    // With "ab" selected at 1 to 3, Auto forward starts at 3 if the selection matches, so that the
    // same match is not found again, and at 1 if it does not. Backward swaps the two ends, and
    // "AB" matches because case is ignored. Without a selection the start is the text edge for the
    // direction, 0 or 4.
    const Case cases[] = {
        {"auto after a matching selection", TFindStart::Auto, "ab", true, true, 3},
        {"auto at a selection that does not match", TFindStart::Auto, "zz", true, true, 1},
        {"auto backward after a match is its start", TFindStart::Auto, "AB", false, true, 1},
        {"auto backward at it is its end", TFindStart::Auto, "zz", false, true, 3},
        {"after", TFindStart::AfterSelection, "zz", true, true, 3},
        {"after backward", TFindStart::AfterSelection, "zz", false, true, 1},
        {"at", TFindStart::AtSelection, "ab", true, true, 1},
        {"at backward", TFindStart::AtSelection, "ab", false, true, 3},
        {"from the edge", TFindStart::FromEdge, "ab", true, true, 0},
        {"from the edge backward", TFindStart::FromEdge, "ab", false, true, 4},
        {"no editor", TFindStart::AtSelection, "ab", true, false, 0},
        {"no editor backward", TFindStart::AfterSelection, "ab", false, false, 4},
    };
    const TSearchText text("xaby");
    const TTextRange selection{At(text.textor, 0, 1), At(text.textor, 0, 3)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TFindData data(nullptr, QString::fromUtf8(c.search), false);
        const std::optional<TTextRange> given =
            c.hasSelection ? std::optional(selection) : std::nullopt;
        const TTextPosition start = TextSearchStart(text.textor, c.mode, data, given, c.forward);
        EXPECT_EQ(text.textor.PositionToIndex(start), (TTextIndex{0, c.expected}));
    }
}

} // namespace
