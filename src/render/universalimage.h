#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QIODevice;
class QPainter;

// The program's one picture type: an owned list of frames, several for icon and
// cursor files and one otherwise. Every frame is a Format_ARGB32 QImage (alpha
// not premultiplied, so stored colours survive unchanged however transparent)
// and is drawn by blending. The first frame is the one shown and measured.
class TUniversalImage
{
public:
    // Appends picture, converted to Format_ARGB32; an empty frame by default.
    void AddFrame(const QImage& picture = QImage());
    void SetFrame(int index, const QImage& picture);
    void Assign(const TUniversalImage& other);
    void Clear();

    int FrameCount() const { return int(m_frames.size()); }
    const QImage& Frame(int index) const { return m_frames.at(index); }
    // Null when there is no frame.
    const QImage* FirstFrame() const;
    // The first frame's size; 0 x 0 without frames.
    QSize Size() const;
    // True without frames or when the first frame has no pixels.
    bool IsEmpty() const;

    // Draws frame index (the first when index < 0) with its top-left corner at
    // x, y, blending it over what is there; draws nothing for a missing frame.
    void DrawTo(QPainter& painter, int x, int y, int index = -1) const;

    // Reads by the extension: "ico" and "cur" by the icon reader, "tga" by the
    // TGA reader, anything else by the common codec. Throws TError; the image
    // is unchanged then.
    void LoadFromFile(const QString& fileName);
    // Reads from the stream's position by the content: icon or cursor when the
    // data starts with a plausible icon directory, TGA when the first 22 bytes
    // hold a plausible TGA header, and the common codec; each in this order
    // until one decodes a picture. A random-access stream is left just after
    // the picture's bytes, a sequential one at its end. Throws TError (the
    // first reader's error) when none decodes one; the image and a
    // random-access stream's position are unchanged then.
    void LoadFromStream(QIODevice& stream);

    // Decode the source from its position with the common codec and encode the
    // picture as BMP, GIF, JPEG, PNG or TIFF with the encoder's defaults; the
    // result is written to target or returned. Icon, cursor and TGA data must be
    // drawn into a bitmap first. Throw TError.
    static void ToBitmapData(QIODevice& source, QIODevice& target);
    static void ToGifData(QIODevice& source, QIODevice& target);
    static void ToJpegData(QIODevice& source, QIODevice& target);
    static void ToPngData(QIODevice& source, QIODevice& target);
    static void ToTiffData(QIODevice& source, QIODevice& target);
    static QByteArray ToBitmapData(QIODevice& source);
    static QByteArray ToGifData(QIODevice& source);
    static QByteArray ToJpegData(QIODevice& source);
    static QByteArray ToPngData(QIODevice& source);
    static QByteArray ToTiffData(QIODevice& source);

private:
    enum class TReader { Icon, Targa, Codec };

    // Replaces the frames with the picture(s) at the start of data; returns the
    // bytes the reader took.
    qsizetype Load(TReader reader, QByteArrayView data);
    // Reads the picture(s) at the start of data into frames, which may stay
    // empty (a TGA of a type no reader takes); returns the bytes taken.
    static qsizetype Read(TReader reader, QByteArrayView data, QList<QImage>& frames);

    QList<QImage> m_frames;
};
