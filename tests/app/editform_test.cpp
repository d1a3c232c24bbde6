/*
 * Runs a whole edit window, with palette, sheet and log area, on a document loaded from kinds.tsl
 * and a read-only log. The fixture builds the schemes first, then the sheets over them and the
 * window last, and takes them down starting with the window. A new window has no document until
 * ShowDocument() hands it both schemes and both sheets; null pointers make it let go again. Qt
 * delivers layout requests as posted events, so the tests process events before they read sizes.
 */
#include "shownsheet.h"

#include "app/editcommands.h"
#include "app/editform.h"
#include "app/logarea.h"
#include "app/palettewindow.h"
#include "elements/palette.h"
#include "elements/paletteitems.h"
#include "platform/messagebox.h"
#include "processing/logroot.h"
#include "processing/logsettings.h"

#include <QAction>
#include <QSplitter>

#include <gtest/gtest.h>

namespace {

// A document read from a fixture with its read-only log, as an open document
// has them, and a real edit window on the offscreen screen that shows nothing
// until the test says so.
struct TShownEditForm
{
    // The known classes are shared by the whole program; this copy is taken before the constructor
    // replaces them and is given back at the end.
    TElementClasses previousClasses = TGenericRoot::KnownClasses();
    TLogSettings logSettings{nullptr};
    TPaletteFormSettings paletteSettings{nullptr};
    TUndoRedo undo;
    TSheetSettings settings{nullptr};
    std::unique_ptr<TScheme> logScheme;
    std::unique_ptr<TScheme> scheme;
    std::unique_ptr<TSheet> logSheet;
    std::unique_ptr<TSheet> sheet;
    std::unique_ptr<TEditForm> form;

    TShownEditForm()
    {
        SetMessageBoxHook([](const QString&, const QString&, const TMessageBoxFlags&) {
            return TMessageResult::Ok;
        });
        TGenericRoot::SetKnownClasses(DocumentElementClasses());
        RegisterLibraryPalette();
        logScheme = std::make_unique<TScheme>(&TLogRoot::Class(), QStringLiteral("Log"));
        // Log() reaches through logScheme, so this can only follow its creation.
        Log().SetSettings(&logSettings);
        logScheme->SetEditState(TEditState::ReadOnly);
        TKnot read;
        read.LoadFromFile(AppFixturePath("kinds.tsl"));
        scheme = std::make_unique<TScheme>(&TGenericRoot::Class(), read.Name(),
                                           &TSchemeCodeModeRoot::Class());
        // Set before loading, so messages raised while the document is read go to the log too.
        scheme->SetMessageSink(&Log().Messages());
        scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, read);
        // Attached only after loading, so reading the document leaves nothing to undo.
        scheme->SetUndoRedo(&undo);
        logSheet = std::make_unique<TSheet>(logScheme.get(), &settings);
        logSheet->SetReadOnly(true);
        sheet = std::make_unique<TSheet>(scheme.get(), &settings);
        form = NewForm();
    }
    ~TShownEditForm()
    {
        // The window goes first because it shows the sheets destroyed below.
        form.reset();
        // Neither root may keep a visual parent once the sheets are gone; a root that is not a
        // visual element has none to clear.
        for (TScheme* each : {scheme.get(), logScheme.get()})
            if (auto* root = dynamic_cast<TVisualElement*>(each->Root()))
                root->SetVisualParent(nullptr);
        sheet.reset();
        logSheet.reset();
        // Detached first, so that taking the document apart is not recorded.
        scheme->SetUndoRedo(nullptr);
        // Goes before logScheme, whose log root receives this scheme's messages.
        scheme.reset();
        logScheme.reset();
        TGenericRoot::SetKnownClasses(std::move(previousClasses));
        SetMessageBoxHook({});
    }

    // Makes a window of a fixed size and waits until it is exposed, so that visibility and
    // geometry can be read. The layout test calls it again for its second window.
    std::unique_ptr<TEditForm> NewForm()
    {
        auto made =
            std::make_unique<TEditForm>(nullptr, &ProgramPalette().palette, &paletteSettings);
        made->resize(900, 600);
        made->show();
        // An EXPECT, since ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made.get()));
        return made;
    }
    void ShowDocument() const
    {
        form->ShowDocument(scheme.get(), sheet.get(), logScheme.get(), logSheet.get());
        QApplication::processEvents();
    }
    // The cast holds because the constructor makes logScheme with the class of TLogRoot.
    TLogRoot& Log() const { return *static_cast<TLogRoot*>(logScheme->Root()); }
    TEditCommands& Commands() const { return form->Commands(); }
};

} // namespace

