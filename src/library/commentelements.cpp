/*
 * Sets up the free-text annotation elements purely by configuration: the base constructor adds its
 * flags to those the text element already has, and the concrete constructor adds more on top.
 */
#include "library/commentelements.h"

#include "elements/elementclass.h"
#include "library/libraryclasses.h"

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomCommentElement, TTextorElement)

TCustomCommentElement::TCustomCommentElement(TScheme* scheme) : TTextorElement(scheme)
{
    SetCharOptions(tcoAnyText);
    SetBehaviour(Behaviour() | tbContent | tbLinkWords | tbCommentFont);
}

bool TCustomCommentElement::FrameThemeElement(TSheetThemeElement& element) const
{
    element = steComment;
    return true;
}

void TCustomCommentElement::CollectInsertableClasses(TElementClasses& classes)
{
    // The inherited collection is not called, so just this group is appended; classes already in
    // the list stay there.
    const TElementClasses& group = CommentElementClasses();
    classes.insert(classes.end(), group.begin(), group.end());
}

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Comment, TCustomCommentElement)

TElement_Comment::TElement_Comment(TScheme* scheme) : TCustomCommentElement(scheme)
{
    SetVisualOptions(VisualOptions() | voCanDisable);
    SetBehaviour(Behaviour() | tbWideWhenEmpty | tbMaxWidth720);
}
