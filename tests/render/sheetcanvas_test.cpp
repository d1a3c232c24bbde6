/*
 * Covers the settings that shape a sheet's look and the canvas that paints with them. The first
 * half stores settings in knots, reads them back and watches the loaded theme follow font size and
 * theme name. The second half paints small pictures through TSheetCanvas and checks them pixel by
 * pixel. A paint runs from BeginPaint through drawing calls in current coordinates to EndPaint,
 * which copies the painted rectangle into the target. The canvas works on the settings object it
 * was given, so a changed font size also reaches its text measurements.
 */
#include "render/sheetcanvas.h"

#include "foundation/error.h"
#include "markup/knot.h"
#include "render/sheetsettings.h"
#include "render/sheettheme.h"

#include "render/guiapplication.h"
#include "testsupport/qtprinters.h"

#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Writer and reader get the same tree options here, so text saved from one knot can be parsed by
// another.
std::unique_ptr<TKnot> SettingsKnot()
{
    auto knot = std::make_unique<TKnot>(QStringLiteral("settings"));
    knot->SetTreeOptions(kSettingsTreeOptions);
    return knot;
}

// --- Settings ---------------------------------------------------------------

TEST(SheetSettings, DefaultsWriteNothing)
{
    // The settings groups attach themselves to this root, which is how one SaveToKnot or
    // LoadFromKnot call reaches both. It is declared first so that it outlives them.
    TProperty root(nullptr, QString());
    TSheetSettings sheet(&root);
    TPrintSettings print(&root);
    EXPECT_EQ(sheet.ThemeName().Value(), QStringLiteral("Default"));
    EXPECT_EQ(sheet.CurrentFontSize(), TSheetFontSize::Normal);
    EXPECT_FALSE(sheet.NonPrintingCharacters().Value());
    EXPECT_EQ(sheet.CaretSize().Value(), 1);
    EXPECT_FALSE(sheet.FocusNew().Value());
    EXPECT_TRUE(sheet.DropDownOnFocusNew().Value());
    EXPECT_TRUE(sheet.IncreaseWorkspaceHeight().Value());
    EXPECT_EQ(print.ThemeName().Value(), QStringLiteral("Default"));
    EXPECT_EQ(FontSizeOf(print.FontSize()), TSheetFontSize::Normal);
    EXPECT_EQ(print.Scale().Value(), 50);

    // Empty groups are skipped when written, so the file holds no knot at all.
    auto knot = SettingsKnot();
    root.SaveToKnot(*knot);
    auto back = SettingsKnot();
    // The knot goes through its text form, so the check covers what a file would really hold and
    // not just the tree in memory.
    back->ParseText(knot->AsMarkup());
    EXPECT_EQ(back->FirstChildKnot(), nullptr) << knot->AsMarkup().toStdString();
}

