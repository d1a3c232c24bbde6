/*
 * Drives a textor through its editing, navigation and layout calls and checks the structure, text,
 * positions and notifications that result. Content is mostly built with InsertText and
 * InsertElement, places in it are named through At by paragraph and offset, and the outcome is
 * compared with Dump, where [..] is a text portion, <n> a run of n tabs, {E} an embedded element
 * and a slash a paragraph boundary. Dump shows where portions are cut but not their attributes, so
 * those are checked on the portions themselves. The lineBreaks and tabs switches act on later
 * insertions, and the call counters add up over a test, so the order of steps matters.
 */
#include "textor/schemetextor.h"

#include "testsupport/qtprinters.h"
#include "textortestsupport.h"

#include <gtest/gtest.h>

#include <vector>

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// TTextIndex. Both failed comparisons and the PrintToString trace below use it; {1,3} prints as
// (1,3).
inline void PrintTo(const TTextIndex& index, std::ostream* os)
{
    *os << "(" << index.paragraph << "," << index.offset << ")";
}

// Empty content still has a paragraph, which gives TextStart and TextEnd a place to point to.
// Construction must not count as a change, or the counts in the other tests would be off by one.
TEST(Textor, NewTextorIsOneEmptyParagraph)
{
    TTestTextor textor;
    EXPECT_TRUE(textor.IsEmpty());
    EXPECT_EQ(textor.ParagraphCount(), 1);
    EXPECT_EQ(textor.GetText(), QString());
    EXPECT_EQ(textor.TextStart(), textor.TextEnd());
    EXPECT_EQ(textor.changedCalls, 0);
}

// A table of inputs, run under different switches. What matters is where the runs are cut and how
// breaks read back afterwards.
TEST(Textor, InsertTextCutsRunsByTheTextorsRules)
{
    struct Case
    {
        const char* name;
        bool lineBreaks;
        bool tabs;
        const char* text;
        // An empty paragraph dumps as nothing, so two breaks in a row show as two slashes with
        // only blanks between them.
        const char* structure;
        const char* rangeText; // what the returned range covers
    };
    // A CR and an LF next to each other make one break in either order, while two equal characters
    // make two. An accepted break reads back as CR LF whatever was put in: "a\n\rb" returns as
    // "a\r\nb". Where breaks or tabs are not allowed, the characters stay in the text run as they
    // came.
    const Case cases[] = {
        {"crlf is one break", true, true, "a\r\nb", "[a] / [b]", "a\r\nb"},
        {"lfcr is one break", true, true, "a\n\rb", "[a] / [b]", "a\r\nb"},
        {"cr cr is two breaks", true, true, "a\r\rb", "[a] /  / [b]", "a\r\n\r\nb"},
        {"lf lf is two breaks", true, true, "a\n\nb", "[a] /  / [b]", "a\r\n\r\nb"},
        {"break first", true, true, "\r\nab", " / [ab]", "\r\nab"},
        {"breaks not allowed", false, true, "a\r\nb", "[a\r\nb]", "a\r\nb"},
        {"tab run", true, true, "x\ty", "[x]<1>[y]", "x\ty"},
        {"tabs in a row form one portion", true, true, "\t\tz\t", "<2>[z]<1>", "\t\tz\t"},
        {"tabs not allowed", true, false, "x\ty", "[x\ty]", "x\ty"},
        {"tab after break", true, true, "a\n\tb", "[a] / <1>[b]", "a\r\n\tb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new textor for each case lets changedCalls start from zero and makes the inserted
        // range the whole content, so RangeText and GetText can be held against the same string.
        TTestTextor textor;
        textor.lineBreaks = c.lineBreaks;
        textor.tabs = c.tabs;
        const QString text = QString::fromLatin1(c.text);
        const TTextRange range = textor.InsertText(textor.TextEnd(), text, nullptr);
        EXPECT_EQ(Dump(textor), c.structure);
        EXPECT_EQ(textor.RangeText(range), QString::fromLatin1(c.rangeText));
        EXPECT_EQ(textor.GetText(), QString::fromLatin1(c.rangeText));
        EXPECT_EQ(textor.changedCalls, 1) << "one notification for the whole insertion";
    }
}

TEST(Textor, InsertingIntoTheMiddleOfTextKeepsTheRestAfterIt)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"abcd", nullptr);
    const TTextRange range = textor.InsertText(At(textor, 0, 2), u"X\r\nY\tZ", nullptr);
    // X has the attributes of "ab" and joins it, and Z likewise joins the "cd" that moved down to
    // the new paragraph.
    EXPECT_EQ(Dump(textor), "[abX] / [Y]<1>[Zcd]");
    // The start stays at offset 2 although X was merged into the portion before it. The finish
    // counts Y, the tab and Z in the second paragraph, hence 3, and lies inside the portion [Zcd].
    EXPECT_EQ(textor.PositionToIndex(range.start), (TTextIndex{0, 2}));
    EXPECT_EQ(textor.PositionToIndex(range.finish), (TTextIndex{1, 3}));
}

