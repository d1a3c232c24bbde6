/*
 * Checks a picture of one or more frames: how it stores and draws them, which reader it picks for
 * a file or a stream, and how it converts between formats. Small icons, cursors and TGA files are
 * built in memory, loaded, and compared by frame count, size, pixels or the position left in the
 * stream. A file is read by its extension and a stream by its content, with a common codec for the
 * other formats, which some tests switch off. A failed load has to leave the held picture as it
 * was.
 */
#include "render/universalimage.h"

#include "foundation/error.h"
#include "render/imagecodec.h"
#include "render/targa.h"

#include "render/imagefixtures.h"
#include "testsupport/qtprinters.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// qRgb sets alpha to 255, so comparing a pixel with these constants also checks that it is opaque.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

QImage Filled(int width, int height, QRgb color, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    // The number is written as the raw pixel without conversion. Opaque colours are the same in a
    // premultiplied format, but a translucent one would have to be premultiplied first.
    image.fill(color);
    return image;
}

// TGA stores a pixel as blue, green, red. Three bytes are written for each, so the header's
// default depth has to stay 24 bits. With a single colour the row order does not matter.
QByteArray SmallTga(int width, int height, QRgb color)
{
    TTgaHeader header;
    header.width = width;
    header.height = height;
    QByteArray pixels;
    for (int i = 0; i < width * height; ++i)
        pixels += TLittleEndian().U8(qBlue(color)).U8(qGreen(color)).U8(qRed(color)).Bytes();
    return TgaFile(header, {}, pixels);
}

// An icon with a 2 x 2 and a 1 x 1 image.
QByteArray SmallIcon(int type)
{
    // The 2 x 2 image comes first, so it is the one whose size the loaded picture reports.
    return IconFile(
        type, {{2, 2, 1, 24,
                IconBitmap(24, 2, 2, std::vector<quint32>(4, kRed), std::vector<bool>(4, false))},
               {1, 1, 1, 24, IconBitmap(24, 1, 1, {kWhite}, {false})}});
}

// Returns the message of the TError that action throws, or an empty string when it throws none.
// Other exceptions pass through and fail the test.
QString ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TError& error) {
        return error.Message();
    }
    return {};
}

// GoogleTest builds a new fixture for each test, so every test has its own folder, which is
// deleted with the fixture.
class UniversalImageFiles : public testing::Test
{
protected:
    // The file is closed when this returns, so the bytes are on disk before the caller opens the
    // path.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST(UniversalImage, FramesAreStraightAlphaAndOwnedByValue)
{
    TUniversalImage image;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.FirstFrame(), nullptr);
    EXPECT_EQ(image.Size(), QSize(0, 0));

    // A frame added without an image counts as a frame but holds no pixels, so the picture still
    // says it is empty.
    image.AddFrame();
    EXPECT_EQ(image.FrameCount(), 1);
    EXPECT_TRUE(image.IsEmpty());

    // Neither this format nor the premultiplied one below may survive: both frames must come out
    // as ARGB32.
    image.SetFrame(0, Filled(3, 2, kRed, QImage::Format_RGB888));
    image.AddFrame(Filled(5, 5, kWhite, QImage::Format_ARGB32_Premultiplied));
    EXPECT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.Size(), QSize(3, 2));
    EXPECT_EQ(image.FirstFrame(), &image.Frame(0));
    for (int i = 0; i < image.FrameCount(); ++i)
        EXPECT_EQ(image.Frame(i).format(), QImage::Format_ARGB32);

    // The copy starts with a frame of its own to show that Assign replaces frames and does not
    // append: it ends with 2, not 3. Changing the copy afterwards must leave the source at 3 x 2.
    TUniversalImage copy;
    copy.AddFrame(Filled(1, 1, kWhite));
    copy.Assign(image);
    copy.SetFrame(0, Filled(9, 9, kWhite));
    EXPECT_EQ(copy.FrameCount(), 2);
    EXPECT_EQ(copy.Size(), QSize(9, 9));
    EXPECT_EQ(image.Size(), QSize(3, 2));

    image.Clear();
    EXPECT_EQ(image.FrameCount(), 0);
    EXPECT_TRUE(image.IsEmpty());
}

