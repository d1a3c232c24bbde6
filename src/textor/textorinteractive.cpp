/*
 * Keeps the caret and the selection of a text and moves them by keys and mouse. The moves made
 * here all end in SetCaretAndSelection, which compares old and new state and notifies the
 * listeners. The text itself is not changed: deletions, typed characters and followed links go to
 * the owner as requests and are dropped if there is none. The pointer mode links the mouse
 * methods: a press starts selecting, moves extend the selection, the release ends it, and keys are
 * refused meanwhile. When rows have been rebuilt, ApplyPendingSelection has to replace the stored
 * row.
 */
#include "textor/textorinteractive.h"

#include "textor/textattributes.h"

#include <utility>

namespace {

bool IsLinkPortion(const TTextor& textor, const TPortion* portion)
{
    if (!portion)
        return false;
    // A portion without attributes of its own takes the text's default ones, so it can be a link
    // through them.
    const TTextAttributesRef attributes =
        portion->Attributes() ? portion->Attributes() : textor.DefaultTextAttributes();
    return attributes && attributes->IsLink();
}

// The selection from anchor to end shows the same stretch of text as the other
// one: equal, with the ends swapped, or empty in both.
bool SameSelection(const TTextPosition& anchor, const TTextPosition& end,
                   const TTextPosition& otherAnchor, const TTextPosition& otherEnd)
{
    return (anchor == otherAnchor && end == otherEnd) ||
           (anchor == otherEnd && end == otherAnchor) || (anchor == end && otherAnchor == otherEnd);
}

} // namespace

TTextorInteractive::TTextorInteractive(TTextor& textor) : m_textor(&textor)
{
    // The text must have a first paragraph, but it need not be laid out: without a row the caret
    // stands at the text's start and CaretRect stays empty until a row is set.
    m_caretRow = textor.FirstParagraph()->FirstRow();
    m_caret = m_caretRow ? m_caretRow->StartPosition() : textor.TextStart();
    m_anchor = m_caret;
    m_end = m_caret;
}

// --- caret and selection ---------------------------------------------------------

TTextRange TTextorInteractive::SelectionRange() const
{
    // Puts the two ends in text order, whichever way the selection was made. The anchor and the
    // end themselves keep the direction.
    if (PositionBefore(m_end, m_anchor))
        return TTextRange{m_end, m_anchor};
    return TTextRange{m_anchor, m_end};
}

QString TTextorInteractive::SelectedText() const
{
    return m_textor->RangeText(SelectionRange());
}

// The row is passed along with the position because the end of a wrapped row and the start of the
// next are the same position. The whole new state is stored before the first notification, so
// listeners read consistent values.
bool TTextorInteractive::SetCaretAndSelection(TRow* row, const TTextPosition& caret,
                                              const TTextPosition& end, const TTextPosition& anchor)
{
    // The old positions may point at portions an edit destroyed: they are only
    // compared, never followed.
    const TTextPosition newCaret = caret.Normalized();
    const TTextPosition newEnd = end.Normalized();
    const TTextPosition newAnchor = anchor.Normalized();
    // A new row alone counts as a move, since the caret is then drawn elsewhere although its
    // position is the same.
    const bool caretMoved = row != m_caretRow || newCaret != m_caret;
    // Swapping the ends, say from anchor 2 and end 5 to anchor 5 and end 2, highlights the same
    // text and sends no selection change, yet the method still returns true.
    const bool selectionChanged = !SameSelection(m_anchor, m_end, newAnchor, newEnd);
    const bool changed = caretMoved || newEnd != m_end || newAnchor != m_anchor;
    m_caretRow = row;
    m_caret = newCaret;
    m_end = newEnd;
    m_anchor = newAnchor;
    if (caretMoved)
        Notify(tiCaretMoved, 1);
    if (selectionChanged)
        Notify(tiSelectionChanged);
    return changed;
}

