/*
 * Drives the log area on real widgets: a fixture document and its log are joined in one struct,
 * messages are added to the log, and the tests read back visibility, geometry, selection and text.
 * Data runs from the document's message sink into the log's message list, and from there to the
 * log window and its clear button. Clicks on the log run the other way and select elements on the
 * document's sheet. The known classes and the message box hook are shared by the whole process, so
 * the struct sets them when it is built and puts them back when it goes.
 */
#include "shownsheet.h"

#include "app/clearlogbutton.h"
#include "app/logarea.h"
#include "platform/messagebox.h"
#include "processing/logroot.h"
#include "processing/logsettings.h"
#include "textor/paragraph.h"
#include "textor/textor.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// A document read from a fixture with its log, both shown in a real log area on
// the offscreen screen: the document reports into the log's message list, and
// the log sheet is read-only, as an open document has them.
struct TShownLogArea
{
    // Member initializers run before the constructor body, so this holds the classes as they were
    // before the body replaces them.
    TElementClasses previousClasses = TGenericRoot::KnownClasses();
    TLogSettings logSettings{nullptr};
    TUndoRedo undo;
    TSheetSettings settings{nullptr};
    std::unique_ptr<TScheme> logScheme;
    std::unique_ptr<TScheme> scheme;
    std::unique_ptr<TSheet> logSheet;
    std::unique_ptr<TSheet> sheet;
    std::unique_ptr<TLogArea> area;
    // Texts of the message boxes in the order they came up. The hook answers each with Ok, so no
    // test waits for a user.
    QStringList boxes;

    TShownLogArea()
    {
        // The lambda holds this, so the hook must be taken off before the struct is gone; the
        // destructor does that in its last step.
        SetMessageBoxHook([this](const QString& text, const QString&, const TMessageBoxFlags&) {
            boxes << text;
            return TMessageResult::Ok;
        });
        TGenericRoot::SetKnownClasses(DocumentElementClasses());
        logScheme = std::make_unique<TScheme>(&TLogRoot::Class(), QStringLiteral("Log"));
        // Log() reads the root of logScheme, so it can be used from here on but not before the
        // scheme is made.
        Log().SetSettings(&logSettings);
        logScheme->SetEditState(TEditState::ReadOnly);

        TKnot read;
        read.LoadFromFile(AppFixturePath("kinds.tsl"));
        scheme = std::make_unique<TScheme>(&TGenericRoot::Class(), read.Name(),
                                           &TSchemeCodeModeRoot::Class());
        // The sink is set before LoadRoot, so that anything reported while loading reaches the log
        // as well.
        scheme->SetMessageSink(&Log().Messages());
        scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, read);
        // Undo is attached after the load, so reading the fixture runs without it.
        scheme->SetUndoRedo(&undo);

        logSheet = std::make_unique<TSheet>(logScheme.get(), &settings);
        logSheet->SetReadOnly(true);
        sheet = std::make_unique<TSheet>(scheme.get(), &settings);
        area = std::make_unique<TLogArea>();
        // The height of 480 is the base of the geometry checks below and of the upper limit for
        // the log height.
        area->resize(640, 480);
        area->ShowDocument(scheme.get(), sheet.get(), logScheme.get(), logSheet.get());
        area->show();
        // An EXPECT is needed here, because the ASSERT macros return from the function and do not
        // compile in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(area.get()));
        QApplication::processEvents();
    }
    ~TShownLogArea()
    {
        // The area holds plain pointers to both schemes and both sheets, so it goes first. The
        // sheets, which were given plain pointers to their schemes, go before these.
        area.reset();
        // The roots live a little longer than the sheets, so they are detached from their visual
        // parents while the sheets still exist. A root that is no visual element gives null in the
        // cast and is passed over.
        for (TScheme* each : {scheme.get(), logScheme.get()})
            if (auto* root = dynamic_cast<TVisualElement*>(each->Root()))
                root->SetVisualParent(nullptr);
        sheet.reset();
        logSheet.reset();
        scheme->SetUndoRedo(nullptr);
        scheme.reset();
        logScheme.reset();
        TGenericRoot::SetKnownClasses(std::move(previousClasses));
        SetMessageBoxHook({});
    }

    // The cast is unchecked and relies on logScheme being created with the class of TLogRoot.
    TLogRoot& Log() const { return *static_cast<TLogRoot*>(logScheme->Root()); }
    TVisualElement& Root() const { return *static_cast<TVisualElement*>(scheme->Root()); }

    // The middle of the first link run of the log (of the first text run when
    // links is off), in the log window's viewport.
    QPoint FirstLinkPoint(bool links = true) const
    {
        TTextor& textor = Log().Textor();
        for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
             paragraph = paragraph->Next())
            for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next()) {
                // The position taken below is offset 1 in the run, so a run shorter than two is
                // skipped to keep that point inside the text.
                if (portion->Kind() != TPortionKind::Text || portion->Length() < 2)
                    continue;
                // A run may have no attributes at all, so the pointer is tested before IsLink is
                // asked.
                if (links && (!portion->Attributes() || !portion->Attributes()->IsLink()))
                    continue;
                const TTextPosition start{paragraph, portion, 1};
                TRow* row = textor.RowOfPosition(start, TRowPreference::Upper);
                const QRect caret = textor.CaretRect(*row, start, 1);
                // The caret is moved by the content origin into the root's own coordinates, then
                // to the sheet, then to the viewport, which is where the simulated clicks are
                // sent.
                const QPoint local = Log().ContentOrigin() + caret.center();
                return area->LogForm().ViewportPointOf(Log().LocalToSheet(local));
            }
        // The failure is recorded without leaving the test; the caller goes on with the point (0,
        // 0).
        ADD_FAILURE() << "no link in the log";
        return {};
    }
};

} // namespace

