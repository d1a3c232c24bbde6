/*
 * Checks how real Qt widgets are described to the placement rules and how their place survives
 * from one run to the next. TWidgetPlacement turns window flags and size limits into a border kind
 * and a maximize button. TFormPlace stores a window in a knot of the session file, under an
 * optional path followed by the window's own name, and restores it from there. The round trip
 * tests go through a file on disk, while the others prepare or inspect the session knot in memory.
 */
#include "app/widgetplacement.h"

#include "app/formplace.h"
#include "app/sessionfile.h"

#include "testsupport/qtprinters.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using TBorder = TWindowPlacementTarget::TBorder;

namespace {

// Tells whether the test fixes the window's size, which is a matter of size limits and not of
// window flags.
enum class TSize { Free, Fixed };

struct BorderCase
{
    const char* name;
    Qt::WindowFlags flags;
    TSize size;
    TBorder border;
    bool maximizeButton;
};

// A frameless window has no border whether or not its size is fixed. Otherwise a fixed size turns
// Sizeable into Single for a window and into Dialog for a dialog, and a tool window into the plain
// ToolWindow. Dialogs and tool windows lack the maximize button unless a flag asks for it; a plain
// window has it unless customized flags leave it out.
TEST(WidgetPlacement, BorderAndMaximizeButtonFollowTheWindowFlags)
{
    const BorderCase cases[] = {
        {"plain window", Qt::Window, TSize::Free, TBorder::Sizeable, true},
        {"fixed window", Qt::Window, TSize::Fixed, TBorder::Single, true},
        {"frameless", Qt::Window | Qt::FramelessWindowHint, TSize::Free, TBorder::None, true},
        {"frameless fixed", Qt::Window | Qt::FramelessWindowHint, TSize::Fixed, TBorder::None,
         true},
        {"dialog", Qt::Dialog, TSize::Free, TBorder::Sizeable, false},
        {"fixed dialog", Qt::Dialog, TSize::Fixed, TBorder::Dialog, false},
        {"fixed-size hint", Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint, TSize::Free,
         TBorder::Dialog, false},
        {"dialog with maximize hint", Qt::Dialog | Qt::WindowMaximizeButtonHint, TSize::Free,
         TBorder::Sizeable, true},
        {"tool window", Qt::Tool, TSize::Free, TBorder::SizeableToolWindow, false},
        {"fixed tool window", Qt::Tool, TSize::Fixed, TBorder::ToolWindow, false},
        {"customized without maximize",
         Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
         TSize::Free, TBorder::Sizeable, false},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window(nullptr, c.flags);
        if (c.size == TSize::Fixed)
            window.setFixedSize(200, 100);
        const TWidgetPlacement placement(window);
        // Compared as numbers so that a failure prints readable values for the scoped enum.
        EXPECT_EQ(int(placement.Border()), int(c.border));
        EXPECT_EQ(placement.HasMaximizeButton(), c.maximizeButton);
    }
}

TEST(WidgetPlacement, DesktopSizeIsTheAvailableScreenArea)
{
    QWidget window;
    // The size depends on the screen the tests run on, so only a positive width and height can be
    // expected.
    const QSize desktop = TWidgetPlacement(window).DesktopSize();
    EXPECT_GT(desktop.width(), 0);
    EXPECT_GT(desktop.height(), 0);
}

// Windows are remembered in a session file and restored onto fresh widgets, the
// way the program uses them from one run to the next.
class FormPlaceTest : public testing::Test
{
protected:
    // Stores the window into a session file, saves and reloads it, and restores
    // the place onto the fresh window.
    void RoundTrip(QWidget& window, QWidget& fresh, const QString& knotPath = QString())
    {
        // A separate session object does the saving, so whatever m_session holds afterwards has
        // been read from the file and not kept in memory.
        TSessionFile saved;
        saved.SetFileName(m_dir.filePath("t.session"));
        TFormPlace(window, saved, knotPath).Store();
        // Save answers with an error text, which is empty when the file was written.
        ASSERT_EQ(saved.Save(), QString());
        m_session.SetFileName(saved.FileName());
        m_session.Load();
        ASSERT_EQ(m_session.LoadStatus(), TSessionLoadStatus::Loaded);
        TFormPlace(fresh, m_session, knotPath).Restore();
    }

    // Asks through a throwaway widget, so limits in the tests come from the same source as those
    // used when restoring.
    QSize Desktop() const
    {
        QWidget probe;
        return TWidgetPlacement(probe).DesktopSize();
    }

