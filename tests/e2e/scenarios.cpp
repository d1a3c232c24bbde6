#include "scenarios.h"

#include "driver.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString kDocument = QStringLiteral("welcome.tsl");
// What the editing scenario inserts from the palette, and its knot in the file.
const QString kInsertGroup = QStringLiteral("Signs");
const QString kInsertItem;
const QString kInsertKnot = QStringLiteral("<Information");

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
    const QString found = FindInDocument(program, QStringLiteral("carry text"));
    Check(found == u"carry text", "the find selected \"" + found + u'"');
    Key(QStringLiteral("ctrl+End"));
    Key(QStringLiteral("Return"));
    const QString typed = QStringLiteral("Typed through the keyboard, one key at a time.");
    Type(typed);
    WaitFor([undo] { return undo->isEnabled(); }, QStringLiteral("typing to be undoable"));

    // An element from the palette, inserted where the caret is.
    QTreeWidgetItem* row = nullptr;
    WaitFor([&] { return (row = PaletteRow(program, kInsertGroup, kInsertItem)) != nullptr; },
            QStringLiteral("the palette to offer the element"));
    Screenshot(QStringLiteral("palette"));
    program.palette->scrollToItem(row);
    // The caret shows where the element went: after it, back before it once
    // undone, after it again once redone. (Typing that went on less than the
    // merge interval before joins the insertion's undo step, so undo may take
    // the caret further back.)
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
    WaitFor([&] { return redo->isEnabled() && caret().left() <= before.left(); },
            QStringLiteral("Ctrl+Z to undo the insertion"));
    Key(QStringLiteral("ctrl+y"));
    WaitFor([&] { return !redo->isEnabled() && caret() == after; },
            QStringLiteral("Ctrl+Y to redo the insertion"));

    Key(QStringLiteral("ctrl+s"));
    WaitFor([&] { return QFile::exists(backup) && ReadFile(DocumentPath()) != original; },
            QStringLiteral("Ctrl+S to save"));
    const QString saved = QString::fromUtf8(ReadFile(DocumentPath()));
    Check(saved.contains(typed), QStringLiteral("the saved file lacks the typed paragraph"));
    Check(saved.count(kInsertKnot) > QString::fromUtf8(original).count(kInsertKnot),
          QStringLiteral("the saved file lacks the inserted element"));
    Check(ReadFile(backup) == original,
          QStringLiteral("the backup does not hold the file as it was before the save"));

    ExitThroughTheMenu(program);
}

void ProcessFromTheToolsMenu()
{
    TProgram program = WaitForDocument();
    QWidget* log = FindWidget(QStringLiteral("LogForm"));
    Check(log != nullptr, QStringLiteral("no log window"));
    Check(!log->isVisible(), QStringLiteral("the log shows before anything was logged"));

    QAction* process = Action(QStringLiteral("miVerb0"));
    Check(process->text().remove(u'&') == u"Process",
          "the first verb is \"" + process->text() + "\", not Process");
    ChooseMenuItem({QStringLiteral("miTools"), QStringLiteral("miVerb0")});
    WaitFor([log] { return log->isVisible(); }, QStringLiteral("the log to show messages"));
    Screenshot(QStringLiteral("log"));

    // What the log says, copied from it as a user would.
    Click(log, QPoint(log->width() / 2, log->height() / 2));
    WaitFor([log] { return log->hasFocus(); }, QStringLiteral("the log to take the focus"));
    Key(QStringLiteral("ctrl+a"));
    const QString messages = CopiedText();
    Log("the log: " + messages);
    Check(messages.contains(QStringLiteral("File created")),
          "the log names no created file: " + messages);

    ExitThroughTheMenu(program);
}

void ExitWithNothingToAsk()
{
    const QByteArray original = ReadFile(DocumentPath());
    TProgram program = WaitForDocument();
    ExitThroughTheMenu(program);
    Check(ReadFile(DocumentPath()) == original, QStringLiteral("exit changed the document"));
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

// The X server, the xcb platform and xdotool together: keys typed and a double
// click reach a real window of the program's process.
void HarnessReachesARealWindow()
{
    Check(QGuiApplication::platformName() == u"xcb",
          "the program runs on " + QGuiApplication::platformName() + ", not xcb");
    QLineEdit edit;
    edit.setObjectName(QStringLiteral("HarnessEdit"));
    edit.resize(320, 32);
    edit.show();
    Check(QTest::qWaitForWindowExposed(&edit), QStringLiteral("the edit was never shown"));
    Activate(&edit);
    Type(QStringLiteral("Typed through X, twice"));
    WaitFor([&] { return edit.text() == u"Typed through X, twice"; },
            QStringLiteral("the typed text in the edit"));
    Key(QStringLiteral("Home"));
    Key(QStringLiteral("shift+End"));
    Key(QStringLiteral("BackSpace"));
    WaitFor([&] { return edit.text().isEmpty(); }, QStringLiteral("the text to go"));
    edit.setText(QStringLiteral("word another"));
    edit.deselect();
    Click(&edit,
          QPoint(edit.fontMetrics().horizontalAdvance(QStringLiteral("wo")) + 4, edit.height() / 2),
          2);
    WaitFor([&] { return edit.selectedText() == u"word"; },
            QStringLiteral("a double click to select the word"));
    Screenshot(QStringLiteral("harness"));
}

const TScenario kScenarios[] = {
    {"harness", &HarnessReachesARealWindow, true}, {"edit-save", &OpenEditAndSave},
    {"process", &ProcessFromTheToolsMenu},         {"exit", &ExitWithNothingToAsk},
    {"code-mode", &CodeModeHidesThePalette},
};

} // namespace

const TScenario* FindScenario(const QString& name)
{
    for (const TScenario& scenario : kScenarios)
        if (name == QLatin1String(scenario.name))
            return &scenario;
    return nullptr;
}