TEST(LogArea, FirstMessageShowsTheLogAndTheButtonClearsIt)
{
    TShownLogArea shown;
    EXPECT_FALSE(shown.area->LogForm().isVisible());
    EXPECT_FALSE(shown.area->Splitter().isVisible());
    EXPECT_FALSE(shown.area->ClearLog().isEnabled());
    EXPECT_EQ(shown.area->SheetForm().height(), 480);

    shown.Log().Messages().AddText(TMessageLevel::Hint, QStringLiteral("a hint"));
    QApplication::processEvents();
    ASSERT_TRUE(shown.area->LogForm().isVisible());
    EXPECT_TRUE(shown.area->Splitter().isVisible());
    EXPECT_TRUE(shown.area->ClearButton().isVisible());
    EXPECT_TRUE(shown.area->ClearLog().isEnabled());
    EXPECT_EQ(shown.area->ClearButton().ImageIndex(), 1);
    EXPECT_EQ(shown.area->LogForm().height(), TLogArea::kInitialLogHeight);
    // QRect::bottom() is y + height - 1, so one is added to get the first pixel below. The log's
    // bottom is thus 479 in an area 480 high.
    EXPECT_EQ(shown.area->Splitter().geometry().bottom() + 1, shown.area->LogForm().y());
    EXPECT_EQ(shown.area->LogForm().geometry().bottom() + 1, 480);
    // Sheet and log together leave 8 pixels of the 480, and the splitter lies directly above the
    // log in that gap.
    EXPECT_EQ(shown.area->SheetForm().height(), 480 - 8 - TLogArea::kInitialLogHeight);

    shown.Log().Messages().AddText(TMessageLevel::Error, QStringLiteral("an error"));
    // No events are processed after the message, so the picture has to change within AddText
    // itself. It goes from 1 for the hint to 3 for the error.
    EXPECT_EQ(shown.area->ClearButton().ImageIndex(), 3);
    EXPECT_TRUE(shown.area->ClearButton().toolTip().startsWith(QStringLiteral("Clear and close log (")));

    QTest::mouseClick(&shown.area->ClearButton(), Qt::LeftButton);
    QApplication::processEvents();
    // The message list and the log's text are checked separately, since clearing has to empty
    // both.
    EXPECT_EQ(shown.Log().Messages().Count(), 0);
    EXPECT_TRUE(shown.Log().Text().isEmpty());
    EXPECT_FALSE(shown.area->LogForm().isVisible());
    EXPECT_FALSE(shown.area->ClearButton().isVisible());
    EXPECT_FALSE(shown.area->ClearLog().isEnabled());
    EXPECT_EQ(shown.area->SheetForm().height(), 480);
}

TEST(LogArea, ButtonPictureFollowsTheLogLevel)
{
    const std::vector<std::pair<TMessageLevel, int>> cases = {
        {TMessageLevel::Information, 0}, {TMessageLevel::Hint, 1}, {TMessageLevel::Warning, 2},
        {TMessageLevel::Error, 3},       {TMessageLevel::Missing, 0}, {TMessageLevel::Invalid, 0}};
    // The mapping is tested on the bare level, without a log. The level is printed as a number
    // because EXPECT lets the loop go on after a mismatch.
    for (const auto& [level, image] : cases)
        EXPECT_EQ(TClearLogButton::ImageIndexOf(level), image) << int(level);
    // Missing values count as warnings in the log's level.
    TShownLogArea shown;
    shown.Log().Messages().AddText(TMessageLevel::Missing, QStringLiteral("missing"));
    // The bare level Missing maps to picture 0, so a 2 here shows that the button was given the
    // log's level, Warning, and not the message's own.
    EXPECT_EQ(shown.area->ClearButton().ImageIndex(), 2);
}

