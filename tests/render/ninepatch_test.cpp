/*
 * Checks how a small image is cut into nine cells and drawn as a frame of any size. The first test
 * compares the computed cells with a table, the second checks the tinting of a piece, and the last
 * two paint frames and read the pixels back. Cells are numbered row by row from the top left: 0,
 * 2, 6 and 8 are the corners, 1, 3, 5 and 7 the edges, 4 the middle. The last test builds its
 * reference picture from the same slicing function, so it relies on the table test for the
 * geometry.
 */
#include "render/ninepatch.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <ostream>

// Called by GoogleTest when a comparison fails. It is found through the namespace of its argument,
// so it cannot move into the unnamed namespace below.
void PrintTo(const TNineSliceCell& cell, std::ostream* os)
{
    auto rect = [os](const QRect& r) {
        *os << '(' << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
    };
    *os << "cell " << cell.index << ' ';
    rect(cell.source);
    *os << " -> ";
    rect(cell.target);
    *os << " mode " << int(cell.mode);
}

namespace {

// One-letter forms keep each expected cell on one line of the table.
constexpr TFillMode S = TFillMode::Stretch;
constexpr TFillMode T = TFillMode::Tile;
constexpr TFillMode E = TFillMode::Empty;

// One row of the table. The first four modes belong to the edges and the fifth to the middle;
// corners are stretched whatever the modes say. An empty modes value stretches everything. Cells
// missing from the list are expected not to be drawn.
struct SliceCase
{
    const char* name;
    QSize piece;
    QMargins zone;
    QRect target;
    TFillModes modes;
    std::vector<TNineSliceCell> cells;
};

// The element piece of the built-in theme: 23 x 23 with 11-pixel borders.
const QSize kElement(23, 23);
// On the 23-pixel piece this leaves a middle of 23 - 11 - 11 = 1 pixel, at column and row 11.
const QMargins kZone11(11, 11, 11, 11);

TEST(NinePatch, SlicesPieceAndTargetIntoCells)
{
    // A cell reads index, source, target, mode. When the target is too small, the borders share it
    // in proportion: 12 and 4 in a width of 8 become 8 * 12 / 16 = 6 and 2. At a width of 1 the
    // half pixel goes to the left border and the right one vanishes, so only cell 0 is left. When
    // it is large, the middle takes the rest: 2000 - 22 = 1978, and the right border starts at
    // 1989.
    const SliceCase cases[] = {
        {"narrower than both borders: they share the width, no middle",
         kElement,
         kZone11,
         QRect(0, 0, 10, 10),
         {},
         {{0, QRect(0, 0, 11, 11), QRect(0, 0, 5, 5), S},
          {2, QRect(12, 0, 11, 11), QRect(5, 0, 5, 5), S},
          {6, QRect(0, 12, 11, 11), QRect(0, 5, 5, 5), S},
          {8, QRect(12, 12, 11, 11), QRect(5, 5, 5, 5), S}}},
        {"1 x 1 keeps the scaled-down top-left corner",
         kElement,
         kZone11,
         QRect(7, 9, 1, 1),
         {},
         {{0, QRect(0, 0, 11, 11), QRect(7, 9, 1, 1), S}}},
        {"unequal borders shrink in proportion",
         QSize(20, 4),
         QMargins(12, 0, 4, 0),
         QRect(0, 0, 8, 4),
         {},
         {{3, QRect(0, 0, 12, 4), QRect(0, 0, 6, 4), S},
          {5, QRect(16, 0, 4, 4), QRect(6, 0, 2, 4), S}}},
        {"exactly border-sized: corners one to one",
         kElement,
         kZone11,
         QRect(0, 0, 22, 22),
         {},
         {{0, QRect(0, 0, 11, 11), QRect(0, 0, 11, 11), S},
          {2, QRect(12, 0, 11, 11), QRect(11, 0, 11, 11), S},
          {6, QRect(0, 12, 11, 11), QRect(0, 11, 11, 11), S},
          {8, QRect(12, 12, 11, 11), QRect(11, 11, 11, 11), S}}},
        {"2000 x 2000 stretched",
         kElement,
         kZone11,
         QRect(0, 0, 2000, 2000),
         {},
         {{0, QRect(0, 0, 11, 11), QRect(0, 0, 11, 11), S},
          {1, QRect(11, 0, 1, 11), QRect(11, 0, 1978, 11), S},
          {2, QRect(12, 0, 11, 11), QRect(1989, 0, 11, 11), S},
          {3, QRect(0, 11, 11, 1), QRect(0, 11, 11, 1978), S},
          {4, QRect(11, 11, 1, 1), QRect(11, 11, 1978, 1978), S},
          {5, QRect(12, 11, 11, 1), QRect(1989, 11, 11, 1978), S},
          {6, QRect(0, 12, 11, 11), QRect(0, 1989, 11, 11), S},
          {7, QRect(11, 12, 1, 11), QRect(11, 1989, 1978, 11), S},
          {8, QRect(12, 12, 11, 11), QRect(1989, 1989, 11, 11), S}}},
        {"2000 x 2000 tiled edges, empty middle",
         QSize(6, 6),
         QMargins(1, 1, 1, 1),
         QRect(0, 0, 2000, 2000),
         {T, T, T, T, E},
         {{0, QRect(0, 0, 1, 1), QRect(0, 0, 1, 1), S},
          {1, QRect(1, 0, 4, 1), QRect(1, 0, 1998, 1), T},
          {2, QRect(5, 0, 1, 1), QRect(1999, 0, 1, 1), S},
          {3, QRect(0, 1, 1, 4), QRect(0, 1, 1, 1998), T},
          {5, QRect(5, 1, 1, 4), QRect(1999, 1, 1, 1998), T},
          {6, QRect(0, 5, 1, 1), QRect(0, 1999, 1, 1), S},
          {7, QRect(1, 5, 4, 1), QRect(1, 1999, 1998, 1), T},
          {8, QRect(5, 5, 1, 1), QRect(1999, 1999, 1, 1), S}}},
        {"tiled 1 x 1 and border-sized frames draw only corners",
         QSize(6, 6),
         QMargins(1, 1, 1, 1),
         QRect(3, 3, 1, 1),
         {T, T, T, T, T},
         {{0, QRect(0, 0, 1, 1), QRect(3, 3, 1, 1), S}}},
        {"2000 x 2000 without zone: the middle is the whole piece",
         QSize(12, 12),
         QMargins(),
         QRect(0, 0, 2000, 2000),
         {S, S, S, S, T},
         {{4, QRect(0, 0, 12, 12), QRect(0, 0, 2000, 2000), T}}},
        {"empty middle and no zone draws nothing",
         QSize(150, 129),
         QMargins(),
         QRect(0, 0, 50, 20),
         {S, S, S, S, E},
         {}},
        {"a zone wider than the piece is cut to it",
         QSize(5, 3),
         kZone11,
         QRect(0, 0, 40, 40),
         {},
         {{0, QRect(0, 0, 5, 3), QRect(0, 0, 5, 3), S},
          {3, QRect(0, 3, 5, 0), QRect(0, 3, 5, 37), S}}},
        {"an empty target draws nothing", kElement, kZone11, QRect(0, 0, 0, 30), {}, {}},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TNineSliceCell> expected;
        // Cells with an empty source never reach the caller.
        for (const TNineSliceCell& cell : c.cells) {
            // Lets the table spell out cells that have a target but no pixels to fill it. In the
            // row with the oversized zone, cell 3 has a source of 5 x 0 and is dropped, so only
            // cell 0 is expected.
            if (!cell.source.isEmpty())
                expected.push_back(cell);
        }
        // Compares whole lists, so the order of the cells counts as well.
        EXPECT_EQ(SliceNinePatch(c.piece, c.zone, c.target, c.modes), expected);
    }
}

TEST(NinePatch, TintBlendsTowardsTheColourAndKeepsAlpha)
{
    // The format is not premultiplied, so the fully transparent pixel keeps its colour and the
    // test can see that it was left alone.
    QImage piece(3, 1, QImage::Format_ARGB32);
    piece.setPixel(0, 0, qRgba(255, 255, 255, 255));
    piece.setPixel(1, 0, qRgba(0, 100, 200, 60));
    piece.setPixel(2, 0, qRgba(10, 20, 30, 0));
    const QImage tinted = TintPiece(piece, qRgba(103, 130, 254, 133));
    // t = 133 / 255: round(t * 103 + (1 - t) * 255) = 176, and so on.
    EXPECT_EQ(tinted.pixel(0, 0), qRgba(176, 190, 254, 255));
    // The strength comes from the tint's alpha, the piece's own alpha of 60 stays. Green, for
    // example: 0.5216 * 130 + 0.4784 * 100 = 115.6, rounded to 116.
    EXPECT_EQ(tinted.pixel(1, 0), qRgba(54, 116, 228, 60));
    EXPECT_EQ(tinted.pixel(2, 0), qRgba(10, 20, 30, 0)); // fully transparent: untouched
    // A tint with alpha 0 has no strength and must give back the same picture.
    EXPECT_EQ(TintPiece(piece, qRgba(0, 0, 0, 0)), piece);
}

// Tiling starts at each cell's own corner, also when the painter is translated
// (the sheet moves the origin to every element it paints).
TEST(NinePatch, TiledMiddleRepeatsFromTheCellCorner)
{
    QImage piece(4, 3, QImage::Format_ARGB32);
    piece.fill(qRgba(0, 0, 255, 255));
    piece.setPixel(1, 1, qRgba(255, 0, 0, 255)); // the middle: red, then green
    piece.setPixel(2, 1, qRgba(0, 255, 0, 255));
    // One-pixel borders leave a middle of 2 x 1 pixels, the red and the green one.
    const TNineSlicePiece nine(piece, QMargins(1, 1, 1, 1));

    QImage target(40, 20, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&target);
        painter.translate(5, 3);
        // The middle is 9 - 2 = 7 pixels wide and starts at x = 3 in the painter's coordinates. A
        // pattern counted from the painter's origin would show green there, so a red first pixel
        // proves the anchor. Seven is odd, so the last repeat is cut in half.
        nine.DrawFrame(painter, QRect(2, 1, 9, 5), {S, S, S, S, T});
    }
    const int left = 5 + 2 + 1; // the middle cell's first column
    for (int x = left; x < left + 7; ++x) {
        SCOPED_TRACE(x);
        const QRgb expected = (x - left) % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 255, 0);
        EXPECT_EQ(target.pixel(x, 3 + 1 + 1), expected);
    }
    EXPECT_EQ(target.pixel(5 + 2, 3 + 1), qRgb(0, 0, 255));             // corner
    // The frame covers columns 7 to 15; column 16 must still be background.
    EXPECT_EQ(target.pixel(5 + 2 + 9, 3 + 1 + 2), qRgb(255, 255, 255)); // just outside
}

