#include "shownsheet.h"

#include "app/cursors.h"
#include "app/hintwindow.h"
#include "app/sheeteditactions.h"
#include "app/sheetformsettings.h"
#include "app/sheetinputmapping.h"
#include "foundation/localization.h"
#include "library/logicframe.h"
#include "library/signelements.h"
#include "platform/messagebox.h"
#include "textor/paragraph.h"
#include "textor/textorinteractive.h"

#include <QAction>
#include <QMenu>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <map>

namespace {

// Collects what the viewport is asked to paint.
struct TPaintSpy : QObject
{
    // Grows with each paint event and is not cleared by the spy, so a test that wants the effect
    // of a single step must reset it first.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the event go on to the viewport. Returning true would swallow the
        // paint and leave the window showing old pixels.
        return false;
    }
};

QString TextOf(const TTextorElement& element)
{
    return element.Text();
}

TEST(SheetForm, TypingIntoACommentThroughTheWindowChangesTheDocument)
{
    TShownSheet shown(SamplePath("welcome.tsl"));
    auto comments = shown.TopElements<TElement_Comment>();
    // An assertion, not an expectation: calling front() on an empty vector is undefined, so the
    // test has to stop here.
    ASSERT_FALSE(comments.empty());
    TElement_Comment& comment = *comments.front();
    shown.ClickInto(comment);
    ASSERT_EQ(shown.sheet->Focused(), &comment);
    ASSERT_NE(comment.Editor(), nullptr);

    // The caret goes to the text's start, then the typed words follow.
    comment.Editor()->SetCaret(comment.Textor().FirstParagraph()->PositionAtOffset(0));
    const QString before = TextOf(comment);
    shown.Type(QStringLiteral("Hi "));
    EXPECT_EQ(TextOf(comment), QStringLiteral("Hi ") + before);
    // Backspace takes away just the typed space, so "Hi" now touches the old text, which itself is
    // unchanged.
    shown.Key(Qt::Key_Backspace);
    EXPECT_EQ(TextOf(comment), QStringLiteral("Hi") + before);
    EXPECT_TRUE(shown.scheme->UndoRedo()->CanUndo());
}

TEST(SheetForm, AClickFocusesTheElementUnderThePointer)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    const auto comments = shown.TopElements<TElement_Comment>();
    ASSERT_GE(comments.size(), 3u);
    // Starting with the middle comment and never repeating one means that each click has to move
    // the focus.
    for (TElement_Comment* comment : {comments[1], comments[0], comments[2]}) {
        // Scrolling comes before the click because ClickInto computes its viewport point from the
        // current scroll position, and a point outside the viewport would not hit the comment.
        shown.form->BringIntoView(
            QRect(comment->LocalToSheet(QPoint()), comment->ClientRect().size()));
        shown.ClickInto(*comment);
        EXPECT_EQ(shown.sheet->Focused(), comment);
    }
    // The window has the focus, so the sheet is active; losing it makes the
    // sheet inactive.
    EXPECT_TRUE(shown.sheet->IsActive());
    shown.form->clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(shown.sheet->IsActive());
}

TEST(SheetForm, OnlyTheChangedPartOfTheSheetIsPaintedAgain)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"), QSize(640, 600));
    TElement_Comment& comment = *shown.TopElements<TElement_Comment>().front();
    shown.ClickInto(comment);

    TPaintSpy spy;
    // Installed after the click, so that the painting caused by focusing the comment is not
    // counted with that of the arrow key.
    shown.Viewport()->installEventFilter(&spy);
    const QRect before = shown.sheet->CaretRect();
    shown.Key(Qt::Key_Right);
    shown.Viewport()->removeEventFilter(&spy);
    ASSERT_FALSE(spy.painted.isEmpty());
    // The caret's old and new places, not the whole window.
    const QRect after = shown.sheet->CaretRect();
    // Had the caret stayed where it was, the small painted area checked below would say nothing
    // about moving it.
    ASSERT_NE(after, before);
    // The bounding rectangle spans both caret places, so this also limits the gap between them:
    // with a viewport 600 pixels high it must stay under 150.
    EXPECT_LT(spy.painted.boundingRect().height(), shown.Viewport()->height() / 4);
    EXPECT_TRUE(
        spy.painted.contains(QRect(shown.form->ViewportPointOf(after.topLeft()), after.size())));
}