TEST(Textor, ANewRunHoldsNoRoomBeyondItsText)
{
    // Loading makes every run this way; room to grow in each would nearly
    // double the memory of a document's text.
    TTestTextor textor;
    const QString long_(300, u'x');
    textor.InsertText(textor.TextEnd(), long_, nullptr);
    textor.InsertText(textor.TextEnd(), u"tail", BoldAttributes());
    // The cast in the loop relies on the content being plain text: neither a tab nor an element is
    // inserted above.
    for (const TPortion* portion = textor.FirstParagraph()->FirstPortion(); portion;
         portion = portion->Next()) {
        const QString& text = static_cast<const TTextPortion*>(portion)->Text();
        EXPECT_EQ(text.capacity(), text.size()) << text.size();
    }
    // Typing into a run still grows it.
    textor.InsertText(At(textor, 0, 1), u"y", nullptr);
    // The y lands after the first x, so one x, the y, the other 299 and the tail are expected.
    EXPECT_EQ(textor.GetText(), u'x' + QStringLiteral("y") + long_.mid(1) + u"tail");
}

TEST(Textor, TypingExtendsThePortionWithTheSameAttributes)
{
    TTestTextor textor;
    const TTextAttributesRef bold = BoldAttributes();
    textor.InsertText(textor.TextEnd(), u"a", nullptr);
    textor.InsertText(textor.TextEnd(), u"b", nullptr);
    EXPECT_EQ(Dump(textor), "[ab]");

    // At the start of a portion with other attributes, a matching portion
    // before the position takes the characters.
    textor.InsertText(textor.TextEnd(), u"B", bold);
    // Offset 2 is the border between [ab] and [B]. The new text has no attributes, like [ab], so
    // it is appended there instead of opening a portion between the two.
    textor.InsertText(At(textor, 0, 2), u"c", nullptr);
    EXPECT_EQ(Dump(textor), "[abc][B]");
    // The same kind of border, now at offset 3, but the match is on the other side: bold text goes
    // to the front of [B].
    textor.InsertText(At(textor, 0, 3), u"D", bold);
    EXPECT_EQ(Dump(textor), "[abc][DB]");
    // In the middle of a portion with other attributes, the portion is split.
    textor.InsertText(At(textor, 0, 1), u"E", bold);
    EXPECT_EQ(Dump(textor), "[a][E][bc][DB]");
    // Dump would look the same if E had been given the wrong attributes, so they are checked on
    // the portion.
    EXPECT_TRUE(textor.FirstParagraph()->FirstPortion()->Next()->HasAttributes(bold));
}

