/*
 * Checks the form that lists generated folders and files for deletion, and the function that shows
 * it and returns the user's choice. The first test builds the form without showing it and inspects
 * its entries, label and buttons. The second calls ChooseGeneratedToDelete, which blocks while the
 * form is open, so a timer set beforehand operates the form from inside.
 */
#include "app/deletegeneratedform.h"

#include "processing/processingverbs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A folder with its closing slash, a file inside it and a file elsewhere; the form has to show and
// return these texts unchanged.
const QStringList kCandidates = {QStringLiteral("/out/old/"), QStringLiteral("/out/old/a.html"),
                                 QStringLiteral("/out/b.css")};

// Presses the button captioned caption of the modal form once it is shown,
// after unchecking the entry at uncheck (when not negative).
void PressWhenShown(const QString& caption, int uncheck)
{
    // The timer fires once the modal form runs its event loop, so this has to be called before the
    // form opens. The values are captured by copy because the function has returned by then.
    QTimer::singleShot(0, [caption, uncheck] {
        auto* form = dynamic_cast<TDeleteGeneratedForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        if (uncheck >= 0)
            form->List()->topLevelItem(uncheck)->setCheckState(0, Qt::Unchecked);
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
            if (button->text() == caption)
                button->click();
    });
}

TEST(DeleteGeneratedForm, ListsEveryCandidateCheckedWithItsPicture)
{
    TDeleteGeneratedForm form(kCandidates);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Deleting Folders and Files"));
    EXPECT_EQ(form.size(), QSize(481, 313));
    ASSERT_EQ(form.List()->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* item = form.List()->topLevelItem(i);
        EXPECT_EQ(item->text(0), kCandidates[i]);
        EXPECT_EQ(item->checkState(0), Qt::Checked);
        EXPECT_FALSE(item->icon(0).isNull());
    }
    EXPECT_FALSE(form.List()->rootIsDecorated());
    EXPECT_EQ(form.CheckedEntries(), kCandidates);
    // Unchecking the middle entry shows that the rest keep their order.
    form.List()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(form.CheckedEntries(), QStringList({kCandidates[0], kCandidates[2]}));

    bool explained = false;
    for (QLabel* label : form.findChildren<QLabel*>())
        explained = explained || label->text().startsWith(QStringLiteral("The following folders"));
    EXPECT_TRUE(explained);
    const auto* buttons = form.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(buttons->buttons().size(), 2);
    bool defaultIsDelete = false;
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button); push && push->isDefault())
            defaultIsDelete = push->text() == QStringLiteral("Delete Checked");
    EXPECT_TRUE(defaultIsDelete);
}

TEST(DeleteGeneratedForm, AnswersTheCheckedEntriesOnlyWhenConfirmed)
{
    // Entry 0 is the folder. Unchecking it leaves the file inside it checked, so entries are
    // answered independently.
    PressWhenShown(QStringLiteral("Delete Checked"), 0);
    EXPECT_EQ(ChooseGeneratedToDelete(kCandidates), QStringList({kCandidates[1], kCandidates[2]}));
    // The caption contains a no-break space and is compared exactly. Nothing is unchecked here,
    // yet the answer is empty because the form was declined.
    PressWhenShown(QStringLiteral("Do\u00A0not Delete"), -1);
    EXPECT_TRUE(ChooseGeneratedToDelete(kCandidates).isEmpty());
}

} // namespace
