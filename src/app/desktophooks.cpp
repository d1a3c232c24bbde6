/*
 * Answers the lower layers' requests with real Qt widgets. InstallDesktopHooks hands over
 * functions that run later, when a lower layer asks for a box, a colour, a path or the wait
 * cursor. The dialog functions translate the request into Qt's terms, open a modal dialog over the
 * window active at that moment and translate the answer back. Cancelling a colour or path dialog
 * gives an empty optional.
 */
#include "app/desktophooks.h"

#include "app/deletegeneratedform.h"
#include "app/stringsdialogform.h"
#include "elements/dropdown.h"
#include "platform/colordialog.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/stringsdialog.h"
#include "platform/waitcursor.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// Ties a Qt button to its answer, so that one table serves both to build a box and to read its
// result.
struct ButtonChoice
{
    QMessageBox::StandardButton button;
    TMessageResult result;
};

// The order within a row matters: a request names its default button by its position here.
std::vector<ButtonChoice> ButtonsOf(TMessageButtons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case TMessageButtons::Ok:
        return {{B::Ok, TMessageResult::Ok}};
    case TMessageButtons::OkCancel:
        return {{B::Ok, TMessageResult::Ok}, {B::Cancel, TMessageResult::Cancel}};
    case TMessageButtons::YesNo:
        return {{B::Yes, TMessageResult::Yes}, {B::No, TMessageResult::No}};
    case TMessageButtons::YesNoCancel:
        return {{B::Yes, TMessageResult::Yes},
                {B::No, TMessageResult::No},
                {B::Cancel, TMessageResult::Cancel}};
    case TMessageButtons::RetryCancel:
        return {{B::Retry, TMessageResult::Retry}, {B::Cancel, TMessageResult::Cancel}};
    case TMessageButtons::AbortRetryIgnore:
        return {{B::Abort, TMessageResult::Abort},
                {B::Retry, TMessageResult::Retry},
                {B::Ignore, TMessageResult::Ignore}};
    }
    // A value outside the enumeration still gets one button: ShowBox indexes with size() - 1,
    // which would wrap around on an empty list.
    return {{B::Ok, TMessageResult::Ok}};
}

QMessageBox::Icon IconOf(TMessageIcon icon)
{
    switch (icon) {
    case TMessageIcon::Information:
        return QMessageBox::Information;
    case TMessageIcon::Question:
        return QMessageBox::Question;
    case TMessageIcon::Warning:
        return QMessageBox::Warning;
    case TMessageIcon::Error:
        return QMessageBox::Critical;
    case TMessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

TMessageResult ShowBox(const QString& text, const QString& caption, const TMessageBoxFlags& flags)
{
    QMessageBox box(IconOf(flags.icon), caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<ButtonChoice> choices = ButtonsOf(flags.buttons);
    for (const ButtonChoice& choice : choices)
        box.addButton(choice.button);
    // Counted from 0 and forced into range: for YesNo, -1 gives Yes and 5 gives No. A negative
    // number is raised before the conversion, as it would otherwise become a huge size_t and pick
    // the last button.
    const size_t preferred = size_t(std::max(0, flags.defaultButton));
    box.setDefaultButton(choices[std::min(preferred, choices.size() - 1)].button);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const ButtonChoice& choice : choices)
        if (choice.button == pressed)
            return choice.result;
    return DismissAnswer(flags.buttons); // closed without a button
}

std::optional<QColor> ShowColorDialog(std::optional<QColor> initial)
{
    // Qt's dialog always shows its full form, with the custom colours.
    const QColor chosen =
        QColorDialog::getColor(initial.value_or(Qt::white), QApplication::activeWindow());
    // Cancelling gives an invalid colour, not the initial one.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

// Qt's file dialogs answer a cancel with an empty string, which becomes an empty optional here.
std::optional<QString> ChosenOrNothing(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> ShowFolderDialog(const QString& title, const QString& startFolder)
{
    return ChosenOrNothing(
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder));
}

std::optional<QString> ShowOpenFileDialog(const QString& title, const QString& filter,
                                          const QString& start)
{
    // Qt takes the start path before the filter, the hook the other way round; both are strings,
    // so the compiler would not notice a swap.
    return ChosenOrNothing(
        QFileDialog::getOpenFileName(QApplication::activeWindow(), title, start, filter));
}

std::optional<QString> ShowSaveFileDialog(const QString& title, const QString& filter,
                                          const QString& start, const QString& defaultSuffix)
{
    // Built by hand because the static getSaveFileName takes no default suffix. The suffix is
    // added to a name typed without one.
    QFileDialog dialog(QApplication::activeWindow(), title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenOrNothing(dialog.selectedFiles().constFirst());
}

} // namespace

void InstallDesktopHooks()
{
    // Qt stacks override cursors, so each call with true needs its own call with false before the
    // normal cursor returns.
    SetWaitCursorHook([](bool waiting) {
        // An override cursor lies over whatever cursor is set meanwhile, so the
        // cursor set while waiting is the one seen afterwards.
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    SetMessageBoxHook(&ShowBox);
    SetColorDialogHook(&ShowColorDialog);
    SetFileDialogHooks({&ShowFolderDialog, &ShowOpenFileDialog});
    SetSaveFileDialogHook(&ShowSaveFileDialog);
    SetStringsDialogHook(&TStringsDialogForm::Show);
    SetBeepHook([] { QApplication::beep(); });
    InstallDeleteGeneratedForm();
}