TEST(SheetForm, AKeystrokeInALongTextRepaintsTheRowsItChanged)
{
    // A long text: short paragraphs around one that wraps into several rows.
    QString value;
    for (int i = 0; i < 400; ++i) {
        if (i > 0)
            value += QStringLiteral("\r\n");
        value += QStringLiteral("Paragraph %1 has a few words.").arg(i);
        if (i == 8)
            for (int word = 0; word < 80; ++word)
                value += QStringLiteral(" word%1").arg(word);
    }
    auto scheme = std::make_unique<TScheme>(&TTextorElement::Class(), QStringLiteral("Text"));
    auto& text = *static_cast<TTextorElement*>(scheme->Root());
    text.SetCharOptions(tcoAnyText);
    // As wide as it may grow: a row that gets wider changes the text's width,
    // which repaints all of it.
    text.SetBehaviour(tbContent | tbMinWidth480 | tbMaxWidth480);
    text.SetValue(value);
    TShownSheet shown(std::move(scheme), QSize(640, 480));
    text.SetFocus(QString(), QPoint());
    TParagraph* paragraph = text.Textor().FirstParagraph();
    for (int i = 0; i < 8; ++i)
        paragraph = paragraph->Next();
    ASSERT_NE(paragraph->FirstRow(), paragraph->LastRow());
    // In the middle of the wrapped paragraph's third row.
    const TRow* third = paragraph->FirstRow()->NextRow()->NextRow();
    ASSERT_NE(third, nullptr);
    const int offset = (paragraph->OffsetOf(third->StartPosition()) +
                        paragraph->OffsetOf(third->EndPosition())) /
                       2;
    text.Editor()->SetCaret(paragraph->PositionAtOffset(offset));
    QApplication::processEvents();
    const auto rowInView = [&](const TRow& row) {
        const QRect rect = text.Textor().RowRect(row).translated(text.ContentOrigin());
        return QRect(shown.ViewportPoint(text, rect.topLeft()), rect.size());
    };
    const auto rowEnds = [&] {
        std::vector<int> ends;
        for (const TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
            ends.push_back(paragraph->OffsetOf(row->EndPosition()));
        return ends;
    };
    const std::vector<int> endsBefore = rowEnds();

    // What the window shows is what painting all of it anew gives.
    const auto ExpectNothingStale = [&shown] {
        const QRect viewport(shown.Viewport()->mapTo(shown.form.get(), QPoint()),
                             shown.Viewport()->size());
        const QImage onScreen = shown.form->screen()
                                    ->grabWindow(shown.form->winId())
                                    .toImage()
                                    .copy(viewport)
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage fresh =
            shown.Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(onScreen, fresh);
    };

    TPaintSpy spy;
    shown.Viewport()->installEventFilter(&spy);
    shown.Type(QStringLiteral("x"));
    // No row wrapped differently: only the edited row and the caret on it.
    std::vector<int> endsAfter = rowEnds();
    for (size_t i = 2; i < endsAfter.size(); ++i)
        --endsAfter[i];
    ASSERT_EQ(endsAfter, endsBefore);
    const TRow* edited =
        text.Textor().RowOfPosition(text.Editor()->Caret(), TRowPreference::Upper);
    ASSERT_EQ(edited, paragraph->FirstRow()->NextRow()->NextRow());
    const QRect editedRow = rowInView(*edited);
    EXPECT_TRUE(spy.painted.contains(
        QRect(0, editedRow.top(), editedRow.right() + 1, editedRow.height())));
    EXPECT_GE(spy.painted.boundingRect().top(), editedRow.top() - 2);
    EXPECT_LE(spy.painted.boundingRect().bottom(), editedRow.bottom() + 2);
    ExpectNothingStale();

    // Typing at the paragraph's end until it wraps into one more row makes the
    // text higher: from the edited row down to the bottom of the window.
    text.Editor()->SetCaret(paragraph->EndPosition());
    QApplication::processEvents();
    int rows = 0;
    for (const TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
        ++rows;
    const QRect lastRow = rowInView(*paragraph->LastRow());
    bool grew = false;
    for (int typed = 0; typed < 200 && !grew; ++typed) {
        spy.painted = QRegion();
        shown.Type(QStringLiteral("y"));
        int now = 0;
        for (const TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
            ++now;
        grew = now > rows;
    }
    shown.Viewport()->removeEventFilter(&spy);
    ASSERT_TRUE(grew);
    const int viewportBottom = shown.Viewport()->height() - 1;
    EXPECT_GE(spy.painted.boundingRect().top(), lastRow.top() - 2);
    EXPECT_TRUE(spy.painted.contains(QRect(0, lastRow.top(), lastRow.right() + 1,
                                           viewportBottom + 1 - lastRow.top())));

    // More edits in a short paragraph in view, with and without a selection,
    // some changing the text's height.
    text.Editor()->SetCaret(text.Textor().FirstParagraph()->Next()->Next()->PositionAtOffset(5));
    QApplication::processEvents();
    shown.Type(QStringLiteral("abc"));
    shown.Key(Qt::Key_Return);
    shown.Key(Qt::Key_Backspace);
    shown.Key(Qt::Key_Left, Qt::ShiftModifier);
    shown.Key(Qt::Key_Left, Qt::ShiftModifier);
    shown.Key(Qt::Key_Down, Qt::ShiftModifier);
    shown.Key(Qt::Key_Up, Qt::ShiftModifier);
    shown.Key(Qt::Key_Right);
    shown.Key(Qt::Key_Backspace);
    shown.Key(Qt::Key_Delete);
    ExpectNothingStale();
}

// What the window shows equals what painting all of it anew gives.
void ExpectShownAsPaintedAnew(const TShownSheet& shown)
{
    const QRect viewport(shown.Viewport()->mapTo(shown.form.get(), QPoint()),
                         shown.Viewport()->size());
    const QImage onScreen = shown.form->screen()
                                ->grabWindow(shown.form->winId())
                                .toImage()
                                .copy(viewport)
                                .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = shown.Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(onScreen, fresh);
}

// A framed text of short paragraphs but the given ones, as wide as its
// longest row.
std::unique_ptr<TScheme> FramedText(int paragraphs, const std::map<int, QString>& given)
{
    QString value;
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            value += QStringLiteral("\r\n");
        const auto found = given.find(i);
        value += found != given.end() ? found->second
                                      : QStringLiteral("Paragraph %1 is short.").arg(i);
    }
    auto scheme = std::make_unique<TScheme>(&TTextorElement::Class(), QStringLiteral("Text"));
    auto& text = *static_cast<TTextorElement*>(scheme->Root());
    text.SetCharOptions(tcoAnyText);
    text.SetBehaviour(tbContent | tbContainerFrame | tbMaxWidth720);
    text.SetValue(value);
    return scheme;
}

// Typing at the end of the longest row widens the text: its frame's right
// edge moves, and only the edge and the edited row are painted again.
TEST(SheetForm, AKeystrokeThatWidensATextRepaintsItsRightEdgeAndTheRow)
{
    TShownSheet shown(FramedText(120, {{3, QStringLiteral("The longest paragraph of them all")}}),
                      QSize(900, 400));
    auto& text = static_cast<TTextorElement&>(shown.Root());
    text.SetFocus(QString(), QPoint());
    TParagraph* paragraph = text.Textor().FirstParagraph()->Next()->Next()->Next();
    text.Editor()->SetCaret(paragraph->EndPosition());
    QApplication::processEvents();
    ExpectShownAsPaintedAnew(shown);

    TPaintSpy spy;
    shown.Viewport()->installEventFilter(&spy);
    for (int typed = 0; typed < 12; ++typed) {
        SCOPED_TRACE(typed);
        spy.painted = QRegion();
        const int oldWidth = text.Width();
        shown.Type(QStringLiteral("w"));
        ASSERT_GT(text.Width(), oldWidth);
        const QRect rowRect =
            text.Textor().RowRect(*paragraph->FirstRow()).translated(text.ContentOrigin());
        const QRect row(shown.ViewportPoint(text, rowRect.topLeft()), rowRect.size());
        // Off the edited row, a column no wider than the frame's edge and the growth.
        const QRegion offRow =
            spy.painted - QRect(0, row.top() - 2, shown.Viewport()->width(), row.height() + 4);
        const int rightEdge = shown.ViewportPoint(text, QPoint(text.Width(), 0)).x();
        EXPECT_GE(offRow.boundingRect().left(), rightEdge - 40);
        EXPECT_GT(offRow.boundingRect().height(), shown.Viewport()->height() / 2);
        ExpectShownAsPaintedAnew(shown);
    }
    // Narrower again: the frame's edge comes back and leaves nothing behind.
    for (int deleted = 0; deleted < 12; ++deleted)
        shown.Key(Qt::Key_Backspace);
    shown.Viewport()->removeEventFilter(&spy);
    ExpectShownAsPaintedAnew(shown);
}

// A row that wrapping adds or takes away moves everything below it: the
// window moves those pixels and paints the changed paragraph and what the
// move uncovers, and what it shows is still what painting it anew gives.
TEST(SheetForm, ARowAddedOrRemovedMovesThePixelsBelowInsteadOfPaintingThem)
{
    // A paragraph that wraps keeps the text as wide as it may be.
    QString longest;
    for (int word = 0; word < 14; ++word)
        longest += QStringLiteral("word%1 ").arg(word);
    // Short enough for the window to show where the frame's shading turns,
    // which moves a little as the text grows.
    TShownSheet shown(FramedText(60, {{2, longest + longest + longest + longest},
                                       {10, longest + QStringLiteral("end")}}),
                      QSize(640, 480));
    auto& text = static_cast<TTextorElement&>(shown.Root());
    text.SetFocus(QString(), QPoint());
    TParagraph* paragraph = text.Textor().FirstParagraph();
    for (int i = 0; i < 10; ++i)
        paragraph = paragraph->Next();
    ASSERT_EQ(paragraph->FirstRow(), paragraph->LastRow());
    text.Editor()->SetCaret(paragraph->PositionAtOffset(20));
    QApplication::processEvents();
    const auto rows = [&] {
        int count = 0;
        for (const TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
            ++count;
        return count;
    };
    // The lowest quarter of the window shows paragraphs far below the edit.
    const QRect farBelow(0, shown.Viewport()->height() * 3 / 4, shown.Viewport()->width() - 40,
                         shown.Viewport()->height() / 4);
    TPaintSpy spy;
    shown.Viewport()->installEventFilter(&spy);
    bool wrapped = false;
    for (int typed = 0; typed < 200 && !wrapped; ++typed) {
        spy.painted = QRegion();
        shown.Type(QStringLiteral("m"));
        wrapped = rows() > 1;
    }
    ASSERT_TRUE(wrapped);
    EXPECT_FALSE(spy.painted.isEmpty());
    EXPECT_FALSE(spy.painted.intersects(farBelow));
    ExpectShownAsPaintedAnew(shown);
    // Back to one row: everything below moves up again.
    bool joined = false;
    for (int deleted = 0; deleted < 200 && !joined; ++deleted) {
        spy.painted = QRegion();
        shown.Key(Qt::Key_Backspace);
        joined = rows() == 1;
    }
    ASSERT_TRUE(joined);
    // Only the row the move brings up from below the window is new there.
    const int rowHeight = text.Textor().RowRect(*paragraph->FirstRow()).height();
    EXPECT_FALSE(spy.painted.intersects(farBelow.adjusted(0, 0, 0, -rowHeight - 2)));
    ExpectShownAsPaintedAnew(shown);
    // A new paragraph and its removal are painted the ordinary way.
    shown.Key(Qt::Key_Return);
    ExpectShownAsPaintedAnew(shown);
    shown.Key(Qt::Key_Backspace);
    shown.Viewport()->removeEventFilter(&spy);
    ExpectShownAsPaintedAnew(shown);
}

// A framed text in a small window, scrolled so that the last row of its
// paragraph 30, which wraps into a few rows, is the lowest row in view, with
// the caret at that paragraph's end.
struct TTextAtTheWindowBottom
{
    TShownSheet shown;
    TTextorElement& text;
    TParagraph* paragraph;

    TTextAtTheWindowBottom()
        : shown(FramedText(60, {{30, LongParagraph()}}), QSize(480, 240)),
          text(static_cast<TTextorElement&>(shown.Root())), paragraph(ParagraphAt(text, 30))
    {
        text.SetFocus(QString(), QPoint());
        text.Editor()->SetCaret(paragraph->EndPosition());
        QApplication::processEvents();
        const int bottom = RowInSheet(*paragraph->LastRow()).bottom();
        shown.sheet->SetScrollPosition(QPoint(0, bottom + 1 - shown.Viewport()->height()));
        QApplication::processEvents();
    }
    static QString LongParagraph()
    {
        QString words;
        for (int word = 0; word < 30; ++word)
            words += QStringLiteral("word%1 ").arg(word);
        return words + QStringLiteral("end");
    }
    static TParagraph* ParagraphAt(TTextorElement& text, int index)
    {
        TParagraph* paragraph = text.Textor().FirstParagraph();
        for (int i = 0; i < index; ++i)
            paragraph = paragraph->Next();
        return paragraph;
    }
    QRect RowInSheet(const TRow& row) const
    {
        return text.Textor().RowRect(row).translated(text.LocalToSheet(text.ContentOrigin()));
    }
    TTextIndex CaretIndex() const { return text.Textor().PositionToIndex(text.Editor()->Caret()); }
    int Rows() const
    {
        int count = 0;
        for (const TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
            ++count;
        return count;
    }
    // Types at the caret until the paragraph wraps into one more row.
    bool TypeUntilItWraps()
    {
        const int rows = Rows();
        for (int typed = 0; typed < 200; ++typed) {
            shown.Type(QStringLiteral("m"));
            if (Rows() > rows)
                return true;
            // Typing on a row in view leaves the view where it is.
            if (shown.form->VisibleSheetRect().bottom() !=
                RowInSheet(*paragraph->LastRow()).bottom())
                return false;
        }
        return false;
    }
};

enum class TViewEdge { Top, Bottom };

// The view moved just far enough for the caret's row: it is the lowest (or
// the highest) row in view.
void ExpectCaretRowAt(const TShownSheet& shown, TViewEdge edge)
{
    const QRect caret = shown.sheet->CaretRect();
    const QRect visible = shown.form->VisibleSheetRect();
    ASSERT_FALSE(caret.isEmpty());
    EXPECT_TRUE(visible.contains(caret)) << caret.top() << ".." << caret.bottom() << " not in "
                                         << visible.top() << ".." << visible.bottom();
    if (edge == TViewEdge::Bottom)
        EXPECT_EQ(visible.bottom(), caret.bottom());
    else
        EXPECT_EQ(visible.top(), caret.top());
    EXPECT_EQ(shown.form->verticalScrollBar()->value(), visible.top());
    ExpectShownAsPaintedAnew(shown);
}

// An edit that puts the caret below the window scrolls the window, as little
// as it must, however the edit came: typing that wraps, a new paragraph, a
// paste, undo and redo.
TEST(SheetForm, AnEditThatTakesTheCaretBelowTheWindowScrollsItIntoView)
{
    {
        SCOPED_TRACE("typing that wraps onto a new row");
        TTextAtTheWindowBottom at;
        ASSERT_TRUE(at.TypeUntilItWraps());
        ExpectCaretRowAt(at.shown, TViewEdge::Bottom);
    }
    {
        SCOPED_TRACE("Enter on the lowest row in view");
        TTextAtTheWindowBottom at;
        const QPoint before = at.shown.sheet->ScrollPosition();
        const int rowHeight = at.RowInSheet(*at.paragraph->LastRow()).height();
        at.shown.Key(Qt::Key_Return);
        EXPECT_EQ(at.CaretIndex(), (TTextIndex{31, 0}));
        ExpectCaretRowAt(at.shown, TViewEdge::Bottom);
        // One new row's worth, a new paragraph's spacing at most.
        EXPECT_LE(at.shown.sheet->ScrollPosition().y() - before.y(), 2 * rowHeight);
    }
    {
        SCOPED_TRACE("pasting three paragraphs");
        TTextAtTheWindowBottom at;
        QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\nthree"));
        at.shown.Key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(at.CaretIndex(), (TTextIndex{32, 5}));
        ExpectCaretRowAt(at.shown, TViewEdge::Bottom);
    }
    {
        SCOPED_TRACE("undo and redo after the window was scrolled away");
        TTextAtTheWindowBottom at;
        at.shown.Key(Qt::Key_Return);
        at.shown.sheet->SetScrollPosition(QPoint(0, 0));
        QApplication::processEvents();
        // Undo takes the caret back to the end of the paragraph, far below.
        at.shown.Key(Qt::Key_Z, Qt::ControlModifier);
        const int length = TTextAtTheWindowBottom::LongParagraph().size();
        ASSERT_EQ(at.CaretIndex(), (TTextIndex{30, length}));
        ExpectCaretRowAt(at.shown, TViewEdge::Bottom);
        // Redo puts it at the new paragraph's start, far above.
        at.shown.sheet->SetScrollPosition(QPoint(0, at.shown.form->verticalScrollBar()->maximum()));
        QApplication::processEvents();
        ASSERT_GT(at.shown.form->VisibleSheetRect().top(), at.shown.sheet->CaretRect().bottom());
        at.shown.Key(Qt::Key_Y, Qt::ControlModifier);
        ASSERT_EQ(at.CaretIndex(), (TTextIndex{31, 0}));
        ExpectCaretRowAt(at.shown, TViewEdge::Top);
    }
}

// Edits whose caret stays in view leave the view alone, also when the text
// grows or shrinks and when the window is scrolled.
TEST(SheetForm, AnEditInViewDoesNotScroll)
{
    TTextAtTheWindowBottom at;
    // A paragraph in the middle of the window.
    const QRect visible = at.shown.form->VisibleSheetRect();
    TParagraph* middle = at.paragraph;
    while (middle->Prev() && at.RowInSheet(*middle->FirstRow()).top() > visible.center().y())
        middle = middle->Prev();
    at.text.Editor()->SetCaret(middle->PositionAtOffset(3));
    QApplication::processEvents();
    const QPoint before = at.shown.sheet->ScrollPosition();
    ASSERT_GT(before.y(), 0);
    at.shown.Type(QStringLiteral("abc"));
    at.shown.Key(Qt::Key_Return);
    at.shown.Key(Qt::Key_Backspace);
    at.shown.Key(Qt::Key_Z, Qt::ControlModifier);
    at.shown.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(at.shown.sheet->ScrollPosition(), before);
    EXPECT_EQ(at.shown.form->verticalScrollBar()->value(), before.y());
    ExpectShownAsPaintedAnew(at.shown);
}

TEST(SheetForm, TheScrollBarsAndTheSheetFollowEachOther)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"), QSize(400, 120));
    QScrollBar& vertical = *shown.form->verticalScrollBar();
    EXPECT_EQ(vertical.maximum(),
              std::max(0, shown.sheet->ContentHeight() - shown.Viewport()->height()));
    // QScrollBar limits setValue to its range, so with a maximum of 0 the scrolling below would do
    // nothing.
    ASSERT_GT(vertical.maximum(), 0);
    vertical.setValue(40);
    EXPECT_EQ(shown.sheet->ScrollPosition().y(), 40);
    // The opposite direction: the sheet is moved and the bar has to follow, where before the bar
    // was moved and the sheet followed.
    shown.sheet->SetScrollPosition(QPoint(0, 10));
    EXPECT_EQ(vertical.value(), 10);

    // Focusing the last comment brings it into view, with the least scrolling.
    TElement_Comment& last = *shown.TopElements<TElement_Comment>().back();
    // The focus is set directly because a click would need the comment to be in view already.
    last.SetFocus(QString(), QPoint());
    QApplication::processEvents();
    const QRect caret = shown.sheet->CaretRect();
    EXPECT_TRUE(shown.form->VisibleSheetRect().contains(caret)) << caret.y();
    EXPECT_EQ(shown.form->VisibleSheetRect().bottom(),
              std::max(caret.bottom(), shown.form->VisibleSheetRect().bottom()));
}

TEST(SheetForm, TheEditingCommandsFollowTheFocusedText)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    TElement_Comment& comment = *shown.TopElements<TElement_Comment>().front();
    TSheetEditActions& actions = shown.form->EditActions();
    EXPECT_FALSE(actions.Paste().isEnabled());
    shown.ClickInto(comment);
    EXPECT_TRUE(actions.Paste().isEnabled());
    EXPECT_FALSE(actions.Copy().isEnabled()); // nothing selected yet
    EXPECT_FALSE(actions.Cut().isEnabled());
    // Ctrl+A selects the whole text of the focused text.
    EXPECT_TRUE(actions.SelectAll().isEnabled());
    shown.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(comment.SelectedText(), comment.Textor().RangeText(comment.Textor().WholeRange()));
    EXPECT_FALSE(comment.SelectedText().isEmpty());
    comment.Editor()->CollapseSelection();

    comment.Editor()->SetCaret(comment.Textor().FirstParagraph()->PositionAtOffset(0));
    shown.Key(Qt::Key_End, Qt::ShiftModifier);
    const QString selected = comment.SelectedText();
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_TRUE(actions.Copy().isEnabled());
    EXPECT_TRUE(actions.Cut().isEnabled());
    EXPECT_TRUE(actions.Delete().isEnabled());

    // Ctrl+X cuts: the selection goes and the clipboard has it; Ctrl+V puts it back.
    const QString text = comment.Text();
    shown.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(comment.Text(), text.mid(selected.size()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);
    EXPECT_FALSE(actions.Cut().isEnabled());
    shown.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(comment.Text(), text);
}

TEST(SheetForm, ShiftDeleteCutsWhereDeleteAloneDeletes)
{
    // The keys the focused element leaves alone: here the window's table is
    // asked directly, as it is after an element passed the key on.
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    TElement_Comment& comment = *shown.TopElements<TElement_Comment>().front();
    shown.ClickInto(comment);
    TSheetEditActions& actions = shown.form->EditActions();
    const auto selectFirstWord = [&comment] {
        TParagraph* paragraph = comment.Textor().FirstParagraph();
        comment.Editor()->SetCaretAndSelection(nullptr, paragraph->PositionAtOffset(5),
                                               paragraph->PositionAtOffset(5),
                                               paragraph->PositionAtOffset(0));
    };
    const QString text = comment.Text();
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    selectFirstWord();
    QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(actions.HandleKey(deleteKey));
    EXPECT_EQ(comment.Text(), text.mid(5));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    shown.undo.Undo();
    selectFirstWord();
    QKeyEvent shiftDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(actions.HandleKey(shiftDelete));
    EXPECT_EQ(comment.Text(), text.mid(5));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text.left(5));
    // A key whose command is disabled is not consumed: the cut left nothing to redo.
    QKeyEvent ctrlY(QEvent::KeyPress, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(actions.HandleKey(ctrlY));
}

TEST(SheetForm, UndoAndRedoRunThroughTheActionsAndTheirKeys)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    TElement_Comment& comment = *shown.TopElements<TElement_Comment>().front();
    TSheetEditActions& actions = shown.form->EditActions();
    // The fixture attaches the undo stack after loading the document, so loading leaves nothing to
    // undo.
    EXPECT_FALSE(actions.Undo().isEnabled());
    EXPECT_EQ(actions.Undo().text(), QStringLiteral("Undo"));
    shown.ClickInto(comment);
    const QString before = comment.Text();
    shown.Type(QStringLiteral("zz"));
    const QString typed = comment.Text();
    ASSERT_NE(typed, before);
    ASSERT_TRUE(actions.Undo().isEnabled());
    const QString caption = shown.undo.UndoTop()->Caption();
    EXPECT_EQ(actions.Undo().text(),
              caption.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo: ") + caption);

    // A single Undo removes both letters: the two key presses were gathered into one operation.
    actions.Undo().trigger();
    EXPECT_EQ(comment.Text(), before);
    EXPECT_TRUE(actions.Redo().isEnabled());
    actions.Redo().trigger();
    EXPECT_EQ(comment.Text(), typed);

    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y both redo.
    struct TRedoKey
    {
        // Put into failure messages by SCOPED_TRACE, to tell which of the two redo keys failed.
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const TRedoKey& redo :
         {TRedoKey{"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
          TRedoKey{"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier}}) {
        SCOPED_TRACE(redo.name);
        // Each pass starts and ends with the typed text in place, so the second key is tested
        // under the same conditions as the first.
        shown.Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(comment.Text(), before);
        shown.Key(redo.key, redo.modifiers);
        EXPECT_EQ(comment.Text(), typed);
    }

    // On a read-only sheet the typing cannot be undone: it modified the document.
    shown.sheet->SetReadOnly(true);
    EXPECT_FALSE(actions.Undo().isEnabled());
    shown.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(comment.Text(), typed);
}

TEST(SheetForm, ReadOnlyAndNonPrintingCharactersAreSwitchesOfTheSheet)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    TSheetEditActions& actions = shown.form->EditActions();
    EXPECT_FALSE(actions.ReadOnly().isVisible());
    // Although the action is not visible, triggering it still works: it toggles the sheet's flag,
    // and its check mark follows.
    actions.ReadOnly().trigger();
    EXPECT_TRUE(shown.sheet->IsReadOnly());
    EXPECT_TRUE(actions.ReadOnly().isChecked());
    actions.ReadOnly().trigger();
    EXPECT_FALSE(shown.sheet->IsReadOnly());

    EXPECT_FALSE(actions.NonPrintingCharacters().isChecked());
    actions.NonPrintingCharacters().trigger();
    // This switch is stored in the sheet settings, whereas the read-only one is a state of the
    // sheet itself.
    EXPECT_TRUE(shown.settings.NonPrintingCharacters().Value());
    EXPECT_TRUE(actions.NonPrintingCharacters().isChecked());
}

TEST(SheetForm, TheContextMenuOffersTheEditingCommands)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    shown.ClickInto(*shown.TopElements<TElement_Comment>().front());
    // Gives the Undo entry something to undo, which the last check of this test needs.
    shown.Type(QStringLiteral("q"));
    const std::unique_ptr<QMenu> menu = shown.form->CreateContextMenu();
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Undo reads "Undo" here whatever the operation.
    EXPECT_EQ(entries,
              (QStringList{"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"}));
    EXPECT_TRUE(menu->actions().front()->isEnabled());
}

TEST(SheetForm, TheHintOfTheElementUnderThePointerIsShown)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    TElement_Comment& comment = *shown.TopElements<TElement_Comment>()[1];
    TVisualElement* sign = nullptr;
    // The loop does not stop at a match, so with several information signs the last one would be
    // used.
    for (TVisualElement* child = comment.FirstVisualChild(); child;
         child = child->NextVisualSibling())
        if (dynamic_cast<TElement_Information*>(child))
            sign = child;
    ASSERT_NE(sign, nullptr);
    QString expected;
    // The expected text comes from the sign itself, so the test does not depend on its wording.
    sign->GetHint(expected);
    ASSERT_FALSE(expected.isEmpty());

    const QPoint over = shown.ViewportPoint(*sign, QPoint(sign->Width() / 2, sign->Height() / 2));
    QTest::mouseMove(shown.Viewport(), over);
    QApplication::processEvents();
    EXPECT_EQ(shown.form->HintElement(), sign);
    // Called directly, so that the test need not wait for a hint to appear by itself.
    shown.form->ShowHintAt(over);
    EXPECT_TRUE(shown.form->HintWindow().isVisible());
    EXPECT_EQ(shown.form->HintWindow().text(), expected);
    EXPECT_LE(shown.form->HintWindow().width(),
              THintWindow::MaxWidthAt(shown.Viewport()->mapToGlobal(over)));
    // A key hides it.
    shown.Key(Qt::Key_Right);
    EXPECT_FALSE(shown.form->HintWindow().isVisible());
}

TEST(SheetForm, NoHintIsShownWhileHintsAreSwitchedOff)
{
    // Declared before the window that gets a pointer to it, so that it is destroyed after that
    // window.
    TSheetFormSettings formSettings(nullptr);
    formSettings.ShowHints().SetValue(false);
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    auto form = std::make_unique<TSheetForm>(nullptr, &formSettings);
    form->resize(640, 480);
    form->SetSheet(shown.scheme.get(), shown.sheet.get());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TElement_Comment& comment = *shown.TopElements<TElement_Comment>().front();
    // The point is mapped by this second window; the fixture's ViewportPoint would use the
    // fixture's own window.
    const QPoint over = form->ViewportPointOf(comment.LocalToSheet(QPoint(20, 8)));
    QTest::mouseMove(form->viewport(), over);
    EXPECT_EQ(form->HintElement(), nullptr);
    form->ShowHintAt(over);
    EXPECT_FALSE(form->HintWindow().isVisible());
    // The window goes before the fixture, whose destructor destroys the sheet and the scheme this
    // window was given.
    form.reset();
}

TEST(SheetForm, TheCursorIsTheOneTheElementUnderThePointerAsksFor)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    TElement_Comment& comment = *shown.TopElements<TElement_Comment>().front();
    QTest::mouseMove(shown.Viewport(), shown.ViewportPoint(comment, QPoint(40, 8)));
    QApplication::processEvents();
    // With the default cursor, the comparison below could hold even if the window never set a
    // cursor.
    ASSERT_NE(shown.sheet->Cursor(), kCursorDefault);
    EXPECT_EQ(shown.Viewport()->cursor().shape(), CursorForNumber(shown.sheet->Cursor()).shape());
}

TEST(SheetForm, TabStaysWithATextThatTakesTabs)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    TElement_Comment& comment = *shown.TopElements<TElement_Comment>().front();
    shown.ClickInto(comment);
    // The expectation is read from the comment's own options, so the test holds whether or not
    // comments accept tabs.
    EXPECT_EQ(shown.form->TakesTab(), bool(comment.CharOptions() & tcoTabs));
}

TEST(SheetForm, CodeModeShowsTheNewRootOnTheSheet)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    shown.scheme->SetCodeMode(true);
    ASSERT_TRUE(shown.scheme->CodeMode());
    // Code mode replaces the scheme's root with one of the class the fixture passed to the scheme
    // as its last argument.
    auto* root = dynamic_cast<TSchemeCodeModeRoot*>(shown.scheme->Root());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Sheet(), shown.sheet.get());
    EXPECT_TRUE(root->Text().contains(QStringLiteral("Alpha is the first note")));
    shown.scheme->SetCodeMode(false);
    // Root() asks the scheme each time, so it returns the document root that is in place after
    // code mode ends. An element pointer kept from before the switch should not be relied on here.
    EXPECT_EQ(shown.Root().Sheet(), shown.sheet.get());
    EXPECT_EQ(shown.TopElements<TElement_Comment>().size(), 3u);
}

