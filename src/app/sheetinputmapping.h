#pragma once

#include "elements/sheetinput.h"

#include <QElapsedTimer>
#include <QPoint>
#include <Qt>

// Translates the toolkit's keyboard and mouse input into the sheet's own terms,
// and counts quick runs of presses into double, triple and quadruple clicks.

// The sheet's key for a Qt key code; keys without a meaning to the sheet are
// TKey::Other.
TKey SheetKeyOf(int qtKey);
TShiftState SheetShiftOf(Qt::KeyboardModifiers modifiers);
TMouseButton SheetButtonOf(Qt::MouseButton button);

// Counts presses: a left press is a repeat of the one before when it came
// within the double-click time and moved no further than the drag threshold on
// either axis. Any other press starts the count again.
class TClickCounter
{
public:
    // intervalMs and distance default to the system's double-click time and
    // drag threshold.
    TClickCounter();
    TClickCounter(int intervalMs, int distance);

    // The press's place in its run: 1 single, 2 double, 3 triple, 4 and more
    // quadruple. elapsedMs is the time since some fixed start.
    int Press(Qt::MouseButton button, QPoint globalPoint, qint64 elapsedMs);
    // The same with the time taken now.
    int Press(Qt::MouseButton button, QPoint globalPoint);
    void Reset() { m_count = 0; }

    static TClickKind KindOf(int count);

private:
    int m_intervalMs;
    int m_distance;
    int m_count = 0;
    qint64 m_lastMs = 0;
    QPoint m_lastPoint;
    QElapsedTimer m_clock;
};
