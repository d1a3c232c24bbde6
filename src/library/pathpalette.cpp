/*
 * Creates the palette items of folders and file names and finds their pictures in the shared class
 * image lists. Everything is set up lazily: the first call of PathPaletteItems runs MakeItems,
 * which asks PathImageIndex for each picture, and that in turn adds the picture strip to its list.
 * The results stay in function-local statics, so later calls return the same items and indexes.
 */
#include "library/pathpalette.h"

#include "elements/paletteitems.h"
#include "library/pathelements.h"
#include "render/classimages.h"

namespace {

constexpr TPaletteOptions kOpenOptions = poLarge | 16;                      // 272
constexpr TPaletteOptions kLocationOptions = poLarge | 16 | poNotForMarked; // 274
// poNotForMarked adds 2 and poReadOnlyDisabled 64 to the 272 of kOpenOptions: 272 + 2 + 64 = 338.
constexpr TPaletteOptions kChooseOptions =
    poLarge | poReadOnlyDisabled | 16 | poNotForMarked;                                   // 338
// Only the first item of a radio pair carries poNewColumn, which is the difference between the two
// sums: 3136 - 1088 = 2048.
constexpr TPaletteOptions kFirstModeOptions = poNewColumn | poRadio | poReadOnlyDisabled; // 3136
constexpr TPaletteOptions kSecondModeOptions = poRadio | poReadOnlyDisabled;              // 1088
// The show and the store items are two radio groups side by side.
constexpr quint8 kStoreRadioGroup = 2;

// Makes new items on every call, so it must run just once; the static in PathPaletteItems sees to
// that.
TPathPaletteItems MakeItems()
{
    TProgramPalette& program = ProgramPalette();
    // The enum type selects the overload and with it the image list. An index from one list means
    // nothing in the other.
    auto large = [](TPathLargeImage image) { return PathImageIndex(image); };
    auto small = [](TPathSmallImage image) { return PathImageIndex(image); };
    TPathPaletteItems items;
    items.openFolder = new TSchemePaletteItem(program.actions, kOpenOptions,
                                              large(TPathLargeImage::Open), 2692, 2691, 180);
    items.openFile = new TSchemePaletteItem(program.actions, kOpenOptions,
                                            large(TPathLargeImage::Open), 2699, 2698, 180);
    items.location = new TSchemePaletteItem(program.actions, kLocationOptions,
                                            large(TPathLargeImage::Location), 2697, 2696, 150);
    items.chooseFolder = new TSchemePaletteItem(
        program.actions, kChooseOptions, large(TPathLargeImage::ChooseFolder), 2689, 2688, 100);
    items.chooseFile = new TSchemePaletteItem(program.actions, kChooseOptions,
                                              large(TPathLargeImage::ChooseFile), 2695, 2694, 100);
    items.showAbsolute = new TSchemePaletteItem(program.options, kFirstModeOptions,
                                                small(TPathSmallImage::Absolute), 2681, 2680, 70);
    items.showRelative = new TSchemePaletteItem(program.options, kSecondModeOptions,
                                                small(TPathSmallImage::Relative), 2683, 2682, 65);
    items.storeAbsolute = new TSchemePaletteItem(program.options, kFirstModeOptions,
                                                 small(TPathSmallImage::Absolute), 2685, 2684, 60);
    items.storeRelative = new TSchemePaletteItem(program.options, kSecondModeOptions,
                                                 small(TPathSmallImage::Relative), 2687, 2686, 55);
    // Both store items need the same number to form one group; the show items keep the group they
    // were constructed with.
    items.storeAbsolute->SetRadioGroup(kStoreRadioGroup);
    items.storeRelative->SetRadioGroup(kStoreRadioGroup);
    items.fileNameElement =
        new TElementPaletteItem(program.additionalOther, TElement_FileName::Class(), poNewColumn,
                                small(TPathSmallImage::FileName), 2702, 2701, 90);
    items.pathElement = new TElementPaletteItem(program.additionalOther, TElement_Path::Class(), 0,
                                                small(TPathSmallImage::Path), 2705, 2704, 80);
    return items;
}

} // namespace

int PathImageIndex(TPathSmallImage image)
{
    // The static remembers a failure as well: a negative result is kept and the strip is not tried
    // again. With a first index of 40, Path (5) gives 45.
    static const int first =
        AddImageStripResource(ClassSmallImages(), QStringLiteral("diPathElementsSmallImages"));
    return first < 0 ? -1 : first + int(image);
}

int PathImageIndex(TPathLargeImage image)
{
    static const int first =
        AddImageStripResource(ClassLargeImages(), QStringLiteral("diPathElementsLargeImages"));
    // The check keeps a missing strip from giving a plausible index: -1 + 3 for Open would be 2,
    // another picture of the list.
    return first < 0 ? -1 : first + int(image);
}

const TPathPaletteItems& PathPaletteItems()
{
    // MakeItems must not call back into this function, because re-entering the initialization of a
    // static is undefined.
    static const TPathPaletteItems items = MakeItems();
    return items;
}
