#include "platform/filemanager.h"

#include "platform/shell.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kInterface = QStringLiteral("org.freedesktop.FileManager1");
// A file manager started by the bus for this call may take a while to answer.
constexpr int kCallTimeoutMs = 20000;

TFileManagerSeams& Seams()
{
    static TFileManagerSeams seams;
    return seams;
}

bool OpenFolder(const QString& folder)
{
    if (Seams().openFolder)
        return Seams().openFolder(folder);
    return ShellOpen(folder);
}

QDBusConnection Bus()
{
    const QString& address = Seams().busAddress;
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    // One named connection per address, kept by QtDBus until disconnected.
    return QDBusConnection::connectToBus(address, QStringLiteral("tessel-file-manager:") + address);
}

// Whether some program serves the file manager interface now or can be started
// by the bus to serve it.
bool HasFileManager(const QDBusConnection& bus)
{
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon)
        return false;
    if (daemon->isServiceRegistered(kService).value())
        return true;
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

} // namespace

void SetFileManagerSeams(TFileManagerSeams seams)
{
    Seams() = std::move(seams);
}

bool ShowInFileManager(const QString& path)
{
    QString item = path;
    while (item.size() > 1 && (item.endsWith(u'/') || item.endsWith(u'\\')))
        item.chop(1);
    const QFileInfo info(item);
    if (item.isEmpty() || !info.exists())
        return false;
    const QString folder = info.absolutePath();

    QDBusConnection bus = Bus();
    if (!bus.isConnected() || !HasFileManager(bus))
        return OpenFolder(folder);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kInterface,
                                                       QStringLiteral("ShowItems"));
    // The startup id lets the desktop raise the window without a focus-stealing
    // warning; we have none to give.
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher* finished) {
                         if (finished->isError())
                             OpenFolder(folder);
                         finished->deleteLater();
                     });
    return true;
}
