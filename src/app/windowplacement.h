#pragma once

#include <QRect>
#include <QSize>

class TKnot;

// What remembering and restoring the place of a top-level window needs to know
// of it. The widgets adapt to it, so the placement rules can be tested without
// any window.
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

// Writes the place of the window as attributes of knot: "Maximized" for a
// resizable window with a maximize button (and nothing else while it is
// maximized), otherwise "Left" and "Top", and "Width" and "Height" for windows
// whose size the user chooses.
void WriteWindowPlacement(TKnot& knot, const TWindowPlacementTarget& window);
// Restores what WriteWindowPlacement wrote; a position that would put the window
// off the desktop is ignored, and a knot without "Left" leaves the window alone.
void ReadWindowPlacement(TKnot& knot, TWindowPlacementTarget& window);