TEST(UniversalImage, DrawToBlendsTheChosenFrame)
{
    TUniversalImage image;
    // Over white, alpha 128 leaves 255 - 128 = 127 of green and blue, hence the expected (255,
    // 127, 127).
    image.AddFrame(Filled(2, 2, qRgba(255, 0, 0, 128)));
    image.AddFrame(Filled(1, 1, qRgb(0, 0, 255)));

    struct TCase
    {
        const char* name;
        int index;
        QRgb at11; // the pixel at (1, 1) of a white 4 x 4 target drawn at (1, 1)
        // Tells the frames apart by size: drawn at (1, 1), the 2 x 2 frame reaches this pixel and
        // the 1 x 1 frame does not.
        QRgb at22;
    } cases[] = {
        {"negative index draws the first", -1, qRgb(255, 127, 127), qRgb(255, 127, 127)},
        {"first", 0, qRgb(255, 127, 127), qRgb(255, 127, 127)},
        {"second", 1, qRgb(0, 0, 255), kWhite},
        {"missing frame draws nothing", 2, kWhite, kWhite},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        QImage target = Filled(4, 4, kWhite, QImage::Format_RGB32);
        QPainter painter(&target);
        // In this mode a drawn pixel would replace the white instead of blending with it. DrawTo
        // has to set its own mode and put the caller's back.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        image.DrawTo(painter, 1, 1, test.index);
        EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Source);
        painter.end();
        // Blending may round either way, so each channel may be off by one.
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 1;
        };
        EXPECT_TRUE(near(target.pixel(1, 1), test.at11)) << std::hex << target.pixel(1, 1);
        EXPECT_TRUE(near(target.pixel(2, 2), test.at22)) << std::hex << target.pixel(2, 2);
        EXPECT_EQ(target.pixel(0, 0), kWhite | 0xFF000000u);
    }

    QImage target = Filled(2, 2, kWhite, QImage::Format_RGB32);
    QPainter painter(&target);
    TUniversalImage().DrawTo(painter, 0, 0);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), kWhite);
}

TEST_F(UniversalImageFiles, LoadFromFileChoosesTheReaderByExtension)
{
    // A TGA 1001 pixels wide is no TGA by its content, but is by its name. It is
    // run-length encoded: an uncompressed one (type 2) starts like a cursor.
    TTgaHeader wideHeader;
    wideHeader.imageType = 10;
    wideHeader.width = 1001;
    wideHeader.height = 10;
    QByteArray runs;
    // 1001 is 13 x 77, so these 130 packets fill the ten rows exactly and no run crosses the end
    // of a row.
    for (int i = 0; i < 1001 * 10 / 77; ++i)
        runs += QByteArray("\xCC\x00\x00\xFF", 4); // 77 red pixels
    const QByteArray wideTga = TgaFile(wideHeader, {}, runs);
    // The mixed case of CUR and Tga checks that the extension is compared without regard to case.
    // A name without an extension still loads, here a BMP.
    struct TCase
    {
        const char* name;
        QByteArray bytes;
        int frames;
        QSize size;
    } cases[] = {
        {"picture.ico", SmallIcon(1), 2, QSize(2, 2)},
        {"pointer.CUR", SmallIcon(2), 2, QSize(2, 2)},
        {"wide.tga", wideTga, 1, QSize(1001, 10)},
        {"photo.Tga", SmallTga(3, 2, kRed), 1, QSize(3, 2)},
        {"picture.png", Encoded(CornerPattern(6, 4), "png"), 1, QSize(6, 4)},
        {"no-extension", Encoded(CornerPattern(6, 4), "bmp"), 1, QSize(6, 4)},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        TUniversalImage image;
        image.LoadFromFile(Write(test.name, test.bytes));
        EXPECT_EQ(image.FrameCount(), test.frames);
        EXPECT_EQ(image.Size(), test.size);
    }

    // The same bytes without a name are judged by content: the width rules out the TGA reader, the
    // common codec fails, and the position must stay at the start.
    QBuffer stream;
    stream.setData(wideTga);
    stream.open(QIODevice::ReadOnly);
    TUniversalImage image;
    EXPECT_EQ(ErrorOf([&] { image.LoadFromStream(stream); }), "Invalid GDI+ operation (2)");
    EXPECT_EQ(stream.pos(), 0);
}

TEST_F(UniversalImageFiles, FailedLoadsKeepThePicture)
{
    TUniversalImage image;
    image.AddFrame(Filled(7, 7, kRed));
    const QString missing = m_folder.filePath("missing.png");
    EXPECT_EQ(ErrorOf([&] { image.LoadFromFile(missing); }), FileNotFoundText(missing));
    // The six bytes announce one image and end before its directory entry.
    EXPECT_EQ(ErrorOf([&] { image.LoadFromFile(Write("bad.ico", QByteArray("\0\0\1\0\1\0", 6))); }),
              "Stream read error");
    // The extension sends icon bytes to a reader that cannot take them. The exact message is left
    // open; only a failure is required.
    EXPECT_FALSE(ErrorOf([&] { image.LoadFromFile(Write("icon.png", SmallIcon(1))); }).isEmpty());
    EXPECT_EQ(image.Size(), QSize(7, 7));
}

