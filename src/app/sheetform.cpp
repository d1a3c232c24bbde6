#include "app/sheetform.h"

#include "app/cursors.h"
#include "app/dropdownwindow.h"
#include "app/hintwindow.h"
#include "app/paletteitemdrag.h"
#include "app/sheeteditactions.h"
#include "app/sheetformsettings.h"
#include "app/sheetinputmapping.h"
#include "elements/dropdown.h"
#include "elements/paletteitems.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/localization.h"
#include "platform/messagebox.h"
#include "render/sheetcanvas.h"
#include "textor/textorelement.h"
#include "textor/textoroptions.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kElementNotFoundString = 2950;
constexpr int kElementNotShownString = 2951;

// The keys that move the selection of an open list instead of reaching the sheet.
bool IsListKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// One axis of BringIntoView: the smallest move of the view [start, start+size)
// that shows [low, high), preferring its beginning when it does not fit.
int ScrollToShow(int start, int size, int low, int high, int room)
{
    const int usableRoom = std::min(room, std::max(0, (size - (high - low)) / 2));
    if (high + usableRoom > start + size)
        start = high + usableRoom - size;
    if (low - usableRoom < start)
        start = low - usableRoom;
    return start;
}

} // namespace

TSheetForm::TSheetForm(QWidget* parent, TSheetFormSettings* settings)
    : QAbstractScrollArea(parent), m_settings(settings),
      m_editActions(std::make_unique<TSheetEditActions>(*this)),
      m_hintWindow(std::make_unique<THintWindow>()), m_clicks(std::make_unique<TClickCounter>())
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The vertical bar stays, disabled, when the sheet fits: the width the
    // sheet is laid out in does not jump when the text grows past the window.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    // The sheet paints every pixel it is asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_hintTimer.setSingleShot(true);
    connect(&m_hintTimer, &QTimer::timeout, this,
            [this] { ShowHintAt(viewport()->mapFromGlobal(QCursor::pos())); });
    m_hintClock.start();
    for (QAction* action : m_editActions->Actions())
        addAction(action);
    UpdateScrollRanges();
}

TSheetForm::~TSheetForm()
{
    SetSheet(nullptr, nullptr);
}

// --- the shown sheet ------------------------------------------------------------------

void TSheetForm::SetSheet(TScheme* scheme, TSheet* sheet)
{
    if (scheme == m_scheme && sheet == m_sheet)
        return;
    HideHint();
    m_hintElement = nullptr;
    if (m_sheet) {
        m_sheet->CloseDropDown(false);
        m_dropDownWindow.reset();
        m_sheet->RemoveNotify(TItfNotifyEvent::Bind<&TSheetForm::OnSheetNotify>(this));
        m_sheet->SetCaptured(nullptr);
        m_sheet->SetActive(false);
        m_sheet->SetViewSize(QSize());
    }
    if (m_scheme)
        m_scheme->RemoveNotify(TItfNotifyEvent::Bind<&TSheetForm::OnSchemeNotify>(this));
    m_scheme = scheme;
    m_sheet = sheet;
    m_caretRect = QRect();
    if (m_scheme)
        m_scheme->AddNotify(TItfNotifyEvent::Bind<&TSheetForm::OnSchemeNotify>(this));
    if (m_sheet) {
        m_sheet->AddNotify(TItfNotifyEvent::Bind<&TSheetForm::OnSheetNotify>(this));
        PutRootOnSheet();
        UpdateMaxSize();
        UpdateScrollRanges();
        SyncScrollBarsToSheet();
        m_sheet->SetActive(hasFocus());
        m_caretRect = m_sheet->CaretRect();
        FocusChanged();
        CursorChanged();
    } else {
        UpdateScrollRanges();
        m_takesTab = false;
        viewport()->unsetCursor();
    }
    m_editActions->Update();
    viewport()->update();
    Q_EMIT SheetChanged();
    Q_EMIT CommandStatesChanged();
}

void TSheetForm::PutRootOnSheet()
{
    if (!m_scheme || !m_sheet)
        return;
    auto* root = dynamic_cast<TVisualElement*>(m_scheme->Root());
    if (!root || root->Sheet() == m_sheet)
        return;
    root->SetVisualParent(&m_sheet->SheetElement());
    m_sheet->Rearrange(true);
}

