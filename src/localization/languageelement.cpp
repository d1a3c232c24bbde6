#include "localization/languageelement.h"

#include "elements/scheme.h"
#include "foundation/languagecodes.h"
#include "library/describedelement.h"
#include "library/expandbutton.h"
#include "localization/multitext.h"

#include <algorithm>

namespace {

enum : int { kChooseLanguageCaption = 4362 };

} // namespace

TESSEL_CONCRETE_ELEMENT_CLASS(TLanguageNameField, TTitledNameField)

TLanguageNameField::TLanguageNameField(TScheme* scheme) : TTitledNameField(scheme)
{
    SetOptions(Options() | eoRequired);
}

TElement_Language* TLanguageNameField::Language() const
{
    return dynamic_cast<TElement_Language*>(ParentElement());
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
    if (!Scheme() || !Scheme()->Root() || IsDestroying())
        return;
    std::vector<TCustomMultitextCell*> cells;
    Scheme()->Root()->CollectAll(cells);
    for (TCustomMultitextCell* cell : cells)
        if (cell->LanguageElement() == this)
            cell->LanguageChanged();
}

QStringList LanguageChoices()
{
    QStringList choices;
    for (const TSystemLocale& locale : SystemLocales())
        choices << QStringLiteral("%1 - %2").arg(locale.Abbreviation(), locale.DisplayName());
    choices.sort();
    choices.removeDuplicates();
    return choices;
}

qsizetype PreselectedLanguageChoice(const QStringList& choices, const QString& code)
{
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (choices[i].left(3).compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void ApplyLanguageChoice(TElement_Language& language, const QString& entry)
{
    TScheme* scheme = language.Scheme();
    const TSchemeOperationGroup group(*scheme, 0, LoadString(kChooseLanguageCaption));
    language.NameField().EditValue(entry.left(3));
    language.SetDescription(entry.mid(6));
}
