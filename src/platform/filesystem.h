#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

// Folders of the system and file operations the program needs beyond QFile and
// QDir. Folder names come back in Qt's form ("/" separators) with a trailing "/".

// The folder of the running executable.
QString ProgramFolder();
// The system's folder for temporary files.
QString TempFolder();
// The folder of the system's own configuration: "/etc/" outside Windows, where
// system-wide settings live as they do in the Windows folder; the Windows folder
// on Windows.
QString WindowsFolder();

enum class TListExtension { Drop, Keep };
enum class TListFolder { Without, With };

// Appends, in name order, the names of the files in folder that match mask (any
// hidden or system files too; the mask ignores letter case, so "*.txt" finds
// "A.TXT" written on Windows). The extension is dropped unless kept; the folder,
// with a trailing separator, is put in front when asked.
void ListFiles(const QString& folder, const QString& mask, QStringList& list,
               TListExtension extension, TListFolder withFolder);
// Appends, in name order, the names of folder's sub-folders that do not start
// with ".".
void ListFolders(const QString& folder, QStringList& list);

// A new file of its own, open for reading and writing.
struct TUniqueFile
{
    QString fileName;
    std::unique_ptr<QFile> file;
};

// Creates the first file named by nameFormat with "%d" replaced by 1, 2, 3, ...
// (then "." and extension when extension is not empty) that does not exist yet,
// in folder or, when folder is empty, in TempFolder. The file is created with
// exclusive semantics, so a name another process takes in between is skipped
// rather than opened. Throws TError when the file cannot be created for another
// reason (a missing or read-only folder, a format without "%d" whose one name is
// taken).
TUniqueFile CreateUniqueFile(const QString& nameFormat, const QString& extension,
                             const QString& folder = QString());

enum class TTrashProgress { Hidden, Shown };
enum class TTrashErrors { Hidden, Shown };

// Moves a file or a folder (with its content) to the user's trash without asking.
// The move itself shows no progress; with progress and errors both shown, a
// failure is reported in a message box, otherwise nothing is shown at all.
// Answers whether the item is in the trash now.
bool DeleteToRecycleBin(const QString& path, TTrashProgress progress, TTrashErrors errors);
