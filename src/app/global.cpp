/*
 * Keeps the settings tree, its file and the interface language in step. Load fills the tree from
 * the file or with first-run defaults, and only then starts to listen, so that first filling does
 * not write the file back. After that a change to a setting goes through SettingsChanged to
 * SaveSettings. The settings file's knot only carries values between tree and file and is emptied
 * after each use.
 */
#include "app/global.h"

#include "app/settings.h"
#include "foundation/localization.h"
#include "properties/onevalueproperty.h"

#include <QDir>
#include <QFileInfo>

TGlobal::TGlobal(TCommandLine& commandLine, const QString& folder, const QString& baseName)
    : m_commandLine(commandLine)
{
    Localization().SetFallbackLanguage(kEnglishLanguage);
    Localization().SetLanguage(kEnglishLanguage);
    m_settings = std::make_unique<TSettings>();

    const QDir dir(folder);
    auto setUp = [&](TSessionFile& file, const QString& ext) {
        file.SetCommandLine(&commandLine);
        file.SetCommandLineSearchExt(ext);
        // With the base name "demo" the first file becomes "demo.settings" in the folder.
        file.SetFileName(dir.filePath(baseName + u'.' + ext));
    };
    setUp(m_settingsFile, QStringLiteral("settings"));
    setUp(m_recentFilesFile, QStringLiteral("recentfiles"));
    setUp(m_sessionFile, QStringLiteral("session"));
}

bool TGlobal::IsSessionFileName(const QString& fileName)
{
    // As the command line matches them: by the extension, ignoring case.
    const QString suffix = QFileInfo(fileName).suffix();
    // These must stay the extensions used in the constructor. Only the last one of a name counts:
    // "A.SESSION" matches, "a.session.txt" does not.
    for (const char* ext : {"settings", "recentfiles", "session"})
        if (suffix.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TGlobal::~TGlobal()
{
    // Without a call of Load nothing was registered. The settings tree is still alive here, as
    // members are destroyed after this body.
    if (m_watching) {
        m_settings->General().Language().RemoveNotify(
            TItfNotifyEvent::Bind<&TGlobal::LanguageChanged>(this));
        m_settings->RemoveNotify(TItfNotifyEvent::Bind<&TGlobal::SettingsChanged>(this));
    }
}

void TGlobal::Load()
{
    m_settingsFile.Load();
    m_recentFilesFile.Load();
    m_sessionFile.Load();

    // Only a missing file counts as a first run; with any other status the tree is loaded from the
    // knot.
    if (m_settingsFile.LoadStatus() == TSessionLoadStatus::Missing) {
        m_settings->BroadcastFirstStart();
        // The translator starts from the language the user works in.
        if (auto* from = dynamic_cast<TStringProperty*>(
                m_settings->Find({"Sheet", "Localization", "Translate", "FromLanguage"})))
            from->SetValue(m_settings->General().Language().Value());
        m_settingsNotYetWritten = true;
    } else {
        m_settings->LoadFromKnot(m_settingsFile.Knot());
    }
    m_settingsFile.Knot().Clear();

    // A second Load must not register the handlers twice.
    if (!m_watching) {
        m_settings->General().Language().AddNotify(
            TItfNotifyEvent::Bind<&TGlobal::LanguageChanged>(this));
        m_settings->AddNotify(TItfNotifyEvent::Bind<&TGlobal::SettingsChanged>(this));
        m_watching = true;
    }
    // The language handler was not yet registered while a first Load filled the tree, so the
    // language is applied directly.
    ApplyLanguage();
}

void TGlobal::ApplyLanguage()
{
    const TLanguageId language =
        Localization().LanguageFromCode(m_settings->General().Language().Value());
    // A code that yields no language id selects the fallback language.
    Localization().SetLanguage(language ? language : Localization().FallbackLanguage());
}

void TGlobal::LanguageChanged(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
{
    if (code == kPropertyChangedNotify)
        ApplyLanguage();
}

void TGlobal::SettingsChanged(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
{
    if (code != kPropertyChangedNotify)
        return;
    // A file that cannot be written now is tried again at exit, where its error
    // is shown once rather than at every change.
    m_settingsNotYetWritten = true;
    SaveSettings();
}

QString TGlobal::SaveSettings()
{
    m_settings->SaveToKnot(m_settingsFile.Knot());
    const QString error = m_settingsFile.Save();
    // Emptied after a failed save as well; the tree still holds the values, and the next save
    // fills the knot again.
    m_settingsFile.Knot().Clear();
    if (error.isEmpty())
        m_settingsNotYetWritten = false;
    return error;
}

QStringList TGlobal::SaveAtExit()
{
    QStringList errors;
    // A failed save adds its text and does not stop the ones that follow.
    auto save = [&errors](TSessionFile& file) {
        const QString error = file.Save();
        if (!error.isEmpty())
            errors.append(error);
    };
    save(m_sessionFile);
    save(m_recentFilesFile);
    // Rewriting settings that are in their file already would only risk losing
    // changes the user made to it while the program ran.
    if (m_settingsNotYetWritten) {
        const QString error = SaveSettings();
        if (!error.isEmpty())
            errors.append(error);
    }
    return errors;
}
