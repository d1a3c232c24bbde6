/*
 * Drives the edit commands of a shown sheet window against the kinds.tsl fixture and checks what
 * they do to focus, selection, text, log and palette. A test builds a TCommandsShown, triggers
 * actions or clicks dialog buttons as a user would, and reads the result back from the sheet's
 * elements. Tests that expect or rule out a message box also create a TMessageBoxes, which answers
 * in the user's place. The interface language is shared by the whole process, so the tests that
 * change it put the earlier one back.
 */
#include "shownsheet.h"

#include "app/editcommands.h"
#include "app/finddialogs.h"
#include "app/palettewindow.h"
#include "app/sheeteditactions.h"
#include "elements/palette.h"
#include "elements/paletteitems.h"
#include "foundation/localization.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Answers every message box and remembers its text; nothing waits for a user.
struct TMessageBoxes
{
    // In the order shown, so the size is also the number of boxes so far.
    QStringList texts;
    TMessageBoxes()
    {
        // The lambda keeps a pointer to this object, so the hook must not outlive it; a copy of
        // the object would still record into the original.
        SetMessageBoxHook([this](const QString& text, const QString&, const TMessageBoxFlags&) {
            texts << text;
            return TMessageResult::Ok;
        });
    }
    // Takes the lambda away before the list it writes to is destroyed.
    ~TMessageBoxes() { SetMessageBoxHook({}); }
};

// Adds a palette window and the commands to the shown sheet; form, sheet, scheme and log come from
// the base class.
struct TCommandsShown : TShownSheet
{
    TPaletteFormSettings paletteSettings{nullptr};
    std::unique_ptr<TPaletteWindow> palette;
    std::unique_ptr<TEditCommands> commands;

    TCommandsShown() : TShownSheet(AppFixturePath("kinds.tsl"))
    {
        palette =
            std::make_unique<TPaletteWindow>(nullptr, &ProgramPalette().palette, &paletteSettings);
        // The commands are given bare pointers to the palette and the form, so both must exist by
        // now and stay alive as long as the commands do.
        commands = std::make_unique<TEditCommands>(*form, palette.get(), form.get());
    }
    ~TCommandsShown()
    {
        // The commands go before the palette they point to, and both go before the base class
        // destructor takes its own members down.
        commands.reset();
        palette.reset();
    }

    // Joins the texts of the top-level comments with a '|' after each, so one comparison notices a
    // changed comment as well as text that ended up in the wrong one.
    QString AllText() const
    {
        QString text;
        for (TElement_Comment* comment : TopElements<TElement_Comment>())
            text += comment->Text() + u'|';
        return text;
    }
};

TEST(EditCommands, FindSelectsEachMatchInTurnAndReportsTheEnd)
{
    // Declared before the sheet and therefore destroyed after it.
    TMessageBoxes boxes;
    TCommandsShown shown;
    const auto comments = shown.TopElements<TElement_Comment>();
    // Case does not matter unless asked: "Alpha" at the start matches first.
    TSearchRequest request{QStringLiteral("alpha"), false, true};
    // The second field of the request is the letter case switch: false here, true in the last
    // search of this test.
    ASSERT_TRUE(shown.commands->Search(request));
    EXPECT_EQ(shown.sheet->Focused(), comments[0]);
    EXPECT_EQ(comments[0]->SelectedText(), QStringLiteral("Alpha"));
    // Find Next goes on from there.
    shown.commands->FindNext().trigger();
    EXPECT_EQ(shown.sheet->Focused(), comments[1]);
    EXPECT_EQ(comments[1]->SelectedText(), QStringLiteral("alpha"));
    // These two presses reach the third and fourth matches, the last of the four that the
    // replace-all test counts in the same fixture.
    shown.commands->FindNext().trigger();
    shown.commands->FindNext().trigger();
    EXPECT_EQ(shown.sheet->Focused(), comments[2]);
    EXPECT_TRUE(boxes.texts.isEmpty());
    // Past the last match the search reports that it found nothing.
    EXPECT_FALSE(shown.commands->Search(request));
    // An ASSERT, because front() on an empty list is undefined and the test must stop before it.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.front().contains(QStringLiteral("Could not find \"alpha\"")));

    // With case, the capital one is not found again from the top.
    shown.sheet->SetFocused(nullptr);
    // Without the cleared focus this search would go on behind the last match and fail like the
    // one above.
    ASSERT_TRUE(shown.commands->Search({QStringLiteral("alpha"), true, true}));
    EXPECT_EQ(shown.sheet->Focused(), comments[1]);
}

