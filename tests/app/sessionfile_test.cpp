/*
 * Tests how a TSessionFile gets from a file name to a knot tree and back, using real files in a
 * temporary folder. A test names the file, optionally attaches a command line that may replace
 * that name, then loads or saves and checks the status, the tree or the bytes on disk. The name
 * and command line are set before Load, since the load depends on them. Failures are expected as a
 * status or a returned text, not as exceptions. The last test covers UserFilesFolder, which picks
 * the folder for such files.
 */
#include "app/sessionfile.h"

#include "app/commandline.h"

#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets its own fixture object and so its own empty folder; no file carries over from one
// test to the next.
class SessionFileTest : public testing::Test
{
protected:
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // A failed ASSERT here leaves only this helper: the test is marked as failed but runs on
    // without the file.
    void WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, so an empty result alone does not tell a
    // missing file from an empty one.
    QByteArray ReadFile(const QString& name) const
    {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Deleted with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(SessionFileTest, LoadStatusTellsMissingFromUnreadableFromLoaded)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        TSessionLoadStatus status;
    };
    const Case cases[] = {
        {"missing", [] {}, TSessionLoadStatus::Missing},
        {"a folder in its place", [&] { QDir(m_dir.path()).mkdir("x.session"); },
         TSessionLoadStatus::Unreadable},
        {"loaded", [&] { WriteFile("x.session", "<x><Main Left=5/></x>\r\n"); },
         TSessionLoadStatus::Loaded},
        // Broken markup is still read, as far as it goes.
        {"corrupt", [&] { WriteFile("x.session", "<x><Main Left=5"); }, TSessionLoadStatus::Loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path. A folder left by the case before needs removeRecursively, a
        // regular file needs QFile::remove; without both, the "loaded" case could not write its
        // file where the folder stood.
        QDir(PathOf("x.session")).removeRecursively();
        QFile::remove(PathOf("x.session"));
        c.prepare();
        // A new object for each case, so that NotLoaded is checked before any load and no earlier
        // status shows through.
        TSessionFile file;
        EXPECT_EQ(file.LoadStatus(), TSessionLoadStatus::NotLoaded);
        file.SetFileName(PathOf("x.session"));
        file.Load();
        EXPECT_EQ(file.LoadStatus(), c.status);
        if (c.status == TSessionLoadStatus::Loaded) {
            TKnot* main = file.Knot().FindKnot(u"Main");
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(main->ReadInteger(u"Left", 0), 5);
        }
    }
}

TEST_F(SessionFileTest, FailedReloadDropsWhatTheEarlierLoadRead)
{
    WriteFile("x.session", "<x><Main/></x>");
    TSessionFile file;
    file.SetFileName(PathOf("x.session"));
    file.Load();
    ASSERT_NE(file.Knot().FindKnot(u"Main"), nullptr);
    // The name stays set while the file goes, so the second Load meets a missing file with a
    // filled tree in memory.
    QFile::remove(PathOf("x.session"));
    file.Load();
    EXPECT_EQ(file.LoadStatus(), TSessionLoadStatus::Missing);
    EXPECT_EQ(file.Knot().FirstChildKnot(), nullptr);
    // Emptying the tree must not reset its options, or later reads and writes would follow other
    // rules.
    EXPECT_EQ(file.Knot().TreeOptions(), kSettingsTreeOptions);
}

TEST_F(SessionFileTest, ArgumentWithTheExtensionReplacesTheFileAsAnAbsolutePath)
{
    // The upper-case extension checks that the match with "settings" ignores case.
    WriteFile("mine.SETTINGS", "<mine Language=DEU/>");
    // A relative argument is taken from the current folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // Two arguments match, "mine.SETTINGS" and "b.settings". The first is taken and removed from
    // the list; the second stays with the others.
    TCommandLine commandLine({"doc.tsl", "mine.SETTINGS", "other.session", "b.settings"});
    TSessionFile file;
    file.SetFileName(PathOf("default.settings"));
    file.SetCommandLine(&commandLine);
    file.SetCommandLineSearchExt("settings");
    file.Load();
    // The current folder belongs to the whole process, so it is restored before the checks, yet
    // only after Load has resolved the relative name.
    QDir::setCurrent(previous);

    EXPECT_EQ(file.FileName(), QFileInfo(PathOf("mine.SETTINGS")).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(file.FileName()).isAbsolute());
    EXPECT_EQ(file.LoadStatus(), TSessionLoadStatus::Loaded);
    EXPECT_EQ(file.Knot().ReadString(u"Language"), "DEU");
    EXPECT_EQ(commandLine.Arguments(), QStringList({"doc.tsl", "other.session", "b.settings"}))
        << "only the first matching argument is used";
}

TEST_F(SessionFileTest, WithoutSearchExtensionTheCommandLineIsLeftAlone)
{
    // This argument would match "settings", but no search extension is set, so it is neither used
    // nor removed.
    TCommandLine commandLine({"/x/a.settings"});
    TSessionFile file;
    file.SetFileName(PathOf("default.settings"));
    file.SetCommandLine(&commandLine);
    file.Load();
    EXPECT_EQ(file.FileName(), PathOf("default.settings"));
    EXPECT_EQ(commandLine.Arguments().size(), 1);
}

TEST_F(SessionFileTest, SaveNamesTheRootAfterTheFileAndReadsBack)
{
    TSessionFile file;
    file.SetFileName(PathOf("tessel.session"));
    // Saving replaces this name with the file's base name: "tessel.session" gives the root
    // "tessel".
    file.Knot().SetName("whatever");
    TKnot* main = file.Knot().GetKnot("MainForm");
    main->WriteInteger("Left", 10);
    main->WriteInteger("Left", 12); // unique attributes: replaces
    main->WriteString("Caption", "a \"b\"");
    file.Knot().GetKnot("Empty"); // skipped on writing
    EXPECT_EQ(file.Save(), QString());

    // 8-bit file without a byte-order mark, unquoted where possible, quotes doubled.
    EXPECT_EQ(ReadFile("tessel.session"), "<tessel>\r\n"
                                          "\t<MainForm Left=12 Caption=\"a \"\"b\"\"\"/>\r\n"
                                          "</tessel>\r\n");

    // A second object, so the values can only come from the disk.
    TSessionFile reread;
    reread.SetFileName(PathOf("tessel.session"));
    reread.Load();
    ASSERT_EQ(reread.LoadStatus(), TSessionLoadStatus::Loaded);
    EXPECT_EQ(reread.Knot().Name(), "tessel");
    TKnot* readMain = reread.Knot().FindKnot(u"MainForm");
    ASSERT_NE(readMain, nullptr);
    EXPECT_EQ(readMain->ReadInteger(u"Left", 0), 12);
    EXPECT_EQ(readMain->ReadString(u"Caption"), "a \"b\"");
}

TEST_F(SessionFileTest, UnwritableTargetIsLeftAloneAndTheReasonAnswered)
{
    // Running as root defeats permission bits, so the targets are impossible
    // by their shape: below a regular file, or a folder in the file's place.
    WriteFile("plain", "keep");
    QDir(m_dir.path()).mkdir("folder.session");
    struct Case
    {
        QString target;
        // The system's own error text, expected at the end of the message Save returns.
        const char* reason;
    } cases[] = {{PathOf("plain/x.session"), "Not a directory"},
                 {PathOf("folder.session"), "Is a directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        TSessionFile file;
        file.SetFileName(c.target);
        file.Knot().WriteString("Key", "value");
        // Declared outside because EXPECT_NO_THROW runs its statement in a block of its own.
        QString error;
        EXPECT_NO_THROW(error = file.Save());
        EXPECT_EQ(error, "Cannot create file \"" + c.target + "\". " + c.reason);
    }
    EXPECT_EQ(ReadFile("plain"), "keep");
    EXPECT_TRUE(QFileInfo(PathOf("folder.session")).isDir());
    EXPECT_EQ(QDir(PathOf("folder.session")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
    // Only regular files are listed, so folder.session does not count; a leftover temporary file
    // would show up here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"plain"});
}

TEST_F(SessionFileTest, UserFilesFolderIsCreatedBelowTheDataFolderOrFallsBack)
{
    const QString data = PathOf("data");
    EXPECT_EQ(UserFilesFolder(data, "Maker", "Product", "/fallback"), data + "/Maker/Product");
    EXPECT_TRUE(QFileInfo(data + "/Maker/Product").isDir());
    EXPECT_EQ(UserFilesFolder(data, "Maker", "Product", "/fallback"), data + "/Maker/Product")
        << "an existing folder is fine";

    // A regular file used as the data folder: no subfolder can be created below it.
    WriteFile("afile", "");
    struct Case
    {
        const char* name;
        QString dataFolder;
        QString company;
        QString product;
    };
    // The data folder exists by now, so in the two cases that use it only the empty name can cause
    // the fallback.
    const Case fallbacks[] = {
        {"no data folder", "", "Maker", "Product"},
        {"no company", data, "", "Product"},
        {"no product", data, "Maker", ""},
        {"cannot be created", PathOf("afile"), "Maker", "Product"},
    };
    for (const Case& c : fallbacks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserFilesFolder(c.dataFolder, c.company, c.product, "/fallback"), "/fallback");
    }
}

} // namespace
