/*
 * Runs four text helpers over tables of inputs and expected results. Each test hands RunCases one
 * helper as a function pointer with its rows, so the rows differ only in data. The rows
 * concentrate on the length limits, where cutting, replacing and surrogate pairs meet.
 */
#include "elements/messagetext.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

const QString kFffd = QStringLiteral("\uFFFD");
// It takes two QChars, so a cut can fall in its middle.
const QString kClef = QStringLiteral("\U0001D11E"); // a surrogate pair

struct TextCase
{
    const char* name;
    QString input;
    QString expected;
};

void RunCases(QString (*helper)(QStringView), std::initializer_list<TextCase> cases)
{
    // The trace names the row in a failure, and EXPECT_EQ lets the remaining rows run.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(helper(c.input), c.expected);
    }
}

TEST(MessageText, QuoteForMessage)
{
    // A text over 200 QChars becomes 197 plus three dots, 200 again. With 196 x before "[]", the
    // cut keeps the "[", which is then replaced. With 196 letters before the clef, the cut at 197
    // would keep half the pair, so only 196 letters remain.
    RunCases(
        QuoteForMessage,
        {
            {"short text unchanged", QStringLiteral("plain \"text\""),
             QStringLiteral("plain \"text\"")},
            {"200 characters stay whole", QString(200, u'a'), QString(200, u'a')},
            {"201 characters are cut", QString(201, u'a'), QString(197, u'a') + "..."},
            {"300 characters are cut", QString(300, u'b'), QString(197, u'b') + "..."},
            {"brackets and controls replaced", QStringLiteral("a[b]\tc\n\x1f~\x7f"),
             "a" + kFffd + "b" + kFffd + kFffd + "c" + kFffd + kFffd + "~\x7f"},
            {"replacement after the cut", QString(196, u'x') + "[]" + QString(10, u'y'),
             QString(196, u'x') + kFffd + "..."},
            {"a pair on the cut is dropped whole",
             QString(196, u'a') + kClef + "tail" + QString(100, u'z'), QString(196, u'a') + "..."},
        });
}

TEST(MessageText, CleanControlChars)
{
    RunCases(CleanControlChars,
             {
                 {"brackets kept", QStringLiteral("[link]"), QStringLiteral("[link]")},
                 {"controls replaced", QStringLiteral("\ta\r\n\x01"),
                  kFffd + "a" + kFffd + kFffd + kFffd},
                 {"space and delete kept", QStringLiteral(" \x7f"), QStringLiteral(" \x7f")},
                 {"no length limit", QString(300, u'c'), QString(300, u'c')},
             });
}

TEST(MessageText, StripBrackets)
{
    RunCases(StripBrackets,
             {
                 {"every bracket removed", QStringLiteral("[a]]b[[c"), QStringLiteral("abc")},
                 {"other text kept", QStringLiteral("(x) {y}\t"), QStringLiteral("(x) {y}\t")},
                 {"only brackets", QStringLiteral("[]"), QString()},
             });
}

TEST(MessageText, CleanFileName)
{
    RunCases(
        CleanFileName,
        {
            {"forbidden characters removed", QStringLiteral("a\"b*c/d:e<f>g?h\\i|j\tk"),
             QStringLiteral("abcdefghijk")},
            {"allowed punctuation kept", QStringLiteral("my file [1] (copy).tsl"),
             QStringLiteral("my file [1] (copy).tsl")},
            // Cut first, then cleaned: the result can be shorter than 260.
            {"cut before cleaning", QString(258, u'n') + "??" + QString(40, u'm'),
             QString(258, u'n')},
            {"long name cut to 260", QString(300, u'n'), QString(260, u'n')},
            {"a pair on the cut is dropped whole", QString(259, u'n') + kClef, QString(259, u'n')},
        });
}

} // namespace
