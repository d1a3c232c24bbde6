/*
 * Keeps the interaction state of one view and turns input, layout and repaint requests into calls
 * on visual elements and notifications to listeners. Most changes set a bit through Post, and
 * Flush turns the collected bits into notifications in a fixed order once the update depth is back
 * at zero; hot, cursor, drop-down and scroll changes skip this and are sent at once. Mouse input
 * goes to the captured element, else to the one found by HitTest, and keys go to the drop-down,
 * then the focused element, then focus navigation. Element pointers held here are not owned, so an
 * element leaving the sheet has to be dropped through ForgetElement. Painting draws the content,
 * then the caret cached by the last flush, then the focused element's overlay.
 */
#include "elements/sheet.h"

#include "elements/sheetelement.h"
#include "markup/knot.h"
#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// The limit holds for the region built by RequestRepaint and for the one extended by RequestMove:
// 32 rectangles are kept as they are, a 33rd collapses them into one bounding rectangle.
constexpr int kMaxRepaintRects = 32;

const QString kDropDownSound = QStringLiteral("diClassesDropDownSound");
const QString kValueSound = QStringLiteral("diClassesValueSound");

// Control characters that text editing takes as input; the others come from
// shortcut keys and are dropped.
bool IsAcceptedControl(QChar character)
{
    // Backspace (8), Tab (9) and carriage return (13) pass; a line feed (10) or Escape (27) does
    // not.
    const char16_t code = character.unicode();
    return code == u'\b' || code == u'\t' || code == u'\r';
}

} // namespace

TSheet::TSheet(TScheme* scheme, TSheetSettings* settings)
    : m_scheme(scheme), m_settings(settings),
      m_canvas(settings ? std::make_unique<TSheetCanvas>(*settings) : nullptr),
      m_sheetElement(std::make_unique<TSheetElement>(*this))
{
    // Registered only when there are settings, which is also the case in which a canvas exists;
    // OnSettingsNotify relies on that and uses the canvas unchecked.
    if (m_settings)
        m_settings->AddNotify(TItfNotifyEvent::Bind<&TSheet::OnSettingsNotify>(this));
    m_sheetElement->AssignSheet(this);
    m_sheetElement->UpdateDerivedStates();

    // The hover delay fires once per request, while the auto-scroll timer below keeps firing until
    // it is stopped. Both timers are members and serve as the context of their own connections, so
    // the lambdas cannot run after the sheet is gone.
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kTimerInterval);
    QObject::connect(&m_hoverTimer, &QTimer::timeout, &m_hoverTimer, [this] { HoverTimeout(); });
    m_autoScrollTimer.setInterval(kTimerInterval);
    QObject::connect(&m_autoScrollTimer, &QTimer::timeout, &m_autoScrollTimer,
                     [this] { AutoScrollTimeout(); });
}

TSheet::~TSheet()
{
    // Nothing is told any more: the listeners are going away with the sheet.
    m_destroying = true;
    // With the depth held above zero, Post only records bits during the teardown and no Flush
    // starts.
    ++m_updateDepth;
    // The open list still gets its Closed call, so it must be alive when the sheet is destroyed.
    CloseDropDown(false);
    m_hoverTimer.stop();
    m_autoScrollTimer.stop();
    // The elements on the sheet belong to the document and may outlive the
    // sheet: they are taken off while the sheet element can still answer.
    while (TVisualElement* child = m_sheetElement->LastVisualChild())
        child->SetVisualParent(nullptr);
    // Reset by hand, not left to member destruction: the timers and the selection are declared
    // after the sheet element and would be destroyed before it, while a call such as ForgetElement
    // still needs them.
    m_sheetElement.reset();
    if (m_settings)
        m_settings->RemoveNotify(TItfNotifyEvent::Bind<&TSheet::OnSettingsNotify>(this));
}

void TSheet::OnSettingsNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
{
    if (code != kPropertyChangedNotify)
        return;
    // The canvas hears of the change too, but maybe after the sheet: the
    // arranging below must measure with the new fonts.
    m_canvas->ClearCachedResources();
    // The bracket joins the new layout and the full repaint into one flush, so listeners hear of
    // sizes before they are asked to paint.
    const TSheetUpdate update(this);
    Rearrange(true);
    RequestRepaintAll();
}

