/*
 * Checks the writers that collect generated code as lines. Text is appended to the current line,
 * indentation is added when an empty line receives its first text, and the result is read back as
 * one string with CRLF line ends. The HTML writer adds escaping for attribute values.
 */
#include "markup/codewriter.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

// The tab appears once, before the b tag, and not again before the attribute on the same line.
// Outdent comes before the end tag, so that it lines up with its start tag.
TEST(CodeWriter, IndentsFirstTextOfAnEmptyLineOnly)
{
    TCustomXmlCodeWriter writer;
    writer.WriteStartTag(u"a");
    writer.NewLine();
    writer.Indent();
    writer.WriteEmptyTag(u"b");
    writer.WriteAttribute(u"x", u"1");
    writer.NewLine();
    writer.Outdent();
    writer.WriteEndTag(u"a");
    EXPECT_EQ(writer.Text(), QStringLiteral("<a>\r\n\t<b/> x=1\r\n</a>\r\n"));
    EXPECT_EQ(writer.LineCount(), 3);
}

// While breaks are off, WriteLine only appends, giving "onetwo". Once they are on, the line break
// after "three" opens an empty last line.
TEST(CodeWriter, LineBreaksOffAndEmptyWrites)
{
    TCodeWriter writer;
    EXPECT_EQ(writer.Text(), QString());
    writer.SetLineBreaksOn(false);
    writer.WriteLine(u"one");
    writer.WriteLine(u"two");
    EXPECT_EQ(writer.Text(), QStringLiteral("onetwo\r\n"));
    writer.SetLineBreaksOn(true);
    writer.NewLine();
    writer.WriteIfAny(u"");
    writer.WriteLine(u"three");
    EXPECT_EQ(writer.Lines(), QStringList({"onetwo", "three", ""}));
}

// The level set by Indent is kept while no indentation is defined, so the later setting of two
// spaces applies to "y" at once.
TEST(CodeWriter, BaseWriterHasNoIndentationUntilSet)
{
    TCodeWriter writer;
    writer.Indent();
    writer.Write(u"x");
    writer.NewLine();
    writer.SetIndentation(2, QLatin1Char(' '));
    writer.Write(u"y");
    writer.SetIndentationOn(false);
    writer.NewLine();
    writer.Write(u"z");
    EXPECT_EQ(writer.Text(), QStringLiteral("x\r\n  y\r\nz\r\n"));
}

// The "%2" inside the first argument stays as it is and does not become 5.
TEST(CodeWriter, WriteFormatSubstitutesInOnePass)
{
    TCodeWriter writer;
    writer.SetIndentation(1, QLatin1Char('\t'));
    writer.Indent();
    writer.WriteFormat(u"%1=%2;", QStringLiteral("a%2"), 5);
    EXPECT_EQ(writer.Text(), QStringLiteral("\ta%2=5;\r\n"));
}

// Control characters below the space become decimal references, while 0x7F and non-ASCII
// characters pass unchanged.
TEST(HtmlCodeWriter, EscapeHtml)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Tom's", u"Tom&#39;s"},
        {u"<a href=\"x\">&</a>", u"&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"},
        {u"\t\r\n\x1f", u"&#9;&#13;&#10;&#31;"},
        {u"äü € \x7f", u"äü € \x7f"},
        {u"", u""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(EscapeHtml(text), QString::fromUtf16(expected));
    }
}

// Only WriteHtmlAttribute escapes. WriteQuotedAttribute just adds quotes, so the ampersand in the
// src value stays as given.
TEST(HtmlCodeWriter, HtmlAttributeIsQuotedAndEscaped)
{
    THtmlCodeWriter writer;
    writer.WriteStartTagOpen(u"img");
    writer.WriteHtmlAttribute(u"alt", u"Tom's \"big\" <cat>");
    writer.WriteQuotedAttribute(u"src", u"a&b.png");
    writer.WriteEmptyTagClose();
    EXPECT_EQ(
        writer.Text(),
        QStringLiteral("<img alt=\"Tom&#39;s &quot;big&quot; &lt;cat&gt;\" src=\"a&b.png\"/>\r\n"));
}
