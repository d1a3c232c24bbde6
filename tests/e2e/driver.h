#pragma once

// What the scenarios of the end-to-end driver share: finding the program's real
// widgets, input through the X server (xdotool), waiting for conditions,
// screenshots and the verdict. A failed step throws TFailure; the driver writes
// it as the verdict and ends the program.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QWidget;

struct TFailure
{
    QString message;
};

// A dialog that the scenario does not expect fails it at once, with the
// dialog's texts as the verdict. The next dialog whose texts contain text is
// answered by clicking its button captioned button; WaitForExpectedDialog waits
// until that happened and the dialog closed, and answers the dialog's texts.
void ExpectDialog(const QString& text, const QString& button);
QString WaitForExpectedDialog();
// The window title and every label of a dialog, joined by " | ".
QString TextsOf(QWidget* dialog);

[[noreturn]] void Fail(const QString& message);
void Check(bool condition, const QString& what);
// Keeps the event loop running until condition holds; fails after timeoutMs.
void WaitFor(const std::function<bool()>& condition, const QString& what, int timeoutMs = 10000);
// A line of the driver's log, printed by the test when it fails.
void Log(const QString& line);

// The scenario's working folder: the document copy lives there.
QString DocumentFolder();

// Input through the X server, as a user's keyboard and mouse give it.
// Keys in xdotool's names ("ctrl+s", "F6", "Return").
void Key(const QString& keys);
void Type(const QString& text);
// Clicks (count 2: double click) at a point of widget, in its coordinates.
void Click(QWidget* widget, QPoint point, int count = 1);
// Gives window the X input focus and waits until Qt reports it active: what a
// window manager does when a window is clicked or a dialog above it closes
// (the X server has none).
void Activate(QWidget* window);

// The widget named objectName among all widgets of the program, or nullptr.
QWidget* FindWidget(const QString& objectName);
// Waits for a visible widget of that name.
QWidget* WaitForWidget(const QString& objectName);
// The action named objectName anywhere in the program, or nullptr.
QAction* FindAction(const QString& objectName);
// Opens a menu of the main window's menu bar with the mouse and chooses the
// item named itemName in it, or in a submenu when the path has more names.
void ChooseMenuItem(const QStringList& path);

// Saves a picture of the whole screen as NAME.png when TESSEL_E2E_SCREENSHOTS
// names a folder; does nothing otherwise.
void Screenshot(const QString& name);
