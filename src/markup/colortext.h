#pragma once

#include <QString>

#include <optional>
#include <span>

// A colour value: red in the lowest byte, then green, then blue. Values with a
// high byte set (system colours) are never named and write only their low bytes.
using TColor = quint32;

constexpr TColor MakeColor(quint8 red, quint8 green, quint8 blue)
{
    return TColor(red) | TColor(green) << 8 | TColor(blue) << 16;
}

struct TNamedColor
{
    QStringView name;
    TColor color;
};
// The sixteen named colours, "Black" to "White", in their fixed order.
std::span<const TNamedColor> NamedColors();

enum class TColorNames { Hex, UseNames };
enum class TColorHash { Without, With };

// One of the sixteen names ("Red", "Navy", ...) when asked for and the colour has
// one; otherwise "RRGGBB" in upper-case hexadecimal, with "#" in front when asked.
QString ColorToText(TColor color, TColorNames names, TColorHash hash);
// "#RRGGBB" or "RRGGBB" in either case, else one of the sixteen names in any case;
// nothing for every other text.
std::optional<TColor> TextToColor(QStringView text);
TColor TextToColorDef(QStringView text, TColor defaultColor);
