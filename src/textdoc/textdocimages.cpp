/*
 * Turns page element images into indices of the class image lists, adding each strip once, on
 * first use.
 */
#include "textdoc/textdocimages.h"

#include "render/classimages.h"

#include <QString>

int TextDocImageIndex(TPageElementsCharImage image)
{
    static const int first =
        AddImageStripResource(ClassCharImages(), QStringLiteral("txPageElementsCharImages"));
    // Without this test, -1 + 1 would pass as index 0.
    return first < 0 ? -1 : first + int(image);
}

int TextDocImageIndex(TPageElementsSmallImage image)
{
    static const int first =
        AddImageStripResource(ClassSmallImages(), QStringLiteral("txPageElementsSmallImages"));
    return first < 0 ? -1 : first + int(image);
}
