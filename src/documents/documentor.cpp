/*
 * Runs the file commands on a list of owned documents and a pointer to the current one. New and
 * OpenFile finish building a document before Add puts it into the list, so a failure leaves the
 * list as it was. Save and SaveAs end in SaveDocument, which turns a failure into a message and
 * false. Switch moves the current pointer and the undo listener together, and RemoveCurrent relies
 * on it to let go of a document before destroying it. Closing asks first through QueryClose;
 * RemoveCurrent itself never asks.
 */
#include "documents/documentor.h"

#include "documents/document.h"
#include "documents/opensavedialog.h"
#include "documents/recentfiles.h"
#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "markup/pathutils.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kSaveChangesQuestion = 2073;
constexpr int kWarningCaption = 2032;
constexpr int kErrorCaption = 2033;

// Relative names are resolved at once, so a later change of the working folder does not matter. An
// empty name stays empty, which callers test as "no file".
QString FullPath(const QString& fileName)
{
    return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}

} // namespace

QString BackupFileName(const QString& fileName)
{
    // Both separators count, so that a dot in a folder name is not taken for an extension: in
    // "/a.b/notes" the dot is at 2 and the slash at 4, which gives "/a.b/notes.~". With neither,
    // both are -1 and the name also counts as having no extension.
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return fileName + QStringLiteral(".~");
    // For "notes.tsl" the dot is at 5: "notes", then ".~", then "tsl" from position 6.
    return fileName.left(dot) + QStringLiteral(".~") + fileName.mid(dot + 1);
}

TDocumentor::TDocumentor() = default;

TDocumentor::~TDocumentor()
{
    // Done by hand rather than through Switch, so no hook or notification goes out while the
    // manager is being destroyed.
    if (m_current)
        m_current->UndoRedo().RemoveNotify(
            TItfNotifyEvent::Bind<&TDocumentor::UndoRedoNotify>(this));
    m_current = nullptr;
    // The hooks point back to this manager; emptied first, they cannot be called while the
    // documents are destroyed.
    for (auto& document : m_documents) {
        document->m_savedHook = nullptr;
        document->m_titleChangedHook = nullptr;
    }
    m_documents.clear();
}

void TDocumentor::Fire(const std::function<void()>& hook, TNotifyCode code)
{
    // Calling an empty std::function would throw, so a hook left empty is skipped; the listeners
    // are notified either way, after the hook.
    if (hook)
        hook();
    Notify(code);
}

void TDocumentor::AttachHooks(TDocument& document)
{
    // The raw pointer stays good when the owning unique_ptr moves within the vector. RemoveCurrent
    // and the destructor empty both hooks before the document dies.
    TDocument* at = &document;
    document.m_savedHook = [this, at] { DocumentSaved(at); };
    document.m_titleChangedHook = [this, at] { DocumentTitleChanged(at); };
}

void TDocumentor::Add(std::unique_ptr<TDocument> document)
{
    if (!document)
        return;
    // No question here: New and OpenFile have already called QueryClose, and any other caller must
    // settle unsaved changes before adding.
    if (IsSingle() && m_current)
        RemoveCurrent();
    TDocument* added = document.get();
    AttachHooks(*added);
    m_documents.push_back(std::move(document));
    // Listeners told of the new list still find the earlier current document; the added one
    // becomes current only in Switch below.
    Fire(m_hooks.documentListChange, dnListChanged);
    Fire(m_hooks.updateAppActions, dnFileCommandsChanged);
    Switch(added);
}

