#include "processing/processingclasses.h"

#include "library/libraryclasses.h"

const TElementClasses& RootBodyClasses()
{
    static const TElementClasses classes = [] {
        TElementClasses all;
        const TElementClasses& generic = DocumentElementClasses();
        all.insert(all.end(), generic.begin(), generic.end());
        return all;
    }();
    return classes;
}
