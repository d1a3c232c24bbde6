/*
 * Checks that icon lookups for file types and folders give stable indexes into the shared small
 * class images.
 */
#include "library/fileicons.h"

#include "library/pathpalette.h"
#include "render/classimages.h"

#include <gtest/gtest.h>

namespace {

TEST(FileIcons, OnePicturePerTypeWhateverTheCaseAndWhetherTheFileExists)
{
    const int png = FileTypeIconIndex(QStringLiteral("/nowhere/a.png"));
    ASSERT_GE(png, 0);
    ASSERT_LT(png, ClassSmallImages().Count());
    // Counted after the first lookup, which may itself add a picture. The same type in upper case
    // must then reuse that index and leave the count unchanged.
    const int count = ClassSmallImages().Count();
    EXPECT_EQ(FileTypeIconIndex(QStringLiteral("C:\\Docs\\B.PNG")), png);
    EXPECT_EQ(ClassSmallImages().Count(), count);

    // Without an extension there is no type to ask the theme about: our picture.
    EXPECT_EQ(FileTypeIconIndex(QStringLiteral("/nowhere/README")),
              PathImageIndex(TPathSmallImage::File));
    const int folder = FolderIconIndex();
    EXPECT_GE(folder, 0);
    EXPECT_EQ(FolderIconIndex(), folder);
    EXPECT_FALSE(ClassSmallImages().Picture(folder).isNull());
}

} // namespace
