/*
 * Exercises a TSheet and the elements on it: focus and keys, mouse input and capture, selection
 * and marks, repainting, view state, drop-down lists, timers and layout. The tests feed input
 * straight into the sheet or change an element, then compare the sheet's state, the boxes' shared
 * log and the notification codes a TSheetListener collected. Many of them hinge on the
 * BeginUpdate/EndUpdate bracket: inside it notifications are held back and merged, and the
 * outermost EndUpdate sends them in a fixed order. A listener is created, or cleared, after the
 * setup steps, so that its exact counts cover just the action under test.
 */
#include "testelements.h"
#include "testsupport/qtprinters.h"
#include "testvisuals.h"

#include "elements/sheet.h"
#include "markup/knot.h"
#include "render/sheetsettings.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A sheet showing one document laid out as
//   root (10,10 300x200)
//     a (10,10 100x30)  b (120,10 100x40) holding b1 (10,5 30x20)
//     d (10,60 50x30)   c (10,60 100x30, mouse-transparent, over d)
// a, b, b1 and d are focusable; every box logs to one string.
struct SheetFixture : testing::Test, TBoxTree
{
    // Shared by the boxes through a pointer. Entries read "event(name) " with a trailing space, so
    // expected strings end in a space too.
    std::string log;

    // Points the boxes at the log after the base class has built the tree, so nothing that
    // happened while building it is recorded.
    SheetFixture()
    {
        for (TTestBox* box : {root.get(), a, b, b1, d, c})
            box->log = &log;
    }
    // The boxes log while they go, so they go before the log.
    ~SheetFixture() override { root.reset(); }
};

// A drop-down list that only records what the sheet asks of it.
struct FakeDropDown : ISheetDropDown
{
    // What the list answers about its current entry. Tests change these two flags between key
    // presses to steer what Enter and Space do.
    bool choosable = true;
    bool subEntries = false;
    int toggles = 0;
    // One entry per Closed call, holding its accept flag, so both the number of closings and their
    // kind can be checked.
    std::vector<bool> closings;
    bool CurrentCanBeChosen() const override { return choosable; }
    bool CurrentHasSubEntries() const override { return subEntries; }
    void ToggleCurrentExpansion() override { ++toggles; }
    void Closed(bool accept) override { closings.push_back(accept); }
};

// Moves go to focusable elements in the order a, b, d at the level of the focused one; b1 is left
// for its parent's next sibling, and c is not focusable.
TEST_F(SheetFixture, ArrowKeysAndTabMoveTheFocusOutward)
{
    struct Case
    {
        const char* name;
        TTestBox* from;
        TKey key;
        TShiftState shift;
        // Also decides the expected result of KeyDown: a non-null target means the key was
        // consumed.
        TTestBox* expected; // nullptr: the key is not consumed and the focus stays
    } cases[] = {
        {"right to the next sibling", a, TKey::Right, 0, b},
        {"down skips the children of a focusable container", b, TKey::Down, 0, d},
        {"from a child outward to the parent's sibling", b1, TKey::Right, 0, d},
        {"left backward", d, TKey::Left, 0, b},
        {"up backward", b, TKey::Up, 0, a},
        {"nothing before the first", a, TKey::Up, 0, nullptr},
        {"nothing focusable after the last", d, TKey::Down, 0, nullptr},
        {"tab forward", a, TKey::Tab, 0, b},
        {"shift tab backward", d, TKey::Tab, ssShift, b},
        {"shift arrows do not move", a, TKey::Right, ssShift, nullptr},
    };
    // The cases share one sheet, so each sets its own starting focus; the assertion stops the test
    // if that start could not be reached, as the later checks would mean nothing.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sheet.SetFocused(test.from);
        ASSERT_EQ(sheet.Focused(), test.from);
        EXPECT_EQ(sheet.KeyDown(test.key, test.shift), test.expected != nullptr);
        EXPECT_EQ(sheet.Focused(), test.expected ? test.expected : test.from);
    }
}

