#pragma once

#include <QRect>
#include <QSize>

// What the knot needs to know of a top-level window to remember and restore its
// place. The application layer adapts its widgets to it; the markup layer stays
// free of widgets.
class TWindowPlacementTarget
{
public:
    enum class TBorder { None, Single, Sizeable, Dialog, ToolWindow, SizeableToolWindow };

    virtual ~TWindowPlacementTarget() = default;

    virtual TBorder Border() const = 0;
    virtual bool HasMaximizeButton() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual QRect Bounds() const = 0;
    virtual QSize DesktopSize() const = 0;

    virtual void ShowMaximized() = 0;
    // From now on the program, not the window system, decides where the window goes.
    virtual void SetPlacedByProgram() = 0;
    virtual void SetBounds(const QRect& bounds) = 0;

    bool IsResizableWithMaximize() const
    {
        return Border() == TBorder::Sizeable && HasMaximizeButton();
    }
    // Windows whose size the user chooses, so their size is remembered too.
    bool RemembersSize() const
    {
        const TBorder border = Border();
        return border == TBorder::Sizeable || border == TBorder::None ||
               border == TBorder::SizeableToolWindow;
    }
};
