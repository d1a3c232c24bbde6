/*
 * Runs the whole-file read and replace functions against real files in a temporary folder that is
 * new for each test and removed after it. Results are judged by content, by exact error text and
 * by listing the folder, so a leftover temporary file fails a test as surely as wrong bytes do.
 * The helpers use QFile directly and so do not rely on the functions being tested.
 */
#include "foundation/filebytes.h"

#include "foundation/error.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileBytesTest : public testing::Test
{
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // A failed ASSERT leaves this function but not the test that called it.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray Read(const QString& name) const
    {
        QFile file(Path(name));
        // The marker keeps a missing file apart from an empty one, which matters where a test
        // expects "".
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QStringList Entries() const
    {
        // QDir::System adds pipes and dangling links, which a listing would otherwise leave out.
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The error's text, or "(no error)".
    template<typename Call> static QString ErrorOf(Call call)
    {
        // Only TError is turned into text; another exception passes through and fails the test.
        try {
            call();
        } catch (const TError& error) {
            return error.Message();
        }
        return QStringLiteral("(no error)");
    }

    QTemporaryDir m_dir;
};

TEST_F(FileBytesTest, ReadsOnlyWholeRegularFilesAndNamesTheFileAndReasonOtherwise)
{
    // 3,145,728 times 'x' and then "end": the tail shows that the last piece arrives, and in its
    // place.
    Write("doc.tsl", QByteArray(3 << 20, 'x') + "end"); // several read pieces
    EXPECT_EQ(ReadFileBytes(Path("doc.tsl")), QByteArray(3 << 20, 'x') + "end");
    Write("empty.tsl", QByteArray());
    EXPECT_EQ(ReadFileBytes(Path("empty.tsl")), QByteArray());
    EXPECT_TRUE(ReadFileBytes(QStringLiteral(":/strings/1033.txt")).contains("File not found"))
        << "built-in resources read too";

    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.tsl")).constData(), 0600), 0);
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.tsl"));
    {
        // A sparse file one byte beyond the limit: refused before anything is read.
        QFile huge(Path("huge.tsl"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(kMaxFileBytes + 1));
    }
    // The device never ends and the pipe has no writer, so reading either to its end would hang;
    // they have to be refused by their type. A path that goes through a plain file,
    // doc.tsl/inside, is reported as not found, just like a missing file.
    struct Case
    {
        QString path;
        QString error;
    } cases[] = {
        {QStringLiteral("/dev/zero"), "Cannot read file \"/dev/zero\". It is not a regular file."},
        {Path("pipe.tsl"),
         "Cannot read file \"" + Path("pipe.tsl") + "\". It is not a regular file."},
        {Path("folder.tsl"), "Cannot read file \"" + Path("folder.tsl") + "\". Is a directory"},
        {Path("huge.tsl"),
         "Cannot read file \"" + Path("huge.tsl") + "\". The file is larger than 2 GiB."},
        {Path("missing.tsl"), "File not found: " + Path("missing.tsl")},
        {Path("doc.tsl/inside"), "File not found: " + Path("doc.tsl/inside")},
        {QStringLiteral(":/strings/none.txt"), "File not found: :/strings/none.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ErrorOf([&] { ReadFileBytes(c.path); }), c.error);
    }
}

TEST_F(FileBytesTest, ReplacingWritesTheWholeFileAndLeavesNothingElse)
{
    Write("doc.tsl", "old");
    ReplaceFileBytes(Path("doc.tsl"), "new content");
    EXPECT_EQ(Read("doc.tsl"), "new content");
    // Covers two edge cases at once: the target does not exist yet, and the content is empty.
    ReplaceFileBytes(Path("fresh.tsl"), "");
    EXPECT_EQ(Read("fresh.tsl"), "");
    EXPECT_EQ(Entries(), (QStringList{"doc.tsl", "fresh.tsl"}));

    // Another saver's temporary file is neither used nor removed.
    Write("Rplc1.tmp", "someone else's");
    ReplaceFileBytes(Path("doc.tsl"), "newer");
    EXPECT_EQ(Read("doc.tsl"), "newer");
    EXPECT_EQ(Read("Rplc1.tmp"), "someone else's");
    // The sorting is case-sensitive, so the capital R comes first.
    EXPECT_EQ(Entries(), (QStringList{"Rplc1.tmp", "doc.tsl", "fresh.tsl"}));
}

TEST_F(FileBytesTest, FailedReplacingNamesTheFileAndReasonAndLeavesNoTemporaryFile)
{
    Write("plain", "keep");
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.tsl"));
    // The three targets fail for different reasons: the folder is absent, a plain file stands
    // where a folder is needed, or the target is itself a folder.
    struct Case
    {
        QString target;
        QString reason;
    } cases[] = {
        {Path("missing/doc.tsl"), "No such file or directory"},
        {Path("plain/doc.tsl"), "Not a directory"},
        {Path("folder.tsl"), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(ErrorOf([&] { ReplaceFileBytes(c.target, "new"); }),
                  "Cannot create file \"" + c.target + "\". " + c.reason);
    }
    EXPECT_EQ(Read("plain"), "keep");
    EXPECT_EQ(Entries(), (QStringList{"folder.tsl", "plain"}));
    // Shows that nothing was placed inside the folder that was named as the target.
    EXPECT_TRUE(QDir(Path("folder.tsl")).isEmpty());
}

TEST_F(FileBytesTest, ReplacingThroughALinkChainReplacesTheFileAtItsEnd)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("real"));
    Write("real/doc.tsl", "old");
    // link1 -> link2 (relative, in another folder) -> real/doc.tsl
    ASSERT_TRUE(QFile::link(QStringLiteral("real/doc.tsl"), Path("link2.tsl")));
    // link1 stores a full path, while the relative path in link2 counts from the folder that link2
    // lies in, not from the working directory.
    ASSERT_TRUE(QFile::link(Path("link2.tsl"), Path("link1.tsl")));
    ReplaceFileBytes(Path("link1.tsl"), "new");
    EXPECT_EQ(Read("real/doc.tsl"), "new");
    // Renaming a new file onto the link's own name would have turned the link into a plain file.
    EXPECT_TRUE(QFileInfo(Path("link1.tsl")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("link2.tsl")).isSymLink());
    EXPECT_EQ(Entries(), (QStringList{"link1.tsl", "link2.tsl", "real"}));
    // A temporary file left beside the real document would show up here and not in the listing
    // above.
    EXPECT_EQ(QDir(Path("real")).entryList(QDir::Files), QStringList{"doc.tsl"});

    // A dangling chain creates the file it points to; a loop is an error.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/new.tsl"), Path("dangling.tsl")));
    ReplaceFileBytes(Path("dangling.tsl"), "created");
    EXPECT_EQ(Read("real/new.tsl"), "created");
    // loop1 points to loop2 and loop2 back to loop1, so following them never reaches a file.
    ASSERT_TRUE(QFile::link(Path("loop2"), Path("loop1")));
    ASSERT_TRUE(QFile::link(Path("loop1"), Path("loop2")));
    EXPECT_EQ(ErrorOf([&] { ReplaceFileBytes(Path("loop1"), "x"); }),
              "Cannot create file \"" + Path("loop1") + "\". Too many levels of symbolic links");
}

TEST_F(FileBytesTest, ReplacingKeepsPermissionsOwnerAndGroup)
{
    const QByteArray path = QFile::encodeName(Path("doc.tsl"));
    struct Case
    {
        mode_t before;
        // Saving adds the owner's write bit: 0444 becomes 0644, and the other modes have it
        // already.
        mode_t after; // read-only files become writable for their owner
    } cases[] = {{0640, 0640}, {0600, 0600}, {0444, 0644}, {0755, 0755}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // Reopens the file of the previous round, which works without root rights because the 0444
        // round left it at 0644.
        Write("doc.tsl", "old");
        // Set by chmod because the mode of a newly created file would depend on the umask.
        ASSERT_EQ(::chmod(path.constData(), c.before), 0);
        ReplaceFileBytes(Path("doc.tsl"), "new");
        struct stat status;
        ASSERT_EQ(::stat(path.constData(), &status), 0);
        // The mask drops the file type, which st_mode holds beside the permission bits.
        EXPECT_EQ(status.st_mode & 07777, c.after);
        EXPECT_EQ(Read("doc.tsl"), "new");
    }

    // Giving a file to another owner takes root rights. The permission checks above have run by
    // now in either case.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can save a file that belongs to someone else";
    const uid_t nobody = 65534;
    const gid_t nogroup = 65534;
    ASSERT_EQ(::chown(path.constData(), nobody, nogroup), 0);
    // A new file made by root would belong to root, so the IDs below match only if replacing
    // carries owner and group over.
    ReplaceFileBytes(Path("doc.tsl"), "by root");
    struct stat status;
    ASSERT_EQ(::stat(path.constData(), &status), 0);
    EXPECT_EQ(status.st_uid, nobody);
    EXPECT_EQ(status.st_gid, nogroup);
    EXPECT_EQ(Read("doc.tsl"), "by root");
}

} // namespace