// The focused element gets a key before the sheet uses it to move the focus; hidden elements are
// passed over, disabled ones are not.
TEST_F(SheetFixture, FocusSkipsHiddenElementsAndKeysTheElementConsumes)
{
    sheet.SetFocused(a);
    root->HideChild(b, true);
    EXPECT_TRUE(sheet.KeyDown(TKey::Right, 0));
    EXPECT_EQ(sheet.Focused(), d);

    // With b still hidden, Left would go from d to a. The focus staying on d while KeyDown returns
    // true shows that d took the key itself.
    d->consumedKeys.insert(TKey::Left);
    EXPECT_TRUE(sheet.KeyDown(TKey::Left, 0));
    EXPECT_EQ(sheet.Focused(), d);

    // A dimmed element can still take the focus (to be enabled again).
    root->HideChild(b, false);
    b->SetDisabled(true);
    sheet.SetFocused(a);
    sheet.KeyDown(TKey::Right, 0);
    EXPECT_EQ(sheet.Focused(), b);
}

// Both elements hear of the change twice, before and after it, and a selection that does not
// contain the newly focused element is dropped.
TEST_F(SheetFixture, FocusChangeTellsBothElementsAndClearsForeignSelection)
{
    sheet.SetFocused(a);
    sheet.Select(a);
    log.clear();
    sheet.SetFocused(b);
    // The order matters: both "leaving" calls come before either "entered" call, so no element
    // hears that the change is done while another is still to be asked.
    EXPECT_EQ(log, "leaving(a) leaving(b) entered(a) entered(b) ");
    EXPECT_TRUE(sheet.Selection().empty());
    EXPECT_TRUE(b->VisualState() & vsNeedsArrange);

    // The earlier focus change emptied the selection, so these two calls bring it to exactly two
    // elements.
    sheet.Select(b);
    sheet.Select(d);
    sheet.SetFocused(d); // d is selected: the selection stays
    EXPECT_EQ(sheet.Selection().size(), 2u);

    // An element that stays hidden is not focused.
    root->HideChild(a, true);
    sheet.SetFocused(a);
    EXPECT_EQ(sheet.Focused(), d);

    // a is still hidden, so the first element that can take the focus is b.
    sheet.FocusFirst();
    EXPECT_EQ(sheet.Focused(), b);
}

// Hiding a container must also drop the references the sheet holds to elements inside it, here b1
// as focused, hot and hover element at once.
TEST_F(SheetFixture, HidingRemovesFocusHotAndHover)
{
    sheet.SetFocused(b1);
    sheet.MouseMove(QPoint(145, 35), 0);
    ASSERT_EQ(sheet.Hot(), b1);
    b1->RequestHover();
    ASSERT_EQ(sheet.HoverElement(), b1);

    // Created after the focus and the mouse have been set, so the counts of one below belong to
    // the hiding alone.
    TSheetListener listener(sheet);
    root->HideChild(b, true); // hides b1 through its parent
    EXPECT_EQ(sheet.Focused(), nullptr);
    EXPECT_EQ(sheet.Hot(), nullptr);
    EXPECT_EQ(sheet.HoverElement(), nullptr);
    EXPECT_EQ(listener.Count(TSheet::shFocusChanged), 1);
    EXPECT_EQ(listener.Count(TSheet::shHotChanged), 1);
}

// The sheet keeps plain references to elements, so an element that goes while focused, hot and
// selected must be taken out of all three.
TEST_F(SheetFixture, DestroyingTheFocusedElementClearsTheSheetsReferences)
{
    sheet.SetFocused(b1);
    sheet.Select(b1);
    sheet.MouseMove(QPoint(145, 35), 0);
    TSheetListener listener(sheet);
    // b1 goes with its parent b, which is how the sheet loses its focused element here.
    delete b;
    // Both pointers dangle now; clearing them keeps the rest of the test and the teardown from
    // using them.
    b = b1 = nullptr;
    EXPECT_EQ(sheet.Focused(), nullptr);
    EXPECT_EQ(sheet.Hot(), nullptr);
    EXPECT_TRUE(sheet.Selection().empty());
    EXPECT_EQ(listener.Count(TSheet::shFocusChanged), 1);
}

// Needs its own sheet, because here the sheet has to go before an element that is still placed on
// it.
TEST(SheetLifetime, ElementsOutliveTheSheet)
{
    // Declared outside the inner block so that it outlives the sheet. The sheet must only detach
    // it, not delete it, since it lives on the stack.
    TTestBox box("box", voFocusable);
    {
        TSheet sheet;
        box.Place(&sheet.SheetElement(), 0, 0, 10, 10);
        sheet.SetFocused(&box);
    }
    EXPECT_EQ(box.Sheet(), nullptr);
    EXPECT_EQ(box.VisualParent(), nullptr);
    EXPECT_FALSE(box.IsVisible());
}

