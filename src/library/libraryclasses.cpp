#include "library/libraryclasses.h"

#include "library/commentelements.h"
#include "library/signelements.h"

const TElementClasses& CommentElementClasses()
{
    static const TElementClasses classes{
        &TElement_Star::Class(),      &TElement_Information::Class(), &TElement_Question::Class(),
        &TElement_Important::Class(), &TElement_Stop::Class(),        &TElement_Ready::Class(),
    };
    return classes;
}

const TElementClasses& DocumentElementClasses()
{
    // Signs mark text inside comments; standing alone at the top of a document
    // they would mark nothing, so there they stay what the document had.
    static const TElementClasses classes{&TElement_Comment::Class()};
    return classes;
}
