#pragma once

#include "library/titledtextcontainer.h"
#include "naming/namedelement.h"

// The rich content of pages and page parts: text with the link words and the
// art font, in which the rich-text classes and substitutions stand; a
// substitution in it may also name a page part.
class TRichTextContainer : public TTitledTextContainer
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TRichTextContainer(TScheme* scheme);

    void CollectInsertableClasses(TElementClasses& classes) override;
    bool HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2) override;
};

// The classes that may stand in rich content besides substitutions and the
// inline classes of text; empty until text elements register.
const TElementClasses& RichTextClasses();
// Adds classes at the end, once each; called at start, before any document is read.
void AddRichTextClasses(const TElementClasses& classes);

// The content of a page part: rich content of at least medium height.
class TPagePartContent final : public TRichTextContainer
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TPagePartContent(TScheme* scheme);
};

// A named, reusable piece of rich content that pages insert through a
// substitution. Private unless the user makes it public; starts expanded.
class TElement_PagePart final : public TNamedElementWithContent
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_PagePart(TScheme* scheme);

    TNamingMode NamingMode() const override { return 4; }
    // The names the substitutions of the content refer to.
    void CollectReferences(TTitledNameField& field, std::vector<TReference*>& list) const override;
};
