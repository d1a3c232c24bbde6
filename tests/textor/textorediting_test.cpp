/*
 * Edits a focused text element through the sheet's own keyboard and mouse calls and checks text,
 * selection and undo. EditedText builds the sheet, attaches an undo list and focuses the text,
 * which gives it the editor the tests read. Key and mouse input goes through the sheet to that
 * editor, the edits change the textor and are recorded as undo steps, and Selection() reads the
 * outcome back as indexes. ListedText adds a drop-down list and counts beeps. Further tests cover
 * random edits, finding, painting and tagged runs.
 */
#include "textelementfixture.h"

#include "foundation/undoredo.h"
#include "testsupport/qtprinters.h"
#include "textor/textorclipboard.h"
#include "textor/textoreditoperation.h"
#include "textor/textorinteractive.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <functional>
#include <random>

#include <gtest/gtest.h>

namespace {

// A text element on a sheet, focused, edited through the sheet's own input.
struct EditedText : TTextElementScheme
{
    // Being a member of the derived struct, it is destroyed before the scheme in the base, so the
    // destructor detaches it first.
    TUndoRedo undo;

    EditedText()
    {
        scheme.SetUndoRedo(&undo);
        Text().SetBehaviour(tbContent | tbContainerFrame | tbMaxWidth480);
        Text().SetCharOptions(tcoAnyText);
        Show();
        Text().SetFocus(QString(), QPoint());
    }
    ~EditedText() { scheme.SetUndoRedo(nullptr); }

    void Type(const QString& text)
    {
        // Each character goes in as a key press followed by its character, so handlers of both see
        // it. Other stands in for keys without a name of their own here.
        for (QChar ch : text) {
            sheet->KeyDown(TKey::Other, 0);
            sheet->KeyPress(ch);
        }
    }
    void Press(TKey key, TShiftState shift = 0) { sheet->KeyDown(key, shift); }
    TTextIndexRange Selection() const
    {
        // The text must have an editor, which is dereferenced unchecked. The result runs from
        // anchor to end and is not sorted: Shift+Home from {1, 1} gives {{1, 1}, {1, 0}}.
        const TSchemeTextorInteractive& editor = *Text().Editor();
        return {Text().Textor().PositionToIndex(editor.SelectionAnchor()),
                Text().Textor().PositionToIndex(editor.SelectionEnd())};
    }
};

// A caret is an empty selection, so both ends hold the same index.
TTextIndexRange At(int paragraph, int offset)
{
    return {{paragraph, offset}, {paragraph, offset}};
}

TEST(TextorEditing, TypingThroughTheSheetEditsTheTextAndMovesTheCaret)
{
    EditedText t;
    ASSERT_NE(t.Text().Editor(), nullptr);
    t.Type(QStringLiteral("abc"));
    EXPECT_EQ(t.Text().Text(), QStringLiteral("abc"));
    EXPECT_EQ(t.Selection(), At(0, 3));
    t.Type(QStringLiteral("\r"));
    t.Type(QStringLiteral("d"));
    EXPECT_EQ(t.Text().Text(), QStringLiteral("abc\r\nd"));
    EXPECT_EQ(t.Selection(), At(1, 1));

    t.Press(TKey::Home, ssShift);
    EXPECT_EQ(t.Selection(), (TTextIndexRange{{1, 1}, {1, 0}}));
    // The x replaces the selected "d" and leaves a caret, so the y is simply added after it.
    t.Type(QStringLiteral("xy"));
    EXPECT_EQ(t.Text().Text(), QStringLiteral("abc\r\nxy"));
    t.Press(TKey::Backspace);
    EXPECT_EQ(t.Text().Text(), QStringLiteral("abc\r\nx"));
    EXPECT_EQ(t.Selection(), At(1, 1));
}

TEST(TextorEditing, UndoAndRedoRestoreTextAndSelection)
{
    EditedText t;
    t.Type(QStringLiteral("hello"));
    t.Press(TKey::Left, ssShift);
    t.Press(TKey::Left, ssShift);
    t.Type(QStringLiteral("p"));
    EXPECT_EQ(t.Text().Text(), QStringLiteral("help"));
    t.undo.Undo();
    EXPECT_EQ(t.Text().Text(), QStringLiteral("hello"));
    // The selection was made leftwards from 5 to 3, but undo brings it back with the lower end as
    // the anchor.
    EXPECT_EQ(t.Selection(), (TTextIndexRange{{0, 3}, {0, 5}}));
    t.undo.Undo();
    // Five characters vanish in one step, because characters typed one after another at the caret
    // are merged into a single undo step.
    EXPECT_EQ(t.Text().Text(), QString());
    t.undo.Redo();
    EXPECT_EQ(t.Text().Text(), QStringLiteral("hello"));
    EXPECT_EQ(t.Selection(), At(0, 5));
    t.undo.Redo();
    EXPECT_EQ(t.Text().Text(), QStringLiteral("help"));
    EXPECT_EQ(t.Selection(), At(0, 4));
}

TEST(TextorEditing, CutAndPasteMoveTheSelection)
{
    EditedText t;
    t.Type(QStringLiteral("one two"));
    // Ctrl with Shift and Left selects back to the start of the word, so "two" is cut and the
    // space stays.
    t.Press(TKey::Left, ssShift | ssCtrl);
    t.Text().Cut();
    EXPECT_EQ(t.Text().Text(), QStringLiteral("one "));
    t.Press(TKey::Home);
    EXPECT_TRUE(t.Text().Paste());
    EXPECT_EQ(t.Text().Text(), QStringLiteral("twoone "));
    EXPECT_EQ(t.Selection(), At(0, 3));
}

} // namespace