void TSheet::SetSoundPlayer(std::function<void(const QString&)> player)
{
    m_soundPlayer = std::move(player);
}

void TSheet::Play(const QString& sound)
{
    if (m_soundPlayer)
        m_soundPlayer(sound);
}

// --- update bracket --------------------------------------------------------------

void TSheet::BeginUpdate()
{
    // Brackets nest; the depth counts them, and the change that brings it back to zero sends what
    // was collected.
    ++m_updateDepth;
}

void TSheet::EndUpdate()
{
    Q_ASSERT(m_updateDepth > 0);
    // Where the assertion is compiled out, an unmatched call is ignored and the depth stays at
    // zero.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        Flush();
}

void TSheet::Notify(TNotifyCode code, TNotifyParam param1, TNotifyParam param2)
{
    if (!m_destroying)
        TItfObject::Notify(code, param1, param2);
}

void TSheet::Post(quint16 pending)
{
    // Bits are merged, so ten requests for the same thing inside a bracket give one notification.
    // Outside a bracket the flush happens before this returns.
    m_pending |= pending;
    if (m_updateDepth == 0)
        Flush();
}

void TSheet::Flush()
{
    // Whatever the steps or the listeners cause is collected and sent in the
    // next round, so the order holds however the calls nest.
    ++m_updateDepth;
    // The bit is cleared before its step runs, so a listener that raises the same bit again gets
    // another round. A bit raised for a later step still goes out in the current round.
    auto take = [this](quint16 bit) {
        const bool set = m_pending & bit;
        m_pending &= ~bit;
        return set;
    };
    while (m_pending) {
        if (take(pnMove)) {
            // The listener gets a pointer to this local copy, which is valid only during the call.
            // A pending full repaint covers the move, so then the move is not announced.
            const QRect rect = std::exchange(m_moveRect, QRect());
            const int dy = std::exchange(m_moveDy, 0);
            if (!m_repaintAll)
                Notify(shMoved, reinterpret_cast<TNotifyParam>(&rect), TNotifyParam(dy));
        }
        // Arranging comes before the content size and caret steps because it can change both. Its
        // own bracket takes the depth from 1 to 2 and back, so it starts no nested flush.
        if (take(pnMaxSize))
            Rearrange(false);
        if (take(pnContentSize))
            Notify(shContentSizeChanged);
        if (take(pnFocus))
            Notify(shFocusChanged);
        // The caret is asked for in the element's coordinates and shifted to the sheet's: a caret
        // at (3, 2) in an element at (40, 100) becomes (43, 102). Listeners are told only if the
        // kind or the rectangle differs from the cached one.
        if (take(pnCaret)) {
            int kind = 0;
            QRect rect;
            if (m_focused) {
                m_focused->GetCaret(kind, rect);
                rect.translate(m_focused->LocalToSheet(QPoint(0, 0)));
            }
            // Without a caret the rectangle is reset, so that two states without a caret compare
            // equal whatever the element left in it.
            if (kind == 0)
                rect = QRect();
            if (kind != m_caretKind || rect != m_caretRect) {
                m_caretKind = kind;
                m_caretRect = rect;
                Notify(shCaretChanged);
            }
        }
        // This follows the caret step, so a listener that reads CaretRect gets the new place. The
        // bit is consumed even when nothing is focused.
        if (take(pnBringIntoView) && m_focused)
            Notify(shBringIntoView, 0);
        if (take(pnSelection))
            Notify(shSelectionChanged);
        if (take(pnMarks))
            Notify(shFocusedMarksChanged);
        if (take(pnHighlight))
            Notify(shHighlightChanged);
        // The repaint comes last, after the steps that may still ask for more area. State is taken
        // out first, so requests made by the listener start a fresh region for the next round.
        if (take(pnRepaint)) {
            const bool all = std::exchange(m_repaintAll, false);
            const QRegion region = std::exchange(m_repaintRegion, QRegion());
            if (all) {
                Notify(shRepaint, 0);
            } else {
                const QRect bounds = region.boundingRect();
                Notify(shRepaint, reinterpret_cast<TNotifyParam>(&bounds),
                       reinterpret_cast<TNotifyParam>(&region));
            }
        }
    }
    --m_updateDepth;
}

