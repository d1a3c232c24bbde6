/*
 * Loads and saves one settings tree, and works out the folder and base name for per-user files.
 * Load may replace m_fileName with a command-line argument, and Save then writes to that same
 * name, so the argument also decides where the data goes back. A TError ends here as a status or a
 * text.
 */
#include "app/sessionfile.h"

#include "app/commandline.h"
#include "foundation/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TSessionFile::TSessionFile()
{
    m_knot.SetTreeOptions(kSettingsTreeOptions);
}

void TSessionFile::Load()
{
    if (m_commandLine && !m_commandLineSearchExt.isEmpty()) {
        QString argument;
        // With the extension "abc" the pattern is "*.abc". Without a matching argument the name
        // set earlier stays.
        if (m_commandLine->GetFile(QString(u"*." + m_commandLineSearchExt), argument))
            m_fileName = QFileInfo(argument).absoluteFilePath();
    }
    try {
        m_knot.LoadFromFile(m_fileName);
        m_loadStatus = TSessionLoadStatus::Loaded;
    } catch (const TError&) {
        // Whatever an earlier load left must not pass for this file's content.
        m_knot.Clear();
        m_loadStatus = QFileInfo::exists(m_fileName) ? TSessionLoadStatus::Unreadable
                                                     : TSessionLoadStatus::Missing;
    }
}

QString TSessionFile::Save()
{
    // Only the last suffix is dropped: "a.b.xml" names the knot "a.b".
    m_knot.SetName(QFileInfo(m_fileName).completeBaseName());
    try {
        m_knot.SaveToFile(m_fileName);
    } catch (const TError& error) {
        return error.Message();
    }
    return QString();
}

QString UserFilesFolder(const QString& dataFolder, const QString& company, const QString& product,
                        const QString& fallbackFolder)
{
    // An empty part would make the path name some other folder, so it is refused before anything
    // is created.
    if (dataFolder.isEmpty() || company.isEmpty() || product.isEmpty())
        return fallbackFolder;
    const QString folder = QDir(dataFolder).filePath(company + u'/' + product);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return fallbackFolder;
    return QDir::cleanPath(folder);
}

QString UserFilesFolder()
{
    return UserFilesFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                           QCoreApplication::organizationName(),
                           QCoreApplication::applicationName(),
                           QCoreApplication::applicationDirPath());
}

QString ExecutableBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}
