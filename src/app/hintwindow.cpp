/*
 * Shows a hint as a frameless label near a point on the screen, without taking focus or mouse
 * input. Both show methods set the text format and text first, then let Place measure, position
 * and show the label. Empty text hides it.
 */
#include "app/hintwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

THintWindow::THintWindow(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(3);
    setWordWrap(true);
}

int THintWindow::MaxWidthAt(QPoint globalPoint)
{
    const QScreen* screen = QGuiApplication::screenAt(globalPoint);
    // The point may lie outside all screens.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // A screen 1920 wide gives 640.
    return screen ? screen->geometry().width() / 3 : 640;
}

void THintWindow::ShowHint(const QString& text, QPoint globalPoint, int maxWidth)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    // Set on each call, since a rich hint may have come before; markup then shows as typed.
    setTextFormat(Qt::PlainText);
    setText(text);
    Place(globalPoint, maxWidth);
}

void THintWindow::ShowRichHint(const QString& html, QPoint globalPoint, int maxWidth)
{
    if (html.isEmpty()) {
        hide();
        return;
    }
    setTextFormat(Qt::RichText);
    setText(html);
    Place(globalPoint, maxWidth);
}

void THintWindow::Place(QPoint globalPoint, int widthLimit)
{
    const int maxWidth = widthLimit > 0 ? widthLimit : MaxWidthAt(globalPoint);
    // A word-wrapped label asks for a narrow width; the text's own width, up to
    // the limit, keeps short hints on one line.
    setMaximumWidth(maxWidth);
    setWordWrap(false);
    const int natural = sizeHint().width();
    setWordWrap(natural > maxWidth);
    const int width = std::min(natural, maxWidth);
    // With a limit of 640, a text 900 wide wraps at 640 and gets the height for that width; one
    // 200 wide stays on one line.
    const int height = wordWrap() ? heightForWidth(width) : sizeHint().height();
    QRect rect(globalPoint, QSize(width, height));
    if (const QScreen* screen = QGuiApplication::screenAt(globalPoint)) {
        const QRect area = screen->availableGeometry();
        if (rect.right() > area.right())
            rect.moveRight(area.right());
        if (rect.bottom() > area.bottom())
            rect.moveBottom(area.bottom());
        // Left and top are corrected last, so a hint larger than the area still shows its
        // beginning.
        rect.moveLeft(std::max(rect.left(), area.left()));
        rect.moveTop(std::max(rect.top(), area.top()));
    }
    setGeometry(rect);
    show();
    raise();
}