// A long element shows a few of the thousands of rows its frame stretches
// over: whatever way the frame takes to draw them, each pixel is the one a
// stretch of the whole cell gives, at every width, offset, clip and part shown.
TEST(NinePatch, StretchedFrameDrawsAsEachCellStretchedWhole)
{
    // The middle columns are alike, their rows differ (a gradient down, with
    // alpha); the edges differ from column to column.
    QImage piece(9, 7, QImage::Format_ARGB32);
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x) {
            // Columns 3 to 5 are the middle ones under the zone below. Row 3 is half transparent
            // there and column 0 everywhere, so blending is tested in the middle as well as at the
            // edge.
            const bool middle = x >= 3 && x < 6;
            piece.setPixel(x, y,
                           middle ? qRgba(40 * y, 140, 255 - 30 * y, y == 3 ? 128 : 255)
                                  : qRgba(25 * x, 200 - 20 * y, 90, x == 0 ? 100 : 255));
        }
    const QMargins zone(3, 2, 3, 2);
    const TNineSlicePiece nine(piece, zone);
    struct Case
    {
        const char* name;
        QSize size;
        QPoint offset;
        QRect target;
        QRect clip; // in the painter's coordinates; empty for none
    };
    // The offsets bring a distant part of the frame into a small image. In the third case the
    // frame ends at 5000 - 4980 = 20, so half of the 40 rows stay background. In the fourth the
    // clip from 530 lands on image rows 30 to 46.
    const Case cases[] = {
        {"whole frame in view", {60, 80}, {0, 0}, {4, 3, 50, 70}, {}},
        {"a window into a tall frame", {120, 60}, {7, -2000}, {2, 100, 97, 30000}, {}},
        {"the bottom edge in view", {50, 40}, {-3, -4980}, {5, 0, 37, 5000}, {}},
        {"clipped to a band", {80, 90}, {1, -500}, {3, 20, 70, 9000}, {0, 530, 60, 17}},
        {"as low as the piece", {40, 20}, {2, 2}, {0, 0, 30, 7}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage drawn(c.size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(qRgb(250, 240, 230));
        // Copied after the fill, so both pictures start from the same background.
        QImage expected = drawn;
        {
            QPainter painter(&drawn);
            painter.translate(c.offset);
            // An empty rectangle set as the clip would hide everything, so it is not set at all.
            // Coming after the translation, the clip is taken in the painter's coordinates.
            if (!c.clip.isEmpty())
                painter.setClipRect(c.clip);
            nine.DrawFrame(painter, c.target, TFillModes());
        }
        {
            // Each cell stretched whole, pixel by pixel.
            const QImage premultiplied = piece.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            std::array<QRect, 9> sources;
            // Slicing the piece onto its own rectangle gives the source of all nine cells, stored
            // by index for the loop below.
            for (const TNineSliceCell& cell :
                 SliceNinePatch(piece.size(), zone, piece.rect(), TFillModes()))
                sources[size_t(cell.index)] = cell.source;
            QPainter painter(&expected);
            painter.translate(c.offset);
            if (!c.clip.isEmpty())
                painter.setClipRect(c.clip);
            // The reference has to smooth as the frame does, or the scaled cells would differ.
            // Copying each cell into an image of its own keeps the smoothing from mixing in pixels
            // of the neighbouring cells.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            for (const TNineSliceCell& cell :
                 SliceNinePatch(piece.size(), zone, c.target, TFillModes()))
                painter.drawImage(cell.target, premultiplied.copy(sources[size_t(cell.index)]));
        }
        // Exact equality with no tolerance, so a shortcut in drawing may not change even one pixel
        // by rounding.
        EXPECT_EQ(drawn, expected);
    }
}

} // namespace