namespace {

TEST(TextorEditing, UndoingTypingInTheMiddleLeavesTheCaretWhereItBegan)
{
    EditedText t;
    t.Type(QStringLiteral("ad"));
    t.Press(TKey::Left);
    EXPECT_EQ(t.Selection(), At(0, 1));
    // Typing somewhere else starts a step of its own, however quick.
    t.Type(QStringLiteral("bc"));
    // "ad" is one step and "bc" another. Moving the caret between them keeps the two from merging.
    EXPECT_EQ(t.undo.UndoCount(), 2);
    EXPECT_EQ(t.Text().Text(), QStringLiteral("abcd"));
    t.undo.Undo();
    EXPECT_EQ(t.Text().Text(), QStringLiteral("ad"));
    EXPECT_EQ(t.Selection(), At(0, 1));
}

} // namespace

namespace {

// The time that SteppedClock gives to the edit operations. It is global because SetClock is handed
// a plain function, which cannot carry state.
QDateTime g_clockNow;
QDateTime SteppedClock()
{
    return g_clockNow;
}

// The document as a file would hold it.
QString ContentOf(TTextElementScheme& s)
{
    return s.Saved(TFilerMode::Document);
}

TEST(TextorEditing, RandomEditsUndoAndRedoExactly)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        EditedText t;
        t.Load(QStringLiteral("<TestText><Chars Value=\"first line\"/><Box/><Br/>"
                              "<Chars Value=\"second\tline with words\"/></TestText>"));
        // Without this, undoing everything could go back past the loaded content, and the
        // comparison with original would fail.
        t.undo.Clear();
        t.Text().SetFocus(QString(), QPoint());
        const QString original = ContentOf(t);
        std::mt19937 random(seed);
        g_clockNow = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        TTextorEditOperation::SetClock(&SteppedClock);
        // Left and Right are listed twice, so each comes up in 2 of 8 moves and the caret spends
        // more time inside lines.
        const TKey moves[] = {TKey::Left, TKey::Right, TKey::Up,  TKey::Down,
                              TKey::Home, TKey::End,   TKey::Left, TKey::Right};
        for (int step = 0; step < 300; ++step) {
            // Pauses around the merge interval, so that some edits merge.
            g_clockNow = g_clockNow.addMSecs(random() % 1200);
            switch (random() % 9) {
            case 0:
            case 1:
            case 2:
                t.Type(QString(QChar(char16_t(u'a' + random() % 26))));
                break;
            case 3:
                t.Type(random() % 2 ? QStringLiteral(" ") : QStringLiteral("\r"));
                break;
            case 4:
                t.Press(random() % 2 ? TKey::Backspace : TKey::Delete,
                        random() % 4 == 0 ? ssCtrl : 0);
                break;
            case 5:
            case 6:
                t.Press(moves[random() % 8], random() % 3 == 0 ? ssShift : 0);
                break;
            case 7: {
                const TTextPosition caret = t.Text().Editor()->Caret();
                t.Text().InsertNewElement(TElement_Box::Class(), nullptr, &caret);
                // The focus goes back to the text, so that the following steps edit it and not the
                // new box.
                t.Text().SetFocus(QString(), QPoint());
                break;
            }
            case 8:
                if (t.Text().Editor()->HasSelection()) {
                    t.Text().Copy();
                    // End without Shift drops the selection, so the paste adds a copy at the end
                    // of the line and does not replace the copied text.
                    t.Press(TKey::End);
                    t.Text().Paste();
                }
                break;
            }
            ASSERT_NE(t.Text().Editor(), nullptr);
        }
        const QString edited = ContentOf(t);
        // These checks make sure that the random steps really changed the text, inserted boxes and
        // left many undo steps; otherwise the round trip would prove little.
        EXPECT_NE(edited, original);
        EXPECT_GT(t.undo.UndoCount(), 30) << "seed " << seed;
        EXPECT_TRUE(edited.contains(u"<Box")) << "seed " << seed;
        while (t.undo.CanUndo())
            t.undo.Undo();
        EXPECT_EQ(ContentOf(t), original) << "seed " << seed;
        while (t.undo.CanRedo())
            t.undo.Redo();
        EXPECT_EQ(ContentOf(t), edited) << "seed " << seed;
        // The clock belongs to the class and not to this text, so it would otherwise stay in force
        // for the tests that follow.
        TTextorEditOperation::SetClock(nullptr);
    }
}

} // namespace

