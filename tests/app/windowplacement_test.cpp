/*
 * Checks the rules for writing a window's place into a knot and reading it back, without needing a
 * window system. WriteWindowPlacement and ReadWindowPlacement see the window only through
 * TWindowPlacementTarget, which a plain fake implements here. The written knot is compared as text
 * and then read into a second fake, so both directions are held to the same rules.
 */
#include "app/windowplacement.h"

#include "markup/knot.h"
#include "markup/knotdump.h"

#include <gtest/gtest.h>

namespace {

// A window without widgets, for the placement rules.
class FakeWindow : public TWindowPlacementTarget
{
public:
    // The fields serve both ways: tests set them to describe the window, and the setters below
    // overwrite them so that tests can see what was restored.
    TBorder border = TBorder::Sizeable;
    bool maximizeButton = true;
    bool maximized = false;
    bool placedByProgram = false;
    QRect bounds{10, 20, 300, 200};

    TBorder Border() const override { return border; }
    bool HasMaximizeButton() const override { return maximizeButton; }
    bool IsMaximized() const override { return maximized; }
    QRect Bounds() const override { return bounds; }
    // A fixed desktop of 1000 by 800 makes the limits in the tests exact.
    QSize DesktopSize() const override { return {1000, 800}; }
    void ShowMaximized() override { maximized = true; }
    void SetPlacedByProgram() override { placedByProgram = true; }
    void SetBounds(const QRect& r) override { bounds = r; }
};

// A maximized window writes nothing but that state. Otherwise Maximized="0" appears only when
// there is a maximize button, the position is written in each case, and the size only for the two
// sizeable borders.
TEST(WindowPlacement, FollowsBorderAndMaximizeRules)
{
    struct Case
    {
        const char* name;
        TWindowPlacementTarget::TBorder border;
        bool maximizeButton;
        bool maximized;
        const char* written;
    } cases[] = {
        {"maximized", TWindowPlacementTarget::TBorder::Sizeable, true, true, "w Maximized=\"1\""},
        {"normal", TWindowPlacementTarget::TBorder::Sizeable, true, false,
         "w Maximized=\"0\" Left=\"10\" Top=\"20\" Width=\"300\" Height=\"200\""},
        {"dialog", TWindowPlacementTarget::TBorder::Dialog, false, false,
         "w Left=\"10\" Top=\"20\""},
        {"tool", TWindowPlacementTarget::TBorder::SizeableToolWindow, false, false,
         "w Left=\"10\" Top=\"20\" Width=\"300\" Height=\"200\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindow window;
        window.border = c.border;
        window.maximizeButton = c.maximizeButton;
        window.maximized = c.maximized;
        TKnot knot(QStringLiteral("w"));
        WriteWindowPlacement(knot, window);
        EXPECT_EQ(DumpKnot(knot), c.written);

        FakeWindow restored;
        restored.border = c.border;
        restored.maximizeButton = c.maximizeButton;
        // Starts from other bounds than the stored ones, so the position can only match if it was
        // read from the knot.
        restored.bounds = QRect(0, 0, 50, 50);
        ReadWindowPlacement(knot, restored);
        EXPECT_EQ(restored.maximized, c.maximized);
        if (!c.maximized) {
            EXPECT_TRUE(restored.placedByProgram);
            EXPECT_EQ(restored.bounds.topLeft(), QPoint(10, 20));
        }
    }
}

TEST(WindowPlacement, KeepsTheWindowOnTheDesktop)
{
    FakeWindow window;
    TKnot knot;
    // Left 900 plus width 300 reaches 1200 on a desktop of 1000, and top -5 lies above it, so left
    // stays 10 and top stays 20.
    knot.ParseText(u"<w Left=\"900\" Top=\"-5\" Width=\"300\" Height=\"200\"/>");
    ReadWindowPlacement(knot, window);
    EXPECT_EQ(window.bounds, QRect(10, 20, 300, 200)); // out of range: current values stay

    FakeWindow asWideAsTheDesktop;
    asWideAsTheDesktop.bounds = QRect(0, 0, 1000, 800);
    TKnot offscreen(QStringLiteral("w"));
    // No width is stored, so the current 1000 counts. On a desktop just as wide, 0 is the only
    // left that fits, and 5000 is refused.
    offscreen.WriteInteger(QStringLiteral("Left"), 5000);
    offscreen.WriteInteger(QStringLiteral("Top"), 0);
    asWideAsTheDesktop.maximizeButton = false;
    ReadWindowPlacement(offscreen, asWideAsTheDesktop);
    EXPECT_EQ(asWideAsTheDesktop.bounds.topLeft(), QPoint(0, 0));

    // A knot without attributes must not mark the window as placed, since no position was taken
    // from it.
    FakeWindow untouched;
    TKnot nothing(QStringLiteral("w"));
    ReadWindowPlacement(nothing, untouched);
    EXPECT_FALSE(untouched.placedByProgram);
}

} // namespace
