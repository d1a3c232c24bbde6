/*
 * Checks the rules for the characters and values of a textor's text, and the two parsers that turn
 * text into numbers. The table of rule cases builds each textor with the same option bits it then
 * checks, because they decide whether a tab or line break becomes structure or stays a character.
 * The findings are flattened into one string, so a case fixes their order, number and arguments at
 * once. The parser cases call TextToInteger and TextToFloat directly and expect an empty optional
 * for text that is no number or does not fit.
 */
#include "textor/textrules.h"

#include "testsupport/qtprinters.h"
#include "textortestsupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Fills a textor from text in which "{E}" marks an embedded element; the
// textor splits lines and tabs as the options say.
void Fill(TTestTextor& textor, TTextorCharOptions options, const QString& text)
{
    // Both rules must be set before the first insertion, because the text is split as it goes in.
    textor.lineBreaks = options & tcoLineBreaks;
    textor.tabs = options & tcoTabs;
    // The elements stand between the parts, so "{E}1" splits into "" and "1": the empty part is
    // skipped, the element goes in first and "1" follows. Empty text gives a single empty part and
    // inserts nothing.
    const QStringList parts = text.split(QStringLiteral("{E}"));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            textor.InsertElement(textor.TextEnd(), new TTestEmbedded, nullptr);
        if (!parts[i].isEmpty())
            textor.InsertText(textor.TextEnd(), parts[i], nullptr);
    }
}

// The messages as "id" or "id(argument)", space separated.
std::string Describe(const std::vector<TTextRuleMessage>& messages)
{
    std::string out;
    for (const TTextRuleMessage& message : messages) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(message.stringId);
        // These four ids carry an argument, printed even when empty, so an empty integer reads
        // "2398()". An argument on another id adds words that no case expects, and the comparison
        // fails.
        if (message.stringId >= 2395 && message.stringId <= 2398)
            out += "(" + message.argument.toStdString() + ")";
        else if (!message.argument.isEmpty())
            out += "(unexpected argument " + message.argument.toStdString() + ")";
    }
    return out;
}

// With tcoOneLine the tab in "a\tb" stays in the text and gives 2392; with tcoTabs it becomes a
// tab portion, which the check passes over.
std::string Check(TTextorCharOptions options, const QString& text)
{
    TTestTextor textor;
    Fill(textor, options, text);
    return Describe(CheckTextCharacters(textor, options));
}

} // namespace