TEST(EditCommands, TheFindDialogSearchesWithWhatItIsGiven)
{
    TMessageBoxes boxes;
    TCommandsShown shown;
    shown.commands->Find().trigger();
    TFindDialog* dialog = shown.commands->FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // An empty search text leaves nothing to look for. Typing the text has to enable the button,
    // since a disabled button ignores the click sent below.
    EXPECT_FALSE(dialog->FindNextButton().isEnabled());
    dialog->TextEdit().setText(QStringLiteral("beta"));
    QTest::mouseClick(&dialog->FindNextButton(), Qt::LeftButton);
    const auto comments = shown.TopElements<TElement_Comment>();
    EXPECT_EQ(shown.sheet->Focused(), comments[0]);
    EXPECT_EQ(comments[0]->SelectedText(), QStringLiteral("beta"));
    // A search started from the dialog is remembered like one started by Search(); the Replace
    // dialog opened below shows the same text.
    EXPECT_EQ(shown.commands->LastSearch().text, QStringLiteral("beta"));
    // Opening Replace closes Find.
    shown.commands->Replace().trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(shown.commands->ReplaceDialog()->isVisible());
    EXPECT_EQ(shown.commands->ReplaceDialog()->TextEdit().text(), QStringLiteral("beta"));
}

TEST(EditCommands, ReplaceAllReplacesEveryMatchAsOneUndoStepAndCountsThem)
{
    TMessageBoxes boxes;
    TCommandsShown shown;
    const QString before = shown.AllText();
    shown.commands->Replace().trigger();
    TReplaceDialog* dialog = shown.commands->ReplaceDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->TextEdit().setText(QStringLiteral("alpha"));
    dialog->ReplacementEdit().setText(QStringLiteral("omega"));
    QTest::mouseClick(&dialog->ReplaceAllButton(), Qt::LeftButton);
    // Built with QString's own replace, so the fixture's wording need not be repeated here. It
    // ignores letter case because the dialog does so when its options are left alone: "Alpha"
    // becomes "omega" too.
    QString expected = before;
    expected.replace(QStringLiteral("alpha"), QStringLiteral("omega"), Qt::CaseInsensitive);
    EXPECT_EQ(shown.AllText(), expected);
    ASSERT_EQ(boxes.texts.size(), 1);
    // The number and the noun are joined by a no-break space; an ordinary space would make the
    // comparison fail.
    EXPECT_EQ(boxes.texts.front(), QStringLiteral("The program has made 4\u00A0replacements."));

    // Runs until the undo list is used up, so the text is compared with the state before the
    // replacement.
    while (shown.form->EditActions().Undo().isEnabled())
        shown.form->EditActions().Undo().trigger();
    EXPECT_EQ(shown.AllText(), before);
}

