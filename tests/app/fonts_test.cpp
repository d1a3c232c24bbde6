#include "testsupport/qtprinters.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// Without real fonts every text is drawn as boxes and nothing else notices: the
// faces the themes ask for must resolve to installed families that match them.
TEST(Fonts, ThemeFacesResolveToRealFamilies)
{
    const QStringList families = QFontDatabase::families();
    struct Case
    {
        const char* requested;
        const char* installed;
    } cases[] = {
        {"Calibri", "Carlito"},
        {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_TRUE(families.contains(QString::fromUtf8(c.installed))) << families.join(u", ").toStdString();
        QFont font(QString::fromUtf8(c.requested));
        font.setPixelSize(14);
        EXPECT_EQ(QFontInfo(font).family(), QString::fromUtf8(c.installed));
    }
}

} // namespace
