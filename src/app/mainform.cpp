/*
 * Runs the main window: it builds the menus around the edit window, wires them to the document
 * manager and carries files from dialogs, the reopen list, the command line and drops into it.
 * Commands finish the sheet's open edit first, then call the manager, which answers through hooks
 * that refresh caption, file commands and shown sheets. The constructor prepares everything
 * without starting the manager; the first show event restores the layout and queues the start.
 * Closing runs the other way: documents first, then the layout, then the settings and session.
 * Verb and reopen items are deleted and built anew whenever the document or the list changes.
 */
#include "app/mainform.h"

#include "app/commandline.h"
#include "app/editcommands.h"
#include "app/editform.h"
#include "app/formplace.h"
#include "app/global.h"
#include "app/hintwindow.h"
#include "app/logarea.h"
#include "app/programicon.h"
#include "app/settings.h"
#include "app/sheeteditactions.h"
#include "app/sheetform.h"
#include "app/sheetimage.h"
#include "app/sheetprinter.h"
#include "documents/documentor.h"
#include "documents/opensavedialog.h"
#include "documents/recentfiles.h"
#include "documents/schemedocument.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/visualelement.h"
#include "foundation/error.h"
#include "foundation/localization.h"
#include "markup/knot.h"
#include "markup/pathutils.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/shell.h"
#include "processing/connecteddocuments.h"
#include "processing/logroot.h"
#include "processing/root.h"
#include "processing/schemedescriptor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace {

// String ids for LoadString and FormatString. The menu ids are also kept in the "captionString"
// property of the menus and actions, where Retranslate reads them back; 0 there means that there
// is no caption to reload.
constexpr int kFileMenu = 2034;
constexpr int kSessionFileDroppedString = 4032;
constexpr int kNewString = 2035;
constexpr int kOpenString = 2036;
constexpr int kSaveString = 2038;
constexpr int kSaveAsString = 2039;
constexpr int kCloseString = 2040;
constexpr int kSaveAllString = 2041;
constexpr int kCloseAllString = 2042;
constexpr int kPageSetupString = 2043;
constexpr int kPrintString = 2044;
constexpr int kExitString = 2045;
constexpr int kEditMenu = 2046;
constexpr int kViewMenu = 2054;
constexpr int kToolsMenu = 2056;
constexpr int kSettingsString = 2057;
constexpr int kHelpMenu = 2059;
constexpr int kOnlineHelpString = 2061;
constexpr int kCheckForUpdatesString = 2062;
constexpr int kHomePageString = 2063;
constexpr int kContactString = 2064;
constexpr int kForumString = 2065;
constexpr int kAboutString = 2069;
constexpr int kAboutCaption = 2070;
constexpr int kSaveButton = 2028;
constexpr int kDoNotSaveButton = 2029;
constexpr int kCancelButton = 2024;
constexpr int kErrorCaption = 2033;
constexpr int kUntitledString = 2071;
constexpr int kTitleString = 4000;
constexpr int kLeaveCodeModeString = 4007;
constexpr int kNoPageYetString = 4030;
constexpr int kNoSettingsDialogYetString = 4031;

// Milliseconds, as QStatusBar::showMessage counts them.
constexpr int kStatusMessageMs = 5000;
// How far below the pointer's hot spot a hint starts, clear of its picture.
constexpr int kPointerHeight = 20;
// Upper limits of the first size, cut to nine tenths of the free screen. With 1280 x 800 free the
// limit is 1152 x 720, so both sides shrink; with 1920 x 1040 free the window gets the full 1200 x
// 860.
constexpr int kDefaultWidth = 1200;
constexpr int kDefaultHeight = 860;

