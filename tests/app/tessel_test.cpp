// Runs the real tessel executable, the way a user or a script starts it.

#include "markup/knot.h"

#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One row of the command-line table: the arguments, and what a run with them must return, print
// and write. A literal "" in err makes an empty but not null QByteArray, so such a row demands
// that standard error stay silent.
struct ProgramCase
{
    const char* name;
    QStringList arguments;
    // Compared with what Start returns. Start's own -1 and -2 fit no row, so a hang or a crash
    // fails the row.
    int exitCode;
    const char* out; // the whole standard output; nullptr: anything
    QByteArray err;  // the whole standard error; null: anything
    // Covers three files at once: session, recentfiles and settings must all exist after the run,
    // or all be absent.
    bool writesSession;
};

// Gives each test a home folder of its own and runs the executable against it with Start. The
// output of the last finished run stays in m_out and m_err, so a test reads them before it starts
// the program again.
class TesselProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the program is never
        // started with an empty home path.
        ASSERT_TRUE(m_home.isValid());
        QDir(m_home.path()).mkpath("data");
        QDir(m_home.path()).mkpath("runtime");
        // The XDG rules ask for a runtime folder that only its owner can enter, and Qt may warn on
        // standard error about other permissions. Such a warning would break the exact comparisons
        // of m_err.
        QFile::setPermissions(m_home.filePath("runtime"), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
    }

    // Runs the program to its end and returns its exit code, -1 when it did not finish and -2 when
    // it crashed. After -1, m_out and m_err still hold the texts of the run before.
    int Start(const QStringList& arguments,
              const QString& workingDirectory = QStringLiteral(TESSEL_SOURCE_DIR))
    {
        // The inherited environment is kept, so things such as library paths still work; only the
        // variables changed below differ from the caller's.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
        environment.insert("XDG_RUNTIME_DIR", m_home.filePath("runtime"));
        // No display at all: the program has to choose a platform that works.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory);
        process.start(QStringLiteral(TESSEL_BINARY), arguments);
        // The wait also fails when the program could not be started at all. After the kill, the
        // second wait collects the process, so that the QProcess is not destroyed with a running
        // child.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "tessel did not finish";
            return -1;
        }
        m_out = QString::fromUtf8(process.readAllStandardOutput());
        m_err = QString::fromUtf8(process.readAllStandardError());
        // QProcess gives a meaningful exit code only after a normal exit, hence the separate -2
        // for a crash.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    // The path follows from the XDG_DATA_HOME that Start sets: "session" gives
    // data/Tessel/Tessel/tessel.session under the home folder.
    QString UserFile(const QString& ext) const
    {
        return m_home.filePath("data/Tessel/Tessel/tessel." + ext);
    }

    // A copy of a fixture in the home folder, where the program may change it.
    QString Fixture(const QString& name) const
    {
        const QString copy = m_home.filePath(name);
        // QFile::copy refuses to overwrite, so a copy left by an earlier pass has to go first.
        QFile::remove(copy);
        QFile::copy(QStringLiteral(TESSEL_SOURCE_DIR "/tests/app/fixtures/") + name, copy);
        // A copy takes over the permissions of its source; in a read-only source tree it could not
        // be saved to without this.
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }

    // A file that cannot be opened gives empty bytes, the same as an empty file.
    static QByteArray Bytes(const QString& fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Deleted with all its contents when the fixture is destroyed, so no user file passes from one
    // test to the next.
    QTemporaryDir m_home;
    QString m_out;
    QString m_err;
};

