/*
 * Runs the main window as a whole, with session files in a temporary folder, and checks menus,
 * titles, opening, closing and settings through its actions. The struct first loads the program's
 * global state; Show() then makes the window, sets the hooks and lets it start with its first
 * document. Files and the current folder that the start depends on must therefore be ready before
 * Show() is called. Answers of the user come from hooks that also record what was asked, and the
 * tests compare these records. Known classes, the message box hook and the current folder belong
 * to the process and are put back at the end.
 */
#include "app/commandline.h"
#include "app/editcommands.h"
#include "app/editform.h"
#include "app/global.h"
#include "app/hintwindow.h"
#include "app/logarea.h"
#include "app/mainform.h"
#include "app/palettewindow.h"
#include "app/settings.h"
#include "app/sheetform.h"
#include "app/sheetprinter.h"
#include "documents/documentor.h"
#include "documents/recentfiles.h"
#include "documents/schemedocument.h"
#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "library/libraryclasses.h"
#include "markup/knot.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "processing/logroot.h"
#include "processing/schemedescriptor.h"
#include "textdoc/textdocclasses.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window as the program starts it, on the offscreen screen, with its
// session files in a folder of its own and the command line given. Message
// boxes, the save question and the start of other instances are answered here
// and remembered.
struct TShownMainForm
{
    TElementClasses previousClasses = TGenericRoot::KnownClasses();
    // Declared before the global state and the window, so the folder is removed after both are
    // gone.
    QTemporaryDir folder;
    // The start takes arguments out of this very object, as a test below checks, so it has to live
    // as long as the global state built on it.
    TCommandLine commandLine;
    std::unique_ptr<TGlobal> global;
    std::unique_ptr<TMainForm> form;
    QStringList boxes;
    QStringList questions;
    QStringList instances;
    // Read at the moment a question is asked, so a test can change it between two attempts to
    // close. With Cancel as the default, an unexpected question keeps the document open and shows
    // up in the test.
    TSaveAnswer answer = TSaveAnswer::Cancel;
    // Tests and the opening of documents change the current folder, which is one for the whole
    // process.
    QString previousFolder = QDir::currentPath();

    explicit TShownMainForm(QStringList arguments = {}) : commandLine(std::move(arguments))
    {
        RegisterProgramClasses();
        // Another test may have left other classes known.
        TGenericRoot::SetKnownClasses(DocumentElementClasses());
        // Set before the global state is loaded, so that a box during loading is caught too.
        SetMessageBoxHook([this](const QString& text, const QString&, const TMessageBoxFlags&) {
            boxes << text;
            return TMessageResult::Ok;
        });
        global = std::make_unique<TGlobal>(commandLine, folder.path(), QStringLiteral("tessel"));
        global->Load();
    }
    ~TShownMainForm()
    {
        // The window is built on the global state and has to go before it. The box hook stays
        // until both are gone, and the lists it writes to outlive this body.
        form.reset();
        global.reset();
        SetMessageBoxHook({});
        // The current folder may be the temporary one, so it is left before that folder is
        // removed; some platforms refuse to delete a folder that is in use.
        QDir::setCurrent(previousFolder);
        TGenericRoot::SetKnownClasses(std::move(previousClasses));
    }

    // Makes the window and shows it; its start (the first document) follows.
    TMainForm& Show()
    {
        form = std::make_unique<TMainForm>(*global);
        // The hooks go in before the window is shown, since its start follows the showing.
        // Returning true reports the instance as started, though nothing is launched.
        form->Hooks().startInstance = [this](const QString& fileName) {
            instances << fileName;
            return true;
        };
        form->Documentor().Hooks().saveQuestion = [this](TDocument&, const QString& question) {
            questions << question;
            return answer;
        };
        form->show();
        // The function returns a reference, and the ASSERT macros need a void function, so EXPECT
        // is used and the calls go on after a failure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        EXPECT_TRUE(form->Started());
        return *form;
    }

