#include "app/cursors.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct TBeamCase
{
    const char* name;
    int number;
};

// The numbers are written out: text elements answer 10 + their cursor kind.
const TBeamCase kBeams[] = {
    {"field", 10},     {"field with elements", 11}, {"drop-down field", 12},
    {"container", 13}, {"container text", 14},
};

bool IsDark(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qGray(pixel) < 64;
}

bool IsLight(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qGray(pixel) > 192;
}

QImage PictureOf(int number)
{
    return CursorForNumber(number).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

class CursorsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterProgramCursors(); }
};

TEST_F(CursorsTest, EveryBeamIsABlackPictureWithAWhiteOutline)
{
    for (const TBeamCase& beam : kBeams) {
        SCOPED_TRACE(beam.name);
        const QCursor cursor = CursorForNumber(beam.number);
        EXPECT_EQ(Qt::BitmapCursor, cursor.shape());
        const QImage picture = PictureOf(beam.number);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(QSize(kCursorPictureSize, kCursorPictureSize), picture.size());
        int dark = 0;
        int light = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                dark += IsDark(picture.pixel(x, y));
                light += IsLight(picture.pixel(x, y));
            }
        // A stem and two bars at the least; the outline surrounds them, so it is larger.
        EXPECT_GE(dark, 25);
        EXPECT_GT(light, dark);
    }
}

TEST_F(CursorsTest, HotSpotIsTheMiddleOfTheStem)
{
    for (const TBeamCase& beam : kBeams) {
        SCOPED_TRACE(beam.name);
        const QPoint hot = CursorForNumber(beam.number).hotSpot();
        const QImage picture = PictureOf(beam.number);
        ASSERT_TRUE(picture.rect().contains(hot));
        ASSERT_TRUE(IsDark(picture.pixel(hot)));
        // The dark run of the stem through the hot spot reaches as far up as down.
        int top = hot.y();
        while (top > 0 && IsDark(picture.pixel(hot.x(), top - 1)))
            --top;
        int bottom = hot.y();
        while (bottom + 1 < picture.height() && IsDark(picture.pixel(hot.x(), bottom + 1)))
            ++bottom;
        EXPECT_GE(bottom - top, 15) << "a stem, not a mark";
        EXPECT_LE(std::abs((top + bottom) / 2 - hot.y()), 1) << top << ".." << bottom;
        // A stem is thin: the pixels beside it are outline, not more beam.
        EXPECT_FALSE(IsDark(picture.pixel(hot.x() - 1, hot.y())));
        EXPECT_FALSE(IsDark(picture.pixel(hot.x() + 1, hot.y())));
    }
}

TEST_F(CursorsTest, TheFiveBeamsDiffer)
{
    std::vector<QImage> pictures;
    for (const TBeamCase& beam : kBeams)
        pictures.push_back(PictureOf(beam.number));
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << kBeams[i].name << " vs " << kBeams[j].name;
}

TEST_F(CursorsTest, TheExpandButtonArrowPointsWithItsTip)
{
    // Expand buttons answer the number 2.
    const QCursor cursor = CursorForNumber(2);
    EXPECT_EQ(Qt::BitmapCursor, cursor.shape());
    const QImage picture = PictureOf(2);
    const QPoint hot = cursor.hotSpot();
    // The tip is the topmost dark pixel; the hot spot lies on it or next to it.
    QPoint tip(-1, -1);
    for (int y = 0; y < picture.height() && tip.y() < 0; ++y)
        for (int x = 0; x < picture.width() && tip.y() < 0; ++x)
            if (IsDark(picture.pixel(x, y)))
                tip = QPoint(x, y);
    EXPECT_LE((tip - hot).manhattanLength(), 2) << tip.x() << "," << tip.y();
    for (const TBeamCase& beam : kBeams)
        EXPECT_NE(picture, PictureOf(beam.number)) << beam.name;
}

TEST_F(CursorsTest, SystemShapesForTheLinkAndEverythingUnregistered)
{
    // Kind 11, over a link, arrives as 10 + 11.
    EXPECT_EQ(Qt::PointingHandCursor, CursorForNumber(21).shape());
    for (int number : {kCursorDefault, -1, 9, 15, 20, 22, 255, 1000}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Qt::ArrowCursor, CursorForNumber(number).shape());
    }
}

TEST_F(CursorsTest, MissingPictureRegistersNothing)
{
    EXPECT_FALSE(RegisterCursorPicture(250, QStringLiteral("crNoSuchCursor"), {16, 16}));
    EXPECT_EQ(Qt::ArrowCursor, CursorForNumber(250).shape());
}

} // namespace
