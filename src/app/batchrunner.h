#pragma once

#include <QString>

class QTextStream;
class TCommandLine;

// Results of one batch file, ordered from best to worst; the value is the
// process's exit code.
enum class TBatchStatus {
    Done = 0,
    NotFound = 1,
    Unreadable = 2,
    Corrupt = 3,
};

// Batch mode: reads every file named on the command line (mask "*.*", each taken
// once, in order), reports one line per file, and goes on after a failure. Result
// lines go to out, failures to err. Neither stream nor command line is owned.
class TBatchRunner
{
public:
    TBatchRunner(TCommandLine& commandLine, QTextStream& out, QTextStream& err);

    // Processes all remaining file arguments; the worst status of them, Done when
    // there are none.
    TBatchStatus Run();
    // One file as named by the user; relative names are taken from the current folder.
    TBatchStatus ProcessFile(const QString& fileName);

private:
    TCommandLine& m_commandLine;
    QTextStream& m_out;
    QTextStream& m_err;
};
