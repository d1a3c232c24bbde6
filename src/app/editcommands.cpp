/*
 * Holds the edit actions of a sheet window and runs find, replace, code mode, palette, check and
 * refresh on the form's current sheet. The commands finish an edit in progress before they touch
 * the document, and fetch sheet and scheme from m_form each time, since both can change between
 * calls. UpdateStates derives from the scheme what is enabled; RunRefresh and RunCheck read that
 * back from the actions, so they call it first. Both dialogs and Find Next share m_lastSearch.
 */
#include "app/editcommands.h"

#include "app/palettewindow.h"
#include "app/sheetform.h"
#include "elements/dropdown.h"
#include "elements/elementmessages.h"
#include "elements/finddata.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/localization.h"
#include "library/titledelement.h"
#include "markup/knot.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"

#include <QAction>

namespace {

constexpr int kFindString = 2941;
constexpr int kFindNextString = 2942;
constexpr int kReplaceString = 2943;
constexpr int kReplacementsString = 2944;
constexpr int kCodeString = 2945;
constexpr int kCheckString = 2946;
constexpr int kPaletteString = 2947;

// What the top element sent by Refresh asks the sheet's elements to do.
constexpr TNodeMessage kRefreshMessage = 1;

// The top element shown on the sheet: the search never leaves it.
TVisualElement* TopElement(TSheet& sheet)
{
    return sheet.SheetElement().FirstVisualChild();
}

} // namespace

// The form is the QObject parent and so deletes this object with itself. The palette window may be
// null, which is checked at each use.
TEditCommands::TEditCommands(TSheetForm& form, TPaletteWindow* palette, QWidget* dialogParent)
    : QObject(&form), m_form(form), m_paletteWindow(palette), m_dialogParent(dialogParent)
{
    m_find = Make(kFindString, {QKeySequence(Qt::CTRL | Qt::Key_F)});
    m_findNext = Make(kFindNextString, {QKeySequence(Qt::Key_F3)});
    m_replace = Make(kReplaceString,
                     {QKeySequence(Qt::CTRL | Qt::Key_H), QKeySequence(Qt::CTRL | Qt::Key_R)});
    m_code = Make(kCodeString, {QKeySequence(Qt::Key_F6)});
    m_code->setCheckable(true);
    // Caption number 0 means no text: Make leaves the action's text empty and Retranslate passes
    // over it.
    m_collapseAll = Make(0, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)});
    m_expandNotEmpty = Make(0, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)});
    m_expandAll = Make(0, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)});
    m_refresh = Make(0, {QKeySequence(Qt::Key_F5)});
    // F5 belongs to Refresh, which runs the check first.
    m_check = Make(kCheckString, {});
    m_palette = Make(kPaletteString, {QKeySequence(Qt::Key_F4)});
    m_palette->setCheckable(true);
    // The palette counts as wanted until RestoreLayout reads something else.
    m_palette->setChecked(true);

    connect(m_find, &QAction::triggered, this, &TEditCommands::ShowFind);
    connect(m_findNext, &QAction::triggered, this, &TEditCommands::RunFindNext);
    connect(m_replace, &QAction::triggered, this, &TEditCommands::ShowReplace);
    connect(m_code, &QAction::triggered, this, &TEditCommands::RunCode);
    connect(m_collapseAll, &QAction::triggered, this, [this] {
        // The edit is finished before the scheme is fetched, so the tree is folded only after the
        // editor has let go of it. Without a scheme or a root the command does nothing more.
        m_form.FinishEditing();
        if (TScheme* scheme = m_form.Scheme(); scheme && scheme->Root())
            ::CollapseAll(*scheme->Root());
    });
    connect(m_expandNotEmpty, &QAction::triggered, this, [this] {
        m_form.FinishEditing();
        if (TScheme* scheme = m_form.Scheme(); scheme && scheme->Root())
            ::ExpandNotEmpty(*scheme->Root());
    });
    connect(m_expandAll, &QAction::triggered, this, [this] {
        m_form.FinishEditing();
        if (TScheme* scheme = m_form.Scheme(); scheme && scheme->Root())
            ::ExpandAll(*scheme->Root());
    });
    connect(m_refresh, &QAction::triggered, this, &TEditCommands::RunRefresh);
    connect(m_check, &QAction::triggered, this, [this] { RunCheck(true); });
    connect(m_palette, &QAction::triggered, this, &TEditCommands::RunPalette);
    connect(&m_form, &TSheetForm::CommandStatesChanged, this, &TEditCommands::UpdateStates);
    connect(&m_form, &TSheetForm::SheetChanged, this, [this] {
        if (m_paletteWindow)
            m_paletteWindow->SetSheet(m_form.Sheet());
        UpdateStates();
    });
    // SheetChanged reports later changes only, so a sheet the form already shows is handed over
    // here.
    if (m_paletteWindow)
        m_paletteWindow->SetSheet(m_form.Sheet());
    // The window's shortcuts act while the sheet window has the focus; the keys
    // the sheet uses never reach them (TSheetForm takes those first).
    m_form.addActions(Actions());
    Localization().AddNotify(TItfNotifyEvent::Bind<&TEditCommands::OnLanguageNotify>(this));
    UpdateStates();
}

