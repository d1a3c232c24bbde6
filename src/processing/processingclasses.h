#pragma once

#include "elements/elementclass.h"

// The classes the body of a processable document holds directly: file
// connections and texts, then those of a generic document. Any other element
// stays a placeholder that keeps its markup.
const TElementClasses& RootBodyClasses();

// The classes that may stand inline in text content: the substitution, then
// the inline classes of text fields.
const TElementClasses& TextContentInlineClasses();
