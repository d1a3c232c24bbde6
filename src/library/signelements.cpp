/*
 * Gives each small sign its place in the shared small image list. The sign classes differ only in
 * the picture they name; the base class turns it into an index through CommonElementsImageIndex.
 */
#include "library/signelements.h"

#include "elements/elementclass.h"
#include "render/classimages.h"

int CommonElementsImageIndex(TCommonElementsSmallImage image)
{
    // Added to the shared list once, wherever the list starts to be used.
    static const int first =
        AddImageStripResource(ClassSmallImages(), QStringLiteral("diCommonElementsSmallImages"));
    // With a first index of 20, Stop (7) gives 27.
    return first < 0 ? -1 : first + int(image);
}

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomSignElement, TCustomSmallImageElement)

TCustomSignElement::TCustomSignElement(TScheme* scheme) : TCustomSmallImageElement(scheme)
{
    // Clears this one bit and keeps the other options the base constructor has set.
    SetVisualOptions(VisualOptions() & ~voCanDisable);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Star, TCustomSignElement)
TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Information, TCustomSignElement)
TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Question, TCustomSignElement)
TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Important, TCustomSignElement)
TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Stop, TCustomSignElement)
TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Ready, TCustomSignElement)
