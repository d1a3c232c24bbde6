/*
 * Shows a drop-down's entries in a window that leaves the selection to the list. Open and
 * ListChanged fetch the visible entries, have DropDownWindowGeometry compute size and place, and
 * apply the result; SetTopRow then keeps top row, scroll bar, picture and hint in step. Keys,
 * mouse moves and presses ask the list to select, and its announcement comes back through
 * ListChanged, which scrolls and repaints. The order counts: rows are fetched before the geometry
 * is computed, and the geometry is applied before the top row is limited.
 */
#include "app/dropdownwindow.h"

#include "app/hintwindow.h"
#include "elements/dropdown.h"
#include "elements/sheet.h"
#include "render/sheetcanvas.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

TDropDownGeometry DropDownWindowGeometry(const TDropDownGeometryInput& input)
{
    TDropDownGeometry result;
    const int itemHeight = std::max(1, input.itemHeight);
    // An empty list still gets one row, so the window never collapses to its frame.
    int rows = std::clamp(input.entryCount, 1, TDropDownWindow::kMaxRows);
    const int listWidth = input.listWidth > 0 ? input.listWidth : 32;
    const int width = std::min(listWidth + input.scrollBarWidth + 2, input.desktop.width() * 3 / 4);
    // QRect's right and bottom are the last pixels inside, hence the + 1 wherever an outer edge is
    // meant.
    const int roomBelow = input.desktop.bottom() + 1 - (input.anchor.bottom() + 1);
    const int roomAbove = input.anchor.top() - input.desktop.top();
    result.below = roomBelow >= roomAbove;
    const int room = std::max(0, result.below ? roomBelow : roomAbove);
    // With rows of 13, a frame of 1 and a room of 40, five rows need 67, four 54, three 41 and two
    // 28, so two remain. One row stays even if it does not fit.
    while (rows > 1 && rows * itemHeight + 2 * input.frame > room)
        --rows;
    result.rows = rows;
    const int height = rows * itemHeight + 2 * input.frame;
    int left = input.anchor.left();
    if (left + width > input.desktop.right() + 1)
        left = input.desktop.right() + 1 - width;
    // The width is at most three quarters of the desktop, so the shift above cannot pass its left
    // edge; this catches an anchor that starts left of the desktop.
    left = std::max(left, input.desktop.left());
    const int top = result.below ? input.anchor.bottom() + 1 : input.anchor.top() - height;
    result.rect = QRect(left, top, width, height);
    return result;
}

TDropDownWindow::TDropDownWindow(TDropDownList& list, QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      m_list(list), m_owner(owner), m_scrollBar(new QScrollBar(Qt::Vertical, this)),
      m_hint(std::make_unique<THintWindow>())
{
    // Where the window system draws shadows for tool windows it may now do so.
    setWindowFlag(Qt::NoDropShadowWindowHint, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // Carries the bar's own movements into the top row. UpdateScrollBar blocks the bar's signals,
    // so writing m_topRow back does not come round again.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_topRow)
            SetTopRow(value);
    });
    Rebuild();
}

TDropDownWindow::~TDropDownWindow() = default;

// Asks isHidden, the bar's own flag; isVisible would also be false while the window itself is not
// shown yet, as when Open scrolls before show().
QRect TDropDownWindow::ListArea() const
{
    // The rows take the bar's room while it is hidden.
    const int bar = m_scrollBar->isHidden() ? 0 : m_scrollBar->width();
    return QRect(kFrame, kFrame, width() - 2 * kFrame - bar, height() - 2 * kFrame);
}

void TDropDownWindow::Rebuild()
{
    m_rows = m_list.VisibleEntries();
}

void TDropDownWindow::Open(const QRect& anchor)
{
    m_anchor = anchor;
    Rebuild();
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen && m_owner)
        screen = m_owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    TDropDownGeometryInput input;
    input.anchor = anchor;
    input.desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    input.listWidth = m_list.Width();
    input.entryCount = RowCount();
    input.itemHeight = m_list.ItemHeight();
    input.frame = kFrame;
    input.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ApplyGeometry(DropDownWindowGeometry(input));
    // Scrolling comes before show(), so its UpdateHint finds the window invisible and shows
    // nothing; the call after show() places the hint.
    ScrollToSelected();
    m_firstMove = true;
    show();
    raise();
    UpdateHint();
}

