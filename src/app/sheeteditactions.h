#pragma once

#include "foundation/itfobject.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class TSheetForm;
class TUndoRedo;

// The editing commands of the sheet window: undo and redo of the document's
// undo/redo stack, the clipboard commands and Select All of the focused
// element, the sheet's read-only switch and its non-printing characters. Each
// is a QAction whose enabled state follows the focused element's answers
// (Update); their keys are handled by HandleKey after the sheet had the key,
// so the sheet's elements see them first. Owned by the sheet window.
class TSheetEditActions : public QObject
{
    Q_OBJECT
public:
    explicit TSheetEditActions(TSheetForm& form);
    ~TSheetEditActions() override;

    QAction& Undo() const { return *m_undo; }
    QAction& Redo() const { return *m_redo; }
    QAction& Cut() const { return *m_cut; }
    QAction& Copy() const { return *m_copy; }
    QAction& CopyAsText() const { return *m_copyAsText; }
    QAction& Paste() const { return *m_paste; }
    QAction& Delete() const { return *m_delete; }
    QAction& SelectAll() const { return *m_selectAll; }
    QAction& ReadOnly() const { return *m_readOnly; }
    QAction& NonPrintingCharacters() const { return *m_nonPrinting; }
    // The Undo entry of the context menu, which always reads "Undo".
    QAction& ContextUndo() const { return *m_contextUndo; }
    std::vector<QAction*> Actions() const;

    // Re-reads the enabled and checked states and the undo and redo captions.
    void Update();
    // Re-reads the captions in the current interface language (also done when
    // the interface language changes).
    void Retranslate();
    // Undo, a separator, Cut, Copy, Paste, Delete, a separator and Select All.
    void FillContextMenu(QMenu& menu) const;

    // Runs the command of an editing key when it is enabled; answers whether
    // the key was one and ran.
    bool HandleKey(const QKeyEvent& event);
    // Whether the key is one of the editing keys.
    static bool IsEditingKey(const QKeyEvent& event);

    // "Undo" or "Undo: " and the caption of the operation, when it has one.
    static QString CaptionWithOperation(int captionString, const QString& operationCaption);

private:
    QAction* Make(int captionString, void (TSheetEditActions::*run)());
    void ListenToUndo(TUndoRedo* undoRedo);
    void OnUndoNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam);
    void OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam);
    void RunUndo();
    void RunRedo();
    void RunCut();
    void RunCopy();
    void RunCopyAsText();
    void RunPaste();
    void RunDelete();
    void RunSelectAll();
    void RunReadOnly();
    void RunNonPrinting();

    TSheetForm& m_form;
    TUndoRedo* m_undoRedo = nullptr;
    QAction* m_undo;
    QAction* m_redo;
    QAction* m_cut;
    QAction* m_copy;
    QAction* m_copyAsText;
    QAction* m_paste;
    QAction* m_delete;
    QAction* m_selectAll;
    QAction* m_readOnly;
    QAction* m_nonPrinting;
    QAction* m_contextUndo;
};