TEST(SheetSettings, ChangedValuesRoundTripAndDefaultsDropOut)
{
    TProperty root(nullptr, QString());
    TSheetSettings sheet(&root);
    TPrintSettings print(&root);
    sheet.ThemeName().SetValue(QStringLiteral("Night"));
    // The property holds a plain int, but the saved text carries the name, as the check for
    // "Great" shows.
    sheet.FontSize().SetValue(int(TSheetFontSize::Great));
    sheet.NonPrintingCharacters().SetValue(true);
    sheet.CaretSize().SetValue(30); // clamped into 1..20
    sheet.FocusNew().SetValue(true);
    sheet.DropDownOnFocusNew().SetValue(false);
    sheet.IncreaseWorkspaceHeight().SetValue(false);
    print.ThemeName().SetValue(QStringLiteral("Paper"));
    print.FontSize().SetValue(int(TSheetFontSize::Large));
    print.Scale().SetValue(0); // clamped into 1..500

    auto knot = SettingsKnot();
    root.SaveToKnot(*knot);
    auto back = SettingsKnot();
    back->ParseText(knot->AsMarkup());
    ASSERT_FALSE(back->IsCorrupt());
    TKnot* fontSize = back->FindPath(u"Sheet.FontSize");
    ASSERT_NE(fontSize, nullptr);
    EXPECT_EQ(fontSize->ReadString(u"Value"), QStringLiteral("Great"));

    // A second set of objects starts from the defaults, so each changed value found in it must
    // have come from the parsed text.
    TProperty readRoot(nullptr, QString());
    TSheetSettings readSheet(&readRoot);
    TPrintSettings readPrint(&readRoot);
    readRoot.LoadFromKnot(*back);
    EXPECT_EQ(readSheet.ThemeName().Value(), QStringLiteral("Night"));
    EXPECT_EQ(readSheet.CurrentFontSize(), TSheetFontSize::Great);
    EXPECT_TRUE(readSheet.NonPrintingCharacters().Value());
    EXPECT_EQ(readSheet.CaretSize().Value(), 20);
    EXPECT_TRUE(readSheet.FocusNew().Value());
    EXPECT_FALSE(readSheet.DropDownOnFocusNew().Value());
    EXPECT_FALSE(readSheet.IncreaseWorkspaceHeight().Value());
    EXPECT_EQ(readPrint.ThemeName().Value(), QStringLiteral("Paper"));
    EXPECT_EQ(FontSizeOf(readPrint.FontSize()), TSheetFontSize::Large);
    EXPECT_EQ(readPrint.Scale().Value(), 1);

    // Back at the default, a key leaves the file at the next save.
    readSheet.CaretSize().SetValue(1);
    readPrint.Scale().SetValue(50);
    // The knot still holds the old values, so saving has to remove keys that are back at their
    // default; merely not writing them would leave 20 and 1 behind.
    readRoot.SaveToKnot(*back);
    EXPECT_EQ(back->FindPath(u"Sheet.CaretSize"), nullptr);
    EXPECT_EQ(back->FindPath(u"Print.Scale"), nullptr);
    // The print theme is still "Paper", which shows that saving drops single keys and not the
    // whole group.
    EXPECT_NE(back->FindPath(u"Print.Theme"), nullptr);
}

TEST(SheetSettings, StoredScaleOutsideItsRangeIsHeldAtTheBound)
{
    // "Scale" clamps when read; "CaretSize" keeps the general rule of the default.
    auto knot = SettingsKnot();
    knot->ParseText(QStringLiteral("<settings><Print><Scale Value=900/></Print>"
                                   "<Sheet><CaretSize Value=90/></Sheet></settings>"));
    TProperty root(nullptr, QString());
    TSheetSettings sheet(&root);
    TPrintSettings print(&root);
    // Loading treats the two keys differently: a scale of 900 becomes the upper bound 500, while a
    // caret size of 90 is discarded in favour of the default.
    root.LoadFromKnot(*knot);
    EXPECT_EQ(print.Scale().Value(), 500);
    EXPECT_EQ(sheet.CaretSize().Value(), sheet.CaretSize().DefaultValue());
}

TEST(SheetSettings, PrintSettingsGiveAPrintingSheetTheirThemeAndFontSize)
{
    // Both groups work without a parent, so a temporary sheet for printing needs no settings tree.
    TPrintSettings print(nullptr);
    print.ThemeName().SetValue(QStringLiteral("Paper"));
    print.FontSize().SetValue(int(TSheetFontSize::Large));
    TSheetSettings sheet(nullptr);
    print.ApplyTo(sheet);
    EXPECT_EQ(sheet.ThemeName().Value(), QStringLiteral("Paper"));
    EXPECT_EQ(sheet.CurrentFontSize(), TSheetFontSize::Large);
    // ApplyTo has to reach the scaling as well as the stored value: at Large, a size of 10 becomes
    // 14.
    EXPECT_EQ(sheet.ScaleSize(10), 14);
}

class SheetThemeSettingsTest : public testing::Test
{
protected:
    void SetUp() override { EnsureGuiApplication(); }
};