void TSheetForm::OnSchemeNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
{
    switch (code) {
    case TScheme::snRootReplaced:
        // Code mode swapped the root: the new one takes the old one's place.
        PutRootOnSheet();
        UpdateScrollRanges();
        viewport()->update();
        m_editActions->Update();
        Q_EMIT CommandStatesChanged();
        break;
    case TScheme::snEditStateChanged:
        m_editActions->Update();
        Q_EMIT CommandStatesChanged();
        break;
    default:
        break;
    }
}

void TSheetForm::OnSheetNotify(TItfObject*, TNotifyCode code, TNotifyParam param1,
                               TNotifyParam param2)
{
    switch (code) {
    case TSheet::shContentSizeChanged:
        // What moved or changed on the sheet asked for its own repaint; a
        // scroll position that has to follow the new size repaints anyway.
        UpdateScrollRanges();
        break;
    case TSheet::shRepaint:
        if (param2)
            RepaintSheetRegion(*reinterpret_cast<const QRegion*>(param2));
        else if (param1)
            RepaintSheetRect(*reinterpret_cast<const QRect*>(param1));
        else
            viewport()->update();
        break;
    case TSheet::shMoved:
        MoveSheetBand(*reinterpret_cast<const QRect*>(param1), int(param2));
        break;
    case TSheet::shFocusChanged:
    case TSheet::shHighlightChanged:
        FocusChanged();
        break;
    case TSheet::shCursorChanged:
        CursorChanged();
        break;
    case TSheet::shCaretChanged:
        CaretChanged();
        break;
    case TSheet::shBringIntoView:
        BringFocusedIntoView(param1 == 1);
        break;
    case TSheet::shScrollPositionChanged:
        if (!m_scrollingFromBars)
            SyncScrollBarsToSheet();
        viewport()->update();
        break;
    case TSheet::shDropDownOpened:
        DropDownOpened();
        break;
    case TDropDownList::kChanged:
        DropDownChanged();
        break;
    case TSheet::shDropDownClosed:
        DropDownClosed();
        break;
    case TSheet::shSelectionChanged:
    case TSheet::shFocusedMarksChanged:
    case TSheet::shReadOnlyChanged:
        m_editActions->Update();
        Q_EMIT CommandStatesChanged();
        break;
    case TSheet::shActiveChanged:
        // Selections are drawn another way while the window has no focus.
        viewport()->update();
        break;
    default:
        break;
    }
}

void TSheetForm::FocusChanged()
{
    const auto* text = m_sheet ? dynamic_cast<const TTextorElement*>(m_sheet->Focused()) : nullptr;
    m_takesTab = text && (text->CharOptions() & tcoTabs);
    m_editActions->Update();
    Q_EMIT CommandStatesChanged();
}

void TSheetForm::CaretChanged()
{
    const QRect caret = m_sheet ? m_sheet->CaretRect() : QRect();
    // The caret is drawn by the sheet: the old place and the new one are painted again.
    if (!m_caretRect.isEmpty())
        RepaintSheetRect(m_caretRect.adjusted(-1, -1, 1, 1));
    m_caretRect = m_sheet && m_sheet->CaretKind() != 0 ? caret : QRect();
    if (!m_caretRect.isEmpty())
        RepaintSheetRect(m_caretRect.adjusted(-1, -1, 1, 1));
    updateMicroFocus();
    // A selection made or dropped changes what cut and copy can do.
    m_editActions->Update();
    Q_EMIT CommandStatesChanged();
}

void TSheetForm::CursorChanged()
{
    if (!m_sheet)
        return;
    // The viewport holds the mouse while a button is down, so the captured
    // element's cursor is the one shown wherever the pointer goes.
    viewport()->setCursor(CursorForNumber(m_sheet->Cursor()));
}

// --- scrolling ----------------------------------------------------------------------------

QPoint TSheetForm::SheetPointOf(QPoint viewportPoint) const
{
    return viewportPoint + (m_sheet ? m_sheet->ScrollPosition() : QPoint());
}

