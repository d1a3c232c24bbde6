/*
 * Builds the palette items for comments, logic frames and signs once, and hands out the same set
 * on every later call. The items go into the program's palette as they are constructed, and the
 * returned struct keeps pointers to the two single items and to the group of signs.
 */
#include "library/commentpalette.h"

#include "elements/paletteitems.h"
#include "library/commentelements.h"
#include "library/logicframe.h"
#include "library/signelements.h"

namespace {

constexpr TPaletteOptions kLogicFrameOptions = 128; // a bit that changes nothing here
constexpr TPaletteOptions kSignOptions = poNoCaption;

TCommentPaletteItems MakeItems()
{
    TProgramPalette& program = ProgramPalette();
    auto image = [](TCommonElementsSmallImage which) { return CommonElementsImageIndex(which); };
    TCommentPaletteItems items;
    items.comment =
        new TElementPaletteItem(program.additional, TElement_Comment::Class(), 0,
                                image(TCommonElementsSmallImage::Comment), 2821, 2820, 1000);
    items.logicFrame = new TElementPaletteItem(
        program.additional, TElement_LogicFrame::Class(), kLogicFrameOptions,
        image(TCommonElementsSmallImage::LogicFrame), 2823, 2822, 900);
    items.logicFrame->SetShortcut(QStringLiteral("L"));

    // The group has to exist before the loop below, which passes it to the constructor of each
    // sign item.
    items.signs = CreateGroup(program.palette, 2825, 1500);
    struct TSign
    {
        const TElementClass& elementClass;
        TCommonElementsSmallImage image;
        // The hint comes before the caption, although its number is the higher one: the first row
        // has hint 2829 and caption 2828.
        int hint, caption, weight;
    } const signs[] = {
        {TElement_Information::Class(), TCommonElementsSmallImage::Information, 2829, 2828, 40},
        {TElement_Question::Class(), TCommonElementsSmallImage::Question, 2831, 2830, 35},
        {TElement_Star::Class(), TCommonElementsSmallImage::Star, 2827, 2826, 32},
        {TElement_Important::Class(), TCommonElementsSmallImage::Important, 2833, 2832, 30},
        {TElement_Stop::Class(), TCommonElementsSmallImage::Stop, 2835, 2834, 20},
        {TElement_Ready::Class(), TCommonElementsSmallImage::Ready, 2837, 2836, 10},
    };
    // No pointer to a single sign is kept; the struct leads to them through the group.
    for (const TSign& sign : signs)
        new TElementPaletteItem(items.signs, sign.elementClass, kSignOptions, image(sign.image),
                                sign.hint, sign.caption, sign.weight);
    return items;
}

} // namespace

// The function-local static runs MakeItems on the first call, so the items are not added to the
// palette twice, and the reference stays valid until the program ends.
const TCommentPaletteItems& CommentPaletteItems()
{
    static const TCommentPaletteItems items = MakeItems();
    return items;
}