namespace {

class TQuietFind : public TFindData
{
public:
    using TFindData::TFindData;
    // Counts the reports of a failed search. It is mutable because NotFound is const and still has
    // to raise it.
    mutable int notFound = 0;
    void NotFound() const override { ++notFound; }
};

TEST(TextorEditing, FindAndReplaceWorkOnTheFocusedText)
{
    EditedText t;
    // In the first paragraph x is at 0, "ab" at 1 to 3, the lone a at 4, the box at 5, b at 6 and
    // the second "ab" at 8 to 10. The third match is the "AB" of the second paragraph.
    t.Load(QStringLiteral("<TestText><Chars Value=\"xab a\"/><Box/><Chars Value=\"b ab\"/>"
                          "<Br/><Chars Value=\"AB\"/></TestText>"));
    t.Text().SetFocus(QString(), QPoint());
    TQuietFind find(&t.sheet->SheetElement(), QStringLiteral("ab"), false);
    ASSERT_TRUE(FindInSheet(*t.sheet, find, true));
    EXPECT_EQ(t.Selection(), (TTextIndexRange{{0, 1}, {0, 3}}));
    // "a", the box and "b" do not make a match; the next is after the box.
    ASSERT_TRUE(FindInSheet(*t.sheet, find, true, TFindStart::AfterSelection));
    EXPECT_EQ(t.Selection(), (TTextIndexRange{{0, 8}, {0, 10}}));
    ASSERT_TRUE(FindInSheet(*t.sheet, find, true, TFindStart::AfterSelection));
    EXPECT_EQ(t.Selection(), (TTextIndexRange{{1, 0}, {1, 2}})); // case ignored
    EXPECT_FALSE(FindInSheet(*t.sheet, find, true, TFindStart::AfterSelection));
    EXPECT_EQ(find.notFound, 1);

    ASSERT_TRUE(FindInSheet(*t.sheet, find, false, TFindStart::AtSelection));
    EXPECT_EQ(t.Selection(), (TTextIndexRange{{1, 0}, {1, 2}}));
    EXPECT_TRUE(ReplaceInSheet(*t.sheet, find, QStringLiteral("cd"), false));
    // The box adds nothing to the text, so the a and b around it read as "ab" although they are no
    // match. After replacing, the search has gone back to the match before.
    EXPECT_EQ(t.Text().Text(), QStringLiteral("xab ab ab\r\ncd"));
    EXPECT_EQ(t.Selection(), (TTextIndexRange{{0, 8}, {0, 10}}));
    t.undo.Undo();
    EXPECT_EQ(t.Text().Text(), QStringLiteral("xab ab ab\r\nAB"));
}

} // namespace