TEST_F(SheetThemeSettingsTest, FontSizeRescalesTheLoadedThemeWhateverChangesIt)
{
    TSheetSettings settings(nullptr);
    // The address is kept to prove later that the same theme object is still in use. The base
    // numbers are copied out, because rescaling changes that object in place.
    const TSheetTheme* loaded = &settings.Theme();
    const int baseSize = loaded->Font(stfValue).size;
    const int basePadding = loaded->Element(steField).Padding().left();
    ASSERT_EQ(basePadding, 9);

    settings.FontSize().SetValue(int(TSheetFontSize::Great));
    const TSheetTheme& great = settings.Theme();
    EXPECT_EQ(&great, loaded) << "scaled again, not reloaded";
    EXPECT_EQ(great.Font(stfValue).size, baseSize + 4);
    // The padding grows from 9 to 16 at this size, whereas the font grows by a fixed 4.
    EXPECT_EQ(great.Element(steField).Padding().left(), 16);

    // Reading the settings file stores values silently; the theme follows anyway.
    auto knot = SettingsKnot();
    knot->ParseText(u"<settings><Sheet><FontSize Value=Large/></Sheet></settings>");
    // The theme goes from Great to Large here. A padding of 12 is what a theme scaled straight to
    // Large has, so scaling must start from the unscaled sizes and not from the current 16.
    settings.LoadFrom(*knot);
    EXPECT_EQ(settings.CurrentFontSize(), TSheetFontSize::Large);
    EXPECT_EQ(settings.Theme().Font(stfValue).size, baseSize + 2);
    EXPECT_EQ(settings.Theme().Element(steField).Padding().left(), 12);
}

TEST_F(SheetThemeSettingsTest, ThemeChangeLoadsTheNamedThemeAgain)
{
    TSheetSettings settings(nullptr);
    settings.FontSize().SetValue(int(TSheetFontSize::Large));
    EXPECT_TRUE(settings.Theme().Problems().isEmpty());

    // No such file: the built-in theme is loaded instead, with the failure noted,
    // and the new theme is scaled as the font size says.
    settings.ThemeName().SetValue(QStringLiteral("No Such Theme"));
    const TSheetTheme& fallback = settings.Theme();
    EXPECT_FALSE(fallback.Problems().isEmpty());
    // 12 and not 9: a theme loaded after the font size was set must be scaled too.
    EXPECT_EQ(fallback.Element(steField).Padding().left(), 12);

    // The lower-case spelling also finds the built-in theme, and the problems noted for the
    // previous theme must not linger.
    settings.ThemeName().SetValue(QStringLiteral("default"));
    EXPECT_TRUE(settings.Theme().Problems().isEmpty());
}

// --- Canvas -----------------------------------------------------------------

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
// The same colours in the type that the canvas takes as arguments; the QRgb constants above are
// for comparing finished pixels.
const TColor kRedValue = MakeColor(255, 0, 0);
const TColor kBlueValue = MakeColor(0, 0, 255);
const TColor kWhiteValue = MakeColor(255, 255, 255);

// Gives each test a fresh canvas on default settings, a way to paint into a small picture, and two
// ways to judge the result: Map for exact colours and ExpectBlend for translucent ones.
class SheetCanvasTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        m_settings = std::make_unique<TSheetSettings>(nullptr);
        m_canvas = std::make_unique<TSheetCanvas>(*m_settings);
    }

    // Paints into a size x size picture at the sheet's origin and answers it.
    template<class Body> QImage Painted(int width, int height, Body&& body)
    {
        // The target starts black and the sheet is filled white, so an area that EndPaint failed
        // to copy stands out. The white fill also replaces the palette's window colour, which
        // differs between systems.
        QImage target(width, height, QImage::Format_ARGB32);
        target.fill(kBlack);
        m_canvas->BeginPaint(QRect(0, 0, width, height));
        m_canvas->FillRectangle(QRect(0, 0, width, height), 0, kWhiteValue, kNoColor);
        body(*m_canvas);
        m_canvas->EndPaint(target);
        return target;
    }

    // One letter per pixel: '.' white, 'x' black, 'r' red, 'b' blue, '?' anything else.
    static QString Map(const QImage& picture)
    {
        // Each row ends with a line break, the last one too, so the expected maps must do the
        // same. A blended edge pixel shows as '?' and makes the comparison fail.
        QString map;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                map += pixel == kWhite   ? u'.'
                       : pixel == kBlack ? u'x'
                       : pixel == kRed   ? u'r'
                       : pixel == kBlue  ? u'b'
                                         : u'?';
            }
            map += u'\n';
        }
        return map;
    }

    static void ExpectBlend(QRgb actual, QRgb overlay)
    {
        // Assumes a white background. An overlay channel of 220 with alpha 190 gives 220 * 190 /
        // 255 + 255 * 65 / 255, about 229. The tolerance of 1 leaves room for integer rounding.
        const double alpha = qAlpha(overlay) / 255.0;
        auto channel = [&](int source) { return source * alpha + 255 * (1 - alpha); };
        EXPECT_NEAR(qRed(actual), channel(qRed(overlay)), 1.0);
        EXPECT_NEAR(qGreen(actual), channel(qGreen(overlay)), 1.0);
        EXPECT_NEAR(qBlue(actual), channel(qBlue(overlay)), 1.0);
    }

    // The canvas is built on a reference to the settings, so they are declared first and destroyed
    // last.
    std::unique_ptr<TSheetSettings> m_settings;
    std::unique_ptr<TSheetCanvas> m_canvas;
};