QPoint TSheetForm::ViewportPointOf(QPoint sheetPoint) const
{
    return sheetPoint - (m_sheet ? m_sheet->ScrollPosition() : QPoint());
}

QRect TSheetForm::VisibleSheetRect() const
{
    return QRect(SheetPointOf(QPoint(0, 0)), viewport()->size());
}

void TSheetForm::UpdateMaxSize()
{
    if (!m_sheet)
        return;
    m_sheet->SetMaxSize(QSize(std::max(1, viewport()->width()), TSheet::kUnlimited));
    m_sheet->SetViewSize(viewport()->size());
}

void TSheetForm::UpdateScrollRanges()
{
    const QSize view = viewport()->size();
    const int width = m_sheet ? m_sheet->ContentWidth() : 0;
    const int height = m_sheet ? m_sheet->ContentHeight() : 0;
    m_syncingBars = true;
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    verticalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setEnabled(verticalScrollBar()->maximum() > 0);
    m_syncingBars = false;
    // A range that shrank moved the bars: the sheet follows them.
    if (m_sheet) {
        const QPoint position(horizontalScrollBar()->value(), verticalScrollBar()->value());
        if (position != m_sheet->ScrollPosition()) {
            m_scrollingFromBars = true;
            m_sheet->SetScrollPosition(position);
            m_scrollingFromBars = false;
        }
    }
}

