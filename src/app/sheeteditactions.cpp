/*
 * Keeps the actions for the sheet's editing commands in step with the form's sheet, its focused
 * element and the scheme's undo stack. Update reads that state and sets what is enabled, the
 * captions and the check marks. A triggered action goes through Update, its Run method and Update
 * again, and HandleKey triggers the same actions, so menus and keys share one path. Sheet and
 * focused element are fetched anew for each command; the undo stack is the one object followed
 * between calls, through ListenToUndo.
 */
#include "app/sheeteditactions.h"

#include "app/sheetform.h"
#include "elements/dropdown.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "platform/waitcursor.h"
#include "render/sheetsettings.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Numbers for LoadString. Make stores the number with its action so that Retranslate can load the
// caption again; 0 stands for no caption.
constexpr int kUndoString = 2047;
constexpr int kRedoString = 2048;
constexpr int kCutString = 2049;
constexpr int kCopyString = 2050;
constexpr int kPasteString = 2051;
constexpr int kDeleteString = 2052;
constexpr int kSelectAllString = 2053;
constexpr int kCopyAsTextString = 2940;
constexpr int kNonPrintingString = 2948;

enum class TEditingKey { None, Undo, Redo, Cut, Copy, CopyAsText, Paste, Delete, SelectAll };

// Maps a key press to a command by comparing the whole modifier set, so Ctrl+Alt+C is no copy
// although Ctrl is down.
TEditingKey EditingKeyOf(const QKeyEvent& event)
{
    // The mask drops the keypad modifier, so Insert and Delete on the numeric keypad work like the
    // separate keys.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool ctrlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool shift = modifiers == Qt::ShiftModifier;
    switch (event.key()) {
    case Qt::Key_Z:
        return ctrl ? TEditingKey::Undo : ctrlShift ? TEditingKey::Redo : TEditingKey::None;
    case Qt::Key_Y:
        return ctrl ? TEditingKey::Redo : TEditingKey::None;
    case Qt::Key_X:
        return ctrl ? TEditingKey::Cut : TEditingKey::None;
    case Qt::Key_C:
        return ctrl ? TEditingKey::Copy : ctrlShift ? TEditingKey::CopyAsText : TEditingKey::None;
    case Qt::Key_V:
        return ctrl ? TEditingKey::Paste : TEditingKey::None;
    case Qt::Key_A:
        return ctrl ? TEditingKey::SelectAll : TEditingKey::None;
    case Qt::Key_Insert:
        return ctrl ? TEditingKey::Copy : shift ? TEditingKey::Paste : TEditingKey::None;
    case Qt::Key_Delete:
        // Shift+Delete cuts and plain Delete deletes; Ctrl+Delete is not an editing key here.
        return shift                         ? TEditingKey::Cut
               : modifiers == Qt::NoModifier ? TEditingKey::Delete
                                             : TEditingKey::None;
    default:
        return TEditingKey::None;
    }
}

} // namespace

TSheetEditActions::TSheetEditActions(TSheetForm& form) : QObject(&form), m_form(form)
{
    m_undo = Make(kUndoString, &TSheetEditActions::RunUndo);
    m_redo = Make(kRedoString, &TSheetEditActions::RunRedo);
    m_cut = Make(kCutString, &TSheetEditActions::RunCut);
    m_copy = Make(kCopyString, &TSheetEditActions::RunCopy);
    m_copyAsText = Make(kCopyAsTextString, &TSheetEditActions::RunCopyAsText);
    m_paste = Make(kPasteString, &TSheetEditActions::RunPaste);
    m_delete = Make(kDeleteString, &TSheetEditActions::RunDelete);
    m_selectAll = Make(kSelectAllString, &TSheetEditActions::RunSelectAll);
    // Has no caption and stays hidden as far as this class goes, yet Update keeps its check mark
    // current.
    m_readOnly = Make(0, &TSheetEditActions::RunReadOnly);
    m_readOnly->setCheckable(true);
    m_readOnly->setVisible(false);
    m_nonPrinting = Make(kNonPrintingString, &TSheetEditActions::RunNonPrinting);
    m_nonPrinting->setCheckable(true);
    // A second undo action whose caption stays plain, while Update adds the operation's name to
    // m_undo. It gets no shortcut, since two actions with the same key would make that key
    // ambiguous.
    m_contextUndo = Make(kUndoString, &TSheetEditActions::RunUndo);

    // The keys are handled after the sheet had them (HandleKey); the shortcuts
    // only show them in menus and act while a child of the window has the focus.
    m_undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_cut->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    m_copy->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    m_copyAsText->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_paste->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    m_delete->setShortcut(QKeySequence(Qt::Key_Delete));
    m_selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    for (QAction* action : Actions())
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Registered once all actions exist, because the handler sets the text of every one of them.
    Localization().AddNotify(TItfNotifyEvent::Bind<&TSheetEditActions::OnLanguageNotify>(this));
    Update();
}

TSheetEditActions::~TSheetEditActions()
{
    // Both listeners are bound to this object, so they must be gone before it is. ListenToUndo
    // calls the stack it still follows, which therefore has to be alive here.
    Localization().RemoveNotify(TItfNotifyEvent::Bind<&TSheetEditActions::OnLanguageNotify>(this));
    ListenToUndo(nullptr);
}

