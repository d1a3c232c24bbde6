/*
 * Checks how attributes of a theme knot become pixel colours, number lists, fill modes, integers
 * and booleans, and how a font family is chosen from a list of names. Each table row for the
 * reader parses one attribute into a fresh knot, reads it through a reader built over a picture
 * and a problem list, and compares both the value and the number of problems added. A missing
 * attribute gives the fallback silently, an unreadable one gives it with a problem.
 */
#include "render/themeinfo.h"

#include "markup/knot.h"
#include "testsupport/qtprinters.h"

#include <QHash>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A 4 x 3 picture whose pixel (x, y) holds red x, green y, alpha 200.
QImage Swatches()
{
    // This format keeps colour and alpha apart; a premultiplied one would round channels as small
    // as these under alpha 200.
    QImage picture(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, qRgba(x, y, 0, 200));
    }
    return picture;
}

// The attribute text brings its own quotes and may hold several attributes. The knot's name K is
// the first part of the place a problem reports, as in K.Z below.
std::unique_ptr<TKnot> Knot(const char* attribute)
{
    auto knot = std::make_unique<TKnot>();
    knot->ParseText(QString(u"<K " + QString::fromUtf8(attribute) + u"/>"));
    return knot;
}

TEST(ThemeInfo, PixelReferences)
{
    // For 9,-4 the column is clamped to 3 and the row to 0, which gives pixel (3, 0); both
    // corrections together count as one problem.
    struct Case
    {
        const char* attribute;
        std::optional<QRgb> colour;
        int problems;
    } cases[] = {
        {"P=\"2,1\"", qRgba(2, 1, 0, 200), 0},  {"P=\" 3 , 2 \"", qRgba(3, 2, 0, 200), 0},
        {"P=\"9,-4\"", qRgba(3, 0, 0, 200), 1}, // clamped into the picture
        {"P=\"2\"", std::nullopt, 1},           {"P=\"1,2,3\"", std::nullopt, 1},
        {"P=\"a,1\"", std::nullopt, 1},         {"P=\"\"", std::nullopt, 1},
        {"Q=\"1,1\"", std::nullopt, 0}, // missing
    };
    const QImage picture = Swatches();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        QList<TThemeProblem> problems;
        TThemeInfoReader reader(picture, problems);
        auto holder = Knot(c.attribute);
        EXPECT_EQ(reader.ReadPixel(*holder, u"P"), c.colour);
        EXPECT_EQ(problems.size(), c.problems);
    }
}

TEST(ThemeInfo, FourNumberLists)
{
    // In 7,,x,20000 the 7 stays, the empty entry and x become 0, and 20000 is cut to 10000.
    // Entries left out at the end are 0 without a problem.
    struct Case
    {
        const char* attribute;
        int min, max;
        QMargins value;
        int problems;
    } cases[] = {
        {"N=\"1,2,3,4\"", 0, 10000, {1, 2, 3, 4}, 0},
        {"N=\"-2,-2\"", -10000, 10000, {-2, -2, 0, 0}, 0},
        {"N=\"-5\"", 0, 10000, {0, 0, 0, 0}, 1},
        {"N=\"7,,x,20000\"", 0, 10000, {7, 0, 0, 10000}, 2},
        {"N=\"1, 2 ,3,4\"", 0, 10000, {1, 2, 3, 4}, 0},
        {"N=\"1,2,3,4,5\"", 0, 10000, {1, 2, 3, 4}, 1},
        {"N=\"\"", 0, 10000, {}, 0},
        {"M=\"1\"", 0, 10000, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        QList<TThemeProblem> problems;
        const QImage picture;
        TThemeInfoReader reader(picture, problems);
        auto holder = Knot(c.attribute);
        EXPECT_EQ(reader.ReadFourNumbers(*holder, u"N", c.min, c.max), c.value);
        EXPECT_EQ(problems.size(), c.problems);
    }
}

TEST(ThemeInfo, FillModesIntegersAndBooleans)
{
    // Numbers outside 0 to 2 and words fall back to Stretch with a problem.
    struct Case
    {
        const char* attribute;
        TFillMode mode;
        int problems;
    } cases[] = {
        {"F=\"0\"", TFillMode::Stretch, 0},  {"F=\"1\"", TFillMode::Tile, 0},
        {"F=\"2\"", TFillMode::Empty, 0},    {"F=\"3\"", TFillMode::Stretch, 1},
        {"F=\"-1\"", TFillMode::Stretch, 1}, {"F=\"two\"", TFillMode::Stretch, 1},
        {"G=\"1\"", TFillMode::Stretch, 0},
    };
    const QImage picture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        QList<TThemeProblem> problems;
        TThemeInfoReader reader(picture, problems);
        auto holder = Knot(c.attribute);
        EXPECT_EQ(reader.ReadFillMode(*holder, u"F"), c.mode);
        EXPECT_EQ(problems.size(), c.problems);
    }

    QList<TThemeProblem> problems;
    TThemeInfoReader reader(picture, problems);
    auto holder = Knot("S=\"11\" Z=\"eleven\" B=\"1\" C=\"yes\"");
    EXPECT_EQ(reader.ReadInteger(*holder, u"S", 0), 11);
    EXPECT_EQ(reader.ReadInteger(*holder, u"Z", 0), 0);
    EXPECT_TRUE(reader.ReadBool(*holder, u"B", false));
    EXPECT_FALSE(reader.ReadBool(*holder, u"C", false));
    // The problems come from eleven and yes, in the order of the reads, so the first belongs to Z.
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0].place, QStringLiteral("K.Z"));
}

TEST(ThemeInfo, FontFamilyIsTheFirstInstalledName)
{
    const QHash<QString, QString> installed{
        {QStringLiteral("carlito"), QStringLiteral("Carlito")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")}};
    // An unknown name gives an empty string, which sends the chooser on to the next name.
    // Lower-casing here is what lets CARLITO match.
    const TFontFamilyLookup lookup = [&](const QString& name) {
        return installed.value(name.toLower());
    };
    struct Case
    {
        const char* names;
        const char* family;
    } cases[] = {
        {"Calibri Light,CARLITO,Arial", "Carlito"},
        {"Nothing,Arial", "Liberation Sans"},
        {"Nothing, Arial", ""}, // names are not trimmed
        {"Nothing", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        EXPECT_EQ(ChooseFontFamily(QString::fromUtf8(c.names), lookup),
                  QString::fromUtf8(c.family));
    }
}

} // namespace
