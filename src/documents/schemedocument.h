#pragma once

#include "documents/document.h"
#include "foundation/itfobject.h"
#include "markup/knot.h"

#include <QString>

#include <memory>
#include <vector>

class TConnectedDocuments;
class TDocumentor;
class TLogRoot;
class TScheme;
class TSchemeDescriptor;
class TSheet;

// An open document of one kind: the document scheme, its log (a read-only
// scheme whose root lists the document's messages) and, once the document was
// first made current, the sheets that show them. The document scheme shares
// the document's undo and redo lists, reports into the log and is served by the
// cache of connected documents. The document owns both schemes and both
// sheets; the descriptor is the kind's single instance and is not owned. The
// batch mode uses it without sheets.
class TSchemeDocument : public TDocument
{
public:
    explicit TSchemeDocument(const TSchemeDescriptor& descriptor);
    ~TSchemeDocument() override;
    TSchemeDocument(const TSchemeDocument&) = delete;
    TSchemeDocument& operator=(const TSchemeDocument&) = delete;

    const TSchemeDescriptor& Descriptor() const { return m_descriptor; }
    TScheme& Scheme() { return *m_scheme; }
    TScheme& LogScheme() { return *m_logScheme; }
    TLogRoot& Log();
    // Both nullptr until the sheets are made.
    TSheet* DocumentSheet() const { return m_documentSheet.get(); }
    TSheet* LogSheet() const { return m_logSheet.get(); }
    // Makes the log sheet and the document sheet with the program's "Sheet"
    // settings, puts the roots on them and gives the document sheet the view
    // state kept for it; done once, on the first activation or by the caller.
    void MakeSheets();

    // False, with a beep, while a verb runs on the document.
    bool CanEdit() override;
    void InitNew() override;
    QString DefaultTitle() const override;
    void LoadFromFile(const QString& fileName) override;
    // In code mode the user is asked first, unless the last step on the undo
    // list was the switch itself; any answer but Yes throws TSilentAbort and
    // leaves the file as it was.
    void SaveToFile(const QString& fileName) override;
    // The entry's "SheetData" is the view state of the document sheet.
    void RestoreSession(TKnot& entry) override;
    // Stores nothing while there is anything to undo: the view state would not
    // fit the file as saved.
    void StoreSession(TKnot& entry) override;
    void ActiveChanging() override;

private:
    void OnSchemeNotify(TItfObject* sender, TNotifyCode code, TNotifyParam, TNotifyParam);
    // The document sheets are read-only while the scheme is processing or
    // read-only.
    void UpdateSheetsReadOnly();
    // Puts the element the kind shows on the document sheet, when it is not there.
    void PlaceSheetRoot();

    const TSchemeDescriptor& m_descriptor;
    // The log goes last: the document scheme reports into its message list.
    std::unique_ptr<TScheme> m_logScheme;
    std::unique_ptr<TScheme> m_scheme;
    std::unique_ptr<TSheet> m_logSheet;
    std::unique_ptr<TSheet> m_documentSheet;
    // The sheets that show the document scheme.
    std::vector<TSheet*> m_sheets;
    // The view state read from the reopen list before a sheet existed.
    TKnot m_storedViewState;
};

// Answers the document manager's two creation hooks: a scheme document of the
// given kind, and the first registered kind for any file name (TError "Unsupported
// file type" when there is none or it cannot be opened).
void ConnectSchemeDocuments(TDocumentor& documentor);

// The cache of connected documents that every scheme document is served by.
// Callers purge it after each batch file and each processing run; it is freed
// when the program ends. For the main thread.
TConnectedDocuments& ConnectedDocumentCache();
