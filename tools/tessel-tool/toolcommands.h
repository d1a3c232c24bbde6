#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class TKnot;

// The exit codes every command of tessel-tool shares.
enum TToolExit : int {
    kExitOk = 0,
    kExitFileError = 1, // a file could not be read or written
    kExitUsage = 2,     // bad arguments
    kExitCorrupt = 3,   // the input was not well formed; what was read is still used
};

// Runs the command named by the first argument; returns the process exit code.
int RunTesselTool(const QStringList& arguments);

// Console output shared by the commands. Standard output carries raw bytes so
// documents in any encoding pass through unchanged; false when the write failed.
bool WriteStandardOutput(QByteArrayView bytes);
void WriteStandardError(const QString& text);
// "tessel-tool: <text>" on standard error.
void ReportError(const QString& text);
// The message and the hint to ask for help, as for every bad argument.
int ReportUsageError(const QString& command, const QString& message);

// Loads IN ("-" for standard input) into knot. False with the reason reported
// when it cannot be read; a corrupt document is not a failure here.
bool LoadInput(const QString& fileName, TKnot& knot);
