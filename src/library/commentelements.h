#pragma once

#include "textor/textorelement.h"

// Free text that annotates a document: content mode with link words, the comment
// font, any characters, drawn in the comment frame. Its text may embed only the
// elements of the comment group (CommentElementClasses).
class TCustomCommentElement : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomCommentElement(TScheme* scheme);

    bool FrameThemeElement(TSheetThemeElement& element) const override;
    void CollectInsertableClasses(TElementClasses& classes) override;
};

// The comment a document holds ("Comment"): it can be disabled, stays wide
// enough to click into when empty and wraps at 720 pixels.
class TElement_Comment : public TCustomCommentElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Comment(TScheme* scheme);
};
