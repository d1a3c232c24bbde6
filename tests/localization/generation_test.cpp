/*
 * Runs a test generator over a document with two languages and an unused multitext. What the run
 * saw is read from the global TestRunRecord, what it reported from the document's log.
 */
#include "localization/localizationclasses.h"
#include "localizationfixture.h"
#include "processing/testgenerator.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the first multitext collected from the root; at throws if there is none.
TElement_Multitext& MultitextOf(const TGeneratorDocument& document)
{
    std::vector<TElement_Multitext*> multitexts;
    document.Root().CollectAll(multitexts);
    return *multitexts.at(0);
}

TEST(LocalizedRun, KnowsTheLanguagesAndReportsTheValuesNothingUses)
{
    RegisterLocalization();
    // The record is global and outlives a test, so it is cleared to keep values of an earlier run
    // out.
    TestRunRecord() = TTestRunRecord();
    QTemporaryDir folder;
    const QString out = QDir(folder.path()).filePath(QStringLiteral("out")) + u'/';
    TGeneratorDocument document(
        QStringLiteral("<Doc><TestGenerator Language=\"DEU\"><Output><Chars Value=\"") + out +
        QStringLiteral("\"/></Output></TestGenerator><Br/>") +
        QStringList({LanguageMarkup(QStringLiteral("ENU")), LanguageMarkup(QStringLiteral("DEU")),
                     MultitextMarkup(QStringLiteral("Greeting"), {QStringLiteral("ENU=Hello")})})
            .join(QStringLiteral("<Br/>")) +
        QStringLiteral("</Doc>"));
    // The Language attribute must have been resolved to an element before the run starts.
    ASSERT_NE(document.Generator().LanguageField()->Target(), nullptr);

    RunProcessor(document.Generator(), &document.log);

    // DEU comes first here although the document lists ENU first.
    EXPECT_EQ(TestRunRecord().languages,
              QStringList({QStringLiteral("DEU"), QStringLiteral("ENU")}));
    EXPECT_EQ(TestRunRecord().language, QStringLiteral("DEU"));
    // The languages have cells that refer to them; the multitext has no use.
    const QStringList log = document.LogTexts();
    EXPECT_EQ(log, QStringList({QStringLiteral("Element \"Greeting\" is\u00A0not used anywhere")}));
    EXPECT_EQ(document.log.GetItems(0).level, TMessageLevel::Hint);
    // The message carries the ID of the multitext it is about.
    EXPECT_EQ(document.log.GetItems(0).parts.at(1).parameter,
              QString::number(MultitextOf(document).ID()));
}

} // namespace
