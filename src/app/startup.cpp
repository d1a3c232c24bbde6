#include "app/startup.h"

#include "app/batchrunner.h"
#include "app/commandline.h"
#include "app/cursors.h"
#include "app/desktophooks.h"
#include "app/global.h"
#include "app/mainform.h"
#include "app/programicon.h"
#include "app/sessionfile.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>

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
    m_out << "Usage: tessel [-exit] [FILE...]\n"
             "An editor for structured documents.\n"
             "\n"
             "  FILE              a document to read (any argument with a dot)\n"
             "  -exit             process the documents and end without a window\n"
             "  -readonly         show the document without letting it be changed\n"
             "  NAME.settings     read the settings from this file and write them back to it\n"
             "  NAME.recentfiles  the same for the list of recent files\n"
             "  NAME.session      the same for window places\n"
             "  --help            show this help and end\n"
             "  --version         show the version and end\n";
    m_out.flush();
}

bool TStartup::CanShowWindows()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // The offscreen platform draws into memory only: fine for tests that drive
    // the window themselves, never for a user.
    return QGuiApplication::platformName() != u"offscreen";
}

int TStartup::RunWindow(TGlobal& global)
{
    TMainForm form(global);
    form.show();
    // Closing the window writes the layout, the session and the recent files.
    return QApplication::exec();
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

    const bool batch = m_commandLine.HasSwitch(u"-exit");
    if (!batch) {
        // Cursors are pixmaps, which need a GUI application; a batch run shows none.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            RegisterProgramCursors();
            QGuiApplication::setWindowIcon(ProgramIcon());
        }
        if (!CanShowWindows()) {
            // A window nobody sees would wait for ever for a user to close it.
            m_err << "tessel: there is no display to show the window on; -exit processes the "
                     "documents without one"
                  << Qt::endl;
            return kNoDisplayExitCode;
        }
        InstallDesktopHooks();
        return RunWindow(global);
    }
    const TBatchStatus status = TBatchRunner(m_commandLine, m_out, m_err).Run();

    // Losing the settings or the session silently would surprise the user at the
    // next start; a batch run has no window to show it in.
    for (const QString& error : global.SaveAtExit()) {
        if (batch)
            m_err << error << Qt::endl;
        else
            ShowMessageBox(error, QString(), {TMessageButtons::Ok, TMessageIcon::Error});
    }
    return static_cast<int>(status);
}