TEST(SheetForm, DetachingTheSheetLeavesItInactiveAndUnheard)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"));
    shown.ClickInto(*shown.TopElements<TElement_Comment>().front());
    ASSERT_TRUE(shown.sheet->IsActive());
    shown.form->SetSheet(nullptr, nullptr);
    EXPECT_FALSE(shown.sheet->IsActive());
    EXPECT_EQ(shown.form->Sheet(), nullptr);
    // Changes of the detached sheet reach the window no more.
    shown.sheet->SetScrollPosition(QPoint(0, 30));
    EXPECT_EQ(shown.form->verticalScrollBar()->value(), 0);
    // The window kept the keyboard focus all along, so attaching the sheet again makes it active
    // at once.
    shown.form->SetSheet(shown.scheme.get(), shown.sheet.get());
    EXPECT_TRUE(shown.sheet->IsActive());
}

TEST(SheetForm, ShowingElementsByIdSelectsThemAndFocusesTheFirst)
{
    QStringList boxes;
    // The hook answers in place of a real message box, which would wait for a user, and collects
    // the texts for the checks below.
    SetMessageBoxHook([&boxes](const QString& text, const QString&, const TMessageBoxFlags&) {
        boxes << text;
        return TMessageResult::Ok;
    });
    {
        // The inner block destroys the fixture while the hook is still set, so the hook also
        // covers its teardown.
        TShownSheet shown(AppFixturePath("kinds.tsl"), QSize(400, 120));
        const auto comments = shown.TopElements<TElement_Comment>();
        // Belongs to the scheme but is not placed on the sheet, so its ID is known while there is
        // nothing to show. Declared after the fixture, it is destroyed before the scheme.
        TElement_Comment loose(shown.scheme.get());
        // Two elements that can be shown, mixed with an unknown ID and the loose element. The
        // failing ones are reported and skipped, and the selection keeps the order asked for, so
        // comments[2] comes first and gets the focus.
        shown.form->ShowElementsById({comments[2]->ID(), 999999, loose.ID(), comments[0]->ID()});
        EXPECT_EQ(shown.sheet->Selection(),
                  (std::vector<TVisualElement*>{comments[2], comments[0]}));
        EXPECT_EQ(shown.sheet->Focused(), comments[2]);
        // Touching the visible area is enough, since a comment may be higher than this low window.
        EXPECT_TRUE(shown.form->VisibleSheetRect().intersects(
            QRect(comments[2]->LocalToSheet(QPoint()), comments[2]->ClientRect().size())));
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes[0], MessageBoxText(FormatString(2950, {QStringLiteral("999999")})));
        EXPECT_EQ(boxes[1], MessageBoxText(FormatString(2951, {QString::number(loose.ID())})));
    }
    // The lambda refers to the local list of texts, so it must not stay installed after the test
    // returns.
    SetMessageBoxHook({});
}

