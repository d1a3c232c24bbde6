/*
 * Drives the text editor through key presses, typed characters and mouse events, and compares
 * caret, selection, notifications and edit requests with expected values. A fixture owns the text
 * model and the editor and acts as the editor's owner: it logs notifications and owner calls in
 * one list, carries out requested edits on the model, and returns the new selection as a pending
 * one that it applies at once. Tests describe a state in a small marker notation, which is parsed
 * to set the editor up and printed again to check it. Fixed character and row sizes make each
 * pixel coordinate computable by hand. Setting a state clears the recorded notices and requests,
 * so what a test reads afterwards stems from its own actions.
 */
#include "textor/textorinteractive.h"

#include "testsupport/qtprinters.h"
#include "textor/textor.h"
#include "textortestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixed-pitch attributes, so that rows and caret coordinates are known exactly:
// every code unit is 10 pixels wide and every row 10 pixels high.
class TPitchAttributes final : public TUnpaintedAttributes
{
public:
    // The class object is a function-local static: it is built on the first call and the same
    // object is returned afterwards. The lambda is its factory for fresh TPitchAttributes
    // instances.
    static const TAttributesClass& StaticClass()
    {
        static const TAttributesClass attributesClass{
            "TPitchAttributes", &TTextAttributes::StaticClass(),
            [] { return std::unique_ptr<TAttributes>(std::make_unique<TPitchAttributes>()); }};
        return attributesClass;
    }
    const TAttributesClass& Class() const override { return StaticClass(); }

    // The callback changes nothing, so the result keeps the defaults of TPitchAttributes.
    static TTextAttributesRef Plain()
    {
        return ChangedAttributes<TPitchAttributes>(nullptr, [](TPitchAttributes&) {});
    }
    static TTextAttributesRef Link()
    {
        return ChangedAttributes<TPitchAttributes>(nullptr,
                                                   [](TPitchAttributes& a) { a.SetIsLink(true); });
    }

    // Ascent and descent add up to the row height of 10, on which the y values in the mouse tests
    // rest: y 5 is in the first row, y 15 in the second.
    int Ascent() const override { return 8; }
    int Descent() const override { return 2; }
    int TabWidth() const override { return 40; }
    // Counts UTF-16 units, not visible characters: "here" measures 40, and a surrogate pair would
    // measure 20.
    int TextWidth(QStringView chars) const override { return 10 * int(chars.size()); }
};

// Answers the textor's questions about its surroundings from plain public fields, so that a test
// can vary them. Changing a field tells the textor nothing: text that is already laid out needs
// InvalidateLayout() or a new Setup() afterwards.
class TEditedTextor : public TTextor
{
public:
    // Six characters of 10 pixels fit. Tests that want one row per paragraph set this to 0.
    int width = 60;
    bool lineBreaks = true;
    bool tabs = true;

    TTextAttributesRef DefaultTextAttributes() const override { return TPitchAttributes::Plain(); }
    int AvailableWidth() const override { return width; }
    bool LineBreaksAllowed() const override { return lineBreaks; }
    bool TabsAllowed() const override { return tabs; }
};

// An editor whose embedded elements answer the focus question as a test says.
class TTestEditor : public TSchemeTextorInteractive
{
public:
    using TSchemeTextorInteractive::TSchemeTextorInteractive;

    // The answer FocusIntoElement() gives. With false the arrow key has to step over the element
    // instead.
    bool elementTakesFocus = false;
    // Directions in the order they were asked. An empty list proves that a key did not offer the
    // focus at all.
    std::vector<TRunDirection> focusAsked;
    // The cursor the tests expect wherever no link is under the pointer, and during a drag.
    quint8 beamKind = tckContainerTextBeam;

    quint8 BeamKind() const override { return beamKind; }

protected:
    // Records the direction before answering, so an offer that is refused shows up in focusAsked
    // as well.
    bool FocusIntoElement(TVisualElement&, TRunDirection direction) override
    {
        focusAsked.push_back(direction);
        return elementTakesFocus;
    }
};

// One recorded notification, reduced to its code and first parameter.
struct TNotice
{
    TNotifyCode code;
    TNotifyParam param;
    // Memberwise equality lets EXPECT_EQ compare whole vectors of notices, order included.
    friend bool operator==(const TNotice&, const TNotice&) = default;
};

// GoogleTest finds this overload by argument-dependent lookup when a comparison fails, so it has
// to stay in the same namespace as TNotice.
void PrintTo(const TNotice& notice, std::ostream* os)
{
    *os << "{" << notice.code << "," << notice.param << "}";
}

// Listens to the editor and, like a text element, performs its edit requests
// on the textor and hands the resulting selection back through the pending
// selection.
class TEditorFixture : private ITextorEditorOwner
{
public:
    // The owner's calls, recorded among the notifications in the order they came.
    enum TRequestNotice : TNotifyCode { kFollowLinkRequested = 1007, kEditRequested = 1008 };

    // Must be declared before editor: members are initialised in declaration order, and the editor
    // is constructed on this textor. Destruction runs the other way, so the editor goes first.
    TEditedTextor textor;
    TTestEditor editor{textor};
    // Holds notifications and owner calls together, which lets a test check, for instance, that
    // the selection changed before the edit was requested.
    std::vector<TNotice> notices;
    // What was selected when each edit request came; "<none>" marks a deletion.
    std::vector<std::string> requests;
    // With false a request is only recorded and the text stays as it was, so Show() reveals the
    // selection with which the editor made the request.
    bool performEdits = true;
    // Whether any notification came while a pending selection was applied.
    bool sawApplying = false;
    // Empty until a link is followed. It refers to a portion of the textor's text, so it is to be
    // read before that text changes.
    std::optional<TTextPiece> followedPiece;

    // Both registrations refer to this very object, so a fixture is used where it was created and
    // is neither copied nor moved.
    TEditorFixture()
    {
        editor.AddNotify(TItfNotifyEvent::Bind<&TEditorFixture::OnNotify>(this));
        editor.SetOwner(this);
    }

    // Text with paragraphs split by "/", the caret at "|" and an optional
    // selection between "[" and "]" (the caret at one of its edges).
    void Setup(const std::string& marked)
    {
        QString text;
        TTextIndex index;
        // Without a "|" in the marked text the caret goes to the start of the text, as in
        // Setup("go  now").
        std::optional<TTextIndex> caret;
        std::optional<TTextIndex> start;
        std::optional<TTextIndex> finish;
        // The markers add no text, so index keeps counting real characters. For "ab[cd|]ef" the
        // text is "abcdef", start is offset 2, and caret and finish are both offset 4.
        for (const char c : marked) {
            switch (c) {
            case '|':
                caret = index;
                break;
            case '[':
                start = index;
                break;
            case ']':
                finish = index;
                break;
            case '/':
                // A carriage return is what separates paragraphs in the text given to SetText().
                // The index moves on to offset 0 of the next paragraph, because offsets count
                // within a paragraph.
                text += QLatin1Char('\r');
                index = TTextIndex{index.paragraph + 1, 0};
                break;
            default:
                text += QLatin1Char(c);
                ++index.offset;
                break;
            }
        }
        textor.SetText(text);
        const TTextPosition at = Position(caret.value_or(TTextIndex{}));
        // The anchor is the edge of the selection opposite the caret; without both brackets it
        // equals the caret, which means an empty selection. In "o[|ne t]wo" the caret is at start,
        // so the anchor becomes finish; in "o[ne t|]wo" it becomes start.
        TTextPosition anchor = at;
        if (start && finish)
            anchor = Position(*start == caret ? *finish : *start);
        // A position at a wrap point belongs to two rows, the end of one and the start of the
        // next. The lower row is chosen, so "one |two three" at width 60 starts with its caret on
        // row 1.
        editor.SetCaretAndSelection(textor.RowOfPosition(at, TRowPreference::Lower), at, at,
                                    anchor);
        // Drops what the setup itself caused. The flags sawApplying and followedPiece are not
        // reset, so tests that look at them use a new fixture for each case.
        notices.clear();
        requests.clear();
    }