TEST_F(SheetCanvasTest, MoveOriginAndClipNestAndRestore)
{
    // Larger than the painted rectangle, so the test can also see what lies outside it.
    QImage target(160, 100, QImage::Format_ARGB32);
    target.fill(kBlack);
    TSheetCanvas& canvas = *m_canvas;
    canvas.BeginPaint(QRect(100, 50, 40, 30));
    canvas.FillRectangle(QRect(100, 50, 40, 30), 0, kWhiteValue, kNoColor);
    EXPECT_EQ(canvas.ClipRect(), QRect(100, 50, 40, 30));

    canvas.MoveOrigin(110, 55); // current (0, 0) is sheet (110, 55)
    // The clip stays where it is on the sheet; just its numbers change with the origin: 100 - 110
    // = -10 and 50 - 55 = -5.
    EXPECT_EQ(canvas.ClipRect(), QRect(-10, -5, 40, 30));
    const TCanvasState outer = canvas.SaveState();

    // Moves add up: (110, 55) + (20, 10) = (130, 65).
    canvas.MoveOrigin(20, 10); // current (0, 0) is sheet (130, 65)
    EXPECT_EQ(canvas.Offset(), QPoint(130, 65));
    EXPECT_EQ(canvas.ClipRect(), QRect(-30, -15, 40, 30));
    // On the sheet, this clip covers (130, 65) to (134, 69).
    canvas.IntersectClip(QRect(0, 0, 5, 5));
    EXPECT_EQ(canvas.ClipRect(), QRect(0, 0, 5, 5));
    EXPECT_TRUE(canvas.IsVisible(QRect(4, 4, 3, 3)));
    // The clip ends at column 4, so a rectangle that starts at column 5 merely touches it and does
    // not count as visible.
    EXPECT_FALSE(canvas.IsVisible(QRect(5, 0, 3, 3)));
    // Far larger than the clip on purpose: just 5 x 5 pixels may turn red.
    canvas.FillRectangle(QRect(-10, -10, 30, 30), 0, kRedValue, kNoColor);

    // Brings back the origin and the clip together, undoing both the second move and the narrower
    // clip.
    canvas.RestoreState(outer);
    EXPECT_EQ(canvas.Offset(), QPoint(110, 55));
    EXPECT_EQ(canvas.ClipRect(), QRect(-10, -5, 40, 30));
    canvas.FillRectangle(QRect(-10, -5, 1, 1), 0, kBlueValue, kNoColor); // sheet (100, 50)
    // This spot lies outside the narrower clip, so it stays white if restoring forgets the clip.
    canvas.FillRectangle(QRect(15, 5, 2, 2), 0, kBlueValue, kNoColor);   // sheet (125, 60)
    canvas.EndPaint(target);

    EXPECT_EQ(target.pixel(100, 50), kBlue);
    EXPECT_EQ(target.pixel(126, 61), kBlue) << "the narrower clip is gone after restoring";
    EXPECT_EQ(target.pixel(130, 65), kRed);
    EXPECT_EQ(target.pixel(134, 69), kRed);
    EXPECT_EQ(target.pixel(135, 65), kWhite);
    EXPECT_EQ(target.pixel(129, 69), kWhite);
    EXPECT_EQ(target.pixel(99, 50), kBlack) << "only the painted rectangle is copied";
    // The painted rectangle spans columns 100 to 139, so 140 is the first column that must keep
    // the black of the target.
    EXPECT_EQ(target.pixel(140, 79), kBlack);
    EXPECT_EQ(target.pixel(139, 79), kWhite);

    // The next paint starts afresh.
    canvas.BeginPaint(QRect(0, 0, 8, 8));
    // The earlier paint ended with its origin still moved, and nothing of that may carry over.
    EXPECT_EQ(canvas.Offset(), QPoint());
    EXPECT_EQ(canvas.ClipRect(), QRect(0, 0, 8, 8));
    canvas.EndPaint(target);
}