TEST(EditCommands, ReplaceReplacesTheFoundMatchAndMovesToTheNext)
{
    TMessageBoxes boxes;
    TCommandsShown shown;
    const auto comments = shown.TopElements<TElement_Comment>();
    const TSearchRequest request{QStringLiteral("alpha"), true, true};
    // The first press finds, the second replaces and finds the next one.
    EXPECT_EQ(shown.commands->ReplaceMatches(request, QStringLiteral("ALPHA"), false), 1);
    // The selection still reads "alpha", so the first call replaced nothing although it returned
    // 1: the result also counts a match that was merely found.
    EXPECT_EQ(comments[1]->SelectedText(), QStringLiteral("alpha"));
    // Works on the selection the first call left behind. The inserted "ALPHA" cannot be matched
    // again, because this request respects letter case.
    EXPECT_EQ(shown.commands->ReplaceMatches(request, QStringLiteral("ALPHA"), false), 1);
    EXPECT_TRUE(comments[1]->Text().contains(QStringLiteral("word ALPHA once")));
    EXPECT_EQ(shown.sheet->Focused(), comments[2]);
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST(EditCommands, CodeModeHidesThePaletteAndDisablesWhatNeedsElements)
{
    TCommandsShown shown;
    TEditCommands& commands = *shown.commands;
    EXPECT_TRUE(commands.Check().isEnabled());
    EXPECT_TRUE(commands.CollapseAll().isEnabled());
    EXPECT_TRUE(commands.Palette().isChecked());
    EXPECT_FALSE(commands.Code().isChecked());
    // Shown explicitly, so that its disappearance in code mode can be observed.
    shown.palette->show();

    commands.Code().trigger();
    ASSERT_TRUE(shown.scheme->CodeMode());
    EXPECT_TRUE(commands.Code().isChecked());
    // These work on the elements or the palette, which code mode does not show; the shortcut in
    // the failure message tells which action was wrong.
    for (QAction* action : {&commands.Check(), &commands.CollapseAll(), &commands.ExpandAll(),
                            &commands.ExpandNotEmpty(), &commands.Palette()})
        EXPECT_FALSE(action->isEnabled()) << action->shortcut().toString().toStdString();
    EXPECT_FALSE(shown.palette->isVisible());
    EXPECT_TRUE(commands.Find().isEnabled());
    // F5 in code mode only refreshes: the log stays empty.
    shown.log.Clear();
    commands.Refresh().trigger();
    EXPECT_EQ(shown.log.Count(), 0);

    // The same action toggles back, and the palette returns without its own command being
    // triggered.
    commands.Code().trigger();
    EXPECT_FALSE(shown.scheme->CodeMode());
    EXPECT_TRUE(commands.Check().isEnabled());
    EXPECT_TRUE(shown.palette->isVisible());
    commands.Palette().trigger();
    EXPECT_FALSE(shown.palette->isVisible());
}

TEST(EditCommands, TheWindowsKeysReachItsCommandsWhileTheSheetKeepsItsOwn)
{
    TCommandsShown shown;
    shown.ClickInto(*shown.TopElements<TElement_Comment>().front());
    // Qt fires an action's shortcut only where the action has been added to a widget, so
    // membership in the form's list is what makes the key work.
    EXPECT_TRUE(shown.form->actions().contains(&shown.commands->Code()));
    // The sheet window claims the keys its sheet and editing commands use, so
    // no shortcut takes them; the window's function keys and chords stay free.
    struct TCase
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // Whether the form accepts the override, which makes Qt deliver the key as an ordinary
        // press instead of running a shortcut.
        bool claimed;
    };
    const TCase cases[] = {
        {"a letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, QString(), true},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, QString(), true},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, QString(), true},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, QString(), true},
        {"F6", Qt::Key_F6, Qt::NoModifier, QString(), false},
        {"F3", Qt::Key_F3, Qt::NoModifier, QString(), false},
        {"Ctrl+F", Qt::Key_F, Qt::ControlModifier, QString(), false},
        {"Ctrl+Shift+J", Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier, QString(), false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        QKeyEvent override(QEvent::ShortcutOverride, test.key, test.modifiers, test.text);
        // Starts from "not accepted", so only a handler that accepts the event counts as a claim.
        override.ignore();
        QApplication::sendEvent(shown.form.get(), &override);
        EXPECT_EQ(override.isAccepted(), test.claimed);
    }
}

TEST(EditCommands, CaptionsFollowTheInterfaceLanguage)
{
    TCommandsShown shown;
    const TLanguageId before = Localization().Language();
    // A language without a table of its own falls back to the English texts;
    // the captions are read again all the same.
    shown.commands->Find().setText(QString());
    // Blanked like the caption above: the fallback texts may equal the old ones, so only an
    // emptied caption proves a fresh read.
    shown.form->EditActions().Undo().setText(QString());
    // Picks an id that differs from the current one: 1031 gives 1033, any other gives 1031.
    Localization().SetLanguage(before == 1031 ? 1033 : 1031);
    EXPECT_EQ(shown.commands->Find().text(), LoadString(2941));
    EXPECT_EQ(shown.form->EditActions().Undo().text(), LoadString(2047));
    Localization().SetLanguage(before);
}

// Every text a dialog shows: its title, its labels, buttons and group titles.
QStringList DialogTexts(QDialog& dialog)
{
    QStringList texts{dialog.windowTitle()};
    for (QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    // The common base class covers push buttons, check boxes and radio buttons alike.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text();
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        texts << group->title();
    return texts;
}

// Overwrites the same kinds of text that DialogTexts() collects, so a text that is not read again
// stays "stale" and is found. A kind of widget added to one function belongs in the other too.
void MakeTextsStale(QDialog& dialog)
{
    dialog.setWindowTitle(QStringLiteral("stale"));
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setText(QStringLiteral("stale"));
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        button->setText(QStringLiteral("stale"));
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        group->setTitle(QStringLiteral("stale"));
}

TEST(EditCommands, TheFindAndReplaceDialogsTakeTheirTextsFromTheStringTable)
{
    TCommandsShown shown;
    shown.commands->Find().trigger();
    // Opening Replace only hides this dialog, so the reference can still be used afterwards.
    TFindDialog& find = *shown.commands->FindDialog();
    shown.commands->Replace().trigger();
    TReplaceDialog& replace = *shown.commands->ReplaceDialog();

    struct TCase
    {
        QDialog* dialog;
        const char* title; // the command's caption without its dots
        std::vector<int> strings;
    };
    const TCase cases[] = {
        {&find, "Find", {2960, 2962, 2963, 2964, 2965, 2942, 2024}},
        {&replace, "Replace", {2960, 2961, 2962, 2942, 2966, 2967, 2024}},
    };
    const TLanguageId before = Localization().Language();
    // Pass 0 checks the texts as first created, then spoils them and switches the language; pass 1
    // checks that the switch brought them all back.
    for (int pass = 0; pass < 2; ++pass) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.title);
            SCOPED_TRACE(pass);
            const QStringList texts = DialogTexts(*c.dialog);
            EXPECT_EQ(c.dialog->windowTitle(), QLatin1String(c.title));
            EXPECT_FALSE(texts.contains(QStringLiteral("stale")));
            for (int id : c.strings) {
                // An empty string would match any widget without a text and prove nothing.
                ASSERT_FALSE(LoadString(id).isEmpty()) << id;
                EXPECT_TRUE(texts.contains(LoadString(id))) << id;
            }
        }
        // Changing the interface language reads every text again (a language
        // without a table of its own falls back to the English texts).
        for (const TCase& c : cases)
            MakeTextsStale(*c.dialog);
        Localization().SetLanguage(before == 1031 ? 1033 : 1031);
    }
    Localization().SetLanguage(before);
}

