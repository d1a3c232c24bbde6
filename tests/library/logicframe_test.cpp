/*
 * Checks how logic frames are laid out, expanded and saved, mainly on the fixture logicframes.tsl.
 * FramesOf picks the frames out of the loaded tree, and a test calls Show before it reads bounds,
 * since the layout is done there. The document is saved in two ways: as a document file, which
 * must match what was read byte for byte, and as a snapshot in which the frames give way to their
 * content. The last test builds a comment and a frame directly on a scheme.
 */
#include "library/logicframe.h"

#include "documentfixture.h"
#include "elements/sheetelement.h"
#include "library/expandbutton.h"
#include "render/sheetcanvas.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The logic frames of the fixture: two at the top, then one in the comment.
struct TLogicFrames
{
    // The members refer to elements in the document's tree, so the struct must not be used after
    // its TFixtureDocument is gone.
    TElement_LogicFrame& chapter;
    TElement_LogicFrame& section; // in the chapter's content
    TElement_LogicFrame& collapsed;
    TElement_Comment& comment;
    TElement_LogicFrame& inComment;
};

// Counts only direct children of type T: among a frame, a comment and a frame, index 1 for the
// frame type gives the second frame. The index goes down only after the cast has succeeded. With
// too few matches it throws, so callers need no null check.
template<class T> T& ChildOf(const TElement& parent, int index)
{
    TNode* at = parent.FirstChild();
    for (; at; at = at->NextSibling())
        if (auto* found = dynamic_cast<T*>(at); found && index-- == 0)
            return *found;
    throw std::runtime_error("no such child");
}

TLogicFrames FramesOf(const TFixtureDocument& document)
{
    // The section is looked up in the chapter's Content, where a frame keeps its nested elements,
    // while a comment holds its frame as a direct child.
    auto& chapter = ChildOf<TElement_LogicFrame>(document.Root(), 0);
    auto& comment = ChildOf<TElement_Comment>(document.Root(), 0);
    return {chapter, ChildOf<TElement_LogicFrame>(chapter.Content(), 0),
            ChildOf<TElement_LogicFrame>(document.Root(), 1), comment,
            ChildOf<TElement_LogicFrame>(comment, 0)};
}

