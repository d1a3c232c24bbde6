#pragma once

#include "textor/textor.h"

#include <QString>

class TElement;
class TKnot;
class TVisualElement;

// The content format: a text as an ordered knot of "Chars" runs (attribute
// "Value", and "Data" for a run's data tag), "Br" paragraph breaks and the
// knots of embedded elements, in text order.

// The name of the root knot of content that travels on its own: on the
// clipboard, in the undo records of text edits, in a whole value set at once.
extern const QString kContentName;

// Whether "Br" knots are written and read. Generator records of elements that
// hold no characters leave them out.
enum class TContentBreaks : quint8 { Keep, Drop };

// What the owner of a text adds to its content: how embedded elements are
// written and made, and which attributes a run asks for. Passing no filer means
// the text holds no elements: they are not written, and element knots are left
// unread so that the loader reports them.
class TContentFiler
{
public:
    virtual ~TContentFiler() = default;

    // Appends the knot of element to content, or nothing to leave it out.
    virtual void WriteElement(TVisualElement& element, TKnot& content) = 0;
    // Makes and loads the element knot describes, attached to the owner in
    // front of before (nullptr: as the last child), so that the child order
    // follows the text order. nullptr when no element was made (the loader has
    // reported why); the reader then skips the knot. The textor takes the
    // element over.
    virtual TVisualElement* ReadElement(TKnot& knot, TElement* before) = 0;
    // The attributes of a run read from a "Chars" knot; nullptr for the
    // textor's defaults. The reader gives the run the knot's "Data" as its
    // tag; a knot without "Data" keeps the tag of the attributes answered here.
    virtual TTextAttributesRef RunAttributes(TKnot&) { return nullptr; }
};

// Appends range (paragraph breaks between its paragraphs, none after the last)
// to knot and marks knot as an ordered list. A run continues knot's last
// "Chars" child when the data tags agree, so adjacent runs never share a tag.
void WriteContent(const TTextor& textor, const TTextRange& range, TKnot& knot, TContentFiler* filer,
                  TContentBreaks breaks = TContentBreaks::Keep);
// The whole text.
void WriteContent(const TTextor& textor, TKnot& knot, TContentFiler* filer,
                  TContentBreaks breaks = TContentBreaks::Keep);

// Replaces the whole text with the content of knot, inside one update of the
// textor. Answers the range from the first insertion to the end of the last
// (empty at the text start when nothing was inserted).
TTextRange ReadContent(TTextor& textor, TKnot& knot, TContentFiler* filer,
                       TContentBreaks breaks = TContentBreaks::Keep);
// The same, inserting at position and keeping the text around it.
TTextRange InsertContent(TTextor& textor, const TTextPosition& position, TKnot& knot,
                         TContentFiler* filer, TContentBreaks breaks = TContentBreaks::Keep);

// The "Value"s of the "Chars" children joined, with CR LF for each "Br". False
// (text then undefined) as soon as any other child occurs. Marks nothing read.
bool ContentToPlainText(const TKnot& knot, QString& text);

// The first embedded element at or after position, walking forward through
// the paragraphs; nullptr when there is none.
TVisualElement* FirstElementFrom(const TTextor& textor, const TTextPosition& position);
