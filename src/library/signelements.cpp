#include "library/signelements.h"

#include "elements/elementclass.h"
#include "render/classimages.h"

int CommonElementsImageIndex(TCommonElementsSmallImage image)
{
    // Added to the shared list once, wherever the list starts to be used.
    static const int first =
        AddImageStripResource(ClassSmallImages(), QStringLiteral("diCommonElementsSmallImages"));
    return first < 0 ? -1 : first + int(image);
}

const TElementClass& TCustomSignElement::Class()
{
    static const TElementClass elementClass(QStringLiteral("TCustomSignElement"),
                                            &TCustomSmallImageElement::Class(), nullptr);
    return elementClass;
}

TCustomSignElement::TCustomSignElement(TScheme* scheme) : TCustomSmallImageElement(scheme)
{
    SetVisualOptions(VisualOptions() & ~voCanDisable);
}

const TElementClass& TElement_Star::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_Star"),
                                            &TCustomSignElement::Class(),
                                            &CreateElementOf<TElement_Star>);
    return elementClass;
}

const TElementClass& TElement_Information::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_Information"),
                                            &TCustomSignElement::Class(),
                                            &CreateElementOf<TElement_Information>);
    return elementClass;
}

const TElementClass& TElement_Question::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_Question"),
                                            &TCustomSignElement::Class(),
                                            &CreateElementOf<TElement_Question>);
    return elementClass;
}

const TElementClass& TElement_Important::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_Important"),
                                            &TCustomSignElement::Class(),
                                            &CreateElementOf<TElement_Important>);
    return elementClass;
}

const TElementClass& TElement_Stop::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_Stop"),
                                            &TCustomSignElement::Class(),
                                            &CreateElementOf<TElement_Stop>);
    return elementClass;
}

const TElementClass& TElement_Ready::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_Ready"),
                                            &TCustomSignElement::Class(),
                                            &CreateElementOf<TElement_Ready>);
    return elementClass;
}