TEST(Textor, EmbeddedElementSplitsTextAndOwnsTheElement)
{
    // Declared outside the inner block because it has to outlive the textor: the last element is
    // destroyed together with the textor and counted here.
    int destroyed = 0;
    {
        TTestTextor textor;
        textor.InsertText(textor.TextEnd(), u"abcd", nullptr);
        const TTextRange range =
            textor.InsertElement(At(textor, 0, 2), new TTestEmbedded(&destroyed), nullptr);
        EXPECT_EQ(Dump(textor), "[ab]{E}[cd]");
        EXPECT_EQ(textor.GetText(), u"abcd");
        // An element takes up one offset, as a character does, so inserting at 2 finishes at 3,
        // even though GetText shows nothing for it.
        EXPECT_EQ(textor.PositionToIndex(range.finish), (TTextIndex{0, 3}));
        // The two ends of the range enclose exactly one portion, the element's. The next check
        // rules out that both sides are merely null.
        EXPECT_EQ(textor.PortionAfter(range.start), textor.PortionBefore(range.finish));
        EXPECT_NE(textor.PortionAfter(range.start), nullptr);
        // An element is no character, and CharAfter tells this by -1.
        EXPECT_EQ(textor.CharAfter(range.start), -1);

        // A second element next to the first gets a portion of its own.
        textor.InsertElement(range.finish, new TTestEmbedded(&destroyed), nullptr);
        EXPECT_EQ(Dump(textor), "[ab]{E}{E}[cd]");

        // Offsets 1 to 3 cover "b" and the first element. The second element, from 3 to 4, must
        // survive, so the count rises to 1 and not to 2.
        textor.DeleteRange(TTextRange{At(textor, 0, 1), At(textor, 0, 3)});
        EXPECT_EQ(Dump(textor), "[a]{E}[cd]");
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2) << "the textor frees the elements it holds";
}

TEST(Textor, DeleteAcrossParagraphsJoinsHeadAndTail)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"zero\r\none\r\ntwo\r\nthree\r\nfour", nullptr);
    const TParagraphAttributesRef indented = ChangedAttributes<TRichParagraphAttributes>(
        nullptr, [](TRichParagraphAttributes& a) { a.SetLeftIndent(10); });
    // The paragraph where the deletion will start gets attributes of its own, to show which of the
    // joined paragraphs passes its attributes on.
    TParagraph* one = textor.FirstParagraph()->Next();
    one->SetParagraphAttributes(indented);
    one->SetMarkAttributes(BoldAttributes());

    // Of "one" the "o" is left and of "three" the "ree", which join to "oree". "two" goes
    // entirely, so five paragraphs become three.
    const TTextPosition at = textor.DeleteRange(TTextRange{At(textor, 1, 1), At(textor, 3, 2)});
    EXPECT_EQ(textor.GetText(), u"zero\r\noree\r\nfour");
    EXPECT_EQ(textor.ParagraphCount(), 3);
    // The paragraph at the start of the range is kept as an object and takes in the tail. Pointers
    // to it stay valid, and its paragraph and mark attributes win over those of the last
    // paragraph.
    EXPECT_EQ(at.paragraph, one);
    EXPECT_EQ(textor.PositionToIndex(at), (TTextIndex{1, 1}));
    EXPECT_EQ(one->ParagraphAttributes(), indented);
    EXPECT_EQ(one->MarkAttributes(), BoldAttributes());

    // A reversed range deletes the same text.
    textor.DeleteRange(TTextRange{At(textor, 2, 2), At(textor, 1, 3)});
    // The ends are put in order first: "oree" keeps "ore" and "four" keeps "ur".
    EXPECT_EQ(textor.GetText(), u"zero\r\noreur");

    // Deleting to the very end, and an empty range, which does nothing.
    textor.DeleteRange(TTextRange{At(textor, 0, 4), textor.TextEnd()});
    EXPECT_EQ(textor.GetText(), u"zero");
    const int before = textor.changedCalls;
    // An empty range returns its own position and must not notify, which the unchanged counter
    // below confirms.
    EXPECT_EQ(textor.DeleteRange(TTextRange{At(textor, 0, 2), At(textor, 0, 2)}), At(textor, 0, 2));
    EXPECT_EQ(textor.changedCalls, before);
}

