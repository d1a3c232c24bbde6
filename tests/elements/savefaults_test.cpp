// Saving and loading watched from outside the saving process: every system call
// of the save path failing with every reason that matters, a read failing half-way,
// the temporary file's mode, two savers in one folder and savers killed at random.

#include "foundation/error.h"
#include "testsupport/qtprinters.h"
#include "testsupport/saveprocess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <sys/stat.h>

namespace {

const QString kProbe = QStringLiteral(TESSEL_SAVE_PROBE);
// An empty path means that libfiu is not installed; tests that inject faults are then skipped.
const QString kFiuPreload = QStringLiteral(TESSEL_FIU_PRELOAD);

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave only the helper and the test would go on.
#define SKIP_WITHOUT_LIBFIU()                                                                      \
    if (kFiuPreload.isEmpty()) {                                                                   \
        GTEST_SKIP() << "libfiu is not installed (Debian packages fiu-utils and libfiu-dev), "     \
                        "so no faults can be injected";                                            \
    }

TProcessRun RunProbe(const QStringList& arguments)
{
    return RunProcess(kProbe, arguments);
}

// The library is preloaded into the probe process alone, so injected faults do not touch the file
// calls of the test itself.
TProcessRun RunProbeUnderFiu(const QStringList& arguments)
{
    return RunProcess(kProbe, arguments, {QStringLiteral("LD_PRELOAD=") + kFiuPreload});
}

class SaveFaultTest : public testing::Test
{
protected:
    // Runs before each test in a new temporary folder. The expected bytes come from a real save,
    // because the saved form need not equal the sample text byte for byte.
    void SetUp() override
    {
        WriteFileContent(Path("source.tsl"), SampleDocument("new", 2000));
        // What a save without faults writes: the content a save may leave besides
        // the old one.
        ASSERT_EQ(RunProbe({"save", Path("source.tsl"), Path("expected.tsl")}).exitCode, 0);
        m_newContent = FileContent(Path("expected.tsl"));
        // Removed again so that later listings of the folder do not report it as a leftover.
        ASSERT_TRUE(QFile::remove(Path("expected.tsl")));
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QByteArray m_newContent;
};

TEST_F(SaveFaultTest, EveryFailingCallOfTheSaveKeepsTheTargetAndReportsTheReason)
{
    SKIP_WITHOUT_LIBFIU();
    // Five calls times five reasons make 25 cases, each in a probe process of its own.
    const char* points[] = {"posix/io/oc/open", "posix/io/rw/write", "posix/io/sync/fsync",
                            "posix/io/oc/close", "posix/io/dir/rename"};
    const int reasons[] = {ENOSPC, EIO, EDQUOT, EROFS, EACCES};
    const QByteArray oldContent = SampleDocument("old", 10);
    const QString target = Path("doc.tsl");
    int cases = 0;
    int failures = 0;
    int leftovers = 0;
    for (const char* point : points) {
        for (const int reason : reasons) {
            SCOPED_TRACE(std::string(point) + " " + SystemErrorText(reason).toStdString());
            // Written anew for each case, since the case before may have left the new content in
            // place.
            WriteFileContent(target, oldContent);
            // The last argument tells which call at that point fails: 1 is the first, while the
            // read test below passes 2 to let one read succeed.
            const TProcessRun run = RunProbeUnderFiu({"save", Path("source.tsl"), target, "--fail",
                                                      point, QString::number(reason), "1"});
            const QByteArray content = FileContent(target);
            const QStringList left = OtherEntries(m_dir.path(), {"source.tsl", "doc.tsl"});
            const QByteArray error = "error: Cannot create file \"" + target.toUtf8() + "\". " +
                                     SystemErrorText(reason).toUtf8() + '\n';
            // Repeats the expectations below as one value so that the summary can count failed
            // cases. Old or new content is accepted, but never a mixture or a shortened file.
            const bool ok = run.exitCode == 1 && run.out.contains(error) &&
                            run.out.contains("modified=1") &&
                            (content == oldContent || content == m_newContent) && left.isEmpty();
            ++cases;
            failures += ok ? 0 : 1;
            leftovers += int(left.size());
            EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
            EXPECT_TRUE(run.out.contains(error)) << run.out.toStdString();
            EXPECT_TRUE(run.out.contains("modified=1")) << run.out.toStdString();
            EXPECT_TRUE(content == oldContent || content == m_newContent)
                << "the target holds " << content.size() << " other bytes";
            EXPECT_EQ(left, QStringList());
            // Deleted so that one case's leftovers are not counted again in the next.
            for (const QString& name : left)
                QFile::remove(Path(name));
        }
    }
    std::cout << "save fault sweep: " << cases << " cases, " << failures << " failures, "
              << leftovers << " leftovers" << std::endl;
}

TEST_F(SaveFaultTest, ReadFailingHalfWayFailsTheLoadWithTheReason)
{
    SKIP_WITHOUT_LIBFIU();
    // Several read pieces, so the failing read comes after a successful one.
    WriteFileContent(Path("big.tsl"), SampleDocument("paragraph text of some length", 60000));
    for (const int reason : {EIO, ENOSPC}) {
        SCOPED_TRACE(SystemErrorText(reason).toStdString());
        const TProcessRun run = RunProbeUnderFiu(
            {"load", Path("big.tsl"), "--fail", "posix/io/rw/read", QString::number(reason), "2"});
        // The whole output is compared, not searched, so the probe may print nothing besides the
        // error.
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_EQ(run.out, "error: Cannot read file \"" + Path("big.tsl").toUtf8() + "\". " +
                               SystemErrorText(reason).toUtf8() + '\n');
    }
}

TEST_F(SaveFaultTest, TheTemporaryFileIsNeverMoreReadableThanTheTarget)
{
    SKIP_WITHOUT_LIBFIU();
    const QByteArray target = QFile::encodeName(Path("doc.tsl"));
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644)}) {
        SCOPED_TRACE(mode);
        WriteFileContent(Path("doc.tsl"), "old");
        // Set explicitly, because the mode of a newly written file depends on the umask.
        ASSERT_EQ(::chmod(target.constData(), mode), 0);
        const TProcessRun run =
            RunProbeUnderFiu({"save", Path("source.tsl"), Path("doc.tsl"), "--temp-mode"});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        // The temporary file has to be 0600 for all three target modes, even where the target is
        // readable by others.
        EXPECT_TRUE(run.out.startsWith("temp-mode=0600\n")) << run.out.toStdString();
        struct stat status;
        ASSERT_EQ(::stat(target.constData(), &status), 0);
        // The mask drops the file type bits: a regular file with st_mode 0100644 gives 0644. The
        // finished file must have the mode the target had before the save.
        EXPECT_EQ(status.st_mode & 0777, mode);
        EXPECT_EQ(FileContent(Path("doc.tsl")), m_newContent);
    }
}

