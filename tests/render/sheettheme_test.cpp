/*
 * Checks how a sheet theme is built from a markup description and a picture, and how it is then
 * scaled, drawn and looked up by name. The first tests pass both parts to Load from memory, using
 * small helpers that supply a known picture and markup. They then read elements, fonts and images
 * back out of the theme object. Later tests load the theme in the resources, or write theme files
 * to temporary folders and go through LoadTheme, which falls back to the built-in theme where Load
 * would throw. The last test sets environment variables to fix the list of folders searched.
 */
#include "render/sheettheme.h"

#include "foundation/error.h"
#include "guiapplication.h"
#include "platform/filesystem.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// GoogleTest finds this overload through the argument's type, which does not look inside an
// unnamed namespace, so it has to stay outside the one below. It makes PrintToString on a problem
// list show readable text.
void PrintTo(const TThemeProblem& problem, std::ostream* os)
{
    *os << problem.Text().toStdString();
}

namespace {

// Gives an opaque grey picture with two marked pixels that the markup can address by position:
// "1,1" is a dark opaque colour and "2,1" is fully transparent black. The expected colours and
// clipped rectangles below depend on these positions and on the default size of 40 x 30.
TUniversalImage Picture(int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgba(200, 200, 200, 255));
    image.setPixel(1, 1, qRgba(10, 20, 30, 255));
    image.setPixel(2, 1, qRgba(0, 0, 0, 0));
    TUniversalImage picture;
    picture.AddFrame(image);
    return picture;
}

// Finds no family for any name, so the results do not depend on the fonts installed, and a theme
// that names a font gets a problem reported.
const TFontFamilyLookup kNoFonts = [](const QString&) { return QString(); };

// Wraps the knots in the root that Load demands; an empty argument still makes a valid
// description.
QByteArray Info(const char* knots)
{
    return QByteArray("<ThemeInfo>") + knots + "</ThemeInfo>";
}

TEST(SheetTheme, ElementsWithoutKnotTakeTheirFallbacks)
{
    TSheetTheme theme;
    // ColorOver is a position in the picture, not a colour: "1,1" picks the dark pixel set by
    // Picture(), which is the tint expected below.
    theme.Load(Info("<Element Cut=\"1,2,10,12\" Zone=\"3,3,3,3\" Padding=\"4,5,6,7\" "
                    "ColorOver=\"1,1\"/>"),
               Picture(), kNoFonts);
    EXPECT_TRUE(theme.Problems().isEmpty()) << ::testing::PrintToString(theme.Problems());
    for (TSheetThemeElement element : {steElement, steUnaccepted, steElementCommand,
                                       steElementTechnical, steElementExpression, steLogicFrame}) {
        SCOPED_TRACE(ThemeElementKnotName(element).toStdString());
        const TSheetThemeElementData& data = theme.Element(element);
        // Cut holds two corners, both included, so 1 to 10 is 10 pixels wide and 2 to 12 is 11
        // high.
        EXPECT_EQ(data.Cut(), QRect(QPoint(1, 2), QPoint(10, 12)));
        EXPECT_EQ(data.PieceSize(), QSize(10, 11));
        EXPECT_EQ(data.Padding(), QMargins(4, 5, 6, 7));
        EXPECT_EQ(data.HorizontalZoneSum(), 6);
        EXPECT_EQ(data.Tint(), qRgba(10, 20, 30, 255));
    }
    // Without a knot and without a fallback: no spacing, the whole picture.
    for (TSheetThemeElement element : {steField, steNamePrivate, steContainer, steCollapsedData,
                                       steLogicFrameExpandedData, steSheet}) {
        SCOPED_TRACE(ThemeElementKnotName(element).toStdString());
        const TSheetThemeElementData& data = theme.Element(element);
        EXPECT_EQ(data.Cut(), QRect(0, 0, 40, 30));
        EXPECT_EQ(data.Margins(), QMargins());
        EXPECT_EQ(data.Padding(), QMargins());
        EXPECT_EQ(data.Tint(), 0u);
    }
}

