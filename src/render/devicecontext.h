#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringView>

class QPaintDevice;

enum class TFontPitch { Default = 0, Variable = 1, Fixed = 2 };

using TFontStyles = quint8;
enum TFontStyle : TFontStyles {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

// Our font and measuring layer. Every font is sized in pixels for one fixed
// logical resolution and every measurement is taken on a picture of that
// resolution, so layout is the same on any screen, on a printer's sheet and on
// the offscreen platform. Fonts are values: a caller keeps a copy as long as it
// needs one. Needs a QGuiApplication while fonts are made or measured.
class TDeviceContextManager
{
public:
    static constexpr int kLogicalDpi = 96;

    // The one shared manager, made on first use and kept until the program ends.
    static TDeviceContextManager& Instance();

    TDeviceContextManager();
    TDeviceContextManager(const TDeviceContextManager&) = delete;
    TDeviceContextManager& operator=(const TDeviceContextManager&) = delete;

    int LogicalDpiY() const { return kLogicalDpi; }
    // The pixel height of a font of that many points at the logical resolution, rounded.
    static int PointsToPixels(qreal points);

    // A font of family (empty: the application's default family) and size in
    // points. Sizes of zero or less give the application's default size. Bold,
    // italic, underline and strike-out follow the style bits.
    QFont CreateFont(const QString& family, qreal points, TFontPitch pitch = TFontPitch::Default,
                     TFontStyles style = 0) const;

    // A 1 x 1 picture of the logical resolution, for measuring only.
    QPaintDevice* Device();
    QFontMetricsF Metrics(const QFont& font) const;
    // Whole pixels a text takes in font: the advance, rounded up.
    int TextWidth(const QFont& font, QStringView text) const;
    // The height of a line of the font (ascent plus descent), rounded up.
    int LineHeight(const QFont& font) const;

    // Gives picture the logical resolution, so fonts drawn into it and measured
    // against it agree with the measurements above.
    static void SetLogicalResolution(QImage& picture);

private:
    QImage m_device;
};

// Rounds a measured advance or height up to whole pixels, forgiving the last
// fraction of a 26.6 fixed-point unit so that exact values stay exact.
int CeilToPixels(qreal value);