TEST_F(TesselProgramTest, AnswersTheCommandLine)
{
    // The message begins with the document's name as typed on the command line. That relative name
    // resolves because Start runs in the source folder by default.
    const QString noProcessors = "samples/welcome.tsl: There are no processors. To make "
                                 "processing, you need to insert at least one processor into a "
                                 "document.\n";
    // "-EXIT" and "-Process" show that the case of a switch or verb does not matter. An unknown
    // switch is reported but leaves the exit code at 0, while a missing display gives 3 and still
    // writes the session files.
    const ProgramCase cases[] = {
        {"help", {"--help"}, 0, nullptr, "", false},
        {"version", {"--version"}, 0, "tessel " TESSEL_VERSION "\n", "", false},
        {"exit without files", {"-exit"}, 0, "", "", true},
        {"exit in capitals", {"-EXIT"}, 0, "", "", true},
        {"sample document", {"-exit", "samples/welcome.tsl"}, 0, "", "", true},
        {"a verb",
         {"-exit", "-Process", "samples/welcome.tsl"},
         0,
         "",
         noProcessors.toUtf8(),
         true},
        {"unused argument",
         {"-exit", "-frobnicate"},
         0,
         "",
         "tessel: argument not used: -frobnicate\n",
         true},
        {"no display for the window",
         {"samples/welcome.tsl"},
         3,
         "",
         "tessel: there is no display to show the window on; -exit processes the documents "
         "without one\n",
         true},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one home folder. Without these removals a file written by an earlier row
        // would pass for one written by this run.
        QFile::remove(UserFile("session"));
        QFile::remove(UserFile("recentfiles"));
        QFile::remove(UserFile("settings"));
        EXPECT_EQ(Start(c.arguments), c.exitCode) << m_err.toStdString();
        if (c.out) {
            EXPECT_EQ(m_out, c.out);
        }
        if (!c.err.isNull()) {
            EXPECT_EQ(m_err, QString::fromUtf8(c.err));
        }
        EXPECT_EQ(QFile::exists(UserFile("session")), c.writesSession);
        EXPECT_EQ(QFile::exists(UserFile("recentfiles")), c.writesSession);
        EXPECT_EQ(QFile::exists(UserFile("settings")), c.writesSession) << "a first run";
    }
    // A missing file is reported with its name and cancels the exit: the program
    // would open its window, which needs a display; the verb goes to the next file.
    QFile::remove(UserFile("settings"));
    // Two things go wrong in this run, the missing file and the missing display; the exit code is
    // the 1 of the file, not the 3 of the display.
    EXPECT_EQ(Start({"-exit", "-process", "none.tsl", "samples/welcome.tsl"}), 1);
    // The error names the file twice: as it was typed, then as the full path built here.
    const QString missing = QDir(TESSEL_SOURCE_DIR).filePath("none.tsl");
    EXPECT_EQ(m_err, "none.tsl: error: File not found: " + missing + "\n" + noProcessors +
                         "tessel: there is no display to show the window on; -exit "
                         "processes the documents without one\n");
}

// Each item begins with a line break and its indent and ends with a space, so it matches only a
// whole entry at the start of a help line, not a mention inside some description.
TEST_F(TesselProgramTest, HelpListsTheSwitchesTheVerbsAndTheExitCodes)
{
    ASSERT_EQ(Start({"--help"}), 0);
    EXPECT_TRUE(m_out.startsWith("Usage: tessel")) << m_out.toStdString();
    for (const char* item :
         {"\n  -exit ", "\n  -save ", "\n  -readonly ", "\n  -process [processors=VALUE] ",
          "\n  -delgenerated ", "\n  NAME.settings ", "\n  NAME.recentfiles ", "\n  NAME.session ",
          "\nExit codes:\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "}) {
        EXPECT_TRUE(m_out.contains(item)) << item;
    }
}

TEST_F(TesselProgramTest, OnlyTheFirstDocumentGetsTheVerb)
{
    const QString first = Fixture("first.tsl");
    const QString second = Fixture("second.tsl");
    // The processing verb of a document without processors says so, which shows
    // which of the two documents it ran on.
    ASSERT_EQ(Start({"-exit", "first.tsl", "-process", "second.tsl"}, m_home.path()), 0)
        << m_err.toStdString();
    EXPECT_EQ(m_err, "first.tsl: There are no processors. To make processing, you need to "
                     "insert at least one processor into a document.\n");
    EXPECT_EQ(m_out, "");
    EXPECT_EQ(Bytes(first),
              Bytes(QStringLiteral(TESSEL_SOURCE_DIR "/tests/app/fixtures/first.tsl")))
        << "not saved without -save";
}

