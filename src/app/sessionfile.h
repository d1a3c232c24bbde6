#pragma once

#include "markup/knot.h"

#include <QString>

class TCommandLine;

enum class TSessionLoadStatus {
    NotLoaded = 0,  // Load has not run yet
    Missing = 1,    // the file does not exist
    Unreadable = 2, // the file exists but could not be read
    Loaded = 3,
};

// One per-user file of the shell (settings, recent files, session): a knot tree
// with the options of settings files, read at start and written back at exit.
// Neither Load nor Save ever throws; a missing or unwritable file must not stop
// the program, though a failed save is the caller's to report. The command line
// is not owned and must outlive Load.
class TSessionFile
{
public:
    TSessionFile();
    TSessionFile(const TSessionFile&) = delete;
    TSessionFile& operator=(const TSessionFile&) = delete;

    TCommandLine* CommandLine() const { return m_commandLine; }
    void SetCommandLine(TCommandLine* commandLine) { m_commandLine = commandLine; }
    // Extension without dot; an argument "*.<ext>" on the command line replaces the file.
    const QString& CommandLineSearchExt() const { return m_commandLineSearchExt; }
    void SetCommandLineSearchExt(const QString& ext) { m_commandLineSearchExt = ext; }
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

    TKnot& Knot() { return m_knot; }
    TSessionLoadStatus LoadStatus() const { return m_loadStatus; }

    // Takes a matching command-line argument as the file (as an absolute path),
    // then reads the knot from the file.
    void Load();
    // Names the root knot after the file and writes it in the 8-bit encoding of
    // settings files, replacing the old file as a whole. Answers the error's text
    // (naming the file and the reason), empty when the file was written; on
    // failure the old file stays as it was.
    QString Save();

private:
    TCommandLine* m_commandLine = nullptr;
    QString m_commandLineSearchExt;
    QString m_fileName;
    TKnot m_knot;
    TSessionLoadStatus m_loadStatus = TSessionLoadStatus::NotLoaded;
};

// The folder of the per-user files: dataFolder/company/product, created when
// missing. fallbackFolder when dataFolder or a name is empty or the folders cannot
// be created.
QString UserFilesFolder(const QString& dataFolder, const QString& company, const QString& product,
                        const QString& fallbackFolder);
// The same for this process: the system's per-user data folder, the application's
// organization and name, and the executable's folder as the fallback.
QString UserFilesFolder();
// The executable's file name without folder and extension: the base name of the
// per-user files.
QString ExecutableBaseName();