// While an element holds the capture it receives moves and releases wherever the mouse is; a click
// counts when the release falls inside it.
TEST_F(SheetFixture, CaptureOnClickTakesFocusAndGetsAllMouseInput)
{
    b->SetOptionsForTest(voFocusable | voCaptureOnClick);
    sheet.MouseDown(QPoint(145, 35), TMouseButton::Left, 0); // on b1, bubbles to b
    // b1 starts at sheet (140,25), from root 10,10 plus b 120,10 plus b1 10,5, so (145,35) is
    // (5,10) in b1 and (15,15) in b, which starts at (130,20).
    EXPECT_EQ(b1->lastMouseDown, QPoint(5, 10));
    EXPECT_EQ(b->lastMouseDown, QPoint(15, 15));
    EXPECT_EQ(sheet.Captured(), b);
    // b1 is focusable and was hit first, yet the focus goes to b, the element that took the
    // capture. The hot element is still b1.
    EXPECT_EQ(sheet.Focused(), b);
    EXPECT_EQ(sheet.Hot(), b1);

    log.clear();
    sheet.MouseMove(QPoint(30, 30), 0); // over a, but b holds the capture
    sheet.MouseUp(QPoint(140, 30), TMouseButton::Left, 0);
    // Neither a nor b1 appears: the move over a makes it neither hot nor a receiver, and the
    // release over b1 goes to b.
    EXPECT_EQ(log, "move(b) up(b) click(b) ");
    EXPECT_EQ(sheet.Captured(), nullptr);

    // Released outside: no click.
    sheet.MouseDown(QPoint(140, 30), TMouseButton::Left, 0);
    sheet.MouseUp(QPoint(5, 5), TMouseButton::Left, 0);
    // Still the one click from the first release; (5,5) lies outside root and so outside b, but
    // the capture ends all the same.
    EXPECT_EQ(b->clicks, 1);
    EXPECT_EQ(sheet.Captured(), nullptr);
}

// A move first settles which element is hot, with leave before enter, and then delivers the move
// to it.
TEST_F(SheetFixture, MouseGoesToTheHotElementAndPassesTransparentOnes)
{
    sheet.MouseMove(QPoint(30, 30), 0);
    sheet.MouseMove(QPoint(30, 80), 0); // c lies over d but is transparent
    EXPECT_EQ(log, "enter(a) move(a) leave(a) enter(d) move(d) ");
    EXPECT_EQ(sheet.Hot(), d);

    log.clear();
    // No button was pressed before, so d hears the release but gets no click.
    sheet.MouseUp(QPoint(30, 80), TMouseButton::Left, 0);
    EXPECT_EQ(log, "up(d) ");

    sheet.MouseDown(QPoint(30, 80), TMouseButton::Left, 0, TClickKind::Double);
    EXPECT_EQ(d->doubleClicks, 1);
}

// Two changes for three moves: to 5 on entering a, none while moving within a, and back to 0 on
// reaching b1.
TEST_F(SheetFixture, CursorFollowsTheHotAndCapturedElement)
{
    a->cursor = 5;
    TSheetListener listener(sheet);
    sheet.MouseMove(QPoint(30, 30), 0);
    EXPECT_EQ(sheet.Cursor(), 5);
    sheet.MouseMove(QPoint(30, 31), 0);
    sheet.MouseMove(QPoint(145, 35), 0);
    EXPECT_EQ(sheet.Cursor(), 0);
    EXPECT_EQ(listener.Count(TSheet::shCursorChanged), 2);
}

// Escape is consumed only while there is something to cancel, so the second press is reported as
// not handled.
TEST_F(SheetFixture, EscapeCancelsTheCapture)
{
    struct Cancellable : TTestBox
    {
        using TTestBox::TTestBox;
        int cancelled = 0;
        void CaptureCancelled() override { ++cancelled; }
    } box("box", voCaptureOnClick);
    // Outside root, which ends at (310,210), so no box of the tree can receive the press instead.
    box.Place(&sheet.SheetElement(), 350, 250, 20, 20);
    sheet.MouseDown(QPoint(355, 255), TMouseButton::Left, 0);
    ASSERT_EQ(sheet.Captured(), &box);
    EXPECT_TRUE(sheet.KeyDown(TKey::Escape, 0));
    EXPECT_EQ(sheet.Captured(), nullptr);
    EXPECT_EQ(box.cancelled, 1);
    EXPECT_FALSE(sheet.KeyDown(TKey::Escape, 0)); // nothing left to cancel
}

