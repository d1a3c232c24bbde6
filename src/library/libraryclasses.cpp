#include "library/libraryclasses.h"

#include "library/commentelements.h"
#include "library/commentpalette.h"
#include "library/logicframe.h"
#include "library/pathelements.h"
#include "library/pathpalette.h"
#include "library/signelements.h"
#include "library/titledpalette.h"

const TElementClasses& CommentElementClasses()
{
    static const TElementClasses classes{
        &TElement_LogicFrame::Class(), &TElement_Star::Class(),      &TElement_Information::Class(),
        &TElement_Question::Class(),   &TElement_Important::Class(), &TElement_Stop::Class(),
        &TElement_Ready::Class(),
    };
    return classes;
}

const TElementClasses& DocumentElementClasses()
{
    // Signs mark text inside comments; standing alone at the top of a document
    // they would mark nothing, so there they stay what the document had.
    static const TElementClasses classes{&TElement_Comment::Class(), &TElement_LogicFrame::Class(),
                                         &TElement_Path::Class(), &TElement_FileName::Class()};
    return classes;
}

const TElementClasses& TextFieldInlineClasses()
{
    static const TElementClasses classes{&TElement_FileName::Class(), &TElement_Path::Class()};
    return classes;
}

void RegisterLibraryPalette()
{
    CommentPaletteItems();
    PathPaletteItems();
    TitledPaletteItems();
}
