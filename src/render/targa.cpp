/*
 * Decodes TGA bytes into a picture and judges whether bytes look like TGA at all. Loading reads
 * the fixed header, skips the identification field, takes the colour map, then pulls pixels one at
 * a time and hands them to a sink that places them in rows. Results stay in locals until the last
 * read is done, so an error thrown midway leaves the object as it was. Detection shares the header
 * reader but adds plausibility limits that loading does not apply.
 */
#include "render/targa.h"

#include "render/imagecodec.h"
#include "render/imagereading_p.h"

namespace {

constexpr int kMaxDetectedOrigin = 1000;
constexpr int kMaxDetectedSide = 1000;
constexpr int kMaxRunLength = 128;

// Each call advances the reader, so the order here is the order of the fields in the file;
// together they take exactly kHeaderSize bytes.
TTarga::THeader ReadHeader(TByteReader& reader)
{
    TTarga::THeader header;
    header.idLength = reader.Byte();
    header.colorMapType = reader.Byte();
    header.imageType = reader.Byte();
    header.colorMapFirst = reader.Word();
    header.colorMapLength = reader.Word();
    header.colorMapEntrySize = reader.Byte();
    header.xOrigin = reader.Word();
    header.yOrigin = reader.Word();
    header.width = reader.Word();
    header.height = reader.Word();
    header.pixelDepth = reader.Byte();
    header.descriptor = reader.Byte();
    return header;
}

// Rounds up to whole bytes: 15 bits give 22 / 8 = 2, and 24 bits give 3.
int BytesPerEntry(int bits)
{
    return (bits + 7) / 8;
}

int Expand5(quint32 five)
{
    // The top bits are repeated at the bottom so that the full range is reached: 31 becomes 248 |
    // 7 = 255, and 0 stays 0.
    return int((five << 3) | (five >> 2));
}

// A colour of 15, 16, 24 or 32 bits, stored blue first; only 32 bits carry alpha.
QRgb DecodeColor(const uchar* bytes, int bits)
{
    switch (bits) {
    case 15:
    // The low byte comes first and the top bit is ignored. The bytes 00 7C make 0x7C00, whose red
    // part is 31, giving pure red.
    case 16: {
        const quint32 value = bytes[0] | bytes[1] << 8;
        return qRgb(Expand5((value >> 10) & 0x1F), Expand5((value >> 5) & 0x1F),
                    Expand5(value & 0x1F));
    }
    case 24:
        return qRgb(bytes[2], bytes[1], bytes[0]);
    // Callers check the depth with IsColorBits first, so only 32 bits arrive here.
    default:
        return qRgba(bytes[2], bytes[1], bytes[0], bytes[3]);
    }
}

bool IsColorBits(int bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// How the pixels of an image type are stored, or nothing for types we do not read.
struct TPixelLayout
{
    enum class Kind { None, Mapped, TrueColor, Grey } kind = Kind::None;
    bool runLength = false;
};

// A known type with an unsupported depth keeps the kind None, which makes Load skip the pixels.
TPixelLayout LayoutOf(const TTarga::THeader& header)
{
    TPixelLayout layout;
    layout.runLength = header.imageType >= 9;
    switch (header.imageType) {
    case 1:
    case 9:
        if (header.pixelDepth == 8 && IsColorBits(header.colorMapEntrySize))
            layout.kind = TPixelLayout::Kind::Mapped;
        break;
    case 2:
    case 10:
        if (IsColorBits(header.pixelDepth))
            layout.kind = TPixelLayout::Kind::TrueColor;
        break;
    case 3:
    case 11:
        if (header.pixelDepth == 8)
            layout.kind = TPixelLayout::Kind::Grey;
        break;
    default:
        break;
    }
    return layout;
}

class TPixelSink
{
public:
    TPixelSink(QImage& picture, bool topToBottom)
        : m_picture(picture), m_width(picture.width()), m_height(picture.height()),
          m_topToBottom(topToBottom)
    {
    }

    // The product is taken in 64 bits, since two 16-bit sides can exceed an int.
    bool Full() const { return m_next >= qint64(m_width) * m_height; }

    void Put(QRgb pixel)
    {
        // A packet may run past the last pixel; the surplus is dropped instead of being written
        // outside the picture.
        if (Full())
            return;
        const int row = int(m_next / m_width);
        // Bottom-up files store the lowest row first: with a height of 3, row 0 goes to y = 2.
        const int y = m_topToBottom ? row : m_height - 1 - row;
        reinterpret_cast<QRgb*>(m_picture.scanLine(y))[m_next % m_width] = pixel;
        ++m_next;
    }

private:
    QImage& m_picture;
    int m_width;
    int m_height;
    bool m_topToBottom;
    qint64 m_next = 0;
};

} // namespace

bool TTarga::IsValidHeader(QByteArrayView data)
{
    if (data.size() < kHeaderSize)
        return false;
    TByteReader reader(data);
    const THeader header = ReadHeader(reader);
    const int entrySize = header.colorMapEntrySize;
    return header.colorMapType <= 1 && (entrySize == 0 || IsColorBits(entrySize)) &&
           (header.imageType <= 3 || (header.imageType >= 9 && header.imageType <= 11)) &&
           header.xOrigin <= kMaxDetectedOrigin && header.yOrigin <= kMaxDetectedOrigin &&
           header.width >= 1 && header.width <= kMaxDetectedSide && header.height >= 1 &&
           header.height <= kMaxDetectedSide;
}

qsizetype TTarga::Load(QByteArrayView data)
{
    TByteReader reader(data);
    const THeader header = ReadHeader(reader);
    reader.Skip(header.idLength);

    // A colour map present in the file is skipped even for images that do not use it.
    QList<QRgb> colorMap;
    if (header.colorMapType == 1) {
        const int entryBytes = BytesPerEntry(header.colorMapEntrySize);
        // The map's bytes are taken even when the entry size is no known depth, because the pixels
        // start after them; the map then stays empty.
        const auto* entries = reinterpret_cast<const uchar*>(
            reader.Take(qint64(header.colorMapLength) * entryBytes).data());
        if (IsColorBits(header.colorMapEntrySize)) {
            colorMap.reserve(header.colorMapLength);
            for (int i = 0; i < header.colorMapLength; ++i)
                colorMap.append(DecodeColor(entries + i * entryBytes, header.colorMapEntrySize));
        }
    }

    QImage picture;
    const TPixelLayout layout = LayoutOf(header);
    if (layout.kind != TPixelLayout::Kind::None && header.width > 0 && header.height > 0) {
        if (!IsFrameSizeAllowed(header.width, header.height))
            throw TError(TImageCodec::TooLargeText(header.width, header.height));
        // As a least size for run-length data, 300 pixels of 24 bits need (300 + 127) / 128 = 3
        // packets of 1 + 3 bytes, so 12 bytes.
        const int pixelBytes = BytesPerEntry(header.pixelDepth);
        const qint64 pixelCount = qint64(header.width) * header.height;
        // Nothing is allocated before the data could possibly fill the picture:
        // run-length packets hold at most 128 pixels each.
        if (layout.runLength)
            reader.Require((pixelCount + kMaxRunLength - 1) / kMaxRunLength * (1 + pixelBytes));
        else
            reader.Require(pixelCount * pixelBytes);

        picture = QImage(header.width, header.height, QImage::Format_ARGB32);
        if (picture.isNull())
            throw TError(TImageCodec::TooLargeText(header.width, header.height));
        picture.fill(Qt::transparent);

        const auto readPixel = [&]() -> QRgb {
            const auto* bytes = reinterpret_cast<const uchar*>(reader.Take(pixelBytes).data());
            switch (layout.kind) {
            case TPixelLayout::Kind::Mapped: {
                // Stored indices count from the header's first entry: with a first entry of 16,
                // index 20 picks colorMap[4]. An index outside the map gives transparent black.
                const int index = bytes[0] - header.colorMapFirst;
                return index >= 0 && index < colorMap.size() ? colorMap[index] : 0;
            }
            case TPixelLayout::Kind::Grey:
                return qRgb(bytes[0], bytes[0], bytes[0]);
            default:
                return DecodeColor(bytes, header.pixelDepth);
            }
        };

        TPixelSink sink(picture, header.TopToBottom());
        // The loop ends when the picture is full, not when the data ends, so trailing bytes are
        // left out of the returned count.
        while (!sink.Full()) {
            if (!layout.runLength) {
                sink.Put(readPixel());
                continue;
            }
            const quint8 packet = reader.Byte();
            // The low seven bits hold the count less one: 0x82 repeats one pixel three times,
            // while 0x02 is followed by three separate pixels.
            const int count = (packet & 0x7F) + 1;
            if (packet & 0x80) {
                const QRgb pixel = readPixel();
                for (int i = 0; i < count; ++i)
                    sink.Put(pixel);
            } else {
                for (int i = 0; i < count; ++i)
                    sink.Put(readPixel());
            }
        }
    }

    // For an unread image type or a zero side, the null picture replaces the earlier one, while
    // the header and colour map are still stored.
    m_header = header;
    m_colorMap = std::move(colorMap);
    m_picture = std::move(picture);
    return reader.Position();
}
