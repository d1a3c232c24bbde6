/*
 * Checks how message box text and captions are prepared, what reaches an installed hook, and what
 * happens without one. Hook and caption are global state that the fixture resets after each test.
 * With a hook, the box is handed over and its answer returned; without one, the message goes to
 * standard error and the answer depends on the buttons.
 */
#include "platform/messagebox.h"

#include "testsupport/qtprinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class MessageBox : public testing::Test
{
protected:
    void TearDown() override
    {
        // The hook below captures local variables by reference, so it has to be gone before
        // another test shows a box.
        SetMessageBoxHook({});
        SetMessageBoxCaption(QString());
    }
};

TEST_F(MessageBox, TextGetsItsPeriod)
{
    // A letter or a closing bracket at the end gets a period. Text that is empty or ends with a
    // period, question mark, exclamation mark, space or line break stays as it is.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Saved", u"Saved."},
        {u"(see log)", u"(see log)."},
        {u"Größe", u"Größe."},
        {u"Done.", u"Done."},
        {u"Why?", u"Why?"},
        {u"Wow!", u"Wow!"},
        {u"Gap ", u"Gap "},
        {u"Line\n", u"Line\n"},
        {u"", u""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(MessageBoxText(QString::fromUtf16(text)), QString::fromUtf16(expected));
    }
}

TEST_F(MessageBox, HookReceivesPreparedBoxAndAnswers)
{
    QString shownText;
    QString shownCaption;
    TMessageBoxFlags shownFlags;
    SetMessageBoxHook(
        [&](const QString& text, const QString& caption, const TMessageBoxFlags& flags) {
            shownText = text;
            shownCaption = caption;
            shownFlags = flags;
            return TMessageResult::Retry;
        });

    // With an empty caption and none set, the application name is used. A caption set later
    // replaces that default, and one passed with the call wins over both.
    QCoreApplication::setApplicationName(QStringLiteral("TesselTests"));
    const TMessageBoxFlags flags{TMessageButtons::RetryCancel, TMessageIcon::Warning, 1};
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Disk full"), QString(), flags), TMessageResult::Retry);
    EXPECT_EQ(shownText, QStringLiteral("Disk full."));
    EXPECT_EQ(shownCaption, QStringLiteral("TesselTests"));
    EXPECT_EQ(shownFlags.buttons, TMessageButtons::RetryCancel);
    EXPECT_EQ(shownFlags.icon, TMessageIcon::Warning);
    EXPECT_EQ(shownFlags.defaultButton, 1);

    SetMessageBoxCaption(QStringLiteral("Tessel"));
    ShowMessageBox(QStringLiteral("x"));
    EXPECT_EQ(shownCaption, QStringLiteral("Tessel"));
    ShowMessageBox(QStringLiteral("x"), QStringLiteral("Error"));
    EXPECT_EQ(shownCaption, QStringLiteral("Error"));
}

TEST_F(MessageBox, WithoutHookWritesToStandardErrorAndDismisses)
{
    // The answer is Cancel where there is such a button, otherwise No for YesNo, Abort for
    // AbortRetryIgnore and Ok when it stands alone.
    const std::pair<TMessageButtons, TMessageResult> cases[] = {
        {TMessageButtons::Ok, TMessageResult::Ok},
        {TMessageButtons::OkCancel, TMessageResult::Cancel},
        {TMessageButtons::YesNo, TMessageResult::No},
        {TMessageButtons::YesNoCancel, TMessageResult::Cancel},
        {TMessageButtons::RetryCancel, TMessageResult::Cancel},
        {TMessageButtons::AbortRetryIgnore, TMessageResult::Abort},
    };
    for (const auto& [buttons, answer] : cases) {
        SCOPED_TRACE(int(buttons));
        // Capturing starts anew in each round, because GetCapturedStderr ends it; so the
        // comparison sees just this box's line, with the period already added.
        testing::internal::CaptureStderr();
        const TMessageResult result =
            ShowMessageBox(QStringLiteral("Save changes"), QStringLiteral("Warning"), {buttons});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: Save changes.\n");
        EXPECT_EQ(result, answer);
    }
}

} // namespace
