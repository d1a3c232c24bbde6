/*
 * Picks the command named by the first argument, hands it the remaining ones and returns its exit
 * code. It also holds the helpers for output, error messages and loading that the commands share,
 * so that messages look alike and a failed read or write reaches the caller as a plain false.
 */
#include "toolcommands.h"

#include "checkcommand.h"
#include "formatcommand.h"
#include "namescommand.h"
#include "pathscommand.h"
#include "rendercommand.h"
#include "stringscommand.h"

#include "foundation/error.h"
#include "markup/knot.h"

#include <QFile>

#include <cstdio>

namespace {

const char kToolHelp[] = R"(Usage: tessel-tool COMMAND [OPTIONS] ARGUMENTS

Inspects and repairs files in knot markup: documents (.tsl), settings and
session files.

Commands:
  format   reads a file and writes its knot tree again, with chosen tree
           options and encoding
  paths    lists the path of every knot and attribute, with the values
  check    loads a document and tells whether saving would keep it unchanged
  strings  lists the program's texts in an interface language
  render   paints a document as the sheet shows it into a PNG picture
  names    lists the names of a document and what its references find

Run "tessel-tool COMMAND --help" for the arguments of a command.

Exit codes: 0 the input was well formed, 1 a file could not be read or
written (for check also: saving would change the document), 2 bad arguments,
3 the input was corrupt (what could be read is still used).
)";

} // namespace

int RunTesselTool(const QStringList& arguments)
{
    // Without a command the help is an error message, so it goes to standard error with the usage
    // code. Help that was asked for goes to standard output with kExitOk.
    if (arguments.isEmpty()) {
        WriteStandardError(QString::fromUtf8(kToolHelp));
        return kExitUsage;
    }
    const QString& command = arguments.front();
    // Drops the command's name, so a command parses only its own arguments; the list is empty when
    // nothing follows.
    const QStringList rest = arguments.mid(1);
    if (command == u"--help" || command == u"-h" || command == u"help") {
        WriteStandardOutput(kToolHelp);
        return kExitOk;
    }
    if (command == u"format")
        return RunFormatCommand(rest);
    if (command == u"paths")
        return RunPathsCommand(rest);
    if (command == u"check")
        return RunCheckCommand(rest);
    if (command == u"strings")
        return RunStringsCommand(rest);
    if (command == u"render")
        return RunRenderCommand(rest);
    if (command == u"names")
        return RunNamesCommand(rest);
    ReportError(QStringLiteral("unknown command \"%1\"; run \"tessel-tool --help\"").arg(command));
    return kExitUsage;
}

bool WriteStandardOutput(QByteArrayView bytes)
{
    // An empty view may have no data at all, which fwrite must not be given.
    if (!bytes.isEmpty() &&
        std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        return false;
    // fwrite may do no more than fill the buffer, so an error such as a full disk can first appear
    // in the flush. Flushing on each call lets the caller see it.
    return std::fflush(stdout) == 0;
}

void WriteStandardError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void ReportError(const QString& text)
{
    WriteStandardError(QStringLiteral("tessel-tool: ") + text + u'\n');
}

int ReportUsageError(const QString& command, const QString& message)
{
    // Both "%1" become the command. The form of arg with two arguments replaces all places in one
    // pass, so a "%1" inside message, which can quote what the user typed, stays as it is.
    ReportError(QStringLiteral("%1: %2; run \"tessel-tool %1 --help\"").arg(command, message));
    return kExitUsage;
}

bool LoadInput(const QString& fileName, TKnot& knot)
{
    if (fileName == u"-") {
        // Opened on an existing handle without AutoCloseHandle, the QFile does not close stdin
        // when it goes out of scope.
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            ReportError(QStringLiteral("cannot read standard input: %1").arg(input.errorString()));
            return false;
        }
        knot.LoadFromStream(input);
        return true;
    }
    // LoadFromFile reports failure by throwing; here that becomes a message and false, so the
    // commands test a single result for both kinds of input.
    try {
        knot.LoadFromFile(fileName);
    } catch (const TError& error) {
        ReportError(error.Message()); // it names the file and the reason
        return false;
    }
    return true;
}