TEST(TextRules, CharacterMessagesByOptions)
{
    struct Case
    {
        const char* name;
        TTextorCharOptions options;
        const char16_t* text;
        // Compared as UTF-8. In the last row U+FFFD replaces the square brackets, and the literal
        // is split because a hex escape takes in all hex digits that follow, so the "1" would
        // become part of it.
        const char* messages;
    };
    // Messages come in a fixed order, not by place in the text: "\n\t a1_" begins with the line
    // break, yet 2393 is last. The file-name and path rules name only the first bad character. A
    // value rule adds to the character messages: "12a" gives 2388 for the letter and 2398 for the
    // number, while "1e3" gives 2388 alone because it does parse as a float. With both value bits
    // set, only the float rule applies.
    const Case cases[] = {
        // The one set that checks nothing, whatever the text holds.
        {"any text", tcoAnyText, u"a\t\r\n_ 1 $ \u00e9", ""},
        {"tab in one line", tcoOneLine, u"a\tb", "2392"},
        {"line break in one line", tcoOneLine, u"a\r\nb", "2393"},
        {"lines split into paragraphs", tcoLines, u"a\r\nb", ""},
        {"tab portions are not looked at", tcoDigits | tcoTabs, u"1\t2", ""},
        {"elements are not looked at", tcoLetters, u"a{E}b", ""},
        {"message order", tcoSpecialChars, u"\n\t a1_", "2388 2390 2391 2399 2392 2393"},
        {"special characters", tcoLetters, u"a1$", "2390 2394"},
        {"each kind once", tcoLetters, u"1 2 3", "2390 2399"},
        {"non-latin letter", tcoLetters | tcoLatinOnly, u"a\u00e9", "2389"},
        {"letters win over latin", tcoSpecialChars | tcoLatinOnly, u"a\u00e9", "2388"},
        {"latin letters pass", tcoLetters | tcoLatinOnly, u"Zz", ""},
        // No character allowed at all: one message and nothing more.
        {"no characters allowed", tcoElementsOnly | tcoIntegerValue, u"x1", "2384"},
        {"elements only, only elements", tcoElementsOnly, u"{E}", ""},
        {"file-name character", tcoFileName, u"a/b:c", "2395(/)"},
        {"file-name angle", tcoFileName, u"a<b", "2395(<)"},
        {"path allows separators", tcoPath, u"C:\\dir/f.txt", ""},
        {"path character", tcoPath, u"C:\\f?*.txt", "2396(?)"},
        {"file name and path", tcoOneLine | tcoFileNameChars | tcoPathChars, u"x|y\"",
         "2395(|) 2396(|)"},
        {"file name, path char only for files", tcoOneLine | tcoFileNameChars | tcoPathChars,
         u"a\\b", "2395(\\)"},
        {"starts with digit", tcoOneLine | tcoStartsWithLetter, u"1abc", "2387"},
        {"starts with underscore", tcoOneLine | tcoStartsWithLetter, u"_abc", ""},
        {"starts with non-latin letter", tcoOneLine | tcoStartsWithLetter, u"\u00e9t\u00e9", ""},
        {"starts with space", tcoOneLine | tcoStartsWithLetter, u" a", "2387"},
        {"starts with element", tcoOneLine | tcoStartsWithLetter, u"{E}1", ""},
        {"empty text may start with anything", tcoOneLine | tcoStartsWithLetter, u"", ""},
        {"start rule after character messages",
         tcoLetters | tcoDigits | tcoStartsWithLetter | tcoPathChars, u"1?", "2394 2396(?) 2387"},
        {"leading space", tcoTrimmedLine, u" a", "2400"},
        {"trailing space", tcoTrimmedLine, u"a ", "2401"},
        {"leading wins over trailing", tcoTrimmedLine, u" a ", "2400"},
        {"inner space", tcoTrimmedLine, u"a b", ""},
        {"only the leading bit", tcoOneLine | tcoNoLeadingSpace, u"a ", ""},
        {"only the trailing bit", tcoOneLine | tcoNoTrailingSpace, u" a ", "2401"},
        {"space rules need spaces allowed", tcoLetters | tcoNoLeadingSpace, u" a", "2399"},
        {"element before the space", tcoTrimmedLine, u"{E} a", ""},
        {"trailing space in the last paragraph", tcoLines | tcoNoTrailingSpace, u"a\r\nb ", "2401"},
        {"trailing space in an earlier paragraph", tcoLines | tcoNoTrailingSpace, u"a \r\nb", ""},
        {"integer", tcoInteger, u"123", ""},
        {"integer with a letter", tcoInteger, u"12a", "2388 2398(12a)"},
        {"empty integer", tcoInteger, u"", "2398()"},
        {"integer overflow", tcoInteger, u"2147483648", "2398(2147483648)"},
        {"percent", tcoPercent, u"50%", ""},
        {"two percent signs", tcoPercent, u"50%%", "2398(50%%)"},
        {"percent without the suffix bit", tcoNumberText | tcoIntegerValue, u"50%", "2398(50%)"},
        {"float", tcoFloat, u"-1.5", ""},
        {"exponent is a letter", tcoFloat, u"1e3", "2388"},
        {"float with comma", tcoFloat, u"1,5", "2397(1,5)"},
        {"float wins over integer", tcoFloat | tcoIntegerValue, u"1.5", ""},
        {"float failure only", tcoFloat | tcoIntegerValue | tcoLetters, u"x", "2397(x)"},
        {"argument quoted for messages", tcoNumberText | tcoIntegerValue, u"[1]",
         "2398(\xef\xbf\xbd"
         "1\xef\xbf\xbd)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.options, QString::fromUtf16(c.text)), c.messages);
    }
}

TEST(TextRules, AnyTextChecksNothingEvenWhenControlCharactersStayInTheText)
{
    // Text read before the element allowed tabs and line breaks keeps them in
    // its text portions; with every allow bit set that is still no finding.
    TTestTextor textor;
    // With both rules off, the tab and line break stay characters of the text instead of becoming
    // a tab portion and a new paragraph.
    textor.lineBreaks = false;
    textor.tabs = false;
    textor.InsertText(textor.TextEnd(), u"a\tb\r\nc", nullptr);
    EXPECT_EQ(Describe(CheckTextCharacters(textor, tcoAnyText)), "");
    // One more bit makes the set differ from tcoAnyText, so the characters are looked at again.
    // The text begins with a letter, so the start rule adds no 2387.
    EXPECT_EQ(Describe(CheckTextCharacters(textor, tcoAnyText | tcoStartsWithLetter)), "2392 2393");
}

TEST(TextRules, TextToInteger)
{
    struct Case
    {
        const char16_t* text;
        TTextorCharOptions options;
        std::optional<qint32> value;
    };
    // Spaces are dropped around the number and before the percent sign but not inside: " 12 % "
    // gives 12, "- 5" gives nothing. Even with tcoPercentSuffix the percent sign may be missing,
    // but two are refused. The lowest value is written as a subtraction because the literal
    // 2147483648 does not fit an int, and the minus is applied only afterwards.
    const Case cases[] = {
        {u"0", 0, 0},
        {u"42", 0, 42},
        {u"+7", 0, 7},
        {u"-0012", 0, -12},
        {u"2147483647", 0, 2147483647},
        {u"-2147483648", 0, -2147483647 - 1},
        {u"2147483648", 0, std::nullopt},
        {u"-2147483649", 0, std::nullopt},
        {u"99999999999999999999999", 0, std::nullopt},
        {u"", 0, std::nullopt},
        {u"+", 0, std::nullopt},
        {u"  12 ", 0, 12},
        {u"1 2", 0, std::nullopt},
        {u"- 5", 0, std::nullopt},
        {u"1.0", 0, std::nullopt},
        {u"0x10", 0, std::nullopt},
        {u"\u0663", 0, std::nullopt}, // a decimal digit, but not one we count with
        {u"12%", 0, std::nullopt},
        {u"12%", tcoPercentSuffix, 12},
        {u" 12 % ", tcoPercentSuffix, 12},
        {u"12", tcoPercentSuffix, 12},
        {u"%", tcoPercentSuffix, std::nullopt},
        {u"12%%", tcoPercentSuffix, std::nullopt},
        {u"%12", tcoPercentSuffix, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The options belong in the trace because a text can occur twice: "12%" fails with 0 and
        // gives 12 with tcoPercentSuffix.
        SCOPED_TRACE(text.toStdString() + " options " + std::to_string(c.options));
        EXPECT_EQ(TextToInteger(text, c.options), c.value);
    }
}

TEST(TextRules, TextToFloat)
{
    struct Case
    {
        const char16_t* text;
        TTextorCharOptions options;
        std::optional<double> value;
    };
    // Digits on one side of the point are enough, but an exponent needs digits before and after
    // the "e". The percent sign is only removed, so "25%" gives 25.0 and not 0.25. "1e999" is
    // beyond the range of a double and gives nothing rather than infinity.
    const Case cases[] = {
        {u"1.5", 0, 1.5},
        {u".5", 0, 0.5},
        {u"5.", 0, 5.0},
        {u"+2", 0, 2.0},
        {u"-2e3", 0, -2000.0},
        {u"1E+2", 0, 100.0},
        {u"25e-1", 0, 2.5},
        {u" 2.5 ", 0, 2.5},
        {u"25%", tcoPercentSuffix, 25.0},
        {u"25%", 0, std::nullopt},
        {u"", 0, std::nullopt},
        {u".", 0, std::nullopt},
        {u"-", 0, std::nullopt},
        {u"1e", 0, std::nullopt},
        {u"e5", 0, std::nullopt},
        {u"1.5.2", 0, std::nullopt},
        {u"1,5", 0, std::nullopt},
        {u"inf", 0, std::nullopt},
        {u"nan", 0, std::nullopt},
        {u"0x1p3", 0, std::nullopt},
        {u"1e999", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString() + " options " + std::to_string(c.options));
        // Exact comparison works here because the expected values, such as 0.5 and 2.5, have exact
        // binary forms.
        EXPECT_EQ(TextToFloat(text, c.options), c.value);
    }
}