namespace {

// The sheet point in the middle of the character after index.
QPoint PointAt(EditedText& t, TTextIndex index)
{
    TTextor& textor = t.Text().Textor();
    // The index must exist, since the optional is dereferenced unchecked, and a character must
    // follow it for the point to have a middle.
    const TTextPosition at = *textor.IndexToPosition(index);
    const TRow& row = *textor.RowOfPosition(at, TRowPreference::Lower);
    // Stay keeps this position in the same paragraph, so both edges can be measured on the one
    // row.
    TTextPosition next = at;
    textor.NextPosition(next, TParagraphCrossing::Stay);
    const int left = textor.RowLeft(row) + textor.XOfPosition(row, at);
    const int right = textor.RowLeft(row) + textor.XOfPosition(row, next);
    const QPoint inText((left + right) / 2, (RowTop(row) + row.Bottom()) / 2);
    return t.Text().LocalToSheet(t.Text().ContentOrigin() + inText);
}

TEST(TextorEditing, MouseClicksAndDragsSelect)
{
    EditedText t;
    t.Load(QStringLiteral("<TestText><Chars Value=\"one two three\"/><Br/>"
                          "<Chars Value=\"four five\"/></TestText>"));
    TSheet& sheet = *t.sheet;
    const auto click = [&](TTextIndex index, TShiftState shift = 0,
                           TClickKind kind = TClickKind::Single) {
        const QPoint point = PointAt(t, index);
        sheet.MouseDown(point, TMouseButton::Left, shift, kind);
        sheet.MouseUp(point, TMouseButton::Left, shift);
    };

    // The left half of a character puts the caret before it.
    click({0, 5});
    ASSERT_NE(t.Text().Editor(), nullptr);
    EXPECT_EQ(sheet.Focused(), &t.Text());
    const TTextIndexRange caret = t.Selection();
    // The click lands in the middle of the character, where rounding decides which half it counts
    // as, so both neighbours are accepted.
    EXPECT_TRUE(caret == At(0, 5) || caret == At(0, 6));

    click({1, 2}, ssShift);
    EXPECT_EQ(t.Selection().start, caret.start);
    EXPECT_EQ(t.Selection().finish.paragraph, 1);

    // Double: the word with its following space; triple: the paragraph.
    click({0, 9}, 0, TClickKind::Double);
    EXPECT_EQ(t.Text().SelectedText(), QStringLiteral("three"));
    click({0, 1}, 0, TClickKind::Triple);
    // The paragraph is selected together with its break, so the selection ends at the start of the
    // next one and not at {0, 13}.
    EXPECT_EQ(t.Selection(), (TTextIndexRange{{0, 0}, {1, 0}}));

    // A drag captures the mouse and extends from the press.
    sheet.MouseDown(PointAt(t, {1, 0}), TMouseButton::Left, 0);
    EXPECT_EQ(sheet.Captured(), &t.Text());
    sheet.MouseMove(PointAt(t, {1, 6}), 0);
    sheet.MouseUp(PointAt(t, {1, 6}), TMouseButton::Left, 0);
    EXPECT_EQ(sheet.Captured(), nullptr);
    // The drag ends in the middle of a character that may or may not be included, so just the
    // first four characters are compared.
    EXPECT_EQ(t.Text().SelectedText().left(4), QStringLiteral("four"));

    // A right press leaves everything as it was.
    const TTextIndexRange before = t.Selection();
    sheet.MouseDown(PointAt(t, {0, 2}), TMouseButton::Right, 0);
    sheet.MouseUp(PointAt(t, {0, 2}), TMouseButton::Right, 0);
    EXPECT_EQ(t.Selection(), before);

    // The beam of a multi-line text.
    EXPECT_EQ(t.Text().CursorAt(QPoint()), kTextCursorBase + tckContainerTextBeam);
}

} // namespace