// Compares ten separate repaints with the one merged repaint that the same calls give inside a
// bracket.
TEST_F(SheetFixture, TenInvalidationsInOneBracketGiveOneRepaint)
{
    TSheetListener listener(sheet);
    const auto invalidate = [this] {
        // Odd steps hit a and even ones b1, so the rectangles form two strips far apart: x 21 to
        // 34 on a and 140 to 153 on b1.
        for (int i = 0; i < 10; ++i)
            (i % 2 ? a : b1)->InvalidateRect(QRect(i, 0, 5, 5));
    };
    // Outside a bracket, each rectangle on its own.
    invalidate();
    ASSERT_EQ(listener.repaints.size(), 10u);
    QRegion expected;
    for (const QRect& rect : listener.repaints)
        expected += rect;
    listener.Clear();

    sheet.BeginUpdate();
    invalidate();
    EXPECT_TRUE(listener.codes.empty());
    sheet.EndUpdate();
    // One repaint of just those rectangles, not of the whole sheet.
    EXPECT_EQ(listener.codes, (std::vector<TNotifyCode>{TSheet::shRepaint}));
    // The rectangle is the bounding box of both strips, (21,20) sized 132x10. The region checked
    // below is the exact part and leaves out the gap between them.
    EXPECT_EQ(listener.repaints, (std::vector<QRect>{expected.boundingRect()}));
    ASSERT_EQ(listener.repaintRegions.size(), 1u);
    EXPECT_EQ(listener.repaintRegions.front(), expected);
}

// A rectangle given in an element's own coordinates is clipped to the element first and then moved
// to sheet coordinates.
TEST_F(SheetFixture, InvalidationOutsideABracketNamesTheSheetRectangle)
{
    TSheetListener listener(sheet);
    b1->InvalidateRect(QRect(25, 15, 20, 20)); // clipped to b1's 30x20
    // Of the 20x20 asked for, 5x5 remains, because 30-25 and 20-15 are both 5; b1's origin
    // (140,25) moves it to (165,40).
    EXPECT_EQ(listener.repaints, (std::vector<QRect>{QRect(140 + 25, 25 + 15, 5, 5)}));

    listener.Clear();
    root->HideChild(d, true);
    // Drops what the hiding itself reported, so that the check below sees just the Invalidate
    // call.
    listener.Clear();
    d->Invalidate(); // invisible: nothing
    EXPECT_TRUE(listener.codes.empty());
}

// The calls are made in an order unlike the one they are reported in, to show that the order comes
// from the flush and not from the callers.
TEST_F(SheetFixture, EndUpdateSendsNotificationsInFixedOrder)
{
    b->SetOptionsForTest(voFocusable | voMarksChildren);
    b1->caretKind = 1;
    b1->caretRect = QRect(2, 3, 1, 10);
    sheet.SetFocused(b1);
    TSheetListener listener(sheet);

    sheet.BeginUpdate();
    a->Invalidate();
    a->SetHighlighted(true);
    b1->SetMarked(true); // inside b, which holds the focus
    sheet.SheetElement().SetBounds(0, 0, 3, 500, 400);
    // The focus ends where it started, yet the change is still reported, once. No caret change is
    // reported, as b1's caret is the same as before.
    sheet.SetFocused(a);
    sheet.SetFocused(b1);
    sheet.BeginUpdate(); // nested brackets flush only at the outermost
    sheet.Select(b1);
    sheet.EndUpdate();
    EXPECT_TRUE(listener.codes.empty());
    sheet.EndUpdate();

    EXPECT_EQ(listener.codes,
              (std::vector<TNotifyCode>{TSheet::shContentSizeChanged, TSheet::shFocusChanged,
                                        TSheet::shBringIntoView, TSheet::shSelectionChanged,
                                        TSheet::shFocusedMarksChanged, TSheet::shHighlightChanged,
                                        TSheet::shRepaint}));
    EXPECT_EQ(sheet.ContentHeight(), 500);

    // The caret is asked again once the focus changes; it changed only now.
    listener.Clear();
    sheet.SetFocused(a);
    // A single call outside a bracket keeps the same order. The selection changes as well, because
    // b1 was selected and a is not.
    EXPECT_EQ(listener.codes,
              (std::vector<TNotifyCode>{TSheet::shFocusChanged, TSheet::shCaretChanged,
                                        TSheet::shBringIntoView, TSheet::shSelectionChanged,
                                        TSheet::shRepaint}));
    EXPECT_EQ(sheet.CaretKind(), 0);
    sheet.SetFocused(b1);
    EXPECT_EQ(sheet.CaretKind(), 1);
    // The element gives its caret in its own coordinates and the sheet returns it in sheet
    // coordinates: 140+2 and 25+3.
    EXPECT_EQ(sheet.CaretRect(), QRect(142, 28, 1, 10));
}

