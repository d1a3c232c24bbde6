/*
 * Keeps one program-wide list of extra classes and puts it ahead of a text document's own classes
 * when a root is asked what it can hold.
 */
#include "textdoc/textroot.h"

#include "textdoc/pageelements.h"
#include "textdoc/styleelements.h"

#include <algorithm>

namespace {

TElementClasses& MutableTextDocumentClasses()
{
    // Built on first use, so it exists whichever caller comes first.
    static TElementClasses classes;
    return classes;
}

} // namespace

const TElementClasses& TextDocumentClasses()
{
    return MutableTextDocumentClasses();
}

void AddTextDocumentClasses(const TElementClasses& classes)
{
    TElementClasses& all = MutableTextDocumentClasses();
    // Compares pointers, so adding the same group twice leaves one entry per class in the order
    // first given.
    for (const TElementClass* elementClass : classes)
        if (std::find(all.begin(), all.end(), elementClass) == all.end())
            all.push_back(elementClass);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TTextRoot, TRootWithProcessing)

void TTextRoot::CollectInsertableClasses(TElementClasses& classes)
{
    const TElementClasses& group = TextDocumentClasses();
    classes.insert(classes.end(), group.begin(), group.end());
    classes.push_back(&TElement_Style::Class());
    classes.push_back(&TElement_Page::Class());
    classes.push_back(&TElement_PagePart::Class());
    TRootWithProcessing::CollectInsertableClasses(classes);
}
