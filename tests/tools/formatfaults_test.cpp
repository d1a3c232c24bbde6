// "tessel-tool format IN OUT" replaces OUT as documents are saved: a failing
// system call or a kill at any moment leaves OUT as it was or fully rewritten,
// also when IN and OUT are the same file.

#include "foundation/error.h"
#include "testsupport/qtprinters.h"
#include "testsupport/saveprocess.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

const QString kTool = QStringLiteral(TESSEL_TOOL_PATH);
const QString kFiuRun = QStringLiteral(TESSEL_FIU_RUN);

class FormatFaultTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Written in another form than format writes it (unquoted, no indentation),
        // so old and new content differ.
        QByteArray text = "<Document FormatVersion=1.2>";
        for (int i = 0; i < 40000; ++i)
            text += "<Para Text=\"paragraph " + QByteArray::number(i) + "\"/>";
        m_oldContent = text + "</Document>";
        WriteFileContent(Path("doc.tsl"), m_oldContent);
        ASSERT_EQ(RunProcess(kTool, {"format", Path("doc.tsl"), Path("expected.tsl")}).exitCode, 0);
        m_newContent = FileContent(Path("expected.tsl"));
        ASSERT_TRUE(QFile::remove(Path("expected.tsl")));
        ASSERT_NE(m_newContent, m_oldContent);
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QByteArray m_oldContent;
    QByteArray m_newContent;
};

TEST_F(FormatFaultTest, FailingWritesKeepTheFileFormattedOntoItself)
{
    if (kFiuRun.isEmpty())
        GTEST_SKIP() << "fiu-run is not installed (Debian packages fiu-utils and libfiu-dev), so "
                        "no faults can be injected";
    // Enabled from the start, these points fail only the writing half: reading
    // the input opens, reads and closes without checking close.
    for (const char* point :
         {"posix/io/rw/write", "posix/io/sync/fsync", "posix/io/oc/close", "posix/io/dir/rename"}) {
        SCOPED_TRACE(point);
        WriteFileContent(Path("doc.tsl"), m_oldContent);
        const TProcessRun run = RunProcess(
            kFiuRun, {"-x", "-f", "", "-c",
                      QStringLiteral("enable name=%1,failinfo=%2").arg(point).arg(ENOSPC), kTool,
                      "format", Path("doc.tsl"), Path("doc.tsl")});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.out.toStdString(), "tessel-tool: Cannot create file \"" +
                                             Path("doc.tsl").toStdString() + "\". " +
                                             SystemErrorText(ENOSPC).toStdString() + '\n');
        EXPECT_TRUE(FileContent(Path("doc.tsl")) == m_oldContent) << "the file changed";
        EXPECT_EQ(OtherEntries(m_dir.path(), {"doc.tsl"}), QStringList());
    }
}

TEST_F(FormatFaultTest, FormatKilledAtAnyMomentLeavesTheOldOrTheNewOutput)
{
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(RunProcess(kTool, {"format", Path("doc.tsl"), Path("out.tsl")}).exitCode, 0);
    // Kills spread over the whole run, writing included.
    const auto runTime = std::chrono::milliseconds(timer.elapsed() + 10);

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int kill = 0; kill < 15; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        WriteFileContent(Path("out.tsl"), m_oldContent);
        KillAtRandom(kTool, {"format", Path("doc.tsl"), Path("out.tsl")}, runTime, random, false);
        const QByteArray content = FileContent(Path("out.tsl"));
        EXPECT_TRUE(content == m_oldContent || content == m_newContent)
            << "the output holds " << content.size() << " other bytes";
    }
}

} // namespace