namespace {

QImage PaintedSheet(EditedText& t)
{
    QImage picture(t.Text().Width(), t.Text().Height(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Caret and overlay are left out, so that two pictures taken with and without a selection can
    // be compared for the highlight.
    t.sheet->Paint(painter, QRect(QPoint(), picture.size()), pfNoCaret | pfNoOverlay);
    return picture;
}

TEST(TextorEditing, TheSelectionIsHighlighted)
{
    EditedText t;
    t.Load(QStringLiteral("<TestText><Chars Value=\"one two three\"/></TestText>"));
    t.Text().SetFocus(QString(), QPoint());
    const QImage plain = PaintedSheet(t);
    TTextor& textor = t.Text().Textor();
    TParagraph* paragraph = textor.FirstParagraph();
    t.Text().Editor()->SelectRange({paragraph->PositionAtOffset(4), paragraph->PositionAtOffset(7)},
                                   TCaretEdge::End);
    const QImage selected = PaintedSheet(t);
    const TRow& row = *paragraph->FirstRow();
    const QPoint origin = t.Text().ContentOrigin();
    const int left = origin.x() + textor.RowLeft(row) + textor.XOfPosition(row, paragraph->PositionAtOffset(4));
    const int right = origin.x() + textor.RowLeft(row) + textor.XOfPosition(row, paragraph->PositionAtOffset(7));
    // Counts the changed pixels within the selection's columns, with one pixel of tolerance on
    // each side, and those left of them. Changes further right are in neither count.
    int inside = 0;
    int outside = 0;
    for (int y = origin.y() + RowTop(row); y < origin.y() + row.Bottom(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) == selected.pixel(x, y))
                continue;
            // The text after the selection is drawn as a run of its own and
            // may land a fraction of a pixel apart; the text before may not.
            if (x >= left - 1 && x <= right + 1)
                ++inside;
            else if (x < left - 1)
                ++outside;
        }
    // More than half of the area must have changed: a selection 30 wide on a row 20 high needs
    // over 300 pixels.
    EXPECT_GT(inside, (right - left) * RowHeight(row) / 2);
    EXPECT_EQ(outside, 0);
}

} // namespace

namespace {

TEST(TextorEditing, TabAndEnterStayInATextThatTakesThem)
{
    EditedText t;
    // Key and character are sent by hand, because Type would send Other as the key and the
    // handling of Tab and Enter would not be reached.
    t.sheet->KeyDown(TKey::Tab, 0);
    t.sheet->KeyPress(u'\t');
    t.sheet->KeyDown(TKey::Enter, 0);
    t.sheet->KeyPress(u'\r');
    EXPECT_EQ(t.sheet->Focused(), &t.Text());
    EXPECT_EQ(t.Text().Text(), QStringLiteral("\t\r\n"));

    // A one-line text without tabs leaves both keys to the sheet.
    t.Text().SetCharOptions(tcoOneLine);
    // Empties the text after the change of options, so that a character taken by mistake would
    // show in the last check.
    t.Text().SetValue(QString());
    t.sheet->KeyDown(TKey::Enter, 0);
    t.sheet->KeyPress(u'\r');
    t.sheet->KeyDown(TKey::Tab, 0);
    t.sheet->KeyPress(u'\t');
    EXPECT_EQ(t.Text().Text(), QString());
}

} // namespace

namespace {

TEST(TextorEditing, ElementsOnOwnLinesGetBreaksAndTheCaretStaysBehindThem)
{
    EditedText t;
    t.Text().SetBehaviour(t.Text().Behaviour() | tbElementsOnOwnLines);
    t.Type(QStringLiteral("abcd"));
    t.Press(TKey::Left);
    t.Press(TKey::Left);
    const TTextPosition caret = t.Text().Editor()->Caret();
    t.Text().InsertNewElement(TElement_Box::Class(), nullptr, &caret);
    // "ab", the box on a line of its own, "cd".
    EXPECT_EQ(t.Text().Text(), QStringLiteral("ab\r\n\r\ncd"));
    // The first paragraph is "ab", the second holds just the box and the third is "cd". The box
    // adds no characters, which is why two breaks stand side by side in the text.
    EXPECT_EQ(t.Text().Textor().ParagraphCount(), 3);
    // Offset 1 of the second paragraph is directly behind the box, on the box's own line and not
    // before "cd".
    EXPECT_EQ(t.Selection(), At(1, 1));
    t.undo.Undo();
    EXPECT_EQ(t.Text().Text(), QStringLiteral("abcd"));
}

} // namespace

namespace {

// A text offering font names in its drop-down list, edited on a sheet.
struct ListedText : EditedText
{
    int beeps = 0;