// Marking several children under a lock costs one notification at the unlock; without a lock a
// change is reported at once.
TEST_F(SheetFixture, LockedMarksAreReportedOnceWhenUnlocked)
{
    root->SetOptionsForTest(voMarksChildren);
    TSheetListener listener(sheet);
    root->LockMarks();
    for (TTestBox* box : {a, b, d})
        box->SetMarked(true);
    EXPECT_EQ(listener.Count(TSheet::shSelectionChanged), 0);
    root->UnlockMarks();
    EXPECT_EQ(listener.Count(TSheet::shSelectionChanged), 1);
    b->SetMarked(false);
    EXPECT_EQ(listener.Count(TSheet::shSelectionChanged), 2);
}

// Both size changes fall into one bracket, so the box is arranged once, with the last size.
TEST_F(SheetFixture, MaxSizeChangeRearrangesOnceAtTheEnd)
{
    struct Counting : TTestBox
    {
        using TTestBox::TTestBox;
        int arranges = 0;
        void Rearrange(bool force, bool& changed, bool& w, bool& h) override
        {
            // Counts the calls and then lets the base class do the work, so the layout behaves as
            // usual.
            ++arranges;
            TTestBox::Rearrange(force, changed, w, h);
        }
    } box("box");
    box.Place(&sheet.SheetElement(), 0, 0, 5, 5);
    EXPECT_EQ(sheet.MaxSize(), QSize(0x3FFFFFFF, 0x3FFFFFFF));
    sheet.BeginUpdate();
    sheet.SetMaxSize(QSize(300, 200));
    sheet.SetMaxSize(QSize(320, 200));
    EXPECT_EQ(box.arranges, 0);
    sheet.EndUpdate();
    EXPECT_EQ(box.arranges, 1);
    QSize size;
    // The box has no limit of its own set here; the answer is the one given to the sheet.
    box.GetMaxSize(nullptr, size);
    EXPECT_EQ(size, QSize(320, 200));
}

// The focus is stored as a position in the element tree plus a class name, not as a place on the
// sheet, so it survives a new layout.
TEST_F(SheetFixture, ViewStateRestoresFocusAndScrollAfterRelayout)
{
    b1->focusData = QStringLiteral("caret=3");
    sheet.SetFocused(b1);
    sheet.SetScrollPosition(QPoint(5, 70));
    TKnot state;
    sheet.SaveViewState(state);
    // Counted depth first from 0, children before the next sibling: root 0, a 1, b 2, b1 3.
    EXPECT_EQ(state.ReadInteger(u"FocusedElement", -1), 3); // root, a, b, b1
    EXPECT_EQ(state.ReadString(u"FocusedElementType"), QStringLiteral("TTestBox"));

    sheet.SetFocused(nullptr);
    sheet.SetScrollPosition(QPoint());
    // The arguments run left, top, descent, height, width, so b is now 200 wide and 60 high.
    b->SetBounds(0, 100, 3, 60, 200); // relayout
    b1->SetBounds(4, 4, 3, 20, 30);

    sheet.RestoreViewState(state);
    EXPECT_EQ(sheet.Focused(), b1);
    // The element's own text is handed back to it along with the focus.
    EXPECT_EQ(b1->focusDataSet, QStringLiteral("caret=3"));
    // Restoring the focus must not leave the sheet scrolled elsewhere; the stored position is what
    // remains.
    EXPECT_EQ(sheet.ScrollPosition(), QPoint(5, 70));
}

