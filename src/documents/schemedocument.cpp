#include "documents/schemedocument.h"

#include "documents/documentor.h"
#include "elements/dropdown.h"
#include "elements/scheme.h"
#include "elements/schemeoperations.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "elements/visualelement.h"
#include "foundation/error.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"
#include "processing/connecteddocuments.h"
#include "processing/logroot.h"
#include "processing/schemedescriptor.h"
#include "render/sheetsettings.h"
#include "textor/codemoderoot.h"

#include <QDir>

namespace {

constexpr int kCodeModeSaveQuestion = 4005;
constexpr int kUnsupportedFileType = 4006;
constexpr int kWarningCaption = 2032;

const QString kSheetDataName = QStringLiteral("SheetData");

// Puts element on sheet at the sheet element's origin, with the size it has.
void PutOnSheet(TSheet& sheet, TElement* element)
{
    auto* visual = dynamic_cast<TVisualElement*>(element);
    if (!visual || visual->Sheet() == &sheet)
        return;
    visual->SetPosition(QPoint());
    visual->SetVisualParent(&sheet.SheetElement());
}

} // namespace

TSchemeDocument::TSchemeDocument(const TSchemeDescriptor& descriptor)
    : m_descriptor(descriptor),
      m_logScheme(std::make_unique<TScheme>(&TLogRoot::Class(), QStringLiteral("Log"))),
      m_scheme(std::make_unique<TScheme>(&descriptor.RootClass(), descriptor.SchemeKind(),
                                         &TSchemeCodeModeRoot::Class())),
      m_storedViewState(kSheetDataName)
{
    m_logScheme->SetOwner(this);
    m_logScheme->SetEditState(TEditState::ReadOnly);
    m_scheme->SetOwner(this);
    m_scheme->SetUndoRedo(&UndoRedo());
    m_scheme->SetMessageSink(&Log().Messages());
    ConnectedDocumentCache().Serve(*m_scheme);
    m_scheme->AddNotify(TItfNotifyEvent::Bind<&TSchemeDocument::OnSchemeNotify>(this));
}

TSchemeDocument::~TSchemeDocument()
{
    m_sheets.clear();
    m_storedViewState.Clear();
    m_scheme->RemoveNotify(TItfNotifyEvent::Bind<&TSchemeDocument::OnSchemeNotify>(this));
    ConnectedDocumentCache().StopServing(*m_scheme);
    // Undo entries may hold elements of the scheme (a deleted subtree): they go
    // while the scheme still knows them, and nothing undoes into it afterwards.
    UndoRedo().Clear();
    m_scheme->SetUndoRedo(nullptr);
    // The sheets let go of the roots before the roots go.
    m_documentSheet.reset();
    m_logSheet.reset();
    m_scheme.reset();
    m_logScheme.reset();
}

TLogRoot& TSchemeDocument::Log()
{
    return *static_cast<TLogRoot*>(m_logScheme->Root());
}

void TSchemeDocument::MakeSheets()
{
    if (m_documentSheet)
        return;
    const TWaitCursor wait;
    TSheetSettings& settings = SheetSettings();

    m_logSheet = std::make_unique<TSheet>(m_logScheme.get(), &settings);
    PutOnSheet(*m_logSheet, &Log());
    m_logSheet->SetReadOnly(true);
    m_logSheet->Rearrange(true);

    m_documentSheet = std::make_unique<TSheet>(m_scheme.get(), &settings);
    PlaceSheetRoot();
    m_sheets.push_back(m_documentSheet.get());
    if (m_storedViewState.FirstAttribute() || m_storedViewState.FirstChild())
        m_documentSheet->RestoreViewState(m_storedViewState);
    UpdateSheetsReadOnly();
}

void TSchemeDocument::PlaceSheetRoot()
{
    if (!m_documentSheet)
        return;
    PutOnSheet(*m_documentSheet, m_descriptor.SheetRoot(*m_scheme));
    m_documentSheet->Rearrange(true);
}

