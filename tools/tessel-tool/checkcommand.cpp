#include "checkcommand.h"

#include "programdocument.h"
#include "toolarguments.h"
#include "toolcommands.h"

#include "elements/elementmessages.h"
#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "markup/knot.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const char kCheckHelp[] = R"(Usage: tessel-tool check [--program-classes] FILE

Loads the document FILE with every element kept as an unknown element, lists
what loading reported, one message per line as its level and its text, saves
the document to a temporary file and compares it with the tree that was read.

With --program-classes the document is loaded as the program loads it: every
element class the program knows makes its real element, under the root of the
document's kind. Then the check also lists every knot and attribute those
classes did not read, one line each as "not read: PATH", and every element of
a class the program does not know; and it compares the saved document with the
file as it is, listing every line a save would change ("-" a line of the file
with its number, "+" a line the save writes instead). This is the round-trip
check of the program's own elements.

Levels: 0 information, 1 hint, 2 warning, 3 error, 4 missing value,
5 invalid element or value.

Exit codes: 0 the document survives unchanged (the "FormatVersion" of the root
is always written anew), 1 something would be lost or changed (what, is said;
with --program-classes also when something was left unread) or a file could
not be read or written, 2 bad arguments, 3 the markup is corrupt.

Options:
  --program-classes  loads with the program's element classes
  --help             shows this text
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

// One line of a comparison: kept, only in the tree that was read, or only in
// what the save wrote; with its line number on its side.
struct TLineChange
{
    char kind; // ' ', '-' or '+'
    qsizetype line;
    QByteArray text;
};

