/*
 * Checks the table of system locales, the shorter list of interface languages and the conversions
 * between identifiers, three-letter codes and Qt locales. The first tests walk whole tables to
 * prove that their rows are consistent with each other and with Qt. The later ones map sample
 * languages to interface codes and choose a default code, where a string table must contain a
 * probe string before its language is offered.
 */
#include "foundation/languagecodes.h"

#include "testsupport/qtprinters.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(SystemLocalesTest, IdentifiersAndAbbreviationsAreUniqueAndHaveQtLocales)
{
    QSet<TLanguageId> ids;
    QSet<QString> abbreviations;
    // Starting from 0 means the first identifier must be greater than 0, which leaves 0 free to
    // mean no language.
    TLanguageId previous = 0;
    for (const TSystemLocale& locale : SystemLocales()) {
        SCOPED_TRACE(locale.abbreviation);
        EXPECT_GT(locale.languageId, previous) << "the table is ordered by identifier";
        previous = locale.languageId;
        EXPECT_FALSE(ids.contains(locale.languageId));
        ids.insert(locale.languageId);
        const QString abbreviation = locale.Abbreviation();
        EXPECT_EQ(abbreviation.size(), 3);
        EXPECT_EQ(abbreviation, abbreviation.toUpper());
        EXPECT_FALSE(abbreviations.contains(abbreviation));
        abbreviations.insert(abbreviation);

        // Qt has data for every locale we name, so it does not silently stand in another.
        const QLocale qt = locale.Locale();
        EXPECT_EQ(qt.language(), locale.language);
        EXPECT_EQ(qt.territory(), locale.territory);
        // Back to this identifier, or to the first one of the same Qt locale (Spanish
        // of Spain has two).
        const TSystemLocale* back = FindSystemLocale(LanguageIdFromLocale(qt));
        ASSERT_NE(back, nullptr);
        // The identifier may come back smaller but not larger: 3082 for Spanish of Spain returns
        // as 1034, the first with that Qt locale.
        EXPECT_LE(back->languageId, locale.languageId);
        EXPECT_EQ(back->Locale(), qt);
        // The addresses are compared, so both lookups must return the table's own row and not an
        // equal copy.
        EXPECT_EQ(FindSystemLocale(locale.languageId), &locale);
        EXPECT_EQ(FindSystemLocale(abbreviation), &locale);
    }
    EXPECT_GE(ids.size(), 100);
}

TEST(SystemLocalesTest, QtLocalesMapToIdentifiers)
{
    struct Case
    {
        const char* name;
        TLanguageId expected;
    };
    const Case cases[] = {
        {"en_US", 1033}, {"en_GB", 2057}, {"de_DE", 1031}, {"de_CH", 2055},
        {"es_ES", 1034}, // the Spanish table's identifier, not the modern sort's 3082
        {"pt_PT", 2070}, {"zh_TW", 1028}, {"zh_CN", 2052}, {"zh_HK", 3076},
        {"nb_NO", 1044}, {"de_BE", 1031}, // no identifier of its own: the language's first
        {"C", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LanguageIdFromLocale(QLocale(QString::fromLatin1(c.name))), c.expected);
    }
}

TEST(InterfaceLanguagesTest, EveryCodeRoundTripsThroughItsLocale)
{
    // With no string tables at all, codes must still be found, so the lookup cannot depend on
    // loaded texts.
    const TLocalization localization{std::vector<TStringTable>{}};
    for (const TInterfaceLanguage& language : InterfaceLanguages()) {
        SCOPED_TRACE(language.code);
        const QString code = language.Code();
        EXPECT_EQ(localization.LanguageFromCode(code), language.languageId);
        ASSERT_NE(FindSystemLocale(language.languageId), nullptr);
        EXPECT_EQ(FindSystemLocale(language.languageId)->Abbreviation(), code);
        EXPECT_EQ(InterfaceLanguageCode(language.languageId), code);
        EXPECT_EQ(LanguageIdFromLocale(language.Locale()), language.languageId);
    }
    EXPECT_EQ(InterfaceLanguages().size(), 21u);
    EXPECT_STREQ(InterfaceLanguages().back().code, "ENU");
}

TEST(InterfaceLanguagesTest, CodesFollowThePrimaryLanguage)
{
    struct Case
    {
        const char* name;
        TLanguageId language;
        const char* expected;
    };
    // The region is dropped for most of these: Swiss German 2055 gives DEU. Chinese is divided,
    // with 1028 giving CHT but 3076 and 4100 giving CHS. A language outside the interface list,
    // and 0, give ENU.
    const Case cases[] = {
        {"Swiss German", 2055, "DEU"},    {"Austrian German", 3079, "DEU"},
        {"Mexican Spanish", 2058, "ESP"}, {"Portuguese of Portugal", 2070, "PTB"},
        {"Nynorsk", 2068, "NOR"},         {"Taiwan", 1028, "CHT"},
        {"Hong Kong", 3076, "CHS"},       {"Singapore", 4100, "CHS"},
        {"British English", 2057, "ENU"}, {"Czech", 1029, "ENU"},
        {"Greek", 1032, "ENU"},           {"none", 0, "ENU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InterfaceLanguageCode(c.language), QString::fromLatin1(c.expected));
    }
}

TEST(InterfaceLanguagesTest, DefaultLanguageCodeNeedsTheProbeInTheUsersExactLanguage)
{
    // The number of the string that a table must have for its language to be chosen.
    constexpr int kProbe = 4000;
    std::vector<TStringTable> tables;
    tables.emplace_back(kEnglishLanguage, QHash<int, QString>{{kProbe, "Tessel"}});
    tables.emplace_back(TLanguageId(1031), QHash<int, QString>{{kProbe, "Tessel"}});
    tables.emplace_back(TLanguageId(1028), QHash<int, QString>{{kProbe, "Tessel"}});
    // This table exists but has only string 1, which separates a missing probe from a missing
    // table.
    tables.emplace_back(TLanguageId(1036), QHash<int, QString>{{1, "autre"}});
    const TLocalization localization(std::move(tables));

    struct Case
    {
        const char* name;
        TLanguageId user;
        const char* expected;
    };
    // Unlike InterfaceLanguageCode, the choice does not go through the primary language here: 2055
    // would map to DEU, but no table has exactly 2055, so the result is ENU although German 1031
    // has the probe.
    const Case cases[] = {
        {"German", 1031, "DEU"},
        {"Swiss German: its exact language has no strings", 2055, "ENU"},
        {"Traditional Chinese", 1028, "CHT"},
        {"French table without the probe", 1036, "ENU"},
        {"Italian without a table", 1040, "ENU"},
        {"English", 1033, "ENU"},
        {"no language", 0, "ENU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultLanguageCode(kProbe, c.user, localization),
                  QString::fromLatin1(c.expected));
    }
}

TEST(InterfaceLanguagesTest, DefaultLanguageCodeOfTheSystemIsAnInterfaceLanguage)
{
    // Whatever the machine's locale, the result is a code that start-up can look up.
    const QString code = DefaultLanguageCode(4000);
    // LanguageFromCode returns 0 for an unknown code, so any other value proves that the code is
    // known.
    EXPECT_NE(Localization().LanguageFromCode(code), 0) << code.toStdString();
}

} // namespace
