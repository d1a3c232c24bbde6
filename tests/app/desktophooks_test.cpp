/*
 * Installs the desktop hooks and checks that waiting, message boxes and file dialogs, called
 * through their platform functions, reach real Qt cursors and widgets. Modal calls block the test,
 * so each one is preceded by a zero timer that finds the active modal widget and answers it. The
 * fixture installs the hooks before each test and clears them afterwards.
 */
#include "app/desktophooks.h"

#include "elements/dropdown.h"

#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"
#include "processing/processingverbs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct DesktopHooks : ::testing::Test
{
    void SetUp() override { InstallDesktopHooks(); }
    void TearDown() override
    {
        // The hooks are set through free functions and would outlive the fixture, so each is
        // replaced by an empty one.
        SetWaitCursorHook({});
        SetMessageBoxHook({});
        SetFileDialogHooks({});
        SetBeepHook({});
        SetLeftoverChooser({});
    }

    // Acts on the box once it is shown: press the given button, or close it.
    static void WhenShown(QMessageBox::StandardButton press)
    {
        // A zero timer runs when the box enters its event loop; the caller therefore sets it
        // before showing the box.
        QTimer::singleShot(0, [press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            // NoButton stands for dismissing the box. Any other value has to be one of the buttons
            // shown, because button() returns null for one that is absent.
            if (press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(press)->click();
        });
    }
};

TEST_F(DesktopHooks, WaitCursorLiesOverTheApplicationWhileWaiting)
{
    // Two nested waits: the first EndWait leaves the cursor in place and the second, which
    // balances the first BeginWait, removes it.
    BeginWait();
    BeginWait();
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndWait();
    EXPECT_TRUE(QGuiApplication::overrideCursor());
    EndWait();
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(DesktopHooks, MessageBoxAnswersThePressedButtonOrWhatDismissingMeans)
{
    struct Case
    {
        TMessageButtons buttons;
        QMessageBox::StandardButton press;
        // For dismissal this depends on the button set: Cancel where there is one, otherwise No
        // for YesNo, Abort for AbortRetryIgnore and Ok for a lone Ok.
        TMessageResult expected;
    } cases[] = {
        {TMessageButtons::YesNoCancel, QMessageBox::No, TMessageResult::No},
        {TMessageButtons::RetryCancel, QMessageBox::Retry, TMessageResult::Retry},
        {TMessageButtons::OkCancel, QMessageBox::NoButton, TMessageResult::Cancel},
        {TMessageButtons::YesNo, QMessageBox::NoButton, TMessageResult::No},
        {TMessageButtons::AbortRetryIgnore, QMessageBox::NoButton, TMessageResult::Abort},
        {TMessageButtons::Ok, QMessageBox::NoButton, TMessageResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.buttons));
        WhenShown(c.press);
        TMessageBoxFlags flags;
        flags.buttons = c.buttons;
        flags.icon = TMessageIcon::Question;
        EXPECT_EQ(
            ShowMessageBox(QStringLiteral("Save the changes"), QStringLiteral("Tessel"), flags),
            c.expected);
    }
}

TEST_F(DesktopHooks, FileDialogsAnswerTheChosenNameOrNothingWhenCancelled)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("notes.txt"));
    // Creates an empty file, which the temporary object closes at once. It has to exist because
    // accepting the open dialog checks the name.
    QFile(file).open(QIODevice::WriteOnly);
    auto whenShown = [](std::function<void(QFileDialog&)> act) {
        // The action is copied into the timer, since the parameter is gone when it fires. The
        // references inside the action stay valid because the dialog call ends before the test's
        // variables do.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            act(*dialog);
        });
    };

    QString title;
    whenShown([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    EXPECT_EQ(ChooseFolder(QStringLiteral("Choosing Path"), folder.path()), std::nullopt);
    EXPECT_EQ(title, QStringLiteral("Choosing Path"));

    QStringList filters;
    whenShown([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        dialog.selectFile(file);
        // accept is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // cast still reaches the file dialog's version.
        static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, which checks the name
    });
    EXPECT_EQ(ChooseOpenFile(QStringLiteral("Choose"), QStringLiteral("Text files|*.txt|All|*.*"),
                             folder.path()),
              file);
    // The text is split at "|" into pairs of caption and mask, and the mask "*.*" arrives in Qt's
    // form as "*".
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("Text files (*.txt)"), QStringLiteral("All (*)")}));
}

} // namespace