    // A copy of the sample document in the test's folder, so that nothing
    // touches the original.
    QString Document(const QString& name) const
    {
        // QFile::copy does not overwrite an existing file, so each document of a test needs a name
        // of its own.
        const QString copy = folder.filePath(name);
        QFile::copy(QStringLiteral(TESSEL_SOURCE_DIR "/samples/welcome.tsl"), copy);
        return copy;
    }
    // Reads through the window, so it may be called after Show() and as long as the window exists.
    TSchemeDocument* Current() const { return form->CurrentDocument(); }
    QAction* Action(const char* name) const
    {
        // Searches the window's children at any depth and gives null when no action has the name,
        // which a test uses to see that an action is gone.
        return form->findChild<QAction*>(QLatin1String(name));
    }
    QMenu* Menu(const char* name) const { return form->findChild<QMenu*>(QLatin1String(name)); }
    // The title as the desktop gets it, with the mark of unsaved changes.
    QString ShownTitle() const
    {
        // The native window has the title after Qt has turned a [*] placeholder into the mark or
        // removed it. Before that window exists the result is empty.
        return form->windowHandle() ? form->windowHandle()->title() : QString();
    }
};

} // namespace

TEST(MainForm, MenusTakeTheirCaptionsAndKeysFromTheStringTable)
{
    TShownMainForm shown;
    TMainForm& form = shown.Show();
    struct TCase
    {
        const char* name;
        int string;
        const char* keys;
    };
    const TCase menus[] = {{"miFile", 2034, ""},
                           {"miEdit", 2046, ""},
                           {"miTools", 2056, ""},
                           {"miView", 2054, ""},
                           {"miHelp", 2059, ""}};
    // A string number of 0 marks an action without a caption: FileSaveAsImage is expected to have
    // an empty text and still its shortcut. Empty keys are compared too, so such an action must
    // have no shortcut.
    const TCase items[] = {
        {"miFileNew", 2035, ""},
        {"miFileOpen", 2036, "Ctrl+O"},
        {"miFileSave", 2038, "Ctrl+S"},
        {"miFileSaveAs", 2039, ""},
        {"miFileClose", 2040, ""},
        {"miFilePageSetup", 2043, ""},
        {"miFilePrint", 2044, "Ctrl+P"},
        {"miFileSaveAll", 2041, ""},
        {"miFileCloseAll", 2042, ""},
        {"miFileExit", 2045, ""},
        {"miToolsSettings", 2057, ""},
        {"miHelpOnlineHelp", 2061, "F1"},
        {"miHelpCheckForUpdates", 2062, ""},
        {"miHelpHomePage", 2063, ""},
        {"miHelpForum", 2065, ""},
        {"miHelpContact", 2064, ""},
        {"miHelpAbout", 2069, ""},
        {"FileSaveAsImage", 0, "Ctrl+Shift+I"},
    };
    // A language without a table of its own falls back to the English texts;
    // the captions are read again all the same.
    for (const TCase& c : menus)
        shown.Menu(c.name)->setTitle(QString());
    // Actions without a string number are left alone, as no caption would replace the stale text
    // and the check below expects them empty.
    for (const TCase& c : items)
        if (c.string)
            shown.Action(c.name)->setText(QStringLiteral("stale"));
    // The language has to change really for the captions to be read again. From 1031 it goes to
    // 1033 and back, from anything else to 1031 and back, so it ends where it began and LoadString
    // gives the texts to compare with.
    const TLanguageId before = Localization().Language();
    Localization().SetLanguage(before == 1031 ? 1033 : 1031);
    Localization().SetLanguage(before);

    for (const TCase& c : menus) {
        // Puts the name of the entry into the message of a failure inside the loop.
        SCOPED_TRACE(c.name);
        ASSERT_NE(shown.Menu(c.name), nullptr);
        EXPECT_EQ(shown.Menu(c.name)->title(), LoadString(c.string));
    }
    for (const TCase& c : items) {
        SCOPED_TRACE(c.name);
        QAction* action = shown.Action(c.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), c.string ? LoadString(c.string) : QString());
        EXPECT_EQ(action->shortcut(), QKeySequence(QLatin1String(c.keys)));
    }
    // The File menu in its order, the reopen entries between two separators.
    QStringList file;
    // Separators have no useful name and are written as a dash. With an empty list of recent files
    // nothing stands between the two around the reopen entries, so two dashes follow each other.
    for (QAction* action : form.FileMenu().actions())
        file << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(file.join(u' '), QStringLiteral("miFileNew miFileOpen miFileSave miFileSaveAs "
                                              "miFileClose - miFilePageSetup miFilePrint - "
                                              "miFileSaveAll miFileCloseAll - - miFileExit"));
    // The edit window's commands sit in the Edit, Tools and View menus.
    EXPECT_TRUE(form.EditMenu().actions().contains(&form.EditForm().Commands().Find()));
    EXPECT_TRUE(form.ToolsMenu().actions().contains(&form.EditForm().Commands().Check()));
    EXPECT_TRUE(form.ViewMenu().actions().contains(&form.EditForm().Commands().Palette()));
    ASSERT_NE(shown.Current(), nullptr);
    EXPECT_EQ(shown.ShownTitle(), shown.Current()->Title() + QStringLiteral(" — Tessel"));
}

