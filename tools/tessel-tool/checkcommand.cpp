/*
 * Judges a document by comparing two byte strings that come from one parsed tree: the tree written
 * out directly in canonical form, and the file that a scheme of generic elements saves after
 * loading that tree. What loading reported goes to standard output before the save is tried, so
 * the messages appear even when saving fails. The comparison then decides the exit code, and its
 * helpers only build the expected text and word the first difference.
 */
#include "checkcommand.h"

#include "toolarguments.h"
#include "toolcommands.h"

#include "elements/elementmessages.h"
#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "markup/knot.h"

#include <QTemporaryDir>

namespace {

const char kCheckHelp[] = R"(Usage: tessel-tool check FILE

Loads the document FILE with every element kept as an unknown element, lists
what loading reported, one message per line as its level and its text, saves
the document to a temporary file and compares it with the tree that was read.

Levels: 0 information, 1 hint, 2 warning, 3 error, 4 missing value,
5 invalid element or value.

Exit codes: 0 the document survives unchanged (the "FormatVersion" of the root
is always written anew), 1 something would be lost or changed (what, is said)
or a file could not be read or written, 2 bad arguments, 3 the markup is
corrupt.

Options:
  --help  shows this text
)";

// The tree as a save should write it: the root's own "FormatVersion" first, then
// everything else as it was read.
QByteArray CanonicalWrite(const TKnot& read)
{
    TKnot canonical(read.Name());
    // Written before the loop so that it comes first. A root read with A, FormatVersion, B gives
    // FormatVersion, A, B here, and the value that was read is dropped.
    canonical.WriteString(QStringLiteral("FormatVersion"), QStringLiteral("1.2"));
    for (TKnotParam* param = read.FirstAttribute(); param; param = param->Next()) {
        if (param->Name() == u"FormatVersion")
            continue;
        TKnotParam* copy = canonical.AddAttribute(param->Name());
        // An attribute read without a value is copied by name alone, so that the expected text
        // gives it no value the input never had.
        if (param->Kind() != TKnotValueKind::None)
            copy->SetText(param->Text());
    }
    canonical.AssignChildren(read);
    return canonical.MarkupBytes(TTextEncoding::Utf8);
}

// The first line where the two texts differ, for the report.
QString FirstDifference(const QByteArray& expected, const QByteArray& saved)
{
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = saved.split('\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QByteArray a = i < want.size() ? want[i].trimmed() : QByteArray("(nothing)");
        const QByteArray b = i < got.size() ? got[i].trimmed() : QByteArray("(nothing)");
        if (a != b)
            return QStringLiteral("line %1 reads \"%2\" instead of \"%3\"")
                .arg(i + 1)
                .arg(QString::fromUtf8(b), QString::fromUtf8(a));
    }
    return QString();
}

} // namespace

int RunCheckCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("check");
    const TToolArgumentsResult parsed = ParseToolArguments(arguments, 0);
    if (!parsed.error.isEmpty())
        return ReportUsageError(command, parsed.error);
    if (parsed.line.help) {
        WriteStandardOutput(kCheckHelp);
        return kExitOk;
    }
    if (parsed.line.positional.size() != 1)
        return ReportUsageError(command, QStringLiteral("needs the one file FILE"));
    const QString& fileName = parsed.line.positional[0];

    TKnot read;
    if (!LoadInput(fileName, read))
        return kExitFileError;
    // Built from the parsed tree and not from the file's bytes, so the encoding and layout of the
    // input do not count as a change.
    const QByteArray expected = CanonicalWrite(read);

    TElementMessages messages;
    TScheme scheme(&TGenericRoot::Class(), read.Name());
    // Has to come before LoadRoot, since the report below lists only what reached this sink.
    scheme.SetMessageSink(&messages);
    scheme.LoadRoot(*scheme.Root(), TFilerMode::Document, read);

    QString report;
    for (int i = 0; i < messages.Count(); ++i) {
        const TElementMessage& message = messages.GetItems(i);
        report += QString::number(int(message.level)) + u' ' + message.PlainText() + u'\n';
    }
    WriteStandardOutput(report.toUtf8());

    // Removes the folder and the saved file when it goes out of scope, on each of the returns
    // below.
    QTemporaryDir folder;
    const QString savedName = folder.filePath(QStringLiteral("saved.tsl"));
    QByteArray saved;
    try {
        scheme.SaveToFile(savedName, true);
        saved = ReadFileBytes(savedName);
    } catch (const TError& error) {
        ReportError(error.Message()); // it names the file and the reason
        return kExitFileError;
    }

    if (saved != expected) {
        ReportError(QStringLiteral("%1 would change on saving: %2")
                        .arg(fileName, FirstDifference(expected, saved)));
        return kExitFileError;
    }
    // Reached only when the texts agree: a corrupt file that would also change on saving has
    // already returned kExitFileError.
    return read.IsCorrupt() ? kExitCorrupt : kExitOk;
}