// If the stored index no longer leads to an element of the stored class, no element is focused,
// but the scroll position is still used.
TEST_F(SheetFixture, ViewStateOfAnotherClassOnlyRestoresTheScroll)
{
    struct Case
    {
        const char* name;
        // Index 3 is b1, a TTestBox, so the first case fails on the class alone; 40 is beyond the
        // tree, and -1 means the focus keys are not written at all.
        int index;
        QString className;
    } cases[] = {
        {"other class", 3, QStringLiteral("TTestOtherBox")},
        {"index past the end", 40, QStringLiteral("TTestBox")},
        {"no focus stored", -1, QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sheet.SetFocused(nullptr);
        sheet.SetScrollPosition(QPoint());
        TKnot state;
        if (test.index >= 0) {
            state.WriteInteger(QStringLiteral("FocusedElement"), test.index);
            state.WriteString(QStringLiteral("FocusedElementType"), test.className);
        }
        state.WriteInteger(QStringLiteral("ScreenPosX"), 4);
        state.WriteInteger(QStringLiteral("ScreenPosY"), 9);
        sheet.RestoreViewState(state);
        EXPECT_EQ(sheet.Focused(), nullptr);
        EXPECT_EQ(sheet.ScrollPosition(), QPoint(4, 9));
    }
}

// One drop-down list is open at a time. Enter accepts an entry that can be chosen; Space opens or
// closes one that has sub-entries.
TEST_F(SheetFixture, DropDownKeysAndSounds)
{
    std::vector<QString> sounds;
    sheet.SetSoundPlayer([&sounds](const QString& sound) { sounds.push_back(sound); });
    TSheetListener listener(sheet);
    FakeDropDown first, second;

    sheet.ShowDropDown(&first);
    sheet.ShowDropDown(&second); // closes the first one
    EXPECT_EQ(first.closings, std::vector<bool>{false});
    EXPECT_EQ(sheet.DropDown(), &second);

    second.choosable = false;
    // The key is consumed although the entry cannot be chosen, so the list stays open and nothing
    // else gets the Enter.
    EXPECT_TRUE(sheet.KeyDown(TKey::Enter, 0));
    EXPECT_EQ(sheet.DropDown(), &second);
    second.subEntries = true;
    EXPECT_TRUE(sheet.KeyPress(QLatin1Char(' ')));
    EXPECT_EQ(second.toggles, 1);
    second.choosable = true;
    EXPECT_TRUE(sheet.KeyDown(TKey::Enter, 0));
    EXPECT_EQ(second.closings, std::vector<bool>{true});
    EXPECT_EQ(sheet.DropDown(), nullptr);

    // The value sound occurs once, at the very end, where the list was closed with an accepted
    // entry.
    EXPECT_EQ(sounds, (std::vector<QString>{QStringLiteral("diClassesDropDownSound"),
                                            QStringLiteral("diClassesDropDownSound"),
                                            QStringLiteral("diClassesDropDownSound"),
                                            QStringLiteral("diClassesValueSound")}));
    EXPECT_EQ(listener.codes,
              (std::vector<TNotifyCode>{TSheet::shDropDownOpened, TSheet::shDropDownClosed,
                                        TSheet::shDropDownOpened, TSheet::shDropDownClosed}));

    // Escape and a focus change close without accepting.
    FakeDropDown third;
    sheet.ShowDropDown(&third);
    EXPECT_TRUE(sheet.KeyDown(TKey::Escape, 0));
    sheet.ShowDropDown(&third);
    // The focus was empty until now, so this is a real change. It closes the list as Escape did,
    // which gives the second false.
    sheet.SetFocused(a);
    EXPECT_EQ(third.closings, (std::vector<bool>{false, false}));
}

// Tab, Enter and Backspace are typed through as characters; other control codes are dropped before
// they reach the element.
TEST_F(SheetFixture, CharactersReachTheFocusedElementExceptStrayControls)
{
    sheet.SetFocused(a);
    for (char16_t code : {u'x', u'\x02', u'\t', u'\x1b', u'\r', u'\x7f', u'\b'})
        sheet.KeyPress(QChar(code));
    // Four of the seven remain: the codes 0x02, 0x1B and 0x7F are gone and the rest keep their
    // order.
    EXPECT_EQ(a->typed, QStringLiteral("x\t\r\b"));
}

TEST_F(SheetFixture, NotificationsOutsideTheBracketGoOutAtOnce)
{
    TSheetListener listener(sheet);
    sheet.SetReadOnly(true);
    // The value is already set, so this second call reports nothing; the list below holds a single
    // read-only change.
    sheet.SetReadOnly(true);
    sheet.SetActive(true);
    sheet.SetScrollPosition(QPoint(0, 40));
    EXPECT_EQ(listener.codes,
              (std::vector<TNotifyCode>{TSheet::shReadOnlyChanged, TSheet::shActiveChanged,
                                        TSheet::shScrollPositionChanged}));
}

// Runs a real event loop, because the hover focus and the auto-scrolling are driven by timers.
TEST_F(SheetFixture, TimersHoverAndAutoScroll)
{
    b->RequestHover();
    d->RequestHover(); // a new request replaces the old one
    // On the bare sheet outside root. Pressing the button starts the auto-scrolling even though no
    // box is hit.
    sheet.MouseDown(QPoint(5, 5), TMouseButton::Left, 0);
    EXPECT_TRUE(sheet.IsAutoScrolling());
    TSheetListener listener(sheet);

    QEventLoop loop;
    // The focus change at the hover restarts the auto-scroll timer.
    QTimer::singleShot(2 * TSheet::kTimerInterval + 100, &loop, &QEventLoop::quit);
    loop.exec();
    // d took the focus when its hover time ran out; b, whose request was replaced, did not. The
    // hover request is used up by this.
    EXPECT_EQ(sheet.Focused(), d);
    EXPECT_EQ(sheet.HoverElement(), nullptr);
    // Focusing d brings it into view (0); the held button scrolls (1).
    ASSERT_FALSE(listener.bringIntoViewParams.empty());
    EXPECT_EQ(listener.bringIntoViewParams.front(), 0);
    EXPECT_EQ(listener.bringIntoViewParams.back(), 1);
    sheet.MouseUp(QPoint(5, 5), TMouseButton::Left, 0);
    EXPECT_FALSE(sheet.IsAutoScrolling());
    // A caret move without the button held starts no auto-scrolling.
    sheet.RestartAutoScroll();
    EXPECT_FALSE(sheet.IsAutoScrolling());
}

// An edit asks for its caret to be shown before it is done: the window hears
// once, at the bracket's end, after the caret where the edit left it.
TEST_F(SheetFixture, BringingIntoViewInsideABracketFollowsTheNewCaret)
{
    b1->caretKind = 1;
    b1->caretRect = QRect(2, 3, 1, 10);
    sheet.SetFocused(b1);
    TSheetListener listener(sheet);
    // The caret the window finds when it is told to show it.
    struct TCaretWhenShown
    {
        // Filled by position in the initializer below, so the order of these two fields matters.
        TSheet& sheet;
        QRect caret;
        void OnNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
        {
            if (code == TSheet::shBringIntoView)
                caret = sheet.CaretRect();
        }
    } shown{sheet, QRect()};
    const auto hook = TItfNotifyEvent::Bind<&TCaretWhenShown::OnNotify>(&shown);
    sheet.AddNotify(hook);

    sheet.BeginUpdate();
    sheet.RequestBringIntoView();
    // Moves the caret between the two requests. Showing it at the first request would bring the
    // old place into view.
    b1->caretRect = QRect(2, 300, 1, 10);
    sheet.UpdateCaret();
    sheet.RequestBringIntoView();
    EXPECT_TRUE(listener.codes.empty());
    sheet.EndUpdate();
    // The sheet belongs to the fixture and outlives this local object, so the hook must be removed
    // before the test ends.
    sheet.RemoveNotify(hook);

    EXPECT_EQ(listener.codes,
              (std::vector<TNotifyCode>{TSheet::shCaretChanged, TSheet::shBringIntoView}));
    // b1 starts at (140,25), so the caret was found at (142,325), not at the old (142,28).
    EXPECT_EQ(shown.caret, b1->caretRect.translated(b1->LocalToSheet(QPoint())));
    // Outside a bracket the window hears at once.
    listener.Clear();
    sheet.RequestBringIntoView();
    EXPECT_EQ(listener.codes, (std::vector<TNotifyCode>{TSheet::shBringIntoView}));
}

// The sign exists just as long as a tracked field has a problem and a place on the sheet. It is a
// child of the sheet element, not of the field.
TEST_F(SheetFixture, MessagesSignFloatsBesideTrackedElementsWithProblems)
{
    TElement_TestField field(nullptr);
    field.SetOptions(eoTracked);
    field.SetVisualParent(root.get());
    field.SetBounds(20, 100, 3, 30, 80);
    EXPECT_EQ(field.MessagesSign(), nullptr);

    field.SetValue(QStringLiteral("bad")); // a level 5 message
    TMessagesSignElement* sign = field.MessagesSign();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->VisualParent(), &sheet.SheetElement());
    EXPECT_EQ(sign->SignThemeElement(), steErrorSign);
    const int h = sign->Height();
    // The field's corner is at sheet (30,110), root's 10,10 plus 20,100; the sign is centred on
    // the field's top edge.
    EXPECT_EQ(sign->Position(), QPoint(30, 110 - h / 2));
    QString hint;
    sign->GetHint(hint);
    EXPECT_EQ(hint, QStringLiteral("\u2022 bad value"));
    // Transparent: the mouse reaches what lies below.
    EXPECT_EQ(sheet.HitTest(sign->LocalToSheet(QPoint(1, h / 2 + 1)), hfInMarked), &field);

    // Near the top of the sheet it stops a quarter of its height above it.
    field.SetBounds(20, -10, 3, 30, 80);
    // The field's top is now at sheet 0, so centring would put the sign at -(h/2); the limit holds
    // it lower.
    EXPECT_EQ(sign->Top(), -(h / 4));

    // The sign goes with the problem, so the pointer fetched above must not be used from here on;
    // the next lines ask the field again.
    field.SetValue(QStringLiteral("good"));
    EXPECT_EQ(field.MessagesSign(), nullptr);
    field.SetValue(QStringLiteral("bad"));
    ASSERT_NE(field.MessagesSign(), nullptr);
    field.SetVisualParent(nullptr);
    EXPECT_EQ(field.MessagesSign(), nullptr);
}

} // namespace

