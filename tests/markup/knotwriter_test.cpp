/*
 * Builds knots in code, writes them and compares the exact markup, down to tabs and CR LF line
 * ends. Options set on the tree or on a single knot change the quoting, the line breaks and
 * whether empty knots are written. Encoded values are also read back, because each way of quoting
 * has to bring back the same string.
 */
#include "markup/knot.h"
#include "markup/knotwriter.h"
#include "knotdump.h"

#include <gtest/gtest.h>

namespace {

TEST(KnotWriter, WritesTheLayoutWithTabsAndCrLf)
{
    TKnot a(QStringLiteral("a"));
    a.WriteString(QStringLiteral("x"), QStringLiteral("1"));
    // AddKnot returns the new knot, so the chained call writes to b, and on the next line d goes
    // under c.
    a.AddKnot(QStringLiteral("b"))->WriteString(QStringLiteral("y"), QStringLiteral("2"));
    a.AddKnot(QStringLiteral("c"))->AddKnot(QStringLiteral("d"));
    EXPECT_EQ(a.AsMarkup(), QStringLiteral("<a x=\"1\">\r\n\t<b y=\"2\"/>\r\n\t<c>\r\n\t\t<d/>\r\n"
                                           "\t</c>\r\n</a>\r\n"));
}

// The reader leaves b without a value, which is not the same as an empty one, and the writer must
// not turn it into b="".
TEST(KnotWriter, BareAttributeWritesBackUnchanged)
{
    TKnot knot;
    knot.ParseText(u"<a b/>");
    EXPECT_EQ(knot.AsMarkup(), QStringLiteral("<a b/>\r\n"));
}

// The written text includes the surrounding quotes where there are any, so a row without them
// expects the value to go out bare.
struct ValueCase
{
    const char* name;
    TKnotOptions options;
    QString text;
    QString written;
};

TEST(KnotWriter, EncodesValuesPerOptions)
{
    const TKnotOptions settings = kSettingsTreeOptions;
    // With the settings options an & is escaped only where the reader would take it for the start
    // of a reference: C:\x<y&z goes out as it is, but R&amp;D becomes R&amp;amp;D. A tab shows the
    // other difference: koUnquoted turns it into &#9; and needs no quotes, while the settings
    // options keep the tab and quote the value.
    const ValueCase cases[] = {
        {"controls and markup", 0, QStringLiteral("a\tb\"<&>\x01 Grüße"),
         QStringLiteral("\"a&#9;b&quot;&lt;&amp;&gt;&#1; Grüße\"")},
        {"always quoted by default", 0, QStringLiteral("abc"), QStringLiteral("\"abc\"")},
        {"unquoted plain", koUnquoted, QStringLiteral("abc"), QStringLiteral("abc")},
        {"unquoted needs quotes for space", koUnquoted, QStringLiteral("a b"),
         QStringLiteral("\"a b\"")},
        {"unquoted needs quotes for slash", koUnquoted, QStringLiteral("a/b"),
         QStringLiteral("\"a/b\"")},
        {"unquoted tab is a reference", koUnquoted, QStringLiteral("a\tb"),
         QStringLiteral("a&#9;b")},
        {"unquoted empty", koUnquoted, QString(), QString()},
        {"doubled quotes", settings, QStringLiteral("say \"hi\""),
         QStringLiteral("\"say \"\"hi\"\"\"")},
        {"doubled quotes keeps text", settings, QStringLiteral("C:\\x<y&z"),
         QStringLiteral("C:\\x<y&z")},
        {"doubled quotes quotes a tab", settings, QStringLiteral("a\tb"),
         QStringLiteral("\"a\tb\"")},
        {"doubled quotes quotes a gt", settings, QStringLiteral("a>b"), QStringLiteral("\"a>b\"")},
        {"doubled quotes protects references", settings, QStringLiteral("R&amp;D &#65;"),
         QStringLiteral("\"R&amp;amp;D &amp;#65;\"")},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TKnotWriter::EncodeValue(c.text, c.options, false), c.written);
        // Whatever the options, the value reads back unchanged.
        TKnot knot(QStringLiteral("k"));
        knot.SetTreeOptions(c.options);
        knot.WriteString(QStringLiteral("v"), c.text);
        // No options are set here, so the markup alone has to tell the reader how the value was
        // quoted.
        TKnot back;
        back.ParseText(knot.AsMarkup());
        EXPECT_FALSE(back.IsCorrupt());
        EXPECT_EQ(back.ReadString(u"v"), c.text);
    }
}

TEST(KnotWriter, BinaryValuesAreUpperCaseHex)
{
    // The length is given because the first byte is zero and would end the array at once.
    // WriteStreamRef gets only the address, so the array is declared before the knot and outlives
    // it.
    const QByteArray referenced("\x00\xAB\x7F", 3);
    TKnot knot(QStringLiteral("k"));
    knot.SetTreeOptions(koUnquoted);
    knot.WriteStream(QStringLiteral("own"), QByteArray("\x01\xfe", 2));
    knot.WriteStreamRef(QStringLiteral("ref"), &referenced);
    // Each byte gives two digits with its leading zero kept, so 01 FE is written as 01FE.
    EXPECT_EQ(knot.AsMarkup(), QStringLiteral("<k own=01FE ref=00AB7F/>\r\n"));
}

TEST(KnotWriter, SameLineAndSkipEmpty)
{
    TKnot root(QStringLiteral("r"));
    root.AddKnot(QStringLiteral("a"))->WriteInteger(QStringLiteral("n"), 1);
    TKnot* b = root.AddKnot(QStringLiteral("b"));
    b->WriteInteger(QStringLiteral("n"), 2);
    // Puts b right behind its previous sibling, with no line break or indent between them; the
    // knot after b starts a new line again.
    b->AddOwnOptions(koSameLine);
    root.AddKnot(QStringLiteral("empty"))->AddKnot(QStringLiteral("alsoEmpty"));
    TKnot* list = root.AddKnot(QStringLiteral("list"));
    // This mark is what sets list apart from the knot named empty. Both hold one child with
    // nothing in it, yet under koSkipEmpty list keeps its own tags and empty disappears.
    list->MarkList();
    list->AddKnot(QStringLiteral("item"));
    EXPECT_EQ(root.AsMarkup(), QStringLiteral("<r>\r\n\t<a n=\"1\"/><b n=\"2\"/>\r\n\t<empty>\r\n"
                                              "\t\t<alsoEmpty/>\r\n\t</empty>\r\n\t<list>\r\n"
                                              "\t\t<item/>\r\n\t</list>\r\n</r>\r\n"));
    // The option takes effect on writing, so the same tree gives a different text without being
    // rebuilt. A knot that holds only empty knots counts as empty itself.
    root.SetTreeOptions(koSkipEmpty);
    // The list item has nothing in it, so it goes too.
    EXPECT_EQ(root.AsMarkup(), QStringLiteral("<r>\r\n\t<a n=\"1\"/><b n=\"2\"/>\r\n\t<list>\r\n"
                                              "\t</list>\r\n</r>\r\n"));
}

TEST(KnotWriter, SubtreeEndsWithItsLastLine)
{
    TKnot root(QStringLiteral("r"));
    TKnot* child = root.AddKnot(QStringLiteral("c"));
    child->AddKnot(QStringLiteral("d"));
    // The indent starts from nothing at the knot being written, not at its depth in r.
    EXPECT_EQ(child->AsMarkup(), QStringLiteral("<c>\r\n\t<d/>\r\n</c>\r\n"));
}

} // namespace