TEST(SheetTheme, FallbackChainsStopAtTheFirstKnotFound)
{
    TSheetTheme theme;
    // The three knots carry different paddings, so the number that arrives tells which knot ended
    // the chain.
    theme.Load(Info("<Field Padding=\"1,1,1,1\"/><Collapsed Padding=\"2,2,2,2\"/>"
                    "<CollapsedData Padding=\"3,3,3,3\"/>"),
               Picture(), kNoFonts);
    EXPECT_EQ(theme.Element(steNamePrivate).Padding().left(), 1); // NamePrivate → Name → Field
    EXPECT_EQ(theme.Element(steImageContainer).Padding().left(), 1);
    EXPECT_EQ(theme.Element(steLogicFrameCollapsedData).Padding().left(), 3);
    // The chain of expanded data ends without reaching Field or CollapsedData; a padding of 1 or 3
    // here would mean it had run into one of them.
    EXPECT_EQ(theme.Element(steLogicFrameExpandedData).Padding().left(), 0); // → Expanded: none
    EXPECT_EQ(theme.Element(steLogicFrameCollapsed).Padding().left(), 2);
}

TEST(SheetTheme, BadValuesGiveDefaultsAndProblems)
{
    TSheetTheme theme;
    // Each value is wrong in its own way: unknown names, text for numbers, positions off the
    // picture, numbers out of range. Load must not throw for any of them, but use a default or a
    // clamped value and note the place.
    theme.Load(Info("<CodeFont Name=\"Nowhere\" Size=\"big\" Bold=\"2\" Color=\"99,99\" "
                    "SecondColor=\"2,1\"/>"
                    "<Field Cut=\"30,20,60,40\" Zone=\"20,0,20,0\" FillModeClient=\"7\" "
                    "Margins=\"1,q,3\" Padding=\"-5\"/>"
                    "<Line Cut=\"9,9,2,2\"/><Error Zone=\"1,1,1,1\"/>"),
               Picture(), kNoFonts);
    const TSheetThemeFontData& font = theme.Font(stfValue);
    EXPECT_EQ(font.family, QString());
    EXPECT_EQ(font.size, 0);
    EXPECT_EQ(font.style, 0);
    // The position 99,99 is clamped to 39,29, the last pixel of the picture, which is plain grey.
    EXPECT_EQ(font.color, MakeColor(200, 200, 200)); // clamped to the corner pixel, opaque
    EXPECT_FALSE(font.secondColor.has_value());      // transparent black means none

    const TSheetThemeElementData& field = theme.Element(steField);
    // The right and bottom corners 60,40 are pulled back to 39,29, leaving a piece of 10 x 10.
    EXPECT_EQ(field.Cut(), QRect(QPoint(30, 20), QPoint(39, 29))); // cut to the picture
    EXPECT_EQ(field.FillModes().client, TFillMode::Stretch);
    // Margins are judged number by number: the unreadable "q" and the absent fourth value become
    // 0, while 1 and 3 are kept.
    EXPECT_EQ(field.Margins(), QMargins(1, 0, 3, 0));
    // A negative padding is refused, whereas negative margins are legal, as the scaling test
    // shows.
    EXPECT_EQ(field.Padding(), QMargins());
    // The right edge 2 lies left of the left edge 9, so nothing remains of the cut.
    EXPECT_TRUE(theme.Element(steLine).Cut().isEmpty());
    EXPECT_EQ(theme.Element(steErrorSign).Zone(), QMargins()); // plain images read no zone

    // The order is part of the check. It follows the order of reading, not of the markup: Line.Cut
    // comes before Field.Cut although the Field knot is written first. SecondColor and Error.Zone
    // are absent because a transparent colour and an unread zone are not problems.
    QStringList places;
    for (const TThemeProblem& problem : theme.Problems())
        places.append(problem.place);
    // Each once, though the field's knot is read for every element falling back to it.
    EXPECT_EQ(places, QStringList({"CodeFont.Name", "CodeFont.Size", "CodeFont.Bold",
                                   "CodeFont.Color", "Line.Cut", "Field.Cut", "Field.Margins",
                                   "Field.Padding", "Field.FillModeClient", "Field.Zone"}));

    // Damaged markup still gives a theme.
    theme.Load("<ThemeInfo><Element Padding=\"4\"><Field", Picture(), kNoFonts);
    // The Element knot was complete before the markup broke off, so its value survives, and the
    // break itself shows up as a problem.
    EXPECT_EQ(theme.Element(steElement).Padding().left(), 4);
    EXPECT_FALSE(theme.Problems().isEmpty());
}