namespace {

// Builds its own sheet because the settings object has to be passed to the constructor.
TEST(SheetSettingsChange, RearrangesEverythingAndRepaintsOnce)
{
    struct Counting : TTestBox
    {
        using TTestBox::TTestBox;
        int forcedArranges = 0;
        void Rearrange(bool force, bool& changed, bool& w, bool& h) override
        {
            // Adds one for a forced call and nothing for an ordinary one.
            forcedArranges += force;
            TTestBox::Rearrange(force, changed, w, h);
        }
    };
    // Declared before the sheet, so it is destroyed after the sheet that uses it.
    TSheetSettings settings(nullptr);
    TSheet sheet(nullptr, &settings);
    ASSERT_NE(sheet.Canvas(), nullptr);
    Counting parent("parent");
    auto* hidden = new Counting("hidden");
    parent.Place(&sheet.SheetElement(), 0, 0, 50, 50);
    hidden->Place(&parent, 0, 0, 10, 10);
    parent.HideChild(hidden, true);
    // Settles the sizes first; otherwise the forced arrange below could report a new content size
    // next to the repaint.
    sheet.Rearrange(true); // the sheet element takes the size of its content
    parent.forcedArranges = hidden->forcedArranges = 0;

    TSheetListener listener(sheet);
    settings.FocusNew().SetValue(true);
    EXPECT_EQ(parent.forcedArranges, 1);
    // Hidden elements are arranged too, so they already follow the new settings when they are
    // shown again.
    EXPECT_EQ(hidden->forcedArranges, 1);
    EXPECT_EQ(listener.codes, (std::vector<TNotifyCode>{TSheet::shRepaint}));
}

} // namespace