void TSheet::RequestRepaint(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    // Inside a bracket the rectangle joins the region, unless a full repaint is already pending
    // and covers it. Outside, it is sent directly without a region, so listeners must accept a
    // second parameter of 0.
    if (m_updateDepth > 0) {
        m_pending |= pnRepaint;
        if (!m_repaintAll) {
            m_repaintRegion += rect;
            // A bracket that moves many elements would make the region slow to
            // build and to paint; past a few rectangles it is their bounds.
            if (m_repaintRegion.rectCount() > kMaxRepaintRects)
                m_repaintRegion = m_repaintRegion.boundingRect();
        }
        return;
    }
    Notify(shRepaint, reinterpret_cast<TNotifyParam>(&rect));
}

void TSheet::RequestMove(const QRect& rect, int dy)
{
    if (rect.isEmpty() || dy == 0)
        return;
    if (m_updateDepth == 0 || (m_pending & pnMove)) {
        // Only one band moves at a time; anything more is painted again.
        if (m_pending & pnMove) {
            // The earlier band is given up: both the place it left and the place it was to go are
            // repainted, and the new band is treated alike below. With the bit cleared, a third
            // move in the same bracket can be recorded as a move again.
            const QRect first = std::exchange(m_moveRect, QRect());
            RequestRepaint(first);
            RequestRepaint(first.translated(0, std::exchange(m_moveDy, 0)));
            m_pending &= ~pnMove;
        }
        RequestRepaint(rect);
        RequestRepaint(rect.translated(0, dy));
        return;
    }
    // What was asked to be repainted before the move, inside the band, is
    // repainted where the band takes it too.
    if (!m_repaintAll) {
        // For example, with a band covering y 100 to 149 and dy 30, a pending rectangle at y 110
        // also gets a copy at y 140, because the stale pixels travel with the band. The original
        // stays in the region. The repaint bit needs no setting here, since a non-empty region
        // means it is already set.
        const QRegion moved = m_repaintRegion.intersected(rect).translated(0, dy);
        if (!moved.isEmpty()) {
            m_repaintRegion += moved;
            if (m_repaintRegion.rectCount() > kMaxRepaintRects)
                m_repaintRegion = m_repaintRegion.boundingRect();
        }
    }
    m_pending |= pnMove;
    m_moveRect = rect;
    m_moveDy = dy;
}

void TSheet::RequestRepaintAll()
{
    if (m_updateDepth > 0) {
        m_pending |= pnRepaint;
        m_repaintAll = true;
        // The collected rectangles are dropped as the full repaint includes them, and
        // RequestRepaint adds none until the flush.
        m_repaintRegion = QRegion();
        return;
    }
    Notify(shRepaint, 0);
}

void TSheet::ContentSizeChanged()
{
    Post(pnContentSize);
}

void TSheet::UpdateCaret()
{
    Post(pnCaret);
}

void TSheet::RequestBringIntoView()
{
    Post(pnBringIntoView);
}

void TSheet::HighlightChanged()
{
    Post(pnHighlight);
}

// --- focus, hot, capture -------------------------------------------------------------

