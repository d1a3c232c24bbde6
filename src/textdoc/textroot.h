#pragma once

#include "processing/processingroots.h"

// The root of a text document: its body holds the classes of the text-document
// group (generators register there), named styles, pages, page parts, then what
// every processable document holds.
class TTextRoot final : public TRootWithProcessing
{
    TESSEL_ELEMENT_CLASS
public:
    using TRootWithProcessing::TRootWithProcessing;

    void CollectInsertableClasses(TElementClasses& classes) override;
};

// The text-document group: the classes of the text-document body that higher
// layers add (the generators). Empty at first.
const TElementClasses& TextDocumentClasses();
// Adds classes at the end, once each; called at start, before any document is read.
void AddTextDocumentClasses(const TElementClasses& classes);