TEST(Textor, IndexToPositionFailsInsteadOfClamping)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"ab\r\n\r\nxyz", nullptr);
    struct Case
    {
        TTextIndex index;
        bool valid;
    };
    // The paragraphs are "ab", an empty one and "xyz". An offset may equal the paragraph's length,
    // as {0,2}, {1,0} and {2,3} do, since that is the position after the last character. One
    // further is invalid and does not run on into the next paragraph, so the break has no offsets
    // of its own.
    const Case cases[] = {
        {{0, 0}, true}, {{0, 2}, true},  {{0, 3}, false}, {{1, 0}, true},   {{1, 1}, false},
        {{2, 3}, true}, {{2, 4}, false}, {{3, 0}, false}, {{-1, 0}, false}, {{0, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.index));
        const std::optional<TTextPosition> position = textor.IndexToPosition(c.index);
        ASSERT_EQ(position.has_value(), c.valid);
        if (position) {
            EXPECT_EQ(textor.PositionToIndex(*position), c.index);
        }
    }
    EXPECT_EQ(At(textor, 0, 2), textor.FirstParagraph()->EndPosition());
}

TEST(Textor, ApplyAttributesCutsPortionsAndMarksCrossedParagraphs)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"abcdef\r\nghij\r\nklm", nullptr);
    const TTextAttributesRef bold = BoldAttributes();

    // Inside one portion: three portions, the middle one bold.
    TTextRange range = textor.ApplyAttributes(TTextRange{At(textor, 0, 2), At(textor, 0, 4)},
                                              TParagraphBreak::Exclude, bold);
    // Cutting replaces the one portion by three, so the call returns a range that fits the new
    // portions. Its start names the middle portion, which the next checks use to reach the
    // neighbour as well.
    EXPECT_EQ(Dump(textor), "[ab][cd][ef] / [ghij] / [klm]");
    EXPECT_EQ(textor.RangeText(range), u"cd");
    EXPECT_TRUE(range.start.portion->HasAttributes(bold));
    EXPECT_FALSE(range.start.portion->Next()->HasAttributes(bold));

    // Across paragraphs: crossed marks take the attributes, the last only on request.
    const TTextAttributesRef italic = ItalicAttributes();
    range = textor.ApplyAttributes(TTextRange{At(textor, 0, 5), At(textor, 2, 1)},
                                   TParagraphBreak::Exclude, italic);
    // The range runs from offset 5 of the first paragraph to offset 1 of the last, so [ef] and
    // [klm] are cut, while [ghij] lies wholly inside and stays in one piece.
    EXPECT_EQ(Dump(textor), "[ab][cd][e][f] / [ghij] / [k][lm]");
    EXPECT_EQ(textor.RangeText(range), u"f\r\nghij\r\nk");
    TParagraph* first = textor.FirstParagraph();
    EXPECT_EQ(first->MarkAttributes(), italic);
    EXPECT_EQ(first->Next()->MarkAttributes(), italic);
    EXPECT_EQ(first->Next()->FirstPortion()->Attributes(), italic);
    // The range ends inside the last paragraph and its break is excluded, so neither its mark nor
    // the uncut rest [lm] takes the italic.
    EXPECT_EQ(textor.LastParagraph()->MarkAttributes(), nullptr);
    EXPECT_EQ(textor.LastParagraph()->LastPortion()->Attributes(), nullptr);

    textor.ApplyAttributes(textor.LastParagraph()->WholeRange(), TParagraphBreak::Include, bold);
    // Include extends the change to the mark of the paragraph in which the range ends.
    EXPECT_EQ(textor.LastParagraph()->MarkAttributes(), bold);
    EXPECT_EQ(textor.GetText(), u"abcdef\r\nghij\r\nklm");
}