void TSheet::SetFocused(TVisualElement* element)
{
    if (element == m_focused)
        return;
    // An element of another sheet, or of none, is refused.
    if (element && element->Sheet() != this)
        return;
    const TSheetUpdate update(this);
    CloseDropDown(false);
    // Layout must be current before revealing, so the element is arranged first and then those
    // ancestors that are arrange roots, from the inside out.
    if (element && m_revealFocus) {
        bool changed = false, widthChanged = false, heightChanged = false;
        element->Rearrange(false, changed, widthChanged, heightChanged);
        for (TVisualElement* at = element->VisualParent(); at; at = at->VisualParent())
            if (at->VisualOptions() & voArrangeRoot)
                at->Rearrange(false, changed, widthChanged, heightChanged);
        element->RevealInAncestors();
    }
    // Tested after revealing, which may have made the element visible. If it is still hidden, the
    // old focus stays, though the drop-down has been closed by then.
    if (element && !element->IsVisible())
        return;
    TVisualElement* old = m_focused;
    // Both hear of the change before and after it: how an element looks and
    // edits depends on whether it holds the focus.
    if (old)
        old->FocusLeaving();
    if (element)
        element->FocusLeaving();
    // The FocusLeaving calls above still see the old focus in Focused(), the FocusEntered calls
    // below see the new one.
    m_focused = element;
    if (old) {
        old->FocusEntered();
        old->Invalidate();
    }
    if (element) {
        element->FocusEntered();
        element->Invalidate();
    }
    // Moving the focus to a selected element keeps the selection, moving it elsewhere clears it;
    // with no new element the flag decides.
    if (element ? !IsSelected(element) : m_clearSelectionOnDefocus)
        ClearSelection();
    // Starting a running timer again gives the new focus a full interval before the next
    // auto-scroll tick.
    if (m_autoScrollTimer.isActive())
        m_autoScrollTimer.start();
    Post(pnCaret | pnFocus | (element ? pnBringIntoView : 0));
}

void TSheet::SetHot(TVisualElement* element)
{
    if (element == m_hot)
        return;
    TVisualElement* old = m_hot;
    // Set before the calls, so MouseLeave already sees the new hot element. The member is read
    // again afterwards, which takes in a change made during that call.
    m_hot = element;
    if (old)
        old->MouseLeave();
    if (m_hot)
        m_hot->MouseEnter();
    Notify(shHotChanged);
    RefreshCursor();
}

void TSheet::SetCaptured(TVisualElement* element)
{
    if (element == m_captured)
        return;
    m_captured = element;
    RefreshCursor();
}

void TSheet::RefreshCursor()
{
    // A captured element decides the cursor even when the mouse is over another one. The last
    // mouse point is used, so the input methods store it before they get here.
    TVisualElement* target = m_captured ? m_captured : m_hot;
    const int cursor = target ? target->CursorAt(target->SheetToLocal(m_lastMousePoint)) : 0;
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    Notify(shCursorChanged);
}

// Focus and hot state are dropped without FocusLeaving or MouseLeave calls. The element must still
// be a working object, because Deselect invalidates it if it was selected.
void TSheet::ForgetElement(TVisualElement* element)
{
    if (m_focused == element) {
        m_focused = nullptr;
        Post(pnFocus | pnCaret);
    }
    if (m_hot == element) {
        m_hot = nullptr;
        Notify(shHotChanged);
    }
    if (m_captured == element)
        m_captured = nullptr;
    if (m_hoverElement == element)
        CancelHover();
    Deselect(element);
}

bool TSheet::IsFocusedContainer(const TVisualElement* container) const
{
    // True for the focused element itself and for its visual ancestors.
    return m_focused && (m_focused == container || container->IsVisualAncestorOf(m_focused));
}

// --- selection --------------------------------------------------------------------------

bool TSheet::IsSelected(const TVisualElement* element) const
{
    return std::find(m_selection.begin(), m_selection.end(), element) != m_selection.end();
}

void TSheet::Select(TVisualElement* element)
{
    // Null and repeated elements are ignored, so the list holds an element once, in the order of
    // selection.
    if (!element || IsSelected(element))
        return;
    m_selection.push_back(element);
    element->Invalidate();
    Post(pnSelection);
}

void TSheet::Deselect(TVisualElement* element)
{
    const auto at = std::find(m_selection.begin(), m_selection.end(), element);
    if (at == m_selection.end())
        return;
    m_selection.erase(at);
    element->Invalidate();
    Post(pnSelection);
}