TEST_F(SaveFaultTest, TwoSaversInOneFolderKeepTheirOwnDocuments)
{
    WriteFileContent(Path("other.tsl"), SampleDocument("other", 500));
    QProcess first;
    QProcess second;
    // Error output is merged in, so readAll shows it when a saver fails.
    first.setProcessChannelMode(QProcess::MergedChannels);
    second.setProcessChannelMode(QProcess::MergedChannels);
    first.start(kProbe, {"repeat", Path("source.tsl"), Path("a.tsl"), "1500"});
    // Started before the first saver is waited for, so that both work in the folder at the same
    // time.
    second.start(kProbe, {"repeat", Path("other.tsl"), Path("b.tsl"), "1500"});
    for (QProcess* saver : {&first, &second}) {
        SCOPED_TRACE(saver == &first ? "first saver" : "second saver");
        ASSERT_TRUE(saver->waitForFinished(30000));
        const QByteArray out = saver->readAll();
        EXPECT_EQ(saver->exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.startsWith("saved ")) << out.toStdString();
    }
    // Apart from the two sources and the two targets nothing may remain, so each saver has to
    // remove its own temporary files.
    EXPECT_EQ(OtherEntries(m_dir.path(), {"source.tsl", "other.tsl", "a.tsl", "b.tsl"}),
              QStringList());
}

TEST_F(SaveFaultTest, ASaverKilledAtAnyMomentLeavesTheOldOrTheNewDocument)
{
    WriteFileContent(Path("other.tsl"), SampleDocument("other", 3000));
    ASSERT_EQ(RunProbe({"save", Path("other.tsl"), Path("other-expected.tsl")}).exitCode, 0);
    // Taken from a real save, like m_newContent, to compare with what the killed saver would
    // write.
    const QByteArray otherContent = FileContent(Path("other-expected.tsl"));
    const QByteArray oldContent = SampleDocument("old", 10);
    const QString target = Path("doc.tsl");
    WriteFileContent(target, oldContent);

    const unsigned seed = std::random_device()();
    // The seed appears in a failure message, so the same sequence of random numbers can be used
    // again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int kill = 0; kill < 15; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        KillAtRandom(kProbe, {"alternate", Path("source.tsl"), Path("other.tsl"), target},
                     std::chrono::milliseconds(40), random, true);
        // The target is not reset between the rounds, so three contents are possible: the old one
        // until a save first completes, then either document. Leftover files are not checked here,
        // as a killed process cannot remove its own.
        const QByteArray content = FileContent(target);
        EXPECT_TRUE(content == oldContent || content == m_newContent || content == otherContent)
            << "the target holds " << content.size() << " other bytes";
    }
}

} // namespace
