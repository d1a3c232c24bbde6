#pragma once

#include "elements/elementclass.h"

// The classes the body of a processable document holds directly: file
// connections and texts, then those of a generic document. Any other element
// stays a placeholder that keeps its markup.
const TElementClasses& RootBodyClasses();
// Puts classes of a higher layer in front of the root body's classes, once
// each; called at start, before any document is read.
void AddRootBodyClasses(const TElementClasses& classes);

// The classes that may stand inline in text content: the substitution, then
// the inline classes of text fields.
const TElementClasses& TextContentInlineClasses();
// Adds classes of a higher layer at the end of the inline classes of text
// content, once each; called at start, before any document is read.
void AddTextContentInlineClasses(const TElementClasses& classes);
