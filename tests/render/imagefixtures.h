#pragma once

// Builders for icon, cursor and TGA files written byte by byte, so each test
// shows exactly what the file holds.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <vector>

class TLittleEndian
{
public:
    TLittleEndian& U8(int value)
    {
        m_bytes.append(char(value & 0xFF));
        return *this;
    }
    TLittleEndian& U16(int value) { return U8(value).U8(value >> 8); }
    TLittleEndian& U32(quint32 value) { return U16(int(value & 0xFFFF)).U16(int(value >> 16)); }
    TLittleEndian& Raw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    TLittleEndian& Zeros(int count) { return Raw(QByteArray(count, '\0')); }

    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// One bitmap image of an icon: values are given top row first, as colour-table
// indices for bit counts up to 8 and as 0xAARRGGBB colours above (16-bit
// values are 5-5-5). mask[i] set means the pixel is masked.
inline QByteArray IconBitmap(int bitCount, int width, int height,
                             const std::vector<quint32>& values, const std::vector<bool>& mask,
                             const std::vector<QRgb>& table = {})
{
    TLittleEndian out;
    out.U32(40).U32(quint32(width)).U32(quint32(height * 2)).U16(1).U16(bitCount);
    out.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    if (bitCount <= 8) {
        for (int i = 0; i < (1 << bitCount); ++i) {
            const QRgb color = i < int(table.size()) ? table[i] : 0;
            out.U8(qBlue(color)).U8(qGreen(color)).U8(qRed(color)).U8(0);
        }
    }
    const int colorStride = (width * bitCount + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(colorStride, '\0');
        for (int x = 0; x < width; ++x) {
            const quint32 value = values[size_t(y * width + x)];
            if (bitCount <= 8) {
                const int bit = x * bitCount;
                row[bit / 8] = char(quint8(row[bit / 8]) | value << (8 - bitCount - bit % 8));
            } else {
                for (int b = 0; b < bitCount / 8; ++b)
                    row[x * (bitCount / 8) + b] = char(value >> (8 * b));
            }
        }
        out.Raw(row);
    }
    const int maskStride = (width + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (mask[size_t(y * width + x)])
                row[x / 8] = char(quint8(row[x / 8]) | 0x80 >> (x % 8));
        }
        out.Raw(row);
    }
    return out.Bytes();
}

struct TIconFileEntry
{
    int width;  // as stored: 0 for 256
    int height; // as stored
    int planesOrHotX;
    int bitCountOrHotY;
    QByteArray data;
};

// An icon (type 1) or cursor (type 2) file with the images after the directory.
inline QByteArray IconFile(int type, const std::vector<TIconFileEntry>& entries)
{
    TLittleEndian out;
    out.U16(0).U16(type).U16(int(entries.size()));
    quint32 offset = 6 + 16 * quint32(entries.size());
    for (const TIconFileEntry& entry : entries) {
        out.U8(entry.width).U8(entry.height).U8(0).U8(0);
        out.U16(entry.planesOrHotX).U16(entry.bitCountOrHotY);
        out.U32(quint32(entry.data.size())).U32(offset);
        offset += quint32(entry.data.size());
    }
    for (const TIconFileEntry& entry : entries)
        out.Raw(entry.data);
    return out.Bytes();
}

struct TTgaHeader
{
    int colorMapType = 0;
    int imageType = 2;
    int colorMapFirst = 0;
    int colorMapLength = 0;
    int colorMapEntrySize = 0;
    int width = 1;
    int height = 1;
    int pixelDepth = 24;
    int descriptor = 0;
    int xOrigin = 0;
    int yOrigin = 0;
};

inline QByteArray TgaFile(const TTgaHeader& header, const QByteArray& colorMap,
                          const QByteArray& pixels, const QByteArray& id = {})
{
    TLittleEndian out;
    out.U8(int(id.size())).U8(header.colorMapType).U8(header.imageType);
    out.U16(header.colorMapFirst).U16(header.colorMapLength).U8(header.colorMapEntrySize);
    out.U16(header.xOrigin).U16(header.yOrigin).U16(header.width).U16(header.height);
    out.U8(header.pixelDepth).U8(header.descriptor);
    return out.Raw(id).Raw(colorMap).Raw(pixels).Bytes();
}

inline QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// Decodes with Qt directly, independent of the code under test.
inline QImage DecodedByQt(const QByteArray& bytes)
{
    return QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
}

// A small picture with distinct corners, so flips and shifts show.
inline QImage CornerPattern(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 * x % 256, 60 * y % 256, (x + y) % 2 ? 200 : 20));
    }
    return image;
}
