#include "app/windowplacement.h"

#include "markup/knot.h"

void WriteWindowPlacement(TKnot& knot, const TWindowPlacementTarget& window)
{
    if (window.IsResizableWithMaximize()) {
        knot.WriteBool(QStringLiteral("Maximized"), window.IsMaximized());
        if (window.IsMaximized())
            return;
    }
    const QRect bounds = window.Bounds();
    knot.WriteInteger(QStringLiteral("Left"), bounds.left());
    knot.WriteInteger(QStringLiteral("Top"), bounds.top());
    if (window.RemembersSize()) {
        knot.WriteInteger(QStringLiteral("Width"), bounds.width());
        knot.WriteInteger(QStringLiteral("Height"), bounds.height());
    }
}

void ReadWindowPlacement(TKnot& knot, TWindowPlacementTarget& window)
{
    if (window.IsResizableWithMaximize() && knot.ReadBool(u"Maximized", false)) {
        window.ShowMaximized();
        return;
    }
    if (!knot.HasAttribute(u"Left"))
        return;
    window.SetPlacedByProgram();
    QRect bounds = window.Bounds();
    if (window.RemembersSize()) {
        bounds.setWidth(knot.ReadInteger(u"Width", bounds.width()));
        bounds.setHeight(knot.ReadInteger(u"Height", bounds.height()));
    }
    // A stored position counts only while the window stays on the desktop. Checked
    // here rather than through ReadInteger's range, which reads an empty range
    // (a window exactly as wide as the desktop) as "no range at all".
    const QSize desktop = window.DesktopSize();
    auto onDesktop = [&knot](QStringView name, int current, int room) {
        const int value = knot.ReadInteger(name, current);
        return value < 0 || value > room ? current : value;
    };
    const int left = onDesktop(u"Left", bounds.left(), desktop.width() - bounds.width());
    const int top = onDesktop(u"Top", bounds.top(), desktop.height() - bounds.height());
    bounds.moveTo(left, top);
    window.SetBounds(bounds);
}
