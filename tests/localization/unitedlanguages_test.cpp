/*
 * Checks the list in which the root unites the Language elements of a document by name. However
 * many elements share a name, there is one entry for it, with an identity and an item that
 * generator fields can choose. The tests change the Language elements and watch the list follow
 * through edits, undo and redo. They also show which saved form carries the entries.
 */
#include "processing/unitedlanguages.h"

#include "localizationfixture.h"
#include "processing/processorelements.h"

#include <gtest/gtest.h>

namespace {

// An empty name yields a Language element without a Name, which is how the tests get unnamed
// languages.
QStringList Languages(const QStringList& names)
{
    QStringList markup;
    for (const QString& name : names)
        markup << (name.isEmpty() ? QStringLiteral("<Language/>") : LanguageMarkup(name));
    return markup;
}

TEST(UnitedLanguages, OneEntryPerDistinctNameInOrdinalOrder)
{
    struct Case
    {
        const char* name;
        QStringList languages;
        QStringList united;
    };
    // Ordinal order compares character codes, so capitals precede small letters: ENU, Enu, enu.
    // Unnamed languages get no entry.
    const Case cases[] = {
        {"same name twice", {"ENU", "DEU", "ENU"}, {"DEU", "ENU"}},
        {"letter case counts", {"enu", "ENU", "Enu"}, {"ENU", "Enu", "enu"}},
        {"unnamed languages", {"", "FRA", ""}, {"FRA"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLocalizedDocument document(DocumentMarkup(Languages(c.languages)));
        EXPECT_EQ(document.Root().UnitedLanguages().Names(), c.united);
        // The entries are the names generators choose from.
        for (TUnitedLanguage* entry : document.Root().UnitedLanguages().Entries()) {
            ASSERT_NE(entry->Item(), nullptr);
            EXPECT_EQ(entry->Item()->Name(), entry->Language());
        }
    }
}

// An entry lives as long as some element bears its name. Of the two ENU elements, renaming the
// first leaves ENU in the list, and only renaming the second removes it.
TEST(UnitedLanguages, FollowRenamesDeletionsAndUndoKeepingTheirIdentity)
{
    TLocalizedDocument document(DocumentMarkup(Languages({"ENU", "ENU", "DEU"})));
    TUnitedLanguages& united = document.Root().UnitedLanguages();
    // The identities are copied out as values, because the entries themselves disappear and return
    // during the test.
    const TElementId enu = united.Find(QStringLiteral("ENU"))->ID();
    const TElementId deu = united.Find(QStringLiteral("DEU"))->ID();
    // The two Language elements of one name do not clash with their entry.
    TElement_Language& first = *document.All<TElement_Language>().at(0);
    TElement_Language& second = *document.All<TElement_Language>().at(1);
    EXPECT_FALSE(united.Find(QStringLiteral("DEU"))->Item()->IsDuplicate());

    first.NameField().EditValue(QStringLiteral("FRA"));
    EXPECT_EQ(united.Names(), QStringList({"DEU", "ENU", "FRA"}));
    EXPECT_EQ(united.Find(QStringLiteral("ENU"))->ID(), enu);
    const TElementId fra = united.Find(QStringLiteral("FRA"))->ID();
    second.NameField().EditValue(QStringLiteral("FRA"));
    EXPECT_EQ(united.Names(), QStringList({"DEU", "FRA"}));
    document.Delete(document.Language(QStringLiteral("DEU")));
    EXPECT_EQ(united.Names(), QStringList({"FRA"}));

    document.undo.Undo();
    EXPECT_EQ(united.Names(), QStringList({"DEU", "FRA"}));
    EXPECT_EQ(united.Find(QStringLiteral("DEU"))->ID(), deu);
    // Takes back both renames. FRA disappears, and ENU returns with the identity it had at the
    // start.
    document.undo.Undo();
    document.undo.Undo();
    EXPECT_EQ(united.Names(), QStringList({"DEU", "ENU"}));
    EXPECT_EQ(united.Find(QStringLiteral("ENU"))->ID(), enu);
    // Redoing the first rename must restore the entry for FRA with its earlier identity, not
    // create a new one.
    document.undo.Redo();
    EXPECT_EQ(united.Names(), QStringList({"DEU", "ENU", "FRA"}));
    EXPECT_EQ(united.Find(QStringLiteral("FRA"))->ID(), fra);
    // The second rename and the deletion follow, leaving FRA alone.
    document.undo.Redo();
    document.undo.Redo();
    EXPECT_EQ(united.Names(), QStringList({"FRA"}));
}

// A generator field accepts the item of a united entry, but neither the name item of a Language
// element itself nor the SourceName item of the general namespace.
TEST(UnitedLanguages, GeneratorsChooseAmongTheEntries)
{
    TLocalizedDocument document(DocumentMarkup(Languages({"ENU", "ENU"})));
    TGeneratorLanguageField field(document.scheme.get());
    TUnitedLanguage* entry = document.Root().UnitedLanguages().Find(QStringLiteral("ENU"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(field.AcceptsItem(entry->Item()));
    EXPECT_FALSE(field.AcceptsItem(document.All<TElement_Language>().at(0)->NameField().Item()));
    EXPECT_FALSE(field.AcceptsItem(
        document.Root().GeneralNamespace()->FindByName(QStringLiteral("SourceName"))));
}

// The document form leaves the entries out. The snapshot form writes each with its ID, so a copy
// read from it saves to the very same text.
TEST(UnitedLanguages, OnlySnapshotsKeepThemWithTheirIdentities)
{
    TLocalizedDocument document(DocumentMarkup(Languages({"ENU", "DEU"})));
    EXPECT_FALSE(document.Saved().contains(QStringLiteral("UnitedLanguage")));
    const QString snapshot = document.Saved(TFilerMode::Snapshot);
    const TElementId deu = document.Root().UnitedLanguages().Find(QStringLiteral("DEU"))->ID();
    EXPECT_TRUE(
        snapshot.contains(QStringLiteral("<UnitedLanguage Language=\"DEU\" ID=\"%1\"/>").arg(deu)))
        << snapshot.toStdString();

    TLocalizedDocument copy(snapshot, TFilerMode::Snapshot);
    TUnitedLanguages& united = copy.Root().UnitedLanguages();
    EXPECT_EQ(united.Names(), QStringList({"DEU", "ENU"}));
    EXPECT_EQ(united.Find(QStringLiteral("DEU"))->ID(), deu);
    EXPECT_EQ(copy.Saved(TFilerMode::Snapshot), snapshot);
}

} // namespace
