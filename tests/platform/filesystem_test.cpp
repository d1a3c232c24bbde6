/*
 * Exercises file listing, unique file creation and moving to the trash on real temporary folders,
 * comparing exact names and their order. The listing and naming tests each build a folder of their
 * own. The trash tests share a fixture that redirects HOME and the current directory for the whole
 * process and puts them back afterwards, so the user's own trash stays out of play. A message box
 * hook counts the errors that would be shown.
 */
#include "platform/filesystem.h"

#include "foundation/error.h"
#include "platform/messagebox.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed ASSERT leaves only this helper: the test is marked as failed, but its body goes on.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(Filesystem, SystemFoldersEndWithASeparator)
{
    // The name is joined without a separator, so this fails if ProgramFolder() does not end with
    // one. It also needs the test program to be called platform_tests.
    EXPECT_TRUE(QFileInfo(ProgramFolder() + QStringLiteral("platform_tests")).isFile())
        << ProgramFolder().toStdString();
    EXPECT_EQ(TempFolder(), QDir::tempPath() + u'/');
    EXPECT_EQ(WindowsFolder(), QStringLiteral("/etc/"));
}

TEST(Filesystem, ListFilesAndFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"b.txt", "A.TXT", ".hidden.txt", "c.md"})
        Touch(dir.filePath(QString::fromUtf8(name)));
    // The folder d.txt matches the mask used below, which shows that ListFiles leaves folders out.
    for (const char* name : {"d.txt", "sub", ".git", "Other"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(name)));

    QStringList list{"kept"};
    ListFiles(dir.path(), QStringLiteral("*.txt"), list, TListExtension::Drop,
              TListFolder::Without);
    // New names follow what the list already held, and "kept" is not sorted in among them. The
    // mask ignores case, so A.TXT matches, and hidden files count. Only the last extension goes:
    // .hidden.txt becomes .hidden.
    EXPECT_EQ(list, QStringList({"kept", ".hidden", "A", "b"}));

    list.clear();
    ListFiles(dir.path(), QStringLiteral("*.txt"), list, TListExtension::Keep, TListFolder::With);
    const QString prefix = dir.path() + u'/';
    EXPECT_EQ(list, QStringList({prefix + ".hidden.txt", prefix + "A.TXT", prefix + "b.txt"}));

    list.clear();
    ListFolders(dir.path(), list);
    // The order ignores case; by character code "Other" would come before "d.txt". Unlike hidden
    // files, the hidden folder .git is left out.
    EXPECT_EQ(list, QStringList({"d.txt", "Other", "sub"}));
}

TEST(Filesystem, CreateUniqueFileSkipsTakenNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.filePath(QStringLiteral("File1.png")));
    // A dangling link takes its name too.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                            dir.filePath(QStringLiteral("File2.png"))));

    // Numbers count up from 1: File1.png is a file and File2.png a link, which a plain existence
    // check would miss because its target is absent, so File3.png is made.
    TUniqueFile first =
        CreateUniqueFile(QStringLiteral("File%d"), QStringLiteral("png"), dir.path());
    EXPECT_EQ(first.fileName, dir.filePath(QStringLiteral("File3.png")));
    ASSERT_TRUE(first.file && first.file->isOpen());
    EXPECT_EQ(first.file->write("data"), 4);

    // An empty extension adds no dot, so File1 is free beside File1.png, and the folder's trailing
    // separator is not doubled.
    TUniqueFile second = CreateUniqueFile(QStringLiteral("File%d"), QString(), dir.path() + u'/');
    EXPECT_EQ(second.fileName, dir.filePath(QStringLiteral("File1")));

    // Without a folder the file lands in the temporary folder, outside dir, so the test has to
    // remove it itself.
    TUniqueFile temporary =
        CreateUniqueFile(QStringLiteral("tessel-unique-%d"), QStringLiteral("tmp"));
    EXPECT_TRUE(temporary.fileName.startsWith(TempFolder()));
    EXPECT_TRUE(QFileInfo::exists(temporary.fileName));
    QFile::remove(temporary.fileName);
}

