#include "app/startup.h"

#include "app/batchrunner.h"
#include "app/commandline.h"
#include "app/cursors.h"
#include "app/desktophooks.h"
#include "app/global.h"
#include "app/mainform.h"
#include "app/programicon.h"
#include "app/sessionfile.h"
#include "app/settings.h"
#include "documents/documentor.h"
#include "platform/sound.h"
#include "processing/schemedescriptor.h"
#include "properties/onevalueproperty.h"

#include <QApplication>
#include <QTextStream>

#include <utility>
#include <vector>

namespace {

TBatchRunner::TBackup BackupOf(TGlobal& global)
{
    return global.Settings().Misc().BackupOnSave().Value() ? TBatchRunner::TBackup::OnSave
                                                           : TBatchRunner::TBackup::Off;
}

// Keeps the main window's backup copies in step with "BackupOnSave" while both
// exist.
class TBackupFollower
{
public:
    TBackupFollower(TMainForm& form, TBooleanProperty& setting) : m_form(form), m_setting(setting)
    {
        m_form.SetBackupOnSave(m_setting.Value());
        m_setting.AddNotify(TItfNotifyEvent::Bind<&TBackupFollower::Changed>(this));
    }
    ~TBackupFollower()
    {
        m_setting.RemoveNotify(TItfNotifyEvent::Bind<&TBackupFollower::Changed>(this));
    }
    TBackupFollower(const TBackupFollower&) = delete;
    TBackupFollower& operator=(const TBackupFollower&) = delete;

private:
    void Changed(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam)
    {
        m_form.SetBackupOnSave(m_setting.Value());
    }

    TMainForm& m_form;
    TBooleanProperty& m_setting;
};

} // namespace

bool SelectOffscreenPlatformWithoutDisplay()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

TStartup::TStartup(TCommandLine& commandLine, QTextStream& out, QTextStream& err)
    : m_commandLine(commandLine), m_out(out), m_err(err)
{
}

void TStartup::WriteHelp()
{
    // The verbs are those of the kind every file opens as.
    std::vector<std::pair<QString, QString>> verbs;
    if (const TSchemeDescriptor* kind = SchemeDescriptors().DefaultDescriptor()) {
        std::vector<TVerbName> names;
        kind->VerbNames(names);
        for (const TVerbName& verb : names) {
            QString usage = u'-' + verb.name;
            QStringList parameters;
            kind->VerbParameterNames(verb.verb, parameters);
            for (const QString& parameter : std::as_const(parameters))
                usage += QStringLiteral(" [%1=VALUE]").arg(parameter);
            const QString caption = kind->VerbCaption(verb.verb).caption.remove(u'&');
            verbs.emplace_back(usage, QStringLiteral("run \"%1\" on the first document")
                                          .arg(caption.isEmpty() ? verb.name : caption));
        }
    }
    std::vector<std::pair<QString, QString>> rows = {
        {"FILE", "a document (any argument with a dot)"},
        {"-exit", "process the documents and end without a window"},
        {"-save", "with -exit: save each document when done with it"},
        {"", "(with backups on in the settings, the old file is"},
        {"", "kept as NAME.~tsl first)"},
        {"-readonly", "open the document in the window read-only"},
    };
    rows.insert(rows.end(), verbs.begin(), verbs.end());
    rows.insert(rows.end(), {
                                {"NAME.settings", "use this settings file instead of the user's"},
                                {"NAME.recentfiles", "the same for the list of recent files"},
                                {"NAME.session", "the same for window places"},
                                {"--help", "show this help and end"},
                                {"--version", "show the version and end"},
                            });
    qsizetype width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size());

    m_out << "Usage: tessel [SWITCH...] [FILE...]\n"
             "An editor for structured documents. Without -exit the documents open in\n"
             "the editor window.\n"
             "\n";
    for (const auto& row : rows)
        m_out << "  " << row.first.leftJustified(width + 2) << row.second << '\n';
    m_out << "\n"
             "Switches ignore letter case. A verb switch works with -exit and, with its\n"
             "parameters, acts on the first document only; each argument is used once.\n"
             "\n"
             "Exit codes:\n"
             "  0  every document was opened and processed without errors\n"
             "  1  a document could not be opened (the others were processed)\n"
             "  2  processing or saving reported an error\n"
             "  3  the document window could not be shown\n";
    m_out.flush();
}

int TStartup::Run()
{
    if (m_commandLine.HasSwitch(u"--help")) {
        WriteHelp();
        return 0;
    }
    if (m_commandLine.HasSwitch(u"--version")) {
        m_out << "tessel " << TESSEL_VERSION << Qt::endl;
        return 0;
    }

    TGlobal global(m_commandLine, UserFilesFolder(), ExecutableBaseName());
    // Before anything else looks at the arguments: the session files take theirs
    // first, so "x.settings" is never mistaken for a document.
    global.Load();

    if (!m_commandLine.HasSwitch(u"-exit"))
        return RunWindow(global, TWindowStart::Normal);

    TBatchRunner runner(m_commandLine, BackupOf(global), m_out, m_err);
    runner.Run();
    const int exitCode = static_cast<int>(runner.ExitCode());
    if (runner.ExitRequested()) {
        ReportUnusedArguments();
        SaveWithoutWindow(global);
    } else {
        // A document that could not be opened is for the user to see to in the
        // window; the batch's own code tells the caller what went wrong.
        RunWindow(global, TWindowStart::AfterBatch);
    }
    return exitCode;
}

bool TStartup::CanShowWindows()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // The offscreen platform draws into memory only: fine for tests that drive
    // the window themselves, never for a user.
    return QGuiApplication::platformName() != u"offscreen";
}

int TStartup::RunWindow(TGlobal& global, TWindowStart start)
{
    if (!CanShowWindows()) {
        // A window nobody sees would wait for ever for a user to close it.
        m_err << "tessel: there is no display to show the window on; -exit processes the "
                 "documents without one"
              << Qt::endl;
        SaveWithoutWindow(global);
        return static_cast<int>(TExitCode::NoWindow);
    }
    RegisterProgramCursors();
    QGuiApplication::setWindowIcon(ProgramIcon());
    InstallDesktopHooks();

    // The interface's sounds follow "Sounds" while the window runs.
    ProgramSoundPlayer().SetSettings(&global.Settings().Sounds());
    TMainForm form(global);
    const TBackupFollower backups(form, global.Settings().Misc().BackupOnSave());
    if (start == TWindowStart::AfterBatch) {
        TDocumentorOptions options = form.Documentor().Options();
        options.setFlag(TDocumentorOption::doOpenFilesFromCommandLine, false);
        form.Documentor().SetOptions(options);
    }
    form.show();
    // Closing the window writes the layout, the session and the recent files.
    const int exitCode = QApplication::exec();
    ProgramSoundPlayer().SetSettings(nullptr);
    return exitCode;
}

void TStartup::SaveWithoutWindow(TGlobal& global)
{
    // Losing the settings or the session silently would surprise the user at the
    // next start; without a window standard error is the place to say so.
    for (const QString& error : global.SaveAtExit())
        m_err << error << Qt::endl;
}

void TStartup::ReportUnusedArguments()
{
    for (const QString& argument : m_commandLine.Arguments())
        m_err << "tessel: argument not used: " << argument << Qt::endl;
}
