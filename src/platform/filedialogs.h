#pragma once

#include <QString>

#include <functional>
#include <optional>

// The system's folder, open-file and save-file dialogs. The dialogs themselves belong to
// the application layer, which installs the hooks; lower layers only ask. Without
// a hook (batch runs, tests) every dialog answers "cancelled" at once. Call on the
// main thread.

struct TFileDialogHooks
{
    // The chosen folder, or nothing when cancelled; startFolder may be empty.
    std::function<std::optional<QString>(const QString& title, const QString& startFolder)>
        chooseFolder;
    // The chosen file, or nothing when cancelled. filter is in Qt's form ("Text
    // (*.txt);;All files (*)"), empty for all files; start is a file or a folder
    // to open at, or empty.
    std::function<std::optional<QString>(const QString& title, const QString& filter,
                                         const QString& start)>
        chooseOpenFile;
};

// Empty members remove the installed ones.
void SetFileDialogHooks(TFileDialogHooks hooks);

// The file to write, or nothing when cancelled; the dialog asks before replacing
// an existing file. filter and start as for chooseOpenFile; defaultSuffix
// (without the dot, may be empty) is added to a name typed without an extension.
using TSaveFileDialogHook =
    std::function<std::optional<QString>(const QString& title, const QString& filter,
                                         const QString& start, const QString& defaultSuffix)>;
// An empty hook removes the installed one.
void SetSaveFileDialogHook(TSaveFileDialogHook hook);

std::optional<QString> ChooseFolder(const QString& title, const QString& startFolder);
// filter may be written the Windows way, "Text files|*.txt|All files|*.*": pairs
// of description and masks separated by "|", masks separated by ";". It is handed
// to the hook in Qt's form.
std::optional<QString> ChooseOpenFile(const QString& title, const QString& filter,
                                      const QString& start);

// filter as for ChooseOpenFile.
std::optional<QString> ChooseSaveFile(const QString& title, const QString& filter,
                                      const QString& start, const QString& defaultSuffix);

// A Windows-style filter in Qt's form; a text without "|" comes back unchanged.
QString QtFileDialogFilter(const QString& filter);
