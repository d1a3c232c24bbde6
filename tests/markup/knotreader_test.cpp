/*
 * Feeds markup text and raw bytes to knots and checks the resulting tree, the corrupt flag and the
 * markup written back. Malformed input still has to yield a tree, and the parse table pins down
 * which one by its DumpKnot string. Byte input is also checked against the same text parsed from a
 * string. The depth tests go past the reader's nesting limit to see that parsing, copying and
 * writing still end normally.
 */
#include "knotdump.h"
#include "markup/codewriter.h"
#include "markup/knot.h"
#include "markup/knotreader.h"
#include "markup/textencoding.h"

#include <gtest/gtest.h>

namespace {

// A row can be corrupt and still expect a tree: the flag reports that something was wrong, while
// the tree holds what the reader made of the text.
struct ParseCase
{
    const char* name;
    const char* text;
    const char* tree;
    bool corrupt;
};

// In the "references" row &#65; and &#x41; both become A, while &apos;, &; and &#70000;, which is
// too large for one UTF-16 unit, stay as they were written. Some literals are split before "b/>"
// because b is a hex digit and would otherwise be taken into the \x escape in front of it.
const ParseCase kParseCases[] = {
    {"layout", "<a x=\"1\">\r\n\t<b y=\"2\"/>\r\n\t<c>\r\n\t\t<d/>\r\n\t</c>\r\n</a>\r\n",
     "a x=\"1\" (b y=\"2\"; c (d))", false},
    {"bare attribute", "<a b/>", "a b", false},
    {"unquoted values", "<a v=1 w=/>", "a v=\"1\" w", false},
    {"single character value", "<a v=x/>", "a v=\"x\"", false},
    {"empty quoted value", "<a v=\"\"/>", "a v=\"\"", false},
    {"tab reference", "<a t=\"x&#9;y\"/>", "a t=\"x\ty\"", false},
    {"decoded once", "<a v=\"a&amp;lt;b\"/>", "a v=\"a&lt;b\"", false},
    {"references", "<a v=\"&apos;&#65;&#70000;&#x41;&quot;&gt;&;\"/>",
     "a v=\"&apos;A&#70000;A\">&;\"", false},
    {"failed reference does not hide the next", "<a v=\"&a&amp;\"/>", "a v=\"&a&\"", false},
    {"doubled quotes", "<a v=\"say \"\"hi\"\"\"/>", "a v=\"say \"hi\"\"", false},
    {"quoted delimiters", "<a v=\"1>2 /3\"/>", "a v=\"1>2 /3\"", false},
    {"single quotes are plain", "<a w='q'/>", "a w=\"'q'\"", false},
    {"declaration", "<?xml version=\"1.0\"?>\r\n<a/>", "a", false},
    {"unfinished declaration", "<?xml version", "", true},
    {"space in end tag", "<a>< / a>", "a", false},
    {"space before end of end tag", "<a></a >", "a ()", true},
    {"text after end tag", "<a></a>junk", "a", false},
    {"text after empty root", "<a/>junk", "a", true},
    {"second root", "<a></a><b/>", "a", true},
    {"text content", "<a>text<b/></a>", "a (b)", true},
    {"unclosed elements", "<a><b>", "a (b)", true},
    {"lt inside start tag", "<a x=\"1\" <b/></a>", "a x=\"1\" (b)", true},
    {"unterminated quote", "<a v=\"abc/>", "a v=\"\"abc/>\"", true},
    {"mismatched end tag", "<a><b></c></b></a>", "a (b ( ( ())))", true},
    {"same names nested", "<a><a></a></a>", "a (a)", false},
    {"non-ASCII names", "<Grüße ä=\"ö\"/>", "Grüße ä=\"ö\"", false},
    {"character stepped over in a start tag",
     "<a/\xC2\x90"
     "b/>",
     "a b", true},
    {"half a surrogate pair stepped over",
     "<a/\xF0\x9F\x98\x80"
     "b/>",
     "a ?b", true},
    {"empty text", "", "", true},
    {"no element", "  abc", "", true},
};

// The same text as UTF-16, as UTF-8 bytes (read without decoding) with and
// without a byte-order mark: one tree, one markup.
TEST(KnotReader, ParsesAndRecovers)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        TKnot knot;
        knot.ParseText(QString::fromUtf8(c.text));
        EXPECT_EQ(DumpKnot(knot), c.tree);
        EXPECT_EQ(knot.IsCorrupt(), c.corrupt);
        const QByteArray plain(c.text);
        for (const QByteArray& bytes : {plain, QByteArray("\xEF\xBB\xBF" + plain)}) {
            TKnot fromBytes;
            fromBytes.LoadFromBytes(bytes);
            EXPECT_EQ(DumpKnot(fromBytes), c.tree);
            EXPECT_EQ(fromBytes.IsCorrupt(), c.corrupt);
            EXPECT_EQ(fromBytes.AsMarkup(), knot.AsMarkup());
            // Writing bytes directly and encoding the string from AsMarkup must agree byte for
            // byte, so a change to one of the two shows up here unless the other follows.
            EXPECT_EQ(fromBytes.MarkupBytes(TTextEncoding::Utf8NoBom),
                      EncodeMarkupText(knot.AsMarkup(), TTextEncoding::Utf8NoBom));
        }
    }
}

