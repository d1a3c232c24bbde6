/*
 * Turns colors into text and back, with one table of names serving both directions. Text is either
 * a name or six hexadecimal digits, with or without "#". Text that fits neither gives no color,
 * and the caller may supply a default for that case.
 */
#include "markup/colortext.h"

#include <array>

namespace {

// The table has static storage, so the span from NamedColors stays valid. No color appears twice,
// so each has one name.
constexpr std::array<TNamedColor, 16> kNamedColors{{
    {u"Black", MakeColor(0x00, 0x00, 0x00)},
    {u"Maroon", MakeColor(0x80, 0x00, 0x00)},
    {u"Green", MakeColor(0x00, 0x80, 0x00)},
    {u"Olive", MakeColor(0x80, 0x80, 0x00)},
    {u"Navy", MakeColor(0x00, 0x00, 0x80)},
    {u"Purple", MakeColor(0x80, 0x00, 0x80)},
    {u"Teal", MakeColor(0x00, 0x80, 0x80)},
    {u"Gray", MakeColor(0x80, 0x80, 0x80)},
    {u"Silver", MakeColor(0xC0, 0xC0, 0xC0)},
    {u"Red", MakeColor(0xFF, 0x00, 0x00)},
    {u"Lime", MakeColor(0x00, 0xFF, 0x00)},
    {u"Yellow", MakeColor(0xFF, 0xFF, 0x00)},
    {u"Blue", MakeColor(0x00, 0x00, 0xFF)},
    {u"Fuchsia", MakeColor(0xFF, 0x00, 0xFF)},
    {u"Aqua", MakeColor(0x00, 0xFF, 0xFF)},
    {u"White", MakeColor(0xFF, 0xFF, 0xFF)},
}};

int HexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    // Negative, so it cannot be mistaken for the digit 0.
    return -1;
}

std::optional<TColor> ParseHexColor(QStringView digits)
{
    // The exact length keeps the indexes below in range and refuses short forms such as "F00".
    if (digits.size() != 6)
        return std::nullopt;
    quint8 bytes[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(digits[2 * i]);
        const int low = HexDigit(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "FF8000" gives 255, 128 and 0; the middle one is 8 * 16 + 0.
        bytes[i] = quint8(high * 16 + low);
    }
    return MakeColor(bytes[0], bytes[1], bytes[2]);
}

} // namespace

std::span<const TNamedColor> NamedColors()
{
    return kNamedColors;
}

QString ColorToText(TColor color, TColorNames names, TColorHash hash)
{
    if (names == TColorNames::UseNames) {
        for (const TNamedColor& named : kNamedColors) {
            if (named.color == color)
                return named.name.toString();
        }
    }
    const auto byteText = [color](int shift) {
        // Pads to two digits, so 10 becomes "0A" and the text always has six digits.
        return QStringLiteral("%1").arg((color >> shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    };
    // The lowest byte comes first, so the value 0x0000FF is written as "FF0000".
    QString text = byteText(0) + byteText(8) + byteText(16);
    if (hash == TColorHash::With)
        text.prepend(u'#');
    return text;
}

std::optional<TColor> TextToColor(QStringView text)
{
    const QStringView digits = text.startsWith(u'#') ? text.mid(1) : text;
    if (const std::optional<TColor> color = ParseHexColor(digits))
        return color;
    for (const TNamedColor& named : kNamedColors) {
        // Compares the whole text, not the part after "#", so "red" is found but "#Red" is not.
        if (named.name.compare(text, Qt::CaseInsensitive) == 0)
            return named.color;
    }
    return std::nullopt;
}

TColor TextToColorDef(QStringView text, TColor defaultColor)
{
    // Empty text gets the default as well.
    return TextToColor(text).value_or(defaultColor);
}