TEST_F(TesselProgramTest, SaveRewritesEveryDocumentAndKeepsBackupsWhenTheSettingsSaySo)
{
    const QString settings = m_home.filePath("nobackup.settings");
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The root element has the base name of the file, nobackup.
    file.write("<nobackup><Misc><BackupOnSave Value=0/></Misc></nobackup>\r\n");
    // Closing flushes the text to disk before the program, a separate process, reads it.
    file.close();
    struct Case
    {
        const char* name;
        QStringList settings;
        bool backups;
    };
    const Case cases[] = {
        {"backups on by default", {}, true},
        {"backups off", {settings}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pass before rewrote both documents and may have left backups, so each pass begins
        // with fresh copies and no .~tsl files.
        const QString first = Fixture("first.tsl");
        const QString second = Fixture("second.tsl");
        // Has to be read before the run, which replaces the file; it is compared with the backup
        // afterwards.
        const QByteArray original = Bytes(first);
        QFile::remove(m_home.filePath("first.~tsl"));
        QFile::remove(m_home.filePath("second.~tsl"));
        ASSERT_EQ(Start(QStringList{"-exit", "-save", "first.tsl", "second.tsl"} + c.settings,
                        m_home.path()),
                  0)
            << m_err.toStdString();
        EXPECT_EQ(m_out, "first.tsl: saved\nsecond.tsl: saved\n");
        EXPECT_EQ(m_err, "");
        for (const QString& name : {first, second}) {
            SCOPED_TRACE(name.toStdString());
            // Written by the program: with the byte-order mark and its own root name.
            EXPECT_TRUE(Bytes(name).startsWith("\xEF\xBB\xBF<Text FormatVersion=\"1.2\">\r\n"));
            // QString::replace changes its object, so it works on a temporary copy of the name:
            // first.tsl becomes first.~tsl.
            EXPECT_EQ(QFile::exists(QString(name).replace(".tsl", ".~tsl")), c.backups);
        }
        if (c.backups) {
            EXPECT_EQ(Bytes(m_home.filePath("first.~tsl")), original);
        }
    }
}

TEST_F(TesselProgramTest, AMissingDocumentFailsAndTheOthersAreStillSaved)
{
    const QString first = Fixture("first.tsl");
    // The missing file comes first, so saving first.tsl shows that the error did not stop the loop
    // over the documents, although it set the exit code.
    EXPECT_EQ(Start({"-exit", "-save", "none.tsl", "first.tsl"}, m_home.path()), 1);
    EXPECT_EQ(m_out, "first.tsl: saved\n");
    EXPECT_TRUE(
        m_err.startsWith("none.tsl: error: File not found: " + m_home.filePath("none.tsl") + "\n"))
        << m_err.toStdString();
    EXPECT_TRUE(Bytes(first).startsWith("\xEF\xBB\xBF"));
}

TEST_F(TesselProgramTest, FirstRunWritesItsSettingsAndLaterRunsLeaveThemAlone)
{
    ASSERT_EQ(Start({"-exit"}), 0);
    TKnot written;
    written.LoadFromFile(UserFile("settings"));
    ASSERT_NE(written.FindPath(u"General.Language"), nullptr);
    EXPECT_EQ(written.FindPath(u"General.Language")->ReadString(u"Value"), "ENU");

    // Opening for writing truncates the file. The new text has another language and no final line
    // break, so even a rewrite with the same values but another layout would be noticed.
    QFile file(UserFile("settings"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<tessel><General><Language Value=DEU/></General></tessel>");
    file.close();
    ASSERT_EQ(Start({"-exit"}), 0);
    EXPECT_EQ(Bytes(UserFile("settings")),
              "<tessel><General><Language Value=DEU/></General></tessel>");
}

TEST_F(TesselProgramTest, SessionFileNamedOnTheCommandLineIsUsedInstead)
{
    const QString own = m_home.filePath("own.session");
    ASSERT_EQ(Start({"-exit", own}), 0) << m_err.toStdString();
    EXPECT_EQ(m_out, "") << "the session file is not taken for a document";
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // With no document open the session is just its root, named after the file: own.session gives
    // "own".
    EXPECT_EQ(file.readAll(), "<own/>\r\n");
    EXPECT_FALSE(QFile::exists(UserFile("session")));
    EXPECT_TRUE(QFile::exists(UserFile("recentfiles")));
}

TEST_F(TesselProgramTest, ASessionFileThatCannotBeWrittenIsReported)
{
    // A folder in the file's place: no permission bits, which root would ignore.
    const QString blocked = m_home.filePath("blocked.session");
    QDir(m_home.path()).mkdir("blocked.session");
    const QString error = "Cannot create file \"" + blocked + "\". Is a directory";
    // A batch run writes the error to standard error (the window shows it in a
    // message box).
    EXPECT_EQ(Start({"-exit", blocked}), 0) << "the batch work itself succeeded";
    EXPECT_EQ(m_err, error + "\n");
    // Without a display for the window the program ends, writing the session
    // files all the same.
    EXPECT_EQ(Start({blocked}), 3);
    EXPECT_TRUE(m_err.contains(error)) << m_err.toStdString();
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_TRUE(QFile::exists(UserFile("recentfiles")));
}

} // namespace
