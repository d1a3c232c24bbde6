#pragma once

#include "elements/elementclass.h"

// The classes the body of a processable document holds directly: the
// processing layer's own, then those of a generic document. Any other element
// stays a placeholder that keeps its markup.
const TElementClasses& RootBodyClasses();