TEST(MainForm, TheWindowsAndPrintingFollowTheUsersSettings)
{
    TShownMainForm shown;
    TMainForm& form = shown.Show();
    TSettings& settings = shown.global->Settings();
    // Addresses are compared, here and below, to show that the windows use the user's settings
    // themselves and not a copy.
    EXPECT_EQ(form.EditForm().SheetForm().Settings(), &settings.SheetForm());
    EXPECT_EQ(form.EditForm().PaletteWindow().Settings(), &settings.PaletteForm());
    EXPECT_EQ(&TSheetPrinter::Instance().PrintSettings(), &settings.Print());
    // Only the window goes; the global state stays alive, so the address of its print settings can
    // still be compared. The printer is shared by the process and would otherwise keep pointing at
    // settings that are deleted later.
    shown.form.reset();
    EXPECT_NE(&TSheetPrinter::Instance().PrintSettings(), &settings.Print())
        << "the printer lets go of the settings with the window";
}

TEST(MainForm, VerbsAndPrintingComeWithADocumentOnly)
{
    TShownMainForm shown;
    TMainForm& form = shown.Show();
    ASSERT_NE(shown.Current(), nullptr) << "a new document at the start";
    // These actions belong to the window and not to the document, so the same pointers serve again
    // after the document is closed.
    const auto printing = {&form.PrintAction(), &form.PageSetupAction(), &form.SaveAsImageAction()};
    for (QAction* action : printing)
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // Belongs with the current document and is therefore used up to the closing below, not after
    // it.
    const TSchemeDescriptor& kind = shown.Current()->Descriptor();
    ASSERT_EQ(form.VerbActions().size(), size_t(kind.VerbCount()));
    ASSERT_GE(kind.VerbCount(), 1);
    QAction* first = form.VerbActions().front();
    EXPECT_EQ(first->objectName(), QStringLiteral("miVerb0"));
    EXPECT_EQ(first->text(), kind.VerbCaption(0).caption);
    EXPECT_EQ(first->shortcut(), QKeySequence::fromString(kind.VerbCaption(0).shortcut));
    // The verbs stand first in Tools, above its first separator.
    EXPECT_EQ(form.ToolsMenu().actions().front(), first);
    // With n verbs at the indexes 0 to n - 1, the separator has the index n; a single verb puts it
    // at 1.
    EXPECT_TRUE(form.ToolsMenu().actions()[kind.VerbCount()]->isSeparator());

    // Saving the sheet as a picture proposes "Untitled" for a document never saved.
    QStringList proposed;
    const QString picture = shown.folder.filePath(QStringLiteral("sheet.png"));
    // The hook refers to local variables, so it is removed right after the one action that needs
    // it.
    SetSaveFileDialogHook([&](const QString&, const QString&, const QString& start,
                              const QString&) -> std::optional<QString> {
        proposed << start;
        return picture;
    });
    form.SaveAsImageAction().trigger();
    SetSaveFileDialogHook({});
    EXPECT_EQ(proposed, QStringList{LoadString(2071)});
    // QImage is null when the file is missing or cannot be read as a picture, so this shows that a
    // real picture was written.
    EXPECT_FALSE(QImage(picture).isNull());

    // The document is unmodified, so no save question may come: the default answer Cancel would
    // keep it open.
    shown.Action("miFileClose")->trigger();
    EXPECT_EQ(shown.Current(), nullptr);
    EXPECT_TRUE(form.VerbActions().empty());
    // The action is looked up by name, because the pointer taken earlier may no longer be valid
    // once the verbs are gone.
    EXPECT_EQ(shown.form->findChild<QAction*>(QStringLiteral("miVerb0")), nullptr);
    for (QAction* action : printing)
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_FALSE(form.EditForm().Commands().Find().isEnabled());
    EXPECT_EQ(shown.ShownTitle(), QStringLiteral("Tessel"));
}

