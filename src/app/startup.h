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
// --help and --version, then reading the session files, the batch work and
// writing the session files back to the per-user folder. Nothing given is owned.
class TStartup
{
public:
    TStartup(TCommandLine& commandLine, QTextStream& out, QTextStream& err);

    // The exit code of a start without -exit when no window can be shown.
    static constexpr int kNoDisplayExitCode = 4;

    // The exit code of the process.
    int Run();

private:
    void WriteHelp();
    static bool CanShowWindows();
    // Shows the main window and runs the event loop until it closes.
    int RunWindow(TGlobal& global);

    TCommandLine& m_commandLine;
    QTextStream& m_out;
    QTextStream& m_err;
};
