/*
 * Keeps a list of picture frames and fills it from files or streams through one of three readers:
 * icon, TGA or the common codec. A file's extension settles the reader, whereas a stream's content
 * yields a list of candidates that are tried in turn. Both ways decode through Read into a local
 * list and replace m_frames afterwards, so an exception leaves the old frames in place. The
 * conversion functions at the end touch no frames: they decode a source with the common codec and
 * encode the result under another MIME type.
 */
#include "render/universalimage.h"

#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "render/iconimage.h"
#include "render/imagecodec.h"
#include "render/targa.h"

#include <QFileInfo>
#include <QPainter>

#include <exception>
#include <vector>

namespace {

// Content detection of TGA wants a little more than the header itself.
constexpr qsizetype kTargaProbeSize = 22;

// A null picture passes through as it is, because there are no pixels to convert.
QImage AsFrame(const QImage& picture)
{
    if (picture.isNull() || picture.format() == QImage::Format_ARGB32)
        return picture;
    return picture.convertToFormat(QImage::Format_ARGB32);
}

QByteArray Convert(QIODevice& source, QStringView mimeType)
{
    return TImageCodec::Encode(TImageCodec::Decode(source.readAll()), mimeType);
}

// A device may take fewer bytes than offered or return -1; either differs from the size and
// becomes a TError.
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

// The index must name an existing frame; the list is not extended here.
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

// The pointer leads into m_frames, so it must not be kept across a call that changes the frames.
const QImage* TUniversalImage::FirstFrame() const
{
    return m_frames.isEmpty() ? nullptr : &m_frames.first();
}

QSize TUniversalImage::Size() const
{
    return m_frames.isEmpty() ? QSize(0, 0) : m_frames.first().size();
}

// Not the same as having no frames: after AddFrame() without an argument the count is 1, yet the
// image is empty.
bool TUniversalImage::IsEmpty() const
{
    return m_frames.isEmpty() || m_frames.first().isNull();
}

void TUniversalImage::DrawTo(QPainter& painter, int x, int y, int index) const
{
    if (index < 0)
        index = 0;
    // Also covers an image without frames, where index 0 is not below the size 0.
    if (index >= m_frames.size() || m_frames[index].isNull())
        return;
    // Saving and restoring keeps the composition mode set below from leaking into the caller's
    // later drawing.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(x, y), m_frames[index]);
    painter.restore();
}

void TUniversalImage::LoadFromFile(const QString& fileName)
{
    const QByteArray data = ReadFileBytes(fileName);

    // Lower-cased so that "ICO" and "ico" choose the same reader. There is no fallback to another
    // reader as there is for streams.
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
    // The signatures only suggest readers: the directory of many 16-colour
    // icons also reads as a TGA header. The icon signature is the stricter
    // one, so it is tried first, and a reader that fails or decodes nothing
    // hands over to the next; the common codec comes last.
    std::vector<TReader> candidates;
    if (TIconImage::HasPlausibleDirectory(data))
        candidates.push_back(TReader::Icon);
    if (data.size() >= kTargaProbeSize && TTarga::IsValidHeader(data))
        candidates.push_back(TReader::Targa);
    candidates.push_back(TReader::Codec);
    // Holds the error of the earliest failing candidate until it is known that no later one
    // succeeds.
    std::exception_ptr firstError;
    for (const TReader reader : candidates) {
        try {
            // Fresh for each candidate, so frames collected by a reader that then throws do not
            // mix with those of the next.
            QList<QImage> frames;
            const qsizetype used = Read(reader, data, frames);
            if (frames.isEmpty() || frames.first().isNull())
                continue;
            m_frames = std::move(frames);
            // With a start of 100 and 318 bytes used, the stream is left at 418. The common codec
            // reports the whole data as used, so after it the stream stands at its end.
            if (!stream.isSequential())
                stream.seek(start + used);
            return;
        } catch (const TError&) {
            // The reader the content looked most like explains best.
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (!stream.isSequential())
        stream.seek(start);
    // The common codec throws whenever it decodes nothing, so there is an error.
    std::rethrow_exception(firstError);
}

// Decodes into a local list first; if Read throws, m_frames has not been touched.
qsizetype TUniversalImage::Load(TReader reader, QByteArrayView data)
{
    QList<QImage> frames;
    const qsizetype used = Read(reader, data, frames);
    m_frames = std::move(frames);
    return used;
}

qsizetype TUniversalImage::Read(TReader reader, QByteArrayView data, QList<QImage>& frames)
{
    qsizetype used = 0;
    switch (reader) {
    case TReader::Icon: {
        TIconImage icon;
        used = icon.Load(data);
        // Entry order is kept, and the first entry thereby becomes the frame that Size, IsEmpty
        // and the default DrawTo use.
        for (const TIconImage::TEntry& entry : icon.Entries())
            frames.append(entry.picture);
        break;
    }
    case TReader::Targa: {
        TTarga targa;
        used = targa.Load(data);
        // A TGA without a picture adds no frame instead of a null one. LoadFromStream takes the
        // empty list as a sign to try the next reader.
        if (!targa.Picture().isNull())
            frames.append(targa.Picture());
        break;
    }
    case TReader::Codec:
        frames.append(TImageCodec::Decode(data));
        used = data.size();
        break;
    }
    return used;
}

// The two-argument forms encode completely before they write, so a source that cannot be decoded
// leaves the target untouched.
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

// The one-argument forms differ in the MIME type alone, which selects the encoder in Convert.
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
