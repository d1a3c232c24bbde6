/*
 * Checks the Targa reader against small files assembled in memory from a header, a colour map and
 * pixel data. The tests compare decoded pixels with known colours for the supported image types,
 * depths and row orders, and check how many bytes Load reports as used. Others cover recognising a
 * file by its header alone, and damaged or oversized files, which must end in a particular error
 * message and leave the reader without a picture.
 */
#include "render/targa.h"

#include "foundation/error.h"
#include "render/imagecodec.h"

#include "render/imagefixtures.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// Targa stores blue first, so the expected colours can be written as QRgb and turned into file
// bytes here.
QByteArray Bgr(QRgb color)
{
    return TLittleEndian().U8(qBlue(color)).U8(qGreen(color)).U8(qRed(color)).Bytes();
}

QByteArray Bgra(QRgb color)
{
    return Bgr(color) + char(qAlpha(color));
}

// The picture's pixels, top row first.
std::vector<QRgb> Pixels(const QImage& picture)
{
    std::vector<QRgb> pixels;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            pixels.push_back(picture.pixel(x, y));
    }
    return pixels;
}

// Returns the message of the failed load, or an empty string if the file loaded, so one comparison
// covers both the failure and its reason.
QString LoadError(const QByteArray& file)
{
    TTarga targa;
    try {
        targa.Load(file);
    } catch (const TError& error) {
        EXPECT_TRUE(targa.Picture().isNull()) << "a failed load must leave the reader unchanged";
        return error.Message();
    }
    return {};
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

} // namespace

TEST(Targa, ColourMappedRunLengthPicture)
{
    // 3 x 2, bottom-up, a map of three 24-bit entries starting at index 5. The
    // first packet is a run that crosses from the bottom row into the top one.
    TTgaHeader header;
    header.colorMapType = 1;
    header.imageType = 9;
    header.colorMapFirst = 5;
    header.colorMapLength = 3;
    header.colorMapEntrySize = 24;
    header.width = 3;
    header.height = 2;
    header.pixelDepth = 8;
    const QByteArray map = Bgr(kRed) + Bgr(kGreen) + Bgr(kBlue);
    // A packet's high bit marks a run and the low seven bits hold the count less one: 0x83 is a
    // run of 4, 0x01 announces 2 literals. Indices count from the map's first index, so 6 is entry
    // 1, green. The six pixels fill the bottom row with green, then the top row with green, blue,
    // red.
    const QByteArray packets("\x83\x06"      // run of 4: green
                             "\x01\x07\x05", // 2 literals: blue, red
                             5);
    TTarga targa;
    const QByteArray file = TgaFile(header, map, packets, "id!");
    // Load reports where the picture's data ends, so the extra bytes must not be counted. The
    // three-byte id sits between header and map and has to be skipped for the map to be read
    // correctly.
    EXPECT_EQ(targa.Load(QByteArray(file + "trailing")), file.size());
    EXPECT_EQ(targa.ColorMap(), QList<QRgb>({kRed, kGreen, kBlue}));
    EXPECT_EQ(targa.Picture().format(), QImage::Format_ARGB32);
    EXPECT_EQ(Pixels(targa.Picture()),
              std::vector<QRgb>({kGreen, kBlue, kRed, kGreen, kGreen, kGreen}));
}

TEST(Targa, TopToBottomBitFlipsTheRowOrder)
{
    TTgaHeader header;
    header.width = 1;
    header.height = 2;
    const QByteArray pixels = Bgr(kRed) + Bgr(kBlue);
    TTarga bottomUp;
    bottomUp.Load(TgaFile(header, {}, pixels));
    EXPECT_EQ(Pixels(bottomUp.Picture()), std::vector<QRgb>({kBlue, kRed}));

    // Bit 0x20 of the descriptor says that the first row stored is the top one; the same pixel
    // bytes then come out in the opposite order.
    header.descriptor = 0x20;
    TTarga topDown;
    topDown.Load(TgaFile(header, {}, pixels));
    EXPECT_TRUE(topDown.Header().TopToBottom());
    EXPECT_EQ(Pixels(topDown.Picture()), std::vector<QRgb>({kRed, kBlue}));
}

