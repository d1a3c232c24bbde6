#include "render/ninepatch.h"

#include <QBrush>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The widths of the two borders along one axis of the target. A target too small
// for both borders shares its length between them in proportion to their widths.
std::pair<int, int> TargetBorders(int length, int first, int last)
{
    if (length >= first + last)
        return {first, last};
    // With length 10 and borders 12 and 6 the share is (240 + 18) / 36 = 7, so the borders become
    // 7 and 3. Giving the rest to the trailing side makes the two add up to length exactly. The
    // divisor cannot be zero, as borders of 0 and 0 return above for any length from 0 up.
    const qint64 share =
        (qint64(length) * first * 2 + (first + last)) / (2 * qint64(first + last)); // rounded
    const int leading = int(std::min<qint64>(first, share));
    return {leading, length - leading};
}

// The three spans [start, end) along one axis: leading border, middle, trailing border.
std::array<std::pair<int, int>, 3> Spans(int origin, int length, int leading, int trailing)
{
    // Neighbouring spans share a boundary, so the cells neither overlap nor leave gaps.
    return {{{origin, origin + leading},
             {origin + leading, origin + length - trailing},
             {origin + length - trailing, origin + length}}};
}

TFillMode CellMode(int index, const TFillModes& modes)
{
    switch (index) {
    case 1:
        return modes.top;
    case 3:
        return modes.left;
    case 4:
        return modes.client;
    case 5:
        return modes.right;
    case 7:
        return modes.bottom;
    default:
        return TFillMode::Stretch;
    }
}

bool ColumnsAlike(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(line, line + image.width(), [&](QRgb pixel) { return pixel == line[0]; }))
            return false;
    }
    return true;
}

constexpr int kStripWidth = 64;

// Calls draw(top, rows) for bands of at most kBandRows rows from top down.
// The toolkit hands a fill of more rows to its thread pool; for the small
// copies and fills of a frame, waking the pool's threads (and, on a busy
// machine, waiting for them) costs far more than the fill itself.
constexpr int kBandRows = 64;
template<class Draw> void ForEachBand(int top, int height, Draw&& draw)
{
    for (int row = 0; row < height; row += kBandRows)
        draw(top + row, std::min(kBandRows, height - row));
}

// Only a painter that moves by whole pixels keeps the scaling's arithmetic
// the same when the drawing moves to another picture.
bool MovesByWholePixels(const QPainter& painter)
{
    const QTransform& transform = painter.transform();
    return transform.type() <= QTransform::TxTranslate &&
           transform.dx() == std::floor(transform.dx()) &&
           transform.dy() == std::floor(transform.dy());
}

// Draws image stretched into target exactly as drawImage with smooth scaling
// does, for a cell stretched down only or whose columns are alike: a long
// element stretches its frame over many thousand rows, and scaling each pixel
// of the few hundred shown, through a path the height of the element, costs
// far more than scaling one column. The cell is scaled on a picture of the
// device's height with the painter's own vertical placement, so that every
// pixel gets the very value the direct drawing gives it; on a transparent
// picture the blend leaves it as it is, to be blended onto the target as the
// direct drawing would blend it.
void DrawStretchedDown(QPainter& painter, const QRect& target, const QImage& image,
                       bool columnsAlike)
{
    const int deviceLeft = int(painter.transform().dx());
    const int deviceTop = int(painter.transform().dy());
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    const QRect shown = target.translated(deviceLeft, deviceTop).intersected(device);
    if (shown.isEmpty())
        return;
    const int width = columnsAlike ? 1 : target.width();
    const int top = shown.top() - deviceTop;
    QImage scaled(width, device.height(), QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    {
        QPainter scaledPainter(&scaled);
        scaledPainter.setTransform(QTransform::fromTranslate(-target.left(), deviceTop));
        scaledPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        ForEachBand(top, shown.height(), [&](int bandTop, int rows) {
            scaledPainter.setClipRect(QRect(target.left(), bandTop, width, rows));
            scaledPainter.drawImage(target, image);
        });
    }
    if (!columnsAlike) {
        ForEachBand(top, shown.height(), [&](int bandTop, int rows) {
            painter.drawImage(QPoint(target.left(), bandTop), scaled,
                              QRect(0, bandTop + deviceTop, width, rows));
        });
        return;
    }
    // A texture one pixel wide repeats pixel by pixel; a wider one in runs.
    QImage strip(std::min(target.width(), kStripWidth), shown.height(),
                 QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        std::fill(line, line + strip.width(),
                  *reinterpret_cast<const QRgb*>(scaled.constScanLine(shown.top() + y)));
    }
    painter.setBrushOrigin(QPoint(target.left(), top));
    const QBrush brush(strip);
    ForEachBand(top, shown.height(), [&](int bandTop, int rows) {
        painter.fillRect(QRect(target.left(), bandTop, target.width(), rows), brush);
    });
}

quint8 Blend(double strength, int colour, int pixel)
{
    // Strength 128 / 255 with colour 200 over pixel 100 gives 150.2, stored as 150.
    const long value = std::lround(strength * colour + (1.0 - strength) * pixel);
    return quint8(std::clamp(value, 0L, 255L));
}

} // namespace

