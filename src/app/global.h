#pragma once

#include "app/sessionfile.h"
#include "foundation/itfobject.h"

#include <QStringList>

#include <memory>

class TCommandLine;
class TSettings;

// The application-wide data: the settings tree and the three per-user session
// files, named folder/baseName.<ext> unless the command line names a file with
// that extension. Creating it makes English the interface language and its
// fallback; Load reads the files and chooses the interface language, which
// from then on follows the setting "General"/"Language". After Load every change
// of a setting writes the settings file at once. The command line is not owned
// and must outlive the object; only one TGlobal may exist at a time, as the
// tree carries the program-wide settings groups.
class TGlobal
{
public:
    TGlobal(TCommandLine& commandLine, const QString& folder, const QString& baseName);
    // Whether the command line would take fileName for one of the three session
    // files instead of a document.
    static bool IsSessionFileName(const QString& fileName);
    ~TGlobal();
    TGlobal(const TGlobal&) = delete;
    TGlobal& operator=(const TGlobal&) = delete;

    TCommandLine& CommandLine() { return m_commandLine; }
    TSessionFile& SettingsFile() { return m_settingsFile; }
    TSessionFile& RecentFilesFile() { return m_recentFilesFile; }
    TSessionFile& SessionFile() { return m_sessionFile; }
    TSettings& Settings() { return *m_settings; }

    // Reads settings, recent files and session, in this order. Without a settings
    // file (a first run) the settings get the defaults that depend on the system,
    // to be written at exit; otherwise they are read from the file.
    void Load();
    // Whether the settings differ from their file: set on a first run and after
    // a change that could not be written.
    bool SettingsNotYetWritten() const { return m_settingsNotYetWritten; }
    // Writes the settings file now. Answers the error's text, empty when the
    // file was written.
    QString SaveSettings();
    // Writes the session and the recent files, and the settings when they are
    // not written yet. Answers the texts of the saves that failed, in that order.
    QStringList SaveAtExit();

private:
    void ApplyLanguage();
    void LanguageChanged(TItfObject* sender, TNotifyCode code, TNotifyParam, TNotifyParam);
    void SettingsChanged(TItfObject* sender, TNotifyCode code, TNotifyParam, TNotifyParam);

    TCommandLine& m_commandLine;
    std::unique_ptr<TSettings> m_settings;
    TSessionFile m_settingsFile;
    TSessionFile m_recentFilesFile;
    TSessionFile m_sessionFile;
    bool m_settingsNotYetWritten = false;
    bool m_watching = false;
};
