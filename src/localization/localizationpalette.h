#pragma once

#include "elements/paletteitems.h"
#include "localization/multitext.h"

// One of the clear actions of a cell: empties the cells the action names (see
// CellsOfAction), as one undoable step.
class TClearCellsPaletteItem final : public TSchemePaletteItem
{
public:
    TClearCellsPaletteItem(TNode* parent, TCellAction action, TPaletteOptions options,
                           int imageIndex, int hintString, int captionString, int weight);
    TCellAction Action() const { return m_action; }
    void ExecuteOn(TVisualElement& element, const QString& argument) override;

private:
    TCellAction m_action;
};

// The palette items of the localization elements, added to the program's
// palette on first use: the Language element (in the "Other" folder of
// "Additional"), the multitext, the Untranslatable span, and the clear actions
// every cell offers.
struct TLocalizationPaletteItems
{
    TElementPaletteItem* language = nullptr;
    TElementPaletteItem* multitext = nullptr;
    TElementPaletteItem* untranslatable = nullptr;
    TClearCellsPaletteItem* clearColumn = nullptr;
    TClearCellsPaletteItem* clearRow = nullptr;
    TClearCellsPaletteItem* clearAll = nullptr;
};
const TLocalizationPaletteItems& LocalizationPaletteItems();
