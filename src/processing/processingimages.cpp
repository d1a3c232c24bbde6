/*
 * Adds each picture strip to the shared class character images once, on its first request, and
 * turns a place in the strip into an index there.
 */
#include "processing/processingimages.h"

#include "render/classimages.h"

#include <QString>

int ProcessingImageIndex(TStdRootsCharImage image)
{
    static const int first =
        AddImageStripResource(ClassCharImages(), QStringLiteral("coStdRootsCharImages"));
    return first < 0 ? -1 : first + int(image);
}

int ProcessingImageIndex(TValueElementsCharImage image, int offset)
{
    static const int first =
        AddImageStripResource(ClassCharImages(), QStringLiteral("coValueElementsCharImages"));
    // FirstTextType with offset 5 gives first + 7.
    return first < 0 ? -1 : first + int(image) + offset;
}
