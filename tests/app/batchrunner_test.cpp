#include "app/batchrunner.h"

#include "app/commandline.h"
#include "markup/knot.h"

#include "testsupport/qtprinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

class BatchRunnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Write("good.tsl", "<Doc Version=\"1\">\r\n\t<Page Name=\"A\"/>\r\n\t<Page/>\r\n</Doc>\r\n");
        Write("one.tsl", "<Doc Version=\"1\"/>");
        Write("corrupt.tsl", "<Doc><Page/>"); // the end of the text closes Doc
        QDir(m_dir.path()).mkdir("folder.tsl");
    }

    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs the batch over the named files (in the temporary folder) and other arguments.
    TBatchStatus Run(const QStringList& arguments)
    {
        m_out.clear();
        m_err.clear();
        QStringList paths;
        for (const QString& argument : arguments)
            paths << (argument.contains(u'.') ? m_dir.filePath(argument) : argument);
        TCommandLine commandLine(paths);
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        const TBatchStatus status = TBatchRunner(commandLine, out, err).Run();
        m_remaining = commandLine.Arguments();
        return status;
    }

    // The output with the temporary folder written as "<dir>".
    QString Shown(const QString& text) const
    {
        return QString(text).replace(m_dir.path(), QStringLiteral("<dir>"));
    }

    QTemporaryDir m_dir;
    QString m_out;
    QString m_err;
    QStringList m_remaining;
};

struct RunCase
{
    const char* name;
    QStringList arguments;
    TBatchStatus status;
    const char* out;
    const char* err;
};

TEST_F(BatchRunnerTest, ReportsEveryFileAndEndsWithTheWorstStatus)
{
    const RunCase cases[] = {
        {"no files", {"-x"}, TBatchStatus::Done, "", ""},
        {"one document",
         {"good.tsl"},
         TBatchStatus::Done,
         "<dir>/good.tsl: read 3 knots, 2 attributes\n",
         ""},
        {"singular",
         {"one.tsl"},
         TBatchStatus::Done,
         "<dir>/one.tsl: read 1 knot, 1 attribute\n",
         ""},
        {"missing", {"none.tsl"}, TBatchStatus::NotFound, "", "File not found: <dir>/none.tsl\n"},
        {"unreadable", {"folder.tsl"}, TBatchStatus::Unreadable, "", nullptr},
        {"corrupt",
         {"corrupt.tsl"},
         TBatchStatus::Corrupt,
         "",
         "<dir>/corrupt.tsl: corrupt markup, read 2 knots\n"},
        {"goes on after a failure",
         {"none.tsl", "good.tsl", "one.tsl"},
         TBatchStatus::NotFound,
         "<dir>/good.tsl: read 3 knots, 2 attributes\n<dir>/one.tsl: read 1 knot, 1 attribute\n",
         "File not found: <dir>/none.tsl\n"},
        {"worst wins whatever the order",
         {"corrupt.tsl", "none.tsl"},
         TBatchStatus::Corrupt,
         "",
         "<dir>/corrupt.tsl: corrupt markup, read 2 knots\nFile not found: <dir>/none.tsl\n"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(Run(c.arguments)), int(c.status));
        EXPECT_EQ(Shown(m_out), c.out);
        if (c.err) {
            EXPECT_EQ(Shown(m_err), c.err);
        } else {
            EXPECT_EQ(m_err.count(u'\n'), 1) << m_err.toStdString();
        }
        EXPECT_EQ(m_remaining, c.arguments.filter(u"-x")) << "every file is used";
    }
}

TEST_F(BatchRunnerTest, RelativeNamesAreShownAsGivenAndReadFromTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    TCommandLine commandLine({"good.tsl"});
    QTextStream out(&m_out);
    QTextStream err(&m_err);
    const TBatchStatus status = TBatchRunner(commandLine, out, err).Run();
    QDir::setCurrent(previous);
    EXPECT_EQ(int(status), int(TBatchStatus::Done));
    EXPECT_EQ(m_out, "good.tsl: read 3 knots, 2 attributes\n");
}

// The bundled sample must stay a clean document: readable, UTF-8 with mark and
// CR LF line ends. Its exact form is the one the document writer gives it, which
// keeps a paragraph break and the element after it on one line; the knot
// writer alone puts each knot on a line of its own, so the tree is compared.
TEST(WelcomeSample, ReadsBackUnchangedThroughTheWriter)
{
    const QString path = QStringLiteral(TESSEL_SOURCE_DIR "/samples/welcome.tsl");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));

    TKnot root;
    root.LoadFromBytes(bytes);
    EXPECT_FALSE(root.IsCorrupt());
    EXPECT_EQ(root.Name(), "Text");
    EXPECT_EQ(root.ReadString(u"FormatVersion"), "1.2");
    ASSERT_NE(root.FindPath(u"Page.Content.Chars"), nullptr);

    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    ASSERT_TRUE(root.SaveToStream(written, TTextEncoding::Utf8));
    TKnot again;
    again.LoadFromBytes(written.data());
    QBuffer rewritten;
    rewritten.open(QIODevice::WriteOnly);
    ASSERT_TRUE(again.SaveToStream(rewritten, TTextEncoding::Utf8));
    EXPECT_EQ(rewritten.data(), written.data());
    QByteArray joined = bytes;
    joined.replace("\t<Br/><", "\t<Br/>\r\n<");
    EXPECT_EQ(QByteArray(written.data()).replace('\t', ""), joined.replace('\t', ""));
}

} // namespace
