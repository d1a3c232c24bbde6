#include "scenarios.h"

#include "driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <iterator>

namespace {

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
    {"harness", &HarnessReachesARealWindow, true},
};

} // namespace

const TScenario* FindScenario(const QString& name)
{
    for (const TScenario& scenario : kScenarios)
        if (name == QLatin1String(scenario.name))
            return &scenario;
    return nullptr;
}