    // Turns a paragraph and offset pair into a position of the present text. An index without a
    // position makes value() throw, which fails the test at once.
    TTextPosition Position(const TTextIndex& index) const
    {
        return textor.IndexToPosition(index).value();
    }

    // The text in the notation of Setup; an embedded element shows as "{E}".
    std::string Show() const
    {
        const TTextIndex caret = textor.PositionToIndex(editor.Caret());
        const TTextRange selection = editor.SelectionRange();
        const TTextIndex start = textor.PositionToIndex(selection.start);
        const TTextIndex finish = textor.PositionToIndex(selection.finish);
        // Taken from the editor rather than by comparing start and finish, so HasSelection() is
        // put to the test along with the range.
        const bool empty = !editor.HasSelection();
        std::string out;
        int paragraphIndex = 0;
        for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
             paragraph = paragraph->Next(), ++paragraphIndex) {
            if (paragraph != textor.FirstParagraph())
                out += "/";
            // One string per code unit, so an offset into this list equals a TTextIndex offset. An
            // embedded element takes one unit although it prints as three characters.
            std::vector<std::string> units;
            for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next())
                for (int i = 0; i < portion->Length(); ++i)
                    units.push_back(portion->Kind() == TPortionKind::Element
                                        ? std::string("{E}")
                                        : QString(QChar(portion->CharAt(i))).toStdString());
            // Runs one step past the last unit, so that marks at the paragraph's end are printed
            // and an empty paragraph still gets its turn.
            for (int offset = 0; offset <= int(units.size()); ++offset) {
                const TTextIndex here{paragraphIndex, offset};
                // An empty selection prints as a bare "|". With a selection, the caret is printed
                // only where it coincides with an edge; a caret elsewhere does not show up, and a
                // test for that case has to ask the editor directly.
                if (empty) {
                    if (here == caret)
                        out += "|";
                } else {
                    // The caret is written inside the bracket on both edges, "|]" and "[|",
                    // matching the strings Setup() is given. The result can therefore be compared
                    // literally with an expected marked text.
                    if (here == finish)
                        out += here == caret ? "|]" : "]";
                    if (here == start)
                        out += here == caret ? "[|" : "[";
                }
                if (offset < int(units.size()))
                    out += units[size_t(offset)];
            }
        }
        return out;
    }

    // The caret row's number, counting every row of the text from 0.
    int CaretRowNumber() const
    {
        // Rows are compared by address, while n runs on across paragraphs. A caret row that is not
        // among the textor's present rows gives -1, so a row left over from an earlier layout
        // fails the comparison.
        int n = 0;
        for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
             paragraph = paragraph->Next())
            for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow(), ++n)
                if (row == editor.CaretRow())
                    return n;
        return -1;
    }

    // Leaves out the parameters, for tests in which only the kind and order of events count.
    std::vector<TNotifyCode> Codes() const
    {
        std::vector<TNotifyCode> codes;
        for (const TNotice& notice : notices)
            codes.push_back(notice.code);
        return codes;
    }

private:
    // Also called directly by the two owner callbacks below, which is how requests take their
    // place among the notifications. The sender and the last parameter are dropped.
    void OnNotify(TItfObject*, TNotifyCode code, TNotifyParam param, TNotifyParam)
    {
        notices.push_back(TNotice{code, param});
        // Stays true once set: a later notification outside the applying phase does not clear it.
        sawApplying = sawApplying || editor.IsApplyingPendingSelection();
    }

    void FollowLinkRequested(const TTextPiece& piece) override
    {
        OnNotify(nullptr, kFollowLinkRequested, 0, 0);
        followedPiece = piece;
    }

    // Builds one line per request, such as X over "cd" for typing X on a selected "cd".
    void EditRequested(const TTextorEditRequest& request) override
    {
        OnNotify(nullptr, kEditRequested, 0, 0);
        requests.push_back(request.text ? request.text->toStdString() : "<none>");
        // The selected text has to be read before Perform() runs, because performing the edit
        // deletes that text and replaces the selection.
        requests.back() += " over \"" + editor.SelectedText().toStdString() + "\"";
        if (performEdits)
            Perform(request);
    }

    // Replaces the selection by the requested text. For X over "ab[cd|]ef", the deletion leaves
    // offset 2, the insertion covers 2 to 3, and the range collapses to 3, giving "abX|ef". All of
    // this runs inside the editor's own KeyDown() or KeyPress(), so the editor's selection has
    // already changed when that call returns.
    void Perform(const TTextorEditRequest& request)
    {
        // Deletion and insertion are bracketed so that they form one update of the textor.
        textor.BeginUpdate();
        const TTextPosition at = textor.DeleteRange(editor.SelectionRange());
        // For a pure deletion this empty range remains, and the caret ends up where the deleted
        // text was.
        TTextRange inserted{at, at};
        if (request.text)
            inserted = textor.InsertText(at, *request.text, nullptr);
        // Converted to paragraph and offset numbers while the update is still open, since that is
        // the form in which a pending selection is handed over.
        TTextIndexRange indexes = textor.RangeToIndexRange(inserted);
        textor.EndUpdate();
        // Unless the request wants the new text selected, only the place behind it is kept, so the
        // next typed character follows it.
        if (!request.selectInserted)
            indexes.start = indexes.finish;
        // Trusted, because the indexes come straight from the textor after the edit and cannot be
        // out of date.
        editor.SetPendingSelection(indexes, TCaretEdge::End, TSelectionTrust::Trusted);
        // The argument says that the text has changed.
        editor.ApplyPendingSelection(true);
    }
};

// Width 60 wraps the first paragraph into three rows ("one ", "two ", "three")
// and the second into two ("four ", "five"): rows 0 to 4, 10 pixels each.
const char* const kWrapped = "one two three/four five";

// "go here now{E}" on one row: "here" is a link (x 30 to 70) and the element
// is 100 pixels wide (x 110 to 210); the caret is at the start.
void SetupLinkText(TEditorFixture& f)
{
    // No wrapping: the x values in the link tests count from the start of one single row.
    f.textor.width = 0;
    f.Setup("go  now");
    // The text "go  now" has two spaces, and the link goes between them at offset 3. It covers
    // offsets 3 to 6, hence x 30 up to but not including 70.
    f.textor.InsertText(f.Position({0, 3}), u"here", TPitchAttributes::Link());
    // The textor takes the element over with InsertElement() and destroys it when it is removed,
    // so there is no delete here.
    auto* element = new TTestEmbedded;
    element->SetBounds(0, 0, /*descent*/ 0, /*height*/ 10, /*width*/ 100);
    // Offset 11 is the end of "go here now", which exists only after the link has been inserted;
    // the two insertions cannot be swapped.
    f.textor.InsertElement(f.Position({0, 11}), element, nullptr);
    // The insertions went to the textor directly and not through the editor, so the caret is set
    // again from a fresh position.
    f.editor.SetCaret(f.Position({0, 0}));
    f.notices.clear();
}

