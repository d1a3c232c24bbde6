/*
 * Turns encoded picture bytes into 32-bit images and back through Qt's readers and writers, with a
 * separate path for writing GIF. Both directions first ask IsAvailable, which combines a check of
 * Qt's formats made once per process with a counter of living TImageCodecOutage objects. Decoding
 * then rejects metafiles, unlisted formats and pictures whose header declares too large a size
 * before it reads pixels, while encoding looks up the MIME type in a table. Failures leave as
 * TError, whose text is either a status number in a sentence or a fixed message.
 */
#include "render/imagecodec.h"

#include "foundation/error.h"
#include "render/gifencoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <array>

// A count rather than a flag, so that overlapping TImageCodecOutage objects keep the codec off
// until the last one is destroyed.
std::atomic<int> TImageCodec::s_outages{0};

namespace {

// Only the formats the program promises to read are accepted, even when Qt has
// plugins for more: TGA and icon data must not be decoded here, so that content
// detection gives the same answers on every system.
constexpr std::array kReadableFormats = {"bmp", "gif", "jpeg", "png", "tiff", "mng"};

struct TEncoderFormat
{
    const char16_t* mimeType;
    const char* format;
};

// GIF is absent because Encode branches to EncodeGif before it searches this table.
constexpr std::array kEncoderFormats = {
    TEncoderFormat{u"image/bmp", "bmp"},
    TEncoderFormat{u"image/jpeg", "jpeg"},
    TEncoderFormat{u"image/png", "png"},
    TEncoderFormat{u"image/tiff", "tiff"},
};

bool IsReadableFormat(const QByteArray& format)
{
    for (const char* readable : kReadableFormats) {
        if (format == readable)
            return true;
    }
    return false;
}

quint16 Word(QByteArrayView data, qsizetype offset)
{
    // The casts to quint8 stop a signed char from spreading its sign bit: bytes D7 CD give 0xCDD7.
    // Nothing here checks the offset, so callers test the size first.
    return quint16(quint8(data[offset]) | quint8(data[offset + 1]) << 8);
}

quint32 DoubleWord(QByteArrayView data, qsizetype offset)
{
    return quint32(Word(data, offset)) | quint32(Word(data, offset + 2)) << 16;
}

// Windows metafiles: the placeable form with its magic number, the plain form
// (type 1 or 2, header of 9 words), and enhanced metafiles with " EMF" at 40.
bool IsMetafile(QByteArrayView data)
{
    if (data.size() >= 4 && DoubleWord(data, 0) == 0x9AC6CDD7u)
        return true;
    if (data.size() >= 6) {
        const quint16 type = Word(data, 0);
        const quint16 version = Word(data, 4);
        if ((type == 1 || type == 2) && Word(data, 2) == 9 &&
            (version == 0x0100 || version == 0x0300))
            return true;
    }
    return data.size() >= 44 && DoubleWord(data, 0) == 1 && DoubleWord(data, 40) == 0x464D4520u;
}

bool DetectAvailability()
{
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const char* format : {"bmp", "gif", "jpeg", "png"}) {
        if (!formats.contains(format))
            return false;
    }
    // Qt refuses pictures above its own allocation limit (128 MB by default);
    // ours is the frame limit, so the two must not disagree.
    const int neededMegabytes = int(kMaxFramePixels * 4 / (1024 * 1024)) * 2;
    // The needed limit comes to 512: 64 Mi pixels of 4 bytes are 256 MB, doubled. Qt takes 0 as no
    // limit, so that is left alone, and a larger limit set elsewhere is not lowered.
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < neededMegabytes)
        QImageReader::setAllocationLimit(neededMegabytes);
    return true;
}

[[noreturn]] void ThrowStatus(TCodecStatus status)
{
    throw TError(TImageCodec::InvalidOperationText(status));
}

} // namespace

bool IsFrameSizeAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide &&
           width * height <= kMaxFramePixels;
}

bool TImageCodec::IsAvailable()
{
    // The static runs the detection once, even with several threads calling; the outage counter is
    // read anew each time.
    static const bool available = DetectAvailability();
    return available && s_outages.load() == 0;
}

QImage TImageCodec::Decode(QByteArrayView data)
{
    if (!IsAvailable())
        throw TError(UnavailableText());
    if (data.isEmpty())
        ThrowStatus(TCodecStatus::InvalidParameter);
    if (IsMetafile(data))
        throw TError(MetafileText());

    QBuffer buffer;
    // fromRawData does not copy, so the buffer borrows the caller's bytes, which have to stay
    // valid until this call returns.
    buffer.setData(QByteArray::fromRawData(data.data(), data.size()));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // An unrecognised picture yields an empty format name, which is not in the list and is refused
    // here as well.
    if (!IsReadableFormat(reader.format()))
        ThrowStatus(TCodecStatus::InvalidParameter);
    // The declared size is checked before the reader allocates anything.
    const QSize declared = reader.size();
    if (declared.isValid() && !IsFrameSizeAllowed(declared.width(), declared.height()))
        ThrowStatus(TCodecStatus::OutOfMemory);

    QImage image;
    if (!reader.read(&image) || image.isNull())
        ThrowStatus(TCodecStatus::InvalidParameter);
    // Some formats give no size before decoding, so declared may be invalid and the check above is
    // passed over; the real size is tested here.
    if (!IsFrameSizeAllowed(image.width(), image.height()))
        ThrowStatus(TCodecStatus::OutOfMemory);
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray TImageCodec::Encode(const QImage& image, QStringView mimeType)
{
    if (!IsAvailable())
        throw TError(UnavailableText());
    if (image.isNull())
        ThrowStatus(TCodecStatus::InvalidParameter);

    // Qt has no GIF writer, so GIF goes through our own encoder.
    if (mimeType.compare(u"image/gif", Qt::CaseInsensitive) == 0) {
        QByteArray gif = EncodeGif(image);
        if (gif.isEmpty())
            ThrowStatus(TCodecStatus::GenericError);
        return gif;
    }

    const char* format = nullptr;
    for (const TEncoderFormat& encoder : kEncoderFormats) {
        if (mimeType.compare(QStringView(encoder.mimeType), Qt::CaseInsensitive) == 0)
            format = encoder.format;
    }
    // Being in the table is not enough: TIFF, for one, is writable just when its Qt plugin is
    // installed. The null test comes first because an unknown MIME type leaves format unset.
    if (format == nullptr || !QImageWriter::supportedImageFormats().contains(format))
        ThrowStatus(TCodecStatus::GenericError);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        ThrowStatus(TCodecStatus::GenericError);
    buffer.close();
    return bytes;
}

QString TImageCodec::InvalidOperationText(TCodecStatus status)
{
    return QStringLiteral("Invalid GDI+ operation (%1)").arg(int(status));
}

QString TImageCodec::UnavailableText()
{
    return QStringLiteral("Pictures of this format cannot be read or written: the image library "
                          "is not available");
}

QString TImageCodec::MetafileText()
{
    return QStringLiteral("Metafile pictures (WMF, EMF) cannot be read on this system");
}

QString TImageCodec::TooLargeText(qint64 width, qint64 height)
{
    return QStringLiteral("The picture is too large to be read (%1 x %2 pixels)")
        .arg(width)
        .arg(height);
}

TImageCodecOutage::TImageCodecOutage()
{
    ++TImageCodec::s_outages;
}

TImageCodecOutage::~TImageCodecOutage()
{
    --TImageCodec::s_outages;
}