void TDocumentor::Switch(TDocument* document)
{
    // Switching to the current document does nothing at all, so callers need not check, and no
    // notification is repeated.
    if (document == m_current)
        return;
    const auto listener = TItfNotifyEvent::Bind<&TDocumentor::UndoRedoNotify>(this);
    if (TDocument* old = m_current) {
        old->UndoRedo().RemoveNotify(listener);
        // While the old document is being deactivated there is no current one; the new one is
        // already current when it is activated.
        m_current = nullptr;
        old->SetActive(false);
    }
    m_current = document;
    if (document) {
        document->SetActive(true);
        document->UndoRedo().AddNotify(listener);
    }
    UpdateCaption();
    Fire(m_hooks.titleChange, dnTitleChanged);
    Fire(m_hooks.switched, dnSwitched);
    // The two documents may differ in their modified state, so the shell must look again. This
    // hook has no notification code, hence no Fire.
    if (m_hooks.modifiedChange)
        m_hooks.modifiedChange();
    Fire(m_hooks.updateAppActions, dnFileCommandsChanged);
    Fire(m_hooks.updateUndoRedoActions, dnUndoRedoCommandsChanged);
}

TDocument* TDocumentor::New(bool automatic, TDocumentCreationData data)
{
    bool cancel = false;
    if (m_hooks.newDialog)
        m_hooks.newDialog(automatic, cancel, data);
    if (cancel)
        return nullptr;
    // Asked after the new dialog, so cancelling that dialog never leads to a question about
    // saving. The old document is not closed until Add.
    if (IsSingle() && !QueryClose())
        return nullptr;
    std::unique_ptr<TDocument> document;
    try {
        if (!m_hooks.createDocument)
            return nullptr;
        document = m_hooks.createDocument(data);
        if (!document)
            return nullptr;
        document->InitNew();
        document->AfterOpen();
    } catch (const TError& error) {
        ReportError(error.Message());
        return nullptr;
    } catch (const TSilentAbort&) {
        // A silent abort ends the command without a message; the half-made document goes with its
        // unique_ptr.
        return nullptr;
    }
    TDocument* made = document.get();
    Add(std::move(document));
    return made;
}

TDocument* TDocumentor::OpenFile(const QString& name)
{
    const QString fileName = FullPath(name);
    if (fileName.isEmpty())
        return nullptr;
    // Only the permission is obtained here. If loading fails, the old document is still open and
    // current.
    if (IsSingle() && !QueryClose())
        return nullptr;
    std::unique_ptr<TDocument> document;
    try {
        TDocumentCreationData data = nullptr;
        if (m_hooks.creationDataFromFileName)
            data = m_hooks.creationDataFromFileName(fileName);
        if (!m_hooks.createDocument)
            return nullptr;
        document = m_hooks.createDocument(data);
        if (!document)
            return nullptr;
        {
            // The block ends the wait cursor before AfterLoad and AfterOpen run.
            TWaitCursor wait;
            document->LoadFromFile(fileName);
        }
        // Set only once the file was read, and before the two calls below, which can then rely on
        // the name.
        document->m_fileName = fileName;
        document->AfterLoad();
        document->AfterOpen();
    } catch (const TError& error) {
        // The half-made document goes before the error is shown, so that nothing
        // of it is seen.
        document.reset();
        ReportError(error.Message());
        return nullptr;
    } catch (const TSilentAbort&) {
        return nullptr;
    }
    if (m_recentFiles)
        if (TKnot* entry = m_recentFiles->Find(fileName)) {
            // The view state must be read before Remove takes the entry away. An open file leaves
            // the reopen list; RemoveCurrent puts it back.
            document->RestoreSession(*entry);
            m_recentFiles->Remove(fileName);
        }
    TDocument* opened = document.get();
    Add(std::move(document));
    return opened;
}

void TDocumentor::OpenFiles(const QStringList& fileNames)
{
    // Each failure is reported by OpenFile itself and does not keep the remaining files from being
    // tried.
    for (const QString& fileName : fileNames)
        OpenFile(fileName);
}

void TDocumentor::OpenDialog()
{
    QStringList fileNames;
    bool handled = false;
    if (m_hooks.openDialog)
        m_hooks.openDialog(fileNames, handled);
    if (!handled) {
        if (!m_dialog || !m_dialog->ExecuteOpen(!IsSingle()))
            return;
        fileNames = m_dialog->Files();
    }
    // A hook may return several files even under doSingleDoc; opening them all would close each
    // one again for the next.
    if (IsSingle() && fileNames.size() > 1)
        fileNames = fileNames.mid(0, 1);
    OpenFiles(fileNames);
}

