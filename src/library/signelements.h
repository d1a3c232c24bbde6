#pragma once

#include "elements/customelements.h"

// The pictures of the strip "diCommonElementsSmallImages", by their place in it.
enum class TCommonElementsSmallImage {
    Comment = 0,
    LogicFrame = 1,
    Star = 2,
    Information = 3,
    Question = 4,
    Important = 5,
    Ready = 6,
    Stop = 7,
};

// The index of a picture of that strip in the small class image list (the strip
// is added on first use); -1 when the strip is missing.
int CommonElementsImageIndex(TCommonElementsSmallImage image);

// A small sign that marks text: one picture of the common strip. Unlike other
// small images it cannot be disabled.
class TCustomSignElement : public TCustomSmallImageElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomSignElement(TScheme* scheme);

    int ImageIndex() const override { return CommonElementsImageIndex(Image()); }
    virtual TCommonElementsSmallImage Image() const = 0;

    bool CanCopy() const override { return true; }
};

class TElement_Star final : public TCustomSignElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Star(TScheme* scheme) : TCustomSignElement(scheme) {}
    TCommonElementsSmallImage Image() const override { return TCommonElementsSmallImage::Star; }
};

class TElement_Information final : public TCustomSignElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Information(TScheme* scheme) : TCustomSignElement(scheme) {}
    TCommonElementsSmallImage Image() const override
    {
        return TCommonElementsSmallImage::Information;
    }
};

class TElement_Question final : public TCustomSignElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Question(TScheme* scheme) : TCustomSignElement(scheme) {}
    TCommonElementsSmallImage Image() const override { return TCommonElementsSmallImage::Question; }
};

class TElement_Important final : public TCustomSignElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Important(TScheme* scheme) : TCustomSignElement(scheme) {}
    TCommonElementsSmallImage Image() const override
    {
        return TCommonElementsSmallImage::Important;
    }
};

class TElement_Stop final : public TCustomSignElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Stop(TScheme* scheme) : TCustomSignElement(scheme) {}
    TCommonElementsSmallImage Image() const override { return TCommonElementsSmallImage::Stop; }
};

class TElement_Ready final : public TCustomSignElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Ready(TScheme* scheme) : TCustomSignElement(scheme) {}
    TCommonElementsSmallImage Image() const override { return TCommonElementsSmallImage::Ready; }
};