void TSheet::ClearSelection()
{
    if (m_selection.empty())
        return;
    const TSheetUpdate update(this);
    // The list is emptied before the elements are invalidated, so IsSelected already answers false
    // for them.
    const std::vector<TVisualElement*> selection = std::move(m_selection);
    m_selection.clear();
    for (TVisualElement* element : selection)
        element->Invalidate();
    Post(pnSelection);
}

void TSheet::MarksChanged(TVisualElement* container)
{
    // The selection notification goes out even for a null container; the marks one needs a
    // container that is focused or holds the focus.
    Post(pnSelection | (container && IsFocusedContainer(container) ? pnMarks : 0));
}

// --- drop-down ------------------------------------------------------------------------------

void TSheet::ShowDropDown(ISheetDropDown* list)
{
    if (!list || list == m_dropDown)
        return;
    // The previous list hears Closed(false), and its closing is notified, before the new one
    // becomes current.
    CloseDropDown(false);
    m_dropDown = list;
    Play(kDropDownSound);
    Notify(shDropDownOpened);
}

void TSheet::CloseDropDown(bool accept)
{
    ISheetDropDown* list = m_dropDown;
    if (!list)
        return;
    // Cleared before Closed is called, so a nested CloseDropDown returns at once. The list is not
    // touched after that call.
    m_dropDown = nullptr;
    if (accept)
        Play(kValueSound);
    list->Closed(accept);
    Notify(shDropDownClosed);
}

// --- hover and auto-scroll ---------------------------------------------------------------------

void TSheet::RequestHover(TVisualElement* element)
{
    m_hoverElement = element;
    // Starting again restarts a running delay, so it counts from the latest request.
    m_hoverTimer.start();
}

void TSheet::CancelHover()
{
    m_hoverElement = nullptr;
    m_hoverTimer.stop();
}

void TSheet::HoverTimeout()
{
    TVisualElement* element = m_hoverElement;
    // Cleared first, so that HoverElapsed can request another hover without losing it.
    m_hoverElement = nullptr;
    if (element)
        element->HoverElapsed();
}

void TSheet::AutoScrollTimeout()
{
    Notify(shBringIntoView, 1);
}

// --- input -----------------------------------------------------------------------------------

TVisualElement* TSheet::HitTest(QPoint point, THitFlags extra) const
{
    const THitFlags flags = hfSelf | hfChildren | hfDescendants | extra;
    // The sheet element expects its own coordinates: with its position at (8, 8), the point (20,
    // 30) is tested as (12, 22).
    return m_sheetElement->HitTest(point - m_sheetElement->Position(), flags);
}

void TSheet::MouseDown(QPoint point, TMouseButton button, TShiftState shift, TClickKind kind)
{
    m_lastMousePoint = point;
    // Started before the element hears of the press, so a RestartAutoScroll from its handler finds
    // the timer running.
    if (button == TMouseButton::Left)
        m_autoScrollTimer.start();
    TVisualElement* target = m_captured;
    // While an element has the capture there is no hit test and the hot element stays as it is.
    // Otherwise the target becomes hot first, so it gets MouseEnter before the press.
    if (!target) {
        target = HitTest(point, hfInMarked);
        SetHot(target);
    }
    if (target)
        target->MouseDown(target->SheetToLocal(point), button, shift, kind);
}

void TSheet::MouseMove(QPoint point, TShiftState shift)
{
    m_lastMousePoint = point;
    TVisualElement* target = m_captured;
    if (!target) {
        target = HitTest(point, hfInMarked);
        SetHot(target);
    }
    if (target)
        target->MouseMove(target->SheetToLocal(point), shift);
    // The cursor may follow the point inside one element (a text and its margin).
    RefreshCursor();
}

void TSheet::MouseUp(QPoint point, TMouseButton button, TShiftState shift)
{
    m_lastMousePoint = point;
    if (button == TMouseButton::Left)
        m_autoScrollTimer.stop();
    // There is no hit test here: without a capture the release goes to the element that the last
    // press or move made hot.
    TVisualElement* target = m_captured ? m_captured : m_hot;
    if (target)
        target->MouseUp(target->SheetToLocal(point), button, shift);
}