TEST(Textor, ForEachPieceWalksPortionsAndBreaksAndStops)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"ab\tc\r\n\r\nde", nullptr);
    // Writes a portion piece as offset+count and a paragraph break, which comes without a portion,
    // as a bar. The default of -1 lets the walk run to its end, because seen counts up from 1 and
    // does not meet it.
    auto walk = [&](TTextRange range, TParagraphBreak lastBreak, int stopAfter = -1) {
        std::string out;
        int seen = 0;
        const bool completed = textor.ForEachPiece(range, lastBreak, [&](const TTextPiece& piece) {
            if (!piece.portion)
                out += "|";
            else
                out += std::to_string(piece.offset) + "+" + std::to_string(piece.count) + " ";
            return ++seen != stopAfter;
        });
        return out + (completed ? "" : "stopped");
    };
    // Offsets count from the start of the portion, not of the paragraph, so the tab and the c both
    // read 0+1. The two bars in a row are the break after c and that of the empty paragraph, which
    // has no portion to report.
    EXPECT_EQ(walk(textor.WholeRange(), TParagraphBreak::Exclude), "0+2 0+1 0+1 ||0+2 ");
    EXPECT_EQ(walk(textor.WholeRange(), TParagraphBreak::Include), "0+2 0+1 0+1 ||0+2 |");
    // Only the first and last pieces are trimmed: "ab" from offset 1, and "de" to one character.
    EXPECT_EQ(walk(TTextRange{At(textor, 0, 1), At(textor, 2, 1)}, TParagraphBreak::Exclude),
              "1+1 0+1 0+1 ||0+1 ");
    // When the callback returns false after the second piece, the walk ends there and ForEachPiece
    // itself returns false.
    EXPECT_EQ(walk(textor.WholeRange(), TParagraphBreak::Exclude, 2), "0+2 0+1 stopped");
}

TEST(Textor, ReinsertAllTextRedoesBreaksAndTabsAroundElements)
{
    TTestTextor textor;
    // With both switches off, breaks and tabs go into the runs as raw characters, which gives
    // ReinsertAllText something to cut later.
    textor.lineBreaks = false;
    textor.tabs = false;
    const TTextAttributesRef bold = BoldAttributes();
    textor.InsertText(textor.TextEnd(), u"a\tb\r\nc", bold);
    textor.InsertElement(textor.TextEnd(), new TTestEmbedded, nullptr);
    textor.InsertText(textor.TextEnd(), u"d\ne", nullptr);
    EXPECT_EQ(Dump(textor), "[a\tb\r\nc]{E}[d\ne]");

    textor.lineBreaks = true;
    textor.tabs = true;
    textor.ReinsertAllText();
    // The raw characters now become portions and paragraphs, and the element keeps its place
    // between c and d.
    EXPECT_EQ(Dump(textor), "[a]<1>[b] / [c]{E}[d] / [e]");
    // The only holder of the bold run was the deleted portion: the pieces kept
    // it alive, and the new portions share it again.
    EXPECT_EQ(textor.FirstParagraph()->FirstPortion()->Attributes(), bold);
    EXPECT_EQ(textor.FirstParagraph()->LastPortion()->Attributes(), bold);
    // The lone LF between d and e has become a real break and so reads back as CR LF.
    EXPECT_EQ(textor.GetText(), u"a\tb\r\ncd\r\ne");

    textor.LastParagraph()->SetMarkAttributes(bold);
    textor.lineBreaks = false;
    textor.ReinsertAllText();
    // The other way round, the paragraphs collapse into one and their breaks become CR LF
    // characters inside the text, so GetText returns the same string as before.
    EXPECT_EQ(textor.ParagraphCount(), 1);
    EXPECT_EQ(textor.GetText(), u"a\tb\r\ncd\r\ne");
    EXPECT_EQ(textor.FirstParagraph()->LastPortion()->Kind(), TPortionKind::Text);

    // Marks survive a round trip through one paragraph and back.
    textor.lineBreaks = true;
    textor.ReinsertAllText();
    EXPECT_EQ(Dump(textor), "[a]<1>[b] / [c]{E}[d] / [e]");
}

