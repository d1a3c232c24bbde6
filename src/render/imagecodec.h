#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>

// Status numbers carried by a failing codec call; they appear in the user's error text.
enum class TCodecStatus : int {
    GenericError = 1,     // an encoder that is not offered, or a failed write
    InvalidParameter = 2, // empty, unrecognised or undecodable input
    OutOfMemory = 3,      // a picture larger than the frame limits
};

// Pictures larger than this are refused by every reader before any pixel is
// allocated, so a forged header cannot make the program reserve gigabytes.
constexpr int kMaxFrameSide = 65535;
constexpr qint64 kMaxFramePixels = qint64(64) * 1024 * 1024;

bool IsFrameSizeAllowed(qint64 width, qint64 height);

// The common decoder and encoder for BMP, GIF, JPEG, PNG and TIFF data, used by
// every picture the program reads or writes except its own icon and TGA readers.
// Decoded pictures are Format_ARGB32. Failures throw TError. Thread-safe.
class TImageCodec
{
public:
    // Whether decoding and encoding can work at all.
    static bool IsAvailable();

    // Decodes the first picture of data, recognised by its content.
    static QImage Decode(QByteArrayView data);

    // Encodes image with the encoder of mimeType ("image/bmp", "image/gif",
    // "image/jpeg", "image/png", "image/tiff"; letter case ignored), using the
    // encoder's default settings.
    static QByteArray Encode(const QImage& image, QStringView mimeType);

    // The user's text for a failing codec call.
    static QString InvalidOperationText(TCodecStatus status);
    static QString UnavailableText();
    static QString MetafileText();
    static QString TooLargeText(qint64 width, qint64 height);

private:
    friend class TImageCodecOutage;
    static std::atomic<int> s_outages;
};

// While an object of this class lives, the codec counts as unavailable, as it
// does on a system without the image library; icon and TGA reading go on
// working. Meant for tests and diagnostics.
class TImageCodecOutage
{
public:
    TImageCodecOutage();
    ~TImageCodecOutage();
    TImageCodecOutage(const TImageCodecOutage&) = delete;
    TImageCodecOutage& operator=(const TImageCodecOutage&) = delete;
};
