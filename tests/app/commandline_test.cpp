/*
 * Checks how TCommandLine answers queries for switches, parameters and files, and how
 * MatchesFileMask compares a text with a mask. A successful query removes the argument it used, so
 * the tests look at both the answer and the remaining arguments. Tables cover the matching rules,
 * with a new command line for each row. The last two tests make several queries on one object,
 * where the result depends on their order.
 */
#include "app/commandline.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase
{
    const char* name;
    QStringList arguments;
    const char* switchText;
    bool found;
    // What Arguments() returns after the query: the matched argument is missing and the others
    // keep their order.
    QStringList remaining;
};

TEST(CommandLine, HasSwitchComparesTheWholeArgumentIgnoringCaseAndConsumesIt)
{
    const SwitchCase cases[] = {
        {"same case", {"-exit", "a.tsl"}, "-exit", true, {"a.tsl"}},
        {"capitals", {"a.tsl", "-EXIT"}, "-exit", true, {"a.tsl"}},
        {"mixed case", {"-ExIt"}, "-exit", true, {}},
        {"prefix only", {"-exits"}, "-exit", false, {"-exits"}},
        {"part of a parameter", {"-exit=1"}, "-exit", false, {"-exit=1"}},
        {"only the first of two", {"-save", "-SAVE"}, "-save", true, {"-SAVE"}},
        {"no arguments", {}, "-exit", false, {}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCommandLine commandLine(c.arguments);
        // The query comes before the look at Arguments(), because it is what consumes the switch.
        EXPECT_EQ(commandLine.HasSwitch(QString::fromLatin1(c.switchText)), c.found);
        EXPECT_EQ(commandLine.Arguments(), c.remaining);
    }
}

TEST(CommandLine, SwitchCaseIsFoldedForAsciiLettersOnly)
{
    // Under Unicode folding the Kelvin sign would equal "k".
    TCommandLine commandLine(QStringList{QStringLiteral("-\u212Aeep")});
    EXPECT_FALSE(commandLine.HasSwitch(u"-keep"));
}

struct ParameterCase
{
    const char* name;
    QStringList arguments;
    const char* parameter;
    bool found;
    // Rows without a match expect the text that the variable held before the call.
    QString value;
    QStringList remaining;
};

// The value is what follows the first "=", so expr=a=b gives a=b. Quotes go only as a pair: ""a""
// becomes "a" with one pair left, while a single quote character cannot be both ends of a pair and
// stays.
TEST(CommandLine, GetParameterSplitsAtTheFirstEqualsAndStripsOnePairOfQuotes)
{
    const ParameterCase cases[] = {
        {"plain value", {"lang=ENU"}, "lang", true, "ENU", {}},
        {"name ignores case", {"LANG=ENU"}, "lang", true, "ENU", {}},
        {"quoted value", {"name=\"a b\""}, "name", true, "a b", {}},
        {"only one pair removed", {"name=\"\"a\"\""}, "name", true, "\"a\"", {}},
        {"empty quotes", {"name=\"\""}, "name", true, "", {}},
        {"lone quote kept", {"name=\""}, "name", true, "\"", {}},
        {"quote at one end kept", {"name=\"a"}, "name", true, "\"a", {}},
        {"later equals belong to the value", {"expr=a=b"}, "expr", true, "a=b", {}},
        {"no equals: empty value", {"-verbose"}, "-verbose", true, "", {}},
        {"empty value", {"x="}, "x", true, "", {}},
        {"other name", {"lang=ENU"}, "language", false, "unchanged", {"lang=ENU"}},
        {"first match consumed", {"a=1", "b=2", "A=3"}, "a", true, "1", {"b=2", "A=3"}},
    };
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCommandLine commandLine(c.arguments);
        // A starting text that no row supplies as a value tells an untouched variable from one set
        // to an empty value, as for "x=".
        QString value = QStringLiteral("unchanged");
        EXPECT_EQ(commandLine.GetParameter(QString::fromLatin1(c.parameter), value), c.found);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(commandLine.Arguments(), c.remaining);
    }
}

