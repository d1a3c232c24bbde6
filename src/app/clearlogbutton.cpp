/*
 * Paints a small rounded button whose picture follows a message level and whose face follows the
 * mouse. SetLevel turns the level into a picture index and asks for a repaint; the hover handlers
 * set a flag and do the same. paintEvent draws from that state alone, layering face, outline and
 * picture.
 */
#include "app/clearlogbutton.h"

#include "elements/elementmessages.h"
#include "render/classimages.h"
#include "render/imagelist.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kImageSize = 12;

// The four pictures, in the order of ImageIndexOf.
const TImageList& ClearLogImages()
{
    // Built on the first call and shared by all buttons; the list is never deleted, so no
    // destructor runs for it at exit.
    static TImageList* const images = [] {
        auto* list = new TImageList(kImageSize, kImageSize);
        AddImageStripResource(*list, QStringLiteral("baClearLogImages"));
        return list;
    }();
    return *images;
}

} // namespace

TClearLogButton::TClearLogButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    resize(sizeHint());
}

int TClearLogButton::ImageIndexOf(TMessageLevel level)
{
    switch (level) {
    case TMessageLevel::Hint:
        return 1;
    case TMessageLevel::Warning:
        return 2;
    case TMessageLevel::Error:
        return 3;
    default:
        return 0;
    }
}

void TClearLogButton::SetLevel(TMessageLevel level)
{
    // Compares pictures, not levels: two levels that share picture 0 cause no repaint.
    const int index = ImageIndexOf(level);
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    update();
}

QSize TClearLogButton::sizeHint() const
{
    return QSize(kImageSize + 20, kImageSize + 4);
}

void TClearLogButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel pen on whole pixels and keeps the outline inside
    // the widget.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(outline, kCornerSize / 2.0, kCornerSize / 2.0);
    QColor face = palette().color(QPalette::Button);
    // Pressed wins over hovered, as the mouse is normally over the button in both cases.
    if (isDown())
        face = face.darker(115);
    else if (m_hot)
        face = face.lighter(108);
    painter.fillPath(path, face);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawPath(path);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Centred in the current size: at the size hint of 32 by 16 the picture starts at 10, 2.
    ClearLogImages().Draw(painter, (width() - kImageSize) / 2, (height() - kImageSize) / 2,
                          m_imageIndex);
}

void TClearLogButton::enterEvent(QEnterEvent* event)
{
    m_hot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TClearLogButton::leaveEvent(QEvent* event)
{
    m_hot = false;
    update();
    QAbstractButton::leaveEvent(event);
}
