/*
 * Encodes and decodes markup text to check that the byte-order mark, or without one the bytes
 * themselves, choose the decoding.
 */
#include "markup/textencoding.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

TEST(TextEncoding, ByteOrderMarksChooseTheDecoding)
{
    // U+4E2D has no place in an 8-bit Western code page, yet the Ansi row must bring it back too.
    const QString text = QStringLiteral("<a x=\"Grüße €\u4E2D\"/>");
    struct Case
    {
        TTextEncoding encoding;
        QByteArray mark;
    } cases[] = {
        {TTextEncoding::Utf8, "\xEF\xBB\xBF"},
        {TTextEncoding::Utf16LE, "\xFF\xFE"},
        {TTextEncoding::Utf16BE, "\xFE\xFF"},
        {TTextEncoding::Utf8NoBom, ""},
        {TTextEncoding::Ansi, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.encoding));
        const QByteArray bytes = EncodeMarkupText(text, c.encoding);
        EXPECT_TRUE(bytes.startsWith(c.mark));
        EXPECT_EQ(DecodeMarkupBytes(bytes), text);
    }
}

TEST(TextEncoding, BytesWithoutMarkAreUtf8WhenValidElseWindows1252)
{
    // C3 A9 is a valid UTF-8 pair, while the E9 below is followed by a space and is not, which
    // sends that whole text to Windows-1252.
    EXPECT_EQ(DecodeMarkupBytes("caf\xC3\xA9"), QStringLiteral("café"));
    // A file written on Windows in its 8-bit code page.
    EXPECT_EQ(DecodeMarkupBytes("caf\xE9 \x80 \x93x\x94 \x81"), QStringLiteral("café € “x” \u0081"));
    EXPECT_EQ(DecodeMarkupBytes(""), QString());
}

TEST(TextEncoding, ACharacterLookingLikeAMarkAfterTheMarkIsKept)
{
    const QString text = QStringLiteral("\uFEFF<a/>");
    // The encoded bytes begin with two marks, and only the first may be taken off.
    EXPECT_EQ(DecodeMarkupBytes(EncodeMarkupText(text, TTextEncoding::Utf8)), text);
    EXPECT_EQ(DecodeMarkupBytes(EncodeMarkupText(text, TTextEncoding::Utf16BE)), text);
}

TEST(TextEncoding, Names)
{
    EXPECT_EQ(TextEncodingFromName(u"utf16be"), TTextEncoding::Utf16BE);
    EXPECT_EQ(TextEncodingFromName(u"utf8-nobom"), TTextEncoding::Utf8NoBom);
    EXPECT_FALSE(TextEncodingFromName(u"latin1").has_value());
}