TEST(SheetTheme, LoadRefusesNonThemesAndKeepsTheOldTheme)
{
    TSheetTheme theme;
    theme.Load(Info("<Field Padding=\"5\"/>"), Picture(), kNoFonts);
    // Two separate reasons to refuse: a wrong root with a good picture, then a good root with an
    // empty picture. Both must throw before anything in the theme is replaced, which the padding
    // of 5 and the old picture size prove.
    EXPECT_THROW(theme.Load("<Other/>", Picture(), kNoFonts), TError);
    EXPECT_THROW(theme.Load(Info(""), TUniversalImage(), kNoFonts), TError);
    EXPECT_EQ(theme.Element(steField).Padding().left(), 5);
    EXPECT_EQ(theme.Picture().Size(), QSize(40, 30));
}

TEST(SheetTheme, ScaleFollowsTheFontSizeWithoutReloading)
{
    TSheetTheme theme;
    theme.Load(Info("<CodeFont Size=\"11\"/><Field Padding=\"9,1,9,1\" Margins=\"-2,-2\"/>"),
               Picture(), kNoFonts);
    // One row for each scaling step, applied in turn to the same theme. The last row repeats the
    // first: values must be computed from the ones read, not from those already scaled, or
    // rounding would keep the theme from returning to 9 and 11. At normal size the spacing is 9 *
    // 2 / 5 = 3 in whole numbers.
    struct Case
    {
        TSheetFontSize size;
        int fontSize;
        QMargins padding;
        QMargins margins;
        int gap;
        int spacing; // of the images: two fifths of the field's left padding
    } cases[] = {
        {TSheetFontSize::Normal, 11, {9, 1, 9, 1}, {-2, -2, 0, 0}, 3, 3},
        {TSheetFontSize::Large, 13, {12, 1, 12, 1}, {-2, -2, 0, 0}, 4, 4},
        {TSheetFontSize::Great, 15, {16, 1, 16, 1}, {-3, -3, 0, 0}, 5, 5},
        {TSheetFontSize::Normal, 11, {9, 1, 9, 1}, {-2, -2, 0, 0}, 3, 3}, // back again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.size));
        theme.Scale(ThemeScaleFor(c.size));
        EXPECT_EQ(theme.Font(stfValue).size, c.fontSize);
        // The base size and the padding as read must stay fixed through all steps, since they are
        // what the next scaling starts from.
        EXPECT_EQ(theme.Font(stfValue).baseSize, 11);
        EXPECT_EQ(theme.Element(steField).Padding(), c.padding);
        EXPECT_EQ(theme.Element(steField).PaddingAsRead(), QMargins(9, 1, 9, 1));
        EXPECT_EQ(theme.Element(steField).Margins(), c.margins);
        EXPECT_EQ(theme.HorizontalGap(), c.gap);
        EXPECT_EQ(theme.CaptionInsets().left(), c.gap);
        EXPECT_EQ(theme.Image(stiSmall).spacing, c.spacing);
        EXPECT_EQ(ScaleForFontSize(10, c.size), ThemeScaleFor(c.size).percent / 10);
    }
    // Checked after the loop, so these are the margins at normal size, the step of the last row.
    EXPECT_EQ(theme.Image(stiChar).margins, QMargins(3, -2, 3, 0));
    EXPECT_EQ(theme.Image(stiLarge).margins, QMargins(5, -2, 5, 0));
}

