#pragma once

#include "elements/paletteitems.h"

// The palette items of pages, added to the program's palette on first use: a
// new page and a new page part among the inserted elements.
struct TPagePaletteItems
{
    TElementPaletteItem* page = nullptr;
    TElementPaletteItem* pagePart = nullptr;
};
const TPagePaletteItems& PagePaletteItems();
