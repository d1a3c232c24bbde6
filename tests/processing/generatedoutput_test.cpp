/*
 * Checks where generated files may be written and how their text is encoded. The first test treats
 * the output folder chosen by the user of NormalizeOutputPath, the next two keep names and paths
 * within that folder, and the last compares exact bytes for each encoding name. All are tables of
 * input and expected result, with a trace naming the failing row.
 */
#include "processing/generatedoutput.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

TEST(GeneratedOutput, OutputPathsAreNormalizedUnlessRelativeToTheCurrentFolder)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
    };
    // Separators keep their style, doubled ones collapse and a trailing one stays. A step up
    // removes the part before it, as docs in /home/me/docs/../out/, but cannot go above the drive
    // or the network share. Paths starting with a dot folder come back untouched.
    const Case cases[] = {
        {u".\\out", u".\\out"},
        {u".\\a\\..\\out", u".\\a\\..\\out"},
        {u"C:\\a\\b\\..\\c", u"C:\\a\\c"},
        {u"C:\\a\\\\b\\", u"C:\\a\\b\\"},
        {u"/home/me/docs/../out/", u"/home/me/out/"},
        {u"C:\\a\\b\\..\\..\\c", u"C:\\c"},
        {u"C:\\..\\c", u"C:\\c"},
        {u"\\\\server\\share\\x\\..\\y", u"\\\\server\\share\\y"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(NormalizeOutputPath(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected));
    }
}

TEST(GeneratedOutput, NamesFromTheDocumentStayInsideTheOutputFolder)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* expected; // empty: refused
    };
    // Both slashes separate folders in a name, whatever the platform. A step up is refused even
    // where the result would stay inside, as in pages/../same.html, and so is a colon anywhere.
    const Case cases[] = {
        {u"index.html", u"/srv/out/index.html"},
        {u"pages/a.html", u"/srv/out/pages/a.html"},
        {u"pages\\b.html", u"/srv/out/pages/b.html"},
        {u"./c.html", u"/srv/out/c.html"},
        {u"..", u""},
        {u"../up.html", u""},
        {u"pages/../../up.html", u""},
        {u"pages\\..\\..\\up.html", u""},
        {u"pages/../same.html", u""},
        {u"/etc/passwd", u""},
        {u"\\root.html", u""},
        {u"C:\\Windows\\x.html", u""},
        {u"C:x.html", u""},
        {u"\\\\server\\share\\x.html", u""},
        {u"a:b.html", u""},
        {u"", u""},
        {u"/", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(GeneratedFileIn(QStringLiteral("/srv/out/"), QString::fromUtf16(c.name)),
                  QString::fromUtf16(c.expected));
    }
}

TEST(GeneratedOutput, InsideFolderComparesResolvedPaths)
{
    EXPECT_TRUE(IsInsideFolder(QStringLiteral("/srv/out/"), QStringLiteral("/srv/out/a")));
    EXPECT_TRUE(IsInsideFolder(QStringLiteral("C:\\out\\"), QStringLiteral("C:/out/x/y.txt")));
    // The folder does not count as inside itself, and /srv/outside shows that a shared beginning
    // is not enough: the match must end at a separator.
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("/srv/out/"), QStringLiteral("/srv/out")));
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("/srv/out/"), QStringLiteral("/srv/outside/a")));
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("/srv/out/"), QStringLiteral("/srv/out/../a")));
    EXPECT_FALSE(IsInsideFolder(QString(), QStringLiteral("/a")));
}

TEST(GeneratedOutput, TextIsEncodedAsTheEncodingFieldSays)
{
    struct Case
    {
        const char16_t* name;
        QByteArray expected;
    };
    // The plus sign is here because UTF-7 uses it to open a shifted run and must write it as +-.
    // The letter U+00E4 splits into the six-bit groups 0, 14 and 16, which are A, O and Q.
    const QString text = QStringLiteral("A+\u00E4");
    // Literals are split after a byte mark because a following A would be read as part of the hex
    // escape. The 16-bit rows give their length, 2 + 3 * 2 = 8, since they contain zero bytes.
    // ASCII yields UTF-8 without the mark, so the letter is kept.
    const Case cases[] = {
        {u"UTF8", QByteArray("\xEF\xBB\xBF"
                             "A+\xC3\xA4")},
        {u"utf8", QByteArray("\xEF\xBB\xBF"
                             "A+\xC3\xA4")},
        {u"Unicode", QByteArray("\xFF\xFE"
                                "A\0+\0\xE4\0",
                                8)},
        {u"BigEndianUnicode", QByteArray("\xFE\xFF\0A\0+\0\xE4", 8)},
        {u"UTF7", QByteArray("A+-+AOQ-")},
        {u"ASCII", QByteArray("A+\xC3\xA4")},
        // Anything else is UTF-8.
        {u"Latin1", QByteArray("\xEF\xBB\xBF"
                               "A+\xC3\xA4")},
        {u"", QByteArray("\xEF\xBB\xBF"
                         "A+\xC3\xA4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(EncodeGeneratedText(text, EncodingFromName(QString::fromUtf16(c.name))),
                  c.expected);
    }
    // UTF-7 shifts runs of characters outside its direct set, ending each.
    EXPECT_EQ(EncodeGeneratedText(QStringLiteral("Hi Mom -\u263A-!"), TFieldEncoding::Utf7),
              QByteArray("Hi Mom -+Jjo--+ACE-"));
}

} // namespace