bool TSheet::KeyDown(TKey key, TShiftState shift)
{
    // Enter is consumed while a list is open, even if the current entry cannot be chosen; the list
    // then stays open.
    if (m_dropDown && key == TKey::Enter) {
        if (m_dropDown->CurrentCanBeChosen())
            CloseDropDown(true);
        return true;
    }
    // One Escape closes the list and ends the capture. The capture is released before
    // CaptureCancelled, so the element no longer finds itself captured.
    if (key == TKey::Escape && (m_dropDown || m_captured)) {
        CloseDropDown(false);
        if (TVisualElement* captured = m_captured) {
            SetCaptured(nullptr);
            captured->CaptureCancelled();
        }
        return true;
    }
    TVisualElement* focused = m_focused;
    if (!focused)
        return false;
    // The focused element has the first say; only keys it leaves over move the focus.
    if (focused->KeyDown(key, shift))
        return true;

    // Tab keeps the horizontal axis. Down gives vertical and forward, Shift+Tab gives horizontal
    // and backward, and arrows with Shift are left unconsumed.
    TFocusAxis axis = TFocusAxis::Horizontal;
    bool forward = false;
    switch (key) {
    case TKey::Left:
    case TKey::Right:
    case TKey::Up:
    case TKey::Down:
        if (shift & ssShift)
            return false;
        axis =
            key == TKey::Left || key == TKey::Right ? TFocusAxis::Horizontal : TFocusAxis::Vertical;
        forward = key == TKey::Right || key == TKey::Down;
        break;
    case TKey::Tab:
        if (shift & (ssCtrl | ssAlt))
            return false;
        forward = !(shift & ssShift);
        break;
    default:
        return false;
    }
    // The caret is where the user looks: containers that lay out rows pick the
    // neighbour nearest to it.
    const QPoint from = m_caretKind ? focused->SheetToLocal(m_caretRect.topLeft()) : QPoint();
    TVisualElement* next = focused->NextFocusable(axis, forward, from);
    if (!next)
        return false;
    // The point goes through sheet coordinates into the neighbour's own. With the focus at (10,
    // 20) and the caret at (35, 22), it is (25, 2) in the old element and (25, -18) in one at (10,
    // 40), so it may lie outside the new element.
    next->SetFocus(QString(), next->SheetToLocal(focused->LocalToSheet(from)));
    return true;
}

bool TSheet::KeyPress(QChar character)
{
    // Space is consumed while a list is open, whether or not the current entry has anything to
    // expand.
    if (m_dropDown && character == QLatin1Char(' ')) {
        if (m_dropDown->CurrentHasSubEntries()) {
            m_dropDown->ToggleCurrentExpansion();
            Play(kDropDownSound);
        }
        return true;
    }
    if ((character.unicode() < 32 || character.unicode() == 127) && !IsAcceptedControl(character))
        return false;
    return m_focused && m_focused->KeyPress(character);
}

bool TSheet::KeyUp(TKey key, TShiftState shift)
{
    return m_focused && m_focused->KeyUp(key, shift);
}

// --- view ----------------------------------------------------------------------------------------

void TSheet::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    Notify(shReadOnlyChanged);
}

void TSheet::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Notify(shActiveChanged);
}

void TSheet::SetScrollPosition(QPoint position)
{
    if (position == m_scrollPosition)
        return;
    m_scrollPosition = position;
    Notify(shScrollPositionChanged);
}

void TSheet::SetMaxSize(QSize size)
{
    if (size == m_maxSize)
        return;
    m_maxSize = size;
    // The new limit takes effect in the flush, which arranges the sheet again; inside a bracket
    // the old layout stays until then.
    Post(pnMaxSize);
}

int TSheet::ContentWidth() const
{
    // The sheet element's offset counts as content: a left of 8 and a width of 400 give 408.
    return m_sheetElement->Left() + m_sheetElement->Width();
}

int TSheet::ContentHeight() const
{
    return m_sheetElement->Top() + m_sheetElement->Height();
}

void TSheet::FocusFirst()
{
    m_sheetElement->FocusFirst();
}

