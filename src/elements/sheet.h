#pragma once

#include "elements/sheetinput.h"
#include "elements/visualelement.h"
#include "foundation/bracket.h"
#include "foundation/itfobject.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TKnot;
class TScheme;
class TSheetCanvas;
class TSheetElement;
class TSheetSettings;

// The open drop-down list as the sheet sees it: the list itself, with its
// entries and window, is the business of the element that opens it.
class ISheetDropDown
{
public:
    virtual ~ISheetDropDown() = default;
    // Whether Enter may choose the current entry.
    virtual bool CurrentCanBeChosen() const = 0;
    virtual bool CurrentHasSubEntries() const = 0;
    virtual void ToggleCurrentExpansion() = 0;
    // The sheet closed the list; with accept the current entry was chosen.
    virtual void Closed(bool accept) = 0;
};

// The view of one scheme: it owns the top visual element and the interaction
// state shared by the elements on it (focus, hot and captured element,
// selection, drop-down, caret, scroll position), routes mouse and keyboard input
// to them and tells its window, through notifications, what changed.
//
// Notifications inside an update bracket are collected and sent once, in a
// fixed order, when the outermost bracket closes. The repaint notification
// carries a const QRect* in sheet coordinates as its first parameter, or 0 for
// everything. The rectangles requested inside a bracket are collected: the one
// repaint at its end names their bounding rectangle and, as its second
// parameter, a const QRegion* with the rectangles themselves. A bracket may
// also move one band of pixels (RequestMove): the move notification carries
// the band before the move (const QRect*, sheet coordinates) and the distance
// down, and comes first of all the bracket's notifications, so that a window
// moves what it shows before it repaints the bracket's rectangles, which are
// in the coordinates after the move.
class TSheet : public TItfObject
{
public:
    enum TNotification : TNotifyCode {
        shContentSizeChanged = 1,
        shRepaint = 2,
        shFocusChanged = 3,
        shHighlightChanged = 4,
        shCursorChanged = 5,
        shCaretChanged = 6,
        shHotChanged = 7,
        shDropDownOpened = 8,
        shDropDownClosed = 10,
        shSelectionChanged = 20,
        shFocusedMarksChanged = 21,
        shBringIntoView = 24, // parameter 1 when sent by the auto-scroll timer
        shReadOnlyChanged = 25,
        shActiveChanged = 26,
        shScrollPositionChanged = 27,
        shMoved = 28,
    };
    static constexpr int kUnlimited = 0x3FFFFFFF;
    static constexpr int kTimerInterval = 300; // hover and auto-scroll, in ms

    // With settings (not owned; they must outlive the sheet) the sheet makes its
    // canvas and follows their changes. Without, it has no canvas and paints
    // nothing, which suits sheets that are only laid out.
    explicit TSheet(TScheme* scheme = nullptr, TSheetSettings* settings = nullptr);
    ~TSheet() override;

    TScheme* Scheme() const { return m_scheme; }
    TSheetSettings* Settings() const { return m_settings; }
    TSheetElement& SheetElement() const { return *m_sheetElement; }
    TSheetCanvas* Canvas() const { return m_canvas.get(); }
    // Plays a named sound; the window installs it when sounds are wanted.
    void SetSoundPlayer(std::function<void(const QString&)> player);
    // Plays a named sound through the installed player, if any.
    void PlaySound(const QString& sound) const
    {
        if (m_soundPlayer)
            m_soundPlayer(sound);
    }