TEST(UniversalImage, LoadFromStreamChoosesTheReaderByContent)
{
    struct TCase
    {
        const char* name;
        QByteArray bytes;
        int frames;
        QSize size;
        bool consumesAll; // the codec takes everything after the position
    } cases[] = {
        {"TGA", SmallTga(3, 2, kRed), 1, QSize(3, 2), false},
        {"icon", SmallIcon(1), 2, QSize(2, 2), false},
        {"cursor", SmallIcon(2), 2, QSize(2, 2), false},
        {"PNG", Encoded(CornerPattern(5, 3), "png"), 1, QSize(5, 3), true},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        QBuffer stream;
        // The extra bytes show that loading starts at the current position, not at 0, and that the
        // TGA and icon readers stop at the end of their own data.
        stream.setData("abc" + test.bytes + "tail");
        stream.open(QIODevice::ReadOnly);
        stream.seek(3);
        TUniversalImage image;
        image.LoadFromStream(stream);
        EXPECT_EQ(image.FrameCount(), test.frames);
        EXPECT_EQ(image.Size(), test.size);
        // The 3 x 2 TGA has an 18-byte header and 18 bytes of pixels, so the position ends at 3 +
        // 36 = 39, before the tail.
        EXPECT_EQ(stream.pos(), test.consumesAll ? stream.size() : 3 + test.bytes.size());
    }

    // A whole 1 x 1 grey TGA is 19 bytes, too short for the probe: it goes to the
    // common codec, which does not know TGA, and the position stays put.
    TTgaHeader tinyHeader;
    tinyHeader.imageType = 3;
    tinyHeader.pixelDepth = 8;
    QBuffer stream;
    stream.setData("abc" + TgaFile(tinyHeader, {}, "\x80"));
    stream.open(QIODevice::ReadOnly);
    stream.seek(3);
    TUniversalImage image;
    EXPECT_EQ(ErrorOf([&] { image.LoadFromStream(stream); }), "Invalid GDI+ operation (2)");
    EXPECT_EQ(stream.pos(), 3);
}

TEST(UniversalImage, ConversionsRoundTripThroughEveryFormat)
{
    // Transparent in one corner; the other colours few and far apart, so only
    // JPEG may change them.
    QImage source(16, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 16; ++x)
            source.setPixel(x, y, x < 8 ? qRgb(250, 10, 10) : qRgb(10, 10, 250));
    }
    source.setPixel(0, 0, qRgba(250, 10, 10, 0));
    const QByteArray png = Encoded(source, "png");

    using TConversion = QByteArray (*)(QIODevice&);
    using TStreamConversion = void (*)(QIODevice&, QIODevice&);
    // Each conversion has two overloads with one name, one returning the bytes and one writing to
    // a device; the member types pick the right one.
    struct TCase
    {
        const char* name;
        TConversion convert;
        TStreamConversion convertInto;
        QByteArray signature;
        // The largest difference allowed in red or blue; 0 means the format must keep colours
        // exactly.
        int tolerance;
        bool keepsAlpha;
    } cases[] = {
        {"BMP", &TUniversalImage::ToBitmapData, &TUniversalImage::ToBitmapData, "BM", 0, false},
        {"GIF", &TUniversalImage::ToGifData, &TUniversalImage::ToGifData, "GIF89a", 0, true},
        {"JPEG", &TUniversalImage::ToJpegData, &TUniversalImage::ToJpegData, "\xFF\xD8", 24, false},
        {"PNG", &TUniversalImage::ToPngData, &TUniversalImage::ToPngData, "\x89PNG", 0, true},
        {"TIFF", &TUniversalImage::ToTiffData, &TUniversalImage::ToTiffData, "II*", 0, true},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        QBuffer input;
        // The input is set past four foreign bytes, so a conversion that began at 0 would not find
        // the PNG.
        input.setData("skip" + png);
        input.open(QIODevice::ReadOnly);
        input.seek(4);
        const QByteArray converted = test.convert(input);
        ASSERT_TRUE(converted.startsWith(test.signature));

        QBuffer again;
        again.setData(png);
        again.open(QIODevice::ReadOnly);
        // The output already holds bytes and is opened for appending. They must stay, and what
        // follows must equal the result of the other overload.
        QByteArray written("kept");
        QBuffer output(&written);
        output.open(QIODevice::WriteOnly | QIODevice::Append);
        test.convertInto(again, output);
        EXPECT_EQ(written, "kept" + converted);

        QBuffer decodedStream;
        decodedStream.setData(converted);
        decodedStream.open(QIODevice::ReadOnly);
        TUniversalImage image;
        image.LoadFromStream(decodedStream);
        ASSERT_EQ(image.Size(), source.size());
        const QImage& frame = image.Frame(0);
        // A format without alpha must give an opaque corner, not a transparent one.
        EXPECT_EQ(qAlpha(frame.pixel(0, 0)), test.keepsAlpha ? 0 : 255);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 16; ++x) {
                // JPEG's halved colour resolution blurs the edge between the halves.
                const bool nearEdge = x >= 5 && x <= 10;
                // The corner is left out because a fully transparent pixel need not keep its
                // colour. For JPEG, columns 5 to 10 around the change at x = 8 are left out too.
                if ((x == 0 && y == 0) || (test.tolerance > 0 && nearEdge))
                    continue;
                const QRgb want = source.pixel(x, y);
                const QRgb got = frame.pixel(x, y);
                // Green is 10 in both halves, so red and blue are enough to tell them apart.
                EXPECT_LE(std::abs(qRed(got) - qRed(want)), test.tolerance) << x << "," << y;
                EXPECT_LE(std::abs(qBlue(got) - qBlue(want)), test.tolerance) << x << "," << y;
                EXPECT_EQ(qAlpha(got), 255);
            }
        }
    }
}

