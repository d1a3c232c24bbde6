#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>

// The program's own reader of TGA pictures: colour-mapped (8-bit indices), true
// colour (15, 16, 24, 32 bits) and grey (8 bits), each stored plainly or
// run-length encoded. 32-bit pixels keep their alpha. There is no writer.
class TTarga
{
public:
    static constexpr int kHeaderSize = 18;

    struct THeader
    {
        quint8 idLength = 0;
        quint8 colorMapType = 0;
        quint8 imageType = 0;
        quint16 colorMapFirst = 0;
        quint16 colorMapLength = 0;
        quint8 colorMapEntrySize = 0;
        quint16 xOrigin = 0;
        quint16 yOrigin = 0;
        quint16 width = 0;
        quint16 height = 0;
        quint8 pixelDepth = 0;
        quint8 descriptor = 0;

        int AttributeBits() const { return descriptor & 0x0F; }
        bool RightToLeft() const { return descriptor & 0x10; }
        bool TopToBottom() const { return descriptor & 0x20; }
    };

    // Whether data starts with a header that content detection takes for TGA:
    // the format has no signature, so only plausible small pictures qualify.
    static bool IsValidHeader(QByteArrayView data);

    // Reads a picture from the start of data and returns how many bytes it took.
    // Image types the reader does not know leave the picture null. Throws TError
    // for truncated data or a picture beyond the frame limits; the object is
    // then unchanged.
    qsizetype Load(QByteArrayView data);

    const THeader& Header() const { return m_header; }
    // Entries as 32-bit colours, the first being the header's first entry.
    const QList<QRgb>& ColorMap() const { return m_colorMap; }
    // Format_ARGB32, top row first.
    const QImage& Picture() const { return m_picture; }

private:
    THeader m_header;
    QList<QRgb> m_colorMap;
    QImage m_picture;
};