struct MaskCase
{
    const char* text;
    const char* mask;
    bool matches;
};

// A "*" takes any number of characters, including none, and "?" takes exactly one. The mask "*.*"
// therefore needs a real dot, and "-exit" does not match it. In "a.settings.settings" the star has
// to take "a.settings", so a matcher must not settle for the first place where the rest seems to
// fit. Unlike switches, masks also ignore case outside ASCII, as the last row shows.
TEST(CommandLine, FileMasksMatchTheWholeArgumentIgnoringCase)
{
    const MaskCase cases[] = {
        {"welcome.tsl", "*.*", true},
        {"/home/u/doc.v2/readme", "*.*", true},
        {"name=x.y", "*.*", true},
        {"-exit", "*.*", false},
        {"", "*.*", false},
        {".", "*.*", true},
        {"", "*", true},
        {"C:\\my.settings", "*.settings", true},
        {"/x/MY.SETTINGS", "*.settings", true},
        {"/x/my.settings.bak", "*.settings", false},
        {"my.settingsx", "*.settings", false},
        {"a.settings.settings", "*.settings", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abbc", "a?c", false},
        {"abbc", "a*c", true},
        {"aXbXc", "a*b*c", true},
        {"aXbX", "a*b*c", false},
        {"a*c", "a?c", true},
        {"abc", "a**c", true},
        {"*x", "*", true},
        {"abc", "abc*", true},
        {"abcd", "abc", false},
        {"\u00C4rger.tsl", "\u00E4*.TSL", true},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.mask);
        // Decoded as UTF-8, since Latin-1 would turn the umlaut of the last row into two
        // characters.
        EXPECT_EQ(MatchesFileMask(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)), c.matches);
    }
}

TEST(CommandLine, GetFileCountsIndexAmongMatchesAndTakesEachArgumentOnce)
{
    TCommandLine commandLine({"-exit", "one.tsl", "lang=x", "two.tsl", "three.tsl"});
    QString file;
    // The index counts from 0 among matching arguments: one.tsl is 0 and two.tsl is 1, while
    // "-exit" and "lang=x" are not counted.
    ASSERT_TRUE(commandLine.GetFile(u"*.tsl", file, 1));
    EXPECT_EQ(file, "two.tsl");
    ASSERT_TRUE(commandLine.GetFile(u"*.tsl", file, 1));
    EXPECT_EQ(file, "three.tsl"); // two.tsl is gone, so three.tsl is now the second match
    // With one.tsl as the single match left, index 1 is past the end; a negative index finds
    // nothing either.
    EXPECT_FALSE(commandLine.GetFile(u"*.tsl", file, 1));
    EXPECT_FALSE(commandLine.GetFile(u"*.tsl", file, -1));
    // Without an index the first match is taken.
    ASSERT_TRUE(commandLine.GetFile(u"*.tsl", file));
    EXPECT_EQ(file, "one.tsl");
    EXPECT_FALSE(commandLine.GetFile(u"*.tsl", file));
    EXPECT_EQ(file, "one.tsl") << "a failed query leaves the result alone";
    EXPECT_EQ(commandLine.Arguments(), QStringList({"-exit", "lang=x"}));
}

// The mask looks at the whole argument, so the dot in "site.html" is enough to match "*.*". A
// caller that expects such a parameter has to ask for it before it collects files, because an
// argument can be used once.
TEST(CommandLine, ParameterWithADotBeforeAFileIsTakenAsAFile)
{
    TCommandLine commandLine({"out=site.html", "doc.tsl"});
    QString file;
    ASSERT_TRUE(commandLine.GetFile(u"*.*", file));
    EXPECT_EQ(file, "out=site.html");
    ASSERT_TRUE(commandLine.GetFile(u"*.*", file));
    EXPECT_EQ(file, "doc.tsl");
    QString value;
    EXPECT_FALSE(commandLine.GetParameter(u"out", value)) << "already used as a file";
}

} // namespace
