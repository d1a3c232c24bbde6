/*
 * Configures, loads and saves the three session files as a group. The constructor must come first,
 * as it gives each file its name and command line, which Load and SaveAtExit rely on. A failed
 * save is noted and the remaining files are still written.
 */
#include "app/global.h"

#include <QDir>

TGlobal::TGlobal(TCommandLine& commandLine, const QString& folder, const QString& baseName)
    : m_commandLine(commandLine)
{
    const QDir dir(folder);
    auto setUp = [&](TSessionFile& file, const QString& ext) {
        file.SetCommandLine(&commandLine);
        file.SetCommandLineSearchExt(ext);
        // Folder "/data" and base name "app" give "/data/app.session" for the extension "session".
        file.SetFileName(dir.filePath(baseName + u'.' + ext));
    };
    setUp(m_settingsFile, QStringLiteral("settings"));
    setUp(m_recentFilesFile, QStringLiteral("recentfiles"));
    setUp(m_sessionFile, QStringLiteral("session"));
}

void TGlobal::Load()
{
    m_settingsFile.Load();
    m_recentFilesFile.Load();
    m_sessionFile.Load();
}

QStringList TGlobal::SaveAtExit()
{
    QStringList errors;
    auto save = [&errors](TSessionFile& file) {
        const QString error = file.Save();
        if (!error.isEmpty())
            errors.append(error);
    };
    save(m_sessionFile);
    save(m_recentFilesFile);
    // Rewriting unchanged settings would only risk losing a file the user edited
    // while the program ran.
    if (m_settingsChanged) {
        save(m_settingsFile);
        m_settingsChanged = false;
    }
    return errors;
}
