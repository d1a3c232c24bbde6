#include "app/programicon.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Here no icon theme knows the program, so this is the built-in drawing.
TEST(ProgramIcon, IsDrawnAtEverySize)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage image =
            icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size));
        // The corners lie outside the rounded ground, the middle is a tile.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
}

} // namespace
