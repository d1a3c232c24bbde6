#pragma once

// Helpers of the tests that watch saving programs from outside: running one to
// its end, killing one at a random moment, and looking at what a folder holds.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

struct TProcessRun
{
    int exitCode = -1; // -1: crashed or did not finish
    QByteArray out;
};

// Runs program to its end, with extra environment entries "NAME=value".
inline TProcessRun RunProcess(const QString& program, const QStringList& arguments,
                              const QStringList& environment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString() << " did not finish";
    TProcessRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAll();
    return run;
}

// Starts program, waits until it wrote its first output (when asked) and then
// for a random time up to maxDelay, and kills it with SIGKILL.
inline void KillAtRandom(const QString& program, const QStringList& arguments,
                         std::chrono::microseconds maxDelay, std::mt19937& random,
                         bool waitForOutput)
{
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    if (waitForOutput) {
        ASSERT_TRUE(process.waitForReadyRead(30000)) << program.toStdString() << " said nothing";
    }
    std::uniform_int_distribution<long> delay(0, long(maxDelay.count()));
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    process.kill();
    process.waitForFinished(30000);
}

inline QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

inline void WriteFileContent(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Everything in folder except the names given, in name order.
inline QStringList OtherEntries(const QString& folder, const QStringList& expected)
{
    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : expected)
        entries.removeAll(name);
    return entries;
}

// A document of about the given size in knot markup, one paragraph knot per line.
inline QByteArray SampleDocument(const char* word, int lines)
{
    QByteArray text = "\xEF\xBB\xBF<Document FormatVersion=\"1.2\">\r\n";
    for (int i = 0; i < lines; ++i)
        text += "\t<Para Text=\"" + QByteArray(word) + ' ' + QByteArray::number(i) + "\"/>\r\n";
    return text + "</Document>\r\n";
}