void TDropDownWindow::ApplyGeometry(const TDropDownGeometry& geometry)
{
    m_below = geometry.below;
    m_visibleRows = geometry.rows;
    setGeometry(geometry.rect);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_scrollBar->setGeometry(width() - kFrame - barWidth, kFrame, barWidth, height() - 2 * kFrame);
    UpdateScrollBar();
}

void TDropDownWindow::ListChanged()
{
    Rebuild();
    // The window only grows: more rows or a wider list take more room, fewer
    // leave it as it is.
    const QScreen* screen = this->screen();
    TDropDownGeometryInput input;
    input.anchor = m_anchor;
    input.desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    input.listWidth = m_list.Width();
    input.entryCount = RowCount();
    input.itemHeight = m_list.ItemHeight();
    input.frame = kFrame;
    input.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    TDropDownGeometry grown = DropDownWindowGeometry(input);
    // Rows and width are each kept at the larger of old and new. A list that shrinks from 10 rows
    // to 4 keeps the height of 10, which is 132 with rows of 13.
    if (grown.rows < m_visibleRows || grown.rect.width() < width()) {
        grown.rows = std::max(grown.rows, m_visibleRows);
        const int height = grown.rows * std::max(1, m_list.ItemHeight()) + 2 * kFrame;
        grown.rect.setWidth(std::max(grown.rect.width(), width()));
        grown.rect.setHeight(height);
        // A window above the anchor must end just over it again, since setHeight moved the bottom
        // edge.
        if (!grown.below)
            grown.rect.moveBottom(m_anchor.top() - 1);
    }
    ApplyGeometry(grown);
    // Fewer rows can leave the old top row past the end; this limits it before the selection is
    // looked up.
    SetTopRow(m_topRow);
    ScrollToSelected();
    update();
    UpdateHint();
}

void TDropDownWindow::UpdateScrollBar()
{
    // Changing the range may itself change the value, and the signal would then reenter SetTopRow.
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setRange(0, std::max(0, RowCount() - m_visibleRows));
    m_scrollBar->setPageStep(m_visibleRows);
    m_scrollBar->setValue(m_topRow);
    // The window keeps the bar's width either way, so that it does not
    // narrow when the list grows; the bar itself shows only when some rows
    // are out of sight.
    m_scrollBar->setVisible(RowCount() > m_visibleRows);
}

void TDropDownWindow::SetTopRow(int row)
{
    m_topRow = std::clamp(row, 0, std::max(0, RowCount() - m_visibleRows));
    UpdateScrollBar();
    update();
    UpdateHint();
}

// Scrolls just far enough: with 17 visible rows from row 0, selecting row 20 gives top row 4,
// which shows rows 4 to 20.
void TDropDownWindow::ScrollToSelected()
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), m_list.Selected());
    if (found == m_rows.end()) {
        SetTopRow(m_topRow);
        return;
    }
    const int row = int(found - m_rows.begin());
    if (row < m_topRow)
        SetTopRow(row);
    else if (row >= m_topRow + m_visibleRows)
        SetTopRow(row - m_visibleRows + 1);
    else
        SetTopRow(m_topRow);
}

TDropDownItem* TDropDownWindow::EntryOfRow(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)] : nullptr;
}

QRect TDropDownWindow::RowRect(int row) const
{
    const QRect area = ListArea();
    return QRect(area.left(), area.top() + (row - m_topRow) * m_list.ItemHeight(), area.width(),
                 m_list.ItemHeight());
}

// Gives -1 on the frame, the scroll bar and any space below the last row. With top row 3 and rows
// of 13, y = 27 gives 3 + 26 / 13, row 5.
int TDropDownWindow::RowAt(QPoint point) const
{
    const QRect area = ListArea();
    if (!area.contains(point))
        return -1;
    const int row = m_topRow + (point.y() - area.top()) / std::max(1, m_list.ItemHeight());
    return row < RowCount() ? row : -1;
}

bool TDropDownWindow::HandleKey(TKey key)
{
    // The list announces the new selection; ListChanged scrolls to it.
    return m_list.MoveSelection(key, m_visibleRows);
}