void TSheetEditActions::OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam)
{
    Retranslate();
}

// Creates an action owned by this object and ties it to a command. The Run methods rely on this
// wrapper for a fresh enabled state, so they should be reached through their action.
QAction* TSheetEditActions::Make(int captionString, void (TSheetEditActions::*run)())
{
    auto* action = new QAction(captionString ? LoadString(captionString) : QString(), this);
    action->setProperty("captionString", captionString);
    connect(action, &QAction::triggered, this, [this, run] {
        // A command that the state no longer allows (a menu opened earlier)
        // does nothing.
        Update();
        (this->*run)();
        // The command may have changed the focus, the undo stack or a setting. Qt also flips a
        // checkable action by itself on a click, and this puts the mark back in line with the real
        // state.
        Update();
    });
    return action;
}

// Leaves out m_contextUndo, which gets no shortcut and is retranslated separately.
std::vector<QAction*> TSheetEditActions::Actions() const
{
    return {m_undo,  m_redo,   m_cut,       m_copy,     m_copyAsText,
            m_paste, m_delete, m_selectAll, m_readOnly, m_nonPrinting};
}

void TSheetEditActions::Retranslate()
{
    // An action with number 0 is skipped and keeps whatever text it has.
    for (QAction* action : Actions())
        if (const int string = action->property("captionString").toInt())
            action->setText(LoadString(string));
    m_contextUndo->setText(LoadString(kUndoString));
    // The loop has just given undo and redo their plain captions; this adds the operation names
    // again.
    Update();
}

// A caption "Undo" with the operation "Typing" gives "Undo: Typing"; without an operation the
// caption stands alone.
QString TSheetEditActions::CaptionWithOperation(int captionString, const QString& operationCaption)
{
    const QString caption = LoadString(captionString);
    if (operationCaption.isEmpty())
        return caption;
    return QStringLiteral("%1: %2").arg(caption, operationCaption);
}

void TSheetEditActions::ListenToUndo(TUndoRedo* undoRedo)
{
    // Update comes through here on every run, so an unchanged stack must not be registered again.
    if (undoRedo == m_undoRedo)
        return;
    if (m_undoRedo)
        m_undoRedo->RemoveNotify(TItfNotifyEvent::Bind<&TSheetEditActions::OnUndoNotify>(this));
    m_undoRedo = undoRedo;
    if (m_undoRedo)
        m_undoRedo->AddNotify(TItfNotifyEvent::Bind<&TSheetEditActions::OnUndoNotify>(this));
}

void TSheetEditActions::OnUndoNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam)
{
    Update();
}

void TSheetEditActions::Update()
{
    TSheet* sheet = m_form.Sheet();
    TScheme* scheme = m_form.Scheme();
    // Has to come before the tops are read, because it points m_undoRedo at the stack of the
    // current scheme, or at none.
    ListenToUndo(scheme ? scheme->UndoRedo() : nullptr);
    TVisualElement* focused = sheet ? sheet->Focused() : nullptr;
    const bool readOnly = sheet && sheet->IsReadOnly();

    // On a read-only sheet only what leaves the document unchanged may be undone.
    TOperation* undoTop = m_undoRedo ? m_undoRedo->UndoTop() : nullptr;
    TOperation* redoTop = m_undoRedo ? m_undoRedo->RedoTop() : nullptr;
    const auto allowed = [readOnly](const TOperation* operation) {
        return operation && (!readOnly || !(operation->Flags() & TOperation::ofModifies));
    };
    m_undo->setEnabled(allowed(undoTop));
    // The context menu's undo follows m_undo in whether it is enabled, but not in its caption.
    m_contextUndo->setEnabled(m_undo->isEnabled());
    m_redo->setEnabled(allowed(redoTop));
    // The caption names the top operation even when a read-only sheet keeps the action disabled.
    m_undo->setText(CaptionWithOperation(kUndoString, undoTop ? undoTop->Caption() : QString()));
    m_redo->setText(CaptionWithOperation(kRedoString, redoTop ? redoTop->Caption() : QString()));

    const bool canCopy = focused && focused->CanCopy();
    const bool canDelete = focused && focused->CanDelete();
    // Cutting copies and then deletes, so the element must allow both.
    m_cut->setEnabled(canCopy && canDelete);
    m_copy->setEnabled(canCopy);
    m_copyAsText->setEnabled(focused && focused->CanCopyAsText());
    m_delete->setEnabled(canDelete);
    m_paste->setEnabled(focused && focused->CanPaste());
    m_selectAll->setEnabled(focused && (focused->VisualOptions() & voSelectAll));
    m_readOnly->setEnabled(sheet != nullptr);
    m_readOnly->setChecked(readOnly);
    TSheetSettings* settings = sheet ? sheet->Settings() : nullptr;
    // Without a sheet or its settings there is nothing to switch, and the action is shown disabled
    // and unchecked.
    m_nonPrinting->setEnabled(settings != nullptr);
    m_nonPrinting->setChecked(settings && settings->NonPrintingCharacters().Value());
}

