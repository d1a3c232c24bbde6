/*
 * Checks how TImageList cuts a strip into equally sized pictures, hands them out by index and
 * draws them, and then that the built-in class picture lists hold usable pictures. Most strips are
 * painted by the tests with known colours, so a wrong cut, order or transparency shows up as a
 * wrong pixel. AddImageStrip answers the index of the first picture it added, or -1 when it added
 * none, and the tests lean on that together with Count.
 */
#include "render/imagelist.h"

#include "render/classimages.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A strip whose tile n (row by row) is filled with the grey level 10 * (n + 1),
// so a picture tells which tile it was cut from.
QImage NumberedStrip(int columns, int rows, int tile, QImage::Format format)
{
    QImage strip(columns * tile, rows * tile, format);
    strip.fill(Qt::transparent);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // With 3 columns, the last tile of the second row gets 10 * (1 * 3 + 2 + 1) = 60.
            // Levels must stay within 255, which leaves room for 25 tiles.
            const int level = 10 * (row * columns + column + 1);
            for (int y = 0; y < tile; ++y)
                for (int x = 0; x < tile; ++x)
                    strip.setPixel(column * tile + x, row * tile + y, qRgb(level, level, level));
        }
    return strip;
}

int Level(const QImage& picture)
{
    // One pixel is enough because a tile has a single grey level; the tile must be at least 2 x 2.
    return qRed(picture.pixel(1, 1));
}

TEST(ImageList, AddImageStripCutsWholeTilesRowByRow)
{
    struct Case
    {
        const char* name;
        QSize stripSize;
        int added;
    };
    // Only whole 16 x 16 tiles count: 40 x 20 gives 40 / 16 = 2 columns and 20 / 16 = 1 row, and
    // the remaining 8 columns and 4 rows are lost.
    const Case cases[] = {
        {"one row", {48, 16}, 3},
        {"two rows", {32, 32}, 4},
        {"part tiles dropped", {40, 20}, 2},
        {"narrower than a tile", {15, 16}, 0},
        {"lower than a tile", {64, 15}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TImageList list(16, 16);
        // With a picture already in the list, a correct answer for the next strip is 1, which a
        // method that always answers 0 would miss.
        list.AddImageStrip(NumberedStrip(1, 1, 16, QImage::Format_ARGB32)); // one already there
        QImage strip(c.stripSize, QImage::Format_ARGB32);
        strip.fill(qRgb(50, 50, 50));
        const int first = list.AddImageStrip(strip);
        EXPECT_EQ(list.Count(), 1 + c.added);
        EXPECT_EQ(first, c.added ? 1 : -1);
        for (int i = 1; i < list.Count(); ++i)
            EXPECT_EQ(list.Picture(i).size(), QSize(16, 16));
    }

    TImageList list(8, 8);
    ASSERT_EQ(list.AddImageStrip(NumberedStrip(3, 2, 8, QImage::Format_ARGB32)), 0);
    std::vector<int> levels;
    for (int i = 0; i < list.Count(); ++i)
        levels.push_back(Level(list.Picture(i)));
    EXPECT_EQ(levels, (std::vector<int>{10, 20, 30, 40, 50, 60}));
    // Six pictures make 0 to 5 the valid indices; one past the end and a negative index both give
    // a null picture.
    EXPECT_TRUE(list.Picture(6).isNull());
    EXPECT_TRUE(list.Picture(-1).isNull());
    EXPECT_EQ(list.AddImageStrip(QImage()), -1);
}

TEST(ImageList, StripTransparency)
{
    // With alpha: partial coverage survives the cut.
    QImage alpha(4, 4, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    alpha.setPixel(1, 2, qRgba(200, 0, 0, 128));
    TImageList withAlpha(4, 4);
    withAlpha.AddImageStrip(alpha);
    const QImage picture = withAlpha.Picture(0);
    EXPECT_TRUE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.pixelColor(1, 2).alpha(), 128);
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);

    // Without alpha: the bottom-left pixel's colour is the background.
    QImage opaque(8, 4, QImage::Format_RGB32);
    // The 8 x 4 strip becomes two tiles. The green pixel at (6, 3) lands in the second one at (6 -
    // 4, 3) = (2, 3), and the magenta around it has to turn transparent in both.
    opaque.fill(qRgb(255, 0, 255));
    opaque.setPixel(1, 1, qRgb(0, 0, 200));
    opaque.setPixel(6, 3, qRgb(0, 120, 0));
    TImageList masked(4, 4);
    ASSERT_EQ(masked.AddImageStrip(opaque), 0);
    ASSERT_EQ(masked.Count(), 2);
    EXPECT_EQ(masked.Picture(0).pixelColor(0, 3).alpha(), 0);
    EXPECT_EQ(masked.Picture(0).pixelColor(1, 1), QColor(0, 0, 200));
    EXPECT_EQ(masked.Picture(1).pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(masked.Picture(1).pixelColor(2, 3), QColor(0, 120, 0));
}

TEST(ImageList, DrawPlacesThePictureAndIgnoresUnknownIndices)
{
    TImageList list(4, 4);
    QImage strip(4, 4, QImage::Format_ARGB32);
    strip.fill(qRgb(0, 0, 255));
    list.AddImageStrip(strip);

    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter painter(&target);
    // The 4 x 4 picture covers columns 10 to 13 and rows 5 to 8, so the checks below look at its
    // first and last pixel and at the neighbours just outside.
    list.Draw(painter, 10, 5, 0);
    // The list holds one picture, so index 1 is unknown and (0, 0) has to stay white.
    list.Draw(painter, 0, 0, 1);
    list.Draw(painter, 0, 10, 0, TImageDrawing::Dimmed);
    painter.end();

    EXPECT_EQ(target.pixelColor(10, 5), QColor(0, 0, 255));
    EXPECT_EQ(target.pixelColor(13, 8), QColor(0, 0, 255));
    EXPECT_EQ(target.pixelColor(14, 8), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(9, 5), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::white));
    // Dimmed: grey, and mostly the background showing through.
    const QColor dimmed = target.pixelColor(1, 11);
    // The picture is pure blue, so equal red and blue show that its colour was taken out.
    EXPECT_EQ(dimmed.red(), dimmed.blue());
    EXPECT_GT(dimmed.lightness(), 150);
    EXPECT_LT(dimmed.lightness(), 255);
}