TEST_F(SheetCanvasTest, PaintStartsWithTheWindowColour)
{
    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(kBlack);
    m_canvas->BeginPaint(QRect(0, 0, 4, 4));
    m_canvas->EndPaint(target);
    // Nothing was drawn, so this colour comes from BeginPaint itself; without it, the target's
    // black or leftovers of an earlier paint would show.
    EXPECT_EQ(target.pixel(2, 2), QGuiApplication::palette().color(QPalette::Base).rgb());
}

TEST_F(SheetCanvasTest, FillRectangleWithoutRadius)
{
    // The outline lies inside the rectangle and takes its outer ring, which leaves 2 x 2 pixels of
    // a 4 x 4 rectangle for the fill. Without an outline the fill covers all 4 x 4.
    struct Case
    {
        const char* name;
        TColor fill;
        TColor outline;
        const char* map;
    } const cases[] = {
        {"outline and fill", kBlueValue, kRedValue,
         "......\n.rrrr.\n.rbbr.\n.rbbr.\n.rrrr.\n......\n"},
        {"fill only", kBlueValue, kNoColor, "......\n.bbbb.\n.bbbb.\n.bbbb.\n.bbbb.\n......\n"},
        {"outline only", kNoColor, kRedValue, "......\n.rrrr.\n.r..r.\n.r..r.\n.rrrr.\n......\n"},
        {"neither", kNoColor, kNoColor, "......\n......\n......\n......\n......\n......\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = Painted(6, 6, [&](TSheetCanvas& canvas) {
            canvas.FillRectangle(QRect(1, 1, 4, 4), 0, c.fill, c.outline);
        });
        EXPECT_EQ(Map(picture), QString::fromUtf8(c.map));
    }
}

TEST_F(SheetCanvasTest, RoundedRectangleStaysInsideItsRectangle)
{
    for (const TColor outline : {kNoColor, kRedValue}) {
        SCOPED_TRACE(outline == kNoColor ? "without outline" : "with outline");
        const QImage picture = Painted(12, 12, [&](TSheetCanvas& canvas) {
            canvas.FillRectangle(QRect(1, 1, 10, 10), 4, kBlueValue, outline);
        });
        // Without an outline the fill has to reach the rectangle's edge itself, so the same edge
        // pixels are checked for blue instead of red.
        const QRgb edge = outline == kNoColor ? kBlue : kRed;
        // The edge is sampled near the middle of a side, away from the corners of radius 4, where
        // smoothing may blend colours. The rectangle spans 1 to 10, so 11 must already be white.
        EXPECT_EQ(picture.pixel(1, 6), edge);
        EXPECT_EQ(picture.pixel(10, 6), edge);
        EXPECT_EQ(picture.pixel(6, 10), edge);
        EXPECT_EQ(picture.pixel(6, 6), kBlue);
        EXPECT_EQ(picture.pixel(1, 1), kWhite) << "rounded corner";
        EXPECT_EQ(picture.pixel(11, 6), kWhite);
        EXPECT_EQ(picture.pixel(6, 11), kWhite);
    }
}

TEST_F(SheetCanvasTest, ColoursResolveSystemColoursFromThePalette)
{
    EXPECT_EQ(ResolveColor(MakeColor(1, 2, 3)), QColor(1, 2, 3));
    // A top byte of FF marks a system colour in these values, and the low byte picks it: 0D gives
    // the highlight colour here, and 08 gives the text colour below.
    EXPECT_EQ(ResolveColor(0xFF00000D), QGuiApplication::palette().color(QPalette::Highlight));
    const QImage picture = Painted(3, 3, [](TSheetCanvas& canvas) {
        canvas.FillRectangle(QRect(0, 0, 3, 3), 0, 0xFF000008, kNoColor);
    });
    EXPECT_EQ(picture.pixel(1, 1), QGuiApplication::palette().color(QPalette::Text).rgb());
}

