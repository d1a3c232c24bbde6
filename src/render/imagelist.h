#pragma once

#include <QImage>
#include <QList>
#include <QSize>

class QPainter;
class TCustomSheetCanvas;

// How a picture of an image list is drawn.
enum class TImageDrawing { Normal, Dimmed };

// A list of pictures of one size, 32-bit with alpha, addressed by index from 0.
// Pictures are only appended; an index once handed out stays valid. Drawing an
// index outside the list draws nothing.
class TImageList
{
public:
    TImageList(int width, int height);

    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }
    QSize Size() const { return m_size; }
    int Count() const { return int(m_pictures.size()); }

    // The picture at index (premultiplied ARGB32), or a null image outside the list.
    QImage Picture(int index) const;

    // Cuts strip into tiles of the list's size, row by row and left to right, and
    // appends them; a part tile at the right or bottom edge is left out. A strip
    // with an alpha channel keeps it; one without has its bottom-left pixel's
    // colour made transparent. Answers the index of the first picture added, or
    // -1 when the strip holds no whole tile.
    int AddImageStrip(const QImage& strip);

    // Draws the picture at index with its top-left at (x, y), blended by its alpha.
    void Draw(QPainter& painter, int x, int y, int index,
              TImageDrawing drawing = TImageDrawing::Normal) const;
    void Draw(TCustomSheetCanvas& canvas, int x, int y, int index,
              TImageDrawing drawing = TImageDrawing::Normal) const;

private:
    const QImage* Drawn(int index, TImageDrawing drawing) const;

    QSize m_size;
    QList<QImage> m_pictures;
    // Greyed, faded copies, made on first use; same indices as m_pictures.
    mutable QList<QImage> m_dimmed;
};
