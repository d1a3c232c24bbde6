/*
 * The tests assemble icon and cursor files in memory, load them through TIconImage and check the
 * entries, pixels and error texts. The fixtures build a bitmap from colour values and a mask, then
 * wrap it in a file with a directory. Good files cover the bit counts, masking, PNG entries and
 * hot spots; damaged ones go through LoadError, which turns the thrown error into its message.
 */
#include "render/iconimage.h"

#include "foundation/error.h"
#include "render/imagecodec.h"

#include "render/imagefixtures.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

constexpr QRgb kTransparent = 0;
constexpr QRgb kOpaqueBlack = 0xFF000000u;

// An empty result means the load succeeded. Errors other than TError are not caught and fail the
// test.
QString LoadError(const QByteArray& file)
{
    TIconImage icon;
    try {
        icon.Load(file);
    } catch (const TError& error) {
        EXPECT_TRUE(icon.Entries().isEmpty()) << "a failed load must leave the icon unchanged";
        return error.Message();
    }
    return {};
}

// A 2 x 2 icon of the given bitmap with nothing masked.
QByteArray UnmaskedIcon(const QByteArray& bitmap, int width, int height)
{
    // The directory says 24 bits whatever the bitmap holds. The test on bit counts depends on
    // this: the entry must report the count from the bitmap's own header.
    return IconFile(1, {{width, height, 1, 24, bitmap}});
}

} // namespace

TEST(IconImage, BitmapsOfEveryBitCountGiveTheirColoursTopRowFirst)
{
    // A 3 x 2 picture: odd width, so every row needs padding.
    const std::vector<QRgb> colors = {qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200)};
    struct TCase
    {
        int bitCount;
        // For 1, 4 and 8 bits these are indexes into the colour table, for 16 bits packed 5-5-5
        // values, and above that the colours themselves.
        std::vector<quint32> values;
        std::vector<QRgb> expected;
    };
    const QRgb a = colors[0] | kOpaqueBlack;
    const QRgb b = colors[1] | kOpaqueBlack;
    const QRgb c = colors[2] | kOpaqueBlack;
    const QRgb red5 = qRgb(0xFF, 0, 0);
    // Widening repeats the top bits at the bottom: 16 becomes 128 + 4 = 132, or 0x84, and 31
    // becomes 248 + 7 = 255.
    const QRgb blue5 = qRgb(0, 0, 0x84); // 5-bit 16 widened to 8 bits
    const TCase cases[] = {
        {1, {0, 1, 0, 1, 1, 0}, {a, b, a, b, b, a}},
        {4, {0, 1, 2, 2, 1, 0}, {a, b, c, c, b, a}},
        {8, {2, 0, 1, 1, 2, 0}, {c, a, b, b, c, a}},
        {16,
         {0x7C00, 0x0010, 0x7C00, 0x0010, 0x7C00, 0x0010},
         {red5, blue5, red5, blue5, red5, blue5}},
        {24,
         {colors[0], colors[1], colors[2], colors[2], colors[1], colors[0]},
         {a, b, c, c, b, a}},
        // 32-bit pixels keep their alpha, even a fully opaque colour stored with alpha 0x80.
        {32,
         {0x80C80A0Au, 0xFF0AC80Au, 0x010A0AC8u, 0xFF0A0AC8u, 0x800AC80Au, 0xFFC80A0Au},
         {0x80C80A0Au, b, 0x010A0AC8u, c, 0x800AC80Au, a}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.bitCount);
        TIconImage icon;
        icon.Load(UnmaskedIcon(
            IconBitmap(test.bitCount, 3, 2, test.values, std::vector<bool>(6, false), colors), 3,
            2));
        ASSERT_EQ(icon.Entries().size(), 1);
        const TIconImage::TEntry& entry = icon.Entries().first();
        EXPECT_EQ(entry.bitCount, test.bitCount);
        ASSERT_EQ(entry.picture.size(), QSize(3, 2));
        EXPECT_EQ(entry.picture.format(), QImage::Format_ARGB32);
        // Index i runs along the rows from the top: with width 3, pixel 4 is column 1 of row 1.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(entry.picture.pixel(i % 3, i / 3), test.expected[size_t(i)]) << "pixel " << i;
    }
}

TEST(IconImage, MaskMakesBlackTransparentAndOtherColoursBlack)
{
    const QRgb white = qRgb(255, 255, 255);
    const QRgb green = qRgb(0, 128, 0);
    // Row 0: unmasked white, masked black, masked white; row 1: unmasked green, masked green,
    // unmasked black.
    const std::vector<quint32> values = {white, 0, white, green, green, 0};
    // True marks a masked pixel. Masked black lets the background through, while any other masked
    // colour turns opaque black; unmasked pixels keep their colour.
    const std::vector<bool> mask = {false, true, true, false, true, false};

    TIconImage icon;
    icon.Load(IconFile(1, {{3, 2, 1, 24, IconBitmap(24, 3, 2, values, mask)}}));
    const QImage& picture = icon.Entries().first().picture;
    const QRgb expected[] = {white, kTransparent, kOpaqueBlack, green, kOpaqueBlack, kOpaqueBlack};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(picture.pixel(i % 3, i / 3), expected[i]) << "pixel " << i;
}

