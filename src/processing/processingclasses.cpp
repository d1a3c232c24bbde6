/*
 * Keeps two lists of element classes, one for a document's body and one for inline text content,
 * each built on first use and extended by higher layers at start. The getters return the live
 * list, so additions show through references taken earlier, but iterators may not survive them.
 */
#include "processing/processingclasses.h"

#include "library/libraryclasses.h"
#include "processing/fileconnection.h"
#include "processing/substitution.h"
#include "processing/textelement.h"

#include <algorithm>

namespace {

TElementClasses Joined(TElementClasses first, const TElementClasses& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

} // namespace

namespace {

TElementClasses& MutableRootBodyClasses()
{
    // Built inside the function so that it does not depend on the order in which statics of
    // different files are set up.
    static TElementClasses classes = Joined(
        {&TElement_FileConnection::Class(), &TElement_Text::Class()}, DocumentElementClasses());
    return classes;
}

} // namespace

const TElementClasses& RootBodyClasses()
{
    return MutableRootBodyClasses();
}

void AddRootBodyClasses(const TElementClasses& classes)
{
    TElementClasses& all = MutableRootBodyClasses();
    // Collected first and inserted as one block, so new classes keep their order: A, B put before
    // F, T gives A, B, F, T.
    TElementClasses added;
    for (const TElementClass* elementClass : classes)
        if (std::find(all.begin(), all.end(), elementClass) == all.end())
            added.push_back(elementClass);
    all.insert(all.begin(), added.begin(), added.end());
}

namespace {

TElementClasses& MutableTextContentInlineClasses()
{
    static TElementClasses classes =
        Joined({&TElement_Substitution::Class()}, TextFieldInlineClasses());
    return classes;
}

} // namespace

const TElementClasses& TextContentInlineClasses()
{
    return MutableTextContentInlineClasses();
}

void AddTextContentInlineClasses(const TElementClasses& classes)
{
    TElementClasses& all = MutableTextContentInlineClasses();
    // The search also sees what this loop has appended, so a class given twice goes in once.
    for (const TElementClass* elementClass : classes)
        if (std::find(all.begin(), all.end(), elementClass) == all.end())
            all.push_back(elementClass);
}