// Bytes that are not valid UTF-8 are decoded first, as the decoder does it, and
// text that UTF-8 cannot hold (a lone surrogate from a reference) reads back
// unchanged, while UTF-8 output has the replacement character for it.
TEST(KnotReader, BytesThatAreNotPlainUtf8ReadAsDecoded)
{
    // The byte-order mark decides what a bad byte turns into. After the mark the text is held to
    // be UTF-8 and E2 becomes U+FFFD; without one, E9 and 80 make the text invalid as UTF-8 and it
    // is read as 8-bit text, giving é and €.
    struct Case
    {
        const char* name;
        // The UTF-16 row gives its length, 18 for two mark bytes and eight units of two bytes,
        // because the first zero byte would otherwise end the array.
        QByteArray bytes;
        // Numeric references yield single UTF-16 units: &#55357;&#56832; is D83D DE00 and joins
        // into one character, written as F0 9F 98 80, while &#55296; is D800 alone and stays a
        // lone surrogate.
        QString value;
        QByteArray written; // as UTF-8 without byte-order mark
    } cases[] = {
        {"bad byte after the mark", "\xEF\xBB\xBF<a v=\"x\xE2\"/>", QStringLiteral("x\uFFFD"),
         "<a v=\"x\xEF\xBF\xBD\"/>\r\n"},
        {"8-bit text", "<a v=\"caf\xE9 \x80\"/>", QStringLiteral("caf\u00E9 \u20AC"),
         "<a v=\"caf\xC3\xA9 \xE2\x82\xAC\"/>\r\n"},
        {"UTF-16", QByteArray("\xFF\xFE<\0a\0 \0v\0=\0x\0/\0>\0", 18), QStringLiteral("x"),
         "<a v=\"x\"/>\r\n"},
        {"lone surrogate", "<a v=\"&#55296;\"/>", QString(QChar(0xD800)),
         "<a v=\"\xEF\xBF\xBD\"/>\r\n"},
        {"U+FEFF starting a value", "\xEF\xBB\xBF<a v=\"\xEF\xBB\xBFx\"/>",
         QChar(0xFEFF) + QStringLiteral("x"), "<a v=\"\xEF\xBB\xBFx\"/>\r\n"},
        {"surrogate pair from references", "<a v=\"&#55357;&#56832;\"/>",
         QString::fromUtf8("\xF0\x9F\x98\x80"), "<a v=\"\xF0\x9F\x98\x80\"/>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKnot knot;
        knot.LoadFromBytes(c.bytes);
        EXPECT_FALSE(knot.IsCorrupt());
        EXPECT_EQ(knot.ReadString(u"v"), c.value);
        EXPECT_EQ(knot.MarkupBytes(TTextEncoding::Utf8NoBom), c.written);
        // Goes by way of the string and not the UTF-8 bytes, since those already hold the
        // replacement character where the value has a lone surrogate.
        TKnot again;
        again.ParseText(knot.AsMarkup());
        EXPECT_EQ(again.ReadString(u"v"), c.value);
    }
}

TEST(KnotReader, ParsingClearsThePreviousTreeButKeepsTreeOptions)
{
    TKnot knot;
    knot.SetTreeOptions(kSettingsTreeOptions);
    knot.ParseText(u"<a><b/>");
    // Stops the test if the unclosed a does not set the flag, because the later check that it was
    // cleared would then prove nothing.
    ASSERT_TRUE(knot.IsCorrupt());
    knot.ParseText(u"<c x=\"1\"/>");
    EXPECT_EQ(DumpKnot(knot), "c x=\"1\"");
    EXPECT_FALSE(knot.IsCorrupt());
    EXPECT_EQ(knot.TreeOptions(), kSettingsTreeOptions);
}

// FindAttribute and FirstChildKnot must not count as reading, or these checks would change what
// they look at.
TEST(KnotReader, EverythingStartsUnread)
{
    TKnot knot;
    knot.ParseText(u"<a x=\"1\"><b/></a>");
    EXPECT_FALSE(knot.WasRead());
    EXPECT_FALSE(knot.FindAttribute(u"x")->WasRead());
    EXPECT_FALSE(knot.FirstChildKnot()->WasRead());
}

TEST(KnotReader, DeepNestingStopsAtTheDepthLimit)
{
    // A reader that called itself once for each level without a limit would risk running out of
    // stack on this text.
    constexpr int kDepth = 150000;
    QString text;
    for (int i = 0; i < kDepth; ++i)
        text += u"<k>";
    for (int i = 0; i < kDepth; ++i)
        text += u"</k>";
    TKnot knot;
    knot.ParseText(text);
    EXPECT_TRUE(knot.IsCorrupt());
    // Goes down in a loop, as DumpKnot would recurse once for each level.
    TNode* deepest = &knot;
    while (deepest->HasChildren())
        deepest = deepest->FirstChild();
    // Levels count from 0 at the root, so kMaxDepth nested knots end at kMaxDepth - 1.
    EXPECT_EQ(deepest->Level(), TKnotReader::kMaxDepth - 1);

    // At the limit the text is well formed.
    QString atLimit =
        text.mid(0, 3 * TKnotReader::kMaxDepth) + text.mid(3 * kDepth, 4 * TKnotReader::kMaxDepth);
    // A start tag is 3 characters and an end tag 4, and the end tags begin at 3 * kDepth, so the
    // two slices make exactly kMaxDepth matching pairs.
    knot.ParseText(atLimit);
    EXPECT_FALSE(knot.IsCorrupt());
}

TEST(KnotReader, TreesDeeperThanTheLimitStillWriteAndReadBack)
{
    constexpr int kDepth = 20000;
    TKnot root(QStringLiteral("k"));
    TKnot* at = &root;
    for (int i = 0; i < kDepth; ++i)
        at = at->AddKnot(QStringLiteral("k"));
    TKnot copy;
    copy.Assign(root);
    const QString markup = copy.AsMarkup();
    // If the indent grew with the depth, two lines a level would need about 20000 * 20000 = 400
    // million tabs. With the indent capped at kMaxIndentLevel the size grows only in step with the
    // number of knots.
    EXPECT_LT(markup.size(), qsizetype(kDepth) * 4 * (TCodeWriter::kMaxIndentLevel + 8));
    TKnot back;
    back.ParseText(markup);
    // A tree built in code may be deeper than the reader accepts, so reading it back ends normally
    // but with the flag set.
    EXPECT_TRUE(back.IsCorrupt());
}

} // namespace
