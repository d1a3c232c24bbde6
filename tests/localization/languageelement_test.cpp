/*
 * Tests how a language element gets its code and display name, from the table of choices through
 * the palette item to a single undo step. A hook takes the place of the strings dialog, so the
 * tests can read what was asked and decide the answer.
 */
#include "localization/languageelement.h"

#include "library/describedelement.h"
#include "localization/localizationpalette.h"
#include "localizationfixture.h"

#include "platform/stringsdialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(LanguageElement, ChoicesComeFromTheLocaleTableSorted)
{
    const QStringList choices = LanguageChoices();
    // An empty list would pass the sorting check below without proving anything.
    ASSERT_FALSE(choices.isEmpty());
    QStringList sorted = choices;
    sorted.sort();
    EXPECT_EQ(choices, sorted);
    // The code is found whatever its letter case, while an unknown one falls back to the first
    // entry.
    const qsizetype german = PreselectedLanguageChoice(choices, QStringLiteral("deu"));
    EXPECT_TRUE(choices[german].startsWith(QStringLiteral("DEU - ")))
        << choices[german].toStdString();
    EXPECT_EQ(PreselectedLanguageChoice(choices, QStringLiteral("??")), 0);
}

TEST(LanguageElement, ApplyingAChoiceSetsCodeAndDisplayNameAsOneStep)
{
    TLocalizedDocument document(DocumentMarkup({LanguageMarkup(QStringLiteral("ENU"))}));
    TElement_Language& language = document.Language(QStringLiteral("ENU"));
    const QString before = document.Saved();
    // The entry is split at " - ": the code becomes the name, the remainder the description. One
    // Undo must take back both.
    ApplyLanguageChoice(language, QStringLiteral("DEU - German (Germany)"));
    EXPECT_EQ(language.Name(), QStringLiteral("DEU"));
    EXPECT_EQ(language.Description()->Text(), QStringLiteral("German (Germany)"));
    document.undo.Undo();
    EXPECT_EQ(document.Saved(), before);
}

TEST(LanguageElement, NameIsRequired)
{
    TLocalizedDocument document(
        DocumentMarkup({LanguageMarkup(QStringLiteral("ENU")), QStringLiteral("<Language/>")}));
    EXPECT_TRUE(document.All<TElement_Language>().at(1)->NameField().Options() & eoRequired);
}

// The dialog answered by the test: it keeps what it was asked and picks the
// entry of the code given, or cancels for an empty code.
struct TAnsweredDialog
{
    TStringsDialogRequest asked;
    int calls = 0;

    explicit TAnsweredDialog(const QString& pick)
    {
        // The hook captures this, so the object must stay alive and in place while it is set; the
        // destructor removes it.
        SetStringsDialogHook([this, pick](const TStringsDialogRequest& request) {
            asked = request;
            ++calls;
            // An answer left empty means cancel. It also stays empty when no entry starts with the
            // code.
            std::optional<qsizetype> answer;
            if (!pick.isEmpty())
                for (qsizetype i = 0; i < request.strings.size(); ++i)
                    if (request.strings[i].startsWith(pick + QStringLiteral(" - ")))
                        answer = i;
            return answer;
        });
    }
    ~TAnsweredDialog() { SetStringsDialogHook({}); }
};

TEST(LanguageElement, ChooseLanguageFromTheNameFieldSetsCodeAndDisplayNameAsOneStep)
{
    TLocalizedDocument document(DocumentMarkup({LanguageMarkup(QStringLiteral("deu"))}));
    TElement_Language& language = document.Language(QStringLiteral("deu"));
    const QString before = document.Saved();
    std::vector<TPaletteItem*> items;
    language.NameField().CollectPaletteItems(items);
    TChooseLanguagePaletteItem* choose = LocalizationPaletteItems().chooseLanguage;
    ASSERT_NE(std::find(items.begin(), items.end(), choose), items.end());

    // The hook must be in place before the item runs, as the dialog is asked during ExecuteOn.
    const TAnsweredDialog dialog(QStringLiteral("FRA"));
    choose->ExecuteOn(language.NameField(), QString());
    ASSERT_EQ(dialog.calls, 1);
    EXPECT_EQ(dialog.asked.title, QStringLiteral("Choosing Language"));
    EXPECT_EQ(dialog.asked.strings, LanguageChoices());
    // The entry of the current code, whatever its letter case, comes selected.
    EXPECT_TRUE(
        dialog.asked.strings.at(dialog.asked.selected).startsWith(QStringLiteral("DEU - ")));
    EXPECT_EQ(language.Name(), QStringLiteral("FRA"));
    EXPECT_TRUE(language.Description()->Text().startsWith(QStringLiteral("French")))
        << language.Description()->Text().toStdString();
    document.undo.Undo();
    EXPECT_EQ(document.Saved(), before);
}

TEST(LanguageElement, CancellingTheChoiceChangesNothing)
{
    TLocalizedDocument document(DocumentMarkup({LanguageMarkup(QStringLiteral("ENU"))}));
    TElement_Language& language = document.Language(QStringLiteral("ENU"));
    const QString before = document.Saved();
    {
        // The inner block ends the hook's life before the second attempt. One call proves that
        // this false came from cancelling and not from a missing dialog.
        const TAnsweredDialog dialog{QString()};
        EXPECT_FALSE(ChooseLanguage(language));
        EXPECT_EQ(dialog.calls, 1);
    }
    // Without a dialog there is nothing to choose with.
    EXPECT_FALSE(ChooseLanguage(language));
    // Neither attempt may leave a changed document or an empty undo step.
    EXPECT_EQ(document.Saved(), before);
    EXPECT_FALSE(document.undo.CanUndo());
}

} // namespace