void TSheetForm::SyncScrollBarsToSheet()
{
    if (!m_sheet)
        return;
    const QPoint position = m_sheet->ScrollPosition();
    m_syncingBars = true;
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
    m_syncingBars = false;
    // The bars may not reach where the sheet wants to be: the sheet takes their place.
    const QPoint reached(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (reached != position) {
        m_scrollingFromBars = true;
        m_sheet->SetScrollPosition(reached);
        m_scrollingFromBars = false;
    }
}

void TSheetForm::scrollContentsBy(int, int)
{
    if (m_syncingBars || !m_sheet) {
        viewport()->update();
        return;
    }
    m_scrollingFromBars = true;
    m_sheet->SetScrollPosition(
        QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    m_scrollingFromBars = false;
    HideHint();
    viewport()->update();
}

void TSheetForm::BringIntoView(const QRect& rect, int sideRoom)
{
    if (!m_sheet || rect.isNull())
        return;
    const QRect view = VisibleSheetRect();
    const int x = ScrollToShow(view.left(), view.width(), rect.left(), rect.right() + 1, sideRoom);
    const int y = ScrollToShow(view.top(), view.height(), rect.top(), rect.bottom() + 1, 0);
    m_syncingBars = true;
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    m_syncingBars = false;
    const QPoint position(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (position != m_sheet->ScrollPosition()) {
        m_scrollingFromBars = true;
        m_sheet->SetScrollPosition(position);
        m_scrollingFromBars = false;
        viewport()->update();
    }
}

void TSheetForm::BringFocusedIntoView(bool autoScroll)
{
    TVisualElement* focused = m_sheet ? m_sheet->Focused() : nullptr;
    if (!focused)
        return;
    // The caret is where the user works; an element without one is shown whole
    // (as far as it fits).
    QRect target = m_sheet->CaretKind() != 0 ? m_sheet->CaretRect() : QRect();
    if (target.isNull())
        target = QRect(focused->LocalToSheet(QPoint(0, 0)), focused->ClientRect().size());
    if (!autoScroll) {
        BringIntoView(target, 0);
        return;
    }
    BringIntoView(target, kAutoScrollRoom);
    // While the button is held outside the window the drag goes on: the
    // element hears of the pointer again in the scrolled sheet.
    if (m_buttons & Qt::LeftButton) {
        const QPoint local = viewport()->mapFromGlobal(m_lastGlobalPointer);
        if (!viewport()->rect().contains(local)) {
            const QRect content(0, 0, m_sheet->ContentWidth(), m_sheet->ContentHeight());
            const QPoint pointer = SheetPointOf(local);
            const QPoint inside(std::clamp(pointer.x(), 0, std::max(0, content.width() - 1)),
                                std::clamp(pointer.y(), 0, std::max(0, content.height() - 1)));
            BringIntoView(QRect(inside, QSize(1, 1)), 0);
            m_sheet->MouseMove(SheetPointOf(local),
                               SheetShiftOf(QApplication::keyboardModifiers()));
        }
    }
}

// --- painting -------------------------------------------------------------------------------

void TSheetForm::RepaintSheetRegion(const QRegion& sheetRegion)
{
    const QRegion region =
        sheetRegion.translated(-SheetPointOf(QPoint(0, 0))).intersected(viewport()->rect());
    if (!region.isEmpty())
        viewport()->update(region);
}

// The pixels shown stay where they are good: the window moves them (the
// toolkit moves along what it has yet to paint there) and paints only what
// the move uncovers; the sheet asks for the rest.
void TSheetForm::MoveSheetBand(const QRect& sheetRect, int dy)
{
    const QPoint scroll = SheetPointOf(QPoint(0, 0));
    const QRect band = sheetRect.translated(-scroll);
    const QRect area = band.united(band.translated(0, dy)).intersected(viewport()->rect());
    if (area.isEmpty())
        return;
    viewport()->scroll(0, dy, area);
    // The caret drawn in the band went with it; its old place is repainted there.
    if (m_caretRect.intersects(sheetRect))
        m_caretRect.translate(0, dy);
}

void TSheetForm::RepaintSheetRect(const QRect& sheetRect)
{
    const QRect rect = sheetRect.translated(-SheetPointOf(QPoint(0, 0)));
    if (rect.intersects(viewport()->rect()))
        viewport()->update(rect);
}

void TSheetForm::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (!m_sheet || !m_sheet->Canvas()) {
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        return;
    }
    const QPoint scroll = SheetPointOf(QPoint(0, 0));
    painter.translate(-scroll);
    for (const QRect& rect : event->region())
        m_sheet->Paint(painter, rect.translated(scroll), 0);
}

void TSheetForm::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateMaxSize();
    UpdateScrollRanges();
}

// --- the keyboard ------------------------------------------------------------------------------

bool TSheetForm::ShouldTakeShortcut(const QKeyEvent& event) const
{
    // Keys the sheet or the editing commands use never start the shortcuts of
    // other windows while the sheet has the focus; function keys and other
    // chords stay with the window's commands.
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (TSheetEditActions::IsEditingKey(event))
        return true;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return false;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return SheetKeyOf(key) != TKey::Other && !(modifiers & Qt::AltModifier);
    return true;
}

bool TSheetForm::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_sheet && ShouldTakeShortcut(*key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool TSheetForm::focusNextPrevChild(bool next)
{
    if (m_takesTab)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TSheetForm::keyPressEvent(QKeyEvent* event)
{
    HideHint();
    if (!m_sheet) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (m_dropDownWindow && modifiers == Qt::NoModifier && IsListKey(event->key())) {
        m_dropDownWindow->HandleKey(SheetKeyOf(event->key()));
        event->accept();
        return;
    }
    const TShiftState shift = SheetShiftOf(event->modifiers());
    bool consumed = m_sheet->KeyDown(SheetKeyOf(event->key()), shift);
    // The characters follow their key whether or not it was consumed, as the
    // elements expect (a button takes the Space it pressed on).
    if (m_sheet) {
        const QString text = event->text();
        for (const QChar character : text)
            if (m_sheet && m_sheet->KeyPress(character))
                consumed = true;
    }
    if (!consumed && m_keyHook && m_keyHook(*event))
        consumed = true;
    if (!consumed)
        consumed = m_editActions->HandleKey(*event);
    if (consumed) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TSheetForm::keyReleaseEvent(QKeyEvent* event)
{
    if (m_sheet && m_sheet->KeyUp(SheetKeyOf(event->key()), SheetShiftOf(event->modifiers()))) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

QVariant TSheetForm::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        // The system's caret follows a text caret; other carets are none to it.
        if (!m_caretRect.isEmpty())
            return QRect(ViewportPointOf(m_caretRect.topLeft()), m_caretRect.size())
                .translated(viewport()->pos());
        return QRect();
    }
    return QAbstractScrollArea::inputMethodQuery(query);
}

void TSheetForm::FinishEditing()
{
    if (!m_sheet)
        return;
    m_sheet->CloseDropDown(false);
    if (TVisualElement* focused = m_sheet->Focused())
        focused->FinishEdit();
}

// --- the mouse ---------------------------------------------------------------------------------

bool TSheetForm::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        HideHint();
        m_hintElement = nullptr;
        if (m_sheet && !m_sheet->Captured())
            m_sheet->MouseMove(QPoint(-1, -1), 0);
        break;
    case QEvent::ToolTip:
        // The window shows its own hints.
        return true;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TSheetForm::PressMouse(QMouseEvent* event)
{
    HideHint();
    m_buttons = event->buttons();
    m_lastGlobalPointer = event->globalPosition().toPoint();
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (!m_sheet)
        return;
    const int count = m_clicks->Press(event->button(), event->globalPosition().toPoint());
    m_sheet->MouseDown(SheetPointOf(event->position().toPoint()), SheetButtonOf(event->button()),
                       SheetShiftOf(event->modifiers()), TClickCounter::KindOf(count));
    event->accept();
}

void TSheetForm::mousePressEvent(QMouseEvent* event)
{
    PressMouse(event);
}

void TSheetForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The toolkit's own double click is a press like any other; the counter
    // decides which of a run it is.
    PressMouse(event);
}

void TSheetForm::mouseMoveEvent(QMouseEvent* event)
{
    m_buttons = event->buttons();
    m_lastGlobalPointer = event->globalPosition().toPoint();
    if (!m_sheet)
        return;
    const QPoint point = event->position().toPoint();
    m_sheet->MouseMove(SheetPointOf(point), SheetShiftOf(event->modifiers()));
    if (event->buttons() == Qt::NoButton)
        TrackHint(point);
}

void TSheetForm::mouseReleaseEvent(QMouseEvent* event)
{
    m_buttons = event->buttons();
    if (!m_sheet)
        return;
    m_sheet->MouseUp(SheetPointOf(event->position().toPoint()), SheetButtonOf(event->button()),
                     SheetShiftOf(event->modifiers()));
    event->accept();
}

void TSheetForm::wheelEvent(QWheelEvent* event)
{
    if (m_dropDownWindow) {
        m_dropDownWindow->HandleWheel(*event);
        event->accept();
        return;
    }
    HideHint();
    QAbstractScrollArea::wheelEvent(event);
}

void TSheetForm::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_sheet)
        m_sheet->SetActive(true);
}