    QTemporaryDir m_dir;
    TSessionFile m_session;
};

TEST_F(FormPlaceTest, SizeableWindowComesBackAtItsPlaceAndSize)
{
    QWidget window;
    window.setObjectName("MainForm");
    window.move(40, 30);
    window.resize(320, 200);
    QWidget fresh;
    // Both widgets need the same object name, because it is the last step of the path: Forms.Main
    // and MainForm give Forms.Main.MainForm.
    fresh.setObjectName("MainForm");
    RoundTrip(window, fresh, "Forms.Main");

    TKnot* knot = m_session.Knot().FindPath(u"Forms.Main.MainForm");
    ASSERT_NE(knot, nullptr);
    // The default is the opposite of the expected value, so a missing attribute fails the check as
    // well.
    EXPECT_FALSE(knot->ReadBool(u"Maximized", true));
    EXPECT_EQ(fresh.pos(), QPoint(40, 30));
    EXPECT_EQ(fresh.size(), QSize(320, 200));
    EXPECT_FALSE(fresh.isVisible()) << "restoring must not show the window";
}

TEST_F(FormPlaceTest, MaximizedWindowStoresOnlyThatAndOpensMaximized)
{
    QWidget window;
    window.setObjectName("MainForm");
    window.showMaximized();
    QWidget fresh;
    fresh.setObjectName("MainForm");
    RoundTrip(window, fresh);

    TKnot* knot = m_session.Knot().FindKnot(u"MainForm");
    ASSERT_NE(knot, nullptr);
    EXPECT_TRUE(knot->ReadBool(u"Maximized", false));
    // A maximized window's position is left out, so the session holds no numbers that describe the
    // whole screen as its normal place.
    EXPECT_EQ(knot->FindAttribute(u"Left"), nullptr);
    EXPECT_TRUE(fresh.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_FALSE(fresh.isVisible());
}

TEST_F(FormPlaceTest, FixedSizeDialogRemembersOnlyItsPosition)
{
    QDialog dialog;
    dialog.setObjectName("AboutBox");
    dialog.setFixedSize(200, 120);
    dialog.move(15, 25);
    QDialog fresh;
    fresh.setObjectName("AboutBox");
    fresh.setFixedSize(210, 130); // a later version may have grown the box
    RoundTrip(dialog, fresh);

    TKnot* knot = m_session.Knot().FindKnot(u"AboutBox");
    ASSERT_NE(knot, nullptr);
    // A dialog without a maximize button gets no Maximized attribute, and a fixed size is not
    // written, which is why the fresh box keeps its own 210 by 130.
    EXPECT_EQ(knot->FindAttribute(u"Maximized"), nullptr);
    EXPECT_EQ(knot->FindAttribute(u"Width"), nullptr);
    EXPECT_EQ(fresh.pos(), QPoint(15, 25));
    EXPECT_EQ(fresh.size(), QSize(210, 130));
}

// Each axis is judged by itself. With a width of 100, a left of desktop width minus 100 just fits,
// while minus 99 would put one pixel outside, so left stays at 5 and top still becomes 20.
TEST_F(FormPlaceTest, PositionOutsideTheDesktopKeepsTheCurrentOne)
{
    const QSize desktop = Desktop();
    // The knot has to exist before the loop, which looks it up with FindKnot and writes to it
    // without a null check.
    m_session.Knot().GetKnot("Palette");
    struct Case
    {
        const char* name;
        int left;
        int top;
        QPoint expected;
    };
    const Case cases[] = {
        {"inside", 10, 20, {10, 20}},
        {"right edge", desktop.width() - 100, 0, {desktop.width() - 100, 0}},
        {"past the right edge", desktop.width() - 99, 20, {5, 20}},
        {"negative", -1, 20, {5, 20}},
        {"past the bottom", 10, desktop.height(), {10, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKnot* knot = m_session.Knot().FindKnot(u"Palette");
        knot->WriteInteger("Left", c.left);
        knot->WriteInteger("Top", c.top);
        knot->WriteInteger("Width", 100);
        knot->WriteInteger("Height", 50);
        QWidget window;
        window.setObjectName("Palette");
        // This place differs from the values in the table, so the result shows which axis was
        // restored and which one kept its value.
        window.move(5, 6);
        TFormPlace(window, m_session).Restore();
        EXPECT_EQ(window.pos(), c.expected);
        EXPECT_EQ(window.size(), QSize(100, 50));
    }
}

TEST_F(FormPlaceTest, RestoringAWindowNeverStoredChangesNothing)
{
    QWidget window;
    window.setObjectName("Search");
    window.move(7, 8);
    window.resize(150, 90);
    // The path is given although no such knot exists, to show that restoring only looks it up and
    // does not create Forms or Search on the way.
    TFormPlace place(window, m_session, "Forms");
    place.Restore();
    EXPECT_EQ(window.pos(), QPoint(7, 8));
    EXPECT_EQ(window.size(), QSize(150, 90));
    EXPECT_EQ(m_session.Knot().FirstChildKnot(), nullptr) << "no empty knot left behind";
}

TEST_F(FormPlaceTest, WindowWithoutObjectNameIsStoredUnderItsClassName)
{
    QDialog dialog;
    // The class name fills in for the missing object name, so unnamed windows of the same class
    // and path share one knot.
    EXPECT_EQ(TFormPlace(dialog, m_session).KnotName(), "QDialog");
}

} // namespace
