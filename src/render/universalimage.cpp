#include "render/universalimage.h"

#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "render/iconimage.h"
#include "render/imagecodec.h"
#include "render/targa.h"

#include <QFileInfo>
#include <QPainter>

namespace {

// Content detection of TGA wants a little more than the header itself.
constexpr qsizetype kTargaProbeSize = 22;

QImage AsFrame(const QImage& picture)
{
    if (picture.isNull() || picture.format() == QImage::Format_ARGB32)
        return picture;
    return picture.convertToFormat(QImage::Format_ARGB32);
}

bool StartsLikeIcon(QByteArrayView data)
{
    if (data.size() < 4)
        return false;
    const auto word = [&](int offset) {
        return quint8(data[offset]) | quint8(data[offset + 1]) << 8;
    };
    return word(0) == 0 && (word(2) == 1 || word(2) == 2);
}

QByteArray Convert(QIODevice& source, QStringView mimeType)
{
    return TImageCodec::Encode(TImageCodec::Decode(source.readAll()), mimeType);
}

void Write(QIODevice& target, const QByteArray& bytes)
{
    if (target.write(bytes) != bytes.size())
        throw TError(QStringLiteral("Stream write error"));
}

} // namespace

void TUniversalImage::AddFrame(const QImage& picture)
{
    m_frames.append(AsFrame(picture));
}

void TUniversalImage::SetFrame(int index, const QImage& picture)
{
    m_frames[index] = AsFrame(picture);
}

void TUniversalImage::Assign(const TUniversalImage& other)
{
    if (&other != this)
        m_frames = other.m_frames;
}

void TUniversalImage::Clear()
{
    m_frames.clear();
}

const QImage* TUniversalImage::FirstFrame() const
{
    return m_frames.isEmpty() ? nullptr : &m_frames.first();
}

QSize TUniversalImage::Size() const
{
    return m_frames.isEmpty() ? QSize(0, 0) : m_frames.first().size();
}

bool TUniversalImage::IsEmpty() const
{
    return m_frames.isEmpty() || m_frames.first().isNull();
}

void TUniversalImage::DrawTo(QPainter& painter, int x, int y, int index) const
{
    if (index < 0)
        index = 0;
    if (index >= m_frames.size() || m_frames[index].isNull())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(x, y), m_frames[index]);
    painter.restore();
}

void TUniversalImage::LoadFromFile(const QString& fileName)
{
    const QByteArray data = ReadFileBytes(fileName);

    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == u"ico" || extension == u"cur")
        Load(TReader::Icon, data);
    else if (extension == u"tga")
        Load(TReader::Targa, data);
    else
        Load(TReader::Codec, data);
}

void TUniversalImage::LoadFromStream(QIODevice& stream)
{
    const qint64 start = stream.pos();
    const QByteArray data = stream.readAll();
    TReader reader = TReader::Codec;
    if (data.size() >= kTargaProbeSize && TTarga::IsValidHeader(data))
        reader = TReader::Targa;
    else if (StartsLikeIcon(data))
        reader = TReader::Icon;
    qsizetype used = 0;
    try {
        used = Load(reader, data);
    } catch (...) {
        if (!stream.isSequential())
            stream.seek(start);
        throw;
    }
    if (!stream.isSequential())
        stream.seek(start + used);
}

qsizetype TUniversalImage::Load(TReader reader, QByteArrayView data)
{
    QList<QImage> frames;
    qsizetype used = 0;
    switch (reader) {
    case TReader::Icon: {
        TIconImage icon;
        used = icon.Load(data);
        for (const TIconImage::TEntry& entry : icon.Entries())
            frames.append(entry.picture);
        break;
    }
    case TReader::Targa: {
        TTarga targa;
        used = targa.Load(data);
        if (!targa.Picture().isNull())
            frames.append(targa.Picture());
        break;
    }
    case TReader::Codec:
        frames.append(TImageCodec::Decode(data));
        used = data.size();
        break;
    }
    m_frames = std::move(frames);
    return used;
}

void TUniversalImage::ToBitmapData(QIODevice& source, QIODevice& target)
{
    Write(target, ToBitmapData(source));
}

void TUniversalImage::ToGifData(QIODevice& source, QIODevice& target)
{
    Write(target, ToGifData(source));
}

void TUniversalImage::ToJpegData(QIODevice& source, QIODevice& target)
{
    Write(target, ToJpegData(source));
}

void TUniversalImage::ToPngData(QIODevice& source, QIODevice& target)
{
    Write(target, ToPngData(source));
}

void TUniversalImage::ToTiffData(QIODevice& source, QIODevice& target)
{
    Write(target, ToTiffData(source));
}

QByteArray TUniversalImage::ToBitmapData(QIODevice& source)
{
    return Convert(source, u"image/bmp");
}

QByteArray TUniversalImage::ToGifData(QIODevice& source)
{
    return Convert(source, u"image/gif");
}

QByteArray TUniversalImage::ToJpegData(QIODevice& source)
{
    return Convert(source, u"image/jpeg");
}

QByteArray TUniversalImage::ToPngData(QIODevice& source)
{
    return Convert(source, u"image/png");
}

QByteArray TUniversalImage::ToTiffData(QIODevice& source)
{
    return Convert(source, u"image/tiff");
}
