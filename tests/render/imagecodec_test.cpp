/*
 * Exercises TImageCodec from its callers' side: what decoding keeps, which inputs are refused and
 * with which text, and how a mime type picks the encoder. Every input is built in memory, so the
 * tests need no picture files. Refusals are compared as messages: DecodeError turns a thrown
 * TError into its text and a successful decode into an empty string. The outage test relies on
 * scope, since the codec has to work again once the outage object is gone.
 */
#include "render/imagecodec.h"

#include "foundation/error.h"

#include "render/imagefixtures.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

QString DecodeError(const QByteArray& data)
{
    try {
        TImageCodec::Decode(data);
    } catch (const TError& error) {
        return error.Message();
    }
    return {};
}

// A BMP file header and info header declaring a size, with no pixels behind.
QByteArray BitmapHeader(int width, int height)
{
    TLittleEndian out;
    // The file header takes 14 bytes and the info header 40, so the pixel offset of 54 points just
    // past the last byte.
    out.Raw("BM").U32(54).U32(0).U32(54);
    out.U32(40).U32(quint32(width)).U32(quint32(height)).U16(1).U16(24).U32(0).U32(0);
    out.U32(2835).U32(2835).U32(0).U32(0);
    return out.Bytes();
}

} // namespace

TEST(ImageCodec, DecodesToStraightAlphaKeepingFaintColours)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    // Alpha 3 catches a detour through premultiplied colours: 200 would be stored as 200 * 3 /
    // 255, about 2, and come back as 170.
    source.setPixel(0, 0, qRgba(200, 100, 50, 3));
    source.setPixel(1, 0, qRgba(1, 2, 3, 255));
    const QImage decoded = TImageCodec::Decode(Encoded(source, "png"));
    EXPECT_EQ(decoded.format(), QImage::Format_ARGB32);
    EXPECT_EQ(decoded.pixel(0, 0), qRgba(200, 100, 50, 3));
    EXPECT_EQ(decoded.pixel(1, 0), qRgba(1, 2, 3, 255));
}

TEST(ImageCodec, RefusedInputs)
{
    const QString invalid = TImageCodec::InvalidOperationText(TCodecStatus::InvalidParameter);
    const QString tooLarge = TImageCodec::InvalidOperationText(TCodecStatus::OutOfMemory);
    TTgaHeader tga;
    // At the default depth of 24 bits, 4 x 4 pixels take 48 bytes, so the TGA case below is
    // complete and is not refused for being cut short.
    tga.width = tga.height = 4;
    const QByteArray png = Encoded(CornerPattern(16, 16), "png");

    struct TCase
    {
        const char* name;
        QByteArray data;
        QString error;
    } cases[] = {
        {"empty", {}, invalid},
        {"text", "not a picture at all", invalid},
        {"TGA is left to its own reader", TgaFile(tga, {}, QByteArray(48, '\x7F')), invalid},
        {"icon is left to its own reader", Encoded(CornerPattern(16, 16), "ico"), invalid},
        {"truncated PNG", png.left(30), invalid},
        {"placeable metafile", QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0", 8),
         TImageCodec::MetafileText()},
        {"plain metafile", QByteArray("\x01\x00\x09\x00\x00\x03\0\0", 8),
         TImageCodec::MetafileText()},
        {"enhanced metafile", TLittleEndian().U32(1).Zeros(36).Raw(" EMF").Zeros(8).Bytes(),
         TImageCodec::MetafileText()},
        {"vast bitmap", BitmapHeader(9000, 9000), tooLarge},
        {"too wide bitmap", BitmapHeader(70000, 1), tooLarge},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(DecodeError(test.data), test.error);
    }
    // Pins the literal wording once, because the table compares the codec with its own text.
    EXPECT_EQ(invalid, "Invalid GDI+ operation (2)");
}

TEST(ImageCodec, EncoderChoiceByMimeType)
{
    const QImage image = CornerPattern(4, 4);
    EXPECT_TRUE(TImageCodec::Encode(image, u"IMAGE/PNG").startsWith("\x89PNG"));
    EXPECT_TRUE(TImageCodec::Encode(image, u"image/GIF").startsWith("GIF89a"));
    const auto encodeError = [&](const QImage& picture, QStringView mimeType) {
        try {
            TImageCodec::Encode(picture, mimeType);
        } catch (const TError& error) {
            return error.Message();
        }
        return QString();
    };
    // An unknown type and a null picture give different numbers, so callers can tell them apart.
    EXPECT_EQ(encodeError(image, u"image/x-unknown"), "Invalid GDI+ operation (1)");
    EXPECT_EQ(encodeError(QImage(), u"image/png"), "Invalid GDI+ operation (2)");
}

TEST(ImageCodec, OutageMakesEveryCallFail)
{
    const QByteArray png = Encoded(CornerPattern(4, 4), "png");
    ASSERT_TRUE(TImageCodec::IsAvailable());
    {
        TImageCodecOutage outage;
        EXPECT_FALSE(TImageCodec::IsAvailable());
        EXPECT_EQ(DecodeError(png), TImageCodec::UnavailableText());
        EXPECT_THROW(TImageCodec::Encode(CornerPattern(4, 4), u"image/png"), TError);
    }
    EXPECT_TRUE(TImageCodec::IsAvailable());
    EXPECT_EQ(TImageCodec::Decode(png).size(), QSize(4, 4));
}
