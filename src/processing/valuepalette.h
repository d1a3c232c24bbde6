#pragma once

#include "elements/paletteitems.h"
#include "processing/textelement.h"

#include <array>

// One of the six items of the "Text Type" group: gives the text element it
// runs on (or the one whose part has the focus) its type, as one undoable step
// unless it has that type already.
class TTextTypePaletteItem final : public TSchemePaletteItem
{
public:
    TTextTypePaletteItem(TNode* parent, TTextType type, int hintString, int captionString,
                         int weight);
    TTextType Type() const { return m_type; }
    void ExecuteOn(TVisualElement& element, const QString& argument) override;

private:
    TTextType m_type;
};

// The palette items of the processing elements, added to the program's palette
// on first use: the text and the substitution among the common elements, and
// the "Text Type" group.
struct TValuePaletteItems
{
    TElementPaletteItem* text = nullptr;
    TElementPaletteItem* substitution = nullptr;
    TPaletteGroup* textType = nullptr;
    std::array<TTextTypePaletteItem*, kTextTypeCount> types{};
};
const TValuePaletteItems& ValuePaletteItems();

// Adds them; the program calls it once at start, after the naming items.
void RegisterProcessingPalette();
