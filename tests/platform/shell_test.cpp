/*
 * Checks that opening files and web addresses and running programs report failure as callers
 * expect, by return value or by a raised TError. The ShellOpen test also records the wait cursor
 * through a hook, which it must clear again because the hook captures a local. The RunAndWait
 * tests keep their files in the fixture's temporary folder and launch a script written there or
 * commands given by bare name.
 */
#include "platform/shell.h"

#include "foundation/error.h"
#include "platform/waitcursor.h"
#include "testsupport/qtprinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ShellOpen, MissingTargetsRaiseTheirTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    // A trailing slash makes the missing target count as a folder, and a file whose folder is
    // missing is reported as a path too.
    const std::pair<QString, QString> cases[] = {
        {base + "/missing.txt", "File not found: "},
        {base + "/missing/", "Path not found: "},
        {base + "/no/such/file.txt", "Path not found: "},
    };
    std::vector<bool> cursor;
    SetWaitCursorHook([&](bool waiting) { cursor.push_back(waiting); });
    for (const auto& [target, text] : cases) {
        SCOPED_TRACE(target.toStdString());
        try {
            ShellOpen(target, {}, TShellErrors::Raise);
            ADD_FAILURE() << "no error raised";
        } catch (const TError& error) {
            EXPECT_EQ(error.Message(), text + target);
        }
        EXPECT_FALSE(ShellOpen(target));
    }
    SetWaitCursorHook({});
    EXPECT_FALSE(IsWaiting());
    // Three targets, two calls each, one true and one false per call: 12 entries, so failing calls
    // restore the cursor as well.
    EXPECT_EQ(cursor.size(), 2 * std::size(cases) * 2);

    EXPECT_THROW(ShellOpen(QStringLiteral("no-such-program-for-tessel"), {QStringLiteral("x")},
                           TShellErrors::Raise),
                 TError);
}

TEST(OpenInBrowser, RefusesEverythingButWebAddresses)
{
    for (const char* address : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)",
                                "ftp://example.com/", "x-custom-handler:run", ""})
        EXPECT_FALSE(OpenInBrowser(QString::fromUtf8(address))) << address;
}

class RunAndWaitTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A program that prints its working folder and each argument in brackets.
    QString WriteEchoProgram()
    {
        // The file object closes on return, which flushes the script and lets it run: Linux
        // refuses to execute a file still open for writing.
        const QString path = m_dir.filePath(QStringLiteral("echo-args"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\npwd\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(RunAndWaitTest, ArgumentsArriveVerbatimInTheProgramsFolder)
{
    const QString program = WriteEchoProgram();
    const QString output = m_dir.filePath(QStringLiteral("out.txt"));
    // The old 1000 bytes are longer than the new output, so a tail of x would remain if the file
    // were not truncated.
    QFile stale(output);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(1000, 'x'));
    stale.close();

    ASSERT_TRUE(RunAndWait(program, {"a b", "$HOME;*", "'q'\"", ""}, -1, output));
    const QByteArray folder = QFileInfo(m_dir.path()).canonicalFilePath().toUtf8();
    EXPECT_EQ(ReadAll(output), folder + "\n[a b]\n[$HOME;*]\n['q'\"]\n[]\n");
}

TEST_F(RunAndWaitTest, AnswersWhetherTheProgramStarted)
{
    EXPECT_FALSE(RunAndWait(m_dir.filePath(QStringLiteral("missing")), {}));
    EXPECT_FALSE(RunAndWait(QStringLiteral("no-such-program-for-tessel"), {}));
    const QString plain = m_dir.filePath(QStringLiteral("plain.txt"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(RunAndWait(plain, {}));
    EXPECT_TRUE(RunAndWait(QStringLiteral("true"), {}));
}

TEST_F(RunAndWaitTest, StopsWaitingAtTheTimeout)
{
    QElapsedTimer timer;
    timer.start();
    // True means started, not finished: the program sleeps 60 seconds and the wait ends after 100
    // ms.
    EXPECT_TRUE(RunAndWait(QStringLiteral("sleep"), {QStringLiteral("60")}, 100));
    // Generous: the point is that it did not wait for the program to end.
    EXPECT_LT(timer.elapsed(), 30000);
}

} // namespace
