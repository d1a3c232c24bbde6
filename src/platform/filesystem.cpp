#include "platform/filesystem.h"

#include "foundation/error.h"
#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString WithTrailingSeparator(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder.append(u'/');
    return folder;
}

// A name counts as taken when anything stands there, a dangling link included:
// exclusive creation fails on those too.
bool NameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void ShowTrashError(const QString& path, TTrashProgress progress, TTrashErrors errors)
{
    if (progress == TTrashProgress::Shown && errors == TTrashErrors::Shown)
        ShowMessageBox(QStringLiteral("Can not move to the trash: %1").arg(path), QString(),
                       {TMessageButtons::Ok, TMessageIcon::Error});
}

// Qt 6.4 does not create the user's data folder before it sets up the trash in it,
// and when that folder is missing it "succeeds" by moving the item into "files/"
// below the current directory, answering a relative path. Creating the folder first
// avoids that; should it happen anyway, the item is put back where it was.
bool MoveToTrash(const QString& path)
{
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataFolder.isEmpty())
        QDir().mkpath(dataFolder);

    QString pathInTrash;
    if (!QFile::moveToTrash(path, &pathInTrash))
        return false;
    if (pathInTrash.isEmpty() || QFileInfo(pathInTrash).isAbsolute())
        return true;

    const QFileInfo misplaced(pathInTrash);
    const QString absoluteMisplaced = misplaced.absoluteFilePath();
    QDir().rename(absoluteMisplaced, path);
    const QDir filesFolder = misplaced.absoluteDir();
    QDir infoFolder = filesFolder;
    if (infoFolder.cdUp() && infoFolder.cd(QStringLiteral("info"))) {
        QFile::remove(infoFolder.filePath(misplaced.fileName() + QStringLiteral(".trashinfo")));
        infoFolder.rmdir(infoFolder.absolutePath());
    }
    filesFolder.rmdir(filesFolder.absolutePath());
    return false;
}

} // namespace

QString ProgramFolder()
{
    QString folder;
    if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
    else
        folder = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
#endif
    return WithTrailingSeparator(folder);
}

QString TempFolder()
{
    return WithTrailingSeparator(QDir::tempPath());
}

QString WindowsFolder()
{
#ifdef Q_OS_WIN
    return WithTrailingSeparator(QDir::fromNativeSeparators(qEnvironmentVariable("SystemRoot")));
#else
    return QStringLiteral("/etc/");
#endif
}

void ListFiles(const QString& folder, const QString& mask, QStringList& list,
               TListExtension extension, TListFolder withFolder)
{
    QDir dir(folder);
    dir.setNameFilters({mask});
    // Without QDir::CaseSensitive the name filters ignore case.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    const QString prefix =
        withFolder == TListFolder::With ? WithTrailingSeparator(folder) : QString();
    for (const QFileInfo& info : dir.entryInfoList()) {
        const QString name =
            extension == TListExtension::Keep ? info.fileName() : info.completeBaseName();
        list.append(prefix + name);
    }
}

void ListFolders(const QString& folder, QStringList& list)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (!name.startsWith(u'.'))
            list.append(name);
    }
}

TUniqueFile CreateUniqueFile(const QString& nameFormat, const QString& extension,
                             const QString& folder)
{
    const QString base = WithTrailingSeparator(folder.isEmpty() ? TempFolder() : folder);
    const qsizetype placeholder = nameFormat.indexOf(QStringLiteral("%d"));
    const QString suffix = extension.isEmpty() ? QString() : QStringLiteral(".") + extension;

    for (qint64 number = 1;; ++number) {
        QString name = nameFormat;
        if (placeholder >= 0)
            name.replace(placeholder, 2, QString::number(number));
        const QString path = base + name + suffix;

        auto file = std::make_unique<QFile>(path);
        if (file->open(QIODevice::ReadWrite | QIODevice::NewOnly))
            return {path, std::move(file)};
        // Only a taken name is worth another number; any other failure would repeat
        // for every number.
        if (placeholder < 0 || !NameTaken(path))
            throw TError(CannotCreateFileText(path, file->errorString()));
    }
}

bool DeleteToRecycleBin(const QString& path, TTrashProgress progress, TTrashErrors errors)
{
    QString target = path;
    while (target.size() > 1 && (target.endsWith(u'/') || target.endsWith(u'\\')))
        target.chop(1);
    if (!NameTaken(target)) {
        ShowTrashError(path, progress, errors);
        return false;
    }
    if (!MoveToTrash(target)) {
        ShowTrashError(path, progress, errors);
        return false;
    }
    return true;
}