std::vector<TNineSliceCell> SliceNinePatch(QSize pieceSize, QMargins zone, const QRect& target,
                                           const TFillModes& modes)
{
    std::vector<TNineSliceCell> cells;
    const int pieceWidth = std::max(0, pieceSize.width());
    const int pieceHeight = std::max(0, pieceSize.height());
    const int width = std::max(0, target.width());
    const int height = std::max(0, target.height());
    if (pieceWidth == 0 || pieceHeight == 0 || width == 0 || height == 0)
        return cells;

    // The left and top borders take precedence: on a piece 10 wide, a zone of 8 and 5 becomes 8
    // and 2. After this the borders fit inside the piece, so its middle span cannot be negative.
    const int left = std::clamp(zone.left(), 0, pieceWidth);
    const int right = std::clamp(zone.right(), 0, pieceWidth - left);
    const int top = std::clamp(zone.top(), 0, pieceHeight);
    const int bottom = std::clamp(zone.bottom(), 0, pieceHeight - top);

    const auto [targetLeft, targetRight] = TargetBorders(width, left, right);
    const auto [targetTop, targetBottom] = TargetBorders(height, top, bottom);

    const auto sourceColumns = Spans(0, pieceWidth, left, right);
    const auto sourceRows = Spans(0, pieceHeight, top, bottom);
    const auto targetColumns = Spans(target.left(), width, targetLeft, targetRight);
    const auto targetRows = Spans(target.top(), height, targetTop, targetBottom);

    // QRect's two-point constructor takes an inclusive corner, hence the minus one; an empty span
    // ends up with no width or height, which isEmpty then catches.
    auto rect = [](std::pair<int, int> columns, std::pair<int, int> rows) {
        return QRect(QPoint(columns.first, rows.first),
                     QPoint(columns.second - 1, rows.second - 1));
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int index = row * 3 + column;
            const TFillMode mode = CellMode(index, modes);
            if (mode == TFillMode::Empty)
                continue;
            const QRect source = rect(sourceColumns[column], sourceRows[row]);
            const QRect cellTarget = rect(targetColumns[column], targetRows[row]);
            if (source.isEmpty() || cellTarget.isEmpty())
                continue;
            cells.push_back({index, source, cellTarget, mode});
        }
    }
    return cells;
}

QImage TintPiece(const QImage& piece, QRgb colour)
{
    QImage tinted = piece.convertToFormat(QImage::Format_ARGB32);
    const double strength = qAlpha(colour) / 255.0;
    for (int y = 0; y < tinted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) == 0)
                continue;
            line[x] = qRgba(Blend(strength, qRed(colour), qRed(pixel)),
                            Blend(strength, qGreen(colour), qGreen(pixel)),
                            Blend(strength, qBlue(colour), qBlue(pixel)), qAlpha(pixel));
        }
    }
    return tinted;
}

TNineSlicePiece::TNineSlicePiece(const QImage& piece, QMargins zone)
    : m_piece(piece.convertToFormat(QImage::Format_ARGB32_Premultiplied)), m_zone(zone)
{
    // Cutting with a target of the piece's own size gives the source cells.
    const TFillModes stretchAll;
    for (const TNineSliceCell& cell :
         SliceNinePatch(m_piece.size(), m_zone, QRect(QPoint(0, 0), m_piece.size()), stretchAll)) {
        m_cells[cell.index] = m_piece.copy(cell.source);
        m_columnsAlike[cell.index] = ColumnsAlike(m_cells[cell.index]);
    }
}

void TNineSlicePiece::DrawImage(QPainter& painter, QPoint point) const
{
    if (!m_piece.isNull())
        painter.drawImage(point, m_piece);
}

void TNineSlicePiece::DrawFrame(QPainter& painter, const QRect& target,
                                const TFillModes& modes) const
{
    const std::vector<TNineSliceCell> cells = SliceNinePatch(m_piece.size(), m_zone, target, modes);
    if (cells.empty())
        return;
    const bool wholePixels = painter.device() && painter.device()->devicePixelRatio() == 1 &&
                             MovesByWholePixels(painter);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const TNineSliceCell& cell : cells) {
        const QImage& image = m_cells[cell.index];
        if (image.isNull())
            continue;
        if (cell.mode == TFillMode::Tile) {
            // A texture brush repeats the cell from the brush origin and clips the
            // last copies at the cell's edges, in one fill however small the cell.
            painter.setBrushOrigin(cell.target.topLeft());
            painter.fillRect(cell.target, QBrush(image));
        } else if (cell.target.size() == image.size()) {
            painter.drawImage(cell.target.topLeft(), image);
        } else if (wholePixels &&
                   (m_columnsAlike[cell.index] || cell.target.width() == image.width())) {
            DrawStretchedDown(painter, cell.target, image, m_columnsAlike[cell.index]);
        } else {
            painter.drawImage(cell.target, image);
        }
    }
    painter.restore();
}