TEditCommands::~TEditCommands()
{
    // The actions leave the sheet window as they go.
    Localization().RemoveNotify(TItfNotifyEvent::Bind<&TEditCommands::OnLanguageNotify>(this));
}

void TEditCommands::OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam)
{
    Retranslate();
}

QAction* TEditCommands::Make(int captionString, const QList<QKeySequence>& shortcuts)
{
    auto* action = new QAction(captionString ? LoadString(captionString) : QString(), this);
    // The number travels with the action, so Retranslate can load the text again without a table
    // of its own.
    action->setProperty("captionString", captionString);
    action->setShortcuts(shortcuts);
    return action;
}

QList<QAction*> TEditCommands::Actions() const
{
    return {m_find,           m_findNext,  m_replace, m_code,  m_collapseAll,
            m_expandNotEmpty, m_expandAll, m_refresh, m_check, m_palette};
}

void TEditCommands::Retranslate()
{
    for (QAction* action : Actions())
        if (const int string = action->property("captionString").toInt())
            action->setText(LoadString(string));
}

// Code mode leaves find, replace and refresh on but turns off collapse, expand, check and the
// palette. Processing turns off only the code and check actions. Without a scheme or a sheet
// everything but the palette is off.
void TEditCommands::UpdateStates()
{
    TScheme* scheme = m_form.Scheme();
    const bool document = scheme && m_form.Sheet();
    // The scheme is read only once document is known to be true, so the order of these operands
    // keeps a null scheme from being used.
    const bool processing = document && scheme->EditState() == TEditState::Processing;
    const bool codeMode = document && scheme->CodeMode();
    m_find->setEnabled(document);
    m_findNext->setEnabled(document);
    m_replace->setEnabled(document);
    m_code->setEnabled(document && !processing);
    // setChecked emits toggled and not triggered, so setting the mark here does not start RunCode
    // again.
    m_code->setChecked(codeMode);
    m_collapseAll->setEnabled(document && !codeMode);
    m_expandNotEmpty->setEnabled(document && !codeMode);
    m_expandAll->setEnabled(document && !codeMode);
    m_refresh->setEnabled(document);
    m_check->setEnabled(document && !codeMode && !processing);
    m_palette->setEnabled(!codeMode);
    // Code mode hides the palette but leaves its check mark alone, so the palette comes back when
    // code mode ends.
    if (m_paletteWindow)
        m_paletteWindow->setVisible(m_palette->isChecked() && !codeMode);
}

// Saves the user's choice and not what is on the screen, so a layout saved in code mode still
// remembers a wanted palette.
void TEditCommands::SaveLayout(TKnot& windowKnot) const
{
    windowKnot.GetKnot(QStringLiteral("Palette"))
        ->WriteBool(QStringLiteral("Visible"), m_palette->isChecked());
}

void TEditCommands::RestoreLayout(TKnot& windowKnot)
{
    TKnot* palette = windowKnot.FindKnot(u"Palette");
    // A missing knot and a missing value both mean visible.
    m_palette->setChecked(palette ? palette->ReadBool(u"Visible", true) : true);
    UpdateStates();
}

// --- find and replace ---------------------------------------------------------------------