bool TTextorInteractive::MoveCaret(TRow* row, const TTextPosition& position, TCaretMove move)
{
    if (!row)
        row = m_textor->RowOfPosition(position, TRowPreference::Lower);
    TTextPosition anchor = m_anchor;
    TTextPosition end = m_end;
    switch (move) {
    case TCaretMove::Collapse:
        anchor = end = position;
        break;
    case TCaretMove::Extend:
        // A new selection starts at the caret, an existing one keeps its anchor. From a caret at
        // 3, extending twice to the right gives 3 to 4 and then 3 to 5.
        if (!HasSelection())
            anchor = m_caret;
        end = position;
        break;
    case TCaretMove::KeepSelection:
        break;
    }
    return SetCaretAndSelection(row, position, end, anchor);
}

// Where a position lies at a wrap between two rows, the caret is put on the upper one, while
// SetCaret prefers the lower.
void TTextorInteractive::SelectRange(const TTextRange& range, TCaretEdge caretEdge)
{
    const bool atStart = caretEdge == TCaretEdge::Start;
    const TTextPosition& caret = atStart ? range.start : range.finish;
    const TTextPosition& anchor = atStart ? range.finish : range.start;
    SetCaretAndSelection(m_textor->RowOfPosition(caret, TRowPreference::Upper), caret, caret,
                         anchor);
}

void TTextorInteractive::SetCaret(const TTextPosition& position)
{
    SetCaretAndSelection(m_textor->RowOfPosition(position, TRowPreference::Lower), position,
                         position, position);
}

void TTextorInteractive::SelectAll()
{
    SelectRange(m_textor->WholeRange(), TCaretEdge::End);
}

void TTextorInteractive::CollapseSelection()
{
    SetCaretAndSelection(m_caretRow, m_caret, m_caret, m_caret);
}

QRect TTextorInteractive::CaretRect() const
{
    if (!m_caretRow)
        return QRect();
    return m_textor->CaretRect(*m_caretRow, m_caret, m_caretWidth);
}

void TTextorInteractive::SetCaretWidth(int width)
{
    if (width == m_caretWidth)
        return;
    m_caretWidth = width;
    Notify(tiCaretMoved, 0);
}

void TTextorInteractive::SetPointerMode(TPointerMode mode)
{
    // Listeners hear of real changes only, so setting the mode it already has, as a press in the
    // idle state does, stays silent.
    if (mode == m_pointerMode)
        return;
    m_pointerMode = mode;
    Notify(tiPointerModeChanged);
}

void TTextorInteractive::SetCursor(quint8 cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    Notify(tiCursorChanged);
}

bool TTextorInteractive::FocusIntoElement(TVisualElement&, TRunDirection)
{
    // By default the focus never goes into an embedded element, and the arrow keys step over it.
    // An editor that can move the focus overrides this.
    return false;
}

// --- keys ---------------------------------------------------------------------------

bool TTextorInteractive::KeyDown(TKey key, TShiftState shift)
{
    if (m_pointerMode != TPointerMode::Idle)
        return false;
    const bool extend = (shift & ssShift) != 0;
    const bool ctrl = (shift & ssCtrl) != 0;
    switch (key) {
    case TKey::Home:
    case TKey::End:
    case TKey::Left:
    case TKey::Right:
    case TKey::Up:
    case TKey::Down:
        return MoveByKey(key, extend, ctrl);
    case TKey::Backspace:
    case TKey::Delete:
        return CanEdit() && DeleteByKey(key, ctrl);
    case TKey::Enter:
        // Plain Enter is left unhandled here; a line break is made from the character in KeyPress.
        return ctrl && FollowLinkAtCaret();
    default:
        return false;
    }
}

