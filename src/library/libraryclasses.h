#pragma once

#include "elements/elementclass.h"

// The classes that comment text may embed: of that group only the six signs
// exist yet.
const TElementClasses& CommentElementClasses();

// The classes a generic document holds as real elements at its top level; any
// other child stays a placeholder that keeps its markup.
const TElementClasses& DocumentElementClasses();
