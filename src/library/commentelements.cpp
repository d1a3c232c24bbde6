#include "library/commentelements.h"

#include "elements/elementclass.h"
#include "library/libraryclasses.h"

const TElementClass& TCustomCommentElement::Class()
{
    static const TElementClass elementClass(QStringLiteral("TCustomCommentElement"),
                                            &TTextorElement::Class(), nullptr);
    return elementClass;
}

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
    const TElementClasses& group = CommentElementClasses();
    classes.insert(classes.end(), group.begin(), group.end());
}

const TElementClass& TElement_Comment::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_Comment"),
                                            &TCustomCommentElement::Class(),
                                            &CreateElementOf<TElement_Comment>);
    return elementClass;
}

TElement_Comment::TElement_Comment(TScheme* scheme) : TCustomCommentElement(scheme)
{
    SetVisualOptions(VisualOptions() | voCanDisable);
    SetBehaviour(Behaviour() | tbWideWhenEmpty | tbMaxWidth720);
}