// Works out the new position and leaves the rest to MoveCaret. False means that nothing changed,
// so the caller may use the key otherwise. Left and Right step from the caret even when there is a
// selection: with 2 to 5 selected and the caret at 5, Left goes to 4.
bool TTextorInteractive::MoveByKey(TKey key, bool extend, bool ctrl)
{
    const TCaretMove move = extend ? TCaretMove::Extend : TCaretMove::Collapse;
    TTextPosition position = m_caret;
    TRow* row = nullptr;
    switch (key) {
    case TKey::Home:
        if (ctrl) {
            position = m_textor->TextStart();
        } else {
            if (!m_caretRow)
                return false;
            row = m_caretRow;
            position = row->StartPosition();
        }
        break;
    case TKey::End:
        if (ctrl) {
            position = m_textor->TextEnd();
        } else {
            if (!m_caretRow)
                return false;
            // The row hint keeps the caret at the end of this row rather than
            // at the start of the next one, where a wrapped row's end also lies.
            row = m_caretRow;
            position = row->EndPosition();
        }
        break;
    case TKey::Left:
        if (ctrl) {
            // One step back first, because the start of a word is its own word start and the caret
            // would stay there.
            m_textor->PreviousPosition(position, TParagraphCrossing::Cross);
            position = m_textor->WordStart(position);
        } else {
            if (TElementPortion* before = m_textor->PortionBefore(m_caret);
                before && before->Element() && !extend &&
                FocusIntoElement(*before->Element(), TRunDirection::Backward))
                return true;
            m_textor->PreviousPosition(position, TParagraphCrossing::Cross);
        }
        break;
    case TKey::Right:
        if (ctrl) {
            position = m_textor->WordEnd(m_caret);
            // WordEnd can return the caret's own place where one word ends and the next begins; a
            // single step then keeps the key from getting stuck.
            if (position == m_caret)
                m_textor->NextPosition(position, TParagraphCrossing::Cross);
        } else {
            if (TElementPortion* after = m_textor->PortionAfter(m_caret);
                after && after->Element() && !extend &&
                FocusIntoElement(*after->Element(), TRunDirection::Forward))
                return true;
            m_textor->NextPosition(position, TParagraphCrossing::Cross);
        }
        break;
    case TKey::Up:
    case TKey::Down: {
        const bool below = key == TKey::Down;
        // On the first or last row the key stays unhandled, as it does with Ctrl, and can move
        // something outside the text.
        if (ctrl || !NeighbourRow(below))
            return false;
        // Always the caret's own x: no column is remembered across short rows.
        const QRect caret = CaretRect();
        // Aims just outside the caret's row. For a caret at left 50, top 20, 2 wide and 16 high,
        // the point is (51, 36) for Down and (51, 19) for Up.
        const QPoint target(caret.left() + caret.width() / 2,
                            below ? caret.top() + caret.height() : caret.top() - 1);
        const std::optional<TPointHit> hit =
            m_textor->PositionAt(target, TRowClamp::On, TRounding::On);
        if (!hit)
            return false;
        row = hit->row;
        position = hit->position;
        break;
    }
    default:
        return false;
    }
    return MoveCaret(row, position, move);
}

// Crosses into the next or previous paragraph when the caret's own has no further row. Null means
// the edge of the text, a caret without a row or a neighbouring paragraph that has no rows.
TRow* TTextorInteractive::NeighbourRow(bool below) const
{
    if (!m_caretRow)
        return nullptr;
    if (below) {
        if (TRow* next = m_caretRow->NextRow())
            return next;
        TParagraph* paragraph = m_caretRow->Paragraph()->Next();
        return paragraph ? paragraph->FirstRow() : nullptr;
    }
    if (TRow* previous = m_caretRow->PreviousRow())
        return previous;
    TParagraph* paragraph = m_caretRow->Paragraph()->Prev();
    return paragraph ? paragraph->LastRow() : nullptr;
}

// An existing selection is what gets deleted, whichever key it was and with or without Ctrl.
// Otherwise the range to delete is worked out from the caret, and false is returned where the text
// has nothing more on that side.
bool TTextorInteractive::DeleteByKey(TKey key, bool ctrl)
{
    if (!HasSelection()) {
        TTextRange range{m_caret, m_caret};
        if (key == TKey::Backspace) {
            TTextPosition from = m_caret;
            if (!m_textor->PreviousPosition(from, TParagraphCrossing::Cross))
                return false;
            range.start = ctrl ? m_textor->WordStart(from) : from;
        } else {
            TTextPosition to = ctrl ? m_textor->WordEnd(m_caret) : m_caret;
            if (to == m_caret && !m_textor->NextPosition(to, TParagraphCrossing::Cross))
                return false;
            range.finish = to;
        }
        if (range.IsEmpty())
            return false;
        // Selected first, so that the caret sits where the deletion leaves it:
        // after the removed text for Backspace, before it for Delete.
        SelectRange(range, key == TKey::Backspace ? TCaretEdge::End : TCaretEdge::Start);
    }
    RequestEdit(std::nullopt, false);
    return true;
}

