/*
 * Fetches the style palette items on the first call only.
 */
#include "textdoc/textdocclasses.h"

#include "textdoc/stylepalette.h"

void RegisterTextDocument()
{
    static const bool registered = [] {
        StylePaletteItems();
        return true;
    }();
    (void)registered;
}
