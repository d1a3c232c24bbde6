/*
 * Checks that the palette entries for comments, logic frames and signs are registered in the
 * program-wide palette and that a comment offers the right ones for insertion. Entries are looked
 * up by element class and compared as pointers, so a second item with the same caption would not
 * pass.
 */
#include "library/commentpalette.h"

#include "elements/paletteitems.h"
#include "library/commentelements.h"
#include "library/logicframe.h"
#include "library/signelements.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(CommentPalette, CommentsOfferLogicFramesAndTheSixSigns)
{
    const TCommentPaletteItems& items = CommentPaletteItems();
    TProgramPalette& program = ProgramPalette();
    EXPECT_EQ(FindElementItem(program.palette, TElement_Comment::Class()), items.comment);
    EXPECT_EQ(FindElementItem(program.palette, TElement_LogicFrame::Class()), items.logicFrame);
    EXPECT_EQ(items.logicFrame->Group(), program.additional);
    EXPECT_EQ(items.logicFrame->Shortcut(), QStringLiteral("L"));
    EXPECT_EQ(items.signs->CaptionText(), QStringLiteral("Signs"));
    EXPECT_EQ(items.signs->ChildCount(), 6);

    TScheme scheme(nullptr, QStringLiteral("Doc"));
    TElement_Comment comment(&scheme);
    // The comment is built directly on a scheme without a root class and is not put on a sheet, so
    // collecting the offer must work before any layout.
    const TPaletteItems offered = CollectElementItems(comment);
    const TElementClass* inserted[] = {&TElement_LogicFrame::Class(),  &TElement_Star::Class(),
                                       &TElement_Information::Class(), &TElement_Question::Class(),
                                       &TElement_Important::Class(),   &TElement_Stop::Class(),
                                       &TElement_Ready::Class()};
    for (const TElementClass* elementClass : inserted) {
        SCOPED_TRACE(elementClass->ClassName().toStdString());
        // The null check has to stop the test here: a null item would also be absent from the
        // offer, and the message would then hide that the class has no palette item.
        TPaletteItem* item = FindElementItem(program.palette, *elementClass);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(std::find(offered.begin(), offered.end(), item), offered.end());
    }
    // A comment does not offer to insert a comment into itself.
    EXPECT_EQ(std::find(offered.begin(), offered.end(), items.comment), offered.end());
}

} // namespace
