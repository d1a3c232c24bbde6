/*
 * Cuts picture strips into equal tiles and draws them by index, either as they are or greyed and
 * faded. AddImageStrip turns the background transparent where the strip has no alpha and appends
 * the tiles; both Draw methods ask Drawn for the picture and do nothing when it answers null.
 * Dimmed copies are made at their first use and kept beside the originals under the same index.
 */
#include "render/imagelist.h"

#include "render/sheetcanvas.h"

#include <QPainter>

namespace {

// A dimmed picture keeps its shape but loses its colour and most of its weight,
// so that it reads as unavailable on both light and selected rows.
QImage DimPicture(const QImage& picture)
{
    QImage dimmed = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dimmed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(dimmed.scanLine(y));
        for (int x = 0; x < dimmed.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = qGray(pixel);
            // Worked on straight, not premultiplied, colour: opaque red (255, 0, 0) becomes grey
            // 87 with alpha 255 * 2 / 5 = 102.
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel) * 2 / 5);
        }
    }
    return dimmed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TImageList::TImageList(int width, int height) : m_size(width, height)
{
}

QImage TImageList::Picture(int index) const
{
    if (index < 0 || index >= Count())
        return QImage();
    return m_pictures[index];
}

int TImageList::AddImageStrip(const QImage& strip)
{
    if (strip.isNull() || m_size.isEmpty())
        return -1;
    // Whole division drops part tiles: a 50-pixel strip with 16-pixel tiles has 3 columns. The
    // size test above keeps the divisor from being zero.
    const int columns = strip.width() / Width();
    const int rows = strip.height() / Height();
    if (columns == 0 || rows == 0)
        return -1;

    QImage source;
    if (strip.hasAlphaChannel()) {
        source = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        // Pictures without alpha mark their background with one colour, the one
        // in the bottom-left corner.
        source = strip.convertToFormat(QImage::Format_ARGB32);
        // Setting the alpha bits on both sides makes the comparison one of colour alone.
        const QRgb transparent = source.pixel(0, source.height() - 1) | 0xff000000u;
        for (int y = 0; y < source.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                if ((line[x] | 0xff000000u) == transparent)
                    line[x] = 0;
        }
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    const int first = Count();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            m_pictures.append(source.copy(column * Width(), row * Height(), Width(), Height()));
    return first;
}

const QImage* TImageList::Drawn(int index, TImageDrawing drawing) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    if (drawing == TImageDrawing::Normal)
        return &m_pictures[index];
    // Grows the cache without losing copies already made; the new null entries mark pictures not
    // dimmed yet. The pointers returned here can go stale when a later call lengthens either list.
    if (m_dimmed.size() < m_pictures.size())
        m_dimmed.resize(m_pictures.size());
    if (m_dimmed[index].isNull())
        m_dimmed[index] = DimPicture(m_pictures[index]);
    return &m_dimmed[index];
}

void TImageList::Draw(QPainter& painter, int x, int y, int index, TImageDrawing drawing) const
{
    if (const QImage* picture = Drawn(index, drawing))
        painter.drawImage(QPoint(x, y), *picture);
}

void TImageList::Draw(TCustomSheetCanvas& canvas, int x, int y, int index,
                      TImageDrawing drawing) const
{
    if (const QImage* picture = Drawn(index, drawing))
        canvas.DrawPicture(x, y, *picture);
}
