#include "app/desktophooks.h"

#include "platform/messagebox.h"
#include "platform/waitcursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct DesktopHooks : ::testing::Test
{
    void SetUp() override { InstallDesktopHooks(); }
    void TearDown() override
    {
        SetWaitCursorHook({});
        SetMessageBoxHook({});
    }

    // Acts on the box once it is shown: press the given button, or close it.
    static void WhenShown(QMessageBox::StandardButton press)
    {
        QTimer::singleShot(0, [press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            if (press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(press)->click();
        });
    }
};

TEST_F(DesktopHooks, WaitCursorLiesOverTheApplicationWhileWaiting)
{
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
        EXPECT_EQ(ShowMessageBox(QStringLiteral("Save the changes"), QStringLiteral("Tessel"), flags),
                  c.expected);
    }
}

} // namespace