TEST(Filesystem, CreateUniqueFileFailsInsteadOfLooping)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.filePath(QStringLiteral("fixed.txt")));
    // Without %d each number gives the same taken name, so trying further could never succeed. In
    // a missing folder no number helps either.
    EXPECT_THROW(CreateUniqueFile(QStringLiteral("fixed"), QStringLiteral("txt"), dir.path()),
                 TError);
    EXPECT_THROW(CreateUniqueFile(QStringLiteral("File%d"), QString(),
                                  dir.filePath(QStringLiteral("missing"))),
                 TError);
}

// The trash lives below HOME; pointing HOME at an empty folder shows what happens
// on a fresh account, and a separate current directory shows where stray files land.
class Trash : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid() && m_work.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty value both for an unset and for an empty variable; this flag
        // tells them apart, so that TearDown does not set one that was not there.
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_oldCurrent = QDir::currentPath();
        qputenv("HOME", m_home.path().toUtf8());
        // If set, it would take precedence over HOME/.local/share and lead the trash away from
        // m_home.
        qunsetenv("XDG_DATA_HOME");
        QDir::setCurrent(m_work.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(m_oldCurrent);
        qputenv("HOME", m_oldHome);
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        // A test's hook may capture its local variables by reference, so it must not outlive the
        // test.
        SetMessageBoxHook({});
    }
    QString TrashedPath(const QString& name) const
    {
        return m_home.filePath(QStringLiteral(".local/share/Trash/files/") + name);
    }

    // These folders share the system's temporary folder as parent, so they normally lie on one
    // file system; items on another one may go to a trash there instead of the one below HOME.
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    QTemporaryDir m_items;

private:
    QByteArray m_oldHome;
    QByteArray m_oldDataHome;
    bool m_hadDataHome = false;
    QString m_oldCurrent;
};

TEST_F(Trash, MovesFilesAndFoldersIntoTheUsersTrash)
{
    const QString file = m_items.filePath(QStringLiteral("note.txt"));
    Touch(file);
    const QString folder = m_items.filePath(QStringLiteral("pages"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));

    EXPECT_TRUE(DeleteToRecycleBin(file, TTrashProgress::Hidden, TTrashErrors::Hidden));
    // The trailing separator must not matter: the folder arrives as "pages" with its contents.
    EXPECT_TRUE(DeleteToRecycleBin(folder + u'/', TTrashProgress::Hidden, TTrashErrors::Hidden));

    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(TrashedPath(QStringLiteral("note.txt"))));
    EXPECT_TRUE(QFileInfo::exists(TrashedPath(QStringLiteral("pages/inner"))));
    EXPECT_TRUE(QDir(m_work.path()).isEmpty());
}

TEST_F(Trash, ItemStaysInPlaceWhenNoTrashCanBeMade)
{
    Touch(m_home.filePath(QStringLiteral(".local"))); // a file where the data folder must go
    const QString file = m_items.filePath(QStringLiteral("note.txt"));
    Touch(file);

    // Failing to make a trash must not turn into a permanent deletion, nor into a move to the
    // current directory.
    EXPECT_FALSE(DeleteToRecycleBin(file, TTrashProgress::Hidden, TTrashErrors::Hidden));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QDir(m_work.path()).isEmpty());
}

TEST_F(Trash, FailureIsShownOnlyWhenProgressAndErrorsAre)
{
    int shown = 0;
    SetMessageBoxHook([&](const QString&, const QString&, const TMessageBoxFlags& flags) {
        ++shown;
        EXPECT_EQ(flags.icon, TMessageIcon::Error);
        return TMessageResult::Ok;
    });
    const QString missing = m_items.filePath(QStringLiteral("missing.txt"));
    // The missing file makes each call fail, so the count depends on the two flags alone: it stays
    // 0 while either is Hidden and becomes 1 when both are Shown.
    EXPECT_FALSE(DeleteToRecycleBin(missing, TTrashProgress::Hidden, TTrashErrors::Shown));
    EXPECT_FALSE(DeleteToRecycleBin(missing, TTrashProgress::Shown, TTrashErrors::Hidden));
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(DeleteToRecycleBin(missing, TTrashProgress::Shown, TTrashErrors::Shown));
    EXPECT_EQ(shown, 1);
}

} // namespace