    explicit ListedText(TTextorCharOptions chars = tcoOneLine)
    {
        // The hook is shared by the whole program and captures this object, so the destructor has
        // to take it off again.
        SetBeepHook([this] { ++beeps; });
        Text().SetCharOptions(chars);
        // The order matters to the tests: Courier comes first, so that falling back to the first
        // entry differs from a match, and Arial stands before the longer Arial Black with the same
        // prefix.
        Text().listEntries = {QStringLiteral("Courier"), QStringLiteral("Arial"),
                              QStringLiteral("Arial Black")};
        Text().SetVisualOptionsForTest(Text().VisualOptions() | voDropDown);
    }
    ~ListedText() { SetBeepHook({}); }

    QString Preselected() const
    {
        TDropDownList* list = Text().DropDownList();
        // Gives an empty string both when no list is open and when nothing in it is selected.
        return list && list->Selected() ? list->Selected()->Caption() : QString();
    }
};

TEST(TextorEditing, TheListPreselectsTheEntryTheTextMatches)
{
    struct Case
    {
        const char* name;
        const char* text;
        TVisualOptions extraOptions;
        bool withElement;
        const char* preselected;
    } cases[] = {
        {"a prefix ignoring case", "ar", 0, false, "Arial"},
        {"an equal text", "Arial Black", 0, false, "Arial Black"},
        {"case-sensitive entries: the first one", "ar", voCaseSensitiveItems, false, "Courier"},
        {"an empty text: the first one", "", 0, false, "Courier"},
        {"a text holding an element: the first one", "Ar", 0, true, "Courier"},
    };
    // "ar" finds Arial as the first entry with that prefix. When case counts, nothing begins with
    // "ar" and the first entry, Courier, is selected; an element in the text has the same effect
    // although "Ar" would match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListedText t;
        t.Text().SetVisualOptionsForTest(t.Text().VisualOptions() | c.extraOptions);
        t.Type(QString::fromUtf8(c.text));
        if (c.withElement)
            t.Text().InsertNewElement(TElement_Box::Class(), nullptr);
        t.Text().OpenDropDown();
        EXPECT_EQ(t.Preselected(), QString::fromUtf8(c.preselected));
    }
}

TEST(TextorEditing, ChoosingAnEntrySetsTheTextAsOneUndoableEdit)
{
    ListedText t;
    t.Type(QStringLiteral("ar"));
    // The first Enter opens the list and the second chooses. The steps are counted between them,
    // so the choice alone is measured.
    t.Press(TKey::Enter);
    ASSERT_EQ(t.Preselected(), QStringLiteral("Arial"));
    const int steps = t.undo.UndoCount();
    t.Press(TKey::Enter);
    EXPECT_EQ(t.beeps, 0);
    EXPECT_EQ(t.Text().Text(), QStringLiteral("Arial"));
    EXPECT_EQ(t.undo.UndoCount(), steps + 1);
    EXPECT_EQ(t.Selection(), At(0, 5));

    // Undo brings the old text back selected, redo the choice with the caret after it.
    t.undo.Undo();
    EXPECT_EQ(t.Text().Text(), QStringLiteral("ar"));
    EXPECT_EQ(t.Selection(), (TTextIndexRange{{0, 0}, {0, 2}}));
    t.undo.Redo();
    EXPECT_EQ(t.Text().Text(), QStringLiteral("Arial"));
    EXPECT_EQ(t.Selection(), At(0, 5));
    const QString saved = ContentOf(t);
    TTextElementScheme reloaded;
    reloaded.Load(saved);
    EXPECT_EQ(reloaded.Text().Text(), QStringLiteral("Arial"));
}

TEST(TextorEditing, AReadOnlyTextRefusesTheChoiceWithABeep)
{
    ListedText t;
    t.Type(QStringLiteral("ar"));
    // Set after typing, so that the text already holds "ar". The list still opens, and just the
    // choice is refused.
    t.Text().SetVisualOptionsForTest(t.Text().VisualOptions() | voReadOnly);
    t.Press(TKey::Enter);
    ASSERT_NE(t.Text().DropDownList(), nullptr);
    t.Press(TKey::Enter);
    EXPECT_EQ(t.beeps, 1);
    EXPECT_EQ(t.Text().Text(), QStringLiteral("ar"));
}

TEST(TextorEditing, EnterInAMultiLineTextWithAListOpensItInsteadOfBreakingTheLine)
{
    ListedText t(tcoAnyText);
    t.Type(QStringLiteral("ar"));
    t.Press(TKey::Enter);
    // The character belonging to the Enter that opened the list still arrives afterwards. It must
    // be dropped, or it would break the line in a text that allows breaks.
    t.sheet->KeyPress(u'\r');
    EXPECT_EQ(t.Text().Text(), QStringLiteral("ar"));
    EXPECT_NE(t.sheet->DropDown(), nullptr);
    // The second Enter chooses; its character makes no break either.
    t.Press(TKey::Enter);
    t.sheet->KeyPress(u'\r');
    EXPECT_EQ(t.Text().Text(), QStringLiteral("Arial"));
    EXPECT_EQ(t.Text().Textor().ParagraphCount(), 1);
    EXPECT_EQ(t.sheet->Focused(), &t.Text());
}

} // namespace