// A link right after the caret comes first, then one that ends at the caret. The piece passed on
// is a single unit of the link: for a link of 5 units behind the caret, the one at offset 4.
bool TTextorInteractive::FollowLinkAtCaret()
{
    const TTextPosition at = m_caret.Normalized();
    TTextPiece piece;
    if (IsLinkPortion(*m_textor, at.portion)) {
        piece = TTextPiece{at.paragraph, at.portion, at.offset, 1};
    } else {
        // An offset above 0 means that the caret is inside a portion that is no link, so no link
        // can end here.
        if (at.offset > 0)
            return false;
        TPortion* before = at.portion ? at.portion->Prev() : at.paragraph->LastPortion();
        if (!IsLinkPortion(*m_textor, before))
            return false;
        piece = TTextPiece{at.paragraph, before, before->Length() - 1, 1};
    }
    if (m_owner)
        m_owner->FollowLinkRequested(piece);
    return true;
}

bool TTextorInteractive::KeyPress(QChar character, TShiftState shift)
{
    if (m_pointerMode != TPointerMode::Idle || !CanEdit() || (shift & ssCtrl))
        return false;
    const char16_t code = character.unicode();
    // Of the control characters only Enter and Tab can get through, and only where the text allows
    // them.
    if (code >= 32 || (code == u'\r' && m_textor->LineBreaksAllowed()) ||
        (code == u'\t' && m_textor->TabsAllowed())) {
        RequestEdit(QString(character), false);
        return true;
    }
    return false;
}

void TTextorInteractive::RequestEdit(std::optional<QString> text, bool selectInserted)
{
    if (m_owner)
        m_owner->EditRequested(TTextorEditRequest{std::move(text), selectInserted});
}

// --- the mouse ------------------------------------------------------------------------

void TTextorInteractive::MouseDown(QPoint point, TMouseButton button, TShiftState shift,
                                   TClickKind kind)
{
    // Whatever button is pressed, a selection still being dragged ends here.
    SetPointerMode(TPointerMode::Idle);
    m_pressPoint = point;
    m_currentPoint = point;
    if (button != TMouseButton::Left)
        return;
    switch (kind) {
    case TClickKind::Double:
        SelectWordAt(point);
        return;
    case TClickKind::Triple:
        SelectParagraphAt(point);
        return;
    case TClickKind::Single:
    case TClickKind::Quadruple:
        break;
    }
    if (const std::optional<TPointHit> hit =
            m_textor->PositionAt(point, TRowClamp::On, TRounding::On))
        MoveCaret(hit->row, hit->position,
                  (shift & ssShift) ? TCaretMove::Extend : TCaretMove::Collapse);
    // Set after the caret has moved, so the moves that follow extend from the pressed place.
    SetPointerMode(TPointerMode::Selecting);
    SetCursor(BeamKind());
}

void TTextorInteractive::SelectWordAt(QPoint point)
{
    // Without clamping or rounding the point must really be on the link; a double click beside it
    // selects a word as usual. Following a link leaves the selection as it was.
    if (const std::optional<TPointHit> hit =
            m_textor->PositionAt(point, TRowClamp::Off, TRounding::Off);
        hit && hit->hit && IsLinkPortion(*m_textor, hit->position.portion)) {
        if (m_owner)
            m_owner->FollowLinkRequested(TTextPiece{hit->position.paragraph, hit->position.portion,
                                                    hit->position.offset, 1});
        return;
    }
    // Without rounding: the word of the character under the point, whichever
    // half of it was clicked.
    const std::optional<TPointHit> hit = m_textor->PositionAt(point, TRowClamp::On, TRounding::Off);
    if (!hit)
        return;
    const TTextPosition at = hit->position;
    TTextRange word{m_textor->WordStart(at), m_textor->WordEnd(at)};
    if (word.IsEmpty()) {
        // Word steps stop where one word ends and the next begins, so the
        // point is on the first unit of a word, on an element or at a
        // paragraph's end. That unit is selected together with the rest of
        // the word it starts; an element or a paragraph break continues no
        // word and stays selected alone.
        TTextPosition next = at;
        // At the very end of the text there is no unit to select.
        if (!m_textor->NextPosition(next, TParagraphCrossing::Cross))
            return;
        word.finish = m_textor->WordEnd(next);
    }
    SelectRange(word, TCaretEdge::End);
}

