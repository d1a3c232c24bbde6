#pragma once

#include <QImage>
#include <QMargins>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <array>
#include <vector>

class QPainter;

// How a nine-slice frame fills an edge or its middle.
enum class TFillMode : quint8 { Stretch = 0, Tile = 1, Empty = 2 };

// The fill modes of the four edges and the middle; corners are always stretched.
struct TFillModes
{
    TFillMode left = TFillMode::Stretch;
    TFillMode top = TFillMode::Stretch;
    TFillMode right = TFillMode::Stretch;
    TFillMode bottom = TFillMode::Stretch;
    TFillMode client = TFillMode::Stretch;

    friend bool operator==(const TFillModes&, const TFillModes&) = default;
};

// One cell of a nine-slice drawing: the part of the piece (in piece coordinates)
// that goes into the target cell, and how. index counts the cells row by row,
// 0 top-left to 8 bottom-right.
struct TNineSliceCell
{
    int index = 0;
    QRect source;
    QRect target;
    TFillMode mode = TFillMode::Stretch;

    friend bool operator==(const TNineSliceCell&, const TNineSliceCell&) = default;
};

// The cells to draw when a piece of pieceSize with border widths zone is drawn into
// target. A zone wider than the piece is cut down to it first. When the target is
// narrower (lower) than both borders together, the borders shrink in proportion to
// their widths and the middle vanishes; the corners are then scaled down rather
// than cropped, so a tiny frame still shows all four. Cells with an empty source or
// target, and cells whose mode is Empty, are left out.
std::vector<TNineSliceCell> SliceNinePatch(QSize pieceSize, QMargins zone, const QRect& target,
                                           const TFillModes& modes);

// piece recoloured towards colour (0xAARRGGBB; its alpha is the strength): every
// pixel that is not fully transparent gets round(t * colour + (1 - t) * pixel) per
// channel with t = alpha / 255 and keeps its own alpha. piece must be
// Format_ARGB32 (not premultiplied); so is the result.
QImage TintPiece(const QImage& piece, QRgb colour);

// A piece prepared for drawing: its nine source cells cut once, so scaling never
// samples pixels of a neighbouring cell. Cheap to keep per piece and tint.
class TNineSlicePiece
{
public:
    TNineSlicePiece() = default;
    // piece in any format; zone as given to SliceNinePatch.
    TNineSlicePiece(const QImage& piece, QMargins zone);

    QSize Size() const { return m_piece.size(); }
    const QImage& Picture() const { return m_piece; }

    // Blends the whole piece with its top-left corner at point.
    void DrawImage(QPainter& painter, QPoint point) const;
    // Blends the piece as a nine-slice frame filling target.
    void DrawFrame(QPainter& painter, const QRect& target, const TFillModes& modes) const;

private:
    QImage m_piece; // premultiplied, for fast blending
    QMargins m_zone;
    std::array<QImage, 9> m_cells;
    // Whether every row of a cell is one colour, so that stretching the cell
    // across only repeats the column it gives.
    std::array<bool, 9> m_columnsAlike{};
};
