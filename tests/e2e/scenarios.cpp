#include "scenarios.h"

#include "driver.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

// The scenarios play on a copy of samples/welcome.tsl and search for words in
// it ("Click into this text", "HaveFun", "Body", "Tessel"): a change of the
// sample may need a change here, and the failing search says which.

namespace {

const QString kDocument = QStringLiteral("welcome.tsl");
// What the editing scenario inserts from the palette, and its knot in the file.
const QString kInsertGroup = QStringLiteral("Insert");
const QString kInsertItem = QStringLiteral("Substitution");
const QString kInsertKnot = QStringLiteral("<Substitution");

QString DocumentPath()
{
    return QDir(DocumentFolder()).filePath(kDocument);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("cannot read " + path);
    return file.readAll();
}

// The program's windows once the sample is open in them.
struct TProgram
{
    QPointer<QMainWindow> main;
    QWidget* sheet = nullptr;
    QTreeWidget* palette = nullptr;
};

TProgram WaitForDocument()
{
    TProgram program;
    program.main = qobject_cast<QMainWindow*>(WaitForWidget(QStringLiteral("TMainForm")));
    Check(program.main != nullptr, QStringLiteral("TMainForm is no main window"));
    program.sheet = WaitForWidget(QStringLiteral("SheetForm"));
    program.palette = qobject_cast<QTreeWidget*>(WaitForWidget(QStringLiteral("TPaletteWindow")));
    Check(program.palette != nullptr, QStringLiteral("the palette is no tree"));
    QMainWindow* main = program.main;
    WaitFor([main] { return main->windowTitle().contains(QStringLiteral("welcome")); },
            QStringLiteral("the window title to name the document"));
    Check(QTest::qWaitForWindowExposed(main), QStringLiteral("the main window was never shown"));
    Activate(main);
    Log("open: " + main->windowTitle());
    return program;
}

QAction* Action(const QString& objectName)
{
    QAction* action = FindAction(objectName);
    Check(action != nullptr, "no action " + objectName);
    return action;
}

// What the widget with the keyboard focus copies: Ctrl+C, read from the
// clipboard.
QString CopiedText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    Key(QStringLiteral("ctrl+c"));
    WaitFor([clipboard] { return !clipboard->text().isEmpty(); },
            QStringLiteral("Ctrl+C to copy something"));
    return clipboard->text();
}

// Searches the document through the find dialog (Ctrl+F); the sheet then holds
// the match selected. Answers what Ctrl+C copies from the sheet afterwards.
QString FindInDocument(const TProgram& program, const QString& text)
{
    Activate(program.main);
    Key(QStringLiteral("ctrl+f"));
    QWidget* dialog = nullptr;
    WaitFor(
        [&dialog] {
            dialog = QApplication::activeWindow();
            return dialog && dialog->inherits("TFindDialog");
        },
        QStringLiteral("the find dialog to open and take the focus"));
    auto* edit = dialog->findChild<QLineEdit*>();
    Check(edit != nullptr && edit->hasFocus(), QStringLiteral("the find text has no focus"));
    Type(text);
    WaitFor([edit, text] { return edit->text() == text; },
            QStringLiteral("the search text in the find dialog"));
    Screenshot(QStringLiteral("find-dialog"));
    const QVariant caretBefore = program.sheet->inputMethodQuery(Qt::ImCursorRectangle);
    Key(QStringLiteral("Return"));
    WaitFor([&] { return program.sheet->inputMethodQuery(Qt::ImCursorRectangle) != caretBefore; },
            QStringLiteral("the sheet's caret to move to the match"));
    Key(QStringLiteral("Escape"));
    WaitFor([dialog] { return !dialog->isVisible(); },
            QStringLiteral("Escape to close the find dialog"));
    Activate(program.main);
    WaitFor([&] { return program.sheet->hasFocus(); },
            QStringLiteral("the sheet to have the focus again"));
    return CopiedText();
}

// Chooses File > Exit and waits until the main window is gone; any question
// on the way fails.
void ExitThroughTheMenu(const TProgram& program)
{
    ChooseMenuItem({QStringLiteral("miFile"), QStringLiteral("miFileExit")});
    QPointer<QMainWindow> main = program.main;
    WaitFor([main] { return !main || !main->isVisible(); },
            QStringLiteral("the main window to close"));
}

