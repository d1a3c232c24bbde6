#pragma once

class TElementPaletteItem;
class TSchemePaletteItem;

// The pictures of the strip "diPathElementsSmallImages", by their place in it.
// Folder and File are also the pictures of a type the icon theme has none for.
enum class TPathSmallImage {
    Folder = 0,
    File = 1,
    Relative = 2,
    Absolute = 3,
    FileName = 4,
    Path = 5
};
// The pictures of the strip "diPathElementsLargeImages".
enum class TPathLargeImage { ChooseFolder = 0, ChooseFile = 1, Location = 2, Open = 3 };

// The index of a picture of those strips in the small or large class image list
// (the strip is added on first use); -1 when the strip is missing.
int PathImageIndex(TPathSmallImage image);
int PathImageIndex(TPathLargeImage image);

// The palette items of folders and file names, added to the program's palette on
// first use; the palette owns them. The element items stand in the "Other"
// folder of "Additional".
struct TPathPaletteItems
{
    TSchemePaletteItem* openFolder = nullptr;
    TSchemePaletteItem* openFile = nullptr;
    TSchemePaletteItem* location = nullptr;
    TSchemePaletteItem* chooseFolder = nullptr;
    TSchemePaletteItem* chooseFile = nullptr;
    TSchemePaletteItem* showAbsolute = nullptr;
    TSchemePaletteItem* showRelative = nullptr;
    TSchemePaletteItem* storeAbsolute = nullptr;
    TSchemePaletteItem* storeRelative = nullptr;
    TElementPaletteItem* fileNameElement = nullptr;
    TElementPaletteItem* pathElement = nullptr;
};
const TPathPaletteItems& PathPaletteItems();