// Every picture that code asks for by name is in its list, has the list's size,
// shows something and keeps a transparent background.
TEST(ClassImages, NamedPicturesArePresent)
{
    struct Case
    {
        const char* name;
        const TImageList& list;
        int size;
        int index;
    };
    const Case cases[] = {
        {"collapsed", ClassCharImages(), 12, ClassImageIndex(TClassCharImage::Collapsed)},
        {"expanded", ClassCharImages(), 12, ClassImageIndex(TClassCharImage::Expanded)},
        {"small element", ClassSmallImages(), 16, ClassImageIndex(TClassSmallImage::Element)},
        {"small disabled", ClassSmallImages(), 16, ClassImageIndex(TClassSmallImage::Disabled)},
        {"large element", ClassLargeImages(), 32, ClassImageIndex(TClassLargeImage::Element)},
        {"large disabled", ClassLargeImages(), 32, ClassImageIndex(TClassLargeImage::Disabled)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.list.Size(), QSize(c.size, c.size));
        const QImage picture = c.list.Picture(c.index);
        // An ASSERT leaves the whole test here, because the pixel loops below need a real picture.
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(c.size, c.size));
        int covered = 0;
        int clear = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                const int alpha = qAlpha(picture.pixel(x, y));
                // A comparison adds 0 or 1. Partly transparent pixels count neither as covered nor
                // as clear.
                covered += alpha == 255;
                clear += alpha == 0;
            }
        EXPECT_GE(covered, c.size); // at least a row's worth of solid pixels
        EXPECT_GT(clear, 0);
    }
    // Two names that led to the same picture would pass every check above, so the pair is compared
    // as well.
    EXPECT_NE(ClassCharImages().Picture(ClassImageIndex(TClassCharImage::Collapsed)),
              ClassCharImages().Picture(ClassImageIndex(TClassCharImage::Expanded)));
}

TEST(ClassImages, UnknownStripAddsNothing)
{
    TImageList list(16, 16);
    EXPECT_EQ(AddImageStripResource(list, QStringLiteral("noSuchStrip")), -1);
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
