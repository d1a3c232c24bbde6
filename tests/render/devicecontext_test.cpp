/*
 * These tests pin down that fonts and text measurements follow a fixed 96 dpi and not the screen
 * or paint device in use. Fonts made by the shared manager carry a pixel size worked out from
 * points, and the widths and heights it returns are compared with Qt's own metrics on pictures of
 * different resolution. Measurements become whole pixels through CeilToPixels, which is tested by
 * itself at the end.
 */
#include "render/devicecontext.h"

#include "render/guiapplication.h"
#include "testsupport/qtprinters.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

class DeviceContextTest : public testing::Test
{
protected:
    // Runs before each test, because fonts need the application object; repeated calls find the
    // existing one and return.
    void SetUp() override { EnsureGuiApplication(); }

    static QImage PictureAt(int dpi)
    {
        QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
        // Qt stores resolution in dots per metre and an inch is 0.0254 m, so 96 dpi becomes 3780
        // and 144 dpi becomes 5669 after rounding.
        picture.setDotsPerMeterX(qRound(dpi / 0.0254));
        picture.setDotsPerMeterY(qRound(dpi / 0.0254));
        return picture;
    }
};

TEST_F(DeviceContextTest, FontsTakeTheirPixelSizeFromPointsAtTheLogicalResolution)
{
    // Pixels are points times 96 / 72, rounded to nearest: 10 gives 13.33 and so 13, while 11
    // gives 14.67 and so 15.
    struct Case
    {
        qreal points;
        int pixels;
    } const cases[] = {{10, 13}, {11, 15}, {13, 17}, {15, 20}, {8, 11}};
    const TDeviceContextManager& manager = TDeviceContextManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(manager.CreateFont(QStringLiteral("Arial"), c.points).pixelSize(), c.pixels);
    }
    EXPECT_EQ(manager.LogicalDpiY(), 96);
}

TEST_F(DeviceContextTest, StyleBitsAndPitch)
{
    const TDeviceContextManager& manager = TDeviceContextManager::Instance();
    const QFont plain = manager.CreateFont(QStringLiteral("Arial"), 10);
    EXPECT_EQ(plain.weight(), QFont::Normal);
    EXPECT_FALSE(plain.italic() || plain.underline() || plain.strikeOut());

    // The styles are independent bits joined with |, and each must reach its own font attribute.
    const QFont all = manager.CreateFont(QStringLiteral("Arial"), 10, TFontPitch::Default,
                                         fsBold | fsItalic | fsUnderline | fsStrikeOut);
    EXPECT_EQ(all.weight(), QFont::Bold);
    EXPECT_TRUE(all.italic());
    EXPECT_TRUE(all.underline());
    EXPECT_TRUE(all.strikeOut());

    EXPECT_TRUE(
        manager.CreateFont(QStringLiteral("Courier New"), 10, TFontPitch::Fixed).fixedPitch());
    // No family and no size: the application's font, still sized for 96 dpi.
    const QFont fallback = manager.CreateFont(QString(), 0);
    EXPECT_EQ(fallback.family(), QGuiApplication::font().family());
    EXPECT_GT(fallback.pixelSize(), 0);
}

// Layout must not move when the same document is shown on another screen or on
// the offscreen platform: measurements agree with a 96 dpi picture whatever the
// resolution of the screen or of the device measured on.
TEST_F(DeviceContextTest, MeasuringDoesNotDependOnTheScreenResolution)
{
    TDeviceContextManager& manager = TDeviceContextManager::Instance();
    const QFont font = manager.CreateFont(QStringLiteral("Calibri"), 11);
    const QImage at96 = PictureAt(96);
    const QImage at144 = PictureAt(144);
    const QStringList texts = {QStringLiteral("0"), QStringLiteral("Page title"),
                               QStringLiteral("WWWiii 123"), QStringLiteral("Ünïcödé ß")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Text must fit its box, so the fractional advance is rounded up. The same rounding is
        // applied to Qt's figure on each device before comparing.
        const int width = manager.TextWidth(font, text);
        EXPECT_GT(width, 0);
        EXPECT_EQ(width, CeilToPixels(QFontMetricsF(font, &at96).horizontalAdvance(text)));
        EXPECT_EQ(width, CeilToPixels(QFontMetricsF(font, &at144).horizontalAdvance(text)));
        EXPECT_EQ(width, CeilToPixels(QFontMetricsF(font).horizontalAdvance(text)));
    }
    EXPECT_EQ(manager.LineHeight(font), CeilToPixels(QFontMetricsF(font, &at96).height()));
    EXPECT_EQ(manager.LineHeight(font), CeilToPixels(QFontMetricsF(font, &at144).height()));

    // The same request in points would follow the device, so the comparison
    // with the 144 dpi picture is not vacuous.
    QFont byPoints(QStringLiteral("Calibri"));
    byPoints.setPointSize(11);
    EXPECT_NE(QFontMetricsF(byPoints, &at96).height(), QFontMetricsF(byPoints, &at144).height());
}

TEST_F(DeviceContextTest, MeasuringDeviceHasTheLogicalResolution)
{
    TDeviceContextManager& manager = TDeviceContextManager::Instance();
    EXPECT_EQ(manager.Device()->logicalDpiY(), 96);
    // Empty text has width 0, without a minimum of one pixel.
    EXPECT_EQ(manager.TextWidth(manager.CreateFont(QStringLiteral("Arial"), 10), u""), 0);

    // A different size and format from the other pictures; both axes must be set.
    QImage picture(2, 2, QImage::Format_ARGB32);
    TDeviceContextManager::SetLogicalResolution(picture);
    EXPECT_EQ(picture.logicalDpiX(), 96);
    EXPECT_EQ(picture.logicalDpiY(), 96);
}

TEST(DeviceContext, CeilToPixelsKeepsExactValues)
{
    EXPECT_EQ(CeilToPixels(14.0), 14);
    // A plain ceiling would turn 14.000000001 into 15 and widen text by a pixel through
    // floating-point noise. A real fraction such as 14.25 still goes up to 15.
    EXPECT_EQ(CeilToPixels(14.0 + 1e-9), 14);
    EXPECT_EQ(CeilToPixels(14.25), 15);
    EXPECT_EQ(CeilToPixels(0), 0);
}

} // namespace