// The enabled row of the palette with that caption under that group; the first
// row of the group for an empty caption (signs show only their picture).
QTreeWidgetItem* PaletteRow(const TProgram& program, const QString& group, const QString& caption)
{
    for (int i = 0; i < program.palette->topLevelItemCount(); ++i) {
        QTreeWidgetItem* heading = program.palette->topLevelItem(i);
        if (heading->text(0) != group)
            continue;
        for (int j = 0; j < heading->childCount(); ++j) {
            QTreeWidgetItem* row = heading->child(j);
            if ((caption.isEmpty() || row->text(0) == caption) && !row->isDisabled())
                return row;
        }
    }
    return nullptr;
}

// --- the scenarios -------------------------------------------------------------------------

void OpenEditAndSave()
{
    const QByteArray original = ReadFile(DocumentPath());
    const QString backup = QDir(DocumentFolder()).filePath(QStringLiteral("welcome.~tsl"));
    Check(!QFile::exists(backup), QStringLiteral("a backup exists before the first save"));
    TProgram program = WaitForDocument();
    Screenshot(QStringLiteral("main-window"));

    QAction* undo = Action(QStringLiteral("EditUndo"));
    QAction* redo = Action(QStringLiteral("EditRedo"));
    Check(!undo->isEnabled(), QStringLiteral("Undo is enabled in a document just opened"));

    // Into the first page's paragraph, at its end, and a new paragraph there.
    const QString found = FindInDocument(program, QStringLiteral("Click into this text"));
    Check(found == u"Click into this text", "the find selected \"" + found + u'"');
    Key(QStringLiteral("ctrl+End"));
    Key(QStringLiteral("Return"));
    const QString typed = QStringLiteral("Typed through the keyboard, one key at a time.");
    Check(!program.main->windowHandle()->title().contains(u'*'),
          "the title of a document just opened marks changes: " +
              program.main->windowHandle()->title());
    Type(typed);
    WaitFor([undo] { return undo->isEnabled(); }, QStringLiteral("typing to be undoable"));
    // The desktop's title shows the unsaved change.
    WaitFor([&] { return program.main->windowHandle()->title().startsWith(u"welcome* "); },
            QStringLiteral("the title to mark the change"));
    // The new paragraph grew the page below the window's edge; the window
    // scrolls to keep the caret in sight.
    auto* view = qobject_cast<QAbstractScrollArea*>(program.sheet);
    Check(view != nullptr, QStringLiteral("the sheet window does not scroll"));
    WaitFor(
        [&] {
            return view->viewport()->geometry().contains(
                program.sheet->inputMethodQuery(Qt::ImCursorRectangle).toRect());
        },
        QStringLiteral("the caret to be in view"));

    // An element from the palette, inserted where the caret is.
    QTreeWidgetItem* row = nullptr;
    WaitFor([&] { return (row = PaletteRow(program, kInsertGroup, kInsertItem)) != nullptr; },
            QStringLiteral("the palette to offer the element"));
    Screenshot(QStringLiteral("palette"));
    program.palette->scrollToItem(row);
    // The caret shows where the element went: after it, back exactly where
    // typing stopped once undone (the insertion is a step of its own, however
    // soon it follows the typing), after it again once redone.
    const auto caret = [&] {
        return program.sheet->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    const QRect before = caret();
    Check(!before.isEmpty(), QStringLiteral("no text caret after typing"));
    Click(program.palette->viewport(), program.palette->visualItemRect(row).center(), 2);
    WaitFor([&] { return program.sheet->hasFocus() && caret().left() > before.left(); },
            QStringLiteral("the element to be inserted at the caret"));
    const QRect after = caret();

    Key(QStringLiteral("ctrl+z"));
    WaitFor([&] { return redo->isEnabled() && caret() == before; },
            QStringLiteral("Ctrl+Z to undo the insertion and nothing of the typing"));
    Check(undo->isEnabled(), QStringLiteral("undoing the insertion took the typing with it"));
    Key(QStringLiteral("ctrl+y"));
    WaitFor([&] { return !redo->isEnabled() && caret() == after; },
            QStringLiteral("Ctrl+Y to redo the insertion"));

    Key(QStringLiteral("ctrl+s"));
    WaitFor([&] { return QFile::exists(backup) && ReadFile(DocumentPath()) != original; },
            QStringLiteral("Ctrl+S to save"));
    WaitFor([&] { return !program.main->windowHandle()->title().contains(u'*'); },
            QStringLiteral("the title to drop the mark once saved"));
    const QString saved = QString::fromUtf8(ReadFile(DocumentPath()));
    Check(saved.contains(typed), QStringLiteral("the saved file lacks the typed paragraph"));
    Check(saved.count(kInsertKnot) > QString::fromUtf8(original).count(kInsertKnot),
          QStringLiteral("the saved file lacks the inserted element"));
    Check(ReadFile(backup) == original,
          QStringLiteral("the backup does not hold the file as it was before the save"));

    ExitThroughTheMenu(program);
}

// Process from the Tools menu, then Check All on a document with a fault: the
// log appears with the fault's message. Leaving asks to save the change.
void ProcessAndCheckFromTheToolsMenu()
{
    const QByteArray original = ReadFile(DocumentPath());
    TProgram program = WaitForDocument();
    QWidget* log = FindWidget(QStringLiteral("LogForm"));
    Check(log != nullptr, QStringLiteral("no log window"));
    Check(!log->isVisible(), QStringLiteral("the log shows before anything was logged"));

    QAction* process = Action(QStringLiteral("miVerb0"));
    Check(process->text().remove(u'&') == u"Process",
          "the first verb is \"" + process->text() + "\", not Process");
    // The sample holds no processor.
    ExpectDialog(QStringLiteral("There are no processors."), QStringLiteral("OK"));
    ChooseMenuItem({QStringLiteral("miTools"), QStringLiteral("miVerb0")});
    WaitForExpectedDialog();

    // The second multitext gets the first one's name.
    Check(FindInDocument(program, QStringLiteral("HaveFun")) == u"HaveFun",
          QStringLiteral("the find selected something else than HaveFun"));
    Type(QStringLiteral("Greeting"));
    ChooseMenuItem({QStringLiteral("miTools"), QStringLiteral("ToolsCheck")});
    WaitFor([log] { return log->isVisible(); }, QStringLiteral("the log to show messages"));
    Screenshot(QStringLiteral("log"));

    // What the log says, copied from it as a user would.
    Click(log, QPoint(log->width() / 2, log->height() / 2));
    WaitFor([log] { return log->hasFocus(); }, QStringLiteral("the log to take the focus"));
    // Ctrl+A takes the whole log, read-only as it is.
    Key(QStringLiteral("ctrl+a"));
    const QString messages = CopiedText();
    Log("the log: " + messages);
    Check(messages.contains(QStringLiteral("\"Greeting\" already exists")),
          "the log does not tell of the duplicate name: " + messages);

    ExpectDialog(QStringLiteral("Save changes in \"welcome\"?"), QStringLiteral("Do not Save"));
    ExitThroughTheMenu(program);
    WaitForExpectedDialog();
    Check(ReadFile(DocumentPath()) == original,
          QStringLiteral("the document changed although the changes were not saved"));
}

void ExitWithNothingToAsk()
{
    const QByteArray original = ReadFile(DocumentPath());
    TProgram program = WaitForDocument();
    ExitThroughTheMenu(program);
    Check(ReadFile(DocumentPath()) == original, QStringLiteral("exit changed the document"));
}

// Find, Find Next, and a style field's list of styles opened with Enter.
void FindAndOpenADropDown()
{
    TProgram program = WaitForDocument();
    // The first "Body" names the style itself; the second is the parent style
    // of "Heading", a field that offers the styles in a list.
    Check(FindInDocument(program, QStringLiteral("Body")) == u"Body",
          QStringLiteral("the find selected something else than Body"));
    const QRect first = program.sheet->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    Key(QStringLiteral("F3"));
    WaitFor(
        [&] { return program.sheet->inputMethodQuery(Qt::ImCursorRectangle).toRect() != first; },
        QStringLiteral("F3 to find the next Body"));
    Check(CopiedText() == u"Body", QStringLiteral("F3 selected something else than Body"));

    Key(QStringLiteral("Return"));
    QPointer<QWidget> list; // the sheet frees it once it closes
    WaitFor(
        [&list] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->inherits("TDropDownWindow") && window->isVisible())
                    list = window;
            return list != nullptr;
        },
        QStringLiteral("Enter to open the list of styles"));
    Screenshot(QStringLiteral("drop-down"));
    Key(QStringLiteral("Escape"));
    WaitFor([&list] { return !list || !list->isVisible(); },
            QStringLiteral("Escape to close the list"));
    ExitThroughTheMenu(program);
}

