/*
 * The tests encode pictures as GIF, decode them with Qt and compare pixels. Pictures that fit the
 * 256-entry colour table must come back exactly, apart from alpha, which GIF reduces to
 * transparent or opaque. Pictures with more colours may deviate by a limited amount but must
 * encode the same way each time. Images that cannot be encoded give an empty result.
 */
#include "render/gifencoder.h"

#include "render/imagefixtures.h"
#include "testsupport/qtprinters.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Pixels with alpha 0 compare as transparent whatever their colour.
void ExpectSamePixels(const QImage& actual, const QImage& expected)
{
    // Stops on a size mismatch, since the loops below would otherwise read outside the smaller
    // picture.
    ASSERT_EQ(actual.size(), expected.size());
    int mismatches = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QRgb got = actual.pixel(x, y);
            // Partly transparent pixels are expected to come back opaque with their colour kept:
            // 0x80102030 must return as 0xFF102030.
            const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : got == (want | 0xFF000000u);
            // The counter moves only for a wrong pixel, and after five reports the rest stay
            // quiet, so a broken picture does not flood the log.
            if (!same && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got
                              << " instead of " << want;
        }
    }
}

QImage Noise(int width, int height, int colors, bool withTransparent)
{
    // The fixed seed gives the same picture on each run, so a failure can be repeated.
    QRandomGenerator random(42);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The index is the red channel, so different indexes are different colours. With
            // transparency, index 0 becomes the transparent one, and 256 indexes give 255 colours
            // plus transparency, which just fills the table.
            const int index = int(random.bounded(colors));
            image.setPixel(x, y,
                           withTransparent && index == 0 ? qRgba(9, 9, 9, 0)
                                                         : qRgb(index, 255 - index, index / 2));
        }
    }
    return image;
}

} // namespace

TEST(GifEncoder, FewColoursRoundTripExactly)
{
    QImage single(1, 1, QImage::Format_RGB32);
    single.fill(qRgb(12, 34, 56));
    QImage twoColours(5, 3, QImage::Format_ARGB32);
    twoColours.fill(qRgb(255, 255, 255));
    twoColours.setPixel(2, 1, qRgb(0, 0, 0));
    QImage allTransparent(4, 4, QImage::Format_ARGB32);
    allTransparent.fill(Qt::transparent);

    struct TCase
    {
        const char* name;
        QImage image;
    } cases[] = {
        {"one pixel", single},
        {"two colours", twoColours},
        {"only transparent", allTransparent},
        {"corner pattern", CornerPattern(7, 5)},
        // Large enough that the string table fills up and is cleared many times.
        {"256 colours", Noise(300, 200, 256, false)},
        {"255 colours and transparency", Noise(300, 200, 256, true)},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray gif = EncodeGif(test.image);
        ASSERT_TRUE(gif.startsWith("GIF89a"));
        ExpectSamePixels(DecodedByQt(gif), test.image.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(GifEncoder, ManyColoursAreReducedCloselyAndDeterministically)
{
    // Red and green together make each of the 128 x 64 pixels a different colour, 8192 in all, far
    // more than the table holds. The top row has alpha 1, the lowest value that must still come
    // out opaque.
    QImage gradient(128, 64, QImage::Format_ARGB32);
    for (int y = 0; y < gradient.height(); ++y) {
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgba(2 * x, 4 * y, 255 - 2 * x, y == 0 ? 1 : 255));
    }
    const QByteArray gif = EncodeGif(gradient);
    EXPECT_EQ(EncodeGif(gradient), gif);

    const QImage decoded = DecodedByQt(gif);
    ASSERT_EQ(decoded.size(), gradient.size());
    int worst = 0;
    for (int y = 0; y < gradient.height(); ++y) {
        for (int x = 0; x < gradient.width(); ++x) {
            const QRgb want = gradient.pixel(x, y);
            const QRgb got = decoded.pixel(x, y);
            EXPECT_EQ(qAlpha(got), 255) << "any alpha above 0 is opaque";
            // Keeps the largest error of a single channel over the whole picture, so one badly
            // matched pixel is enough to fail the limit of 16.
            worst = std::max({worst, std::abs(qRed(got) - qRed(want)),
                              std::abs(qGreen(got) - qGreen(want)),
                              std::abs(qBlue(got) - qBlue(want))});
        }
    }
    EXPECT_LE(worst, 16);
}

TEST(GifEncoder, RefusesWhatGifCannotHold)
{
    EXPECT_TRUE(EncodeGif(QImage()).isEmpty());
    // GIF stores width and height in 16 bits, so 65535 is the largest side and 65536 is one too
    // many.
    EXPECT_TRUE(EncodeGif(QImage(65536, 1, QImage::Format_ARGB32)).isEmpty());
}