TEST_F(SheetCanvasTest, DimAndSelectBlendTheThemeColoursOverExactlyTheirRectangle)
{
    const TSheetTheme& theme = m_settings->Theme();
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*paint)(TSheetCanvas&, const QRect&);
        QRgb overlay;
    } const cases[] = {
        {"dim", [](TSheetCanvas& c, const QRect& r) { c.DimRect(r); }, theme.DisabledColor()},
        {"select", [](TSheetCanvas& c, const QRect& r) { c.SelectRect(r, true); },
         theme.SelectionColor()},
        {"inactive select", [](TSheetCanvas& c, const QRect& r) { c.SelectRect(r, false); },
         theme.InactiveSelectionColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = Painted(8, 8, [&](TSheetCanvas& canvas) {
            canvas.MoveOrigin(1, 1);
            c.paint(canvas, QRect(1, 1, 3, 4)); // picture pixels (2, 2) to (4, 5)
        });
        ExpectBlend(picture.pixel(2, 2), c.overlay);
        ExpectBlend(picture.pixel(4, 5), c.overlay);
        // The four white checks are neighbours just beyond the left, right, bottom and top edge,
        // so an overlay one pixel too large fails.
        EXPECT_EQ(picture.pixel(1, 2), kWhite);
        EXPECT_EQ(picture.pixel(5, 5), kWhite);
        EXPECT_EQ(picture.pixel(4, 6), kWhite);
        EXPECT_EQ(picture.pixel(2, 1), kWhite);
    }
    // Pins the colour itself, since the blend checks take their expectation from the same theme.
    EXPECT_EQ(theme.DisabledColor(), qRgba(220, 220, 220, 190));
}

