/*
 * Checks small sign elements and the comment element that can hold them. The first test walks a
 * table of classes, creates each element through its class object and compares its storage name,
 * size and picture with the shared image list. The second asks a comment which classes it accepts
 * and compares the answer with a fixed set.
 */
#include "library/signelements.h"

#include "elements/scheme.h"
#include "library/commentelements.h"
#include "library/libraryclasses.h"
#include "library/logicframe.h"
#include "render/classimages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Counts a pixel as soon as its alpha is above 0, so half-transparent edges count too. An image
// without width or height gives 0.
int OpaquePixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += qAlpha(picture.pixel(x, y)) > 0;
    return count;
}

TEST(SignElements, EachShowsItsOwnPictureOfTheCommonStripAndCannotBeDisabled)
{
    struct Case
    {
        const TElementClass& elementClass;
        const char* storedAs;
        int place; // in the strip "diCommonElementsSmallImages"
    } cases[] = {
        {TElement_Star::Class(), "Star", 2},
        {TElement_Information::Class(), "Information", 3},
        {TElement_Question::Class(), "Question", 4},
        {TElement_Important::Class(), "Important", 5},
        {TElement_Ready::Class(), "Ready", 6},
        {TElement_Stop::Class(), "Stop", 7},
    };
    TScheme scheme(nullptr, QStringLiteral("Doc"));
    const TImageList& images = ClassSmallImages();
    // Places count from the Comment picture, so the strip may start anywhere in the list: Star, at
    // place 2, is expected at first + 2.
    const int first = CommonElementsImageIndex(TCommonElementsSmallImage::Comment);
    ASSERT_GE(first, 0) << "the strip is not embedded";
    // Stop has the highest place, 7, so the list must reach index first + 7.
    ASSERT_GE(images.Count(), first + 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedAs);
        EXPECT_EQ(c.elementClass.StorageName(), QLatin1String(c.storedAs));
        std::unique_ptr<TElement> made(c.elementClass.Create(&scheme));
        auto* sign = dynamic_cast<TCustomSignElement*>(made.get());
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->ImageIndex(), first + c.place);
        EXPECT_EQ(sign->BoundsRect().size(), images.Size());
        EXPECT_FALSE(sign->CanBeDisabled());

        // A picture of its own: drawn, and unlike every other sign's.
        const QImage picture = images.Picture(sign->ImageIndex());
        // The division is on integers: a 16 by 16 picture has 256 pixels, so more than 85 of them
        // must show.
        EXPECT_GT(OpaquePixels(picture), picture.width() * picture.height() / 3);
        for (const Case& other : cases) {
            if (&other != &c) {
                EXPECT_NE(picture, images.Picture(first + other.place)) << other.storedAs;
            }
        }
    }
}

TEST(CommentElement, EmbedsTheSixSignsAndLogicFramesAndCanBeDisabled)
{
    TScheme scheme(nullptr, QStringLiteral("Doc"));
    TElement_Comment comment(&scheme);
    EXPECT_EQ(TElement_Comment::Class().StorageName(), u"Comment");
    EXPECT_TRUE(comment.CanBeDisabled());

    TElementClasses accepted;
    comment.InsertableClasses(accepted);
    TElementClasses signs = {&TElement_Star::Class(),      &TElement_Information::Class(),
                             &TElement_Question::Class(),  &TElement_Important::Class(),
                             &TElement_Stop::Class(),      &TElement_Ready::Class(),
                             &TElement_LogicFrame::Class()};
    // Both lists are sorted by class address, so the order of the answer is free, but a missing,
    // extra or repeated class still fails.
    std::sort(accepted.begin(), accepted.end());
    std::sort(signs.begin(), signs.end());
    EXPECT_EQ(accepted, signs);
    EXPECT_EQ(std::find(accepted.begin(), accepted.end(), &TElement_Comment::Class()),
              accepted.end());
}

} // namespace
