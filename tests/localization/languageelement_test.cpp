#include "localization/languageelement.h"

#include "library/describedelement.h"
#include "localizationfixture.h"
#include "processing/processorelements.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageElement, ChoicesComeFromTheLocaleTableSorted)
{
    const QStringList choices = LanguageChoices();
    ASSERT_FALSE(choices.isEmpty());
    QStringList sorted = choices;
    sorted.sort();
    EXPECT_EQ(choices, sorted);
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
    ApplyLanguageChoice(language, QStringLiteral("DEU - German (Germany)"));
    EXPECT_EQ(language.Name(), QStringLiteral("DEU"));
    EXPECT_EQ(language.Description()->Text(), QStringLiteral("German (Germany)"));
    document.undo.Undo();
    EXPECT_EQ(document.Saved(), before);
}

TEST(LanguageElement, NameIsRequiredAndGeneratorsChooseLanguagesOnly)
{
    TLocalizedDocument document(
        DocumentMarkup({LanguageMarkup(QStringLiteral("ENU")), QStringLiteral("<Language/>")}));
    EXPECT_TRUE(document.All<TElement_Language>().at(1)->NameField().Options() & eoRequired);

    TGeneratorLanguageField field(document.scheme.get());
    EXPECT_TRUE(field.AcceptsItem(document.Language(QStringLiteral("ENU")).NameField().Item()));
    EXPECT_FALSE(field.AcceptsItem(
        document.Root().GeneralNamespace()->FindByName(QStringLiteral("SourceName"))));
}

} // namespace
