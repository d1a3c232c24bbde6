/*
 * Checks ShowInFileManager against a D-Bus daemon started for the test, with a fake service
 * answering where a desktop's file manager would. SetFileManagerSeams points the tested code at a
 * chosen bus address and at a lambda that notes folders in opened instead of opening them. One
 * test registers the fake, inspects the ShowItems calls it receives and then has it answer with an
 * error. The other leaves out the service or the bus itself and expects the containing folder to
 * be opened. Answers come through the event loop, so the first test has to pump events before it
 * can judge them.
 */
#include "platform/filemanager.h"

#include "testsupport/qtprinters.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

// A bus of the test's own, so that neither a desktop's file manager nor a
// missing one changes what the test sees.
class PrivateBus
{
public:
    // An early return leaves m_address empty, which is how the tests learn that no bus came up.
    PrivateBus()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty() || !m_folder.isValid())
            return;
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // No service folder is configured, so the bus cannot start a file manager by itself; a
        // service exists on it only if a test registers one.
        file.write(
            QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                .arg(m_folder.path())
                .toUtf8());
        file.close();
        // With unix:dir= the daemon picks the socket's name itself, so the address is known only
        // from the line it prints to descriptor 1, its standard output. --nofork keeps it the
        // direct child of m_daemon, so that kill() reaches it.
        m_daemon.start(program, {QStringLiteral("--config-file=") + config,
                                 QStringLiteral("--print-address=1"), QStringLiteral("--nofork")});
        if (!m_daemon.waitForStarted(5000))
            return;
        // One read may bring only part of the line, so this waits for a complete one, and gives up
        // when 5 seconds pass without output or the daemon ends.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // This must be the name the test gave to connectToBus. The connection goes first, while
        // its daemon still runs.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    const QString& Address() const { return m_address; }

private:
    // Declared before m_daemon and so destroyed after it: the folder with the socket and bus.conf
    // outlives the process.
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// Stands in for the desktop's file manager: records every call and answers it,
// with an error when told to. QtDBus calls it on its own thread.
class FakeFileManager : public QDBusVirtualObject
{
public:
    bool m_fail = false;

    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        {
            // The call is recorded before the reply is sent, so whoever has the answer also finds
            // the call in Calls(). The lock is released before sending.
            const std::lock_guard lock(m_mutex);
            m_calls.append(message);
        }
        connection.send(
            m_fail ? message.createErrorReply(QDBusError::Failed, QStringLiteral("cannot show"))
                   : message.createReply());
        // True tells QtDBus that the message was handled; otherwise it would answer with an error
        // of its own.
        return true;
    }
    QList<QDBusMessage> Calls() const
    {
        // The list is copied under the lock, so the caller can read it while further calls arrive.
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    QList<QDBusMessage> m_calls;
};

// Runs the event loop until done says so or a few seconds pass.
template<class Done> bool WaitUntil(Done done)
{
    const QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // processEvents returns as soon as nothing is pending, so the short sleep keeps the loop
        // from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

struct FileManager : ::testing::Test
{
    // QCoreApplication keeps references to argc and argv, so they must outlive it; being declared
    // before application, they do.
    int argc = 1;
    char name[16] = "platform_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    QTemporaryDir folder;
    QString file;
    QStringList opened;

    void SetUp() override
    {
        application = std::make_unique<QCoreApplication>(argc, argv);
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("notes.txt"));
        QFile created(file);
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    }
    // The installed lambda captures this, so it is dropped before the fixture goes away.
    void TearDown() override { SetFileManagerSeams({}); }

    void UseBus(const QString& address)
    {
        SetFileManagerSeams({address, [this](const QString& folder) {
                                 opened.append(folder);
                                 return true;
                             }});
    }
};

TEST_F(FileManager, AsksTheDesktopToShowTheItemAndOpensTheFolderWhenItFails)
{
    PrivateBus bus;
    if (bus.Address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection service =
        QDBusConnection::connectToBus(bus.Address(), QStringLiteral("fake-file-manager"));
    ASSERT_TRUE(service.isConnected());
    FakeFileManager fake;
    ASSERT_TRUE(
        service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake));
    ASSERT_TRUE(service.registerService(kService));
    UseBus(bus.Address());

    // A trailing separator names the same item.
    for (const QString& target : {file, QString(folder.path() + u'/')}) {
        SCOPED_TRACE(target.toStdString());
        // In the second round the first call is still recorded, so the wait needs a count above
        // the earlier one, not just a non-empty list.
        const qsizetype before = fake.Calls().size();
        EXPECT_TRUE(ShowInFileManager(target));
        ASSERT_TRUE(WaitUntil([&] { return fake.Calls().size() > before; }));
        const QDBusMessage call = fake.Calls().back();
        EXPECT_EQ(call.interface(), kService);
        EXPECT_EQ(call.member(), QStringLiteral("ShowItems"));
        ASSERT_EQ(call.arguments().size(), 2);
        QString item = target;
        if (item.endsWith(u'/'))
            item.chop(1);
        EXPECT_EQ(call.arguments()[0].toStringList(),
                  QStringList{QUrl::fromLocalFile(item).toString()});
        EXPECT_EQ(call.arguments()[1].toString(), QString());
    }
    // The answers arrive; a success opens nothing besides.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_TRUE(opened.isEmpty());

    fake.m_fail = true;
    // The result is true even though the fake refuses: the folder may open later, once the error
    // reply has gone through the event loop.
    EXPECT_TRUE(ShowInFileManager(file));
    ASSERT_TRUE(WaitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{folder.path()});
    // The fake is destroyed before bus closes the connection, so it is unregistered while still
    // alive.
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

TEST_F(FileManager, WithoutAFileManagerOrABusTheContainingFolderOpens)
{
    PrivateBus bus;
    const QString nowhere = QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("none"));
    for (const QString& address : {bus.Address(), nowhere}) {
        if (address.isEmpty())
            continue; // no dbus-daemon: the bus that is not there still counts
        SCOPED_TRACE(address.toStdString());
        UseBus(address);
        opened.clear();
        EXPECT_TRUE(ShowInFileManager(file));
        // No events are pumped here: the folder must already have been opened when
        // ShowInFileManager returns.
        EXPECT_EQ(opened, QStringList{folder.path()});
    }
    // What does not exist is not shown, nor is anything opened for it.
    opened.clear();
    EXPECT_FALSE(ShowInFileManager(folder.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(ShowInFileManager(QString()));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
