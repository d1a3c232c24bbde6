#pragma once

#include "naming/namedelement.h"

#include <QString>
#include <QStringList>

class TElement_Language;

// The name field of a Language element: the language's code, which is
// required. Languages are matched by it exactly, letter case included.
class TLanguageNameField final : public TTitledNameField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TLanguageNameField(TScheme* scheme);
    TElement_Language* Language() const;

    // Offers Choose Language.
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
};

// One language of the document ("Language"): its name is the language's code,
// its description the language's display name. Every multitext of the
// document has a cell for it, which collapsing the language hides.
class TElement_Language final : public TNamedElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Language(TScheme* scheme);

    TLanguageNameField& LanguageNameField() const
    {
        return static_cast<TLanguageNameField&>(NameField());
    }

    bool PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                     TNotifyParam param2) override;

protected:
    void DisabledChanged() override;

private:
    // The cells of this language in the document show, hide and enable
    // themselves again.
    void RefreshCells();
};

// The languages offered to choose from: one "ABC - Display name" entry per
// locale of the program's table, sorted.
QStringList LanguageChoices();
// The entry of choices whose first three characters equal code ignoring
// case; else 0 (the first).
qsizetype PreselectedLanguageChoice(const QStringList& choices, const QString& code);
// Gives the language the code and the display name of entry, as one grouped
// undoable step.
void ApplyLanguageChoice(TElement_Language& language, const QString& entry);
// Lets the user pick the language from the choices in the list dialog
// ("Choosing Language", in the theme's value font), starting at the one of
// its current code, and applies the pick; cancelling changes nothing.
// Answers whether a choice was applied.
bool ChooseLanguage(TElement_Language& language);