TEST(SheetForm, HoldingTheButtonBelowTheWindowScrollsTheSheet)
{
    TShownSheet shown(AppFixturePath("kinds.tsl"), QSize(400, 100));
    TElement_Comment& comment = *shown.TopElements<TElement_Comment>().front();
    const QPoint inside = shown.ViewportPoint(comment, QPoint(12, 8));
    // A press without a release: the button counts as held until the end of the test.
    QTest::mousePress(shown.Viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_EQ(shown.sheet->Focused(), &comment);
    ASSERT_EQ(shown.sheet->ScrollPosition().y(), 0);
    const QPoint below(inside.x(), shown.Viewport()->height() + 60);
    // A move event has no button of its own, hence NoButton; the LeftButton after it says which
    // button is held during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(below),
                     QPointF(shown.Viewport()->mapToGlobal(below)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(shown.Viewport(), &move);
    // The auto-scroll timer comes twice meanwhile.
    QTest::qWait(int(TSheet::kTimerInterval * 2.5));
    EXPECT_GT(shown.sheet->ScrollPosition().y(), 0);
    EXPECT_EQ(shown.form->verticalScrollBar()->value(), shown.sheet->ScrollPosition().y());
    QTest::mouseRelease(shown.Viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_FALSE(shown.sheet->IsAutoScrolling());
}

// A key brings the caret into view once; the user may then scroll away from it.
TEST(SheetForm, TheViewStaysWhereTheUserScrollsAfterAKeyMovedTheCaret)
{
    TTextAtTheWindowBottom at;
    at.shown.Key(Qt::Key_Up);
    at.shown.Key(Qt::Key_End, Qt::ShiftModifier);
    at.shown.Type(QStringLiteral("x"));
    EXPECT_FALSE(at.shown.sheet->IsAutoScrolling());
    at.shown.form->verticalScrollBar()->setValue(0);
    QTest::qWait(int(TSheet::kTimerInterval * 2.5));
    EXPECT_EQ(at.shown.sheet->ScrollPosition().y(), 0);
}

TEST(ClickCounter, CountsQuickPressesNearTheFirstOne)
{
    TClickCounter counter(500, 4);
    // The time limit runs from the previous press, not from the first: the presses at 600 and 800
    // still count, though the run began at 0. The second press is 2 and 3 pixels away from the
    // first, within the limit of 4.
    EXPECT_EQ(counter.Press(Qt::LeftButton, {10, 10}, 0), 1);
    EXPECT_EQ(counter.Press(Qt::LeftButton, {12, 13}, 200), 2);
    EXPECT_EQ(counter.Press(Qt::LeftButton, {12, 13}, 400), 3);
    EXPECT_EQ(counter.Press(Qt::LeftButton, {12, 13}, 600), 4);
    EXPECT_EQ(counter.Press(Qt::LeftButton, {12, 13}, 800), 5);
    // The count goes on past four, but five presses are still treated as a quadruple click.
    EXPECT_EQ(TClickCounter::KindOf(5), TClickKind::Quadruple);
    // Too late, too far, another button: a new run.
    EXPECT_EQ(counter.Press(Qt::LeftButton, {12, 13}, 1400), 1);
    EXPECT_EQ(counter.Press(Qt::LeftButton, {17, 13}, 1500), 1);
    EXPECT_EQ(counter.Press(Qt::RightButton, {17, 13}, 1600), 1);
    // The press with the right button ended the earlier run, so the left button starts again at 1
    // although place and time would fit.
    EXPECT_EQ(counter.Press(Qt::LeftButton, {17, 13}, 1700), 1);
}

} // namespace