TEST(MainForm, AVerbInCodeModeOnlySaysThatCodeModeMustEnd)
{
    TShownMainForm shown({QStringLiteral("welcome.tsl")});
    // The argument is a bare file name and is resolved against the current folder, so both the
    // folder and the copy have to be in place before Show().
    QDir::setCurrent(shown.folder.path());
    shown.Document(QStringLiteral("welcome.tsl"));
    TMainForm& form = shown.Show();
    ASSERT_NE(shown.Current(), nullptr);
    // The same action turns code mode on here and off again further down.
    form.EditForm().Commands().Code().trigger();
    ASSERT_TRUE(shown.Current()->Scheme().CodeMode());

    form.VerbActions().front()->trigger();
    // MessageBoxText brings the string into the form in which the hook receives it.
    EXPECT_EQ(shown.boxes, QStringList{MessageBoxText(LoadString(4007))});

    // Out of code mode the verb runs: this document has no processors to run.
    form.EditForm().Commands().Code().trigger();
    // Emptied so that the count of one below refers to the second run of the verb.
    shown.boxes.clear();
    form.VerbActions().front()->trigger();
    ASSERT_EQ(shown.boxes.size(), 1);
    // It is enough that the message is another one than the refusal: the verb got past the check
    // for code mode.
    EXPECT_NE(shown.boxes.front(), MessageBoxText(LoadString(4007)));
}

TEST(MainForm, StartOpensTheFileOfTheCommandLineReadOnlyWhenAsked)
{
    TShownMainForm shown({QStringLiteral("-readonly"), QStringLiteral("notes.tsl")});
    const QString file = shown.Document(QStringLiteral("notes.tsl"));
    QDir::setCurrent(shown.folder.path());
    TMainForm& form = shown.Show();
    ASSERT_NE(shown.Current(), nullptr);
    // The document keeps a full path although the command line gave just a name.
    EXPECT_EQ(shown.Current()->FileName(), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(shown.Current()->Scheme().EditState(), TEditState::ReadOnly);
    EXPECT_EQ(shown.ShownTitle(), QStringLiteral("notes — Tessel"));
    // The window must show the document's own sheet object, so the pointers are compared.
    EXPECT_EQ(form.EditForm().SheetForm().Sheet(), shown.Current()->DocumentSheet());
    // The start has used up both the option and the file name, so nothing is left to be opened
    // again.
    EXPECT_TRUE(shown.commandLine.Arguments().isEmpty());
}

TEST(MainForm, DroppedFilesOpenTheFirstHereAndEachOtherInAnInstanceOfItsOwn)
{
    TShownMainForm shown;
    TMainForm& form = shown.Show();
    const QStringList files = {shown.Document(QStringLiteral("one.tsl")),
                               shown.Document(QStringLiteral("two.tsl")),
                               shown.Document(QStringLiteral("three.tsl"))};
    // Another instance would take this one for its settings and write over it.
    const QString settings = shown.Document(QStringLiteral("mine.Settings"));
    // The bytes are read before the drop, to show afterwards that the refused file was not written
    // to.
    const QByteArray settingsBytes = [&] {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QMimeData data;
    // The settings file stands third, between two documents, so the test also shows that refusing
    // it does not stop the file after it.
    data.setUrls({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1]),
                  QUrl::fromLocalFile(settings), QUrl::fromLocalFile(files[2])});
    const QPoint middle = form.rect().center();
    // The events are sent directly and handled before sendEvent returns, so they and the data can
    // live on the stack. In a real drag a drop follows only when the entering was accepted, hence
    // the check.
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    QApplication::processEvents();

    ASSERT_NE(shown.Current(), nullptr);
    EXPECT_EQ(shown.Current()->FileName(), files[0]);
    // The first file is opened here, so the list from index 1 remains: two.tsl and three.tsl, in
    // this order and without the settings file.
    EXPECT_EQ(shown.instances, files.mid(1));
    ASSERT_EQ(shown.boxes.size(), 1);
    EXPECT_TRUE(shown.boxes[0].contains(QStringLiteral("mine.Settings")));
    QFile settingsFile(settings);
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(settingsFile.readAll(), settingsBytes);
    EXPECT_EQ(QDir::current(), QDir(shown.folder.path())) << "the document's folder";
    // The other instances start with this window's layout.
    EXPECT_TRUE(QFile::exists(shown.global->SessionFile().FileName()));
}

