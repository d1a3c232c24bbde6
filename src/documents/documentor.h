#pragma once

#include "foundation/itfobject.h"

#include <QFlags>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDocument;
class TOpenSaveDialog;
class TRecentFiles;
class TSchemeDescriptor;

enum class TDocumentorOption : unsigned {
    doViewer = 1 << 0,
    doUndoAfterSave = 1 << 1,
    doModifyFormCaption = 1 << 2,
    doModifyAppTitle = 1 << 3,
    doOpenFilesFromCommandLine = 1 << 4,
    doSingleDoc = 1 << 5,
    doAutoCreateDoc = 1 << 6,
    doBackupFiles = 1 << 7,
};
using TDocumentorOptions = QFlags<TDocumentorOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TDocumentorOptions)

// What kind of document to make: the kind's descriptor. The manager only passes
// it between its hooks.
using TDocumentCreationData = const TSchemeDescriptor*;

// The answer to "Save changes in ...?".
enum class TSaveAnswer { Save, DoNotSave, Cancel };

// The document manager: the open documents in opening order, the current one,
// and the file commands of the shell (new, open, save, save as, save all, close,
// close all) with the question whether to save changes, backup copies and the
// reopen list with the view state of each file. Everything that needs the user
// goes through the hooks below, which the application layer answers; a hook left
// empty gets the answer noted beside it. The manager owns its documents; the
// dialog and the reopen list are not owned and must outlive it.
class TDocumentor : public TItfObject
{
public:
    enum TNotification : TNotifyCode {
        dnListChanged = 1,
        dnSwitched = 2,
        dnTitleChanged = 3,
        dnFileCommandsChanged = 4,
        dnUndoRedoCommandsChanged = 5,
    };

    struct THooks
    {
        // Makes a document of the kind; required for new and open.
        std::function<std::unique_ptr<TDocument>(TDocumentCreationData)> createDocument;
        // The kind of a file; may throw TError for files of no known kind.
        // Without it: no creation data.
        std::function<TDocumentCreationData(const QString& fileName)> creationDataFromFileName;
        // May cancel a new document or choose its kind. Without it: not cancelled.
        std::function<void(bool automatic, bool& cancel, TDocumentCreationData& data)> newDialog;
        // Chooses the files to open itself when it sets handled (none chosen:
        // cancelled). Without it, or unhandled: the open dialog.
        std::function<void(QStringList& fileNames, bool& handled)> openDialog;
        // Chooses the name to save the document under itself when it sets
        // handled (result false: cancelled). Without it, or unhandled: the dialog.
        std::function<void(TDocument& document, bool& handled, bool& result, QString& fileName)>
            saveAsDialog;
        // Asks "Save changes in "<title>"?". Without it: the program's message box
        // with Yes, No and Cancel.
        std::function<TSaveAnswer(TDocument& document, const QString& question)> saveQuestion;
        // Shows the text of a failed command. Without it: the program's message box.
        std::function<void(const QString& message)> showError;
        // Takes the next command-line argument matching mask ("*.tsl") off the
        // command line. Without it: no arguments.
        std::function<bool(const QString& mask, QString& fileName)> takeCommandLineFile;
        // The caption for the main window (doModifyFormCaption) and for the
        // application (doModifyAppTitle).
        std::function<void(const QString& caption)> setFormCaption;
        std::function<void(const QString& caption)> setApplicationTitle;

        std::function<void()> documentListChange;
        std::function<void()> modifiedChange;
        std::function<void()> switched;
        std::function<void()> titleChange;
        std::function<void()> updateAppActions;
        std::function<void()> updateUndoRedoActions;
    };

    TDocumentor();
    ~TDocumentor() override;

    THooks& Hooks() { return m_hooks; }
    TDocumentorOptions Options() const { return m_options; }
    void SetOptions(TDocumentorOptions options) { m_options = options; }
    TOpenSaveDialog* OpenSaveDialog() const { return m_dialog; }
    void SetOpenSaveDialog(TOpenSaveDialog* dialog) { m_dialog = dialog; }
    TRecentFiles* RecentFiles() const { return m_recentFiles; }
    void SetRecentFiles(TRecentFiles* recentFiles) { m_recentFiles = recentFiles; }
    const QString& ApplicationName() const { return m_applicationName; }
    void SetApplicationName(const QString& name) { m_applicationName = name; }

    int DocumentCount() const { return int(m_documents.size()); }
    TDocument* Document(int index) const { return m_documents[size_t(index)].get(); }
    TDocument* Current() const { return m_current; }

    // Takes the document into the list and makes it current; under doSingleDoc
    // the current document is closed first, without a question.
    void Add(std::unique_ptr<TDocument> document);
    // Makes document (one of the list, or nullptr) the current one.
    void Switch(TDocument* document);

    // The new or opened document, or nullptr when cancelled or failed (the
    // failure is shown).
    TDocument* New(bool automatic, TDocumentCreationData data);
    TDocument* OpenFile(const QString& fileName);
    void OpenFiles(const QStringList& fileNames);
    void OpenDialog();
    void OpenFromCommandLine();
    // Opens a file chosen from the reopen list. A file that is gone loses its
    // entry and is reported; nullptr then.
    TDocument* OpenRecent(const QString& fileName);
    // Whether the current document is saved now (false when there is none, the
    // save was cancelled or failed; a failure is shown).
    bool Save();
    bool SaveAs();
    // Saves every modified document in turn; stops at the first that stays
    // modified and answers false then.
    bool SaveAll();
    // Asks whether to save changes; answers whether the current document may go.
    bool QueryClose();
    bool CloseCurrent();
    // Closes every document; stops at the first refusal.
    bool CloseAll();
    // Once the main window is shown: the caption, the files of the command line,
    // an automatic new document.
    void Start();
    QString Caption() const;

    bool CanSave() const;
    bool CanSaveAll() const;
    bool CanClose() const;
    bool CanCloseAll() const;

    // Saves document under fileName, with a backup copy first when backup is
    // asked for and doBackupFiles allows it; the document need not be one of the
    // list (the batch mode saves its own this way). Answers whether it was
    // saved; a failure is shown.
    bool SaveDocument(TDocument& document, const QString& fileName, bool backup);

private:
    void MakeBackup(TDocument& document, const QString& fileName);
    // Closes the current document without asking.
    void RemoveCurrent();
    void AttachHooks(TDocument& document);
    void UpdateCaption();
    void ReportError(const QString& message);
    TSaveAnswer AskSaveChanges(TDocument& document);
    void Fire(const std::function<void()>& hook, TNotifyCode code);
    void DocumentTitleChanged(TDocument* document);
    void DocumentSaved(TDocument* document);
    void UndoRedoNotify(TItfObject* sender, TNotifyCode code, TNotifyParam, TNotifyParam);
    bool IsSingle() const { return m_options.testFlag(TDocumentorOption::doSingleDoc); }

    THooks m_hooks;
    TDocumentorOptions m_options = TDocumentorOption::doModifyFormCaption;
    TOpenSaveDialog* m_dialog = nullptr;
    TRecentFiles* m_recentFiles = nullptr;
    QString m_applicationName;
    std::vector<std::unique_ptr<TDocument>> m_documents;
    TDocument* m_current = nullptr;
};

// The backup name of a file: the extension gets "~" in front, notes.tsl gives
// notes.~tsl (a file without extension gets ".~").
QString BackupFileName(const QString& fileName);