void TDocumentor::OpenFromCommandLine()
{
    if (!m_hooks.takeCommandLineFile)
        return;
    QStringList fileNames;
    QString fileName;
    // Under doSingleDoc one file is enough; otherwise this never stops the loops.
    const auto enough = [&] { return IsSingle() && !fileNames.isEmpty(); };
    if (m_dialog) {
        for (const TDialogFilter& filter : m_dialog->FileFilters()) {
            if (!filter.useForOpen)
                continue;
            // An extension "tsl" gives the mask "*.tsl". Files are therefore opened grouped by
            // filter order, not in the order they were typed.
            const QString mask = QStringLiteral("*.") + filter.fileExt;
            while (!enough() && m_hooks.takeCommandLineFile(mask, fileName))
                fileNames.append(FullPath(fileName));
        }
        while (m_hooks.takeCommandLineFile(QStringLiteral("*.*"), fileName))
            ReportError(QStringLiteral("Unknown type of file: %1").arg(fileName));
    } else {
        while (!enough() && m_hooks.takeCommandLineFile(QStringLiteral("*.*"), fileName))
            fileNames.append(FullPath(fileName));
    }
    OpenFiles(fileNames);
}

TDocument* TDocumentor::OpenRecent(const QString& name)
{
    // The same full path form is used for the entries, so that Remove finds the one meant.
    const QString fileName = FullPath(name);
    if (!QFileInfo(fileName).isFile()) {
        if (m_recentFiles)
            m_recentFiles->Remove(fileName);
        ReportError(FileNotFoundText(fileName));
        return nullptr;
    }
    return OpenFile(fileName);
}

void TDocumentor::MakeBackup(TDocument& document, const QString& fileName)
{
    if (!m_options.testFlag(TDocumentorOption::doBackupFiles) || document.m_backupMade)
        return;
    // A file not there yet has nothing to keep; the next save backs up this one.
    if (!QFileInfo(fileName).isFile())
        return;
    // The copy replaces an older backup atomically, so a copy that fails leaves
    // that backup as it was, and the save does not go on without its backup.
    ReplaceFileBytes(BackupFileName(fileName), ReadFileBytes(fileName));
    // Set only after the copy succeeded, so after a failed backup the next save tries again.
    document.m_backupMade = true;
}

bool TDocumentor::SaveDocument(TDocument& document, const QString& fileName, bool backup)
{
    try {
        // Shares the try block with the write: a backup that fails throws past SaveToFile, and the
        // file is not touched.
        if (backup)
            MakeBackup(document, fileName);
        TWaitCursor wait;
        document.SaveToFile(fileName);
    } catch (const TError& error) {
        ReportError(error.Message());
        return false;
    } catch (const TSilentAbort&) {
        // The user refused the save on the way: it failed, and there is nothing
        // to tell.
        return false;
    }
    // The new name comes first, so that whatever runs below already sees the right title. A failed
    // save never gets here and keeps name and modified flag.
    document.SetFileName(fileName);
    document.UndoRedo().ClearModified();
    document.Saved();
    // Empty for a document outside the list, such as one of the batch mode.
    if (document.m_savedHook)
        document.m_savedHook();
    if (m_recentFiles)
        if (TKnot* entry = m_recentFiles->Find(fileName))
            document.StoreSession(*entry);
    return true;
}

bool TDocumentor::Save()
{
    TDocument* document = m_current;
    if (!document)
        return false;
    if (document->FileName().isEmpty())
        return SaveAs();
    return SaveDocument(*document, document->FileName(), true);
}