TEST(MainForm, TheTitleMarksUnsavedChangesOfTheCurrentDocument)
{
    TShownMainForm shown({QStringLiteral("notes.tsl")});
    shown.Document(QStringLiteral("notes.tsl"));
    QDir::setCurrent(shown.folder.path());
    TMainForm& form = shown.Show();
    ASSERT_NE(shown.Current(), nullptr);
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_EQ(shown.ShownTitle(), QStringLiteral("notes — Tessel"));

    // Sets the flag directly, without an edit, since the title depends on the flag and not on what
    // was changed.
    shown.Current()->UndoRedo().SetModified(true);
    EXPECT_TRUE(form.isWindowModified());
    EXPECT_EQ(shown.ShownTitle(), QStringLiteral("notes* — Tessel"));

    shown.Action("miFileSave")->trigger();
    // Lets anything that the save has queued take effect before the flag and the title are read.
    QApplication::processEvents();
    EXPECT_FALSE(shown.Current()->Modified());
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_EQ(shown.ShownTitle(), QStringLiteral("notes — Tessel"));

    // A new document takes the title, with its own flag.
    shown.Action("miFileNew")->trigger();
    QApplication::processEvents();
    ASSERT_NE(shown.Current(), nullptr);
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_EQ(shown.ShownTitle(), shown.Current()->Title() + QStringLiteral(" — Tessel"));
    shown.Current()->UndoRedo().SetModified(true);
    EXPECT_EQ(shown.ShownTitle(), shown.Current()->Title() + QStringLiteral("* — Tessel"));
}

TEST(MainForm, ClosingAModifiedDocumentAsksAndCancelKeepsTheWindowOpen)
{
    TShownMainForm shown;
    TMainForm& form = shown.Show();
    ASSERT_NE(shown.Current(), nullptr);
    shown.Current()->UndoRedo().SetModified(true);

    shown.answer = TSaveAnswer::Cancel;
    // QWidget::close() returns false when the window refuses, and the window then stays visible.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    // Comparing the whole list also shows that the question was asked once.
    EXPECT_EQ(shown.questions,
              QStringList{QStringLiteral("Save changes in \"%1\"?").arg(shown.Current()->Title())});
    ASSERT_NE(shown.Current(), nullptr);
    // The session is written when the window really closes, so a cancelled attempt must leave no
    // file.
    EXPECT_FALSE(QFile::exists(shown.global->SessionFile().FileName()));

    shown.answer = TSaveAnswer::DoNotSave;
    // An unusual height is set after the refused attempt, so that finding 99 in the session proves
    // it was taken at this close.
    form.EditForm().LogArea().SetLogHeight(99);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(shown.Current(), nullptr);
    // The layout went into the window's knot of the session, and the file out.
    TKnot* window = shown.global->SessionFile().Knot().FindKnot(u"TMainForm");
    ASSERT_NE(window, nullptr);
    // The defaults, false here and 0 for the height, differ from the expected values, so a missing
    // entry fails the test.
    EXPECT_TRUE(window->FindKnot(u"Palette")->ReadBool(u"Visible", false));
    EXPECT_EQ(window->FindKnot(u"Log")->ReadInteger(u"Height", 0, 0, 1000), 99);
    EXPECT_TRUE(QFile::exists(shown.global->SessionFile().FileName()));
    EXPECT_TRUE(QFile::exists(shown.global->RecentFilesFile().FileName()));
}