void TEditCommands::ShowFind()
{
    m_form.FinishEditing();
    if (m_replaceDialog)
        m_replaceDialog->close();
    // Built on first use and connected once; connecting at each call would run one search several
    // times.
    if (!m_findDialog) {
        m_findDialog = new TFindDialog(m_dialogParent);
        connect(m_findDialog, &TFindDialog::FindNext, this,
                [this](const TSearchRequest& request) { Search(request); });
    }
    if (!m_lastSearch.text.isEmpty())
        m_findDialog->SetText(m_lastSearch.text);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void TEditCommands::ShowReplace()
{
    m_form.FinishEditing();
    if (m_findDialog)
        m_findDialog->close();
    // As with the find dialog, one instance is kept, and its signals are connected only when it is
    // made.
    if (!m_replaceDialog) {
        m_replaceDialog = new TReplaceDialog(m_dialogParent);
        connect(m_replaceDialog, &TReplaceDialog::FindNext, this,
                [this](const TSearchRequest& request) { Search(request); });
        connect(m_replaceDialog, &TReplaceDialog::Replace, this,
                [this](const TSearchRequest& request, const QString& replacement, bool all) {
                    ReplaceMatches(request, replacement, all);
                });
    }
    if (!m_lastSearch.text.isEmpty())
        m_replaceDialog->SetText(m_lastSearch.text);
    m_replaceDialog->show();
    m_replaceDialog->raise();
    m_replaceDialog->activateWindow();
}

void TEditCommands::RunFindNext()
{
    // With no earlier text there is nothing to repeat, so F3 opens the find dialog instead.
    if (m_lastSearch.text.isEmpty()) {
        ShowFind();
        return;
    }
    Search(m_lastSearch);
}

bool TEditCommands::Search(const TSearchRequest& request)
{
    m_form.FinishEditing();
    // Stored before the checks, so F3 can repeat the request even when there was no sheet this
    // time. RunFindNext passes m_lastSearch itself; that makes this a self-assignment and leaves
    // request usable.
    m_lastSearch = request;
    TSheet* sheet = m_form.Sheet();
    if (!sheet || request.text.isEmpty())
        return false;
    const TFindData data(TopElement(*sheet), request.text, request.matchCase);
    return FindInSheet(*sheet, data, request.forward);
}

int TEditCommands::ReplaceMatches(const TSearchRequest& request, const QString& replacement,
                                  bool all)
{
    m_form.FinishEditing();
    m_lastSearch = request;
    TSheet* sheet = m_form.Sheet();
    if (!sheet || request.text.isEmpty())
        return 0;
    // While the sheet is captured nothing is replaced, but the request has already been stored for
    // Find Next.
    if (sheet->Captured()) {
        SystemBeep();
        return 0;
    }
    const TFindData data(TopElement(*sheet), request.text, request.matchCase);
    int count = 0;
    {
        // Both guards last to the end of this block, so the wait cursor and the scheme update are
        // over before the message box opens.
        const TWaitCursor wait;
        const TSchemeUpdate update(m_form.Scheme());
        if (all)
            count = ReplaceAllInSheet(*sheet, data, replacement, request.forward);
        else
            count = ReplaceInSheet(*sheet, data, replacement, request.forward) ? 1 : 0;
    }
    // Only replacing all reports its number, and only when something was found. A single
    // replacement returns 1 or 0 without a box.
    if (all && count > 0) {
        TMessageBoxFlags flags;
        flags.icon = TMessageIcon::Information;
        ShowMessageBox(FormatString(kReplacementsString, {QString::number(count)}), QString(),
                       flags);
    }
    return count;
}

// --- code mode, palette -------------------------------------------------------------------

void TEditCommands::RunCode(bool)
{
    m_form.FinishEditing();
    TScheme* scheme = m_form.Scheme();
    if (!scheme || !m_form.Sheet())
        return;
    // The action's own state is ignored: the new mode is the opposite of the scheme's, and
    // UpdateStates then sets the mark to match.
    scheme->SetCodeMode(!scheme->CodeMode());
    m_form.Sheet()->Rearrange(true);
    UpdateStates();
}

// Qt has already flipped the check mark when triggered arrives, so UpdateStates only has to apply
// it to the window.
void TEditCommands::RunPalette(bool)
{
    m_form.FinishEditing();
    UpdateStates();
}

// --- check and refresh --------------------------------------------------------------------

void TEditCommands::CollectMessages()
{
    TScheme* scheme = m_form.Scheme();
    TElementMessages* log = scheme ? scheme->MessageSink() : nullptr;
    if (!scheme || !scheme->Root() || !log)
        return;
    const TWaitCursor wait;
    const TSchemeUpdate update(scheme);
    scheme->Root()->ForEach([log](TNode* node) {
        // Nodes that are not elements fail the cast, and an element without messages gives null;
        // both are passed over.
        if (auto* element = dynamic_cast<TElement*>(node))
            if (const TElementMessages* messages = element->MessagesIfAny())
                log->CopyFrom(*messages);
    });
}

// The elements get the message before the sheet is rearranged, so the layout is worked out after
// they have reacted. The viewport is repainted last. A sheet without a top element is still
// rearranged.
void TEditCommands::SendRefresh()
{
    TSheet* sheet = m_form.Sheet();
    if (!sheet)
        return;
    if (TVisualElement* top = TopElement(*sheet))
        top->SendMessage(kRefreshMessage);
    sheet->Rearrange(true);
    m_form.viewport()->update();
}

// Collects the messages before the refresh, whereas RunCheck does so after it. In code mode or
// during processing the check is disabled, and only the refresh runs.
void TEditCommands::RunRefresh()
{
    m_form.FinishEditing();
    UpdateStates();
    if (m_check->isEnabled())
        CollectMessages();
    SendRefresh();
}

// With byUser false the refresh is left out and only the messages are collected. The menu action
// passes true, so the elements are refreshed before their messages are read.
void TEditCommands::RunCheck(bool byUser)
{
    m_form.FinishEditing();
    UpdateStates();
    if (byUser && m_refresh->isEnabled())
        SendRefresh();
    if (m_check->isEnabled())
        CollectMessages();
}
