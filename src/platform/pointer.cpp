/*
 * Asks the platform's style hints for the drag threshold, or answers 4 without an application
 * object.
 */
#include "platform/pointer.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace {

constexpr int kDefaultDragDistance = 4;

} // namespace

int StartDragDistance()
{
    if (qGuiApp)
        return QGuiApplication::styleHints()->startDragDistance();
    return kDefaultDragDistance;
}
