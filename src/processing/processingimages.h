#pragma once

// The character pictures (12 pixels) of the processing elements, by their place
// in their strips.
enum class TStdRootsCharImage { Root = 0, InsideValue = 1 };
// The value elements' strip: the text and the substitution, then one picture
// per text type from Text (2) to Code (7).
enum class TValueElementsCharImage { Text = 0, Substitution = 1, FirstTextType = 2 };

// Their indices in the class character images; -1 when the strip is missing.
int ProcessingImageIndex(TStdRootsCharImage image);
int ProcessingImageIndex(TValueElementsCharImage image, int offset = 0);
