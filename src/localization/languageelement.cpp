/*
 * Lets the user pick a language's code and display name, and keeps the document's cells in step
 * with their language element. A pick runs from the system locales to sorted strings, through the
 * dialog as an index, and back to a string that is cut into code and name. The building,
 * preselecting and applying steps therefore depend on the same entry layout. Separately, a change
 * of the expanded or disabled state makes the language search the document for its cells and
 * notify them.
 */
#include "localization/languageelement.h"

#include "elements/scheme.h"
#include "foundation/languagecodes.h"
#include "library/describedelement.h"
#include "library/expandbutton.h"
#include "localization/localizationpalette.h"
#include "localization/multitext.h"
#include "platform/stringsdialog.h"
#include "render/sheetcanvas.h"
#include "render/sheettheme.h"

#include <algorithm>

namespace {

enum : int { kChooseLanguageCaption = 4362, kChoosingLanguageTitle = 4364 };

} // namespace

TESSEL_CONCRETE_ELEMENT_CLASS(TLanguageNameField, TTitledNameField)

TLanguageNameField::TLanguageNameField(TScheme* scheme) : TTitledNameField(scheme)
{
    SetOptions(Options() | eoRequired);
}

TElement_Language* TLanguageNameField::Language() const
{
    // Null when the parent is not a Language element, so callers have to check.
    return dynamic_cast<TElement_Language*>(ParentElement());
}

void TLanguageNameField::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TTitledNameField::CollectPaletteItems(items);
    items.push_back(LocalizationPaletteItems().chooseLanguage);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Language, TNamedElement)

TElement_Language::TElement_Language(TScheme* scheme)
    : TNamedElement(scheme, TLanguageNameField::Class())
{
    SetOptions(Options() | eoTracked);
    CreateDescription();
    CreateExpandButton(true);
}

bool TElement_Language::PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                                    TNotifyParam param2)
{
    const bool handled = TNamedElement::PartMessage(part, msg, param1, param2);
    // Testing part first matters when there is no expand button: two null pointers would otherwise
    // compare equal.
    if (part && part == ExpandButton() && msg == emExpandedChanged)
        RefreshCells();
    return handled;
}

void TElement_Language::DisabledChanged()
{
    TNamedElement::DisabledChanged();
    RefreshCells();
}

void TElement_Language::RefreshCells()
{
    // Without a root there is nothing to search, and a language being destroyed must not send its
    // cells back to itself.
    if (!Scheme() || !Scheme()->Root() || IsDestroying())
        return;
    // The search is complete before the first LanguageChanged runs, so a cell's reaction cannot
    // disturb the walk through the tree.
    std::vector<TCustomMultitextCell*> cells;
    Scheme()->Root()->CollectAll(cells);
    for (TCustomMultitextCell* cell : cells)
        if (cell->LanguageElement() == this)
            cell->LanguageChanged();
}

QStringList LanguageChoices()
{
    QStringList choices;
    // Passing both strings to one arg call fills them in a single pass, so a percent sign in a
    // name is not taken for a placeholder.
    for (const TSystemLocale& locale : SystemLocales())
        choices << QStringLiteral("%1 - %2").arg(locale.Abbreviation(), locale.DisplayName());
    choices.sort();
    // Whole entries are compared: the same code with two different names stays in the list twice.
    choices.removeDuplicates();
    return choices;
}

qsizetype PreselectedLanguageChoice(const QStringList& choices, const QString& code)
{
    // The code "deu" finds "DEU - German". An answer of 0 does not prove a match, since it also
    // stands for no match and for an empty list.
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (choices[i].left(3).compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void ApplyLanguageChoice(TElement_Language& language, const QString& entry)
{
    TScheme* scheme = language.Scheme();
    // The group lasts until the function returns, so both edits below fall into it. The language
    // must belong to a scheme, which is dereferenced here.
    const TSchemeOperationGroup group(*scheme, 0, LoadString(kChooseLanguageCaption));
    // In "DEU - German" the code is characters 0 to 2, the separator 3 to 5, and the name starts
    // at 6.
    language.NameField().EditValue(entry.left(3));
    language.SetDescription(entry.mid(6));
}

bool ChooseLanguage(TElement_Language& language)
{
    TStringsDialogRequest request;
    request.title = LoadString(kChoosingLanguageTitle);
    request.strings = LanguageChoices();
    request.selected = PreselectedLanguageChoice(request.strings, language.Name());
    const TLanguageNameField& field = language.LanguageNameField();
    // A field that is not on a sheet with a canvas has no theme to ask, so the request keeps its
    // own font defaults.
    if (field.Sheet() && field.Sheet()->Canvas()) {
        const TSheetThemeFontData& font = field.Sheet()->Canvas()->Theme().Font(stfValue);
        request.fontFamily = font.family;
        request.fontPointSize = font.size;
    }
    const std::optional<qsizetype> chosen = ChooseString(request);
    // The test is for a missing answer, not for 0, which is a valid pick. Returning here means no
    // undo group is opened.
    if (!chosen)
        return false;
    ApplyLanguageChoice(language, request.strings.at(*chosen));
    return true;
}