TEST(MainForm, ReopenEntriesNameTheLastFilesAndOneThatIsGoneIsDropped)
{
    TShownMainForm shown;
    TMainForm& form = shown.Show();
    // This file is not created, so the entry points at nothing when it is triggered below.
    const QString gone = shown.folder.filePath(QStringLiteral("gone.tsl"));
    const QString kept = shown.Document(QStringLiteral("Tom & Jerry.tsl"));
    // Each file is put in front, so old4 ends up before old0. With the two added next, seven files
    // have been given to a list that keeps six.
    for (int index = 0; index < 5; ++index)
        form.RecentFiles().AddFirst(shown.folder.filePath(QStringLiteral("old%1.tsl").arg(index)));
    form.RecentFiles().AddFirst(gone);
    form.RecentFiles().AddFirst(kept);

    const std::vector<QAction*>& entries = form.ReopenActions();
    ASSERT_EQ(entries.size(), size_t(TMainForm::kReopenCount));
    // A single ampersand in a menu text marks the access key, so it has to be doubled to be shown.
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(entries[0]->toolTip(), QDir::toNativeSeparators(kept));
    EXPECT_EQ(entries[0]->objectName(), QStringLiteral("miReopen0"));
    EXPECT_FALSE(entries[0]->icon().isNull());
    EXPECT_EQ(entries[1]->text(), QStringLiteral("gone"));
    // The order is kept, gone, old4, old3, old2, old1, which makes old1 the entry at index 5; old0
    // has dropped out.
    EXPECT_EQ(entries[5]->text(), QStringLiteral("old1")) << "the oldest is left out";
    const QList<QAction*> menu = form.FileMenu().actions();
    // One separator lies between Close All and the first reopen entry, hence the distance of 2.
    EXPECT_EQ(menu.indexOf(entries[0]), menu.indexOf(shown.Action("miFileCloseAll")) + 2);
    // Pointing at an entry shows its full name below the pointer after a pause;
    // an item without a hint takes it away.
    form.FileMenu().popup(form.mapToGlobal(QPoint(0, 0)));
    entries[0]->hover();
    // The hint must not appear at once; the wait below gives its pause up to three seconds.
    EXPECT_FALSE(form.MenuHint().isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.MenuHint().isVisible(); }, 3000));
    EXPECT_EQ(form.MenuHint().text(), QDir::toNativeSeparators(kept));
    shown.Action("miFileExit")->hover();
    EXPECT_FALSE(form.MenuHint().isVisible());
    // The menu was opened by hand and is closed again before an entry is triggered.
    form.FileMenu().hide();

    // This changes the list of entries, so from here on the test asks for the entries anew and
    // does not use the earlier pointers.
    entries[1]->trigger();
    // The file opens only once the menu has closed.
    EXPECT_TRUE(shown.boxes.isEmpty());
    // The opening comes later through the event loop, so the test waits for the box instead of
    // expecting it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.boxes.isEmpty(); }, 2000));
    EXPECT_EQ(shown.boxes.size(), 1);
    EXPECT_TRUE(shown.boxes.front().startsWith(QStringLiteral("File not found")))
        << shown.boxes.front().toStdString();
    EXPECT_EQ(form.RecentFiles().Find(gone), nullptr);
    // The list itself keeps six files, so the oldest went when the seventh came.
    EXPECT_EQ(form.ReopenActions().size(), size_t(TMainForm::kReopenCount - 1));
    // With gone removed, five entries are left and old4 moves up from index 2 to index 1.
    EXPECT_EQ(form.ReopenActions()[1]->text(), QStringLiteral("old4"));

    form.ReopenActions()[0]->trigger();
    // The current document can be null for a moment while one is replaced by the other, so it is
    // tested before its name is read.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown.Current() && shown.Current()->FileName() == kept; }, 2000));
    EXPECT_EQ(form.RecentFiles().Find(kept), nullptr) << "an open file is no entry";
}

TEST(MainForm, SettingsSayThatThereIsNoDialogYetUntilOneIsHooked)
{
    // Held by pointer so that the test can destroy the window itself and then look at what it
    // leaves behind.
    auto shown = std::make_unique<TShownMainForm>();
    TMainForm& form = shown->Show();
    ASSERT_TRUE(TLogRoot::HasSettingsPageOpener()) << "settings links in the log open them";
    form.SettingsAction().trigger();
    // Without a hook the message goes both to a box and to the status bar.
    EXPECT_EQ(shown->boxes, QStringList{MessageBoxText(LoadString(4031))});
    EXPECT_EQ(form.statusBar()->currentMessage(), LoadString(4031));

    QStringList pages;
    // The hook writes to a local list, which is why the window is destroyed before the list goes
    // out of scope.
    form.Hooks().openSettings = [&](const QString& page) { pages << page; };
    shown->Current()->Log().OpenTarget(QStringLiteral("Stx"));
    form.SettingsAction().trigger();
    // The link target Stx loses its first letter and gives the page tx, while the menu action
    // names no page and gives an empty string.
    EXPECT_EQ(pages, (QStringList{QStringLiteral("tx"), QString()}));
    // Still the one box from before the hook was set, so neither of the two later calls fell back
    // to the message.
    EXPECT_EQ(shown->boxes.size(), 1);
    shown.reset();
    // The opener is kept by the class and not by a single log, so it has to be withdrawn when the
    // window it leads to is gone.
    EXPECT_FALSE(TLogRoot::HasSettingsPageOpener());
}
