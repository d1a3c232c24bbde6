/*
 * Builds fonts with pixel sizes and measures text against one tiny shared picture. CreateFont
 * starts from the application's font and overrides size, style and hinting; TextWidth and
 * LineHeight then pass through Metrics, which binds the font to the picture, and CeilToPixels,
 * which makes whole pixels of the result. The constructor sets the picture's resolution before
 * anything can be measured on it.
 */
#include "render/devicecontext.h"

#include <QGuiApplication>
#include <QtMath>

namespace {

constexpr qreal kDefaultPoints = 9;
// QImage keeps its resolution in dots per metre; 3780 reads back as 96 dpi.
constexpr int kDotsPerMeter = 3780;

qreal DefaultPoints()
{
    // pointSizeF answers -1 for a font sized in pixels, so such an application font ends in the
    // fallback, as does a missing application.
    const qreal points = qGuiApp ? QGuiApplication::font().pointSizeF() : -1;
    return points > 0 ? points : kDefaultPoints;
}

} // namespace

int CeilToPixels(qreal value)
{
    // Takes off half of a 1/64 unit before rounding up: 12.005 stays 12, while 12 + 1/64 becomes
    // 13.
    return qCeil(value - 1.0 / 128);
}

TDeviceContextManager& TDeviceContextManager::Instance()
{
    static TDeviceContextManager manager;
    return manager;
}

TDeviceContextManager::TDeviceContextManager() : m_device(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    SetLogicalResolution(m_device);
    m_device.fill(Qt::transparent);
}

int TDeviceContextManager::PointsToPixels(qreal points)
{
    // A point is 1/72 inch, so 9 points give 9 * 96 / 72 = 12 pixels.
    return qRound(points * kLogicalDpi / 72);
}

QFont TDeviceContextManager::CreateFont(const QString& family, qreal points, TFontPitch pitch,
                                        TFontStyles style) const
{
    QFont font = qGuiApp ? QGuiApplication::font() : QFont();
    if (!family.isEmpty())
        font.setFamily(family);
    // A pixel size keeps the screen's resolution out of every later measurement.
    font.setPixelSize(qMax(1, PointsToPixels(points > 0 ? points : DefaultPoints())));
    // Each style is set or cleared explicitly, because the application font copied above may
    // itself be bold or italic.
    font.setWeight(style & fsBold ? QFont::Bold : QFont::Normal);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    switch (pitch) {
    case TFontPitch::Fixed:
        font.setFixedPitch(true);
        font.setStyleHint(QFont::Monospace);
        break;
    case TFontPitch::Variable:
        font.setFixedPitch(false);
        break;
    case TFontPitch::Default:
        break;
    }
    // Hinting snaps advances to the grid of the platform's rasterizer settings,
    // which differ between a desktop session and the offscreen platform.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPaintDevice* TDeviceContextManager::Device()
{
    return &m_device;
}

QFontMetricsF TDeviceContextManager::Metrics(const QFont& font) const
{
    return QFontMetricsF(font, &m_device);
}

int TDeviceContextManager::TextWidth(const QFont& font, QStringView text) const
{
    if (text.isEmpty())
        return 0;
    return CeilToPixels(Metrics(font).horizontalAdvance(text.toString()));
}

int TDeviceContextManager::LineHeight(const QFont& font) const
{
    return CeilToPixels(Metrics(font).height());
}

void TDeviceContextManager::SetLogicalResolution(QImage& picture)
{
    picture.setDotsPerMeterX(kDotsPerMeter);
    picture.setDotsPerMeterY(kDotsPerMeter);
}
