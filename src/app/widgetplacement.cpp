#include "app/widgetplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

TWidgetPlacement::TWidgetPlacement(QWidget& window) : m_window(window)
{
}

bool TWidgetPlacement::HasFixedSize() const
{
    return m_window.minimumSize() == m_window.maximumSize() ||
           m_window.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

TWindowPlacementTarget::TBorder TWidgetPlacement::Border() const
{
    if (m_window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return TBorder::None;
    const Qt::WindowType type = m_window.windowType();
    if (HasFixedSize()) {
        if (type == Qt::Tool)
            return TBorder::ToolWindow;
        return type == Qt::Dialog ? TBorder::Dialog : TBorder::Single;
    }
    return type == Qt::Tool ? TBorder::SizeableToolWindow : TBorder::Sizeable;
}

bool TWidgetPlacement::HasMaximizeButton() const
{
    const Qt::WindowFlags flags = m_window.windowFlags();
    if (flags.testFlag(Qt::WindowMaximizeButtonHint))
        return true;
    // Without customized hints the window system decorates by type, and only
    // plain windows get a maximize button.
    return !flags.testFlag(Qt::CustomizeWindowHint) && m_window.windowType() == Qt::Window;
}

bool TWidgetPlacement::IsMaximized() const
{
    return m_window.isMaximized();
}

QRect TWidgetPlacement::Bounds() const
{
    return QRect(m_window.pos(), m_window.size());
}

QSize TWidgetPlacement::DesktopSize() const
{
    QScreen* screen = m_window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

void TWidgetPlacement::ShowMaximized()
{
    // Only the state: a hidden window opens maximized when its owner shows it.
    m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
}

void TWidgetPlacement::SetPlacedByProgram()
{
    // Keeps dialogs from being centred over their parent when they are shown.
    m_window.setAttribute(Qt::WA_Moved);
}

void TWidgetPlacement::SetBounds(const QRect& bounds)
{
    m_window.resize(bounds.size());
    m_window.move(bounds.topLeft());
}