// The button of a window captioned caption (without its mnemonic).
QAbstractButton* Button(QWidget* window, const QString& caption)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->text().remove(u'&') == caption)
            return button;
    Fail("no button " + caption + " in " + window->windowTitle());
}

// Replace All through the replace dialog (Ctrl+H): the count the program
// reports is the count of replacements the saved file holds.
void ReplaceAll()
{
    TProgram program = WaitForDocument();
    Key(QStringLiteral("ctrl+h"));
    QWidget* dialog = nullptr;
    WaitFor(
        [&dialog] {
            dialog = QApplication::activeWindow();
            return dialog && dialog->inherits("TReplaceDialog");
        },
        QStringLiteral("the replace dialog to open and take the focus"));
    const auto edits = dialog->findChildren<QLineEdit*>();
    Check(edits.size() == 2 && edits[0]->hasFocus(),
          QStringLiteral("the replace dialog does not start in its search text"));
    Type(QStringLiteral("Tessel"));
    Click(edits[1], edits[1]->rect().center());
    WaitFor([&] { return edits[1]->hasFocus(); },
            QStringLiteral("the replacement to take the focus"));
    Type(QStringLiteral("Mosaic"));
    WaitFor([&] { return edits[0]->text() == u"Tessel" && edits[1]->text() == u"Mosaic"; },
            QStringLiteral("the search and the replacement in the dialog"));
    QAbstractButton* all = Button(dialog, QStringLiteral("Replace All"));
    ExpectDialog(QStringLiteral("The program has made"), QStringLiteral("OK"));
    Click(all, all->rect().center());
    const QString report = WaitForExpectedDialog();
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("made (\\d+) replacements")).match(report);
    Check(count.hasMatch() && count.captured(1).toInt() > 0,
          "the replace reports no replacements: " + report);

    Activate(dialog);
    Key(QStringLiteral("Escape"));
    WaitFor([dialog] { return !dialog->isVisible(); },
            QStringLiteral("Escape to close the replace dialog"));
    Activate(program.main);
    Key(QStringLiteral("ctrl+s"));
    const QString backup = QDir(DocumentFolder()).filePath(QStringLiteral("welcome.~tsl"));
    WaitFor([&] { return QFile::exists(backup); }, QStringLiteral("Ctrl+S to save"));
    const QString saved = QString::fromUtf8(ReadFile(DocumentPath()));
    Check(saved.count(QStringLiteral("Mosaic")) == count.captured(1).toInt(),
          QStringLiteral("the file holds %1 replacements, the program reported %2")
              .arg(saved.count(QStringLiteral("Mosaic")))
              .arg(count.captured(1)));
    ExitThroughTheMenu(program);
}

