/*
 * Drives TExpandButton as a part of TElement_FieldHost and checks its toggling, storage, look and
 * input traits. Its state is changed through the sheet's keyboard and mouse calls, through undo
 * and redo, and through markup in which the host stores it as the Expanded attribute. Tests that
 * send input or need a canvas call Show first, because that creates the sheet.
 */
#include "library/expandbutton.h"

#include "fieldhost.h"
#include "render/sheetcanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Searches the whole record since it was last cleared, so a test must clear heard before the
// action it watches.
bool Heard(const TElement_FieldHost& host, TNodeMessage msg)
{
    return std::find(host.heard.begin(), host.heard.end(), msg) != host.heard.end();
}

TEST(ExpandButton, PressingTogglesItUndoablyWithoutModifyingTheDocument)
{
    TFieldHostScheme s;
    s.Show();
    TExpandButton& button = *s.Host().expand;
    s.sheet->SetFocused(&button);
    s.Host().heard.clear();

    // Enter arrives as a key-down and then as a character, and both must be reported as handled.
    // Together they may toggle only once, or the button would be collapsed again.
    EXPECT_TRUE(s.sheet->KeyDown(TKey::Enter, 0));
    EXPECT_TRUE(s.sheet->KeyPress(u'\r'));
    EXPECT_TRUE(button.IsExpanded());
    EXPECT_TRUE(Heard(s.Host(), emExpandedChanged)) << "the owner arranges its details";
    // MouseDown and MouseUp take sheet coordinates, so the button's centre is converted from its
    // own.
    const QPoint inButton = button.LocalToSheet(QPoint(button.Width() / 2, button.Height() / 2));
    s.sheet->MouseDown(inButton, TMouseButton::Left, 0);
    s.sheet->MouseUp(inButton, TMouseButton::Left, 0);
    EXPECT_FALSE(button.IsExpanded());
    EXPECT_EQ(s.sounds, (std::vector<QString>{QStringLiteral("diExpandButtonExpandSound"),
                                              QStringLiteral("diExpandButtonCollapseSound")}));

    // Two toggles lie on the undo stack: the first Undo takes back the collapse, the second the
    // expansion. None of these steps may mark the document as modified.
    EXPECT_FALSE(s.undo.Modified());
    s.undo.Undo();
    EXPECT_TRUE(button.IsExpanded());
    s.undo.Undo();
    EXPECT_FALSE(button.IsExpanded());
    EXPECT_FALSE(s.undo.Modified());
    s.undo.Redo();
    EXPECT_TRUE(button.IsExpanded());
    EXPECT_FALSE(s.undo.Modified());
}

TEST(ExpandButton, StoresItsStateUnlessTheFilerLeavesPositionsOut)
{
    TFieldHostScheme s;
    TExpandButton& button = *s.Host().expand;
    EXPECT_FALSE(s.Saved().contains(u"Expanded"));
    button.SetExpanded(true);
    EXPECT_TRUE(s.Saved().contains(u"Expanded=\"1\""));
    EXPECT_FALSE(s.Saved(TFilerMode::Document, foNoPositions).contains(u"Expanded"));

    // Loading a knot without the attribute puts the button back to collapsed. Without this step
    // the state left by SetExpanded would still be there in the next check, which expects that
    // foNoPositions keeps the attribute from being read.
    s.Load(QStringLiteral("<FieldHost/>"));
    EXPECT_FALSE(button.IsExpanded());
    s.Load(QStringLiteral("<FieldHost Expanded=\"1\"/>"), TFilerMode::Document, foNoPositions);
    EXPECT_FALSE(button.IsExpanded()) << "not read with foNoPositions";
    s.Load(QStringLiteral("<FieldHost Expanded=\"1\"/>"));
    EXPECT_TRUE(button.IsExpanded());

    // A button that starts expanded writes only its collapse.
    TExpandButton open(&s.scheme, TExpandStart::Expanded);
    EXPECT_TRUE(open.IsExpanded());
    EXPECT_EQ(open.ExpandOptions() & eboDefaultExpanded, eboDefaultExpanded);
    EXPECT_TRUE(open.IsDefault());
    // The same knot is written twice. In its default state the button adds no Value; after the
    // collapse it must write 0, since a missing value means expanded for this button.
    TKnot knot(QStringLiteral("Button"));
    open.SaveToKnot(knot, TFilerMode::Document, 0);
    EXPECT_EQ(knot.FindAttribute(u"Value"), nullptr);
    open.SetExpanded(false);
    open.SaveToKnot(knot, TFilerMode::Document, 0);
    EXPECT_EQ(knot.ReadString(u"Value"), u"0");
}

TEST(ExpandButton, ShowsTheDataLookWhileAControlledElementHoldsAValue)
{
    struct Case
    {
        const char* name;
        bool logicFrame;
        bool expanded;
        bool numberTracked;
        bool numberFilled;
        bool ownerHoldsData;
        TSheetThemeElement look;
    } cases[] = {
        {"collapsed, empty", false, false, true, false, false, steCollapsed},
        {"collapsed, with data", false, false, true, true, false, steCollapsedData},
        {"expanded, with data", false, true, true, true, false, steExpandedData},
        {"an untracked value does not count", false, true, false, true, false, steExpanded},
        {"the owner's own data", false, true, true, false, true, steExpandedData},
        {"logic frame, collapsed", true, false, true, false, false, steLogicFrameCollapsed},
        {"logic frame, with data", true, true, true, true, false, steLogicFrameExpandedData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFieldHostScheme s;
        s.Show();
        TElement_FieldHost& host = s.Host();
        TExpandButton& button = *host.expand;
        host.ownerHoldsData = c.ownerHoldsData;
        // Without eoTracked the number's value is not counted, so the fourth case expects
        // steExpanded although the number holds 1.
        if (c.numberTracked)
            host.number->SetOptions(host.number->Options() | eoTracked);
        host.number->SetValue(c.numberFilled ? QStringLiteral("1") : QString());
        button.SetExpandOptions(c.logicFrame ? eboLogicFrameLook : 0);
        button.SetExpanded(c.expanded);
        // The element is connected after its value was set, so the look has to come from the
        // current value and not from a change message.
        button.AddControlledElement(host.number);
        EXPECT_EQ(button.ThemeElement(), c.look);
        // The size follows the look family alone: expanded and data looks are as large as the
        // collapsed piece of their family.
        EXPECT_EQ(
            button.BoundsRect().size(),
            s.sheet->Canvas()->PieceSize(c.logicFrame ? steLogicFrameCollapsed : steCollapsed));
    }
}

TEST(ExpandButton, IsATrackedFocusableButtonWithItsOwnCursorHintAndCaret)
{
    TFieldHostScheme s;
    TExpandButton& button = *s.Host().expand;
    EXPECT_EQ(button.Options() & ~eoPart, eoInOwnerKnot | eoTracked);
    EXPECT_EQ(button.VisualOptions(), voCaptureOnClick | voFocusable);
    EXPECT_EQ(button.CursorAt(QPoint(1, 1)), 2);
    QString hint;
    button.GetHint(hint);
    EXPECT_EQ(hint, u"Collapse/Expand");
    int kind = 0;
    QRect caret;
    button.GetCaret(kind, caret);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(caret, button.ClientRect());
}

} // namespace
