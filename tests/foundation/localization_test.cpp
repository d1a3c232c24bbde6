/*
 * Checks the parsing of string tables and the lookup of texts across several of them. A table is
 * read from text with an @language line followed by lines of number, tab and text; bad lines go to
 * a problem list while the good ones are kept. TLocalization holds such tables and looks in the
 * current language first, then in the fallback, and it notifies its listeners when either language
 * changes. Most tests use two small tables with deliberate gaps, while the last ones read the real
 * tables compiled into the program.
 */
#include "foundation/localization.h"

#include "foundation/error.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr TLanguageId kGerman = 1031;

// Numbers 1 and 2 exist in both languages, 3 only here, and 4 has a text here but an empty one in
// German. Numbers 10 to 13 hold placeholders for the FormatString cases.
const char* const kEnglishTable = "@language\t1033\tEnglish (United States)\n"
                                  "1\tone\n"
                                  "2\ttwo\n"
                                  "3\tonly in English\n"
                                  "4\tempty in German\n"
                                  "10\t%1 and %1\n"
                                  "11\t%1 then %2\n"
                                  "12\t%10 before %1\n"
                                  "13\t%2, %1\n";

// Number 99 exists only here, so a result for it proves that the German table was read.
const char* const kGermanTable = "@language\t1031\tDeutsch\n"
                                 "1\teins\n"
                                 "2\tzwei\n"
                                 "4\t\n"
                                 "99\tnur deutsch\n";

// Parses a table that must be free of problems, so that a typing error in the test data is
// reported as such. The check is an EXPECT because a fatal ASSERT cannot be used in a function
// that returns a value.
TStringTable Table(const char* text)
{
    QList<TStringTableProblem> problems;
    TStringTable table = TStringTable::Parse(QString::fromUtf8(text), &problems);
    EXPECT_TRUE(problems.isEmpty());
    return table;
}

std::vector<TStringTable> TestTables()
{
    std::vector<TStringTable> tables;
    tables.push_back(Table(kEnglishTable));
    tables.push_back(Table(kGermanTable));
    return tables;
}

struct LocalizationTest : ::testing::Test
{
    TLocalization localization{TestTables()};
    int notifications = 0;

    void OnNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
    {
        // A change of the current language and a change of the fallback language both arrive with
        // this same code.
        EXPECT_EQ(code, 1);
        ++notifications;
    }
    void Listen()
    {
        localization.AddNotify(TItfNotifyEvent::Bind<&LocalizationTest::OnNotify>(this));
    }
};