void TTextorInteractive::SelectParagraphAt(QPoint point)
{
    const std::optional<TPointHit> hit = m_textor->PositionAt(point, TRowClamp::On, TRounding::Off);
    if (!hit)
        return;
    TParagraph* paragraph = hit->position.paragraph;
    // The paragraph break belongs to the paragraph it ends.
    const TParagraph* next = paragraph->Next();
    SelectRange(TTextRange{paragraph->StartPosition(),
                           next ? next->StartPosition() : paragraph->EndPosition()},
                TCaretEdge::End);
}

void TTextorInteractive::MouseMove(QPoint point)
{
    m_currentPoint = point;
    // Without a drag the move only updates the cursor. During one it extends from the anchor or,
    // right after the press, from the caret.
    if (m_pointerMode == TPointerMode::Idle) {
        UpdateCursor();
        return;
    }
    if (const std::optional<TPointHit> hit = m_textor->PositionAt(
            point, TRowClamp::On, TRounding::On, TDragPoints{m_pressPoint, m_currentPoint}))
        MoveCaret(hit->row, hit->position, TCaretMove::Extend);
}

void TTextorInteractive::MouseUp(QPoint, TMouseButton button)
{
    // A double or triple click leaves the mode idle, so its release does nothing and the selected
    // word or paragraph stays.
    if (button != TMouseButton::Left || m_pointerMode != TPointerMode::Selecting)
        return;
    SetPointerMode(TPointerMode::Idle);
    // Possible only now that the mode is idle, since UpdateCursor leaves the cursor alone during a
    // drag.
    UpdateCursor();
}

void TTextorInteractive::UpdateCursor()
{
    if (m_pointerMode != TPointerMode::Idle)
        return;
    quint8 cursor = BeamKind();
    if (const TRow* row = m_textor->RowAt(m_currentPoint.y(), TRowClamp::Off)) {
        const TRowHit hit = m_textor->PositionInRow(*row, m_currentPoint.x(), TRounding::Off);
        if (hit.hit && IsLinkPortion(*m_textor, hit.position.portion))
            cursor = tckLink;
    }
    SetCursor(cursor);
}

// --- the scheme editor ----------------------------------------------------------------

void TSchemeTextorInteractive::SetPendingSelection(const TTextIndexRange& range,
                                                   TCaretEdge caretEdge, TSelectionTrust trust)
{
    // Only noted here, as index numbers, which do not depend on portions that are rebuilt. A
    // second call before the selection is applied replaces the first.
    m_pendingRange = range;
    m_caretAtStart = caretEdge == TCaretEdge::Start;
    m_trusted = trust == TSelectionTrust::Trusted;
    m_pending = true;
}

void TSchemeTextorInteractive::ApplyPendingSelection(bool changed)
{
    // Clears the flag on each way out of the method, the early returns included.
    struct TApplying
    {
        bool& flag;
        explicit TApplying(bool& f) : flag(f) { flag = true; }
        ~TApplying() { flag = false; }
    } applying(m_applying);

    TTextor& textor = Textor();
    if (m_pending) {
        // Cleared before the selection is set, so a call reached from a notification does not
        // apply it again.
        m_pending = false;
        const std::optional<TTextRange> range = textor.IndexRangeToRange(m_pendingRange);
        // A trusted range was made from this very text, so it always converts.
        Q_ASSERT(range || !m_trusted);
        if (range)
            SelectRange(*range, m_caretAtStart ? TCaretEdge::Start : TCaretEdge::End);
        else
            SetCaret(textor.TextStart());
        return;
    }
    if (changed) {
        // After a change with no selection waiting, the old positions may point at destroyed
        // portions, so the caret goes to the start.
        SetCaret(textor.TextStart());
        return;
    }
    // The positions still hold (nothing changed), but the rows were built anew.
    const TRowPreference preference =
        HasSelection() ? TRowPreference::Upper : TRowPreference::Lower;
    SetCaretAndSelection(textor.RowOfPosition(Caret(), preference), Caret(), SelectionEnd(),
                         SelectionAnchor());
}
