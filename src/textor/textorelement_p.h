#pragma once

// Shared by the two halves of the text element, textorelement.cpp and
// textorelementediting.cpp; no other file includes it.

#include "elements/palette.h"
#include "elements/sheet.h"
#include "render/sheetsettings.h"

#include <QString>

namespace textorelement_p {

inline const QString kValueName = QStringLiteral("Value");
inline const QString kBreakName = QStringLiteral("Br");

// A palette item with this option puts its element on a line of its own.
constexpr TPaletteOptions kPaletteOwnLine = 128;

inline bool SheetSettingOn(const TSheet* sheet,
                           TBooleanProperty& (TSheetSettings::*property)() const)
{
    return sheet && sheet->Settings() && (sheet->Settings()->*property)().Value();
}

} // namespace textorelement_p
