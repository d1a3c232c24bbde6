#pragma once

#include "elements/sheetinput.h"
#include "foundation/itfobject.h"
#include "textor/paragraph.h"
#include "textor/rows.h"
#include "textor/textor.h"
#include "textor/textposition.h"

#include <QChar>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class TVisualElement;

// An edit the editor asks its owner to make.
struct TTextorEditRequest
{
    // The text to put in place of the selection; none: delete the selection.
    std::optional<QString> text;
    // Afterwards the inserted text stays selected instead of the caret following it.
    bool selectInserted = false;
};

// The owner of an editor does what the editor cannot do itself: it makes the
// edits (so that they become undoable operations) and follows links. The
// requests refer to the textor's current state and are valid only during the
// call.
class ITextorEditorOwner
{
public:
    virtual ~ITextorEditorOwner() = default;
    virtual void EditRequested(const TTextorEditRequest& request) = 0;
    // piece is one character of the link run: the one at the caret, or the run's last.
    virtual void FollowLinkRequested(const TTextPiece& piece) = 0;
};

// How MoveCaret treats the selection.
enum class TCaretMove : quint8 {
    Collapse,      // the selection shrinks to the new caret
    Extend,        // the selection runs from its anchor (or the old caret) to the new caret
    KeepSelection, // anchor and end stay where they are
};

// Which edge of a selected range the caret goes to.
enum class TCaretEdge : quint8 { End, Start };

enum class TPointerMode : quint8 { Idle = 0, Selecting = 1 };

// The editor's cursor kinds. The beams are the element's own text cursors (the
// element maps each onto its cursor number); tckLink is the hand over a link.
enum TTextCursorKind : quint8 {
    tckFieldBeam = 0,         // one-line text
    tckFieldElementsBeam = 1, // one-line text in content mode
    tckFieldDropDownBeam = 2, // a field with a drop-down list
    tckContainerBeam = 3,     // multi-line content that accepts no characters
    tckContainerTextBeam = 4, // multi-line text
    tckLink = 11,
};

// The caret and the selection of a textor while its owner is being edited, and
// the keys that move them or ask for edits. The editor never changes the text
// itself: it asks its owner (EditRequested), and the owner performs the
// edit and then puts the caret or selection where it belongs. The textor is not
// owned and must outlive the editor. Positions and the caret row are plain
// pointers into the textor: after an edit or a layout they are stale until the
// owner sets a new selection (SetCaret, SelectRange or, for the scheme editor,
// ApplyPendingSelection); nothing else may be asked in between.
class TTextorInteractive : public TItfObject
{
public:
    enum TNotification : TNotifyCode {
        tiCaretMoved = 1, // param1: 1 when the editor moved the caret, 0 when only its look changed
        tiSelectionChanged = 2,
        tiPointerModeChanged = 3,
        tiCursorChanged = 4,
    };

    explicit TTextorInteractive(TTextor& textor);
    ~TTextorInteractive() override = default;

    TTextor& Textor() const { return *m_textor; }

    // --- caret and selection -----------------------------------------------------
    const TTextPosition& Caret() const { return m_caret; }
    TRow* CaretRow() const { return m_caretRow; }
    // The fixed end of the selection.
    const TTextPosition& SelectionAnchor() const { return m_anchor; }
    // The moving end; the selection is empty when it equals the anchor.
    const TTextPosition& SelectionEnd() const { return m_end; }
    bool HasSelection() const { return m_anchor != m_end; }
    // Anchor and end in text order.
    TTextRange SelectionRange() const;
    QString SelectedText() const;

    // Stores all four. Sends tiCaretMoved (param1 1) when the row or the caret
    // changed, then tiSelectionChanged unless the selection stayed the same,
    // merely swapped its ends, or was and is empty. Answers whether anything changed.
    bool SetCaretAndSelection(TRow* row, const TTextPosition& caret, const TTextPosition& end,
                              const TTextPosition& anchor);
    // row nullptr: the row of position, the lower one at a wrap point.
    bool MoveCaret(TRow* row, const TTextPosition& position, TCaretMove move);
    void SelectRange(const TTextRange& range, TCaretEdge caretEdge);
    void SetCaret(const TTextPosition& position);
    void SelectAll();
    void CollapseSelection();
    // In the textor's coordinates; empty before the textor has rows.
    QRect CaretRect() const;

    int CaretWidth() const { return m_caretWidth; }
    // A change sends tiCaretMoved with param1 0.
    void SetCaretWidth(int width);