void TSheet::Rearrange(bool force)
{
    bool changed = false, widthChanged = false, heightChanged = false;
    // The bracket holds back what arranging causes until the layout is complete. The three result
    // flags are not used here.
    const TSheetUpdate update(this);
    m_sheetElement->Rearrange(force, changed, widthChanged, heightChanged);
}

// The focused element is stored by its place in the document's tree, which
// survives reloading and relayout, with its class as a check that the place
// still holds the same kind of element.
void TSheet::SaveViewState(TKnot& knot) const
{
    // Counting starts with 0 at the first child of the sheet element. If the focused element is
    // not met on the walk, no focus entries are written.
    if (m_focused) {
        int index = 0;
        TNode* root = m_sheetElement->FirstVisualChild();
        for (TNode* at = root; at; at = at->NextInTree(root), ++index) {
            if (at != m_focused)
                continue;
            knot.WriteInteger(QStringLiteral("FocusedElement"), index);
            knot.WriteString(QStringLiteral("FocusedElementType"),
                             m_focused->ElementClass().ClassName());
            QString data;
            m_focused->GetFocusData(data);
            knot.WriteString(QStringLiteral("FocusData"), data);
            break;
        }
    }
    knot.WriteInteger(QStringLiteral("ScreenPosX"), m_scrollPosition.x());
    knot.WriteInteger(QStringLiteral("ScreenPosY"), m_scrollPosition.y());
}

void TSheet::RestoreViewState(TKnot& knot)
{
    // A missing entry reads as -1 and restores no focus. A tree shorter than the index ends the
    // walk at null, which the cast passes on and the check below rejects.
    const int index = knot.ReadInteger(u"FocusedElement", -1);
    TNode* root = m_sheetElement->FirstVisualChild();
    TNode* at = index >= 0 ? root : nullptr;
    for (int i = 0; at && i < index; ++i)
        at = at->NextInTree(root);
    auto* element = dynamic_cast<TVisualElement*>(at);
    if (element && element->Sheet() == this && element->IsVisible() && element->IsFocusable() &&
        element->ElementClass().ClassName() == knot.ReadString(u"FocusedElementType"))
        element->SetFocus(knot.ReadString(u"FocusData"), QPoint());
    // Set after the focus, so that outside a bracket a scroll caused by bringing the focused
    // element into view does not replace the saved position.
    SetScrollPosition(
        QPoint(knot.ReadInteger(u"ScreenPosX", 0), knot.ReadInteger(u"ScreenPosY", 0)));
}

// --- painting
// ---------------------------------------------------------------------------------------

void TSheet::Paint(QPainter& target, const QRect& rect, TPaintFlags flags)
{
    // A sheet without settings has no canvas and leaves the target untouched.
    if (!m_canvas || rect.isEmpty())
        return;
    m_canvas->BeginPaint(rect);
    PaintContent(flags);
    m_canvas->EndPaint(target);
}

void TSheet::PaintContent(TPaintFlags flags)
{
    if (!m_canvas)
        return;
    // The flag is added to the local copy, so it reaches the elements' painting without changing
    // the caller's flags.
    if (!m_active)
        flags |= pfInactive;
    m_sheetElement->Paint(*m_canvas, flags);
    if (!(flags & pfNoCaret) && m_caretKind != 0)
        m_canvas->DrawCaret(static_cast<TCaretKind>(m_caretKind), m_caretRect);
    if (!(flags & pfNoOverlay) && m_focused && m_focused->IsVisible()) {
        // The origin is moved before clipping because the client rectangle is in the element's own
        // coordinates. Restoring the state keeps both changes from reaching later drawing on the
        // canvas.
        const TCanvasState state = m_canvas->SaveState();
        const QPoint at = m_focused->LocalToSheet(QPoint(0, 0));
        m_canvas->MoveOrigin(at.x(), at.y());
        m_canvas->IntersectClip(m_focused->ClientRect());
        m_focused->PaintOverlay(*m_canvas);
        m_canvas->RestoreState(state);
    }
}