namespace {

// The runs of the saved content: "value(tag)" each, "|" for a break.
QString SavedRuns(TTextElementScheme& s)
{
    TKnot knot(QStringLiteral("TestText"));
    s.scheme.SaveRoot(s.Text(), TFilerMode::Document, knot, 0);
    QStringList runs;
    for (TKnot* child = knot.FirstChildKnot(); child; child = child->NextSiblingKnot()) {
        if (child->Name() != u"Chars") {
            runs << QStringLiteral("|");
            continue;
        }
        // A run without the attribute is written with empty brackets, so the loaded content below
        // reads "ab(x) c()".
        const TKnotParam* data = child->FindAttribute(u"Data");
        runs << child->ReadString(u"Value") + u'(' + (data ? data->Text() : QString()) + u')';
    }
    return runs.join(u' ');
}

TEST(TextorEditing, TextInsertedInATaggedRunTakesItsTag)
{
    struct Case
    {
        const char* name;
        int caretAt;
        std::function<void(EditedText&)> insert;
        const char* runs;
    } cases[] = {
        {"typing inside the run", 1, [](EditedText& t) { t.Type(QStringLiteral("Q")); },
         "aQb(x) c()"},
        {"pasting plain text inside the run", 1,
         [](EditedText& t) {
             QMimeData data;
             data.setText(QStringLiteral("Q"));
             ASSERT_TRUE(PasteMimeData(t.Text(), data, TReplaceKind::Selection));
         },
         "aQb(x) c()"},
        {"typing between two runs goes on with the one before", 2,
         [](EditedText& t) { t.Type(QStringLiteral("Q")); }, "abQ(x) c()"},
        {"typing after the untagged run stays untagged", 3,
         [](EditedText& t) { t.Type(QStringLiteral("Q")); }, "ab(x) cQ()"},
    };
    // New text takes the tag of the run it is inserted in, and at a border that of the run before:
    // at offset 2, between "ab" and "c", the Q becomes part of "abQ(x)", and at offset 3 it joins
    // the untagged "c".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedText t;
        t.Load(QStringLiteral("<TestText><Chars Value=\"ab\" Data=\"x\"/><Chars Value=\"c\"/>"
                              "</TestText>"));
        // Leaves the insertion as the one thing that the Undo below can take back.
        t.undo.Clear();
        t.Text().SetFocus(QString(), QPoint());
        for (int i = 0; i < c.caretAt; ++i)
            t.Press(TKey::Right);
        const QString before = SavedRuns(t);
        c.insert(t);
        EXPECT_EQ(SavedRuns(t), QString::fromUtf8(c.runs));
        t.undo.Undo();
        EXPECT_EQ(SavedRuns(t), before);
        t.undo.Redo();
        EXPECT_EQ(SavedRuns(t), QString::fromUtf8(c.runs));
    }
}

} // namespace