TEST(EditCommands, ThePalettesVisibilityIsKeptInTheWindowLayout)
{
    TCommandsShown shown;
    TKnot layout(QStringLiteral("MainForm"));
    shown.commands->RestoreLayout(layout);
    EXPECT_TRUE(shown.commands->Palette().isChecked()); // no knot: shown
    shown.commands->Palette().trigger();
    shown.commands->SaveLayout(layout);
    ASSERT_NE(layout.FindKnot(u"Palette"), nullptr);
    EXPECT_EQ(layout.FindKnot(u"Palette")->ReadString(u"Visible"), QStringLiteral("0"));
    // Switched on again first, so that restoring the layout has something to change.
    shown.commands->Palette().trigger();
    EXPECT_TRUE(shown.commands->Palette().isChecked());
    shown.commands->RestoreLayout(layout);
    EXPECT_FALSE(shown.commands->Palette().isChecked());
    EXPECT_FALSE(shown.palette->isVisible());
}

TEST(EditCommands, CheckAllCopiesEveryElementsMessagesToTheLog)
{
    TCommandsShown shown;
    // The missing file name has a message of its own.
    int expected = 0;
    // The cast skips nodes that are not elements, and MessagesIfAny() gives null where an element
    // has no messages.
    shown.Root().ForEach([&expected](TNode* node) {
        if (auto* element = dynamic_cast<TElement*>(node))
            if (const TElementMessages* messages = element->MessagesIfAny())
                expected += messages->Count();
    });
    // With nothing expected, a check that copies nothing would pass as well.
    ASSERT_GT(expected, 0);
    // Drops what the log already holds, so the count is that of the check alone.
    shown.log.Clear();
    shown.commands->Check().trigger();
    EXPECT_EQ(shown.log.Count(), expected);
}

} // namespace
