/*
 * Checks the dialog that lets the user pick one string from a list, first as a form built directly
 * and then through ChooseString. The direct tests read back the title, font and chosen row of a
 * TStringsDialogForm. The hook tests install the desktop hooks, queue key presses or clicks with a
 * timer, and then call ChooseString, which blocks until that queued action closes the dialog. Its
 * answer is a row number counted from zero, or nullopt when nothing was chosen.
 */
#include "app/stringsdialogform.h"

#include "app/desktophooks.h"
#include "platform/stringsdialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Row 2 of rows 0 to 3 is selected, so there is a neighbour on each side: Down answers 3 and Up
// answers 1.
TStringsDialogRequest LanguagesRequest()
{
    TStringsDialogRequest request;
    request.title = QStringLiteral("Choosing Language");
    request.strings = {
        QStringLiteral("DEU - German (Germany)"), QStringLiteral("ENU - English (United States)"),
        QStringLiteral("FRA - French (France)"), QStringLiteral("ITA - Italian (Italy)")};
    request.selected = 2;
    request.fontFamily = QApplication::font().family();
    request.fontPointSize = 15;
    return request;
}

TEST(StringsDialogForm, ShowsTheListInTheFontAskedForWithTheEntrySelected)
{
    TStringsDialogForm form(LanguagesRequest());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Choosing Language"));
    EXPECT_EQ(form.List().count(), 4);
    EXPECT_EQ(form.List().currentRow(), 2);
    EXPECT_EQ(form.List().font().pointSize(), 15);
    EXPECT_EQ(form.Selected(), 2);
    form.grab().save(QStringLiteral("/tmp/h20b-strings-dialog.png"));

    // Out of the list: the first entry.
    TStringsDialogRequest outside = LanguagesRequest();
    outside.selected = 9;
    // Row 9 lies past the last row, 3, so the selection falls back to row 0.
    EXPECT_EQ(TStringsDialogForm(outside).Selected(), 0);
    // An empty list has nothing to accept.
    TStringsDialogRequest empty;
    TStringsDialogForm nothing(empty);
    EXPECT_EQ(nothing.Selected(), std::nullopt);
    EXPECT_FALSE(nothing.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
}

struct StringsDialogHook : ::testing::Test
{
    void SetUp() override { InstallDesktopHooks(); }
    // An empty hook is set after each test so that the dialog does not stay installed for tests
    // that run later in the same process.
    void TearDown() override { SetStringsDialogHook({}); }

    // Acts on the dialog once it is shown.
    template<class Act> static void WhenShown(Act act)
    {
        // Must be queued before ChooseString is called, because that call blocks; the timer then
        // fires inside the dialog's own event loop. The action is captured by value since
        // WhenShown has returned by then.
        QTimer::singleShot(0, [act] {
            auto* form = dynamic_cast<TStringsDialogForm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            act(*form);
        });
    }
};

TEST_F(StringsDialogHook, OkAnswersTheCurrentEntryAndCancelNothing)
{
    WhenShown([](TStringsDialogForm& form) {
        QTest::keyClick(&form.List(), Qt::Key_Down);
        form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(ChooseString(LanguagesRequest()), 3);

    WhenShown([](TStringsDialogForm& form) {
        QTest::keyClick(&form.List(), Qt::Key_Up);
        QTest::keyClick(&form.List(), Qt::Key_Return);
    });
    EXPECT_EQ(ChooseString(LanguagesRequest()), 1);

    // Down moves to row 3 first, so nullopt proves that Escape drops a moved selection too.
    WhenShown([](TStringsDialogForm& form) {
        QTest::keyClick(&form.List(), Qt::Key_Down);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(ChooseString(LanguagesRequest()), std::nullopt);
}

} // namespace
