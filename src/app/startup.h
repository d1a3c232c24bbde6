#pragma once

#include <QString>

class QTextStream;
class TCommandLine;
class TGlobal;

// Qt aborts when it finds no display; without one (and without a platform chosen
// by the user) the offscreen platform lets the program still run its batch work.
// Must run before the application object is created. True when it chose offscreen.
bool SelectOffscreenPlatformWithoutDisplay();

// What the program does between creating the application object and its end:
// --help and --version, then reading the settings and session files, the batch
// work of "-exit" or else the main window, and writing the session files back.
// Nothing given is owned.
class TStartup
{
public:
    TStartup(TCommandLine& commandLine, QTextStream& out, QTextStream& err);

    // The exit code of the process (TExitCode, batchrunner.h).
    int Run();

private:
    enum class TWindowStart { Normal, AfterBatch };

    void WriteHelp();
    static bool CanShowWindows();
    // The main window, run until it closes, which writes the session files; after
    // a batch it opens no documents of the command line (the batch used them up).
    // Without a display it says so, writes the session files and answers
    // TExitCode::NoWindow.
    int RunWindow(TGlobal& global, TWindowStart start);
    // Writes the session files at the end of a run without a window; their
    // errors go to standard error.
    void SaveWithoutWindow(TGlobal& global);
    // A batch run that ends the program leaves no argument for anyone else.
    void ReportUnusedArguments();

    TCommandLine& m_commandLine;
    QTextStream& m_out;
    QTextStream& m_err;
};