namespace {

// The sheet's size follows growth immediately but is reduced only by a later arrange.
TEST_F(SheetFixture, AChildThatGrowsPastTheSheetGrowsItAtOnceAndShrinkingWaits)
{
    TTestBox first("first");
    TTestBox second("second");
    first.Place(&sheet.SheetElement(), 0, 0, 50, 400);
    // Place takes width before height, unlike SetBounds, so the lowest edge is 420+30, the 450
    // checked below.
    second.Place(&sheet.SheetElement(), 0, 420, 50, 30);
    sheet.Rearrange(true);
    const int height = sheet.SheetElement().Height();
    EXPECT_EQ(height, 450);

    // Growing past the bottom: the sheet covers the child at once.
    second.SetBounds(second.Left(), second.Top(), second.Descent(), 100, 700);
    // The new bottom edge is 420+100. No Rearrange is called in between.
    EXPECT_EQ(sheet.SheetElement().Height(), 520);
    EXPECT_GE(sheet.SheetElement().Width(), 700);
    // Shrinking leaves the sheet as it is until it is arranged again.
    second.SetBounds(second.Left(), second.Top(), second.Descent(), 10, 50);
    EXPECT_EQ(sheet.SheetElement().Height(), 520);
    sheet.Rearrange(true);
    // second now ends at 420+10, still below first, which ends at 400, so second sets the height.
    EXPECT_EQ(sheet.SheetElement().Height(), 430);
    // Both boxes are locals on a sheet that outlives them, so they are taken off it before they
    // go.
    first.SetVisualParent(nullptr);
    second.SetVisualParent(nullptr);
}

} // namespace