// Left out members take their defaults, so a table entry can be just a point for a plain single
// click.
struct Click
{
    QPoint point;
    TShiftState shift = 0;
    TClickKind kind = TClickKind::Single;
};

// The click kind is handed over explicitly and does not depend on timing, so one call with Double
// stands for a complete double click. The release is needed to bring the editor back to idle
// before the next click.
void PressAndRelease(TTextorInteractive& editor, const Click& click)
{
    editor.MouseDown(click.point, TMouseButton::Left, click.shift, click.kind);
    editor.MouseUp(click.point, TMouseButton::Left);
}

// One key press, with the text before and after it in the notation of Setup().
struct KeyCase
{
    const char* name;
    const char* before;
    TKey key;
    TShiftState shift;
    const char* after;
    // The expected result of KeyDown(). False means the editor had no use for the key and leaves
    // it to its surroundings, for example Left at the start of the text.
    bool consumed;
    int row; // the caret row's number afterwards; -1: not checked
};

} // namespace

// Uses TTextorInteractive itself without the fixture, so the state checked is the one its
// constructor leaves, with no caret or selection set beforehand.
TEST(TextorInteractive, StartsAtTheFirstRow)
{
    TEditedTextor textor;
    textor.SetText("abc");
    const TTextorInteractive editor(textor);
    EXPECT_EQ(editor.CaretRow(), textor.FirstParagraph()->FirstRow());
    EXPECT_EQ(editor.Caret(), textor.TextStart());
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(editor.CaretWidth(), 1);
    // The QRect constructor with two points takes both corners as included: x 0 to 0 is one pixel
    // wide, y 0 to 9 ten pixels high.
    EXPECT_EQ(editor.CaretRect(), QRect(QPoint(0, 0), QPoint(0, 9)));
}