TEST(Textor, ClearAndSetText)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"one\r\ntwo", nullptr);
    TParagraph* first = textor.FirstParagraph();
    first->SetMarkAttributes(BoldAttributes());
    textor.Clear();
    EXPECT_TRUE(textor.IsEmpty());
    // The same paragraph object remains after Clear, not an equal new one, so a pointer taken
    // before is still good.
    EXPECT_EQ(textor.FirstParagraph(), first);
    EXPECT_EQ(first->MarkAttributes(), BoldAttributes())
        << "the first paragraph keeps its attributes";

    // Reset so that the count below covers SetText alone, which replaces the content with a single
    // notification.
    textor.changedCalls = 0;
    textor.SetText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(textor.GetText(), u"x\r\ny");
    EXPECT_EQ(textor.changedCalls, 1);
}

TEST(Textor, SteppingByPositionAndPortion)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"ab\tc\r\nd", nullptr);
    TTextPosition at = textor.TextStart();
    std::vector<TTextIndex> visited;
    // NextPosition moves the position it is given and returns false at the end of the text, which
    // ends the loop. The starting position is not recorded.
    while (textor.NextPosition(at, TParagraphCrossing::Cross))
        visited.push_back(textor.PositionToIndex(at));
    // Crossing a paragraph break takes one step, from {0,4} to {1,0}, although the break reads
    // back as two characters.
    const std::vector<TTextIndex> forward = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}};
    EXPECT_EQ(visited, forward);
    at = textor.TextEnd();
    visited.clear();
    while (textor.PreviousPosition(at, TParagraphCrossing::Cross))
        visited.push_back(textor.PositionToIndex(at));
    const std::vector<TTextIndex> backward = {{1, 0}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}};
    EXPECT_EQ(visited, backward);

    at = textor.FirstParagraph()->EndPosition();
    EXPECT_FALSE(textor.NextPosition(at, TParagraphCrossing::Stay));
    at = textor.LastParagraph()->StartPosition();
    EXPECT_FALSE(textor.PreviousPosition(at, TParagraphCrossing::Stay));

    // The portions begin at offsets 0, 2 and 3: "ab", the tab and "c".
    at = At(textor, 0, 1);
    ASSERT_TRUE(textor.NextPortionStart(at, TParagraphCrossing::Stay));
    EXPECT_EQ(textor.PositionToIndex(at), (TTextIndex{0, 2}));
    ASSERT_TRUE(textor.NextPortionStart(at, TParagraphCrossing::Stay));
    EXPECT_EQ(textor.PositionToIndex(at), (TTextIndex{0, 3}));
    ASSERT_TRUE(textor.PreviousPortionEnd(at, TParagraphCrossing::Stay));
    // From the start of "c", the end of a portion that lies before the position is that of "ab",
    // at 2.
    EXPECT_EQ(textor.PositionToIndex(at), (TTextIndex{0, 2}));
    at = At(textor, 0, 1);
    ASSERT_TRUE(textor.PreviousPortionEnd(at, TParagraphCrossing::Stay));
    // Inside the first portion there is no earlier one, and the step goes to the start of the
    // paragraph.
    EXPECT_EQ(textor.PositionToIndex(at), (TTextIndex{0, 0}));
}

TEST(Textor, PlainRunAroundStopsAtElements)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"ab", nullptr);
    textor.InsertElement(textor.TextEnd(), new TTestEmbedded, nullptr);
    textor.InsertText(textor.TextEnd(), u"cd\r\nef", nullptr);
    textor.InsertElement(textor.TextEnd(), new TTestEmbedded, nullptr);
    // The offsets of the first paragraph are "ab" 0 to 2, the element 2 to 3 and "cd" 3 to 5.
    auto run = [&](TTextIndex from, TRunDirection direction, TParagraphCrossing crossing) {
        const TTextRange range =
            textor.PlainRunAround(At(textor, from.paragraph, from.offset), direction, crossing);
        return textor.RangeText(range);
    };
    EXPECT_EQ(run({0, 1}, TRunDirection::Forward, TParagraphCrossing::Cross), u"b");
    // The position stands right before the element, yet the run is the text behind it: an element
    // touching the position is stepped over, and the next one ends the run. The backward case from
    // {0,3} below mirrors this.
    EXPECT_EQ(run({0, 2}, TRunDirection::Forward, TParagraphCrossing::Cross), u"cd\r\nef");
    EXPECT_EQ(run({0, 2}, TRunDirection::Forward, TParagraphCrossing::Stay), u"cd");
    EXPECT_EQ(run({1, 1}, TRunDirection::Backward, TParagraphCrossing::Cross), u"cd\r\ne");
    EXPECT_EQ(run({1, 1}, TRunDirection::Backward, TParagraphCrossing::Stay), u"e");
    EXPECT_EQ(run({0, 3}, TRunDirection::Backward, TParagraphCrossing::Cross), u"ab");
}