void TSheetForm::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    HideHint();
    if (!m_sheet)
        return;
    m_sheet->SetCaptured(nullptr);
    // A menu of this window keeps the list, and so does the list's own window
    // where the window system activates it; going anywhere else closes it.
    const bool toOwnList =
        m_dropDownWindow && (QApplication::activeWindow() == nullptr ||
                             QApplication::activeWindow() == m_dropDownWindow.get());
    if (event->reason() != Qt::PopupFocusReason && !toOwnList)
        m_sheet->CloseDropDown(false);
    m_sheet->SetActive(false);
}

// --- hints
// ----------------------------------------------------------------------------------------

void TSheetForm::TrackHint(QPoint viewportPoint)
{
    const bool wanted =
        (!m_settings || m_settings->ShowHints().Value()) && m_sheet && !m_sheet->DropDown();
    TVisualElement* element =
        wanted ? m_sheet->HitTest(SheetPointOf(viewportPoint), hfTransparent | hfInMarked)
               : nullptr;
    if (element == m_hintElement)
        return;
    const bool wasShown = m_hintWindow->isVisible();
    HideHint();
    m_hintElement = element;
    if (!element)
        return;
    // Moving from one hint to the next shows the next one soon; the first one
    // waits as the system's tool tips do.
    const bool recent =
        wasShown || (m_hintHiddenAt >= 0 && m_hintClock.elapsed() - m_hintHiddenAt < 500);
    m_hintTimer.start(recent ? kHintReshowMs : style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
}

void TSheetForm::ShowHintAt(QPoint viewportPoint)
{
    if (!m_sheet || m_sheet->DropDown() || (m_settings && !m_settings->ShowHints().Value()))
        return;
    TVisualElement* element =
        m_sheet->HitTest(SheetPointOf(viewportPoint), hfTransparent | hfInMarked);
    m_hintElement = element;
    QString text;
    if (element)
        element->GetHint(text);
    if (text.isEmpty()) {
        HideHint();
        return;
    }
    m_hintWindow->ShowHint(text, viewport()->mapToGlobal(viewportPoint) + QPoint(0, 20));
}

void TSheetForm::HideHint()
{
    m_hintTimer.stop();
    if (m_hintWindow->isVisible()) {
        m_hintWindow->HideHint();
        m_hintHiddenAt = m_hintClock.elapsed();
    }
}

// --- showing elements ------------------------------------------------------------------------

void TSheetForm::ShowElementsById(const std::vector<TElementId>& ids)
{
    if (!m_sheet || !m_scheme)
        return;
    FinishEditing();
    m_sheet->ClearSelection();
    TVisualElement* first = nullptr;
    TMessageBoxFlags information;
    information.icon = TMessageIcon::Information;
    for (const TElementId id : ids) {
        TElement* element = m_scheme->FindElementByID(id);
        auto* visual = dynamic_cast<TVisualElement*>(element);
        if (!element) {
            ShowMessageBox(FormatString(kElementNotFoundString, {QString::number(id)}), QString(),
                           information);
        } else if (!visual || visual->Sheet() != m_sheet) {
            ShowMessageBox(FormatString(kElementNotShownString, {QString::number(id)}), QString(),
                           information);
        } else {
            m_sheet->Select(visual);
            if (!first)
                first = visual;
        }
    }
    if (!first)
        return;
    first->SetFocus(QString(), QPoint());
    BringIntoView(QRect(first->LocalToSheet(QPoint(0, 0)), first->ClientRect().size()));
}

// --- the context menu
// -----------------------------------------------------------------------------

std::unique_ptr<QMenu> TSheetForm::CreateContextMenu()
{
    m_editActions->Update();
    auto menu = std::make_unique<QMenu>(this);
    m_editActions->FillContextMenu(*menu);
    return menu;
}

void TSheetForm::contextMenuEvent(QContextMenuEvent* event)
{
    HideHint();
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(event->globalPos());
    event->accept();
}

// --- the drop-down list
// -----------------------------------------------------------------------------

void TSheetForm::DropDownOpened()
{
    HideHint();
    m_dropDownWindow.reset();
    auto* list = m_sheet ? dynamic_cast<TDropDownList*>(m_sheet->DropDown()) : nullptr;
    if (!list)
        return;
    m_dropDownWindow = std::make_unique<TDropDownWindow>(*list, this);
    const QRect anchor = list->Anchor();
    const QRect global(viewport()->mapToGlobal(ViewportPointOf(anchor.topLeft())), anchor.size());
    m_dropDownWindow->Open(global);
}

void TSheetForm::DropDownChanged()
{
    if (m_dropDownWindow)
        m_dropDownWindow->ListChanged();
}

void TSheetForm::DropDownClosed()
{
    // The list may close from inside the window's own event handler.
    if (m_dropDownWindow) {
        m_dropDownWindow->hide();
        m_dropDownWindow.release()->deleteLater();
    }
}

// --- dropping palette items
// ------------------------------------------------------------------------

void TSheetForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_sheet && event->mimeData()->hasFormat(kPaletteItemMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSheetForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_sheet && event->mimeData()->hasFormat(kPaletteItemMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSheetForm::dropEvent(QDropEvent* event)
{
    TProgramPalette* program = ProgramPaletteIfMade();
    TPaletteItem* item = m_sheet && program
                             ? PaletteItemFromMimeData(*event->mimeData(), program->palette)
                             : nullptr;
    if (!item) {
        event->ignore();
        return;
    }
    // The item goes where it was dropped: a click there puts the focus (and a
    // text's caret) at the point first.
    setFocus(Qt::MouseFocusReason);
    const QPoint point = SheetPointOf(event->position().toPoint());
    m_sheet->MouseDown(point, TMouseButton::Left, 0, TClickKind::Single);
    if (m_sheet)
        m_sheet->MouseUp(point, TMouseButton::Left, 0);
    if (m_sheet && RunPaletteItemOnFocused(*m_sheet, *item) != TPaletteRunResult::Ran)
        SystemBeep();
    event->acceptProposedAction();
}