TEST_F(SheetCanvasTest, CaretsAreDottedFocusRectangles)
{
    // Along the rectangle's edge, the pixels where x + y is even are drawn. A double caret adds a
    // second rectangle one pixel further in: a 4 x 4 one has 2 x 2 left for it, but a width of 2
    // leaves 0, so there just the outer one appears.
    struct Case
    {
        const char* name;
        TCaretKind kind;
        QRect rect;
        const char* map;
    } const cases[] = {
        {"single", TCaretKind::Single, QRect(1, 1, 3, 4),
         ".....\n.x.x.\n.....\n.x.x.\n..x..\n.....\n"},
        {"double", TCaretKind::Double, QRect(1, 1, 4, 4),
         "......\n.x.x..\n..x.x.\n.x.x..\n..x.x.\n......\n"},
        {"double without room inside", TCaretKind::Double, QRect(1, 1, 2, 4),
         "....\n.x..\n..x.\n.x..\n..x.\n....\n"},
        {"none", TCaretKind::None, QRect(1, 1, 2, 2), "....\n....\n....\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = QString::fromUtf8(c.map);
        // The picture takes its size from the map: the first line break gives the width and the
        // number of breaks gives the height.
        const int width = int(expected.indexOf(u'\n'));
        const int height = int(expected.count(u'\n'));
        const QImage picture =
            Painted(width, height, [&](TSheetCanvas& canvas) { canvas.DrawCaret(c.kind, c.rect); });
        EXPECT_EQ(Map(picture), expected);
    }
}

TEST_F(SheetCanvasTest, CaptionWidthsAreCachedUntilTheFontChanges)
{
    TSheetCanvas& canvas = *m_canvas;
    const int width = canvas.CaptionTextWidth(QStringLiteral("Paragraph"));
    const int lineHeight = canvas.CaptionLineHeight();
    EXPECT_GT(width, 0);
    // Asking for the same text again must not add an entry, so the count stays at 1.
    EXPECT_EQ(canvas.CaptionTextWidth(QStringLiteral("Paragraph")), width);
    EXPECT_EQ(canvas.CachedCaptionWidthCount(), 1);
    canvas.CaptionTextWidth(QStringLiteral("Table"));
    EXPECT_EQ(canvas.CachedCaptionWidthCount(), 2);

    m_settings->FontSize().SetValue(int(TSheetFontSize::Great));
    // Read before anything is measured again, so a count of 0 shows that the old widths were
    // dropped and not replaced one by one.
    EXPECT_EQ(canvas.CachedCaptionWidthCount(), 0);
    EXPECT_GT(canvas.CaptionTextWidth(QStringLiteral("Paragraph")), width);
    EXPECT_GT(canvas.CaptionLineHeight(), lineHeight);
    EXPECT_EQ(canvas.CachedCaptionWidthCount(), 1);
}

TEST_F(SheetCanvasTest, MeasureValueContent)
{
    TSheetCanvas& canvas = *m_canvas;
    const QMargins padding = canvas.ElementPadding(steField);
    // The expected sizes below are built from these numbers: 9 on each side and 1 + 1 = 2 in
    // height.
    ASSERT_EQ(padding, QMargins(9, 1, 9, 1));
    // The height has to suit both fonts, so the taller line decides.
    const int line = qMax(canvas.CaptionLineHeight(), canvas.ValueLineHeight());
    const QString text = QStringLiteral("value");
    const int textWidth = canvas.ValueTextWidth(text);

    // Without content the width equals the height. An image adds its plain width, with no gap
    // before the text. Height follows the line until the image is taller: (line + 10) + 2 gives
    // line + 12.
    struct Case
    {
        const char* name;
        QSize image;
        QString text;
        QSize expected;
    } const cases[] = {
        {"nothing: a square", QSize(), QString(), QSize(line + 2, line + 2)},
        {"text", QSize(), text, QSize(9 + textWidth + 9, line + 2)},
        {"small image and text", QSize(8, 8), text, QSize(9 + 8 + textWidth + 9, line + 2)},
        {"tall image", QSize(10, line + 10), QString(), QSize(9 + 10 + 9, line + 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canvas.MeasureValueContent(steField, c.image, c.text), c.expected);
    }
}

TEST_F(SheetCanvasTest, DrawValueContentPlacesImageAndText)
{
    const int spacing = m_settings->Theme().Image(stiChar).spacing;
    ASSERT_EQ(spacing, 3);
    // The leftmost column holding a dark text pixel, or -1.
    auto firstInk = [](const QImage& picture) {
        // Columns form the outer loop, so the first dark pixel found is also the leftmost. The
        // threshold of 128 skips the pale fringe of smoothed letters.
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (qGray(picture.pixel(x, y)) < 128)
                    return x;
        return -1;
    };

    // Filled from inside the painting lambda, which captures it by reference.
    QRect imageRect;
    const QImage withImage = Painted(120, 30, [&](TSheetCanvas& canvas) {
        imageRect = canvas.DrawValueContent(steField, QRect(10, 2, 100, 26),
                                            QStringLiteral("Hello"), QSize(16, 16));
    });
    // The image moves left into the padding by the spacing: 10 + 9 - 3 = 16. It is centred in
    // height: 2 + (26 - 16) / 2 = 7.
    EXPECT_EQ(imageRect, QRect(10 + 9 - spacing, 7, 16, 16));
    // The image ends at 16 + 16 = 32, and another 3 pixels of spacing put the text at column 35 or
    // later.
    EXPECT_GE(firstInk(withImage), imageRect.left() + 16 + spacing);

    const QImage textOnly = Painted(120, 30, [&](TSheetCanvas& canvas) {
        imageRect = canvas.DrawValueContent(steField, QRect(10, 2, 100, 26),
                                            QStringLiteral("Hello"), QSize());
    });
    EXPECT_TRUE(imageRect.isNull());
    // Without an image the text starts right after the padding, at 10 + 9 = 19. The two extra
    // columns allow for the blank margin that a letter may have on its left.
    EXPECT_GE(firstInk(textOnly), 19);
    EXPECT_LE(firstInk(textOnly), 21);
}

TEST_F(SheetCanvasTest, ThemeImagesAreDrawnInCurrentCoordinates)
{
    const QSize piece = m_canvas->PieceSize(steErrorSign);
    ASSERT_FALSE(piece.isEmpty());
    const QImage picture = Painted(40, 40, [](TSheetCanvas& canvas) {
        canvas.MoveOrigin(10, 10);
        canvas.DrawThemeImage(steErrorSign, QPoint(5, 5));
    });
    // The moved origin and the given point add up: 10 + 5 = 15 in both directions.
    const QRect expected(QPoint(15, 15), piece);
    bool inkInside = false;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // A pixel that is still white proves nothing, as parts of the sign may be transparent;
            // a changed one must lie within the expected rectangle.
            if (picture.pixel(x, y) == kWhite)
                continue;
            EXPECT_TRUE(expected.contains(x, y)) << x << "," << y;
            inkInside = true;
        }
    }
    // Without this check, a canvas that drew nothing at all would pass.
    EXPECT_TRUE(inkInside);
}

TEST_F(SheetCanvasTest, APictureThatCannotBeMadeIsAnError)
{
    EXPECT_THROW(m_canvas->BeginPaint(QRect(0, 0, 100000, 100000)), TError);
    // A failed start must not leave the canvas in the painting state, as no EndPaint will follow
    // it.
    EXPECT_FALSE(m_canvas->IsPainting());
}

} // namespace