bool TDocumentor::SaveAs()
{
    TDocument* document = m_current;
    if (!document)
        return false;
    bool handled = false;
    bool result = false;
    QString fileName;
    if (m_hooks.saveAsDialog)
        m_hooks.saveAsDialog(*document, handled, result, fileName);
    if (!handled) {
        if (!m_dialog)
            return false;
        const QString old = document->FileName();
        // A document with a file proposes that file's name and folder; one never saved proposes
        // its own suggestion and leaves the dialog's folder alone.
        m_dialog->SetFileName(old.isEmpty() ? document->SuggestedFileName() : FileNameNoExt(old));
        if (!old.isEmpty())
            m_dialog->SetInitialFolder(QFileInfo(old).absolutePath());
        result = m_dialog->ExecuteSave();
        fileName = m_dialog->FileName();
    }
    if (!result || fileName.isEmpty())
        return false;
    fileName = FullPath(fileName);
    // Copied now, because SaveDocument replaces the document's file name.
    const QString oldName = document->FileName();
    if (!SaveDocument(*document, fileName, false))
        return false;
    // The document has left its old file, so that file enters the reopen list with the present
    // view state, unless it was saved onto itself.
    if (m_recentFiles && !oldName.isEmpty() && !SameFileName(oldName, fileName))
        if (TKnot* entry = m_recentFiles->AddFirst(oldName))
            document->StoreSession(*entry);
    return true;
}

bool TDocumentor::SaveAll()
{
    TDocument* wasCurrent = m_current;
    // Saving may close or add nothing, but copy the list all the same: hooks run.
    std::vector<TDocument*> documents;
    for (auto& document : m_documents)
        documents.push_back(document.get());
    for (TDocument* document : documents) {
        if (!document->Modified())
            continue;
        // Save works on the current document only. When a save fails, the document concerned stays
        // current, so the user sees which one it was.
        Switch(document);
        Save();
        if (document->Modified())
            return false;
    }
    Switch(wasCurrent);
    return true;
}

TSaveAnswer TDocumentor::AskSaveChanges(TDocument& document)
{
    const QString question = FormatString(kSaveChangesQuestion, {document.Title()});
    if (m_hooks.saveQuestion)
        return m_hooks.saveQuestion(document, question);
    switch (ShowMessageBox(question, LoadString(kWarningCaption),
                           {TMessageButtons::YesNoCancel, TMessageIcon::Warning, 0})) {
    case TMessageResult::Yes:
        return TSaveAnswer::Save;
    case TMessageResult::No:
        return TSaveAnswer::DoNotSave;
    // Any result other than Yes or No counts as Cancel, so changes are dropped only on a clear No.
    default:
        return TSaveAnswer::Cancel;
    }
}

