#pragma once

class TElementPaletteItem;
class TPaletteGroup;

// The palette items that insert comments, logic frames and the six signs
// (these in a group "Signs" of their own), added to the program's palette on
// first use.
struct TCommentPaletteItems
{
    TElementPaletteItem* comment = nullptr;
    TElementPaletteItem* logicFrame = nullptr;
    TPaletteGroup* signs = nullptr;
};
const TCommentPaletteItems& CommentPaletteItems();