void TDropDownWindow::HandleWheel(const QWheelEvent& event)
{
    // Qt reports 120 for one notch of a common wheel, positive away from the user; -120 adds 3 to
    // the top row.
    const int steps = event.angleDelta().y() / 120;
    if (steps != 0)
        SetTopRow(m_topRow - steps * 3);
}

void TDropDownWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect area = ListArea();
    TSheet* sheet = m_list.Sheet();
    TSheetCanvas* canvas = sheet ? sheet->Canvas() : nullptr;
    if (!canvas || area.isEmpty())
        return;
    // One picture for all rows, in the window's coordinates; each entry paints
    // its own row.
    canvas->BeginPaint(area);
    // One row more than fits is tried; a row outside the area has an empty intersection and is
    // skipped.
    const int last = std::min(RowCount(), m_topRow + m_visibleRows + 1);
    for (int row = m_topRow; row < last; ++row) {
        TDropDownItem* entry = m_rows[size_t(row)];
        const QRect rowRect = RowRect(row).intersected(area);
        if (rowRect.isEmpty())
            continue;
        // The entry gets its whole row rectangle but paints under the clipped one. Restoring the
        // state undoes the clip, which would otherwise cut away the following rows.
        const TCanvasState state = canvas->SaveState();
        canvas->IntersectClip(rowRect);
        entry->PaintEntry(*canvas, RowRect(row), entry == m_list.Selected());
        canvas->RestoreState(state);
    }
    canvas->EndPaint(painter);
}

void TDropDownWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The first move after opening is the pointer arriving, not a choice.
    if (m_firstMove) {
        m_firstMove = false;
        return;
    }
    TDropDownItem* entry = EntryOfRow(RowAt(event->position().toPoint()));
    if (entry && entry != m_list.Selected())
        m_list.Select(entry);
}

void TDropDownWindow::mousePressEvent(QMouseEvent* event)
{
    m_firstMove = false;
    TDropDownItem* entry = EntryOfRow(RowAt(event->position().toPoint()));
    if (entry && entry != m_list.Selected())
        m_list.Select(entry);
    event->accept();
}

void TDropDownWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    TDropDownItem* selected = m_list.Selected();
    TSheet* sheet = m_list.Sheet();
    if (!selected || !sheet)
        return;
    // Qt keeps sending the mouse to the widget it was pressed in, so the release may lie outside
    // the window.
    if (rect().contains(point)) {
        const int row = RowAt(point);
        TDropDownItem* entry = EntryOfRow(row);
        if (entry != selected)
            return;
        // The x of the list's own coordinates, as the entry painted its row.
        m_list.ReleaseOn(selected, point.x() - ListArea().left());
        return;
    }
    // Released outside, the list closes only if the selected entry can be chosen. The sheet window
    // frees this window when the list closes, so no member may be used after the call.
    if (selected->IsChoosable())
        sheet->CloseDropDown(false);
}

bool TDropDownWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The keyboard stays with the sheet window, where window systems
        // activate tool windows anyway.
        if (m_owner && m_owner->window() != this)
            m_owner->window()->activateWindow();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_owner)
            return QApplication::sendEvent(m_owner, event);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TDropDownWindow::wheelEvent(QWheelEvent* event)
{
    HandleWheel(*event);
    event->accept();
}

void TDropDownWindow::hideEvent(QHideEvent* event)
{
    // The hint was created without a parent, so hiding this window would not take it along.
    m_hint->HideHint();
    QWidget::hideEvent(event);
}

void TDropDownWindow::UpdateHint()
{
    if (!isVisible()) {
        m_hint->HideHint();
        return;
    }
    TDropDownItem* selected = m_list.Selected();
    const auto found = std::find(m_rows.begin(), m_rows.end(), selected);
    if (!selected || selected->HintText().isEmpty() || found == m_rows.end()) {
        m_hint->HideHint();
        return;
    }
    const int row = int(found - m_rows.begin());
    if (row < m_topRow || row >= m_topRow + m_visibleRows) {
        m_hint->HideHint();
        return;
    }
    // At the window's right edge, 2 pixels above the row: with top row 0 and rows of 13, row 2
    // starts at 27, giving y = 25.
    const QPoint at = mapToGlobal(QPoint(width(), RowRect(row).top() - 2));
    m_hint->ShowHint(selected->HintText(), at);
}
