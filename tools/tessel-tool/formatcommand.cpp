/*
 * Parses the input into a tree, gives the tree the requested options and writes it again, to a
 * file or to standard output. Corruption does not stop the run: it is looked at only after the
 * output has been written, and then shows in the exit code alone.
 */
#include "formatcommand.h"

#include "toolarguments.h"
#include "toolcommands.h"

#include "foundation/error.h"
#include "markup/knot.h"

namespace {

const char kFormatHelp[] = R"(Usage: tessel-tool format [--options N] [--encoding NAME] IN OUT

Reads the knot markup file IN (UTF-8 or UTF-16 with a byte-order mark, or 8-bit
text without one; "-" is standard input) and writes its tree to OUT ("-" is
standard output). A corrupt input is written as far as it could be read, and
the exit code is 3. OUT is replaced as a whole: until the new content is
complete on the disk, and whenever writing fails, OUT keeps its old content,
so IN and OUT may be the same file.

Options:
  --options N      the tree options to write with, a decimal sum of
                   1 list, 2 unique attributes, 4 skip empty knots,
                   8 unquoted values, 64 same line, 128 doubled quotes
                   (default 0, the form of documents; 142 is the form of
                   settings and session files)
  --encoding NAME  utf8 (the default, with byte-order mark), utf8-nobom,
                   utf16le, utf16be (both with byte-order mark) or ansi
                   (the 8-bit code page, here UTF-8 without mark)
  --help           shows this text
)";

// Brings two ways of failing to one result: standard output answers with a bool, SaveToFile throws
// TError. The error is already reported when this returns false, so the caller only picks the exit
// code.
bool WriteOutput(const TKnot& knot, const QString& fileName, TTextEncoding encoding)
{
    if (fileName == u"-") {
        if (WriteStandardOutput(knot.MarkupBytes(encoding)))
            return true;
        ReportError(QStringLiteral("cannot write to standard output"));
        return false;
    }
    try {
        knot.SaveToFile(fileName, encoding);
    } catch (const TError& error) {
        ReportError(error.Message()); // it names the file and the reason
        return false;
    }
    return true;
}

} // namespace

int RunFormatCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("format");
    // The two flags let the parser accept --options and --encoding for this command.
    const TToolArgumentsResult parsed =
        ParseToolArguments(arguments, kAcceptTreeOptions | kAcceptEncoding);
    if (!parsed.error.isEmpty())
        return ReportUsageError(command, parsed.error);
    const TToolArguments& line = parsed.line;
    if (line.help) {
        WriteStandardOutput(kFormatHelp);
        return kExitOk;
    }
    if (line.positional.size() != 2)
        return ReportUsageError(command, QStringLiteral("needs the two files IN and OUT"));

    TKnot knot;
    if (!LoadInput(line.positional[0], knot))
        return kExitFileError;
    // The options travel inside the tree: the writing calls take only the encoding, so this must
    // come before WriteOutput.
    knot.SetTreeOptions(line.treeOptions);
    if (!WriteOutput(knot, line.positional[1], line.encoding))
        return kExitFileError;
    // A failed write has returned by now, so it outranks corruption: the exit code is then 1 and
    // not 3.
    return knot.IsCorrupt() ? kExitCorrupt : kExitOk;
}