// The lines that differ between expected and saved, in order, each "-" line
// (only expected) or "+" line (only saved), with their line numbers. A
// shortest edit script (Myers); past maxChanges the rest of the texts is given
// as one removed and one added block, which still shows where it went wrong.
std::vector<TLineChange> LineChanges(const QByteArray& expected, const QByteArray& saved,
                                     int maxChanges = 500)
{
    auto lines = [](const QByteArray& text) {
        QList<QByteArray> split = text.split('\n');
        for (QByteArray& line : split)
            if (line.endsWith('\r'))
                line.chop(1);
        if (!split.isEmpty() && split.back().isEmpty())
            split.removeLast();
        return split;
    };
    const QList<QByteArray> a = lines(expected);
    const QList<QByteArray> b = lines(saved);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    const qsizetype offset = maxChanges + 1;
    std::vector<qsizetype> v(size_t(2 * offset + 1), 0);
    std::vector<std::vector<qsizetype>> trace;
    int found = -1;
    for (int d = 0; d <= maxChanges && found < 0; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            qsizetype x =
                (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                    ? v[size_t(offset + k + 1)]
                    : v[size_t(offset + k - 1)] + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            v[size_t(offset + k)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    std::vector<TLineChange> changes;
    if (found < 0) {
        // Too many to list one by one: the common start, then the rest as blocks.
        qsizetype start = 0;
        while (start < n && start < m && a[start] == b[start])
            ++start;
        for (qsizetype i = start; i < n; ++i)
            changes.push_back({'-', i + 1, a[i]});
        for (qsizetype j = start; j < m; ++j)
            changes.push_back({'+', j + 1, b[j]});
        return changes;
    }
    // Walk the trace back from the end, collecting the edits in reverse.
    qsizetype x = n;
    qsizetype y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<qsizetype>& before = trace[size_t(d)];
        const qsizetype k = x - y;
        const bool down =
            k == -d || (k != d && before[size_t(offset + k - 1)] < before[size_t(offset + k + 1)]);
        const qsizetype previousK = down ? k + 1 : k - 1;
        const qsizetype previousX = before[size_t(offset + previousK)];
        const qsizetype previousY = previousX - previousK;
        while (x > previousX && y > previousY) {
            --x;
            --y;
        }
        if (down)
            changes.push_back({'+', y, b[y - 1]});
        else
            changes.push_back({'-', x, a[x - 1]});
        x = previousX;
        y = previousY;
    }
    std::reverse(changes.begin(), changes.end());
    return changes;
}

// The changes for the report, one a line: "-" for a line that a save drops or
// changes (its line number in the tree that was read), "+" for one it writes
// instead (its line number in the saved file).
QString ChangeReport(const std::vector<TLineChange>& changes)
{
    QString report;
    for (const TLineChange& change : changes)
        report += QStringLiteral("%1 line %2: %3\n")
                      .arg(QChar::fromLatin1(change.kind))
                      .arg(change.line)
                      .arg(QString::fromUtf8(change.text.trimmed()));
    return report;
}

} // namespace

int RunCheckCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("check");
    const QString programClassesOption = QStringLiteral("--program-classes");
    const TToolArgumentsResult parsed =
        ParseToolArguments(arguments, 0, {}, {programClassesOption});
    if (!parsed.error.isEmpty())
        return ReportUsageError(command, parsed.error);
    if (parsed.line.help) {
        WriteStandardOutput(kCheckHelp);
        return kExitOk;
    }
    if (parsed.line.positional.size() != 1)
        return ReportUsageError(command, QStringLiteral("needs the one file FILE"));
    const QString& fileName = parsed.line.positional[0];
    const bool programClasses = parsed.line.flags.contains(programClassesOption);

    // Loaded with the program's classes, the document is compared with its
    // file as it is: what a save of the program would change there. Unknown
    // elements cannot say how they were laid out, so the other check compares
    // with the tree written anew.
    TKnot read;
    QByteArray original;
    if (programClasses && fileName == u"-") {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            ReportError(QStringLiteral("cannot read standard input: %1").arg(input.errorString()));
            return kExitFileError;
        }
        original = input.readAll();
        QBuffer buffer(&original);
        buffer.open(QIODevice::ReadOnly);
        read.LoadFromStream(buffer);
    } else {
        if (!LoadInput(fileName, read))
            return kExitFileError;
        if (programClasses) {
            try {
                original = ReadFileBytes(fileName);
            } catch (const TError& error) {
                ReportError(error.Message());
                return kExitFileError;
            }
        }
    }
    const QByteArray expected = programClasses ? original : CanonicalWrite(read);

    std::unique_ptr<TProgramDocument> program;
    std::unique_ptr<TElementMessages> genericMessages;
    std::unique_ptr<TScheme> generic;
    if (programClasses) {
        program = std::make_unique<TProgramDocument>(read, fileName);
    } else {
        genericMessages = std::make_unique<TElementMessages>();
        generic = std::make_unique<TScheme>(&TGenericRoot::Class(), read.Name());
        generic->SetMessageSink(genericMessages.get());
        generic->LoadRoot(*generic->Root(), TFilerMode::Document, read);
    }
    TScheme& scheme = program ? program->Scheme() : *generic;
    const TElementMessages& messages = program ? program->Messages() : *genericMessages;

    QString report;
    for (int i = 0; i < messages.Count(); ++i) {
        const TElementMessage& message = messages.GetItems(i);
        report += QString::number(int(message.level)) + u' ' + message.PlainText() + u'\n';
    }
    const QStringList unread = programClasses ? UnreadPaths(read) : QStringList();
    for (const QString& path : unread)
        report += QStringLiteral("not read: %1\n").arg(path);
    const QStringList unknown = program ? program->UnknownElements() : QStringList();
    for (const QString& name : unknown)
        report += QStringLiteral("not read: element \"%1\" of no class the program knows, kept "
                                 "as it was\n")
                      .arg(name);
    WriteStandardOutput(report.toUtf8());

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

    bool lost = false;
    if (saved != expected) {
        const QByteArray bom("\xEF\xBB\xBF");
        const bool bomChanges = expected.startsWith(bom) != saved.startsWith(bom);
        const std::vector<TLineChange> changes =
            LineChanges(expected.startsWith(bom) ? expected.mid(3) : expected,
                        saved.startsWith(bom) ? saved.mid(3) : saved);
        QString report = ChangeReport(changes);
        if (bomChanges)
            report.prepend(saved.startsWith(bom) ? QStringLiteral("a byte-order mark is added\n")
                                                 : QStringLiteral("the byte-order mark goes\n"));
        if (report.isEmpty())
            report = QStringLiteral("only its line ends change\n");
        ReportError(QStringLiteral("%1 would change on saving:\n%2").arg(fileName, report));
        lost = true;
    }
    if (const qsizetype count = unread.size() + unknown.size()) {
        ReportError(QStringLiteral("%1: the program's element classes left %2 unread")
                        .arg(fileName, count == 1
                                           ? QStringLiteral("1 knot or attribute")
                                           : QStringLiteral("%1 knots and attributes").arg(count)));
        lost = true;
    }
    if (lost)
        return kExitFileError;
    return read.IsCorrupt() ? kExitCorrupt : kExitOk;
}
