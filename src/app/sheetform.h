#pragma once

#include "elements/element.h"
#include "foundation/itfobject.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class TClickCounter;
class TDropDownWindow;
class THintWindow;
class TScheme;
class TSheet;
class TSheetEditActions;
class TSheetFormSettings;
class TVisualElement;

// The sheet window: shows one scheme's sheet on a scrolling surface and feeds it
// the keyboard and the mouse. It paints only what the sheet asks to repaint,
// follows the sheet's focus, caret, cursor and scroll position, shows the
// hints of the elements and the sheet's drop-down lists, and carries the
// editing commands (TSheetEditActions). The scheme and the sheet are not
// owned: the document that owns them detaches them (SetSheet with nothing)
// before it frees them. A window that composes it (the edit window) adds its
// own keys through the key hook and hears of state changes through
// CommandStatesChanged.
class TSheetForm : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Room kept at the sides when the auto-scroll timer scrolls.
    static constexpr int kAutoScrollRoom = 30;
    static constexpr int kHintReshowMs = 165;

    explicit TSheetForm(QWidget* parent = nullptr, TSheetFormSettings* settings = nullptr);
    ~TSheetForm() override;

    // Detaches the old sheet (its listeners removed, capture ended, made
    // inactive) and attaches the new one; both may be nullptr. When the scheme's
    // root is not on the sheet yet it is put there.
    void SetSheet(TScheme* scheme, TSheet* sheet);
    TScheme* Scheme() const { return m_scheme; }
    TSheet* Sheet() const { return m_sheet; }
    TSheetEditActions& EditActions() const { return *m_editActions; }
    // The open drop-down list's window, or nullptr.
    TDropDownWindow* DropDownWindow() const { return m_dropDownWindow.get(); }
    // The window's settings group ("SheetForm"), or nullptr for the defaults.
    TSheetFormSettings* Settings() const { return m_settings; }
    THintWindow& HintWindow() const { return *m_hintWindow; }

    // Keys the sheet did not consume go to the hook before the editing keys;
    // it answers whether it consumed the key.
    using TKeyHook = std::function<bool(QKeyEvent& event)>;
    void SetKeyHook(TKeyHook hook) { m_keyHook = std::move(hook); }

    // Ends any editing in progress: the focused element accepts its pending
    // value and the drop-down closes. Every command of the window runs it first.
    void FinishEditing();
    // Scrolls as little as needed to show rect (sheet coordinates), keeping
    // sideRoom pixels free at the left and right where it can.
    void BringIntoView(const QRect& rect, int sideRoom = 0);
    // The part of the sheet the window shows, in sheet coordinates.
    QRect VisibleSheetRect() const;
    QPoint SheetPointOf(QPoint viewportPoint) const;
    QPoint ViewportPointOf(QPoint sheetPoint) const;
    // Whether the focused element keeps Tab for itself (a text that takes tabs).
    bool TakesTab() const { return m_takesTab; }
    // The menu the window shows when the focused element shows none of its own.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Selects the elements with these IDs (a link of a log message), then
    // focuses the first one shown and brings it into view; an ID without an
    // element, or of an element that is not shown, is reported in a message box.
    void ShowElementsById(const std::vector<TElementId>& ids);
    // The element whose hint the window shows or is about to show.
    TVisualElement* HintElement() const { return m_hintElement; }
    // Shows the hint of the element under viewportPoint now (the timer's work).
    void ShowHintAt(QPoint viewportPoint);

Q_SIGNALS:
    // Focus, highlight, selection, read-only state or the caret changed: the
    // commands' states may have changed with them.
    void CommandStatesChanged();
    // After the shown sheet changed.
    void SheetChanged();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void OnSheetNotify(TItfObject* sender, TNotifyCode code, TNotifyParam param1,
                       TNotifyParam param2);
    void OnSchemeNotify(TItfObject* sender, TNotifyCode code, TNotifyParam, TNotifyParam);
    void PutRootOnSheet();
    void UpdateScrollRanges();
    void UpdateMaxSize();
    void SyncScrollBarsToSheet();
    void RepaintSheetRect(const QRect& sheetRect);
    void RepaintSheetRegion(const QRegion& sheetRegion);
    void MoveSheetBand(const QRect& sheetRect, int dy);
    void CaretChanged();
    void CursorChanged();
    void FocusChanged();
    void BringFocusedIntoView(bool autoScroll);
    void DropDownOpened();
    void DropDownChanged();
    void DropDownClosed();
    void PressMouse(QMouseEvent* event);
    void TrackHint(QPoint viewportPoint);
    void HideHint();
    bool ShouldTakeShortcut(const QKeyEvent& event) const;

    TSheetFormSettings* m_settings;
    TScheme* m_scheme = nullptr;
    TSheet* m_sheet = nullptr;
    std::unique_ptr<TSheetEditActions> m_editActions;
    std::unique_ptr<TDropDownWindow> m_dropDownWindow;
    std::unique_ptr<THintWindow> m_hintWindow;
    std::unique_ptr<TClickCounter> m_clicks;
    TKeyHook m_keyHook;
    QRect m_caretRect; // the caret last painted, in sheet coordinates
    bool m_takesTab = false;
    bool m_scrollingFromBars = false;
    bool m_syncingBars = false;
    TVisualElement* m_hintElement = nullptr;
    QPoint m_hintPoint;
    QTimer m_hintTimer;
    qint64 m_hintHiddenAt = -1;
    QElapsedTimer m_hintClock;
    // The global pointer position of the last move, replayed while auto-scrolling.
    QPoint m_lastGlobalPointer;
    Qt::MouseButtons m_buttons;
};