// QRect::bottom is the last row inside the rectangle, so rectangles that merely touch do not
// overlap: rows 0 to 9 and 10 to 19 give false.
bool OverlapVertically(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

TEST(LogicFrameFixture, EveryFrameLaysItsTitleOnOneLineAndItsContentBelow)
{
    TFixtureDocument document("logicframes.tsl");
    EXPECT_EQ(document.messages.Count(), 0);
    document.Show(800);
    const TLogicFrames frames = FramesOf(document);
    const QMargins container = document.sheet->Canvas()->ElementMargins(steContainer);

    for (TElement_LogicFrame* frame : {&frames.chapter, &frames.section, &frames.inComment}) {
        SCOPED_TRACE(frame->Caption().Text().toStdString());
        ASSERT_TRUE(frame->IsVisible());
        const QRect button = frame->ExpandButton()->BoundsRect();
        const QRect caption = frame->Caption().BoundsRect();
        const QRect content = frame->Content().BoundsRect();
        EXPECT_TRUE(frame->IsExpanded());
        EXPECT_EQ(frame->Title().Lines().size(), 2u);
        // The button, then the caption, on the title line.
        EXPECT_GT(caption.left(), button.right());
        EXPECT_TRUE(OverlapVertically(button, caption));
        // The content on the next line, across to the right edge.
        EXPECT_GT(content.top(), std::max(button.bottom(), caption.bottom()));
        EXPECT_EQ(content.left(), container.left());
        // QRect::right is the last column inside, hence the added 1: content that ends at column
        // 95 in a frame 100 wide leaves a margin of 4.
        EXPECT_EQ(content.right() + 1, frame->Width() - container.right());
        EXPECT_EQ(frame->Height(), content.bottom() + 1 + container.bottom());
        EXPECT_TRUE(frame->Content().IsVisible());
    }
    // The section stands inside the chapter's content, the third frame inside
    // the comment's text.
    EXPECT_EQ(frames.section.VisualParent(), &frames.chapter.Content());
    EXPECT_EQ(frames.inComment.VisualParent(), &frames.comment);
    // The section's bounds are relative to its visual parent, the content, so they are compared
    // with the content's width and not with its right edge.
    EXPECT_LE(frames.section.BoundsRect().right(), frames.chapter.Content().Width());

    // Collapsed: only the title, no padding.
    const TElement_LogicFrame& collapsed = frames.collapsed;
    EXPECT_FALSE(collapsed.IsExpanded());
    EXPECT_FALSE(collapsed.Content().IsVisible());
    EXPECT_EQ(collapsed.Title().Lines().size(), 1u);
    QMargins insets;
    collapsed.GetInsets(insets);
    EXPECT_EQ(insets, QMargins());
    EXPECT_LT(collapsed.Height(), frames.section.Height());

    // The frames stack in the document below one another.
    EXPECT_GT(frames.collapsed.Top(), frames.chapter.BoundsRect().bottom());
    EXPECT_GT(frames.comment.Top(), frames.collapsed.BoundsRect().bottom());
}

TEST(LogicFrameFixture, ExpandingAddsTheContentOnItsOwnLineAfterAnEightPixelSpace)
{
    TFixtureDocument document("logicframes.tsl");
    document.Show(800);
    // The reference stays valid after the temporary TLogicFrames is gone, because the frame
    // belongs to the document.
    TElement_LogicFrame& frame = FramesOf(document).collapsed;
    const int collapsedHeight = frame.Height();
    frame.SetExpanded(true);
    ASSERT_TRUE(frame.Content().IsVisible());
    EXPECT_GT(frame.Height(), collapsedHeight);
    const TTitleWriter& title = frame.Title();
    ASSERT_EQ(title.Lines().size(), 2u);
    // last is the index of the item that closes the first line. It must be the space of 8, so that
    // the line breaks after the space and the content starts the next line.
    const TTitleItem& lineEnd = title.Item(title.Lines()[0].last);
    EXPECT_EQ(lineEnd.kind, TTitleItemKind::Space);
    EXPECT_EQ(lineEnd.value, 8);
    EXPECT_GT(frame.Content().Top(), frame.Caption().BoundsRect().bottom());
}

TEST(LogicFrameFixture, TheDocumentIsWrittenBackAsItWasRead)
{
    TFixtureDocument document("logicframes.tsl");
    // The layout comes before saving, so anything it left behind in the elements would show up in
    // the markup.
    document.Show(800);
    TKnot saved(document.read.Name());
    document.scheme->SaveRoot(document.Root(), TFilerMode::Document, saved, 0);
    // Bytes are compared here, so indentation, line ends and attribute order count too, unlike in
    // a comparison of trees.
    QFile file(FixturePath("logicframes.tsl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.AsMarkup().toUtf8(), file.readAll().mid(3)); // after the byte-order mark
}

TEST(LogicFrameFixture, ACopyForGenerationHoldsTheContentWithoutTheFrames)
{
    TFixtureDocument document("logicframes.tsl");
    TKnot saved(document.read.Name());
    // With these arguments each frame is replaced by its content. The text of the collapsed frame
    // must be there as well, while a caption such as Chapter one goes with its frame.
    document.scheme->SaveRoot(document.Root(), TFilerMode::Snapshot, saved, foSaveSpecially);
    const QString markup = saved.AsMarkup();
    EXPECT_FALSE(markup.contains(u"LogicFrame")) << markup.toStdString();
    EXPECT_TRUE(markup.contains(u"Nested text"));
    EXPECT_TRUE(markup.contains(u"Hidden while collapsed"));
    EXPECT_FALSE(markup.contains(u"Chapter one"));
}

TEST(LogicFrame, IsAcceptedInCommentsAndTheButtonHasTheLogicFrameLook)
{
    TElementClasses classes;
    TScheme scheme(&TGenericRoot::Class(), QStringLiteral("Notes"));
    TElement_Comment comment(&scheme);
    comment.CollectInsertableClasses(classes);
    EXPECT_NE(std::find(classes.begin(), classes.end(), &TElement_LogicFrame::Class()),
              classes.end());
    // A new frame starts expanded, without any markup loaded.
    TElement_LogicFrame frame(&scheme);
    EXPECT_TRUE(frame.ExpandButton()->ExpandOptions() & eboLogicFrameLook);
    EXPECT_TRUE(frame.IsExpanded());
    EXPECT_EQ(frame.FrameElement(), steLogicFrame);
}

} // namespace