bool TDocumentor::QueryClose()
{
    TDocument* document = m_current;
    if (!document)
        return true;
    // A document that cannot be edited now refuses to close, without a question, even when
    // unmodified.
    if (!document->CanEdit())
        return false;
    if (!document->Modified())
        return true;
    switch (AskSaveChanges(*document)) {
    case TSaveAnswer::Save:
        Save();
        // The state is checked instead of Save's answer: a cancelled save dialog leaves the
        // document modified, and hooks run by the save may have made another one current.
        return m_current == document && !document->Modified();
    case TSaveAnswer::DoNotSave:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

void TDocumentor::RemoveCurrent()
{
    TDocument* document = m_current;
    if (!document)
        return;
    const auto at = std::find_if(m_documents.begin(), m_documents.end(),
                                 [document](const auto& each) { return each.get() == document; });
    // The neighbour after the closed document becomes current, else the one before: of A, B, C
    // closing B leads to C, closing C to B, and closing a sole document to none. The index is used
    // again after Switch, so hooks run there must not add or remove documents.
    const size_t index = size_t(at - m_documents.begin());
    TDocument* next = nullptr;
    if (index + 1 < m_documents.size())
        next = m_documents[index + 1].get();
    else if (index > 0)
        next = m_documents[index - 1].get();
    Switch(next);
    // Stored while the document still exists, and after it was deactivated. A document never saved
    // has no file to reopen and gets no entry.
    if (m_recentFiles && !document->FileName().isEmpty())
        if (TKnot* entry = m_recentFiles->AddFirst(document->FileName()))
            document->StoreSession(*entry);
    // Taken out of the list before it is destroyed, so the list never holds a dying document.
    std::unique_ptr<TDocument> owned = std::move(m_documents[index]);
    m_documents.erase(m_documents.begin() + qsizetype(index));
    owned->m_savedHook = nullptr;
    owned->m_titleChangedHook = nullptr;
    {
        TWaitCursor wait;
        owned.reset();
    }
    Fire(m_hooks.documentListChange, dnListChanged);
    Fire(m_hooks.updateAppActions, dnFileCommandsChanged);
}

bool TDocumentor::CloseCurrent()
{
    if (!m_current || !QueryClose())
        return false;
    RemoveCurrent();
    return true;
}

bool TDocumentor::CloseAll()
{
    // Each round removes one document, so the loop ends; those closed before a refusal stay
    // closed.
    while (m_current)
        if (!CloseCurrent())
            return false;
    // Documents that are not current cannot remain: closing one makes another
    // current while any is left.
    return m_documents.empty();
}

void TDocumentor::Start()
{
    UpdateCaption();
    if (m_options.testFlag(TDocumentorOption::doOpenFilesFromCommandLine))
        OpenFromCommandLine();
    // Only when the command line opened nothing, be it for lack of files or because they failed.
    if (m_options.testFlag(TDocumentorOption::doAutoCreateDoc) && m_documents.empty())
        New(true, nullptr);
}

QString TDocumentor::Caption() const
{
    if (!m_current)
        return m_applicationName;
    // The two-argument form of arg replaces both places at once, so a title containing "%2" stays
    // as it is.
    return QStringLiteral("%1 — %2").arg(m_current->Title(), m_applicationName);
}

void TDocumentor::UpdateCaption()
{
    const QString caption = Caption();
    if (m_options.testFlag(TDocumentorOption::doModifyFormCaption) && m_hooks.setFormCaption)
        m_hooks.setFormCaption(caption);
    if (m_options.testFlag(TDocumentorOption::doModifyAppTitle) && m_hooks.setApplicationTitle)
        m_hooks.setApplicationTitle(caption);
}

bool TDocumentor::CanSave() const
{
    // Unlike CanSaveAll, this does not ask for changes: an unmodified document can be saved too.
    return m_current && !m_options.testFlag(TDocumentorOption::doViewer);
}

bool TDocumentor::CanSaveAll() const
{
    if (m_options.testFlag(TDocumentorOption::doViewer))
        return false;
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [](const auto& document) { return document->Modified(); });
}

bool TDocumentor::CanClose() const
{
    return m_current != nullptr;
}

bool TDocumentor::CanCloseAll() const
{
    return !m_documents.empty();
}

void TDocumentor::ReportError(const QString& message)
{
    if (m_hooks.showError)
        m_hooks.showError(message);
    else
        ShowMessageBox(message, LoadString(kErrorCaption),
                       {TMessageButtons::Ok, TMessageIcon::Error, 0});
}

void TDocumentor::DocumentTitleChanged(TDocument* document)
{
    // The caption shows only the current document, so a title changing elsewhere needs no update.
    if (document != m_current)
        return;
    UpdateCaption();
    Fire(m_hooks.titleChange, dnTitleChanged);
}

void TDocumentor::DocumentSaved(TDocument* document)
{
    // Without doUndoAfterSave a save is final: its undo and redo steps are dropped. SaveDocument
    // has cleared the modified flag by then.
    if (!m_options.testFlag(TDocumentorOption::doUndoAfterSave))
        document->UndoRedo().Clear();
    Fire(m_hooks.updateAppActions, dnFileCommandsChanged);
}

void TDocumentor::UndoRedoNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
{
    // Switch listens only to the current document's lists, so the sender needs no check.
    switch (code) {
    case TUndoRedo::unAdded:
    case TUndoRedo::unUndone:
    case TUndoRedo::unRedone:
    case TUndoRedo::unCleared:
        Fire(m_hooks.updateUndoRedoActions, dnUndoRedoCommandsChanged);
        break;
    case TUndoRedo::unModifiedChanged:
        // The document hears of the change before the shell does.
        if (m_current)
            m_current->ModifiedChanged();
        if (m_hooks.modifiedChange)
            m_hooks.modifiedChange();
        break;
    default:
        break;
    }
}
