// The end-to-end test driver: a library the real tessel program loads when
// TESSEL_TEST_DRIVER names it. It runs one scenario (TESSEL_E2E_SCENARIO) on the
// program's own widgets, with keyboard and mouse input sent through the X server,
// writes "PASS" or "FAIL: why" to verdict.txt in TESSEL_E2E_OUTPUT and leaves the
// program to end the way the scenario ends it. It links only Qt, never the
// program's own libraries: everything it knows of the program it finds through
// the objects Qt already holds.

#include "driver.h"

#include "scenarios.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

QString OutputFolder()
{
    return qEnvironmentVariable("TESSEL_E2E_OUTPUT");
}

void WriteOutputFile(const QString& name, const QString& text, QIODevice::OpenMode mode)
{
    QFile file(QDir(OutputFolder()).filePath(name));
    if (file.open(QIODevice::WriteOnly | mode))
        file.write(text.toUtf8());
}

void Xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        Fail("xdotool " + arguments.join(u' ') + " failed: " +
             QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString());
}

void Finish(const QString& verdict)
{
    WriteOutputFile(QStringLiteral("verdict.txt"), verdict + u'\n', QIODevice::Truncate);
}

[[noreturn]] void FailNow(const QString& message)
{
    Log("FAIL: " + message);
    Screenshot(QStringLiteral("failure-dialog"));
    Finish("FAIL: " + message);
    std::_Exit(3);
}

// The dialog a scenario waits for, and the button it answers it with.
struct TExpectedDialog
{
    QString text;
    QString button;
    QPointer<QWidget> answered;
    bool done = false;
};
TExpectedDialog g_expected;
QString g_answeredTexts;

// The button of dialog captioned caption (without its mnemonic), or nullptr.
QAbstractButton* ButtonOf(QWidget* dialog, const QString& caption)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() &&
            button->text().remove(u'&').replace(QChar(0x00A0), u' ') == caption)
            return button;
    return nullptr;
}

// A dialog runs its own event loop, in which the scenario's waiting is stuck
// until the dialog closes; this timer fires inside that loop too. It answers
// the dialog the scenario expects and fails on any other at once.
void WatchForDialogs()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == g_expected.answered)
            return;
        const QString texts = TextsOf(modal);
        if (g_expected.text.isEmpty() || g_expected.done || !texts.contains(g_expected.text))
            FailNow("the program asks unexpectedly: " + texts);
        QAbstractButton* button = ButtonOf(modal, g_expected.button);
        if (!button)
            FailNow("no button " + g_expected.button + " in the dialog " + texts);
        Log("dialog: " + texts);
        g_answeredTexts = texts;
        static int dialogs = 0;
        Screenshot(QStringLiteral("dialog-%1").arg(++dialogs));
        g_expected.answered = modal;
        try {
            Click(button, button->rect().center());
        } catch (const TFailure& failure) {
            FailNow(failure.message);
        }
        g_expected.done = true;
    });
    timer->start(50);
}

void RunScenario(const QString& name)
{
    try {
        const TScenario* scenario = FindScenario(name);
        Check(scenario != nullptr, "no scenario named \"" + name + "\"");
        Log("scenario " + name);
        scenario->run();
        Log("passed");
        Finish(QStringLiteral("PASS"));
    } catch (const TFailure& failure) {
        Log("FAIL: " + failure.message);
        Screenshot(QStringLiteral("failure-") + name);
        Finish("FAIL: " + failure.message);
        // A program in an unknown state may hang on its way out; the verdict is
        // written, so end it here.
        std::_Exit(3);
    }
}

} // namespace

QString TextsOf(QWidget* dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    // Captions keep words together with no-break spaces; scenarios write plain ones.
    return texts.join(QStringLiteral(" | ")).replace(QChar(0x00A0), u' ');
}

void ExpectDialog(const QString& text, const QString& button)
{
    g_expected = TExpectedDialog{text, button, nullptr, false};
}

QString WaitForExpectedDialog()
{
    WaitFor(
        [] {
            return g_expected.done && (!g_expected.answered || !g_expected.answered->isVisible());
        },
        "the dialog saying \"" + g_expected.text + "\" to be answered");
    g_expected = TExpectedDialog{};
    return g_answeredTexts;
}

void Fail(const QString& message)
{
    throw TFailure{message};
}

void Check(bool condition, const QString& what)
{
    if (!condition)
        Fail(what);
}

void WaitFor(const std::function<bool()>& condition, const QString& what, int timeoutMs)
{
    if (!QTest::qWaitFor(condition, timeoutMs))
        Fail("timed out waiting for " + what);
}