TEST(IconImage, MaskedThirtyTwoBitPixelsWithoutAlphaStayTransparent)
{
    // Icon editors often keep a colour under fully transparent, masked pixels.
    const std::vector<quint32> values = {0x00FFFFFFu, 0x40FF0000u, 0x80FF0000u, 0xFF000000u};
    const std::vector<bool> mask = {true, true, false, true};
    TIconImage icon;
    icon.Load(IconFile(1, {{2, 2, 1, 32, IconBitmap(32, 2, 2, values, mask)}}));
    const QImage& picture = icon.Entries().first().picture;
    EXPECT_EQ(picture.pixel(0, 0), kTransparent);
    EXPECT_EQ(picture.pixel(1, 0), kOpaqueBlack);
    EXPECT_EQ(picture.pixel(0, 1), 0x80FF0000u);
    EXPECT_EQ(picture.pixel(1, 1), kTransparent);
}

TEST(IconImage, PngEntryNextToBitmapEntryInDirectoryOrder)
{
    QImage large(256, 256, QImage::Format_ARGB32);
    large.fill(qRgba(10, 20, 30, 128));
    const QByteArray png = Encoded(large, "png");
    // All 256 pixels use index 1, so the picture has the second table colour throughout.
    const QByteArray bitmap = IconBitmap(8, 16, 16, std::vector<quint32>(256, 1),
                                         std::vector<bool>(256, false), {0, qRgb(1, 2, 3)});

    TIconImage icon;
    // A directory side is one byte, so 256 is written as 0, and the reported size must be 256 x
    // 256.
    const QByteArray file = IconFile(1, {{0, 0, 1, 32, png}, {16, 16, 1, 8, bitmap}});
    // Load returns the number of bytes it used, here the whole file.
    EXPECT_EQ(icon.Load(file), file.size());
    EXPECT_FALSE(icon.IsCursor());
    ASSERT_EQ(icon.Entries().size(), 2);

    const TIconImage::TEntry& first = icon.Entries()[0];
    EXPECT_EQ(first.size, QSize(256, 256));
    // The PNG bytes are kept unchanged beside the decoded picture; a bitmap entry leaves this
    // field empty.
    EXPECT_EQ(first.compressed, png);
    EXPECT_EQ(first.bitCount, 32);
    ASSERT_EQ(first.picture.size(), QSize(256, 256));
    EXPECT_EQ(first.picture.pixel(100, 100), qRgba(10, 20, 30, 128));

    const TIconImage::TEntry& second = icon.Entries()[1];
    EXPECT_TRUE(second.compressed.isEmpty());
    EXPECT_EQ(second.size, QSize(16, 16));
    EXPECT_EQ(second.picture.pixel(15, 15), qRgb(1, 2, 3));
}

TEST(IconImage, CursorHotSpotsAndLeftoverBytesSkipped)
{
    // The first image holds five bytes more than its bitmap needs; the second
    // must still be found right after it.
    const QByteArray first =
        IconBitmap(24, 1, 1, {qRgb(9, 8, 7)}, {false}) + QByteArray("extra", 5);
    const QByteArray second = IconBitmap(24, 1, 1, {qRgb(1, 2, 3)}, {false});
    TIconImage icon;
    // Type 2 is a cursor, where the two directory numbers after the size are the hot spot and not
    // planes and bit count.
    icon.Load(IconFile(2, {{1, 1, 3, 5, first}, {1, 1, 0, 0, second}}));
    EXPECT_TRUE(icon.IsCursor());
    ASSERT_EQ(icon.Entries().size(), 2);
    EXPECT_EQ(icon.Entries()[0].hotSpot, QPoint(3, 5));
    EXPECT_EQ(icon.Entries()[0].picture.pixel(0, 0), qRgb(9, 8, 7));
    EXPECT_EQ(icon.Entries()[1].picture.pixel(0, 0), qRgb(1, 2, 3));
}

TEST(IconImage, PixelsBeyondTheStoredBitmapAreTransparent)
{
    // The directory says 4 x 4, the bitmap holds 2 x 2.
    TIconImage icon;
    // The directory decides the size of the picture. The smaller bitmap fills the top left corner,
    // and pixels outside it stay transparent.
    icon.Load(IconFile(1, {{4, 4, 1, 24,
                            IconBitmap(24, 2, 2, std::vector<quint32>(4, qRgb(5, 5, 5)),
                                       std::vector<bool>(4, false))}}));
    const QImage& picture = icon.Entries().first().picture;
    ASSERT_EQ(picture.size(), QSize(4, 4));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(5, 5, 5));
    EXPECT_EQ(picture.pixel(2, 1), kTransparent);
    EXPECT_EQ(picture.pixel(1, 3), kTransparent);
}