void TSchemeDocument::UpdateSheetsReadOnly()
{
    const bool readOnly = m_scheme->EditState() != TEditState::Editable;
    for (TSheet* sheet : m_sheets)
        sheet->SetReadOnly(readOnly);
}

void TSchemeDocument::OnSchemeNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
{
    switch (code) {
    case TScheme::snEditStateChanged:
        UpdateSheetsReadOnly();
        break;
    case TScheme::snRootReplaced:
        // A switch of the code mode made a new root: it takes the old one's
        // place, with or without a window on the sheet.
        PlaceSheetRoot();
        break;
    default:
        break;
    }
}

bool TSchemeDocument::CanEdit()
{
    if (m_scheme->EditState() == TEditState::Processing) {
        SystemBeep();
        return false;
    }
    return true;
}

void TSchemeDocument::InitNew()
{
    const TWaitCursor wait;
    m_descriptor.PrepareNewScheme(*m_scheme);
}

QString TSchemeDocument::DefaultTitle() const
{
    return m_descriptor.DocumentCaption(*m_scheme);
}

void TSchemeDocument::LoadFromFile(const QString& fileName)
{
    m_scheme->LoadFromFile(fileName);
}

void TSchemeDocument::SaveToFile(const QString& fileName)
{
    // Right after the switch the markup text is still the document as it was;
    // once it was edited, what the text says is what the file gets.
    if (m_scheme->CodeMode() &&
        !dynamic_cast<const TSchemeCodeModeOperation*>(UndoRedo().UndoTop())) {
        const TMessageResult answer =
            ShowMessageBox(LoadString(kCodeModeSaveQuestion), LoadString(kWarningCaption),
                           {TMessageButtons::YesNo, TMessageIcon::Warning, 0});
        if (answer != TMessageResult::Yes)
            throw TSilentAbort();
    }
    m_scheme->SaveToFile(fileName);
}

void TSchemeDocument::RestoreSession(TKnot& entry)
{
    TKnot* data = entry.FindKnot(kSheetDataName);
    if (!data)
        return;
    if (m_documentSheet) {
        m_documentSheet->RestoreViewState(*data);
    } else {
        m_storedViewState.Assign(*data);
        m_storedViewState.SetName(kSheetDataName);
    }
}

void TSchemeDocument::StoreSession(TKnot& entry)
{
    if (UndoRedo().CanUndo())
        return;
    TKnot* data = entry.GetKnot(kSheetDataName);
    if (!m_documentSheet) {
        data->Assign(m_storedViewState);
    } else {
        data->Clear();
        m_documentSheet->SaveViewState(*data);
    }
    data->SetName(kSheetDataName);
}

void TSchemeDocument::ActiveChanging()
{
    // Called before the flag changes: not active yet means becoming active.
    if (!Active() && !m_documentSheet)
        MakeSheets();
}

// --- the manager's hooks ---------------------------------------------------------------

void ConnectSchemeDocuments(TDocumentor& documentor)
{
    TDocumentor::THooks& hooks = documentor.Hooks();
    hooks.createDocument = [](TDocumentCreationData data) -> std::unique_ptr<TDocument> {
        // A new document nobody chose a kind for (the automatic one at start)
        // is of the first kind that may be created.
        const TSchemeDescriptor* kind = data ? data : SchemeDescriptors().AutoCreatedDescriptor();
        if (!kind)
            return nullptr;
        return std::make_unique<TSchemeDocument>(*kind);
    };
    hooks.creationDataFromFileName = [](const QString& fileName) -> TDocumentCreationData {
        const TSchemeDescriptor* kind = SchemeDescriptors().DefaultDescriptor();
        if (!kind || !kind->CanOpen())
            throw TError(FormatString(kUnsupportedFileType, {QDir::toNativeSeparators(fileName)}));
        return kind;
    };
}

TConnectedDocuments& ConnectedDocumentCache()
{
    static TConnectedDocuments cache;
    return cache;
}
