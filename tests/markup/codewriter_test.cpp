#include "markup/codewriter.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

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
