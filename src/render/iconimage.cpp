#include "render/iconimage.h"

#include "render/imagecodec.h"
#include "render/imagereading_p.h"

#include <algorithm>

namespace {

constexpr int kBitmapHeaderSize = 40;
constexpr int kFileHeaderSize = 6;
constexpr int kDirectoryEntrySize = 16;
// Icon bitmaps are at most 256 pixels a side; this only keeps the size
// arithmetic below far from overflow.
constexpr qint64 kMaxBitmapSide = 65535;

constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";
constexpr char kMngSignature[] = "\x8AMNG\r\n\x1A\n";

bool IsCompressed(QByteArrayView bytes)
{
    return bytes.size() >= 8 && (bytes.first(8) == QByteArrayView(kPngSignature, 8) ||
                                 bytes.first(8) == QByteArrayView(kMngSignature, 8));
}

bool IsSupportedBitCount(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

quint32 ReadLittleEndian(const uchar* bytes, int count)
{
    quint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// One bitmap image: a 40-byte header whose height counts the colour bits and
// the mask, the colour table, the colour rows and the mask rows, all bottom-up
// with rows padded to 32 bits.
class TBitmapEntry
{
public:
    explicit TBitmapEntry(QByteArrayView bytes)
    {
        if (bytes.size() < kBitmapHeaderSize)
            throw TError(TIconImage::InvalidFormatText());
        TByteReader header(bytes);
        header.Skip(4); // header size: the table always follows 40 bytes in
        m_width = qint32(header.DoubleWord());
        const qint64 storedHeight = qint32(header.DoubleWord());
        header.Skip(2); // planes
        m_bitCount = header.Word();
        m_height = storedHeight / 2;
        if (m_width <= 0 || m_height <= 0 || m_width > kMaxBitmapSide ||
            m_height > kMaxBitmapSide || !IsSupportedBitCount(m_bitCount))
            throw TError(TIconImage::InvalidFormatText());

        const qint64 tableEntries = m_bitCount <= 8 ? qint64(1) << m_bitCount : 0;
        m_colorStride = (m_width * m_bitCount + 31) / 32 * 4;
        m_maskStride = (m_width + 31) / 32 * 4;
        const qint64 tableStart = kBitmapHeaderSize;
        const qint64 colorStart = tableStart + tableEntries * 4;
        const qint64 maskStart = colorStart + m_colorStride * m_height;
        if (bytes.size() < maskStart + m_maskStride * m_height)
            throw TError(TIconImage::InvalidFormatText());

        const auto* data = reinterpret_cast<const uchar*>(bytes.data());
        m_table = data + tableStart;
        m_colors = data + colorStart;
        m_mask = data + maskStart;
    }

    int BitCount() const { return m_bitCount; }

    // A picture of the directory's size; pixels beyond the stored bitmap stay
    // transparent.
    QImage Picture(QSize size) const
    {
        QImage picture(size, QImage::Format_ARGB32);
        if (picture.isNull())
            throw TError(TIconImage::AllocationErrorText());
        picture.fill(Qt::transparent);
        const int width = int(std::min<qint64>(size.width(), m_width));
        const int height = int(std::min<qint64>(size.height(), m_height));
        for (int y = 0; y < height; ++y) {
            const qint64 row = m_height - 1 - y;
            const uchar* colorRow = m_colors + row * m_colorStride;
            const uchar* maskRow = m_mask + row * m_maskStride;
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb color = ColorAt(colorRow, x);
                const bool masked = (maskRow[x / 8] >> (7 - x % 8)) & 1;
                if (!masked)
                    line[x] = m_bitCount == 32 ? color : (color | 0xFF000000u);
                else if ((color & 0xFFFFFFu) == 0 || (m_bitCount == 32 && qAlpha(color) == 0))
                    line[x] = 0; // black under the mask lets the background through
                else
                    line[x] = 0xFF000000u; // the screen would be inverted: shown as black
            }
        }
        return picture;
    }

private:
    // The stored colour with the alpha of 32-bit pixels, alpha 0 otherwise.
    QRgb ColorAt(const uchar* row, int x) const
    {
        switch (m_bitCount) {
        case 32:
            return ReadLittleEndian(row + x * 4, 4);
        case 24:
            return ReadLittleEndian(row + x * 3, 3);
        case 16: {
            const quint32 value = ReadLittleEndian(row + x * 2, 2);
            const auto expand = [](quint32 five) { return (five << 3) | (five >> 2); };
            return expand((value >> 10) & 0x1F) << 16 | expand((value >> 5) & 0x1F) << 8 |
                   expand(value & 0x1F);
        }
        default: {
            const int bitOffset = x * m_bitCount;
            const int shift = 8 - m_bitCount - bitOffset % 8;
            const int index = (row[bitOffset / 8] >> shift) & ((1 << m_bitCount) - 1);
            return ReadLittleEndian(m_table + index * 4, 3);
        }
        }
    }

    qint64 m_width = 0;
    qint64 m_height = 0;
    int m_bitCount = 0;
    qint64 m_colorStride = 0;
    qint64 m_maskStride = 0;
    const uchar* m_table = nullptr;
    const uchar* m_colors = nullptr;
    const uchar* m_mask = nullptr;
};

} // namespace

bool TIconImage::HasPlausibleDirectory(QByteArrayView data)
{
    if (data.size() < kFileHeaderSize)
        return false;
    TByteReader reader(data);
    const quint16 reserved = reader.Word();
    const quint16 type = reader.Word();
    const quint16 count = reader.Word();
    if (reserved != 0 || (type != 1 && type != 2) || count == 0)
        return false;
    const qint64 directoryEnd = kFileHeaderSize + qint64(count) * kDirectoryEntrySize;
    if (directoryEnd > data.size())
        return false;
    for (int i = 0; i < count; ++i) {
        reader.Skip(8); // size, colour count, reserved, planes or hot spot
        const quint32 dataSize = reader.DoubleWord();
        const quint32 offset = reader.DoubleWord();
        if (dataSize == 0 || offset < directoryEnd || offset >= data.size())
            return false;
    }
    return true;
}

qsizetype TIconImage::Load(QByteArrayView data)
{
    TByteReader reader(data);
    const quint16 reserved = reader.Word();
    const quint16 type = reader.Word();
    const quint16 count = reader.Word();
    if (reserved != 0 || (type != 1 && type != 2))
        throw TError(InvalidFormatText());
    const bool cursor = type == 2;
    // A file without images has nothing to read where the first one should be.
    if (count == 0)
        throw TError(StreamReadErrorText());
    reader.Require(qint64(count) * kDirectoryEntrySize);

    QList<TEntry> entries(count);
    for (TEntry& entry : entries) {
        const int width = reader.Byte();
        const int height = reader.Byte();
        reader.Skip(2); // colour count, reserved
        const quint16 planesOrHotX = reader.Word();
        const quint16 bitCountOrHotY = reader.Word();
        entry.dataSize = reader.DoubleWord();
        entry.offset = reader.DoubleWord();
        entry.size = QSize(width == 0 ? 256 : width, height == 0 ? 256 : height);
        if (cursor)
            entry.hotSpot = QPoint(planesOrHotX, bitCountOrHotY);
        else
            entry.bitCount = bitCountOrHotY;
    }

    // The images follow the directory in its order; each takes its stored size,
    // and what its bitmap does not use is skipped.
    for (TEntry& entry : entries) {
        const QByteArrayView bytes = reader.Take(entry.dataSize);
        if (IsCompressed(bytes)) {
            entry.compressed = bytes.toByteArray();
            entry.picture = TImageCodec::Decode(bytes);
        } else {
            const TBitmapEntry bitmap(bytes);
            entry.bitCount = bitmap.BitCount();
            entry.picture = bitmap.Picture(entry.size);
        }
    }

    m_cursor = cursor;
    m_entries = std::move(entries);
    return reader.Position();
}

QString TIconImage::InvalidFormatText()
{
    return QStringLiteral("Invalid icon format");
}

QString TIconImage::AllocationErrorText()
{
    return QStringLiteral("Error while allocating icon data");
}