void CodeModeHidesThePalette()
{
    TProgram program = WaitForDocument();
    QAction* code = Action(QStringLiteral("EditCode"));
    Check(!code->isChecked(), QStringLiteral("the document opens in code mode"));
    Key(QStringLiteral("F6"));
    WaitFor([&] { return code->isChecked() && !program.palette->isVisible(); },
            QStringLiteral("F6 to switch to code mode without the palette"));
    Screenshot(QStringLiteral("code-mode"));
    Key(QStringLiteral("F6"));
    WaitFor([&] { return !code->isChecked() && program.palette->isVisible(); },
            QStringLiteral("F6 to leave code mode with the palette back"));
    ExitThroughTheMenu(program);
}

const TScenario kScenarios[] = {
    {"edit-save", &OpenEditAndSave},           {"process-check", &ProcessAndCheckFromTheToolsMenu},
    {"exit", &ExitWithNothingToAsk},           {"code-mode", &CodeModeHidesThePalette},
    {"find-drop-down", &FindAndOpenADropDown}, {"replace-all", &ReplaceAll},
};

} // namespace

const TScenario* FindScenario(const QString& name)
{
    for (const TScenario& scenario : kScenarios)
        if (name == QLatin1String(scenario.name))
            return &scenario;
    return nullptr;
}
