#pragma once

#include "app/finddialogs.h"
#include "foundation/itfobject.h"

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;
class TKnot;
class TPaletteWindow;
class TSheetForm;

// The document-level commands of the edit window that are not sheet commands:
// find and replace over the sheet, code mode, collapsing and expanding titled
// elements, refresh, Check All and showing the palette. Each is a QAction whose
// enabled and checked states follow the shown scheme (UpdateStates, called
// whenever the sheet window reports a change). Every command first ends the
// editing in progress on the sheet. The sheet window and the palette window are
// not owned; the dialogs are made on first use as children of dialogParent.
class TEditCommands : public QObject
{
    Q_OBJECT
public:
    TEditCommands(TSheetForm& form, TPaletteWindow* palette, QWidget* dialogParent);
    ~TEditCommands() override;

    QAction& Find() const { return *m_find; }
    QAction& FindNext() const { return *m_findNext; }
    QAction& Replace() const { return *m_replace; }
    QAction& Code() const { return *m_code; }
    QAction& CollapseAll() const { return *m_collapseAll; }
    QAction& ExpandNotEmpty() const { return *m_expandNotEmpty; }
    QAction& ExpandAll() const { return *m_expandAll; }
    QAction& Refresh() const { return *m_refresh; }
    QAction& Check() const { return *m_check; }
    QAction& Palette() const { return *m_palette; }
    QList<QAction*> Actions() const;

    void UpdateStates();
    void Retranslate();

    // The palette's part of the window layout, in the main window's knot of the
    // session: knot "Palette" with "Visible" (default on).
    void SaveLayout(TKnot& windowKnot) const;
    void RestoreLayout(TKnot& windowKnot);

    // The dialogs, once opened.
    TFindDialog* FindDialog() const { return m_findDialog; }
    TReplaceDialog* ReplaceDialog() const { return m_replaceDialog; }

    // Searches the sheet from its focused element; answers whether a match is
    // selected. The request is kept for Find Next.
    bool Search(const TSearchRequest& request);
    // Replaces the match (or every match from it on) and answers how many
    // texts were replaced; a refusal (an element is being dragged) beeps.
    int ReplaceMatches(const TSearchRequest& request, const QString& replacement, bool all);
    // The last search, repeated by Find Next.
    const TSearchRequest& LastSearch() const { return m_lastSearch; }

    // Check All; byUser runs Refresh first when it is enabled.
    void RunCheck(bool byUser);
    void RunRefresh();

private:
    QAction* Make(int captionString, const QList<QKeySequence>& shortcuts);
    void ShowFind();
    void ShowReplace();
    void RunFindNext();
    void RunCode(bool on);
    void RunPalette(bool on);
    // Every element's current messages go to the document's log.
    void CollectMessages();
    void SendRefresh();
    void OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam);

    TSheetForm& m_form;
    QPointer<TPaletteWindow> m_paletteWindow;
    QWidget* m_dialogParent;
    QPointer<TFindDialog> m_findDialog;
    QPointer<TReplaceDialog> m_replaceDialog;
    TSearchRequest m_lastSearch;
    QAction* m_find;
    QAction* m_findNext;
    QAction* m_replace;
    QAction* m_code;
    QAction* m_collapseAll;
    QAction* m_expandNotEmpty;
    QAction* m_expandAll;
    QAction* m_refresh;
    QAction* m_check;
    QAction* m_palette;
};