TEST(IconImage, MalformedFilesFailWithTheirTexts)
{
    const QString readError = QStringLiteral("Stream read error");
    const QString formatError = TIconImage::InvalidFormatText();
    // At 8 bits the data is a 40-byte header, a 1024-byte colour table, then pixel rows and mask
    // rows. The variants below each damage one field of it.
    const QByteArray bitmap8 = IconBitmap(8, 2, 2, {0, 0, 0, 0}, std::vector<bool>(4, false));

    // A header claiming a vast bitmap in a small entry.
    QByteArray vastBitmap = bitmap8;
    // Offset 4 is the width, stored low byte first, here 0x7FFFFFFF. It must be refused by
    // comparison with the entry's size, not by trying to allocate it.
    vastBitmap.replace(4, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    QByteArray oddBitCount = bitmap8;
    oddBitCount[14] = 3;
    QByteArray negativeHeight = bitmap8;
    // Offset 8 is the height, and these bytes are -4 as a signed number.
    negativeHeight.replace(8, 4, QByteArray("\xFC\xFF\xFF\xFF", 4));
    QByteArray hugeDataSize = IconFile(1, {{2, 2, 1, 8, bitmap8}});
    // Offset 14 in the file is the data size of the first entry: 6 bytes of file header plus 8
    // within the entry.
    hugeDataSize.replace(14, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));

    // A file that ends before the data it announces, or announces no images, gives the read error.
    // Data that is present but makes no sense as an icon gives the format error, and a damaged PNG
    // passes on the codec's text.
    struct TCase
    {
        const char* name;
        QByteArray file;
        QString error;
    } cases[] = {
        {"truncated header", QByteArray("\0\0\1", 3), readError},
        {"no images", QByteArray("\0\0\1\0\0\0", 6), readError},
        {"directory cut short", IconFile(1, {{2, 2, 1, 8, bitmap8}}).left(6 + 15), readError},
        {"many entries, no directory", QByteArray("\0\0\1\0\xFF\xFF", 6), readError},
        {"data size beyond the file", hugeDataSize, readError},
        {"entry smaller than its masks", IconFile(1, {{2, 2, 1, 8, bitmap8.left(40 + 1024)}}),
         formatError},
        {"entry smaller than a header", IconFile(1, {{2, 2, 1, 8, bitmap8.left(39)}}), formatError},
        {"vast bitmap", IconFile(1, {{2, 2, 1, 8, vastBitmap}}), formatError},
        {"unknown bit count", IconFile(1, {{2, 2, 1, 8, oddBitCount}}), formatError},
        {"negative height", IconFile(1, {{2, 2, 1, 8, negativeHeight}}), formatError},
        {"not an icon type", IconFile(3, {{2, 2, 1, 8, bitmap8}}), formatError},
        {"damaged png", IconFile(1, {{0, 0, 1, 32, QByteArray("\x89PNG\r\n\x1A\nrest", 12)}}),
         TImageCodec::InvalidOperationText(TCodecStatus::InvalidParameter)},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(LoadError(test.file), test.error);
    }
}

TEST(IconImage, EveryTruncationFailsCleanly)
{
    const QByteArray file =
        IconFile(1, {{2, 2, 1, 4, IconBitmap(4, 2, 2, {1, 2, 3, 4}, {true, false, false, true})},
                     {1, 1, 1, 24, IconBitmap(24, 1, 1, {qRgb(1, 1, 1)}, {false})}});
    // Starts with the empty file and stops one byte short of the full one. Even losing the last
    // byte must fail, as the final image ends exactly there.
    for (qsizetype length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(LoadError(file.left(length)).isEmpty());
    }
    EXPECT_TRUE(LoadError(file).isEmpty());
}

TEST(IconImage, BitmapIconsReadWithoutTheCommonCodec)
{
    const QByteArray bitmap = IconBitmap(24, 1, 1, {qRgb(1, 2, 3)}, {false});
    // Both images are prepared before the outage begins, so it affects nothing but the loading.
    const QByteArray png = Encoded(CornerPattern(4, 4), "png");
    // In force until the end of the test. Bitmap entries are decoded without the codec and still
    // load; the PNG entry needs it and reports that it is unavailable.
    TImageCodecOutage outage;
    TIconImage icon;
    icon.Load(IconFile(1, {{1, 1, 1, 24, bitmap}}));
    EXPECT_EQ(icon.Entries().first().picture.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(LoadError(IconFile(1, {{4, 4, 1, 32, png}})), TImageCodec::UnavailableText());
}