// The menu gets the shared actions, not copies, so it shows their state as of the last Update and
// follows later ones while it exists.
void TSheetEditActions::FillContextMenu(QMenu& menu) const
{
    menu.addAction(m_contextUndo);
    menu.addSeparator();
    menu.addAction(m_cut);
    menu.addAction(m_copy);
    menu.addAction(m_paste);
    menu.addAction(m_delete);
    menu.addSeparator();
    menu.addAction(m_selectAll);
}

// Looks at the key alone. A true answer does not mean that HandleKey will act, since the command
// may be disabled.
bool TSheetEditActions::IsEditingKey(const QKeyEvent& event)
{
    return EditingKeyOf(event) != TEditingKey::None;
}

bool TSheetEditActions::HandleKey(const QKeyEvent& event)
{
    QAction* action = nullptr;
    switch (EditingKeyOf(event)) {
    case TEditingKey::Undo:
        action = m_undo;
        break;
    case TEditingKey::Redo:
        action = m_redo;
        break;
    case TEditingKey::Cut:
        action = m_cut;
        break;
    case TEditingKey::Copy:
        action = m_copy;
        break;
    case TEditingKey::CopyAsText:
        action = m_copyAsText;
        break;
    case TEditingKey::Paste:
        action = m_paste;
        break;
    case TEditingKey::Delete:
        action = m_delete;
        break;
    case TEditingKey::SelectAll:
        action = m_selectAll;
        break;
    case TEditingKey::None:
        return false;
    }
    // The focus may have moved since the last refresh, so the enabled state is renewed before it
    // is tested.
    Update();
    // False tells the caller that the key was not used, for instance Ctrl+C with no focused
    // element.
    if (!action->isEnabled())
        return false;
    // Triggering the action, instead of calling the Run method, takes the key through the wrapper
    // set up in Make.
    action->trigger();
    return true;
}

// --- the commands ------------------------------------------------------------------------

void TSheetEditActions::RunUndo()
{
    if (!m_undo->isEnabled() || !m_undoRedo)
        return;
    // Open editing ends first, so that Undo does not run in the middle of it; the sheet is fetched
    // only afterwards.
    m_form.FinishEditing();
    TSheet* sheet = m_form.Sheet();
    // Lives until the method returns and so spans the whole Undo call.
    const TSheetUpdate update(sheet);
    m_undoRedo->Undo();
}

void TSheetEditActions::RunRedo()
{
    if (!m_redo->isEnabled() || !m_undoRedo)
        return;
    // The same order as in RunUndo: finish editing, fetch the sheet, then move the stack.
    m_form.FinishEditing();
    TSheet* sheet = m_form.Sheet();
    const TSheetUpdate update(sheet);
    m_undoRedo->Redo();
}

void TSheetEditActions::RunCut()
{
    TVisualElement* focused = m_form.Sheet() ? m_form.Sheet()->Focused() : nullptr;
    if (!m_cut->isEnabled() || !focused)
        return;
    // The copy must come first, while the content is still there.
    focused->Copy();
    focused->Delete();
}

void TSheetEditActions::RunCopy()
{
    TVisualElement* focused = m_form.Sheet() ? m_form.Sheet()->Focused() : nullptr;
    if (m_copy->isEnabled() && focused)
        focused->Copy();
}

void TSheetEditActions::RunCopyAsText()
{
    TVisualElement* focused = m_form.Sheet() ? m_form.Sheet()->Focused() : nullptr;
    if (m_copyAsText->isEnabled() && focused)
        focused->CopyAsText();
}

void TSheetEditActions::RunPaste()
{
    TVisualElement* focused = m_form.Sheet() ? m_form.Sheet()->Focused() : nullptr;
    if (!m_paste->isEnabled() || !focused)
        return;
    // Held until the method returns, so it covers the whole paste.
    const TWaitCursor wait;
    // A paste that fails changes nothing in the control flow here; the beep is its only report.
    if (!focused->Paste())
        SystemBeep();
}

void TSheetEditActions::RunDelete()
{
    TVisualElement* focused = m_form.Sheet() ? m_form.Sheet()->Focused() : nullptr;
    if (m_delete->isEnabled() && focused)
        focused->Delete();
}

void TSheetEditActions::RunSelectAll()
{
    TVisualElement* focused = m_form.Sheet() ? m_form.Sheet()->Focused() : nullptr;
    if (m_selectAll->isEnabled() && focused)
        focused->SelectAll();
}

void TSheetEditActions::RunReadOnly()
{
    // Flips the sheet's own state and not the action's check mark, which the Update before this
    // call has already set back to that state.
    if (TSheet* sheet = m_form.Sheet())
        sheet->SetReadOnly(!sheet->IsReadOnly());
}

void TSheetEditActions::RunNonPrinting()
{
    TSheet* sheet = m_form.Sheet();
    // Flips the stored setting for the same reason as in RunReadOnly; without settings nothing
    // happens.
    if (TSheetSettings* settings = sheet ? sheet->Settings() : nullptr)
        settings->NonPrintingCharacters().SetValue(!settings->NonPrintingCharacters().Value());
}