    // --- pointer state (used by the mouse handling) ---------------------------------
    QPoint PressPoint() const { return m_pressPoint; }
    QPoint CurrentPoint() const { return m_currentPoint; }
    void SetPressPoint(QPoint point) { m_pressPoint = point; }
    void SetCurrentPoint(QPoint point) { m_currentPoint = point; }
    TPointerMode PointerMode() const { return m_pointerMode; }
    // A change sends tiPointerModeChanged.
    void SetPointerMode(TPointerMode mode);
    quint8 Cursor() const { return m_cursor; }
    // A change sends tiCursorChanged.
    void SetCursor(quint8 cursor);

    // --- the mouse (points in the textor's coordinates) ------------------------------
    // A single click places the caret (Shift extends the selection) and starts a
    // selecting drag; a double click follows a link or selects the word under
    // the point, a triple click its paragraph; a fourth click counts as a single
    // one. Other buttons only record the point.
    void MouseDown(QPoint point, TMouseButton button, TShiftState shift, TClickKind kind);
    // While selecting, the caret follows the point; otherwise only the cursor.
    void MouseMove(QPoint point);
    // Ends a selecting drag started by the left button.
    void MouseUp(QPoint point, TMouseButton button);
    // While idle: the hand over a link under the current point, else the beam.
    void UpdateCursor();
    // The beam this text shows when no link is under the pointer.
    virtual quint8 BeamKind() const { return tckFieldBeam; }

    // Not owned; without an owner, edits and links asked for are dropped. The
    // owner outlives the editor or clears itself first.
    void SetOwner(ITextorEditorOwner* owner) { m_owner = owner; }

    // Asked before any edit key is acted on; without a query editing is allowed.
    void SetCanEditQuery(std::function<bool()> query) { m_canEdit = std::move(query); }
    bool CanEdit() const { return !m_canEdit || m_canEdit(); }

    // --- keys ---------------------------------------------------------------------
    // Each answers whether the key was consumed. A key that could not move the
    // caret (Left at the text start, Up on the first row) is left to the sheet.
    bool KeyDown(TKey key, TShiftState shift);
    // The sheet hands characters over without the modifier state, so the caller
    // passes the state of the key that produced the character.
    bool KeyPress(QChar character, TShiftState shift);

protected:
    // Left or Right arrived at an embedded element: move the focus into a
    // focusable element inside it, looking in direction, and answer whether
    // that happened. The text element does this; a bare editor cannot.
    virtual bool FocusIntoElement(TVisualElement& element, TRunDirection direction);

private:
    bool MoveByKey(TKey key, bool extend, bool ctrl);
    bool DeleteByKey(TKey key, bool ctrl);
    bool FollowLinkAtCaret();
    void SelectWordAt(QPoint point);
    void SelectParagraphAt(QPoint point);
    void RequestEdit(std::optional<QString> text, bool selectInserted);
    // The row above or below the caret row, across paragraphs.
    TRow* NeighbourRow(bool below) const;

    TTextor* m_textor;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    int m_caretWidth = 1;
    TRow* m_caretRow = nullptr;
    TTextPosition m_caret;
    TTextPosition m_anchor;
    TTextPosition m_end;
    TPointerMode m_pointerMode = TPointerMode::Idle;
    quint8 m_cursor = 0;
    std::function<bool()> m_canEdit;
    ITextorEditorOwner* m_owner = nullptr;
};

// How far a pending selection may be believed.
enum class TSelectionTrust : quint8 {
    Checked, // the range may no longer fit the text; it is checked when converted
    Trusted, // made from the text as it is after the edit
};

// The editor of a text element. An edit operation cannot place the caret while
// the text it just changed has not been laid out, so it hands the new selection
// over as indexes, and the element applies it after the next layout.
class TSchemeTextorInteractive : public TTextorInteractive
{
public:
    explicit TSchemeTextorInteractive(TTextor& textor) : TTextorInteractive(textor) {}

    void SetPendingSelection(const TTextIndexRange& range, TCaretEdge caretEdge,
                             TSelectionTrust trust);
    bool HasPendingSelection() const { return m_pending; }
    const TTextIndexRange& PendingRange() const { return m_pendingRange; }

    // After a layout: selects the pending selection and drops it. A pending
    // range that no longer fits the text puts the caret at the text start.
    // Without one, the caret goes to the text start after a change (changed),
    // and otherwise the current selection is selected again so that the caret
    // row is that of the new layout.
    void ApplyPendingSelection(bool changed);
    // While ApplyPendingSelection runs; the element does not follow the caret then.
    bool IsApplyingPendingSelection() const { return m_applying; }

private:
    TTextIndexRange m_pendingRange;
    bool m_caretAtStart = false;
    bool m_trusted = false;
    bool m_pending = false;
    bool m_applying = false;
};
