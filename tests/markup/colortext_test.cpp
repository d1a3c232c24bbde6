/*
 * Checks the conversion between colours and their text in both directions. A colour is written by
 * name where it has one and names are wanted, otherwise as six hex digits with or without a hash.
 * Reading returns an empty optional for text that is neither form, and a last test runs a grid of
 * colours through both.
 */
#include "markup/colortext.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor kRed = MakeColor(0xFF, 0x00, 0x00);
constexpr TColor kNavy = MakeColor(0x00, 0x00, 0x80);

TEST(ColorText, ColorToText)
{
    struct TCase
    {
        TColor color;
        TColorNames names;
        TColorHash hash;
        const char* expected;
    };
    constexpr TCase cases[] = {
        {kRed, TColorNames::UseNames, TColorHash::Without, "Red"},
        {kRed, TColorNames::Hex, TColorHash::With, "#FF0000"},
        {kNavy, TColorNames::UseNames, TColorHash::With, "Navy"},
        // Red is the lowest byte but is written first.
        {MakeColor(0x12, 0xAB, 0x0C), TColorNames::UseNames, TColorHash::With, "#12AB0C"},
        {MakeColor(0x12, 0xAB, 0x0C), TColorNames::Hex, TColorHash::Without, "12AB0C"},
        // A system colour has no name and writes its low bytes.
        {0xFF000000, TColorNames::UseNames, TColorHash::With, "#000000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ColorToText(c.color, c.names, c.hash), QString::fromUtf8(c.expected));
    }
}

// Six hex digits are needed, in either letter case and with an optional hash. Names also ignore
// case but take no hash, so "#navy" is refused.
TEST(ColorText, TextToColor)
{
    const std::pair<const char16_t*, std::optional<TColor>> cases[] = {
        {u"#ff8000", MakeColor(0xFF, 0x80, 0x00)},
        {u"FF8000", MakeColor(0xFF, 0x80, 0x00)},
        {u"12ab0C", MakeColor(0x12, 0xAB, 0x0C)},
        {u"navy", kNavy},
        {u"FUCHSIA", MakeColor(0xFF, 0x00, 0xFF)},
        {u"#ff80", std::nullopt},
        {u"ff80001", std::nullopt},
        {u"#navy", std::nullopt},
        {u"#ff800g", std::nullopt},
        {u"grey", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(TextToColor(text), expected);
    }
    // Unreadable text yields the given default.
    EXPECT_EQ(TextToColorDef(u"#ff80", kNavy), kNavy);
}

// Four levels for each of three channels give 64 colours. Each must read back from its name or
// plain hex text, and from hex with a hash.
TEST(ColorText, EveryNameAndHexTextReadsBack)
{
    int named = 0;
    for (quint32 red : {0x00, 0x80, 0xC0, 0xFF}) {
        for (quint32 green : {0x00, 0x80, 0xC0, 0xFF}) {
            for (quint32 blue : {0x00, 0x80, 0xC0, 0xFF}) {
                const TColor color = MakeColor(red, green, blue);
                const QString name = ColorToText(color, TColorNames::UseNames, TColorHash::Without);
                // A colour without a name gives the same text in both modes, so a difference means
                // that it has one.
                if (name != ColorToText(color, TColorNames::Hex, TColorHash::Without))
                    ++named;
                EXPECT_EQ(TextToColor(name), color) << name.toStdString();
                EXPECT_EQ(TextToColor(ColorToText(color, TColorNames::Hex, TColorHash::With)),
                          color);
            }
        }
    }
    EXPECT_EQ(named, 16);
}

} // namespace
