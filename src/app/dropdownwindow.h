#pragma once

#include "elements/sheetinput.h"

#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollBar;
class QWheelEvent;
class TDropDownItem;
class TDropDownList;
class THintWindow;

// Where the list window of a drop-down goes. anchor is the element's rectangle
// and desktop the available area, both in screen coordinates; frame is the
// window's border width on each side.
struct TDropDownGeometryInput
{
    QRect anchor;
    QRect desktop;
    int listWidth = 0;
    int entryCount = 0;
    int itemHeight = 13;
    int frame = 1;
    int scrollBarWidth = 16;
};
struct TDropDownGeometry
{
    QRect rect; // the window, frame included
    int rows = 1;
    bool below = true;
};
// As many rows as entries, at least 1 and at most 17; as wide as the list (32
// when it has no width) plus a scroll bar and 2, at most three quarters of the
// desktop. Below the anchor when there is as much room below as above, else
// above it, dropping whole rows until it fits; moved left off the desktop's
// right edge.
TDropDownGeometry DropDownWindowGeometry(const TDropDownGeometryInput& input);

// The window of an open drop-down list: a top-most tool window of its own with a
// thin border, one row per visible entry painted by the entry itself, a
// vertical scroll bar, and a hint window beside the selected entry. The list is
// not owned; the sheet window frees this window when the sheet closes the
// list. The window never takes the focus: the keys reach it through the sheet
// window.
class TDropDownWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 17;
    static constexpr int kFrame = 1;

    TDropDownWindow(TDropDownList& list, QWidget* owner);
    ~TDropDownWindow() override;

    TDropDownList& List() const { return m_list; }
    // Sizes the window to the list and places it at the element's rectangle
    // (screen coordinates), then shows it.
    void Open(const QRect& anchor);
    // The list changed while open: the rows are built again, keeping the top
    // row, and the window only grows.
    void ListChanged();
    // Page Up, Page Down, Home, End, Up and Down move the selection.
    bool HandleKey(TKey key);
    void HandleWheel(const QWheelEvent& event);

    int TopRow() const { return m_topRow; }
    int RowCount() const { return int(m_rows.size()); }
    int VisibleRows() const { return m_visibleRows; }
    TDropDownItem* EntryOfRow(int row) const;
    // The row's rectangle in the window's coordinates.
    QRect RowRect(int row) const;
    bool IsBelowAnchor() const { return m_below; }
    THintWindow& HintWindow() const { return *m_hint; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Rebuild();
    void ApplyGeometry(const TDropDownGeometry& geometry);
    void UpdateScrollBar();
    void ScrollToSelected();
    void SetTopRow(int row);
    void UpdateHint();
    int RowAt(QPoint point) const;
    QRect ListArea() const;

    TDropDownList& m_list;
    QWidget* m_owner;
    QRect m_anchor;
    std::vector<TDropDownItem*> m_rows;
    int m_topRow = 0;
    int m_visibleRows = 1;
    bool m_below = true;
    bool m_firstMove = true;
    QScrollBar* m_scrollBar;
    std::unique_ptr<THintWindow> m_hint;
};