// Text with the position marked "|"; the expected results marked "[" (start) and "]" (end).
TEST(Textor, WordNavigationWithBothRules)
{
    struct Case
    {
        const char* text;
        const char* base;
        const char* identifier;
    };
    // The base rule counts the blanks after a word as part of it; the identifier rule leaves them
    // out, except that it joins blanks on both sides to a run of symbols, as in "x[ +++ ]y".
    // Between a letter and a symbol, as in "a|++b", both ends stay at the caret and the word is
    // empty.
    const Case cases[] = {
        {"hel|lo world", "[hello ]world", "[hello] world"},
        {"hello wo|rld", "hello [world]", "hello [world]"},
        {"a+b|c", "a+[bc]", "a+[bc]"},
        {"a|++b", "a[]++b", "a[]++b"},
        {"a+|+b", "a[++]b", "a[++]b"},
        {"x ++|+ y", "x [+++ ]y", "x[ +++ ]y"},
        {"ab cd|", "ab [cd]", "ab [cd]"},
        {"snake_ca|se", "[snake_case]", "[snake_case]"},
        {"|one", "[]one", "[]one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool identifier : {false, true}) {
            TSchemeTextor textor;
            textor.SetTextorOptions(identifier ? stoIdentifierWords : 0);
            QString text = QString::fromLatin1(c.text);
            // The place of the bar becomes the caret offset once the bar is removed. This holds
            // because the texts have no breaks and stay in one paragraph.
            const int caret = text.indexOf(u'|');
            text.remove(caret, 1);
            textor.InsertText(textor.TextEnd(), text, nullptr);
            const TTextPosition at = At(textor, 0, caret);
            const TTextIndex start = textor.PositionToIndex(textor.WordStart(at));
            const TTextIndex end = textor.PositionToIndex(textor.WordEnd(at));
            QString marked = text;
            // The end mark goes in first, since a start mark inserted before it would shift its
            // offset by one. With start 0 and end 6, "hello world" becomes "hello ]world" and then
            // "[hello ]world".
            marked.insert(end.offset, u']');
            marked.insert(start.offset, u'[');
            EXPECT_EQ(marked, QString::fromLatin1(identifier ? c.identifier : c.base))
                << (identifier ? "identifier rule" : "base rule");
        }
    }
}

TEST(Textor, WordsEndAtElementsAndParagraphEdges)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"ab", nullptr);
    textor.InsertElement(textor.TextEnd(), new TTestEmbedded, nullptr);
    textor.InsertText(textor.TextEnd(), u"cd\r\nef", nullptr);
    // The element takes offset 2 to 3, so the word before it ends at 2 and the word after it
    // starts at 3.
    EXPECT_EQ(textor.PositionToIndex(textor.WordEnd(At(textor, 0, 1))), (TTextIndex{0, 2}));
    EXPECT_EQ(textor.PositionToIndex(textor.WordStart(At(textor, 0, 4))), (TTextIndex{0, 3}));
    EXPECT_EQ(textor.PositionToIndex(textor.WordEnd(At(textor, 0, 4))), (TTextIndex{0, 5}));
    EXPECT_EQ(textor.PositionToIndex(textor.WordStart(At(textor, 1, 1))), (TTextIndex{1, 0}));
    // At the very end of the text the word before it is found.
    EXPECT_EQ(textor.PositionToIndex(textor.WordStart(textor.TextEnd())), (TTextIndex{1, 0}));
}