// A menu caption shows "&" as the mark of its access key; a file name's own
// "&" must stay a character.
QString MenuText(QString text)
{
    // The text came by value, so the replacement changes only this copy: "a&b" becomes "a&&b" and
    // the menu shows "a&b".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The kind whose extension the file has, else the default kind.
const TSchemeDescriptor* KindOfFile(const QString& fileName)
{
    // The suffix is what follows the last dot, without the dot, so a kind's extension matches only
    // when it is written without one too. Upper and lower case count as equal, and the first kind
    // that matches wins.
    const QString extension = QFileInfo(fileName).suffix();
    for (const TSchemeDescriptor* descriptor : SchemeDescriptors().Descriptors())
        if (descriptor->FileExtension().compare(extension, Qt::CaseInsensitive) == 0)
            return descriptor;
    // This can be nullptr if there is no default kind; KindIcon copes with that.
    return SchemeDescriptors().DefaultDescriptor();
}

// The open dialog that SetUpDialogs hands to the file dialog object. It belongs to whichever
// window is active, and a cancelled dialog gives an empty list in both modes.
QStringList OpenFilesDialog(const QString& title, const QString& filter, const QString& folder,
                            bool multiple)
{
    QWidget* parent = QApplication::activeWindow();
    const QString qtFilter = QtFileDialogFilter(filter);
    if (multiple)
        return QFileDialog::getOpenFileNames(parent, title, folder, qtFilter);
    const QString name = QFileDialog::getOpenFileName(parent, title, folder, qtFilter);
    // A cancelled single choice comes back as an empty name; it must become an empty list, not a
    // list holding one empty name, or the caller would take it for a chosen file.
    return name.isEmpty() ? QStringList() : QStringList{name};
}

// Built by hand instead of with QFileDialog's static call, because the default suffix can be set
// only on a dialog object. An empty result means that the user cancelled.
QString SaveFileDialog(const QString& title, const QString& filter, const QString& folder,
                       const QString& fileName, const QString& defaultExtension)
{
    QFileDialog dialog(QApplication::activeWindow(), title, folder, QtFileDialogFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt appends this suffix only to a typed name that has none, so a suffix the user typed stays.
    if (!defaultExtension.isEmpty())
        dialog.setDefaultSuffix(defaultExtension);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// "Save changes in ...?" with the buttons the question names.
TSaveAnswer AskSaveChanges(QWidget* parent, const QString& question)
{
    // The box runs modally and the answer is found by comparing the clicked button with the three
    // pointers, which the box owns and which are valid only while it lives.
    QMessageBox box(QMessageBox::Warning, LoadString(kTitleString), question, QMessageBox::NoButton,
                    parent);
    QPushButton* save = box.addButton(LoadString(kSaveButton), QMessageBox::AcceptRole);
    QPushButton* doNotSave =
        box.addButton(LoadString(kDoNotSaveButton), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(LoadString(kCancelButton), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and the box's close button count as Cancel, so dismissing the question never throws
    // changes away.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return TSaveAnswer::Save;
    if (box.clickedButton() == doNotSave)
        return TSaveAnswer::DoNotSave;
    // Whatever is neither of the two explicit answers counts as Cancel, the answer that loses
    // nothing.
    return TSaveAnswer::Cancel;
}

} // namespace

// The window keeps a reference to global and hands pointers to its settings and knots to other
// objects, so global must outlive the window. The order in the body matters: the manager gets its
// options, dialogs and hooks before anything asks it for a document, and the menus exist before
// Retranslate and DocumentSwitched touch their actions.
TMainForm::TMainForm(TGlobal& global, QWidget* parent)
    : QMainWindow(parent), m_global(global), m_dialog(std::make_unique<TOpenSaveDialog>()),
      m_recentFiles(std::make_unique<TRecentFiles>()),
      m_documentor(std::make_unique<TDocumentor>()),
      m_menuHint(std::make_unique<THintWindow>(this)), m_menuHintTimer(new QTimer(this)),
      m_editForm(new TEditForm(this, nullptr, &global.Settings().PaletteForm(),
                               &global.Settings().SheetForm()))
{
    // Printing takes its theme, font size and scale from the user's settings.
    TSheetPrinter::Instance().SetPrintSettings(&global.Settings().Print());
    setObjectName(QStringLiteral("TMainForm"));
    setAcceptDrops(true);
    // The main window takes ownership of the edit window here, so m_editForm stays a plain pointer
    // and is never deleted by hand.
    setCentralWidget(m_editForm);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    m_menuHint->setObjectName(QStringLiteral("MenuHint"));
    m_menuHintTimer->setSingleShot(true);
    connect(m_menuHintTimer, &QTimer::timeout, this, &TMainForm::ShowMenuHint);
    // A first start fills most of the screen; the stored place wins afterwards.
    QSize size(kDefaultWidth, kDefaultHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    resize(size);

    // The list works directly on the knot of the recent files' file. Its change callback may come
    // before the menus exist; RebuildReopenItems then returns at once, and BuildMenus fills the
    // items at its end.
    m_recentFiles->SetSessionKnot(&global.RecentFilesFile().Knot());
    m_recentFiles->SetMaxStoredCount(kReopenCount);
    m_recentFiles->SetOnReopenChange([this] { RebuildReopenItems(); });

    m_documentor->SetOptions(TDocumentorOption::doModifyFormCaption |
                             TDocumentorOption::doOpenFilesFromCommandLine |
                             TDocumentorOption::doSingleDoc | TDocumentorOption::doAutoCreateDoc |
                             TDocumentorOption::doBackupFiles);
    // The manager gets plain pointers to the dialog and the recent files, so both must live longer
    // than it does; the destructor resets the manager first for that reason.
    m_documentor->SetOpenSaveDialog(m_dialog.get());
    m_documentor->SetRecentFiles(m_recentFiles.get());
    m_documentor->SetApplicationName(LoadString(kTitleString));
    // A replaceable hook: another function can stand in for starting a second program. Errors are
    // raised as exceptions here and caught in StartInstance.
    m_hooks.startInstance = [](const QString& fileName) {
        // No shell reads the name: it reaches the program as its one argument.
        return ShellOpen(QCoreApplication::applicationFilePath(), {fileName}, TShellErrors::Raise);
    };

    SetUpDialogs();
    ConnectDocumentor();
    BuildMenus();
    m_place = std::make_unique<TFormPlace>(*this, global.SessionFile());
    m_place->Restore();
    // Must be matched by RemoveNotify with the same binding in the destructor, since the
    // localization object lives on after the window.
    Localization().AddNotify(TItfNotifyEvent::Bind<&TMainForm::OnLanguageNotify>(this));
    // Settings links in the log open the settings here while the window exists.
    TLogRoot::SetSettingsPageOpener([this](const QString& pageKey) { OpenSettingsPage(pageKey); });
    // These two calls bring captions and command states into line. With no current document,
    // DocumentSwitched empties the edit window and disables the commands that need one; Start
    // brings the first document later.
    Retranslate();
    DocumentSwitched();
}

TMainForm::~TMainForm()
{
    // The process-wide links to this window go first: the language notification, the settings
    // opener that captures this, and the printer's pointer to the print settings.
    Localization().RemoveNotify(TItfNotifyEvent::Bind<&TMainForm::OnLanguageNotify>(this));
    TLogRoot::SetSettingsPageOpener({});
    TSheetPrinter::Instance().SetPrintSettings(nullptr);
    // The edit window lets go of the document's sheets before the manager frees
    // the documents.
    m_editForm->ShowDocument(nullptr, nullptr, nullptr, nullptr);
    m_documentor.reset();
    // The callback captures this, so it is dropped before the menu and its actions are destroyed.
    m_recentFiles->SetOnReopenChange({});
}

TSchemeDocument* TMainForm::CurrentDocument() const
{
    // Gives nullptr both when there is no document and when the current one is of another class,
    // so callers test the result before they use it.
    return dynamic_cast<TSchemeDocument*>(m_documentor->Current());
}

// --- menus ----------------------------------------------------------------------------------

QMenu* TMainForm::MakeMenu(const char* name, int captionString)
{
    QMenu* menu = menuBar()->addMenu(LoadString(captionString));
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    // The id is kept on the menu's action, not on the window's direct children, so Retranslate has
    // to renew the menu titles in a loop of their own.
    menu->menuAction()->setProperty("captionString", captionString);
    // Hovering an item drives the hint and closing the menu removes it; without the second
    // connection a hint could stay on the screen after its menu is gone.
    connect(menu, &QMenu::hovered, this, &TMainForm::MenuItemHovered);
    connect(menu, &QMenu::aboutToHide, this, &TMainForm::HideMenuHint);
    return menu;
}

// Makes an action owned by the window, which is what lets Retranslate find it among the direct
// children. With no menu the action is added to the window itself, because a shortcut works only
// for an action that belongs to some widget.
QAction* TMainForm::MakeAction(QMenu* menu, const char* name, int captionString,
                               const QKeySequence& shortcut)
{
    auto* action = new QAction(LoadString(captionString), this);
    action->setObjectName(QLatin1String(name));
    action->setProperty("captionString", captionString);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (menu)
        menu->addAction(action);
    else
        addAction(action);
    return action;
}

// Creates the menus once, in the order they stand in the menu bar, and connects the window's own
// commands. The edit window's actions are only shown here: adding an action to a menu does not
// transfer its ownership. Commands that touch the document call FinishEditing first, so that the
// manager does not act in the middle of an edit in the sheet.
void TMainForm::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    TEditCommands& commands = m_editForm->Commands();
    TSheetEditActions& edit = m_editForm->EditActions();

    m_fileMenu = MakeMenu("miFile", kFileMenu);
    m_new = MakeAction(m_fileMenu, "miFileNew", kNewString);
    m_open = MakeAction(m_fileMenu, "miFileOpen", kOpenString, QKeySequence(Qt::CTRL | Qt::Key_O));
    m_save = MakeAction(m_fileMenu, "miFileSave", kSaveString, QKeySequence(Qt::CTRL | Qt::Key_S));
    m_saveAs = MakeAction(m_fileMenu, "miFileSaveAs", kSaveAsString);
    m_close = MakeAction(m_fileMenu, "miFileClose", kCloseString);
    m_fileMenu->addSeparator();
    m_pageSetup = MakeAction(m_fileMenu, "miFilePageSetup", kPageSetupString);
    m_print =
        MakeAction(m_fileMenu, "miFilePrint", kPrintString, QKeySequence(Qt::CTRL | Qt::Key_P));
    m_fileMenu->addSeparator();
    m_saveAll = MakeAction(m_fileMenu, "miFileSaveAll", kSaveAllString);
    m_closeAll = MakeAction(m_fileMenu, "miFileCloseAll", kCloseAllString);
    // These two separators bracket the reopen items, which are inserted before the second one.
    // While the list is empty they stand side by side, and QMenu by default draws such neighbours
    // as one.
    m_reopenBegin = m_fileMenu->addSeparator();
    m_reopenBegin->setObjectName(QStringLiteral("miReopenBegin"));
    m_reopenEnd = m_fileMenu->addSeparator();
    m_reopenEnd->setObjectName(QStringLiteral("miReopenEnd"));
    m_exit = MakeAction(m_fileMenu, "miFileExit", kExitString);
    // Saving the sheet as a picture has no menu item, only its key.
    m_saveAsImage =
        MakeAction(nullptr, "FileSaveAsImage", 0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));

    connect(m_new, &QAction::triggered, this, [this] {
        m_editForm->SheetForm().FinishEditing();
        m_documentor->New(false, nullptr);
    });
    connect(m_open, &QAction::triggered, this, [this] {
        m_editForm->SheetForm().FinishEditing();
        m_documentor->OpenDialog();
    });
    connect(m_save, &QAction::triggered, this, [this] {
        m_editForm->SheetForm().FinishEditing();
        m_documentor->Save();
    });
    connect(m_saveAs, &QAction::triggered, this, [this] {
        m_editForm->SheetForm().FinishEditing();
        m_documentor->SaveAs();
    });
    connect(m_close, &QAction::triggered, this, [this] {
        m_editForm->SheetForm().FinishEditing();
        m_documentor->CloseCurrent();
    });
    connect(m_saveAll, &QAction::triggered, this, [this] {
        m_editForm->SheetForm().FinishEditing();
        m_documentor->SaveAll();
    });
    connect(m_closeAll, &QAction::triggered, this, [this] {
        m_editForm->SheetForm().FinishEditing();
        m_documentor->CloseAll();
    });
    // Exit only closes the window, so it takes the same path through closeEvent as the window's
    // close button, with its save questions and stored layout.
    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    connect(m_pageSetup, &QAction::triggered, this, [this] {
        m_editForm->SheetForm().FinishEditing();
        RunPageSetup(this);
    });
    connect(m_print, &QAction::triggered, this, [this] {
        // The document is looked up when the command runs, not when the menu is built, since it
        // changes with every switch.
        TSchemeDocument* document = CurrentDocument();
        if (!document || !document->DocumentSheet())
            return;
        m_editForm->SheetForm().FinishEditing();
        // The job is named like the window.
        RunPrint(this, *document->DocumentSheet(), m_documentor->Caption());
    });
    connect(m_saveAsImage, &QAction::triggered, this, [this] {
        TSchemeDocument* document = CurrentDocument();
        if (!document || !document->DocumentSheet())
            return;
        m_editForm->SheetForm().FinishEditing();
        // A document that has no file yet goes under the translated "untitled" text instead of its
        // own title.
        const QString title =
            document->FileName().isEmpty() ? LoadString(kUntitledString) : document->Title();
        RunSaveSheetAsImage(this, *document->DocumentSheet(), title);
    });

    m_editMenu = MakeMenu("miEdit", kEditMenu);
    m_editMenu->addActions({&edit.Undo(), &edit.Redo()});
    m_editMenu->addSeparator();
    m_editMenu->addActions(
        {&edit.Cut(), &edit.Copy(), &edit.CopyAsText(), &edit.Paste(), &edit.Delete()});
    m_editMenu->addSeparator();
    m_editMenu->addActions({&commands.Find(), &commands.FindNext(), &commands.Replace()});
    m_editMenu->addSeparator();
    m_editMenu->addActions({&edit.ReadOnly(), &commands.Code()});
    m_editMenu->addSeparator();
    m_editMenu->addAction(&edit.SelectAll());

    m_toolsMenu = MakeMenu("miTools", kToolsMenu);
    // Marks the end of the verbs: RebuildVerbItems inserts before it, which keeps them at the top
    // of the menu, above Check and the settings.
    m_verbsEnd = m_toolsMenu->addSeparator();
    m_verbsEnd->setObjectName(QStringLiteral("miVerbsEnd"));
    m_toolsMenu->addAction(&commands.Check());
    m_toolsMenu->addSeparator();
    m_settings = MakeAction(m_toolsMenu, "miToolsSettings", kSettingsString);
    connect(m_settings, &QAction::triggered, this, [this] { OpenSettingsPage(QString()); });

    m_viewMenu = MakeMenu("miView", kViewMenu);
    m_viewMenu->addAction(&commands.Palette());
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(&edit.NonPrintingCharacters());

    m_helpMenu = MakeMenu("miHelp", kHelpMenu);
    QAction* onlineHelp =
        MakeAction(m_helpMenu, "miHelpOnlineHelp", kOnlineHelpString, QKeySequence(Qt::Key_F1));
    m_helpMenu->addSeparator();
    QAction* updates = MakeAction(m_helpMenu, "miHelpCheckForUpdates", kCheckForUpdatesString);
    QAction* homePage = MakeAction(m_helpMenu, "miHelpHomePage", kHomePageString);
    QAction* forum = MakeAction(m_helpMenu, "miHelpForum", kForumString);
    QAction* contact = MakeAction(m_helpMenu, "miHelpContact", kContactString);
    m_helpMenu->addSeparator();
    QAction* about = MakeAction(m_helpMenu, "miHelpAbout", kAboutString);
    // The five pages share one handler and are told apart by their caption id. It is captured by
    // value, so each connection keeps its own.
    for (QAction* page : {onlineHelp, updates, homePage, forum, contact}) {
        const int caption = page->property("captionString").toInt();
        connect(page, &QAction::triggered, this, [this, caption] { RunHelpCommand(caption); });
    }
    connect(about, &QAction::triggered, this, &TMainForm::RunAbout);

    // The edit window's keys act wherever the focus is in the main window.
    addActions(commands.Actions());
    // This action is in none of the menus above; adding it to the window lets its key act here.
    addAction(&m_editForm->LogArea().ClearLog());
    // List changes before this point were skipped for want of a menu, so the items are built now.
    RebuildReopenItems();
}

void TMainForm::Retranslate()
{
    // An action without the property yields 0 and is left alone. That spares the verb and reopen
    // items, which are also direct children of the window but take their text from elsewhere.
    const auto captionOf = [](QAction* action) {
        return action->property("captionString").toInt();
    };
    // The window's own commands; the edit window's re-read theirs themselves.
    for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (const int id = captionOf(action))
            action->setText(LoadString(id));
    for (QMenu* menu : {m_fileMenu, m_editMenu, m_toolsMenu, m_viewMenu, m_helpMenu})
        menu->setTitle(LoadString(captionOf(menu->menuAction())));
    // The manager must have the new name before its caption is read back and shown.
    m_documentor->SetApplicationName(LoadString(kTitleString));
    ShowCaption(m_documentor->Caption());
    // Verb captions come from the document's kind, so their items are made again instead of being
    // given new text.
    RebuildVerbItems();
}

void TMainForm::OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam)
{
    Retranslate();
}

// --- the document manager -------------------------------------------------------------------

void TMainForm::SetUpDialogs()
{
    // Turns each kind's open filter into one of the dialog's filters. Which of them also serve for
    // saving is decided anew at each save, in the saveAsDialog hook.
    for (const TFileFilter& filter : SchemeDescriptors().OpenFilters())
        m_dialog->FileFilters().emplace_back(filter.extension, filter.displayName);
    m_dialog->SetHooks({&OpenFilesDialog, &SaveFileDialog});
}

void TMainForm::ConnectDocumentor()
{
    ConnectSchemeDocuments(*m_documentor);
    // A reference, so the assignments below land in the manager itself. Most of the hooks capture
    // this; the destructor frees the manager while the window's members still exist.
    TDocumentor::THooks& hooks = m_documentor->Hooks();
    // Picks the kind of a new document. A kind passed in is kept; otherwise automatic creation and
    // the user's command each have their own default. The confirmation is asked only for a new
    // document that is not automatic, and having no kind at all cancels.
    hooks.newDialog = [](bool automatic, bool& cancel, TDocumentCreationData& data) {
        if (!data)
            data = automatic ? SchemeDescriptors().AutoCreatedDescriptor()
                             : SchemeDescriptors().DefaultDescriptor();
        if (!data || (!automatic && !data->ConfirmNewDocument()))
            cancel = true;
    };
    hooks.saveAsDialog = [this](TDocument& document, bool& handled, bool&, QString&) {
        // The save dialog offers the document's own kind only.
        auto* scheme = dynamic_cast<TSchemeDocument*>(&document);
        // Without a known kind the extension is empty and all filters stay usable; otherwise only
        // those with the same extension do, upper and lower case being equal.
        const QString own = scheme ? scheme->Descriptor().FileExtension() : QString();
        for (TDialogFilter& filter : m_dialog->FileFilters())
            filter.useForSave =
                own.isEmpty() || filter.fileExt.compare(own, Qt::CaseInsensitive) == 0;
        // Only the filters were prepared here; the dialog itself is left to the manager.
        handled = false;
    };
    hooks.saveQuestion = [this](TDocument&, const QString& question) {
        return AskSaveChanges(this, question);
    };
    hooks.takeCommandLineFile = [this](const QString& mask, QString& fileName) {
        return m_global.CommandLine().GetFile(mask, fileName);
    };
    hooks.setFormCaption = [this](const QString& caption) { ShowCaption(caption); };
    hooks.switched = [this] { DocumentSwitched(); };
    hooks.updateAppActions = [this] { UpdateFileActions(); };
    // One change of the modified state affects two things: which file commands are enabled, and
    // the mark in the title.
    hooks.modifiedChange = [this] {
        UpdateFileActions();
        ShowModified();
    };
    hooks.updateUndoRedoActions = [this] { m_editForm->EditActions().Update(); };
}

void TMainForm::DocumentSwitched()
{
    // Brings the window into line with the manager's current document. MakeSheets comes first
    // because ShowDocument is given the sheets it makes. Without a document the edit window gets
    // four nullptrs, so it holds on to nothing that was closed.
    TSchemeDocument* document = CurrentDocument();
    if (document) {
        // The sheets exist once the document was made current.
        document->MakeSheets();
        m_editForm->ShowDocument(&document->Scheme(), document->DocumentSheet(),
                                 &document->LogScheme(), document->LogSheet());
        // Typing goes into the document at once, and the palette offers what
        // fits there; a view state read from the reopen list keeps its focus.
        if (TSheet* sheet = document->DocumentSheet(); sheet && !sheet->Focused())
            sheet->FocusFirst();
        // The working directory belongs to the whole process and follows the document's folder. A
        // document with no file name leaves it as it was.
        if (!document->FileName().isEmpty())
            QDir::setCurrent(QFileInfo(document->FileName()).absolutePath());
    } else {
        m_editForm->ShowDocument(nullptr, nullptr, nullptr, nullptr);
    }
    m_saveAsImage->setEnabled(document);
    m_pageSetup->setEnabled(document);
    m_print->setEnabled(document);
    RebuildVerbItems();
    UpdateFileActions();
}

void TMainForm::ShowCaption(const QString& caption)
{
    // Qt's placeholder goes right behind the document's title, where desktops
    // show the mark ("welcome* — Tessel"); a "[*]" in the title itself is
    // doubled so that it shows as it is.
    const auto escaped = [](QString text) {
        return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    };
    // The placeholder is put in only when the caption begins with the title. For title "welcome"
    // and caption "welcome — Tessel" the result is "welcome[*] — Tessel". The rest is cut by the
    // length of the unescaped title, since the caption is not escaped yet.
    const TDocument* current = m_documentor->Current();
    const QString title = current ? current->Title() : QString();
    if (current && caption.startsWith(title))
        setWindowTitle(escaped(title) + QStringLiteral("[*]") + escaped(caption.mid(title.size())));
    else
        setWindowTitle(escaped(caption));
    // Comes after the title is set, because ShowModified looks for the placeholder in it.
    ShowModified();
}

void TMainForm::ShowModified()
{
    const TDocument* current = m_documentor->Current();
    // Qt prints a warning when a window without the placeholder in its title is marked as
    // modified, hence the last test.
    setWindowModified(current && current->Modified() && windowTitle().contains(u"[*]"));
}

void TMainForm::UpdateFileActions()
{
    // The manager decides on its own what is possible; Save and Save As share one answer.
    m_save->setEnabled(m_documentor->CanSave());
    m_saveAs->setEnabled(m_documentor->CanSave());
    m_saveAll->setEnabled(m_documentor->CanSaveAll());
    m_close->setEnabled(m_documentor->CanClose());
    m_closeAll->setEnabled(m_documentor->CanCloseAll());
}

void TMainForm::SetBackupOnSave(bool on)
{
    // Reads, changes and writes back the whole set, so the other options given in the constructor
    // stay as they are.
    TDocumentorOptions options = m_documentor->Options();
    options.setFlag(TDocumentorOption::doBackupFiles, on);
    m_documentor->SetOptions(options);
}

// --- verbs ----------------------------------------------------------------------------------

void TMainForm::RebuildVerbItems()
{
    // Deleting an action also takes it out of the menu and the window, so no separate removal is
    // needed. The list is cleared right after, before an early return could leave dangling
    // pointers in it.
    for (QAction* action : m_verbActions)
        delete action;
    m_verbActions.clear();
    TSchemeDocument* document = CurrentDocument();
    if (!document)
        return;
    const TSchemeDescriptor& kind = document->Descriptor();
    // Each item carries its verb's index, which RunVerb hands back to the same kind of document.
    // Inserting each one before the same separator keeps them in index order: 0, 1, 2 from the
    // top.
    for (int verb = 0; verb < kind.VerbCount(); ++verb) {
        const TVerbCaption caption = kind.VerbCaption(verb);
        auto* action = new QAction(caption.caption, this);
        action->setObjectName(QStringLiteral("miVerb%1").arg(verb));
        if (!caption.shortcut.isEmpty())
            action->setShortcut(QKeySequence::fromString(caption.shortcut));
        connect(action, &QAction::triggered, this, [this, verb] { RunVerb(verb); });
        m_toolsMenu->insertAction(m_verbsEnd, action);
        // The verb's key acts wherever the focus is in the window.
        addAction(action);
        m_verbActions.push_back(action);
    }
}

void TMainForm::RunVerb(int verb)
{
    TSchemeDocument* document = CurrentDocument();
    if (!document)
        return;
    m_editForm->SheetForm().FinishEditing();
    TScheme& scheme = document->Scheme();
    // Verbs do not run while the scheme is in code mode; the user is told to leave it first.
    if (scheme.CodeMode()) {
        ShowInformation(LoadString(kLeaveCodeModeString));
        return;
    }
    // Only a scheme whose root is a TRoot can run verbs; with any other root, or none, the command
    // does nothing.
    auto* root = dynamic_cast<TRoot*>(scheme.Root());
    if (!root)
        return;
    // A TError ends the verb with a message, and control goes on below, so the purge and the
    // update of the commands also follow a failed run. Exceptions of other types are not caught
    // here.
    try {
        document->Descriptor().RunVerb(verb, *root, {});
    } catch (const TError& error) {
        ShowError(error.Message());
    }
    // Documents that the run connected and that nothing holds any more go now.
    ConnectedDocumentCache().Purge();
    m_editForm->UpdateCommandStates();
}

// --- reopen list ----------------------------------------------------------------------------

QIcon TMainForm::KindIcon(const TSchemeDescriptor* descriptor)
{
    if (!descriptor)
        return ProgramIcon();
    const int id = descriptor->IconResource();
    // A short list searched from the front. The program icon used in place of an absent picture is
    // remembered as well, so each id is looked up in the resources only once.
    for (const auto& [known, icon] : m_kindIcons)
        if (known == id)
            return icon;
    // For an id of 7 the name is ":/icons/document-7.svg".
    const QString file = QStringLiteral(":/icons/document-%1.svg").arg(id);
    const QIcon icon = QFileInfo::exists(file) ? QIcon(file) : ProgramIcon();
    m_kindIcons.emplace_back(id, icon);
    return icon;
}

void TMainForm::RebuildReopenItems()
{
    // The list's callback is set before the menus are built, so it may arrive here too early.
    if (!m_fileMenu)
        return;
    for (QAction* action : m_reopenActions)
        delete action;
    m_reopenActions.clear();
    const QStringList fileNames = m_recentFiles->FileNames();
    for (int index = 0; index < fileNames.size() && index < kReopenCount; ++index) {
        // Native separators are for showing only. The action's data and the later call to
        // OpenRecent keep the spelling of the list.
        const QString fileName = QDir::toNativeSeparators(fileNames[index]);
        auto* action = new QAction(MenuText(FileNameNoExt(fileName)), this);
        action->setObjectName(QStringLiteral("miReopen%1").arg(index));
        action->setToolTip(fileName);
        // MenuItemHovered shows this status tip as the hint, so the full path appears beside an
        // item that shows only the bare name.
        action->setStatusTip(fileName);
        action->setData(fileNames[index]);
        action->setIcon(KindIcon(KindOfFile(fileNames[index])));
        // Captured by value: a rebuild of the list may delete this action while the timer is still
        // waiting. The timer's context is the window, so the call still comes, but not after the
        // window is gone.
        const QString name = fileNames[index];
        connect(action, &QAction::triggered, this, [this, name] {
            // Only once the menu has closed: opening may ask questions.
            QTimer::singleShot(kReopenDelayMs, this, [this, name] { OpenReopenEntry(name); });
        });
        m_fileMenu->insertAction(m_reopenEnd, action);
        m_reopenActions.push_back(action);
    }
}

void TMainForm::OpenReopenEntry(const QString& fileName)
{
    m_editForm->SheetForm().FinishEditing();
    m_documentor->OpenRecent(fileName);
}

// --- menu hints -----------------------------------------------------------------------------

void TMainForm::MenuItemHovered(QAction* action)
{
    // Items without a status tip have no hint, so moving on to one of them removes the hint of the
    // item before.
    m_menuHintText = action ? action->statusTip() : QString();
    if (m_menuHintText.isEmpty()) {
        HideMenuHint();
        return;
    }
    // A hint already shown follows the pointer at once; the first waits.
    if (m_menuHint->isVisible())
        ShowMenuHint();
    else
        m_menuHintTimer->start(style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
}

void TMainForm::ShowMenuHint()
{
    // Called by the timer or straight from MenuItemHovered. On a screen 1920 pixels wide
    // MaxWidthAt gives 640, and three quarters of that make 480.
    if (m_menuHintText.isEmpty())
        return;
    const QPoint pointer = QCursor::pos();
    // Below the pointer's picture, at most a quarter of the screen wide (a
    // third of it, times three quarters).
    m_menuHint->ShowHint(m_menuHintText, pointer + QPoint(0, kPointerHeight),
                         THintWindow::MaxWidthAt(pointer) * 3 / 4);
}

void TMainForm::HideMenuHint()
{
    // The timer must stop too, or a hint still waiting would come up after the menu has closed.
    m_menuHintTimer->stop();
    m_menuHintText.clear();
    m_menuHint->HideHint();
}

// --- start, close, drop ---------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window gets a show event each time it is shown again; the layout and the start belong to
    // the first one only.
    if (m_startPosted)
        return;
    m_startPosted = true;
    // The layout is restored once the window has its size, so that the log's
    // and the palette's limits (half of the window) mean something.
    if (TKnot* knot = m_global.SessionFile().Knot().FindKnot(m_place->KnotName()))
        m_editForm->RestoreLayout(*knot);
    // Queued, so that Start runs from the event loop after this show event has returned, and any
    // question it asks does not block the showing of the window.
    QMetaObject::invokeMethod(this, &TMainForm::Start, Qt::QueuedConnection);
}

void TMainForm::Start()
{
    // A guard of its own beside m_startPosted, so the manager is started once however this method
    // is reached.
    if (m_started)
        return;
    m_started = true;
    // Paints the window at once, so that it is not blank while the first document is being opened.
    repaint();
    m_documentor->Start();
    // Looked at after the manager has started, because only then is there a document to make
    // read-only. It affects the document current at that moment, not those opened later.
    if (m_global.CommandLine().HasSwitch(u"-readonly"))
        if (TSchemeDocument* document = CurrentDocument())
            document->Scheme().SetEditState(TEditState::ReadOnly);
    activateWindow();
    m_editForm->SheetForm().setFocus(Qt::OtherFocusReason);
}

void TMainForm::StoreLayout()
{
    // The place and the edit window's layout share one knot of the session. Callers save the
    // session afterwards: closeEvent through SaveAtExit, OpenDroppedFiles directly.
    m_place->Store();
    if (TKnot* knot = m_global.SessionFile().Knot().GetKnot(m_place->KnotName()))
        m_editForm->SaveLayout(*knot);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A window that has already closed accepts a further close at once, without asking, saving or
    // sending Closed again.
    if (m_closed) {
        event->accept();
        return;
    }
    m_editForm->SheetForm().FinishEditing();
    // False means that not every document could be closed, for instance because the user chose
    // Cancel. The event is ignored and the window stays, with no layout stored.
    if (!m_documentor->CloseAll()) {
        event->ignore();
        return;
    }
    // Must come before SaveAtExit, or the files would be written without the last layout.
    StoreLayout();
    // Errors in saving are shown one by one but do not keep the window open.
    for (const QString& error : m_global.SaveAtExit())
        ShowError(error);
    m_closed = true;
    event->accept();
    Q_EMIT Closed();
}

namespace {

QStringList LocalFiles(const QMimeData& data)
{
    // Links to places other than local files are left out, so a drag holding only such links gives
    // an empty list and is refused.
    QStringList files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

} // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // The same test answers entering, moving and dropping, so the pointer shows the answer that
    // the drop will give.
    if (!LocalFiles(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (!LocalFiles(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    // The names are copied out now, because the event and its data no longer exist when the timer
    // fires.
    const QStringList files = LocalFiles(*event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opening may ask questions; the drag source is not kept waiting for them.
    QTimer::singleShot(0, this, [this, files] { OpenDroppedFiles(files); });
}

void TMainForm::OpenDroppedFiles(const QStringList& fileNames)
{
    if (fileNames.isEmpty())
        return;
    // The focused element is offered the whole list first; if it accepts, no document is opened
    // and only the window comes to the front.
    if (TSheet* sheet = m_editForm->DocumentSheet())
        if (TVisualElement* focused = sheet->Focused())
            if (focused->AcceptFiles(fileNames)) {
                raise();
                activateWindow();
                return;
            }
    m_editForm->SheetForm().FinishEditing();
    // The first file opens in this window and each further one in an instance of its own: of three
    // files, the second and third go to new instances. If the first does not open, for instance
    // after a Cancel, the others are not started either.
    if (!m_documentor->OpenFile(fileNames.front()) || fileNames.size() == 1)
        return;
    // The other instances start with this window's layout.
    StoreLayout();
    // Saved before any instance starts, because each one reads the session from the file, not from
    // this process.
    m_global.SessionFile().Save();
    for (qsizetype index = 1; index < fileNames.size(); ++index) {
        // Another instance would read such a file as its settings or session and
        // write over it when it ends.
        if (TGlobal::IsSessionFileName(fileNames[index]))
            ShowError(LoadString(kSessionFileDroppedString)
                          .arg(QDir::toNativeSeparators(fileNames[index])));
        else
            StartInstance(fileNames[index]);
    }
}

bool TMainForm::StartInstance(const QString& fileName)
{
    // False stands for every failure: no hook, a start that was refused, or a TError, which has
    // been shown to the user by then.
    if (!m_hooks.startInstance)
        return false;
    try {
        return m_hooks.startInstance(fileName);
    } catch (const TError& error) {
        ShowError(error.Message());
    }
    return false;
}

// --- settings and help ----------------------------------------------------------------------

void TMainForm::OpenSettingsPage(const QString& pageKey)
{
    m_editForm->SheetForm().FinishEditing();
    // With a hook set, it does all the work; without one, the status bar and an information box
    // both carry the same text.
    if (m_hooks.openSettings) {
        m_hooks.openSettings(pageKey);
        return;
    }
    const QString text = LoadString(kNoSettingsDialogYetString);
    statusBar()->showMessage(text, kStatusMessageMs);
    ShowInformation(text);
}

void TMainForm::RunHelpCommand(int captionString)
{
    // The caption holds the mark of its access key, which would look wrong in a sentence: "&Forum"
    // becomes "Forum".
    const QString page = LoadString(captionString).remove(QLatin1Char('&'));
    ShowInformation(FormatString(kNoPageYetString, {page}));
}

void TMainForm::RunAbout()
{
    const QString name = LoadString(kTitleString);
    // Both values go into a single arg call, which replaces them in one pass, so a "%1" or "%2"
    // inside the name is not filled in again.
    ShowMessageBox(QStringLiteral("%1 %2").arg(name, QCoreApplication::applicationVersion()),
                   FormatString(kAboutCaption, {name}),
                   {TMessageButtons::Ok, TMessageIcon::Information, 0});
}

void TMainForm::ShowInformation(const QString& text)
{
    // Has the program's name as its caption, while ShowError uses the error caption and icon; both
    // boxes offer only OK.
    ShowMessageBox(text, LoadString(kTitleString),
                   {TMessageButtons::Ok, TMessageIcon::Information, 0});
}

void TMainForm::ShowError(const QString& text)
{
    ShowMessageBox(text, LoadString(kErrorCaption), {TMessageButtons::Ok, TMessageIcon::Error, 0});
}