void Log(const QString& line)
{
    WriteOutputFile(QStringLiteral("driver.log"), line + u'\n', QIODevice::Append);
}

QString DocumentFolder()
{
    return qEnvironmentVariable("TESSEL_E2E_DOCUMENTS");
}

void Key(const QString& keys)
{
    Log("key " + keys);
    Xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

void Type(const QString& text)
{
    Log("type " + text);
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("4"), text});
}

void Click(QWidget* widget, QPoint point, int count)
{
    const QPoint global = widget->mapToGlobal(point);
    Log(QStringLiteral("click %1 at %2,%3 of %4")
            .arg(count)
            .arg(global.x())
            .arg(global.y())
            .arg(widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                : widget->objectName()));
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
             QString::number(count), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("1")});
}

void Activate(QWidget* window)
{
    window = window->window();
    // Without a window manager nobody else hands out the input focus.
    window->activateWindow();
    WaitFor([&] { return QApplication::activeWindow() == window; },
            "the window " + window->objectName() + " to become active");
}

QWidget* FindWidget(const QString& objectName)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == objectName)
            return widget;
    return nullptr;
}

QWidget* WaitForWidget(const QString& objectName)
{
    QWidget* found = nullptr;
    WaitFor(
        [&] {
            found = FindWidget(objectName);
            return found && found->isVisible();
        },
        "a visible " + objectName);
    return found;
}

QAction* FindAction(const QString& objectName)
{
    for (QWidget* widget : QApplication::allWidgets())
        for (QAction* action : widget->actions())
            if (action->objectName() == objectName)
                return action;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* action = widget->findChild<QAction*>(objectName))
            return action;
    return nullptr;
}

namespace {

// The action that opens the menu named name: the menu's own action, or an
// action of that name carrying a menu.
QAction* MenuActionOf(const QList<QAction*>& actions, const QString& name)
{
    for (QAction* action : actions)
        if (action->objectName() == name ||
            (action->menu() && action->menu()->objectName() == name))
            return action;
    return nullptr;
}

QString NamesOf(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* action : actions)
        names << (action->objectName().isEmpty() ? action->text() : action->objectName());
    return names.join(QStringLiteral(", "));
}

} // namespace

void ChooseMenuItem(const QStringList& path)
{
    Log("menu " + path.join(QStringLiteral(" > ")));
    QMenuBar* bar = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            if (auto* found = widget->findChild<QMenuBar*>(); found && found->isVisible())
                bar = found;
    Check(bar != nullptr, QStringLiteral("no visible menu bar"));
    Activate(bar);
    QAction* opener = MenuActionOf(bar->actions(), path.first());
    Check(opener && opener->menu(),
          "no menu " + path.first() + " in the menu bar (" + NamesOf(bar->actions()) + ")");
    Click(bar, bar->actionGeometry(opener).center());
    QMenu* menu = opener->menu();
    WaitFor([&] { return menu->isVisible(); }, "the menu " + path.first() + " to open");
    Screenshot("menu-" + path.first());
    for (qsizetype i = 1; i < path.size(); ++i) {
        QAction* item = MenuActionOf(menu->actions(), path[i]);
        Check(item != nullptr,
              "no item " + path[i] + " in " + path[i - 1] + " (" + NamesOf(menu->actions()) + ")");
        Check(item->isEnabled(), "the item " + path[i] + " is disabled");
        // Let the menu finish laying out and showing before it is clicked.
        WaitFor([&] { return !menu->actionGeometry(item).isEmpty(); },
                "the item " + path[i] + " to be laid out");
        Click(menu, menu->actionGeometry(item).center());
        if (i + 1 < path.size()) {
            Check(item->menu() != nullptr, path[i] + " has no submenu");
            menu = item->menu();
            WaitFor([&] { return menu->isVisible(); }, "the submenu " + path[i] + " to open");
        }
    }
}

void Screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("TESSEL_E2E_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Let pending paints reach the screen first.
    QApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!screen || !screen->grabWindow(0).save(path))
        Log("could not save the screenshot " + path);
    else
        Log("screenshot " + path);
}

extern "C" Q_DECL_EXPORT void TesselTestDriverStart()
{
    const QString name = qEnvironmentVariable("TESSEL_E2E_SCENARIO");
    const TScenario* scenario = FindScenario(name);
    if (!scenario) {
        Finish("FAIL: no scenario named \"" + name + u'"');
        std::_Exit(3);
    }
    WatchForDialogs();
    // The program's windows are made before its event loop runs.
    QTimer::singleShot(0, qApp, [name] { RunScenario(name); });
}