TEST(EditForm, ShowsTheDocumentBesideThePaletteAndLetsGoOfIt)
{
    TShownEditForm shown;
    TEditForm& form = *shown.form;
    // Found by object name among the form's children, so a changed name or a different parent
    // fails here.
    EXPECT_EQ(form.findChild<TPaletteWindow*>(QStringLiteral("TPaletteWindow")),
              &form.PaletteWindow());
    EXPECT_EQ(form.findChild<QAction*>(QStringLiteral("EditFind")), &shown.Commands().Find());
    const auto documentCommands = [&] {
        TEditCommands& commands = shown.Commands();
        return std::vector<QAction*>{&commands.Find(), &commands.Replace(), &commands.Code(),
                                     &commands.Check(), &commands.CollapseAll()};
    };
    for (QAction* command : documentCommands())
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_EQ(form.PaletteWindow().Sheet(), nullptr);

    shown.ShowDocument();
    for (QAction* command : documentCommands())
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_EQ(form.PaletteWindow().Sheet(), shown.sheet.get());
    EXPECT_EQ(form.SheetForm().Sheet(), shown.sheet.get());
    EXPECT_EQ(form.LogArea().LogForm().Sheet(), shown.logSheet.get());
    // The palette stands at the left, the sheet takes the rest of the width.
    const QRect palette = form.PaletteWindow().geometry();
    EXPECT_EQ(palette.x(), 0);
    EXPECT_EQ(palette.width(), TEditForm::kInitialPaletteWidth);
    EXPECT_GT(form.LogArea().x(), palette.right());
    // QRect::right() is x + width - 1, so an area reaching the edge of a splitter 900 wide ends at
    // 899.
    EXPECT_EQ(form.LogArea().geometry().right(), form.Splitter().width() - 1);

    form.ShowDocument(nullptr, nullptr, nullptr, nullptr);
    for (QAction* command : documentCommands())
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_EQ(form.PaletteWindow().Sheet(), nullptr);
    EXPECT_EQ(form.SheetForm().Sheet(), nullptr);
}

TEST(EditForm, CodeModeTakesThePaletteAwayAndGivesTheSheetItsRoom)
{
    TShownEditForm shown;
    shown.ShowDocument();
    TEditForm& form = *shown.form;
    // Measured with the palette in place; leaving code mode must restore exactly this width.
    const int sheetWidth = form.LogArea().width();
    ASSERT_TRUE(form.PaletteWindow().isVisible());

    shown.Commands().Code().trigger();
    QApplication::processEvents();
    ASSERT_TRUE(shown.scheme->CodeMode());
    EXPECT_FALSE(form.PaletteWindow().isVisible());
    EXPECT_GT(form.LogArea().width(), sheetWidth);
    for (QAction* command : {&shown.Commands().Check(), &shown.Commands().CollapseAll(),
                             &shown.Commands().ExpandAll(), &shown.Commands().ExpandNotEmpty()})
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();

    shown.Commands().Code().trigger();
    QApplication::processEvents();
    EXPECT_TRUE(form.PaletteWindow().isVisible());
    EXPECT_EQ(form.LogArea().width(), sheetWidth);
    EXPECT_TRUE(shown.Commands().Check().isEnabled());
}

TEST(EditForm, TheLogAppearsWithTheFirstMessageAndTheLayoutIsKept)
{
    TShownEditForm shown;
    shown.ShowDocument();
    TEditForm& form = *shown.form;
    EXPECT_FALSE(form.LogArea().IsLogShown());
    shown.Log().Messages().AddText(TMessageLevel::Warning, QStringLiteral("first"));
    QApplication::processEvents();
    EXPECT_TRUE(form.LogArea().LogForm().isVisible());
    EXPECT_TRUE(form.LogArea().ClearLog().isEnabled());

    form.LogArea().SetLogHeight(90);
    // Adds up to the 900 pixels NewForm() gives the window.
    form.Splitter().setSizes({150, 750});
    // Hidden before saving, so the layout has to keep the width of a palette that is not visible;
    // the last check of this test expects the 150 again.
    shown.Commands().Palette().trigger();
    EXPECT_FALSE(form.PaletteWindow().isVisible());
    TKnot window(QStringLiteral("TMainForm"));
    form.SaveLayout(window);

    // A window made later, as at the next start, takes the layout back.
    shown.form.reset();
    shown.form = shown.NewForm();
    // Restored while the window is still empty; showing the document afterwards must not undo it.
    shown.form->RestoreLayout(window);
    shown.ShowDocument();
    EXPECT_FALSE(shown.Commands().Palette().isChecked());
    EXPECT_FALSE(shown.form->PaletteWindow().isVisible());
    EXPECT_EQ(shown.form->LogArea().LogForm().height(), 90);
    shown.Commands().Palette().trigger();
    QApplication::processEvents();
    EXPECT_EQ(shown.form->PaletteWindow().width(), 150);
}
