/*
 * Runs the paths command: it parses the arguments, loads the one input into a knot, applies the
 * tree options and streams the listing to standard output. A corrupt input is still listed and
 * shows in a last line and in the exit code, but a failed write takes precedence over it.
 */
#include "pathscommand.h"

#include "toolarguments.h"
#include "pathlister.h"
#include "toolcommands.h"

#include "markup/knot.h"

namespace {

const char kPathsHelp[] = R"(Usage: tessel-tool paths [--options N] IN

Reads the knot markup file IN ("-" is standard input) and lists, in document
order, one line with the path of each knot, each followed by one line per
attribute of that knot: the attribute's path (the knot's path, "." and its
name), "=" and its value. An attribute without a value shows its path alone.
In values a backslash is written "\\", TAB, LF and CR "\t", "\n" and "\r",
other control characters "\xNN" and a lone surrogate "\uNNNN". When the input
is corrupt, a last line "corrupt" follows and the exit code is 3. The output
is UTF-8 with LF line ends.

Options:
  --options N  tree options to apply before listing (see "format --help");
               with 1 (list) the paths carry the position of each knot
               among its siblings, as in "root.list[2].item[3]"
  --help       shows this text
)";

} // namespace

int RunPathsCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("paths");
    const TToolArgumentsResult parsed = ParseToolArguments(arguments, kAcceptTreeOptions);
    if (!parsed.error.isEmpty())
        return ReportUsageError(command, parsed.error);
    const TToolArguments& line = parsed.line;
    if (line.help) {
        WriteStandardOutput(kPathsHelp);
        return kExitOk;
    }
    if (line.positional.size() != 1)
        return ReportUsageError(command, QStringLiteral("needs the one file IN"));

    TKnot knot;
    if (!LoadInput(line.positional[0], knot))
        return kExitFileError;
    // Has to come before the listing, because the lister tests koList in a parent's options to
    // decide whether its children get an index.
    knot.SetTreeOptions(line.treeOptions);
    // Pieces can be converted one by one because they end at line ends, so no surrogate pair is
    // split between two of them. A failed write returns false and stops the walk.
    bool written =
        ListKnotPaths(knot, [](QStringView text) { return WriteStandardOutput(text.toUtf8()); });
    if (written && knot.IsCorrupt())
        written = WriteStandardOutput("corrupt\n");
    if (!written) {
        ReportError(QStringLiteral("cannot write to standard output"));
        return kExitFileError;
    }
    return knot.IsCorrupt() ? kExitCorrupt : kExitOk;
}
