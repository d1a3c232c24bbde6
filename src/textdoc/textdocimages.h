#pragma once

// The character pictures of pages (name fields and the owner page's mark in a
// page's title), by their index in the strip "txPageElementsCharImages".
enum class TPageElementsCharImage { PagePart = 0, Page = 1, OwnerPage = 2 };
// The pictures of the palette items of pages, in "txPageElementsSmallImages".
enum class TPageElementsSmallImage { PagePart = 0, Page = 1 };

// The index of the picture in the class image lists; -1 when the strip is
// missing. The strips are added to the lists on first use.
int TextDocImageIndex(TPageElementsCharImage image);
int TextDocImageIndex(TPageElementsSmallImage image);
