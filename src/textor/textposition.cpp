/*
 * Brings a text position to one standard form at portion boundaries, and orders two positions by
 * walking the linked paragraphs and portions.
 */
#include "textor/textposition.h"

#include "textor/paragraph.h"

TTextPosition TTextPosition::Normalized() const
{
    TTextPosition result = *this;
    // With portions of 3 and 4 characters, offset 3 in the first becomes offset 0 in the second;
    // empty portions are passed over too.
    while (result.portion && result.offset >= result.portion->Length()) {
        result.offset -= result.portion->Length();
        result.portion = result.portion->Next();
    }
    if (!result.portion)
        result.offset = 0;
    return result;
}

bool PositionBefore(const TTextPosition& a, const TTextPosition& b)
{
    if (a.paragraph != b.paragraph)
        return a.paragraph && b.paragraph && a.paragraph->IsBefore(*b.paragraph);
    if (a.portion != b.portion) {
        // The paragraph end (nullptr) lies after every portion.
        if (!a.portion)
            return false;
        if (!b.portion)
            return true;
        // Meeting b on the way from a puts a first.
        for (TPortion* at = a.portion->Next(); at; at = at->Next())
            if (at == b.portion)
                return true;
        return false;
    }
    return a.offset < b.offset;
}
