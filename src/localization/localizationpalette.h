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

// Choose Language on a language's name field: picks the code and display
// name from the list of languages (see ChooseLanguage).
class TChooseLanguagePaletteItem final : public TSchemePaletteItem
{
public:
    explicit TChooseLanguagePaletteItem(TNode* parent);
    void ExecuteOn(TVisualElement& element, const QString& argument) override;
};

// The palette items of the localization elements, added to the program's
// palette on first use: the Language element (in the "Other" folder of
// "Additional"), the multitext and its inline form, the Untranslatable span,
// Choose Language, and the clear actions every cell offers.
struct TLocalizationPaletteItems
{
    TElementPaletteItem* language = nullptr;
    TElementPaletteItem* multitext = nullptr;
    TElementPaletteItem* inplacedMultitext = nullptr;
    TElementPaletteItem* untranslatable = nullptr;
    TChooseLanguagePaletteItem* chooseLanguage = nullptr;
    TClearCellsPaletteItem* clearColumn = nullptr;
    TClearCellsPaletteItem* clearRow = nullptr;
    TClearCellsPaletteItem* clearAll = nullptr;
};
const TLocalizationPaletteItems& LocalizationPaletteItems();
