/*
 * Builds the localization entries of the palette and carries out the actions among them. An action
 * item checks by a cast that the element it is run on is of the kind it serves, then leaves the
 * work to the cell or language functions. The entries are made together on the first request, and
 * later requests get the same pointers.
 */
#include "localization/localizationpalette.h"

#include "localization/inplacedmultitext.h"
#include "localization/languageelement.h"

TClearCellsPaletteItem::TClearCellsPaletteItem(TNode* parent, TCellAction action,
                                               TPaletteOptions options, int imageIndex,
                                               int hintString, int captionString, int weight)
    : TSchemePaletteItem(parent, options, imageIndex, hintString, captionString, weight),
      m_action(action)
{
}

void TClearCellsPaletteItem::ExecuteOn(TVisualElement& element, const QString&)
{
    // Elements of other kinds are ignored. The cell is a starting point: CellsOfAction turns it
    // and the action into the set of cells to empty.
    if (auto* cell = dynamic_cast<TCustomMultitextCell*>(&element))
        ClearCells(CellsOfAction(*cell, m_action));
}

TChooseLanguagePaletteItem::TChooseLanguagePaletteItem(TNode* parent)
    : TSchemePaletteItem(parent, 336, -1, 4363, 4362, 0)
{
}

void TChooseLanguagePaletteItem::ExecuteOn(TVisualElement& element, const QString&)
{
    // Two checks are needed, as a name field may stand outside a Language element. The answer of
    // ChooseLanguage is dropped because a cancelled dialog leaves nothing to follow up.
    if (auto* field = dynamic_cast<TLanguageNameField*>(&element))
        if (TElement_Language* language = field->Language())
            ChooseLanguage(*language);
}

const TLocalizationPaletteItems& LocalizationPaletteItems()
{
    // Building inside a static initialiser keeps the items from being added to the palette again
    // on later calls. The struct holds plain pointers and deletes nothing itself.
    static const TLocalizationPaletteItems items = [] {
        TProgramPalette& program = ProgramPalette();
        TLocalizationPaletteItems made;
        // The library's default picture stands for each of them.
        made.language = new TElementPaletteItem(program.additionalOther, TElement_Language::Class(),
                                                0, -1, 4361, 4360, 200);
        made.multitext = new TElementPaletteItem(program.additional, TElement_Multitext::Class(), 0,
                                                 -1, 4368, 4367, 502);
        // Shares its folder, strings and weight with the entry above and differs in the element
        // class, so a change to the wording of one belongs in both.
        made.inplacedMultitext = new TElementPaletteItem(
            program.additional, TElement_InplacedMultitext::Class(), 0, -1, 4368, 4367, 502);
        made.untranslatable = new TElementPaletteItem(
            program.insert, TElement_Untranslatable::Class(), poLarge, -1, 4366, 4365, 200);
        made.chooseLanguage = new TChooseLanguagePaletteItem(program.actions);
        // The three clear entries are one class; the TCellAction given here is what tells them
        // apart when they run.
        made.clearColumn = new TClearCellsPaletteItem(program.actions, TCellAction::ClearColumn,
                                                      34880, -1, 4383, 4382, 70);
        made.clearRow = new TClearCellsPaletteItem(program.actions, TCellAction::ClearRow, 32832,
                                                   -1, 4385, 4384, 65);
        made.clearAll = new TClearCellsPaletteItem(program.actions, TCellAction::ClearAll, 32832,
                                                   -1, 4387, 4386, 60);
        return made;
    }();
    return items;
}