TEST(TextorInteractive, KeysMoveTheCaret)
{
    // At width 60 the rows start at offsets 0, 4 and 8 of the first paragraph and 0 and 5 of the
    // second. Down from "o|ne" keeps x 10 and lands on offset 5. Offset 4 is both the end of row 0
    // and the start of row 1, which the marked text cannot tell apart; therefore End expects row 0
    // there, while Ctrl+Right to the same offset expects row 1.
    const KeyCase cases[] = {
        {"left", "one t|wo three/four five", TKey::Left, 0, "one |two three/four five", true, 1},
        {"left at the text start stays with the sheet", "|one two three/four five", TKey::Left, 0,
         "|one two three/four five", false, 0},
        {"left crosses into the previous paragraph", "one two three/|four five", TKey::Left, 0,
         "one two three|/four five", true, 2},
        {"left without shift collapses a selection before its caret", "o[ne t|]wo three/four five",
         TKey::Left, 0, "one |two three/four five", true, 1},
        {"right crosses into the next paragraph", "one two three|/four five", TKey::Right, 0,
         "one two three/|four five", true, 3},
        {"right at the text end stays with the sheet", "one two three/four five|", TKey::Right, 0,
         "one two three/four five|", false, 4},
        {"shift right starts a selection at the old caret", "o|ne two three/four five", TKey::Right,
         ssShift, "o[n|]e two three/four five", true, 0},
        {"shift right extends from the anchor", "o[n|]e two three/four five", TKey::Right, ssShift,
         "o[ne|] two three/four five", true, 0},
        {"shift left shrinks towards the anchor", "o[ne|] two three/four five", TKey::Left, ssShift,
         "o[n|]e two three/four five", true, 0},
        {"shift left back to the anchor empties the selection", "o[n|]e two three/four five",
         TKey::Left, ssShift, "o|ne two three/four five", true, 0},
        {"home goes to the start of a wrapped row", "one tw|o three/four five", TKey::Home, 0,
         "one |two three/four five", true, 1},
        {"home at the row start does not move", "one |two three/four five", TKey::Home, 0,
         "one |two three/four five", false, 1},
        {"end stays on the row it ends", "o|ne two three/four five", TKey::End, 0,
         "one |two three/four five", true, 0},
        {"end of the last row of a paragraph", "one two thr|ee/four five", TKey::End, 0,
         "one two three|/four five", true, 2},
        {"shift end selects to the row end", "one t|wo three/four five", TKey::End, ssShift,
         "one t[wo |]three/four five", true, 1},
        {"ctrl home", "one two three/four fi|ve", TKey::Home, ssCtrl, "|one two three/four five",
         true, 0},
        {"ctrl end", "one t|wo three/four five", TKey::End, ssCtrl, "one two three/four five|",
         true, 4},
        {"ctrl shift end selects to the text end", "one t|wo three/four five", TKey::End,
         ssCtrl | ssShift, "one t[wo three/four five|]", true, 4},
        {"down keeps the caret's x", "o|ne two three/four five", TKey::Down, 0,
         "one t|wo three/four five", true, 1},
        {"down crosses into the next paragraph", "one two thr|ee/four five", TKey::Down, 0,
         "one two three/fou|r five", true, 3},
        {"down beyond a shorter row ends on that row", "one two three|/four five", TKey::Down, 0,
         "one two three/four |five", true, 3},
        {"down on the last row stays with the sheet", "one two three/four fi|ve", TKey::Down, 0,
         "one two three/four fi|ve", false, 4},
        {"shift down selects", "o|ne two three/four five", TKey::Down, ssShift,
         "o[ne t|]wo three/four five", true, 1},
        {"up", "one two three/four fi|ve", TKey::Up, 0, "one two three/fo|ur five", true, 3},
        {"up crosses into the previous paragraph", "one two three/fo|ur five", TKey::Up, 0,
         "one two th|ree/four five", true, 2},
        {"up on the first row stays with the sheet", "o|ne two three/four five", TKey::Up, 0,
         "o|ne two three/four five", false, 0},
        {"ctrl up does nothing", "one t|wo three/four five", TKey::Up, ssCtrl,
         "one t|wo three/four five", false, 1},
        {"ctrl right from mid-word stops at the word end", "o|ne two three/four five", TKey::Right,
         ssCtrl, "one |two three/four five", true, 1},
        {"ctrl right from the word end moves one character", "one |two three/four five",
         TKey::Right, ssCtrl, "one t|wo three/four five", true, 1},
        {"ctrl right at the paragraph end crosses it", "one two three|/four five", TKey::Right,
         ssCtrl, "one two three/|four five", true, 3},
        {"ctrl left to the word start", "one tw|o three/four five", TKey::Left, ssCtrl,
         "one |two three/four five", true, 1},
        {"ctrl left from a word start to the previous word", "one |two three/four five", TKey::Left,
         ssCtrl, "|one two three/four five", true, 0},
        {"ctrl left at the text start stays with the sheet", "|one two three/four five", TKey::Left,
         ssCtrl, "|one two three/four five", false, 0},
        {"ctrl shift left selects the word", "one two|/four five", TKey::Left, ssCtrl | ssShift,
         "one [|two]/four five", true, -1},
        {"enter without ctrl is left to typing", "one t|wo three/four five", TKey::Enter, 0,
         "one t|wo three/four five", false, 1},
        {"a key without a meaning", "one t|wo three/four five", TKey::Insert, 0,
         "one t|wo three/four five", false, 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each entry, so no caret, selection or recorded request carries over.
        TEditorFixture f;
        f.Setup(c.before);
        EXPECT_EQ(f.editor.KeyDown(c.key, c.shift), c.consumed);
        EXPECT_EQ(f.Show(), c.after);
        if (c.row >= 0) {
            EXPECT_EQ(f.CaretRowNumber(), c.row);
        }
        // None of these keys may ask for an edit, not even the ones that are left unconsumed.
        EXPECT_TRUE(f.requests.empty());
    }
}

// While a drag is selecting, keyboard input is refused as a whole: navigation, deletion and typing
// return false and leave caret, selection and text alone.
TEST(TextorInteractive, KeysAreIgnoredWhileTheMouseSelects)
{
    TEditorFixture f;
    f.Setup("one t|wo");
    // Sets the mode directly, which stands for a drag without the need for mouse events.
    f.editor.SetPointerMode(TPointerMode::Selecting);
    EXPECT_FALSE(f.editor.KeyDown(TKey::Left, 0));
    EXPECT_FALSE(f.editor.KeyDown(TKey::Backspace, 0));
    EXPECT_FALSE(f.editor.KeyPress(QLatin1Char('x'), 0));
    EXPECT_EQ(f.Show(), "one t|wo");
    EXPECT_TRUE(f.requests.empty());
}

// Each vertical step starts from the caret's present x. From x 60 the first Down is cut to x 20 at
// the end of "ab"; the second starts from 20 and reaches "ab|cdef" instead of going back to 60.
TEST(TextorInteractive, UpAndDownRememberNoColumn)
{
    TEditorFixture f;
    f.textor.width = 0;
    f.Setup("abcdef|/ab/abcdef");
    ASSERT_TRUE(f.editor.KeyDown(TKey::Down, 0));
    EXPECT_EQ(f.Show(), "abcdef/ab|/abcdef");
    ASSERT_TRUE(f.editor.KeyDown(TKey::Down, 0));
    EXPECT_EQ(f.Show(), "abcdef/ab/ab|cdef");
}

// The caret and the selected range are reported separately. The caret notice follows the caret's
// place; the selection notice follows what is selected, regardless of direction, and two empty
// selections count as the same.
TEST(TextorInteractive, SelectionNotifications)
{
    struct Case
    {
        const char* name;
        const char* before;
        // The caret and anchor to be set; an equal pair asks for an empty selection.
        TTextIndex caret;
        TTextIndex anchor;
        std::vector<TNotice> notices;
        bool changed;
    };
    // The parameter 1 comes with a caret that was really moved. A change of width reports the same
    // code with 0.
    const TNotice moved{TTextorInteractive::tiCaretMoved, 1};
    const TNotice selection{TTextorInteractive::tiSelectionChanged, 0};
    // Reversing "a[bc|]d" moves the caret from 3 to 1, but offsets 1 to 3 stay selected, so only
    // the move is reported. When the selection disappears with the caret staying at 3, only the
    // selection is reported. When both change, the caret comes first.
    const Case cases[] = {
        {"nothing changes", "a[bc|]d", {0, 3}, {0, 1}, {}, false},
        {"the same selection reversed", "a[bc|]d", {0, 1}, {0, 3}, {moved}, true},
        {"both empty at different places", "a|bcd", {0, 3}, {0, 3}, {moved}, true},
        {"a selection appears", "a|bcd", {0, 3}, {0, 1}, {moved, selection}, true},
        {"a selection disappears", "a[bc|]d", {0, 3}, {0, 3}, {selection}, true},
        {"the anchor moves under a fixed caret", "a[bc|]d", {0, 3}, {0, 0}, {selection}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        f.Setup(c.before);
        const TTextPosition caret = f.Position(c.caret);
        const bool changed =
            f.editor.SetCaretAndSelection(f.textor.RowOfPosition(caret, TRowPreference::Lower),
                                          caret, caret, f.Position(c.anchor));
        // The return value is true exactly in the cases that send a notice.
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(f.notices, c.notices);
    }
}

TEST(TextorInteractive, ARowChangeAloneMovesTheCaret)
{
    TEditorFixture f;
    f.Setup("one |two three");
    // Offset 4 is a wrap point, and Setup() puts the caret on the lower of its two rows. The move
    // below keeps the position and names the upper row.
    const TTextPosition wrap = f.editor.Caret();
    const bool changed =
        f.editor.MoveCaret(f.textor.FirstParagraph()->FirstRow(), wrap, TCaretMove::Collapse);
    EXPECT_TRUE(changed);
    EXPECT_EQ(f.notices, (std::vector<TNotice>{{TTextorInteractive::tiCaretMoved, 1}}));
    // At the end of "one " on row 0 the caret stands at x 40; on the lower row the same position
    // would be x 0 and y 10.
    EXPECT_EQ(f.editor.CaretRect().left(), 40);
    EXPECT_EQ(f.editor.CaretRect().top(), 0);
}

TEST(TextorInteractive, CaretWidthChangeAsksForARepaintOfTheCaret)
{
    TEditorFixture f;
    f.Setup("ab|c");
    // The width is 1 to begin with, so this sets nothing new and must stay silent.
    f.editor.SetCaretWidth(1);
    EXPECT_TRUE(f.notices.empty());
    f.editor.SetCaretWidth(3);
    EXPECT_EQ(f.notices, (std::vector<TNotice>{{TTextorInteractive::tiCaretMoved, 0}}));
    // Centred on the caret's x.
    EXPECT_EQ(f.editor.CaretRect(), QRect(19, 0, 3, 10));
}

TEST(TextorInteractive, SelectionOperations)
{
    TEditorFixture f;
    f.Setup("one |two three/four five");
    f.editor.SelectAll();
    EXPECT_EQ(f.Show(), "[one two three/four five|]");
    // A paragraph break is copied out as a carriage return and line feed, although the text was
    // set with a carriage return alone.
    EXPECT_EQ(f.editor.SelectedText(), QString("one two three\r\nfour five"));
    f.editor.CollapseSelection();
    EXPECT_EQ(f.Show(), "one two three/four five|");
    // A selection ending at a wrap point keeps its caret on the upper row, an
    // empty caret there goes to the lower one.
    f.editor.SelectRange(TTextRange{f.Position({0, 0}), f.Position({0, 4})}, TCaretEdge::End);
    // Show() prints the same text for either row of a wrap point, so the row is checked separately
    // each time.
    EXPECT_EQ(f.Show(), "[one |]two three/four five");
    EXPECT_EQ(f.CaretRowNumber(), 0);
    f.editor.SelectRange(TTextRange{f.Position({0, 0}), f.Position({0, 4})}, TCaretEdge::Start);
    EXPECT_EQ(f.Show(), "[|one ]two three/four five");
    f.editor.SetCaret(f.Position({0, 4}));
    EXPECT_EQ(f.CaretRowNumber(), 1);
    // No row is named here, which leaves the choice to the editor. The anchor stays at offset 4,
    // where the empty caret was.
    f.editor.MoveCaret(nullptr, f.Position({0, 9}), TCaretMove::Extend);
    EXPECT_EQ(f.Show(), "one [two t|]hree/four five");
    f.editor.MoveCaret(nullptr, f.Position({0, 1}), TCaretMove::KeepSelection);
    // The caret now lies outside the selection, where Show() would not print it; position and
    // selected text are therefore checked one by one.
    EXPECT_EQ(f.textor.PositionToIndex(f.editor.Caret()), (TTextIndex{0, 1}));
    EXPECT_EQ(f.editor.SelectedText(), QString("two t"));
}

// A deletion key first selects what it would remove and then asks the owner to delete the
// selection. That is why the request text names the removed characters even when nothing was
// selected before.
TEST(TextorInteractive, DeletionKeys)
{
    struct Case
    {
        const char* name;
        const char* before;
        TKey key;
        TShiftState shift;
        const char* request; // what was asked for, or "" for no request
        const char* after;
    };
    // The Ctrl variants remove what the matching Ctrl+arrow would pass over. In "o|ne two" this is
    // "ne " with its trailing space; at the start of "two" Ctrl+Delete takes just the "t". At
    // either end of the text there is nothing to remove, so no request is made and the key is not
    // consumed.
    const Case cases[] = {
        {"backspace", "ab|c", TKey::Backspace, 0, "<none> over \"b\"", "a|c"},
        {"backspace joins paragraphs", "one/|two", TKey::Backspace, 0, "<none> over \"\r\n\"",
         "one|two"},
        {"backspace at the text start", "|abc", TKey::Backspace, 0, "", "|abc"},
        {"delete", "a|bc", TKey::Delete, 0, "<none> over \"b\"", "a|c"},
        {"delete at a paragraph end joins", "one|/two", TKey::Delete, 0, "<none> over \"\r\n\"",
         "one|two"},
        {"delete at the text end", "abc|", TKey::Delete, 0, "", "abc|"},
        {"backspace deletes the selection", "o[ne t|]wo", TKey::Backspace, 0,
         "<none> over \"ne t\"", "o|wo"},
        {"delete deletes the selection", "o[|ne t]wo", TKey::Delete, 0, "<none> over \"ne t\"",
         "o|wo"},
        {"ctrl backspace from the word end", "one two|", TKey::Backspace, ssCtrl,
         "<none> over \"two\"", "one |"},
        {"ctrl backspace in a word", "one tw|o", TKey::Backspace, ssCtrl, "<none> over \"tw\"",
         "one |o"},
        {"ctrl backspace at a word start takes the previous word", "one |two", TKey::Backspace,
         ssCtrl, "<none> over \"one \"", "|two"},
        {"ctrl backspace at the text start", "|one", TKey::Backspace, ssCtrl, "", "|one"},
        {"ctrl delete to the word end", "o|ne two", TKey::Delete, ssCtrl, "<none> over \"ne \"",
         "o|two"},
        {"ctrl delete at a word end takes one character", "one |two", TKey::Delete, ssCtrl,
         "<none> over \"t\"", "one |wo"},
        {"ctrl delete at the text end", "one|", TKey::Delete, ssCtrl, "", "one|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        f.Setup(c.before);
        // An empty string stands for two expectations at once: no request, and KeyDown() returning
        // false.
        const bool expectRequest = *c.request != '\0';
        EXPECT_EQ(f.editor.KeyDown(c.key, c.shift), expectRequest);
        if (expectRequest)
            EXPECT_EQ(f.requests, std::vector<std::string>{c.request});
        else
            EXPECT_TRUE(f.requests.empty());
        EXPECT_EQ(f.Show(), c.after);
    }
}

TEST(TextorInteractive, DeletionSelectsTheRangeWithTheCaretWhereTheDeletionLeavesIt)
{
    TEditorFixture f;
    // Keeps the text as it is, so the selection made for the deletion remains visible.
    f.performEdits = false;
    f.Setup("abc|def");
    ASSERT_TRUE(f.editor.KeyDown(TKey::Backspace, 0));
    EXPECT_EQ(f.Show(), "ab[c|]def");
    // Setting up again also empties the notices, so the codes checked at the end belong to the
    // Delete key alone.
    f.Setup("abc|def");
    ASSERT_TRUE(f.editor.KeyDown(TKey::Delete, 0));
    EXPECT_EQ(f.Show(), "abc[|d]ef");
    // The caret stays at offset 3 and only the far edge moves to 4, so there is no caret notice.
    // The selection has to be in place before the request arrives, since the owner deletes what is
    // selected.
    EXPECT_EQ(f.Codes(), (std::vector<TNotifyCode>{TTextorInteractive::tiSelectionChanged,
                                                   TEditorFixture::kEditRequested}));
}

TEST(TextorInteractive, ReadOnlyTextRefusesEditsButNavigates)
{
    TEditorFixture f;
    f.Setup("ab|c");
    // The editor asks this callback before it edits. Deletion keys and typing then return false,
    // while moving the caret goes on working.
    f.editor.SetCanEditQuery([] { return false; });
    EXPECT_FALSE(f.editor.KeyDown(TKey::Backspace, 0));
    EXPECT_FALSE(f.editor.KeyDown(TKey::Delete, ssCtrl));
    EXPECT_FALSE(f.editor.KeyPress(QLatin1Char('x'), 0));
    EXPECT_TRUE(f.requests.empty());
    EXPECT_TRUE(f.editor.KeyDown(TKey::Left, 0));
    EXPECT_EQ(f.Show(), "a|bc");
}

// Decides which characters become insertions. Ctrl rules a character out, and of the control
// characters tried only Enter and Tab get through, each under its own permission from the textor.
TEST(TextorInteractive, TypedCharacters)
{
    struct Case
    {
        const char* name;
        char16_t character;
        TShiftState shift;
        bool lineBreaks;
        bool tabs;
        const char* request; // "" for none
    };
    // Enter and Tab are tried with the other permission set the opposite way, which shows that
    // each depends on its own flag. The Ctrl cases have both flags on, so that Ctrl alone explains
    // the refusal. The accented letter is expected as two bytes, because requests are recorded in
    // UTF-8.
    const Case cases[] = {
        {"a letter", u'x', 0, false, false, "x over \"\""},
        {"shift does not matter", u'X', ssShift, false, false, "X over \"\""},
        {"a space", u' ', 0, false, false, "  over \"\""},
        {"beyond ASCII", u'\u00e9', 0, false, false, "\xc3\xa9 over \"\""},
        {"a letter with ctrl", u'x', ssCtrl, true, true, ""},
        {"a control character", u'\x01', 0, true, true, ""},
        {"backspace as a character", u'\b', 0, true, true, ""},
        {"enter with line breaks", u'\r', 0, true, false, "\r over \"\""},
        {"enter without line breaks", u'\r', 0, false, true, ""},
        {"ctrl enter", u'\r', ssCtrl, true, true, ""},
        {"tab with tabs", u'\t', 0, false, true, "\t over \"\""},
        {"tab without tabs", u'\t', 0, true, false, ""},
        {"ctrl tab", u'\t', ssCtrl, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        // Only the request matters here, so the text is left alone.
        f.performEdits = false;
        f.textor.lineBreaks = c.lineBreaks;
        f.textor.tabs = c.tabs;
        f.Setup("a|b");
        const bool expectRequest = *c.request != '\0';
        EXPECT_EQ(f.editor.KeyPress(QChar(c.character), c.shift), expectRequest);
        if (expectRequest)
            EXPECT_EQ(f.requests, std::vector<std::string>{c.request});
        else
            EXPECT_TRUE(f.requests.empty());
    }
}

// Runs one fixture through a chain of edits. Each step builds on the caret and text the previous
// one left, so the steps cannot be reordered.
TEST(TextorInteractive, TypingSequence)
{
    TEditorFixture f;
    f.Setup("ab[cd|]ef");
    for (const char c : std::string("XY"))
        ASSERT_TRUE(f.editor.KeyPress(QLatin1Char(c), 0));
    // X replaced the selected "cd"; Y then found an empty selection and was inserted behind X.
    EXPECT_EQ(f.Show(), "abXY|ef");
    ASSERT_TRUE(f.editor.KeyPress(QLatin1Char('\r'), 0));
    EXPECT_EQ(f.Show(), "abXY/|ef");
    // The first Backspace removes the paragraph break and joins the two halves, the second removes
    // the Y.
    ASSERT_TRUE(f.editor.KeyDown(TKey::Backspace, 0));
    ASSERT_TRUE(f.editor.KeyDown(TKey::Backspace, 0));
    EXPECT_EQ(f.Show(), "abX|ef");
    // Selects the X, which the next character then replaces.
    ASSERT_TRUE(f.editor.KeyDown(TKey::Left, ssShift));
    ASSERT_TRUE(f.editor.KeyPress(QLatin1Char('Z'), 0));
    EXPECT_EQ(f.Show(), "abZ|ef");
    EXPECT_EQ(f.requests, (std::vector<std::string>{"X over \"cd\"", "Y over \"\"", "\r over \"\"",
                                                    "<none> over \"\r\n\"", "<none> over \"Y\"",
                                                    "Z over \"X\""}));
}

// The character after the caret is looked at first, then the one before it. With the caret at 7,
// offset 7 is a space, but offset 6 is the last letter of the link and is followed. With the caret
// at 8, neither 8 nor 7 belongs to the link, so the key is not consumed.
TEST(TextorInteractive, CtrlEnterFollowsTheLinkAtTheCaret)
{
    struct Case
    {
        const char* name;
        int caret;
        int expectedOffsetInText; // the followed character's offset in "go here now"; -1 none
    };
    const Case cases[] = {
        {"inside the link", 5, 5},
        {"at the link's start", 3, 3},
        {"right after the link", 7, 6},
        {"before the link", 2, -1},
        {"after the link's following space", 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        f.textor.width = 0;
        f.Setup("go  now");
        f.textor.InsertText(f.Position({0, 3}), u"here", TPitchAttributes::Link());
        f.editor.SetCaret(f.Position({0, c.caret}));
        f.notices.clear();
        const bool follows = c.expectedOffsetInText >= 0;
        EXPECT_EQ(f.editor.KeyDown(TKey::Enter, ssCtrl), follows);
        ASSERT_EQ(f.followedPiece.has_value(), follows);
        // Without a followed link the optional is empty and must not be dereferenced below.
        if (!follows)
            continue;
        const TTextPiece& piece = *f.followedPiece;
        EXPECT_EQ(piece.count, 1);
        ASSERT_TRUE(piece.portion);
        // The link forms a portion of its own because its attributes differ from those around it,
        // so the portion's text is just "here".
        EXPECT_EQ(static_cast<TTextPortion*>(piece.portion)->Text(), QString("here"));
        // The piece counts its offset within the portion: the last letter of the link is offset 3
        // there and offset 6 in the whole text.
        EXPECT_EQ(piece.portion->CharAt(piece.offset), u"go here now"[c.expectedOffsetInText]);
        // Following a link leaves the caret where it was.
        EXPECT_EQ(f.textor.PositionToIndex(f.editor.Caret()), (TTextIndex{0, c.caret}));
    }
}

// Only a plain arrow towards the element offers it the focus. Shift selects the element as one
// character and Ctrl makes a word step, both without asking.
TEST(TextorInteractive, ArrowsAtAnEmbeddedElementOfferItTheFocus)
{
    struct Case
    {
        const char* name;
        // The element takes up offset 2 to 3, so 2 is directly before it and 3 directly after it.
        int caret;
        TKey key;
        TShiftState shift;
        bool elementTakesFocus;
        std::vector<TRunDirection> asked;
        const char* after;
    };
    const Case cases[] = {
        {"right into the element", 2, TKey::Right, 0, true, {TRunDirection::Forward}, "ab|{E}cd"},
        {"right over an element without focusable parts",
         2,
         TKey::Right,
         0,
         false,
         {TRunDirection::Forward},
         "ab{E}|cd"},
        {"shift right selects the element", 2, TKey::Right, ssShift, true, {}, "ab[{E}|]cd"},
        {"left into the element", 3, TKey::Left, 0, true, {TRunDirection::Backward}, "ab{E}|cd"},
        {"left over it", 3, TKey::Left, 0, false, {TRunDirection::Backward}, "ab|{E}cd"},
        {"shift left selects the element", 3, TKey::Left, ssShift, true, {}, "ab[|{E}]cd"},
        {"left away from it is not asked", 2, TKey::Left, 0, true, {}, "a|b{E}cd"},
        {"ctrl right is a word step", 2, TKey::Right, ssCtrl, true, {}, "ab{E}|cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        f.textor.width = 0;
        f.Setup("abcd");
        f.textor.InsertElement(f.Position({0, 2}), new TTestEmbedded, nullptr);
        f.editor.SetCaret(f.Position({0, c.caret}));
        f.editor.elementTakesFocus = c.elementTakesFocus;
        // The key counts as consumed even when the caret does not move, because the element has
        // then taken the focus.
        EXPECT_TRUE(f.editor.KeyDown(c.key, c.shift));
        EXPECT_EQ(f.editor.focusAsked, c.asked);
        EXPECT_EQ(f.Show(), c.after);
    }
}

TEST(TextorInteractive, BackspaceAfterAnEmbeddedElementRemovesIt)
{
    TEditorFixture f;
    f.textor.width = 0;
    f.Setup("abcd");
    int destroyed = 0;
    // The element is given the address of a counter, through which the test sees its destruction.
    f.textor.InsertElement(f.Position({0, 2}), new TTestEmbedded(&destroyed), nullptr);
    f.editor.SetCaret(f.Position({0, 3}));
    ASSERT_TRUE(f.editor.KeyDown(TKey::Backspace, 0));
    // Removing the element from the text destroys it exactly once.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(f.Show(), "ab|cd");
}

// A pending selection is stored first and takes effect only with ApplyPendingSelection(), which
// uses it up whether or not it fits.
TEST(SchemeTextorInteractive, AppliesThePendingSelection)
{
    struct Case
    {
        const char* name;
        std::optional<TTextIndexRange> pending;
        TCaretEdge edge;
        TSelectionTrust trust;
        // Passed to ApplyPendingSelection(). It matters when nothing is pending: after a change
        // the caret goes to the start of the text, otherwise the selection stays.
        bool changed;
        const char* after;
    };
    // A checked range is compared with the present text. Offset 4 does not exist in the three
    // letters of "one", so that range is discarded and the caret goes to the start of the text,
    // even though no change is reported. A paragraph that is gone has the same effect.
    const Case cases[] = {
        {"trusted, caret at the end", TTextIndexRange{{0, 1}, {1, 2}}, TCaretEdge::End,
         TSelectionTrust::Trusted, true, "o[ne/tw|]o"},
        {"trusted, caret at the start", TTextIndexRange{{0, 1}, {1, 2}}, TCaretEdge::Start,
         TSelectionTrust::Trusted, true, "o[|ne/tw]o"},
        {"checked and fitting", TTextIndexRange{{1, 0}, {1, 3}}, TCaretEdge::End,
         TSelectionTrust::Checked, false, "one/[two|]"},
        {"checked beyond the paragraph's end", TTextIndexRange{{0, 1}, {0, 4}}, TCaretEdge::End,
         TSelectionTrust::Checked, false, "|one/two"},
        {"checked in a paragraph that is gone", TTextIndexRange{{2, 0}, {2, 0}}, TCaretEdge::End,
         TSelectionTrust::Checked, true, "|one/two"},
        {"none after a change", std::nullopt, TCaretEdge::End, TSelectionTrust::Trusted, true,
         "|one/two"},
        {"none without a change keeps the selection", std::nullopt, TCaretEdge::End,
         TSelectionTrust::Trusted, false, "one/[|tw]o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        f.Setup("one/[|tw]o");
        if (c.pending)
            f.editor.SetPendingSelection(*c.pending, c.edge, c.trust);
        EXPECT_EQ(f.editor.HasPendingSelection(), c.pending.has_value());
        f.editor.ApplyPendingSelection(c.changed);
        // Notices are expected to come while the editor reports that it is applying. The case that
        // keeps its selection sends none, and then the flag must be false as well.
        EXPECT_EQ(f.sawApplying, !f.notices.empty());
        EXPECT_FALSE(f.editor.HasPendingSelection());
        // The applying state has to end with the call, or later notices would look as if they
        // belonged to it.
        EXPECT_FALSE(f.editor.IsApplyingPendingSelection());
        EXPECT_EQ(f.Show(), c.after);
    }
}

TEST(SchemeTextorInteractive, ReselectingAfterALayoutTakesTheNewCaretRow)
{
    TEditorFixture f;
    f.Setup("one two th|ree");
    ASSERT_EQ(f.CaretRowNumber(), 2);
    f.textor.width = 0;
    // The textor does not notice the new width by itself. The new layout puts the whole text on a
    // single row.
    f.textor.InvalidateLayout();
    // Nothing is pending and the text is unchanged, yet the call is needed to find the caret's row
    // again in the new layout.
    f.editor.ApplyPendingSelection(false);
    EXPECT_EQ(f.CaretRowNumber(), 0);
    EXPECT_EQ(f.Show(), "one two th|ree");
    // Offset 10 on a single row is x 100; on the wrapped row it was x 20.
    EXPECT_EQ(f.editor.CaretRect().left(), 100);

    // An empty selection at a wrap point stays on the row it starts.
    f.textor.width = 60;
    f.Setup("one |two three");
    f.textor.InvalidateLayout();
    f.editor.ApplyPendingSelection(false);
    EXPECT_EQ(f.CaretRowNumber(), 1);
}

TEST(TextorInteractive, ClicksPlaceTheCaretAndSelect)
{
    struct Case
    {
        const char* name;
        const char* before;
        // Carried out in order on one editor, so a Shift+click can build on the caret left by the
        // click before it.
        std::vector<Click> clicks;
        const char* after;
    };
    // One row per paragraph, 10 pixels per character: "one two three" above
    // "four five".
    const char* const text = "|one two three/four five";
    const char* const selected = "o[ne t|]wo three/four five";
    const TClickKind twice = TClickKind::Double;
    const TClickKind thrice = TClickKind::Triple;
    // A single click goes to the nearest character edge: x 18 lies closer to 20 than to 10, giving
    // offset 2. A double click takes the character under the point instead: x 35 is the space at
    // offset 3, which counts with the word before it. Points beyond a row or below the text go to
    // the nearest end or to the last row, so (12, 100) becomes offset 1 of "four five".
    const Case cases[] = {
        {"a click rounds to the nearer edge", text, {{{18, 5}}}, "on|e two three/four five"},
        {"a click collapses a selection", selected, {{{42, 15}}}, "one two three/four| five"},
        {"a click past a row's end", text, {{{300, 5}}}, "one two three|/four five"},
        {"a click below the text", text, {{{12, 100}}}, "one two three/f|our five"},
        {"a fourth click is a single click",
         selected,
         {{{42, 15}, 0, TClickKind::Quadruple}},
         "one two three/four| five"},
        {"shift-click after a click selects between them",
         text,
         {{{12, 5}}, {{68, 5}, ssShift}},
         "o[ne two|] three/four five"},
        {"shift-click keeps the anchor of a selection",
         selected,
         {{{88, 5}, ssShift}},
         "o[ne two t|]hree/four five"},
        {"shift-click before the anchor",
         selected,
         {{{2, 5}, ssShift}},
         "[|o]ne two three/four five"},
        {"double-click inside a word takes its trailing space",
         text,
         {{{55, 5}, 0, twice}},
         "one [two |]three/four five"},
        {"double-click on a word's first letter",
         text,
         {{{42, 5}, 0, twice}},
         "one [two |]three/four five"},
        {"double-click on a space after a word",
         text,
         {{{35, 5}, 0, twice}},
         "[one |]two three/four five"},
        {"double-click on a paragraph's last word",
         text,
         {{{125, 5}, 0, twice}},
         "one two [three|]/four five"},
        {"double-click past a row's end selects the break",
         text,
         {{{300, 5}, 0, twice}},
         "one two three[/|]four five"},
        {"double-click past the text's end selects the last word",
         text,
         {{{300, 15}, 0, twice}},
         "one two three/four [five|]"},
        {"double-click on a leading space selects it",
         " one/two",
         {{{5, 5}, 0, twice}},
         "[ |]one/two"},
        {"triple-click takes the paragraph with its break",
         text,
         {{{55, 5}, 0, thrice}},
         "[one two three/|]four five"},
        {"triple-click in the last paragraph takes it to its end",
         text,
         {{{15, 15}, 0, thrice}},
         "one two three/[four five|]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        f.textor.width = 0;
        f.Setup(c.before);
        for (const Click& click : c.clicks)
            PressAndRelease(f.editor, click);
        EXPECT_EQ(f.Show(), c.after);
        // Each release must end the selecting mode, also after double and triple clicks.
        EXPECT_EQ(f.editor.PointerMode(), TPointerMode::Idle);
    }
}

// A double click on a link follows it and leaves caret and selection alone; elsewhere it selects
// the word or the embedded element under the pointer.
TEST(TextorInteractive, DoubleClickFollowsALinkOrSelects)
{
    struct Case
    {
        const char* name;
        int x;
        int followedOffset; // of the followed character in "go here now"; -1: none
        const char* after;
    };
    // The link ends before x 70: x 69 is still its last letter, x 70 already the space behind it.
    // That space belongs to the word "here", so the double click there selects "here " instead of
    // following.
    const Case cases[] = {
        {"on the link", 45, 4, "|go here now{E}"},
        {"on the link's last pixel", 69, 6, "|go here now{E}"},
        {"on the space after the link", 70, -1, "go [here |]now{E}"},
        {"on plain text", 85, -1, "go here [now|]{E}"},
        {"on an embedded element", 150, -1, "go here now[{E}|]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        SetupLinkText(f);
        // Only the press is sent, which shows that the reaction does not wait for the release.
        f.editor.MouseDown(QPoint(c.x, 5), TMouseButton::Left, 0, TClickKind::Double);
        EXPECT_EQ(f.Show(), c.after);
        const bool follows = c.followedOffset >= 0;
        ASSERT_EQ(f.followedPiece.has_value(), follows);
        if (!follows)
            continue;
        // Following is all a double click on a link does.
        EXPECT_EQ(f.Codes(), std::vector<TNotifyCode>{TEditorFixture::kFollowLinkRequested});
        const TTextPiece& piece = *f.followedPiece;
        EXPECT_EQ(piece.count, 1);
        EXPECT_EQ(piece.portion->CharAt(piece.offset), u"go here now"[c.followedOffset]);
    }
}

// Compares a drag just at the limit with one a pixel short of it, for each direction. The limit is
// counted from the edge the drag enters by, so it differs from the nearer-edge rule for clicks,
// whose middle would be x 70 here.
TEST(TextorInteractive, DraggingOverAnEmbeddedElementTakesItFortyPixelsIn)
{
    struct Case
    {
        const char* name;
        int pressX;
        int moveX;
        const char* after;
    };
    // "ab{E}cd": the element spans x 20 to 120; 131 is between c and d, 11
    // between a and b.
    const Case cases[] = {
        {"leftward, 40 pixels left of its right edge", 131, 80, "ab[|{E}c]d"},
        {"leftward, less far in", 131, 81, "ab{E}[|c]d"},
        {"rightward, more than 40 pixels past its left edge", 11, 61, "a[b{E}|]cd"},
        {"rightward, 40 pixels in", 11, 60, "a[b|]{E}cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        f.textor.width = 0;
        f.Setup("abcd");
        auto* element = new TTestEmbedded;
        element->SetBounds(0, 0, 0, 10, 100);
        f.textor.InsertElement(f.Position({0, 2}), element, nullptr);
        // The button stays down, so the following move counts as dragging.
        f.editor.MouseDown(QPoint(c.pressX, 5), TMouseButton::Left, 0, TClickKind::Single);
        f.editor.MouseMove(QPoint(c.moveX, 5));
        EXPECT_EQ(f.Show(), c.after);
    }
}

// Follows one drag from press to release and checks the mode, the cursor, the anchor and the
// notices on the way.
TEST(TextorInteractive, ALeftPressSelectsUntilItsRelease)
{
    using T = TTextorInteractive;
    TEditorFixture f;
    f.textor.width = 0;
    f.Setup("|one two three");
    f.editor.MouseDown(QPoint(12, 5), TMouseButton::Left, 0, TClickKind::Single);
    // The caret is placed before the mode changes, and the cursor is settled last.
    EXPECT_EQ(f.Codes(), (std::vector<TNotifyCode>{T::tiCaretMoved, T::tiPointerModeChanged,
                                                   T::tiCursorChanged}));
    EXPECT_EQ(f.editor.PointerMode(), TPointerMode::Selecting);
    EXPECT_EQ(f.editor.Cursor(), tckContainerTextBeam);

    f.notices.clear();
    f.editor.MouseMove(QPoint(52, 5));
    // x 52 rounds to offset 5. Caret and selection change together, and the caret is reported
    // first.
    EXPECT_EQ(f.notices, (std::vector<TNotice>{{T::tiCaretMoved, 1}, {T::tiSelectionChanged, 0}}));
    EXPECT_EQ(f.Show(), "o[ne t|]wo three");
    EXPECT_EQ(f.editor.PressPoint(), QPoint(12, 5));
    EXPECT_EQ(f.editor.CurrentPoint(), QPoint(52, 5));

    // Back over the press point and on again: the anchor stays where the press was.
    f.editor.MouseMove(QPoint(12, 5));
    EXPECT_EQ(f.Show(), "o|ne two three");
    // Crossing the press point turns the selection round: the anchor stays at offset 1 and the
    // caret goes to 0.
    f.editor.MouseMove(QPoint(2, 5));
    EXPECT_EQ(f.Show(), "[|o]ne two three");

    f.notices.clear();
    // Releasing a button other than the left one does not end the drag.
    f.editor.MouseUp(QPoint(2, 5), TMouseButton::Right);
    EXPECT_EQ(f.editor.PointerMode(), TPointerMode::Selecting);
    f.editor.MouseUp(QPoint(2, 5), TMouseButton::Left);
    // The release reports only the change of mode. Selection and cursor are already what they
    // should be.
    EXPECT_EQ(f.Codes(), std::vector<TNotifyCode>{T::tiPointerModeChanged});
    EXPECT_EQ(f.editor.PointerMode(), TPointerMode::Idle);

    // Released: moving only hovers.
    f.notices.clear();
    f.editor.MouseMove(QPoint(92, 5));
    EXPECT_TRUE(f.notices.empty());
    EXPECT_EQ(f.Show(), "[|o]ne two three");
}

// Presses of the right and middle button are noted but move nothing, even with Shift held, as a
// double click on a link or inside a selection.
TEST(TextorInteractive, OtherButtonsLeaveCaretAndSelection)
{
    struct Case
    {
        const char* name;
        TMouseButton button;
        TShiftState shift;
        TClickKind kind;
    };
    const Case cases[] = {
        {"right click", TMouseButton::Right, 0, TClickKind::Single},
        {"right shift-click", TMouseButton::Right, ssShift, TClickKind::Single},
        {"right double click on the link", TMouseButton::Right, 0, TClickKind::Double},
        {"middle triple click", TMouseButton::Middle, 0, TClickKind::Triple},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        SetupLinkText(f);
        // The selection covers the press point at x 45, so a lost or collapsed selection would
        // show.
        f.editor.SelectRange(TTextRange{f.Position({0, 1}), f.Position({0, 8})}, TCaretEdge::End);
        f.notices.clear();
        f.editor.MouseDown(QPoint(45, 5), c.button, c.shift, c.kind);
        EXPECT_EQ(f.Show(), "g[o here |]now{E}");
        EXPECT_TRUE(f.notices.empty());
        // The press point is recorded for these buttons as well.
        EXPECT_EQ(f.editor.PressPoint(), QPoint(45, 5));
        EXPECT_EQ(f.editor.PointerMode(), TPointerMode::Idle);
    }

    // Any press ends a drag that is still going on.
    TEditorFixture f;
    SetupLinkText(f);
    f.editor.MouseDown(QPoint(12, 5), TMouseButton::Left, 0, TClickKind::Single);
    f.notices.clear();
    // The press of another button returns the editor to idle, and that is all it reports.
    f.editor.MouseDown(QPoint(45, 5), TMouseButton::Right, 0, TClickKind::Single);
    EXPECT_EQ(f.Codes(), std::vector<TNotifyCode>{TTextorInteractive::tiPointerModeChanged});
    EXPECT_EQ(f.editor.PointerMode(), TPointerMode::Idle);
}

// The cursor depends on the exact spot under the pointer. Unlike a click, a hover is not drawn to
// the nearest row: y 15 and y -1 are outside the only row, so x 45 shows the beam there although
// it is within the link's width.
TEST(TextorInteractive, HoveringOverALinkShowsTheHand)
{
    struct Case
    {
        const char* name;
        QPoint point;
        quint8 cursor;
    };
    const quint8 beam = tckContainerTextBeam;
    const Case cases[] = {
        {"over the link", {45, 5}, tckLink},    {"over its last pixel", {69, 5}, tckLink},
        {"just after it", {70, 5}, beam},       {"over the element", {150, 5}, beam},
        {"past the row's end", {300, 5}, beam}, {"below the rows", {45, 15}, beam},
        {"above them", {45, -1}, beam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorFixture f;
        SetupLinkText(f);
        // A cursor neither case answers, so that every answer is a change.
        f.editor.SetCursor(tckFieldDropDownBeam);
        // Setting the cursor is itself a change, so the list is emptied before the move under
        // test.
        f.notices.clear();
        f.editor.MouseMove(c.point);
        EXPECT_EQ(f.editor.Cursor(), c.cursor);
        EXPECT_EQ(f.Codes(), std::vector<TNotifyCode>{TTextorInteractive::tiCursorChanged});
    }

    // A drag keeps the beam over a link; the release shows what lies under it.
    TEditorFixture f;
    SetupLinkText(f);
    f.editor.MouseDown(QPoint(12, 5), TMouseButton::Left, 0, TClickKind::Single);
    f.editor.MouseMove(QPoint(45, 5));
    EXPECT_EQ(f.editor.Cursor(), tckContainerTextBeam);
    // The cursor is determined anew at the point of release, so the link shows without a further
    // mouse move.
    f.editor.MouseUp(QPoint(45, 5), TMouseButton::Left);
    EXPECT_EQ(f.editor.Cursor(), tckLink);
}
