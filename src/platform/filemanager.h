#pragma once

#include <QString>

#include <functional>

// Showing a file or folder selected in the desktop's file manager. The desktop
// is asked over the D-Bus session bus (org.freedesktop.FileManager1 ShowItems);
// when no bus or no file manager service is there, or the call fails, the
// containing folder is opened instead.

// Shows path (a file or a folder; a trailing separator is ignored) selected in
// its folder. Nothing happens when it does not exist. Answers whether the request
// went out: the file manager's answer comes later, and a failure then still opens
// the folder. Call on the main thread, whose event loop delivers that answer.
bool ShowInFileManager(const QString& path);

// The seams of ShowInFileManager, for tests. An empty bus address means the
// session bus; an empty opener means ShellOpen of the folder.
struct TFileManagerSeams
{
    QString busAddress;
    std::function<bool(const QString& folder)> openFolder;
};
void SetFileManagerSeams(TFileManagerSeams seams);
