#include "processing/processingclasses.h"

#include "library/libraryclasses.h"
#include "processing/fileconnection.h"
#include "processing/substitution.h"
#include "processing/textelement.h"

namespace {

TElementClasses Joined(TElementClasses first, const TElementClasses& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

} // namespace

const TElementClasses& RootBodyClasses()
{
    static const TElementClasses classes = Joined(
        {&TElement_FileConnection::Class(), &TElement_Text::Class()}, DocumentElementClasses());
    return classes;
}

const TElementClasses& TextContentInlineClasses()
{
    static const TElementClasses classes =
        Joined({&TElement_Substitution::Class()}, TextFieldInlineClasses());
    return classes;
}
