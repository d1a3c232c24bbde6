#pragma once

#include "elements/paletteitems.h"
#include "textdoc/styleelements.h"

#include <array>

// One of the nine items of the style "Type" group: gives the style it runs on
// (or the one whose part has the focus) its kind, as one undoable step unless
// it has that kind already.
class TStyleKindPaletteItem final : public TSchemePaletteItem
{
public:
    TStyleKindPaletteItem(TNode* parent, TStyleKind kind, int hintString, int captionString,
                          int weight);
    TStyleKind Kind() const { return m_kind; }
    void ExecuteOn(TVisualElement& element, const QString& argument) override;

private:
    TStyleKind m_kind;
};

// The palette items of styles, added to the program's palette on first use: the
// named and the in-place style among the inserted elements, and the "Type"
// group of the kinds.
struct TStylePaletteItems
{
    TElementPaletteItem* style = nullptr;
    TElementPaletteItem* inplaceStyle = nullptr;
    TPaletteGroup* kind = nullptr;
    std::array<TStyleKindPaletteItem*, kStyleKindCount> kinds{};
};
const TStylePaletteItems& StylePaletteItems();