TEST(SheetTheme, TintedCopiesAreMadeOncePerColour)
{
    TSheetTheme theme;
    // The cut is a 6 x 6 piece whose zone of 2 on each side leaves a 2 x 2 middle. The two marked
    // pixels lie in row 1 and so in the border, which keeps the middle plain grey for the colour
    // check at the end.
    theme.Load(Info("<Element Cut=\"0,0,5,5\" Zone=\"2,2,2,2\" ColorOver=\"1,1\"/>"), Picture(),
               kNoFonts);
    const TSheetThemeElementData& element = theme.Element(steElement);
    QImage target(30, 30, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    // Two frame sizes and a plain image share one tinted copy, so the cache is keyed by colour and
    // not by target size or way of drawing.
    element.DrawFrame(painter, QRect(0, 0, 20, 20));
    element.DrawFrame(painter, QRect(2, 2, 9, 3));
    element.DrawImage(painter, QPoint(1, 1));
    EXPECT_EQ(element.TintCacheSize(), 1); // the element's own tint
    // A colour passed in is used in place of the element's own tint and gets its own entry, again
    // shared by frame and image.
    element.DrawFrame(painter, QRect(0, 0, 20, 20), qRgba(255, 0, 0, 128));
    element.DrawImage(painter, QPoint(0, 0), qRgba(255, 0, 0, 128));
    EXPECT_EQ(element.TintCacheSize(), 2);
    element.DrawFrame(painter, QRect(0, 0, 20, 20), qRgba(0, 255, 0, 128));
    EXPECT_EQ(element.TintCacheSize(), 3);
    painter.end();
    // The tinted piece really is drawn: the last frame's centre is the grey tinted green.
    EXPECT_EQ(QColor(target.pixel(10, 10)), QColor(100, 228, 100));
}

struct TSwatch
{
    const char* place;
    QRgb colour;
};

TEST(SheetTheme, BuiltInThemeLoadsFromTheResources)
{
    EnsureGuiApplication(); // for the font database
    // Stops the test here if the resources are not linked in, rather than letting the many checks
    // below fail for that one reason.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/themes/Default.png")));
    TSheetTheme theme;
    theme.LoadBuiltIn();
    EXPECT_TRUE(theme.Problems().isEmpty()) << ::testing::PrintToString(theme.Problems());
    EXPECT_EQ(theme.Picture().Size(), QSize(150, 129));
    EXPECT_EQ(theme.DisabledColor(), qRgba(220, 220, 220, 190));

    const TSwatch tints[] = {
        {"Element", qRgba(103, 130, 254, 133)},
        {"ElementExpression", qRgba(166, 200, 235, 133)},
        {"ElementTechnical", qRgba(13, 98, 195, 133)},
        {"ElementCommand", qRgba(182, 166, 195, 133)},
        {"Field", qRgba(228, 236, 251, 133)},
        {"Name", qRgba(231, 214, 250, 133)},
        {"NamePrivate", qRgba(243, 215, 204, 133)},
        {"NamePublic", qRgba(207, 243, 226, 133)},
    };
    for (const TSwatch& swatch : tints) {
        SCOPED_TRACE(swatch.place);
        // Without this flag a swatch whose name matches no element would pass unnoticed, because
        // the comparison in the loop would never run.
        bool found = false;
        for (int element = 0; element < steCount; ++element) {
            if (ThemeElementKnotName(TSheetThemeElement(element)) == QLatin1String(swatch.place)) {
                EXPECT_EQ(theme.Element(TSheetThemeElement(element)).Tint(), swatch.colour);
                found = true;
            }
        }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(theme.Font(stfStone).color, MakeColor(239, 242, 255));
    EXPECT_EQ(theme.Font(stfName).color, MakeColor(42, 55, 104));
    EXPECT_EQ(theme.Font(stfComment).color, MakeColor(142, 137, 104));
    EXPECT_EQ(theme.Font(stfComment).style, tfsItalic);
    EXPECT_EQ(theme.Font(stfArt).baseSize, 13);

    // "Calibri Light" has no substitute here; the list goes on to "Calibri".
    EXPECT_EQ(theme.Font(stfStone).family, QStringLiteral("Carlito"));
    // The family names are those the font database resolves to, so these checks need a machine
    // that has Carlito and Liberation Mono.
    EXPECT_EQ(theme.Font(stfValue).family, QStringLiteral("Carlito"));
    EXPECT_EQ(theme.Font(stfFixed).family, QStringLiteral("Liberation Mono"));

    EXPECT_EQ(theme.Element(steCheckBoxChecked).PieceSize(), QSize(14, 14));
    EXPECT_EQ(theme.Element(steDescription).MouseTransparentInsets(), QMargins(8, 0, 2, 2));
    EXPECT_EQ(theme.Element(steFrameDot).FillModes(),
              TFillModes({TFillMode::Tile, TFillMode::Tile, TFillMode::Tile, TFillMode::Tile,
                          TFillMode::Empty}));
    EXPECT_EQ(theme.Image(stiSmall).marginsAsSet, QMargins(4, 4, 4, 4));
    EXPECT_EQ(theme.Image(stiSmall).spacingAsSet, 3);
}

// Gives each test two empty folders of its own, which are deleted with the fixture. The order in
// m_folders is the order of search, the user's folder first.
class ThemeFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_user.isValid() && m_program.isValid());
        m_folders = {m_user.path(), m_program.path()};
    }
    // Writes a theme as a pair of files with the same base name, .txt for the description and .png
    // for the picture. Leaving out the picture makes an incomplete theme. A failed ASSERT in here
    // only leaves this helper; the test that called it goes on.
    void Write(const QTemporaryDir& folder, const QString& name, const QByteArray& info,
               bool withPicture = true)
    {
        QFile file(QDir(folder.path()).filePath(name + u".txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(info);
        file.close();
        if (withPicture) {
            ASSERT_TRUE(Picture().FirstFrame()->save(QDir(folder.path()).filePath(name + u".png")));
        }
    }

    QTemporaryDir m_user;
    QTemporaryDir m_program;
    QStringList m_folders;
};

TEST_F(ThemeFolders, UserFolderComesFirst)
{
    Write(m_user, QStringLiteral("Calm"), Info("<Field Padding=\"1\"/>"));
    Write(m_program, QStringLiteral("Calm"), Info("<Field Padding=\"2\"/>"));
    Write(m_program, QStringLiteral("Loud"), Info("<Field Padding=\"3\"/>"));
    // A file in the folders that carries the reserved name in other letter case; it must neither
    // be loaded for "DEFAULT" nor add a second entry to the names.
    Write(m_program, QStringLiteral("default"), Info("<Field Padding=\"4\"/>"));

    TSheetTheme theme;
    LoadTheme(theme, QStringLiteral("Calm"), m_folders, kNoFonts);
    EXPECT_EQ(theme.Element(steField).Padding().left(), 1);
    LoadTheme(theme, QStringLiteral("Loud"), m_folders, kNoFonts);
    EXPECT_EQ(theme.Element(steField).Padding().left(), 3);
    EXPECT_TRUE(theme.Problems().isEmpty());
    // "Default" is always the built-in theme.
    LoadTheme(theme, QStringLiteral("DEFAULT"), m_folders, kNoFonts);
    EXPECT_EQ(theme.Picture().Size(), QSize(150, 129));

    // Calm lies in both folders but is listed once, and the built-in theme leads the list.
    EXPECT_EQ(ThemeNames(m_folders), QStringList({"Default", "Calm", "Loud"}));
}

TEST_F(ThemeFolders, FailuresFallBackToTheBuiltInTheme)
{
    Write(m_user, QStringLiteral("NoPicture"), Info("<Field Padding=\"1\"/>"), false);
    Write(m_user, QStringLiteral("NotATheme"), "<Settings/>");
    Write(m_user, QStringLiteral("Fine"), Info("<Field Padding=\"7\"/>"));
    const char* failing[] = {"NoPicture", "NotATheme", "Missing", "../Fine", ""};
    for (const char* name : failing) {
        SCOPED_TRACE(name);
        TSheetTheme theme;
        // Loading a good theme first makes the fallback visible: had the failed load kept the old
        // theme, as TSheetTheme::Load does, the padding would still be 7 and the picture 40 x 30.
        LoadTheme(theme, QStringLiteral("Fine"), m_folders, kNoFonts);
        LoadTheme(theme, QString::fromUtf8(name), m_folders, kNoFonts);
        EXPECT_EQ(theme.Picture().Size(), QSize(150, 129));
        EXPECT_EQ(theme.Element(steField).Padding(), QMargins(9, 1, 9, 1));
        ASSERT_FALSE(theme.Problems().isEmpty());
    }
}

// Sets an environment variable for the life of the object.
class ScopedVariable
{
public:
    // The old state is saved in the initialisers, before the variable is overwritten. m_had is
    // needed because qgetenv gives an empty array both for an unset variable and for an empty one.
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used
    // below do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(ThemeFolderList, UserDataThenSharedDataThenBesideTheProgram)
{
    // Both variables must stay set while the folder list is built. The shared list holds a
    // repeated folder and one with a trailing slash, so the result must drop the repeat and not
    // double the slash.
    const ScopedVariable home("XDG_DATA_HOME", "/home/someone/data");
    const ScopedVariable shared("XDG_DATA_DIRS", "/opt/one/share:/usr/share/:/opt/one/share");
    const QStringList folders = ::ThemeFolders(); // not the test fixture of that name
    // Must be an ASSERT, because folders[4] is read below.
    ASSERT_EQ(folders.size(), 5) << folders.join(u' ').toStdString();
    EXPECT_EQ(folders.mid(0, 4),
              QStringList({"/home/someone/data/Tessel/Themes/", "/opt/one/share/Tessel/Themes/",
                           "/usr/share/Tessel/Themes/", ProgramFolder() + u"Themes/"}));
    // The installation's data folder, outside the program's own folder.
    EXPECT_FALSE(folders[4].startsWith(ProgramFolder())) << folders[4].toStdString();
    EXPECT_TRUE(folders[4].endsWith(u"/Tessel/Themes/")) << folders[4].toStdString();
}

} // namespace
