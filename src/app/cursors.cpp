#include "app/cursors.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

struct TProgramCursor
{
    int number;
    const char* name;
    // Where the pointer acts, in pixels of the picture: for a beam the middle of
    // its stem, so that a click lands between the characters the stem stands
    // between; for an arrow its tip.
    QPoint hotSpot;
};

// The pictures are designed so that the stem of every beam is pixel column 16 and
// its vertical middle is pixel row 16.
const TProgramCursor kProgramCursors[] = {
    {kCursorTextFieldBeam, "crTextorFieldBeam", {16, 16}},
    {kCursorTextFieldElementsBeam, "crTextorFieldElementsBeam", {16, 16}},
    {kCursorTextFieldDropDownBeam, "crTextorFieldDropDownBeam", {16, 16}},
    {kCursorTextContainerBeam, "crTextorContainerBeam", {16, 16}},
    {kCursorTextContainerTextBeam, "crTextorContainerTextBeam", {16, 16}},
    {kCursorExpandButton, "diExpandButtonCursor", {7, 5}},
};

QHash<int, QCursor>& Registry()
{
    static QHash<int, QCursor> registry;
    return registry;
}

} // namespace

bool RegisterCursorPicture(int number, const QString& name, QPoint hotSpot)
{
    QFile file(QStringLiteral(":/cursors/") + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QSvgRenderer renderer(file.readAll());
    if (!renderer.isValid())
        return false;
    // Drawn at one pixel per unit: the platforms disagree on whether a hot spot is
    // in device or logical pixels for a scaled pixmap, and the windowing system
    // scales cursors on high-density screens itself.
    QPixmap pixmap(kCursorPictureSize, kCursorPictureSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, kCursorPictureSize, kCursorPictureSize));
    }
    RegisterCursor(number, QCursor(pixmap, hotSpot.x(), hotSpot.y()));
    return true;
}

void RegisterCursor(int number, const QCursor& cursor)
{
    Registry().insert(number, cursor);
}

void RegisterProgramCursors()
{
    for (const TProgramCursor& cursor : kProgramCursors) {
        const bool found =
            RegisterCursorPicture(cursor.number, QString::fromLatin1(cursor.name), cursor.hotSpot);
        // A missing picture is a build fault; the text still works with the arrow.
        if (!found)
            qWarning("cursor picture %s is missing", cursor.name);
    }
}

QCursor CursorForNumber(int number)
{
    const auto found = Registry().constFind(number);
    if (found != Registry().constEnd())
        return *found;
    if (number == kCursorTextLink)
        return QCursor(Qt::PointingHandCursor);
    return QCursor(Qt::ArrowCursor);
}
