/*
 * Creates the palette items that insert a page or a page part, and hands out the same pair on
 * every call.
 */
#include "textdoc/pagepalette.h"

#include "textdoc/pageelements.h"
#include "textdoc/textdocimages.h"

namespace {

TPagePaletteItems MakeItems()
{
    TProgramPalette& program = ProgramPalette();
    TPagePaletteItems items;
    items.page =
        new TElementPaletteItem(program.insert, TElement_Page::Class(), 0,
                                TextDocImageIndex(TPageElementsSmallImage::Page), 5929, 5928, 20);
    items.pagePart = new TElementPaletteItem(program.insert, TElement_PagePart::Class(), 0,
                                             TextDocImageIndex(TPageElementsSmallImage::PagePart),
                                             5935, 5934, 10);
    return items;
}

} // namespace

const TPagePaletteItems& PagePaletteItems()
{
    // Built on the first call only; running MakeItems again would create a second pair under the
    // insert group.
    static const TPagePaletteItems items = MakeItems();
    return items;
}
