#pragma once

#include "render/imagelist.h"

#include <QString>

// The program's three image lists of element classes: character pictures (12
// pixels), small (16) and large (32). They are made on first use and filled with
// the element library's own strips; units add theirs with AddImageStripResource
// and keep the index it answers. The lists live until the program ends; they are
// for the main thread.
TImageList& ClassCharImages();
TImageList& ClassSmallImages();
TImageList& ClassLargeImages();

// Adds the embedded strip ":/images/<stripName>.png" to list; answers the index
// of its first picture, or -1 when there is no such strip or it holds no picture.
int AddImageStripResource(TImageList& list, const QString& stripName);

// The pictures of the element library's strips, by their place in the strip.
enum class TClassCharImage { Collapsed = 0, Expanded = 1 };
enum class TClassSmallImage { Element = 0, Disabled = 1 };
enum class TClassLargeImage { Element = 0, Disabled = 1 };

// Their indices in the lists above.
int ClassImageIndex(TClassCharImage image);
int ClassImageIndex(TClassSmallImage image);
int ClassImageIndex(TClassLargeImage image);