TEST(UniversalImage, ConversionsNeedTheCommonCodec)
{
    QBuffer icon;
    icon.setData(SmallIcon(1));
    icon.open(QIODevice::ReadOnly);
    // LoadFromStream takes this icon, but conversions read their input through the common codec
    // alone.
    EXPECT_EQ(ErrorOf([&] { TUniversalImage::ToPngData(icon); }), "Invalid GDI+ operation (2)");

    QBuffer png;
    png.setData(Encoded(CornerPattern(3, 3), "png"));
    png.open(QIODevice::ReadOnly);
    // The codec counts as missing for as long as this object lives, so the PNG is encoded before
    // it.
    TImageCodecOutage outage;
    EXPECT_EQ(ErrorOf([&] { TUniversalImage::ToBitmapData(png); }), TImageCodec::UnavailableText());
}

TEST_F(UniversalImageFiles, IconsAndTgaLoadWithoutTheCommonCodec)
{
    const QString ico = Write("a.ico", SmallIcon(1));
    const QString tga = Write("a.tga", SmallTga(2, 2, kRed));
    const QString png = Write("a.png", Encoded(CornerPattern(3, 3), "png"));
    TImageCodecOutage outage;
    TUniversalImage image;
    image.LoadFromFile(ico);
    EXPECT_EQ(image.FrameCount(), 2);
    image.LoadFromFile(tga);
    EXPECT_EQ(image.Frame(0).pixel(1, 1), kRed);
    // Proves that the outage was in force; without this the two loads above would show nothing.
    EXPECT_EQ(ErrorOf([&] { image.LoadFromFile(png); }), TImageCodec::UnavailableText());
}

TEST(UniversalImage, StreamDetectionNeverSettlesForAPictureItsReaderCannotDecode)
{
    // 16-colour icons of 16 x 16 and 32 x 32 pixels also pass the TGA header
    // test: their directory reads as a colour-mapped TGA of unreadable depth.
    const std::vector<QRgb> table = {qRgb(0, 0, 0), kRed, kWhite};
    for (const int side : {16, 32}) {
        SCOPED_TRACE(side);
        // The values index the colour table: 1 is red and 2 is white.
        std::vector<quint32> indexes(size_t(side * side), 1);
        indexes[0] = 2; // the top-left pixel white
        const QByteArray icon =
            IconFile(1, {{side, side, 1, 4,
                          IconBitmap(4, side, side, indexes,
                                     std::vector<bool>(indexes.size(), false), table)}});
        // Guards the premise: if the icon no longer passed as a TGA, the rest would only test an
        // ordinary icon load.
        ASSERT_TRUE(TTarga::IsValidHeader(icon));
        QBuffer stream;
        stream.setData(icon);
        stream.open(QIODevice::ReadOnly);
        TUniversalImage image;
        image.LoadFromStream(stream);
        ASSERT_EQ(image.FrameCount(), 1);
        EXPECT_EQ(image.Size(), QSize(side, side));
        EXPECT_EQ(image.Frame(0).pixel(0, 0), kWhite);
        EXPECT_EQ(image.Frame(0).pixel(1, 1), kRed);
        // The position must count from the start of the icon, whatever was read while TGA was
        // considered.
        EXPECT_EQ(stream.pos(), icon.size());
    }

    // A TGA header over pixels of a depth no reader takes is an error, and the
    // picture held before stays.
    TTgaHeader odd;
    odd.width = 2;
    odd.height = 2;
    odd.pixelDepth = 8;
    QBuffer stream;
    stream.setData(TgaFile(odd, {}, QByteArray(8, '\x7F')));
    stream.open(QIODevice::ReadOnly);
    TUniversalImage image;
    image.AddFrame(Filled(3, 3, kRed));
    EXPECT_FALSE(ErrorOf([&] { image.LoadFromStream(stream); }).isEmpty());
    EXPECT_EQ(image.Size(), QSize(3, 3));
    // After the failure the stream is back where it began, so the caller can try something else
    // with it.
    EXPECT_EQ(stream.pos(), 0);
}
