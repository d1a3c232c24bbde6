#pragma once

#include <QString>

class QMimeData;
class TPalette;
class TPaletteItem;
class TSheet;

// What the palette window and the sheet window share about palette items: how
// an item travels in a drag and how it runs on the sheet's focused element.

// The drag's data format: the item's path in the palette, as child indices.
inline const QString kPaletteItemMimeType = QStringLiteral("application/x-tessel-palette-item");

// Data naming item by its place in palette (the item must belong to it).
QMimeData* PaletteItemMimeData(const TPaletteItem& item);
// The item the data names in palette, or nullptr for data that names none
// (another program's drag, a stale path).
TPaletteItem* PaletteItemFromMimeData(const QMimeData& data, TPalette& palette);

enum class TPaletteRunResult : quint8 { Ran, NotOffered, Disabled, NothingFocused };

// Runs item on the sheet's focused element as the palette offers it there:
// on the element itself or on its marked children. An item that is not offered
// there or is disabled does not run.
TPaletteRunResult RunPaletteItemOnFocused(TSheet& sheet, TPaletteItem& item,
                                          const QString& subChoice = QString());
