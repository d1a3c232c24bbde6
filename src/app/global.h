#pragma once

#include "app/sessionfile.h"

#include <QStringList>

class TCommandLine;

// The application-wide data: the three per-user session files, named
// folder/baseName.<ext> unless the command line names a file with that extension.
// The command line is not owned and must outlive the object.
class TGlobal
{
public:
    TGlobal(TCommandLine& commandLine, const QString& folder, const QString& baseName);

    TCommandLine& CommandLine() { return m_commandLine; }
    TSessionFile& SettingsFile() { return m_settingsFile; }
    TSessionFile& RecentFilesFile() { return m_recentFilesFile; }
    TSessionFile& SessionFile() { return m_sessionFile; }

    // Reads settings, recent files and session, in this order.
    void Load();
    // Writes the session and the recent files, and the settings when they changed.
    // Answers the texts of the saves that failed, in that order.
    QStringList SaveAtExit();

    void SetSettingsChanged() { m_settingsChanged = true; }
    bool SettingsChanged() const { return m_settingsChanged; }

private:
    TCommandLine& m_commandLine;
    TSessionFile m_settingsFile;
    TSessionFile m_recentFilesFile;
    TSessionFile m_sessionFile;
    bool m_settingsChanged = false;
};