    // --- update bracket -------------------------------------------------------
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return m_updateDepth > 0; }

    // --- focus, hot, capture, selection ------------------------------------------
    TVisualElement* Focused() const { return m_focused; }
    void SetFocused(TVisualElement* element);
    TVisualElement* Hot() const { return m_hot; }
    void SetHot(TVisualElement* element);
    TVisualElement* Captured() const { return m_captured; }
    void SetCaptured(TVisualElement* element);
    // Whether focusing makes hidden elements shown (on from creation).
    bool RevealsFocus() const { return m_revealFocus; }
    void SetRevealsFocus(bool on) { m_revealFocus = on; }
    // Whether the selection is cleared when nothing takes the focus (on from creation).
    void SetClearsSelectionOnDefocus(bool on) { m_clearSelectionOnDefocus = on; }

    const std::vector<TVisualElement*>& Selection() const { return m_selection; }
    bool IsSelected(const TVisualElement* element) const;
    void Select(TVisualElement* element);
    void Deselect(TVisualElement* element);
    void ClearSelection();
    // Tells the listeners that the marks of children changed (the element's
    // container is the focused one or holds the focus: also code 21).
    void MarksChanged(TVisualElement* container);
    void HighlightChanged();

    // --- drop-down --------------------------------------------------------------
    ISheetDropDown* DropDown() const { return m_dropDown; }
    // Closes any other list first; the list stays owned by the caller.
    void ShowDropDown(ISheetDropDown* list);
    void CloseDropDown(bool accept);

    // --- caret, cursor, hover ----------------------------------------------------
    int CaretKind() const { return m_caretKind; }
    // In sheet coordinates.
    QRect CaretRect() const { return m_caretRect; }
    // Asks the focused element for its caret again.
    void UpdateCaret();
    // Brings the focused element into view: its caret when it has one, else
    // the element. Inside a bracket this waits for the bracket's end, where the
    // caret has been asked for again, so it shows where an edit left the caret.
    void RequestBringIntoView();
    int Cursor() const { return m_cursor; }
    QPoint LastMousePoint() const { return m_lastMousePoint; }
    TVisualElement* HoverElement() const { return m_hoverElement; }
    void RequestHover(TVisualElement* element);
    void CancelHover();
    bool IsAutoScrolling() const { return m_autoScrollTimer.isActive(); }
    // Starts the auto-scroll delay again while it runs, that is while the left
    // button is held (a text following a drag asks for it). Caret moves by keys
    // start nothing: the view would keep coming back to the caret.
    void RestartAutoScroll()
    {
        if (m_autoScrollTimer.isActive())
            m_autoScrollTimer.start();
    }

    // --- input ------------------------------------------------------------------
    // Answer whether the input was consumed. Points are in sheet coordinates.
    bool KeyDown(TKey key, TShiftState shift);
    bool KeyPress(QChar character);
    bool KeyUp(TKey key, TShiftState shift);
    void MouseDown(QPoint point, TMouseButton button, TShiftState shift,
                   TClickKind kind = TClickKind::Single);
    void MouseMove(QPoint point, TShiftState shift);
    void MouseUp(QPoint point, TMouseButton button, TShiftState shift);
    // The sheet element and all its descendants are searched; extra may add
    // hfInMarked and hfTransparent.
    TVisualElement* HitTest(QPoint point, THitFlags extra = 0) const;

    // --- view ---------------------------------------------------------------------
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool IsActive() const { return m_active; }
    void SetActive(bool active);
    QPoint ScrollPosition() const { return m_scrollPosition; }
    void SetScrollPosition(QPoint position);
    QSize MaxSize() const { return m_maxSize; }
    // The size of the window's view of the sheet, empty while not known; with
    // the scroll position it names the part shown.
    void SetViewSize(QSize size) { m_viewSize = size; }
    QRect ViewRect() const { return QRect(m_scrollPosition, m_viewSize); }
    void SetMaxSize(QSize size);
    int ContentWidth() const;
    int ContentHeight() const;
    void FocusFirst();
    // Re-arranges the whole sheet, every element even when hidden with force.
    void Rearrange(bool force);

    void SaveViewState(TKnot& knot) const;
    void RestoreViewState(TKnot& knot);

    // Paints rect (sheet coordinates) through the canvas into target.
    void Paint(QPainter& target, const QRect& rect, TPaintFlags flags);
    // Paints into the canvas's current paint (printing and pictures open it
    // themselves).
    void PaintContent(TPaintFlags flags);

    void Notify(TNotifyCode code, TNotifyParam param1 = 0, TNotifyParam param2 = 0) override;

    // --- for the elements -----------------------------------------------------------
    // A repaint of rect in sheet coordinates (collected inside a bracket).
    void RequestRepaint(const QRect& rect);
    // A repaint of the whole window.
    void RequestRepaintAll();
    // Inside a bracket: the pixels of rect (sheet coordinates) now belong dy
    // lower (dy < 0: higher), unchanged; what else changed is repainted with
    // RequestRepaint in the coordinates after the move. A second move, or a
    // request outside a bracket, repaints the band where it was and where it
    // goes instead.
    void RequestMove(const QRect& rect, int dy);
    void ContentSizeChanged();
    // Drops every reference to an element that leaves the sheet.
    void ForgetElement(TVisualElement* element);

private:
    enum TPending : quint16 {
        pnMaxSize = 1 << 0,
        pnContentSize = 1 << 1,
        pnFocus = 1 << 2,
        pnCaret = 1 << 3,
        pnBringIntoView = 1 << 4,
        pnSelection = 1 << 5,
        pnMarks = 1 << 6,
        pnHighlight = 1 << 7,
        pnRepaint = 1 << 8,
        pnMove = 1 << 9,
    };
    void Post(quint16 pending);
    void Flush();
    void RefreshCursor();
    void Play(const QString& sound);
    void HoverTimeout();
    void AutoScrollTimeout();
    bool IsFocusedContainer(const TVisualElement* container) const;

    void OnSettingsNotify(TItfObject* sender, TNotifyCode code, TNotifyParam, TNotifyParam);

    TScheme* m_scheme;
    TSheetSettings* m_settings;
    std::unique_ptr<TSheetCanvas> m_canvas;
    std::unique_ptr<TSheetElement> m_sheetElement;
    std::function<void(const QString&)> m_soundPlayer;
    int m_updateDepth = 0;
    quint16 m_pending = 0;
    // What the bracket's repaint covers: m_repaintAll, or the region.
    bool m_repaintAll = false;
    QRegion m_repaintRegion;
    QRect m_moveRect;
    int m_moveDy = 0;
    QSize m_viewSize;
    bool m_destroying = false;
    bool m_readOnly = false;
    bool m_active = false;
    bool m_revealFocus = true;
    bool m_clearSelectionOnDefocus = true;
    TVisualElement* m_captured = nullptr;
    TVisualElement* m_hot = nullptr;
    TVisualElement* m_focused = nullptr;
    std::vector<TVisualElement*> m_selection;
    ISheetDropDown* m_dropDown = nullptr;
    int m_caretKind = 0;
    QRect m_caretRect;
    int m_cursor = 0;
    QPoint m_lastMousePoint;
    QPoint m_scrollPosition;
    QSize m_maxSize{kUnlimited, kUnlimited};
    TVisualElement* m_hoverElement = nullptr;
    QTimer m_hoverTimer;
    QTimer m_autoScrollTimer;
};

// The sheet's update bracket for one scope.
using TSheetUpdate = TBracket<&TSheet::BeginUpdate, &TSheet::EndUpdate>;