TEST_F(LocalizationTest, LoadStringPrefersTheCurrentLanguageAndFallsBack)
{
    struct Case
    {
        const char* name;
        TLanguageId current;
        TLanguageId fallback;
        int id;
        const char* expected;
    };
    // Number 4 shows that an empty text counts as missing: German has the entry, but the English
    // text is returned. A fallback of 0 switches the second lookup off, so number 3 gives an empty
    // string while German is current.
    const Case cases[] = {
        {"German text while German is current", kGerman, kEnglishLanguage, 2, "zwei"},
        {"English-only text while German is current", kGerman, kEnglishLanguage, 3,
         "only in English"},
        {"an empty German text falls back", kGerman, kEnglishLanguage, 4, "empty in German"},
        {"no current language reads the fallback", 0, kEnglishLanguage, 1, "one"},
        {"a language without a table reads the fallback", 1036, kEnglishLanguage, 1, "one"},
        {"without fallback nothing else is read", kGerman, 0, 3, ""},
        {"fallback equal to current", kEnglishLanguage, kEnglishLanguage, 99, ""},
        {"the fallback may be another table", kEnglishLanguage, kGerman, 99, "nur deutsch"},
        {"unknown number", kGerman, kEnglishLanguage, 12345, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all the cases, so both languages are set each time; otherwise a case
        // would inherit them from the one before.
        localization.SetLanguage(c.current);
        localization.SetFallbackLanguage(c.fallback);
        EXPECT_EQ(localization.LoadString(c.id), QString::fromUtf8(c.expected));
    }
}

TEST_F(LocalizationTest, RawStringReadsExactlyOneTable)
{
    // The fallback is set so that the empty results below prove that RawString does not use it.
    localization.SetFallbackLanguage(kEnglishLanguage);
    EXPECT_EQ(localization.RawString(1, kGerman), QStringLiteral("eins"));
    // A missing number, a language without a table and language 0 all give the same empty string.
    EXPECT_EQ(localization.RawString(3, kGerman), QString());
    EXPECT_EQ(localization.RawString(1, 1036), QString());
    EXPECT_EQ(localization.RawString(1, 0), QString());
}

TEST_F(LocalizationTest, FormatStringReplacesTheFirstOccurrenceOfEachPlaceholderInOrder)
{
    struct Case
    {
        const char* name;
        int id;
        QStringList args;
        const char* expected;
    };
    // Argument n replaces the first %n in the text as the earlier steps left it. Text 11 with the
    // arguments %2 and y first becomes "%2 then %2", then "y then %2". Plain text matching also
    // finds %1 inside %10, so text 12 with a becomes "a0 before %1".
    const Case cases[] = {
        {"one argument, placeholder twice", 10, {"x"}, "x and %1"},
        {"an argument's placeholder is filled by a later step", 11, {"%2", "y"}, "y then %2"},
        {"%1 matches the start of %10", 12, {"a"}, "a0 before %1"},
        {"placeholders out of order", 13, {"a", "b"}, "b, a"},
        {"missing argument leaves the placeholder", 11, {"a"}, "a then %2"},
        {"extra arguments are ignored", 1, {"a", "b"}, "one"},
        {"unknown number", 12345, {"a"}, ""},
    };
    localization.SetFallbackLanguage(kEnglishLanguage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(localization.FormatString(c.id, c.args), QString::fromUtf8(c.expected));
    }
}

TEST_F(LocalizationTest, ChangingALanguageNotifiesOnlyOnChange)
{
    Listen();
    localization.SetLanguage(kGerman);
    // Setting the same language again must stay silent, so the count is still 1 afterwards.
    localization.SetLanguage(kGerman);
    EXPECT_EQ(notifications, 1);
    // This counts as a change, so an object built from given tables does not start with English as
    // its fallback, unlike the program's own instance.
    localization.SetFallbackLanguage(kEnglishLanguage);
    localization.SetFallbackLanguage(kEnglishLanguage);
    EXPECT_EQ(notifications, 2);
    // Going back to no language is a change like any other and leaves the fallback alone.
    localization.SetLanguage(0);
    EXPECT_EQ(notifications, 3);
    EXPECT_EQ(localization.Language(), 0);
    EXPECT_EQ(localization.FallbackLanguage(), kEnglishLanguage);
}

TEST_F(LocalizationTest, AvailableLanguagesListsTheLocalesWhoseTableHasTheString)
{
    // The entry already in the list must survive, because the codes are appended and the caller
    // does the clearing.
    QStringList codes{"keep"};
    localization.AvailableLanguages(1, codes);
    // DEU comes before ENU although the English table was added first, so the result does not
    // follow the order of the tables.
    EXPECT_EQ(codes, (QStringList{"keep", "DEU", "ENU"}));

    codes.clear();
    localization.AvailableLanguages(3, codes);
    EXPECT_EQ(codes, QStringList{"ENU"});
}

TEST_F(LocalizationTest, LanguageFromCodeNeedsTheExactCode)
{
    EXPECT_EQ(localization.LanguageFromCode(u"DEU"), kGerman);
    // This identifier has no table in the fixture; the code is looked up among the known locales,
    // not among the loaded languages.
    EXPECT_EQ(localization.LanguageFromCode(u"DES"), 2055);
    // Case matters, and a code that is not found gives 0.
    EXPECT_EQ(localization.LanguageFromCode(u"deu"), 0);
    EXPECT_EQ(localization.LanguageFromCode(u"XYZ"), 0);
    EXPECT_EQ(localization.LanguageFromCode(u""), 0);
}

TEST(StringTableTest, ParsesEscapesAndSkipsCommentsAndBlankLines)
{
    // The text mixes a byte order mark, both kinds of line end and a last line without any. A
    // doubled backslash here reaches the parser as a single one and starts an escape there, while
    // a single \t is already a real tab when the parser sees it.
    const QString text = QString::fromUtf8("\xEF\xBB\xBF# a comment\r\n"
                                           "@language\t1031\r\n"
                                           "\r\n"
                                           "   \n"
                                           "1\ta\\tb\\nc\\rd\\\\e\n"
                                           "2\tno\\u00A0break \\u00e4\n"
                                           "3\t# not a comment, and a literal\ttab\n"
                                           "4\t\n"
                                           "5\ttrailing space \n"
                                           "6\tÜmlaut — dash");
    QList<TStringTableProblem> problems;
    const TStringTable table = TStringTable::Parse(text, &problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(table.Language(), 1031);
    EXPECT_EQ(table.Text(1), QStringLiteral("a\tb\nc\rd\\e"));
    EXPECT_EQ(table.Text(2), QString::fromUtf16(u"no\u00A0break \u00E4"));
    // The first tab separates number and text, and later ones belong to the text. The # opens a
    // comment only at the start of a line, so it is kept here.
    EXPECT_EQ(table.Text(3), QStringLiteral("# not a comment, and a literal\ttab"));
    // An empty text is no problem for the parser, and its entry is included in the count of 6
    // below.
    EXPECT_EQ(table.Text(4), QString());
    // Spaces at the end belong to the text, so a line may lose its line end but must not be
    // trimmed.
    EXPECT_EQ(table.Text(5), QStringLiteral("trailing space "));
    EXPECT_EQ(table.Text(6), QString::fromUtf16(u"Ümlaut — dash"));
    EXPECT_EQ(table.Count(), 6);
}

TEST(StringTableTest, ReportsBadLinesWithTheirNumbersAndKeepsTheRest)
{
    struct Case
    {
        const char* line;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"7 seven", "a number, a tab"},
        {"x\tseven", "not a number"},
        {"70000\tseven", "not a number"},
        {"-7\tseven", "not a number"},
        {"7", "no tab"},
        {"7\tbad \\q escape", "unknown escape \\q"},
        {"7\tshort \\u00A", "four hexadecimal digits"},
        {"7\tsigned \\u+0A0", "four hexadecimal digits"},
        {"7\tlone \\", "lone backslash"},
        {"1\tagain", "already given on line 2"},
        {"@language\t1036", "second @language"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The tested line is put in third place, between two good ones, so the tests below can see
        // that parsing goes on after it.
        const QString text = QStringLiteral("@language\t1033\n1\tfirst\n%1\n8\tafter\n")
                                 .arg(QString::fromUtf8(c.line));
        QList<TStringTableProblem> problems;
        const TStringTable table = TStringTable::Parse(text, &problems, QStringLiteral("t.txt"));
        // This must stop the test on failure, because the next lines read the first problem.
        ASSERT_EQ(problems.size(), 1);
        EXPECT_EQ(problems[0].source, QStringLiteral("t.txt"));
        EXPECT_EQ(problems[0].line, 3);
        EXPECT_TRUE(problems[0].reason.contains(QString::fromUtf8(c.reasonPart)))
            << problems[0].reason.toStdString();
        // A second @language line is reported and does not replace the first language.
        EXPECT_EQ(table.Language(), kEnglishLanguage);
        // A repeated number keeps its first text; "again" is dropped.
        EXPECT_EQ(table.Text(1), QStringLiteral("first"));
        EXPECT_EQ(table.Text(8), QStringLiteral("after"));
        // A line with a bad escape leaves no entry at all, not even the part before the escape.
        EXPECT_EQ(table.Text(7), QString());
    }
}

TEST(StringTableTest, ATableNeedsItsLanguageFirst)
{
    struct Case
    {
        const char* text;
        int problemLine;
    };
    const Case cases[] = {
        {"1\tone\n", 0},
        {"@language\tx\n1\tone\n", 1},
        {"@language\t0\n1\tone\n", 1},
        {"1\tone\n@language\t1033\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QList<TStringTableProblem> problems;
        const TStringTable table = TStringTable::Parse(QString::fromUtf8(c.text), &problems);
        EXPECT_EQ(table.Language(), 0);
        ASSERT_EQ(problems.size(), 1);
        EXPECT_EQ(problems[0].line, c.problemLine);
    }
}

TEST(StringTableTest, LoadFolderReadsEveryTableOnceAndReportsTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A failed ASSERT in here leaves only the lambda, and the test goes on; the failure is still
    // recorded.
    auto write = [&](const char* name, QByteArray content) {
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write("1031.txt", kGermanTable);
    write("1033.txt", kEnglishTable);
    // A second German table under a name that sorts after 1031.txt: the first one is kept, and
    // this file is reported.
    write("2000.txt", "@language\t1031\n1\tnoch einmal\n");
    write("broken.txt", "1\tone\n");
    // The name does not end in .txt, so the file is neither read nor reported, although its
    // content would make a good table.
    write("notes.md", "@language\t1036\n1\tun\n");

    QList<TStringTableProblem> problems;
    const std::vector<TStringTable> tables = TStringTable::LoadFolder(dir.path(), &problems);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].Language(), kGerman);
    EXPECT_EQ(tables[0].Text(1), QStringLiteral("eins"));
    EXPECT_EQ(tables[1].Language(), kEnglishLanguage);
    ASSERT_EQ(problems.size(), 2);
    // Only the end is compared, because the path of the temporary folder differs from run to run.
    EXPECT_TRUE(problems[0].source.endsWith(QStringLiteral("2000.txt")));
    EXPECT_TRUE(problems[1].source.endsWith(QStringLiteral("broken.txt")));
}

// The tables are compiled into the static foundation library; this test program
// links it like the application does, so it proves that they reach an executable.
TEST(CompiledStringsTest, TheEnglishTableShipsCompleteAndReadsWithoutProblems)
{
    QList<TStringTableProblem> problems;
    // The path starting with a colon is a Qt resource, so this reads the data inside the
    // executable and needs no files on disk.
    const std::vector<TStringTable> tables =
        TStringTable::LoadFolder(QStringLiteral(":/strings"), &problems);
    // Reports each problem with its file, line and reason, which a plain check of the count would
    // not show.
    for (const TStringTableProblem& problem : problems)
        ADD_FAILURE() << problem.source.toStdString() << ":" << problem.line << ": "
                      << problem.reason.toStdString();

    // Built without any tables passed in, it has to find the compiled ones by itself.
    const TLocalization localization;
    const TStringTable* english = localization.Table(kEnglishLanguage);
    ASSERT_NE(english, nullptr);
    EXPECT_GE(english->Count(), 400);
    for (auto it = english->Strings().cbegin(); it != english->Strings().cend(); ++it) {
        EXPECT_GE(it.key(), 2000);
        EXPECT_LE(it.key(), 6049);
        // An empty text would be treated as missing by LoadString, so the shipped table must not
        // contain one.
        EXPECT_FALSE(it.value().isEmpty()) << it.key();
    }

    struct Case
    {
        int id;
        // The strings are UTF-16 so that the no-break spaces can be written as visible escapes; an
        // ordinary space in their place would fail the comparison.
        const char16_t* text;
    };
    const Case cases[] = {
        {2021, u"English"},
        {2029, u"Do\u00A0not Save"},
        {2033, u"Error"},
        {2067, u"The newer version of\u00A0the program is\u00A0available: %1. You currently use "
               u"the version: %2.\r\n\r\nPress OK\u00A0to\u00A0go\u00A0on\u00A0the program "
               u"download page"},
        {2073, u"Save changes in \"%1\"?"},
        {2077, u"File not found: %1"},
        {2078, u"Path not found: %1"},
        {2331, u"The value must\u00A0be [set]"},
        {2328, u"The format of\u00A0the data provided is\u00A0of\u00A0a\u00A0newer "
               u"version\u00A0\u2014 perhaps you should update the program version"},
        {2395, u"You can use only characters that are allowed\u00A0in [file names], the program "
               u"has detected the invalid character: \"%1\""},
        {2827, u"Multipurpose sign. It\u00A0is\u00A0usually used for indicating rating, "
               u"preferences (then you should use up\u00A0to\u00A05\u00A0stars). Also it\u00A0can "
               u"be\u00A0used for other purposes at\u00A0user\u2019s discretion."},
        {4000, u"Tessel"},
        {4413, u"File created: [%1]"},
        {4429, u"The number of\u00A0instances\u00A0of [substring \"%1\"] in\u00A0the texts does "
               u"not match"},
        {5990, u"Heading\u00A01"},
        {6049, u"There are no\u00A0pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // RawString is given the language, so no fallback can hide a text missing from the English
        // table.
        EXPECT_EQ(localization.RawString(c.id, kEnglishLanguage), QString::fromUtf16(c.text));
    }
}

TEST(CompiledStringsTest, TheProgramInstanceReadsEnglishBeforeALanguageIsChosen)
{
    // Nothing in this test program chooses a language, as before start-up does.
    EXPECT_EQ(Localization().FallbackLanguage(), kEnglishLanguage);
    EXPECT_EQ(Localization().Language(), 0);
    // Repeated calls return the same object, so a language set through one call is seen by the
    // others.
    EXPECT_EQ(&Localization(), &Localization());
    // The free function goes through the program's instance; with no current language, the text
    // comes from the English fallback.
    EXPECT_EQ(FormatString(2078, {QStringLiteral("C:\\x")}),
              QStringLiteral("Path not found: C:\\x"));
    EXPECT_EQ(FileNotFoundText(QStringLiteral("a.tsl")), QStringLiteral("File not found: a.tsl"));
}

} // namespace
