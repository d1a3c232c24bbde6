#pragma once

#include "elements/elementclass.h"

// The classes that comment text may embed: of that group the logic frame and
// the six signs exist yet.
const TElementClasses& CommentElementClasses();

// The classes a generic document holds as real elements at its top level; any
// other child stays a placeholder that keeps its markup.
const TElementClasses& DocumentElementClasses();

// The classes that may stand inline in the text of text fields.
const TElementClasses& TextFieldInlineClasses();

// Adds the library's items to the program's palette; the program calls it once
// at start, before any palette is shown.
void RegisterLibraryPalette();