TEST(Targa, ImageTypesAndDepths)
{
    // Each a 2 x 1 picture, so the row order does not matter.
    struct TCase
    {
        const char* name;
        TTgaHeader header;
        QByteArray colorMap;
        QByteArray pixels;
        std::vector<QRgb> expected;
    };
    // Leaving out mapBits gives a header without a colour map; otherwise the map has two entries
    // of that many bits. The height keeps its default of 1.
    const auto header = [](int type, int depth, int mapBits = 0) {
        TTgaHeader h;
        h.imageType = type;
        h.pixelDepth = depth;
        h.width = 2;
        h.colorMapType = mapBits ? 1 : 0;
        h.colorMapLength = mapBits ? 2 : 0;
        h.colorMapEntrySize = mapBits;
        return h;
    };
    const QRgb halfRed = qRgba(255, 0, 0, 128);
    // Little-endian 0x7C00, with the five red bits set. The explicit length is needed because the
    // zero byte would otherwise end the string.
    const QByteArray red16("\x00\x7C", 2);
    const QByteArray blue16("\x1F\x80", 2); // attribute bit set: still opaque
    // Index 9 in a map of two entries gives transparent black rather than an error. In the last
    // case a true-colour picture carries a map it does not use: if its six bytes were not skipped,
    // both pixels would come out red.
    const TCase cases[] = {
        {"16-bit true colour", header(2, 16), {}, red16 + blue16, {kRed, kBlue}},
        {"15-bit true colour", header(2, 15), {}, blue16 + red16, {kBlue, kRed}},
        {"24-bit true colour", header(2, 24), {}, Bgr(kGreen) + Bgr(kWhite), {kGreen, kWhite}},
        {"32-bit keeps alpha", header(2, 32), {}, Bgra(halfRed) + Bgra(0), {halfRed, 0}},
        {"grey", header(3, 8), {}, QByteArray("\x00\x80", 2), {qRgb(0, 0, 0), qRgb(128, 128, 128)}},
        {"run-length 32-bit", header(10, 32), {}, "\x81" + Bgra(halfRed), {halfRed, halfRed}},
        {"run-length grey literals",
         header(11, 8),
         {},
         QByteArray("\x01\x10\x20", 3),
         {qRgb(16, 16, 16), qRgb(32, 32, 32)}},
        {"16-bit map", header(1, 8, 16), red16 + blue16, QByteArray("\x01\x00", 2), {kBlue, kRed}},
        {"32-bit map keeps alpha",
         header(1, 8, 32),
         Bgra(halfRed) + Bgra(kGreen),
         QByteArray("\x00\x01", 2),
         {halfRed, kGreen}},
        {"index outside the map",
         header(1, 8, 24),
         Bgr(kRed) + Bgr(kBlue),
         QByteArray("\x01\x09", 2),
         {kBlue, 0}},
        {"unused map is skipped",
         header(2, 24, 24),
         Bgr(kRed) + Bgr(kRed),
         Bgr(kGreen) + Bgr(kBlue),
         {kGreen, kBlue}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        TTarga targa;
        targa.Load(TgaFile(test.header, test.colorMap, test.pixels));
        EXPECT_EQ(Pixels(targa.Picture()), test.expected);
    }
}

TEST(Targa, UnknownImageTypesLeaveThePictureNull)
{
    TTgaHeader noData;
    noData.imageType = 0;
    TTgaHeader sixteenBitIndices;
    sixteenBitIndices.imageType = 1;
    sixteenBitIndices.pixelDepth = 16;
    TTgaHeader unknown;
    unknown.imageType = 32;
    // None of these makes Load throw. It reports only the header as used and leaves the picture
    // null, so a caller has to test for a null picture as well as catch errors.
    for (const TTgaHeader& header : {noData, sixteenBitIndices, unknown}) {
        SCOPED_TRACE(header.imageType);
        TTarga targa;
        EXPECT_EQ(targa.Load(TgaFile(header, {}, {})), TTarga::kHeaderSize);
        EXPECT_TRUE(targa.Picture().isNull());
    }
}

TEST(Targa, ContentDetectionAcceptsOnlyPlausibleHeaders)
{
    struct TCase
    {
        const char* name;
        // Each case changes one aspect of a header that is valid by default, so the verdict can be
        // put down to that change. The limits are tried on both sides: 1000 is accepted and 1001
        // refused.
        void (*change)(TTgaHeader&);
        bool valid;
    } cases[] = {
        {"plain", [](TTgaHeader&) {}, true},
        {"1000 x 1000", [](TTgaHeader& h) { h.width = h.height = 1000; }, true},
        {"1001 wide", [](TTgaHeader& h) { h.width = 1001; }, false},
        {"1001 high", [](TTgaHeader& h) { h.height = 1001; }, false},
        {"no width", [](TTgaHeader& h) { h.width = 0; }, false},
        {"origin 1000", [](TTgaHeader& h) { h.xOrigin = h.yOrigin = 1000; }, true},
        {"x origin 1001", [](TTgaHeader& h) { h.xOrigin = 1001; }, false},
        {"y origin 1001", [](TTgaHeader& h) { h.yOrigin = 1001; }, false},
        {"colour-map type 2", [](TTgaHeader& h) { h.colorMapType = 2; }, false},
        {"entry size 15", [](TTgaHeader& h) { h.colorMapEntrySize = 15; }, true},
        {"entry size 8", [](TTgaHeader& h) { h.colorMapEntrySize = 8; }, false},
        {"image type 0", [](TTgaHeader& h) { h.imageType = 0; }, true},
        {"image type 4", [](TTgaHeader& h) { h.imageType = 4; }, false},
        {"image type 11", [](TTgaHeader& h) { h.imageType = 11; }, true},
        {"image type 12", [](TTgaHeader& h) { h.imageType = 12; }, false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        TTgaHeader header;
        test.change(header);
        EXPECT_EQ(TTarga::IsValidHeader(TgaFile(header, {}, {})), test.valid);
    }
    // One byte short of the 18-byte header, which must be refused and not read past its end.
    EXPECT_FALSE(TTarga::IsValidHeader(TgaFile({}, {}, {}).left(17)));
}

TEST(Targa, DeclaredSizesAreCheckedBeforeAllocating)
{
    TTgaHeader vast;
    vast.width = vast.height = 65535;
    // 8000 x 8000 pixels of 3 bytes need 192,000,000 bytes, and only 1000 follow.
    TTgaHeader large; // within the frame limits, but the data cannot fill it
    large.width = large.height = 8000;
    TTgaHeader largeRunLength = large;
    largeRunLength.imageType = 10;
    TTgaHeader vastMap;
    vastMap.colorMapType = 1;
    vastMap.colorMapLength = 65535;
    vastMap.colorMapEntrySize = 32;

    EXPECT_EQ(LoadError(TgaFile(vast, {}, "\x00")), TImageCodec::TooLargeText(65535, 65535));
    EXPECT_EQ(LoadError(TgaFile(large, {}, QByteArray(1000, '\0'))), "Stream read error");
    // Each packet is a run of 128 pixels in 4 bytes, so 1000 bytes yield at most 32,000 of the
    // 64,000,000 pixels. The check has to allow for the best possible compression and still refuse
    // this file.
    EXPECT_EQ(LoadError(TgaFile(largeRunLength, {}, QByteArray(1000, '\xFF'))),
              "Stream read error");
    // The map alone would take 65535 * 4 bytes, but the file ends after 3.
    EXPECT_EQ(LoadError(TgaFile(vastMap, {}, Bgr(kRed))), "Stream read error");
}

TEST(Targa, EveryTruncationFailsCleanly)
{
    TTgaHeader mapped;
    mapped.colorMapType = 1;
    mapped.imageType = 9;
    mapped.colorMapLength = 2;
    mapped.colorMapEntrySize = 24;
    mapped.width = 4;
    mapped.height = 2;
    mapped.pixelDepth = 8;
    TTgaHeader plain;
    plain.width = 2;
    plain.height = 2;
    const QByteArray files[] = {
        TgaFile(mapped, Bgr(kRed) + Bgr(kBlue), QByteArray("\x83\x00\x02\x01\x00\x01\x80\x00", 8),
                "id"),
        TgaFile(plain, {}, Bgr(kRed) + Bgr(kRed) + Bgr(kBlue) + Bgr(kBlue)),
    };
    for (const QByteArray& file : files) {
        // The whole file has to load first, otherwise the failures below could come from a bad
        // file and not from the cut.
        EXPECT_TRUE(LoadError(file).isEmpty());
        // Starts with an empty file and cuts at each byte in turn, so the end falls inside the
        // header, the map and the pixel data, and for the first file also inside the id and its
        // packets.
        for (qsizetype length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(length);
            EXPECT_EQ(LoadError(file.left(length)), "Stream read error");
        }
    }
}