TEST(LogArea, DoubleClickOnElementLinkSelectsTheElement)
{
    TShownLogArea shown;
    // The second child is taken, so that a selection falling on the first element would not pass.
    TVisualElement* target = shown.Root().FirstVisualChild()->NextVisualSibling();
    ASSERT_NE(target, nullptr);
    shown.Log().Messages().AddElementLink(
        TMessageLevel::Error, QStringLiteral("The value must be [set]"),
        QString::number(target->ID()));
    // The log window is hidden until its first message, so it has to be shown and laid out before
    // a point in it is computed.
    QApplication::processEvents();

    // Two quick presses at one point make a double click for the sheet window.
    const QPoint link = shown.FirstLinkPoint();
    QWidget* viewport = shown.area->LogForm().viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, link);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, link);
    QApplication::processEvents();
    EXPECT_EQ(shown.sheet->Selection(), std::vector<TVisualElement*>{target});
    EXPECT_EQ(shown.sheet->Focused(), target);
    EXPECT_TRUE(shown.boxes.isEmpty());
}

TEST(LogArea, ShowingUnknownOrHiddenElementsTellsWhy)
{
    TShownLogArea shown;
    TVisualElement* first = shown.Root().FirstVisualChild();
    // The list holds a known identifier, an unknown one and the first one again. The repeated
    // element must be selected once, and the unknown one must give one box without spoiling the
    // selection.
    shown.area->ShowElements({first->ID(), 999999, shown.Root().FirstVisualChild()->ID()});
    EXPECT_EQ(shown.sheet->Selection(), std::vector<TVisualElement*>{first});
    ASSERT_EQ(shown.boxes.size(), 1);
    EXPECT_TRUE(shown.boxes[0].startsWith(QStringLiteral("Element with identifier 999999")));
    EXPECT_TRUE(shown.boxes[0].contains(QStringLiteral("not found")));
}

TEST(LogArea, TypingIntoTheLogIsRefused)
{
    TShownLogArea shown;
    shown.Log().Messages().AddText(TMessageLevel::Warning, QStringLiteral("kept as it is"));
    QApplication::processEvents();
    const QString before = shown.Log().Text();
    QWidget* viewport = shown.area->LogForm().viewport();
    // A plain message has no link, so the first text run is clicked instead; the click puts the
    // log into the state in which typing would reach its text.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, shown.FirstLinkPoint(false));
    // Letters, Backspace and Return stand for the three kinds of change: inserting, deleting and
    // breaking a paragraph.
    QTest::keyClicks(&shown.area->LogForm(), QStringLiteral("typed"));
    QTest::keyClick(&shown.area->LogForm(), Qt::Key_Backspace);
    QTest::keyClick(&shown.area->LogForm(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(shown.Log().Text(), before);
    EXPECT_EQ(shown.Log().Messages().Count(), 1);
}

TEST(LogArea, SelectAllTakesTheWholeLogForCopying)
{
    TShownLogArea shown;
    shown.Log().Messages().AddText(TMessageLevel::Warning, QStringLiteral("first message"));
    shown.Log().Messages().AddText(TMessageLevel::Error, QStringLiteral("second message"));
    QApplication::processEvents();
    TSheetForm& form = shown.area->LogForm();
    QTest::mouseClick(form.viewport(), Qt::LeftButton, Qt::NoModifier, shown.FirstLinkPoint(false));
    // The click above has to give the log an editor, because selecting and copying below go
    // through it.
    ASSERT_NE(shown.Log().Editor(), nullptr);
    EXPECT_TRUE(form.EditActions().SelectAll().isEnabled());
    QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(shown.Log().SelectedText(), shown.Log().Text());
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    // The clipboard is searched for both messages and not compared as a whole, so the separators
    // between them are left open.
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(u"first message")) << copied.toStdString();
    EXPECT_TRUE(copied.contains(u"second message")) << copied.toStdString();
}

TEST(LogArea, LogHeightGoesIntoTheLayoutKnot)
{
    TShownLogArea shown;
    TKnot window(QStringLiteral("MainWindow"));
    shown.area->SaveLayout(window);
    // The log is still hidden here, yet its height is saved. The default of 0 makes a missing
    // entry differ from the expected height.
    EXPECT_EQ(window.FindKnot(u"Log")->ReadInteger(u"Height", 0, 0, 10000),
              TLogArea::kInitialLogHeight);

    // Heights outside 10 to half of the area's 480 pixels keep the current one.
    const std::vector<std::pair<int, int>> cases = {
        {60, 60}, {3, 60}, {5000, 60}, {240, 240}, {241, 240}, {10, 10}};
    // The cases build on each other: 3 and 5000 are refused and leave the 60 of the first case,
    // 240 is just half of 480 and is taken, 241 is refused and leaves 240, and 10 is the smallest
    // height taken.
    for (const auto& [stored, expected] : cases) {
        TKnot layout(QStringLiteral("MainWindow"));
        layout.AddKnot(QStringLiteral("Log"))->WriteInteger(QStringLiteral("Height"), stored);
        shown.area->RestoreLayout(layout);
        EXPECT_EQ(shown.area->LogHeight(), expected) << stored;
    }
    // The first message shows the log with the height restored last.
    shown.area->SetLogHeight(77);
    shown.Log().Messages().AddText(TMessageLevel::Error, QStringLiteral("shown"));
    // The height is read without processing events, so the log must get its size within AddText.
    EXPECT_EQ(shown.area->LogForm().height(), 77);
}
