// Runs the real tessel executable, the way a user or a script starts it.

#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramCase
{
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* out;         // the whole standard output
    const char* errContains; // nullptr: standard error may say anything
    bool writesSession;
};

class TesselProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QDir(m_home.path()).mkpath("data");
        QDir(m_home.path()).mkpath("runtime");
        QFile::setPermissions(m_home.filePath("runtime"), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
    }

    int Start(const QStringList& arguments)
    {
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
        process.setWorkingDirectory(QStringLiteral(TESSEL_SOURCE_DIR));
        process.start(QStringLiteral(TESSEL_BINARY), arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "tessel did not finish";
            return -1;
        }
        m_out = QString::fromUtf8(process.readAllStandardOutput());
        m_err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    QString UserFile(const QString& ext) const
    {
        return m_home.filePath("data/Tessel/Tessel/tessel." + ext);
    }

    QTemporaryDir m_home;
    QString m_out;
    QString m_err;
};

TEST_F(TesselProgramTest, AnswersTheCommandLine)
{
    const ProgramCase cases[] = {
        {"help", {"--help"}, 0, nullptr, nullptr, false},
        {"version", {"--version"}, 0, "tessel " TESSEL_VERSION "\n", nullptr, false},
        {"exit without files", {"-EXIT"}, 0, "", nullptr, true},
        {"sample document",
         {"-exit", "samples/welcome.tsl"},
         0,
         "samples/welcome.tsl: read 137 knots, 101 attributes\n",
         nullptr,
         true},
        {"missing document",
         {"-exit", "none.tsl", "samples/welcome.tsl"},
         1,
         "samples/welcome.tsl: read 137 knots, 101 attributes\n",
         "File not found: ",
         true},
        {"no display for the window",
         {"samples/welcome.tsl"},
         4,
         "",
         "no display to show the window on",
         false},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(UserFile("session"));
        QFile::remove(UserFile("recentfiles"));
        QFile::remove(UserFile("settings"));
        EXPECT_EQ(Start(c.arguments), c.exitCode) << m_err.toStdString();
        if (c.out) {
            EXPECT_EQ(m_out, c.out);
        }
        if (c.errContains) {
            EXPECT_TRUE(m_err.contains(c.errContains)) << m_err.toStdString();
        }
        EXPECT_EQ(QFile::exists(UserFile("session")), c.writesSession);
        EXPECT_EQ(QFile::exists(UserFile("recentfiles")), c.writesSession);
        EXPECT_EQ(QFile::exists(UserFile("settings")), c.writesSession) << "a first run";
    }
    EXPECT_EQ(Start({"--help"}), 0);
    EXPECT_TRUE(m_out.startsWith("Usage: tessel")) << m_out.toStdString();
}

TEST_F(TesselProgramTest, SessionFileNamedOnTheCommandLineIsUsedInstead)
{
    const QString own = m_home.filePath("own.session");
    ASSERT_EQ(Start({"-exit", own}), 0) << m_err.toStdString();
    EXPECT_EQ(m_out, "") << "the session file is not taken for a document";
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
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
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_TRUE(QFile::exists(UserFile("recentfiles")));
}

} // namespace
