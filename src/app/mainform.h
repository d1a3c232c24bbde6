#pragma once

#include "foundation/itfobject.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class THintWindow;
class TDocumentor;
class TEditForm;
class TFormPlace;
class TGlobal;
class TOpenSaveDialog;
class TRecentFiles;
class TSchemeDescriptor;
class TSchemeDocument;

// The program's main window: the menus, the file commands of the document
// manager it owns, the reopen list, the verbs of the current document's kind in
// the Tools menu, printing and saving the sheet as a picture, the settings and
// help commands, and the edit window as its client area, which shows the
// current document. Files dropped on it are opened (the first here, each
// further one in another instance of the program). Closing it closes every
// document, asking to save changes, and then writes the window layout, the
// session and the reopen list. The global data is not owned and must outlive
// the window.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // The reopen entries the File menu shows at most.
    static constexpr int kReopenCount = 6;
    // The pause between choosing a reopen entry and opening it, so the menu has
    // closed before the file is read.
    static constexpr int kReopenDelayMs = 55;

    // What the window hands to the rest of the system; tests replace them.
    struct THooks
    {
        // Starts another instance of the program with fileName as its only
        // argument; answers whether it started.
        std::function<bool(const QString& fileName)> startInstance;
        // Opens the settings dialog at a page (empty: the last one used); empty
        // while the program has no settings dialog.
        std::function<void(const QString& pageKey)> openSettings;
    };

    explicit TMainForm(TGlobal& global, QWidget* parent = nullptr);
    ~TMainForm() override;

    THooks& Hooks() { return m_hooks; }
    TDocumentor& Documentor() const { return *m_documentor; }
    TRecentFiles& RecentFiles() const { return *m_recentFiles; }
    TOpenSaveDialog& OpenSaveDialog() const { return *m_dialog; }
    TEditForm& EditForm() const { return *m_editForm; }
    // The current document, or nullptr.
    TSchemeDocument* CurrentDocument() const;

    QMenu& FileMenu() const { return *m_fileMenu; }
    QMenu& EditMenu() const { return *m_editMenu; }
    QMenu& ToolsMenu() const { return *m_toolsMenu; }
    QMenu& ViewMenu() const { return *m_viewMenu; }
    QMenu& HelpMenu() const { return *m_helpMenu; }
    QAction& PageSetupAction() const { return *m_pageSetup; }
    QAction& PrintAction() const { return *m_print; }
    QAction& SaveAsImageAction() const { return *m_saveAsImage; }
    QAction& SettingsAction() const { return *m_settings; }
    // The verb items of the Tools menu, in verb order.
    const std::vector<QAction*>& VerbActions() const { return m_verbActions; }
    // The reopen entries of the File menu, most recent first.
    const std::vector<QAction*>& ReopenActions() const { return m_reopenActions; }
    // The hint of the menu item under the pointer (its status tip), shown below
    // the pointer after the hint pause.
    THintWindow& MenuHint() const { return *m_menuHint; }

    // What the window does once it is first shown: the manager opens the files
    // of the command line or makes a new document; "-readonly" then makes the
    // document read-only. Runs once.
    void Start();
    bool Started() const { return m_started; }
    // Runs verb of the current document's kind on its root; in code mode it
    // only says that code mode must be left first.
    void RunVerb(int verb);
    // Dropped files: the focused element may take them; otherwise the first is
    // opened here and each further one in another instance of the program.
    void OpenDroppedFiles(const QStringList& fileNames);
    // Writes the window's place and the edit window's layout into the session.
    void StoreLayout();

    // Captions of menus and commands in the current interface language.
    void Retranslate();
    // The manager's backup copies follow this (the "BackupOnSave" setting).
    void SetBackupOnSave(bool on);

Q_SIGNALS:
    // The window has closed and written what it keeps.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* MakeAction(QMenu* menu, const char* name, int captionString,
                        const QKeySequence& shortcut = QKeySequence());
    QMenu* MakeMenu(const char* name, int captionString);
    void BuildMenus();
    void ConnectDocumentor();
    void SetUpDialogs();
    void DocumentSwitched();
    void UpdateFileActions();
    // The window's title: the document manager's caption with the mark of
    // unsaved changes, which follows the current document's modified flag.
    void ShowCaption(const QString& caption);
    void ShowModified();
    void RebuildVerbItems();
    void RebuildReopenItems();
    void OpenReopenEntry(const QString& fileName);
    // The settings at a page (empty: the last one used); until the program has a
    // settings dialog it says so.
    void OpenSettingsPage(const QString& pageKey);
    void RunHelpCommand(int captionString);
    void RunAbout();
    void ShowInformation(const QString& text);
    void ShowError(const QString& text);
    bool StartInstance(const QString& fileName);
    QIcon KindIcon(const TSchemeDescriptor* descriptor);
    void OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam);
    void MenuItemHovered(QAction* action);
    void ShowMenuHint();
    void HideMenuHint();

    TGlobal& m_global;
    THooks m_hooks;
    std::unique_ptr<TOpenSaveDialog> m_dialog;
    std::unique_ptr<TRecentFiles> m_recentFiles;
    std::unique_ptr<TDocumentor> m_documentor;
    std::unique_ptr<TFormPlace> m_place;
    std::unique_ptr<THintWindow> m_menuHint;
    QTimer* m_menuHintTimer;
    QString m_menuHintText;
    TEditForm* m_editForm;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_new = nullptr;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;
    QAction* m_close = nullptr;
    QAction* m_pageSetup = nullptr;
    QAction* m_print = nullptr;
    QAction* m_saveAll = nullptr;
    QAction* m_closeAll = nullptr;
    QAction* m_reopenBegin = nullptr;
    QAction* m_reopenEnd = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_verbsEnd = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_saveAsImage = nullptr;
    std::vector<QAction*> m_verbActions;
    std::vector<QAction*> m_reopenActions;
    // The icons of the document kinds, made once and reused.
    std::vector<std::pair<int, QIcon>> m_kindIcons;
    bool m_started = false;
    bool m_startPosted = false;
    bool m_closed = false;
};
