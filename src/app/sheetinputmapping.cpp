/*
 * Turns Qt's key codes, modifiers and mouse buttons into the sheet's own values, and counts runs
 * of left presses. The three translations keep no state, and input they don't know falls to a
 * default value. TClickCounter remembers the last left press and its place in the run; a caller
 * passes the count from Press to KindOf to get the kind of click.
 */
#include "app/sheetinputmapping.h"

#include <QApplication>
#include <QStyleHints>

#include <cstdlib>

TKey SheetKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TKey::Enter;
    case Qt::Key_Escape:
        return TKey::Escape;
    // Qt reports Shift+Tab as Key_Backtab. Both become Tab here, so the direction is known only
    // from SheetShiftOf.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return TKey::Tab;
    case Qt::Key_Space:
        return TKey::Space;
    case Qt::Key_Backspace:
        return TKey::Backspace;
    case Qt::Key_Delete:
        return TKey::Delete;
    case Qt::Key_Insert:
        return TKey::Insert;
    case Qt::Key_Left:
        return TKey::Left;
    case Qt::Key_Up:
        return TKey::Up;
    case Qt::Key_Right:
        return TKey::Right;
    case Qt::Key_Down:
        return TKey::Down;
    case Qt::Key_Home:
        return TKey::Home;
    case Qt::Key_End:
        return TKey::End;
    case Qt::Key_PageUp:
        return TKey::PageUp;
    case Qt::Key_PageDown:
        return TKey::PageDown;
    case Qt::Key_F2:
        return TKey::F2;
    default:
        return TKey::Other;
    }
}

TShiftState SheetShiftOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    return shift;
}

TMouseButton SheetButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return TMouseButton::Left;
    }
}

TClickCounter::TClickCounter()
    : TClickCounter(QGuiApplication::styleHints()->mouseDoubleClickInterval(),
                    QGuiApplication::styleHints()->startDragDistance())
{
}

TClickCounter::TClickCounter(int intervalMs, int distance)
    : m_intervalMs(intervalMs), m_distance(distance)
{
    m_clock.start();
}

int TClickCounter::Press(Qt::MouseButton button, QPoint globalPoint)
{
    return Press(button, globalPoint, m_clock.elapsed());
}

int TClickCounter::Press(Qt::MouseButton button, QPoint globalPoint, qint64 elapsedMs)
{
    // Another button ends the run: with the count at 0, the next left press cannot be a repeat.
    if (button != Qt::LeftButton) {
        m_count = 0;
        return 1;
    }
    // Time and distance are measured from the press before, not from the first of the run. With
    // 400 ms allowed, presses in place at 0, 300 and 600 ms count 1, 2, 3; one exactly 400 ms
    // after its predecessor starts again at 1.
    const bool repeat = m_count > 0 && elapsedMs - m_lastMs < m_intervalMs &&
                        std::abs(globalPoint.x() - m_lastPoint.x()) <= m_distance &&
                        std::abs(globalPoint.y() - m_lastPoint.y()) <= m_distance;
    m_count = repeat ? m_count + 1 : 1;
    m_lastMs = elapsedMs;
    m_lastPoint = globalPoint;
    return m_count;
}

TClickKind TClickCounter::KindOf(int count)
{
    switch (count) {
    case 2:
        return TClickKind::Double;
    case 3:
        return TClickKind::Triple;
    default:
        return count >= 4 ? TClickKind::Quadruple : TClickKind::Single;
    }
}
