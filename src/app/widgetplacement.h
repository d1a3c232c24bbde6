#pragma once

#include "app/windowplacement.h"

class QWidget;

// Lets the knot remember and restore the place of a top-level widget. Bounds are
// the frame's top-left with the client size, the pair that move() and resize()
// take back unchanged. The widget must outlive the adapter.
class TWidgetPlacement final : public TWindowPlacementTarget
{
public:
    explicit TWidgetPlacement(QWidget& window);

    TBorder Border() const override;
    bool HasMaximizeButton() const override;
    bool IsMaximized() const override;
    QRect Bounds() const override;
    QSize DesktopSize() const override;

    void ShowMaximized() override;
    void SetPlacedByProgram() override;
    void SetBounds(const QRect& bounds) override;

private:
    bool HasFixedSize() const;

    QWidget& m_window;
};
