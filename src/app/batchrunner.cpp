/*
 * Works through the files of a command line without windows: each is loaded, the verbs whose
 * switches are given are run on it, and it is saved if asked. Log messages, message boxes and
 * errors all end in WriteLine, which puts the current file in front of them. Errors also set flags
 * that last over all files, and ExitCode reads them, so it is meaningful only after Run. The
 * message box hook is in place only during Run, and ProcessFile relies on it.
 */
#include "app/batchrunner.h"

#include "app/commandline.h"
#include "documents/documentor.h"
#include "documents/schemedocument.h"
#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "foundation/error.h"
#include "foundation/localization.h"
#include "platform/messagebox.h"
#include "processing/connecteddocuments.h"
#include "processing/logroot.h"
#include "processing/root.h"
#include "processing/schemedescriptor.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <vector>

namespace {

constexpr int kUnsupportedFileType = 4006;
constexpr int kErrorCaption = 2033;

const QString kError = QStringLiteral("error");
const QString kWarning = QStringLiteral("warning");
const QString kHint = QStringLiteral("hint");

// Texts keep no-break spaces where a window must not wrap; a terminal line has
// no such need, and a script searching it expects plain spaces.
QString PlainLine(QString text)
{
    text.replace(QChar(0x00A0), u' ');
    // A message must stay on one line of output; a CR LF inside it becomes two spaces.
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

} // namespace

TBatchRunner::TBatchRunner(TCommandLine& commandLine, TBackup backup, QTextStream& out,
                           QTextStream& err)
    : m_commandLine(commandLine), m_out(out), m_err(err),
      m_documentor(std::make_unique<TDocumentor>())
{
    // The program's manager does the saving, so a backup copy is made as the
    // editor makes it.
    TDocumentorOptions options = m_documentor->Options();
    options.setFlag(TDocumentorOption::doBackupFiles, backup == TBackup::OnSave);
    options.setFlag(TDocumentorOption::doOpenFilesFromCommandLine, false);
    m_documentor->SetOptions(options);
    // Errors the manager reports itself, rather than throws, count towards the exit code this way.
    m_documentor->Hooks().showError = [this](const QString& message) {
        WriteLine(m_err, kError, message);
        m_errors = true;
    };
}

TBatchRunner::~TBatchRunner() = default;

// A file that could not be opened outranks errors in others, whatever their order, since Run
// resets neither flag between files. Warnings alone still give Done.
TExitCode TBatchRunner::ExitCode() const
{
    if (m_notOpened)
        return TExitCode::NotOpened;
    return m_errors ? TExitCode::Errors : TExitCode::Done;
}

// Gives "file: level: text", without the level if it is empty, and with the program's name while
// no file is current. Each line is flushed, so neither stream holds its lines back behind the
// other.
void TBatchRunner::WriteLine(QTextStream& stream, const QString& level, const QString& text)
{
    stream << (m_current.isEmpty() ? QStringLiteral("tessel") : m_current) << ": ";
    if (!level.isEmpty())
        stream << level << ": ";
    stream << PlainLine(text) << Qt::endl;
}

void TBatchRunner::Run()
{
    // Asked once before the loop, because asking uses a switch up; the answer holds for all files.
    m_save = m_commandLine.HasSwitch(u"-save");
    // Nobody is there to click: a box is a line, answered as if dismissed.
    SetMessageBoxHook([this](const QString& text, const QString&, const TMessageBoxFlags& flags) {
        switch (flags.icon) {
        case TMessageIcon::Error:
            WriteLine(m_err, kError, text);
            m_errors = true;
            break;
        case TMessageIcon::Warning:
            WriteLine(m_err, kWarning, text);
            break;
        default:
            WriteLine(m_err, QString(), text);
            break;
        }
        return DismissAnswer(flags.buttons);
    });
    QString argument;
    while (m_commandLine.GetFile(u"*.*", argument)) {
        // Set before any work on the file, so that lines written from the hooks carry its name
        // too, as it was typed.
        m_current = argument;
        try {
            ProcessFile(argument);
        } catch (const TError& error) {
            WriteLine(m_err, kError, error.Message());
            m_errors = true;
        } catch (const TSilentAbort&) {
            m_errors = true;
        }
        m_current.clear();
    }
    // The hook captures this runner and must not outlive it.
    SetMessageBoxHook({});
}

void TBatchRunner::ProcessFile(const QString& argument)
{
    const QString fileName = QFileInfo(argument).absoluteFilePath();
    const TSchemeDescriptor* kind = SchemeDescriptors().DefaultDescriptor();
    if (!kind || !kind->CanOpen()) {
        // This goes through the hook set in Run, which writes the line and sets m_errors;
        // m_notOpened then decides the exit code.
        ShowMessageBox(FormatString(kUnsupportedFileType, {QDir::toNativeSeparators(fileName)}),
                       LoadString(kErrorCaption), {TMessageButtons::Ok, TMessageIcon::Error, 0});
        m_notOpened = true;
        return;
    }

    auto document = std::make_unique<TSchemeDocument>(*kind);
    m_printed = 0;
    // Connected before loading, so that messages logged during the load are printed as well. The
    // count starts at 0 because every document has its own log.
    document->Log().SetOnMessagesChanged([this](TLogRoot& log) { PrintNewMessages(log); });
    try {
        document->LoadFromFile(fileName);
        document->SetFileName(fileName);
        document->AfterLoad();
    } catch (const TError& error) {
        // Caught here and not in Run, because a failure up to this point means not opened, while
        // one in a verb or in saving counts as an error.
        WriteLine(m_err, kError, error.Message());
        m_notOpened = true;
        m_exitRequested = false;
        return;
    } catch (const TSilentAbort&) {
        m_notOpened = true;
        m_exitRequested = false;
        return;
    }

    RunVerbs(*document);
    // Saving follows the verbs, so the file receives their changes, and goes back to the path it
    // was loaded from.
    if (m_save && m_documentor->SaveDocument(*document, fileName, true))
        WriteLine(m_out, QString(), QStringLiteral("saved"));

    // The callback is dropped first, so that nothing is printed while the document is torn down;
    // the document goes before the cache is purged.
    document->Log().ClearHooks();
    document.reset();
    ConnectedDocumentCache().Purge();
}

void TBatchRunner::RunVerbs(TSchemeDocument& document)
{
    // A document with another kind of root runs no verbs, but can still be saved.
    auto* root = dynamic_cast<TRoot*>(document.Scheme().Root());
    if (!root)
        return;
    const TSchemeDescriptor& kind = document.Descriptor();
    std::vector<TVerbName> verbs;
    kind.VerbNames(verbs);
    // Verbs run in the order the descriptor lists them, not in that of the command line.
    for (const TVerbName& verb : verbs) {
        // Switches and parameters are used up here, so later files do not
        // see them.
        if (!m_commandLine.HasSwitch(QString(u'-' + verb.name)))
            continue;
        QStringList entries;
        kind.VerbParameterNames(verb.verb, entries);
        // Turns each name into name=value and drops those not given. Going backwards keeps the
        // indexes still to be visited valid after a removal.
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            QString value;
            if (m_commandLine.GetParameter(entries[i], value))
                entries[i] += u'=' + value;
            else
                entries.removeAt(i);
        }
        kind.RunVerb(verb.verb, *root, entries);
    }
}

// Called on each change of the log; m_printed is how many messages are already out. With 3 printed
// and 5 in the log, items 3 and 4 are written.
void TBatchRunner::PrintNewMessages(TLogRoot& log)
{
    const TElementMessages& messages = log.Messages();
    // A cleared log starts over.
    if (messages.Count() < m_printed)
        m_printed = 0;
    for (; m_printed < messages.Count(); ++m_printed) {
        const TElementMessage& message = messages.GetItems(m_printed);
        const QString text = message.PlainText();
        switch (message.level) {
        case TMessageLevel::Information:
            WriteLine(m_out, QString(), text);
            break;
        case TMessageLevel::Hint:
            WriteLine(m_out, kHint, text);
            break;
        case TMessageLevel::Error:
            WriteLine(m_err, kError, text);
            m_errors = true;
            break;
        default:
            // A value that is missing or fails its check is the document's to
            // fix, as a warning is.
            WriteLine(m_err, kWarning, text);
            break;
        }
    }
}