TEST(Textor, UpdateBracketNotifiesOnceAndHoldsLayout)
{
    TTestTextor textor;
    textor.InsertText(textor.TextEnd(), u"a", nullptr);
    EXPECT_EQ(textor.changedCalls, 1);
    EXPECT_EQ(textor.layoutCalls, 1);

    textor.BeginUpdate();
    textor.BeginUpdate();
    textor.InsertText(textor.TextEnd(), u"b\r\nc", nullptr);
    textor.DeleteRange(TTextRange{At(textor, 0, 0), At(textor, 0, 1)});
    // This closes the inner bracket only, so both counters must still stand where they were before
    // the outer one was opened.
    textor.EndUpdate();
    EXPECT_EQ(textor.changedCalls, 1);
    EXPECT_EQ(textor.layoutCalls, 1);
    textor.EndUpdate();
    // The insertion and the deletion together give one notification and one layout pass.
    EXPECT_EQ(textor.changedCalls, 2);
    EXPECT_EQ(textor.layoutCalls, 2);
    EXPECT_TRUE(textor.lastLayoutChanged);

    // A layout lock alone holds the layout but not the notification, and the
    // pass still hears that the content changed.
    textor.BeginLayoutLock();
    textor.InsertText(textor.TextEnd(), u"d", nullptr);
    EXPECT_EQ(textor.changedCalls, 3);
    // The notification came at once, while the pass waits for EndLayoutLock.
    EXPECT_EQ(textor.layoutCalls, 2);
    textor.EndLayoutLock();
    EXPECT_EQ(textor.layoutCalls, 3);
    EXPECT_TRUE(textor.lastLayoutChanged);

    // An invalidation that is no content change asks for layout only.
    textor.FirstParagraph()->InvalidateLayout();
    EXPECT_EQ(textor.changedCalls, 3);
    EXPECT_EQ(textor.layoutCalls, 4);
    EXPECT_FALSE(textor.lastLayoutChanged);
}

TEST(Textor, ChangesDuringALayoutPassAreNotReported)
{
    TTestTextor textor;
    // The hook changes an attribute in the middle of the pass. If that were reported, changedCalls
    // would reach 2, and a further pass would raise layoutCalls as well.
    textor.duringLayout = [&] {
        EXPECT_TRUE(textor.IsLayingOut());
        textor.FirstParagraph()->SetMarkAttributes(BoldAttributes());
    };
    textor.InsertText(textor.TextEnd(), u"a", nullptr);
    EXPECT_EQ(textor.layoutCalls, 1);
    EXPECT_EQ(textor.changedCalls, 1);
    EXPECT_FALSE(textor.IsLayingOut());
}

TEST(SchemeTextor, HoldsLayoutUntilReleasedAndUsesRichDefaults)
{
    TSchemeTextor textor;
    // The textor starts out with one layout lock held.
    EXPECT_EQ(textor.LayoutLockCount(), 1);
    EXPECT_FALSE(textor.LineBreaksAllowed());
    textor.InsertText(textor.TextEnd(), u"a\r\nb", nullptr);
    // Line breaks are off by default, so CR LF stays in the run as characters.
    EXPECT_EQ(textor.ParagraphCount(), 1);
    // The text was inserted without attributes, so the effective ones come from the shared rich
    // defaults.
    EXPECT_EQ(textor.FirstParagraph()->EffectiveMarkAttributes(), DefaultRichTextAttributes());
    EXPECT_EQ(textor.FirstParagraph()->EffectiveParagraphAttributes(),
              DefaultRichParagraphAttributes());
    // The margins follow the options: with neither breaks nor tabs an element gets room at its
    // sides only, and with both also above and below.
    EXPECT_EQ(textor.ElementMargins(), QMargins(1, 0, 1, 0));
    textor.SetTextorOptions(stoLineBreaks | stoTabs);
    EXPECT_EQ(textor.ElementMargins(), QMargins(1, 1, 1, 1));
    textor.ReinsertAllText();
    // The break stored as characters under the old options is cut when the text is inserted again.
    EXPECT_EQ(textor.ParagraphCount(), 2);
}
