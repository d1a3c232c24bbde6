/*
 * Checks attribute objects in three stages: how equal values come to share one instance, how a
 * font is realized and measured, and how text, tabs, paragraph bands and bullets are painted. Rich
 * and RichParagraph build shared instances by applying a change to the defaults, and the tests
 * compare the resulting handles, reference counts and the size of the shared list. The measuring
 * tests rely on fonts being realized on first use and dropped when a font field changes. The
 * painting tests draw through a real sheet canvas into an image and read single pixels back, using
 * the measured widths and ascents as the expected geometry.
 */
#include "textor/textattributes.h"

#include "render/devicecontext.h"
#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <functional>
#include <thread>
#include <vector>

namespace {

using TRichChange = std::function<void(TRichTextAttributes&)>;

TRichTextAttributesRef Rich(const TRichChange& change)
{
    // A null base means the change starts from the default values, so applying NoChange must give
    // back the default instance itself.
    return ChangedAttributes<TRichTextAttributes>(nullptr, change);
}

TRichParagraphAttributesRef
RichParagraph(const std::function<void(TRichParagraphAttributes&)>& change)
{
    return ChangedAttributes<TRichParagraphAttributes>(nullptr, change);
}

// Stands for the untouched defaults wherever a table needs a second look to compare against.
void NoChange(TRichTextAttributes&)
{
}

// Colours come in two forms: QRgb is what reading a pixel returns, TColor is what the attribute
// setters and the canvas take.
const QRgb kWhite = qRgb(255, 255, 255);
const TColor kWhiteValue = MakeColor(255, 255, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const TColor kGreenValue = MakeColor(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const TColor kBlueValue = MakeColor(0, 0, 255);
const TColor kRedValue = MakeColor(255, 0, 0);

} // namespace

// --- Sharing ------------------------------------------------------------------

TEST(TextAttributesSharing, EqualValuesShareOneInstanceAndDifferentOnesDoNot)
{
    // Both changes are applied separately to the defaults; same tells whether the two results must
    // be one instance.
    struct Case
    {
        const char* name;
        TRichChange first;
        TRichChange second;
        bool same;
    };
    const Case cases[] = {
        {"bold made twice", [](auto& a) { a.SetStyle(fsBold); },
         [](auto& a) { a.SetStyle(fsBold); }, true},
        {"only the link target differs",
         [](auto& a) {
             // The link flag is set on both sides, so that the target is the only field left to
             // tell them apart.
             a.SetIsLink(true);
             a.SetLinkTarget("a.html");
         },
         [](auto& a) {
             a.SetIsLink(true);
             a.SetLinkTarget("b.html");
         },
         false},
        {"link flag", [](auto& a) { a.SetIsLink(true); }, NoChange, false},
        {"data tag", [](auto& a) { a.SetDataTag("x"); }, NoChange, false},
        {"face name is case-sensitive", [](auto& a) { a.SetFontName("tahoma"); }, NoChange, false},
        {"colour", [](auto& a) { a.SetColor(kRedValue); }, NoChange, false},
        {"background", [](auto& a) { a.SetBackgroundColor(kRedValue); }, NoChange, false},
        {"pitch", [](auto& a) { a.SetPitch(TFontPitch::Fixed); }, NoChange, false},
        {"size set back to the default",
         [](auto& a) {
             // The default size is 8, so the detour over 12 must leave no trace: only the final
             // value decides which instance is used.
             a.SetSize(12);
             a.SetSize(8);
         },
         NoChange, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRichTextAttributesRef first = Rich(c.first);
        const TRichTextAttributesRef second = Rich(c.second);
        // The handles and Equals have to give the same verdict, otherwise equal values would live
        // twice or different ones would be merged.
        EXPECT_EQ(first == second, c.same);
        EXPECT_EQ(first->Equals(*second), c.same);
        EXPECT_TRUE(first->IsShared());
    }
    EXPECT_TRUE(Rich(NoChange) == DefaultRichTextAttributes());
}

TEST(TextAttributesSharing, ChangingOneRunGivesItAnotherInstanceAndLeavesTheOther)
{
    const TRichTextAttributesRef bold = Rich([](auto& a) { a.SetStyle(fsBold); });
    const TRichTextAttributesRef otherRun = Rich([](auto& a) { a.SetStyle(fsBold); });
    // An assertion, because the counts below mean nothing unless both handles hold the same
    // instance. That gives 2: one for bold, one for otherRun.
    ASSERT_TRUE(bold == otherRun);
    EXPECT_EQ(bold->RefCount(), 2);

    // Starts from the bold instance instead of the defaults, so the result keeps the style and
    // adds the colour. The source is shared by two holders and must not be altered: its colour and
    // its count of 2 stay as they were.
    const TRichTextAttributesRef red =
        ChangedAttributes(bold.get(), [](TRichTextAttributes& a) { a.SetColor(kRedValue); });
    EXPECT_FALSE(red == bold);
    EXPECT_EQ(red->Style(), fsBold);
    EXPECT_EQ(red->Color(), kRedValue);
    EXPECT_EQ(bold->Color(), TRichTextAttributes::kWindowTextColor);
    EXPECT_EQ(bold->RefCount(), 2);
}

TEST(TextAttributesSharing, CachesDoNotTakePartInEquality)
{
    // Works on an instance outside the shared list, which may be changed in place. Asking for the
    // ascent fills its cached metrics, while the shared instance made below has the same size but
    // has not been measured.
    auto measured = TAttributes::CreateUnshared(TRichTextAttributes::StaticClass());
    auto& rich = static_cast<TRichTextAttributes&>(*measured);
    rich.SetSize(13);
    ASSERT_GT(rich.Ascent(), 0);
    const TRichTextAttributesRef fresh = Rich([](auto& a) { a.SetSize(13); });
    EXPECT_TRUE(rich.Equals(*fresh));
    // Interning the measured object must find the entry already listed for size 13. If cached
    // metrics counted as part of the value, a second entry would appear.
    EXPECT_TRUE(Interned(rich) == fresh);
}

TEST(TextAttributesSharing, ParagraphAttributesCompareTheirOwnFieldsAndClass)
{
    using TParagraphChange = std::function<void(TRichParagraphAttributes&)>;
    struct Case
    {
        const char* name;
        TParagraphChange change;
        bool sameAsDefault;
    };
    // Each row after the first changes one field, so a field left out of the comparison shows up
    // under its own name.
    const Case cases[] = {
        {"defaults", [](auto&) {}, true},
        {"bullet", [](auto& a) { a.SetBullet(true); }, false},
        {"left indent", [](auto& a) { a.SetLeftIndent(4); }, false},
        {"first indent", [](auto& a) { a.SetFirstIndent(4); }, false},
        {"right indent", [](auto& a) { a.SetRightIndent(4); }, false},
        {"alignment", [](auto& a) { a.SetAlignment(paCenter); }, false},
        {"background", [](auto& a) { a.SetBackgroundColor(kBlueValue); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RichParagraph(c.change) == DefaultRichParagraphAttributes(), c.sameAsDefault);
    }
    // Same field values, different classes.
    const TParagraphAttributesRef plain = Interned(TParagraphAttributes());
    // The class is part of the value: a plain and a rich object with the same fields stay two
    // instances. The cast to the derived class therefore gives an empty handle for the plain one,
    // while the cast to the base class hands back the same rich instance.
    EXPECT_FALSE(plain == DefaultRichParagraphAttributes());
    EXPECT_FALSE(plain->Equals(*DefaultRichParagraphAttributes()));
    EXPECT_FALSE(AttributesCast<TRichParagraphAttributes>(plain));
    EXPECT_TRUE(AttributesCast<TParagraphAttributes>(DefaultRichParagraphAttributes()) ==
                DefaultRichParagraphAttributes());
}

TEST(TextAttributesSharing, TheListForgetsAnInstanceWithItsLastHolder)
{
    // Other instances, such as the defaults, may already be listed, so the test compares with this
    // starting count and not with zero. It needs a size nobody else holds; an entry already
    // present for 31 would keep the count from rising.
    const int before = TAttributes::SharedCount();
    {
        const TRichTextAttributesRef first = Rich([](auto& a) { a.SetSize(31); });
        EXPECT_EQ(TAttributes::SharedCount(), before + 1);
        // Copying a handle raises the reference count but adds nothing to the list.
        const TRichTextAttributesRef second = first;
        EXPECT_EQ(first->RefCount(), 2);
        // Interning a shared instance answers the instance itself.
        EXPECT_TRUE(first->Intern() == first);
    }
    EXPECT_EQ(TAttributes::SharedCount(), before);

    // The earlier entry went away with its last handle, so the same value is listed anew, with
    // this handle as its sole holder.
    const TRichTextAttributesRef again = Rich([](auto& a) { a.SetSize(31); });
    EXPECT_EQ(TAttributes::SharedCount(), before + 1);
    EXPECT_EQ(again->RefCount(), 1);
}

TEST(TextAttributesSharing, StoringReportsWhetherTheHeldInstanceChanged)
{
    const TRichTextAttributesRef big = Rich([](auto& a) { a.SetSize(40); });
    const TRichTextAttributesRef small = Rich([](auto& a) { a.SetSize(5); });
    // Walks one slot through empty, big, big again, small and empty. Store answers true just when
    // the held instance is replaced, and the counts show that the old one is released and the new
    // one retained: big goes 1, 2, 2, 1 and small goes 1, 2, 1.
    TTextAttributesRef slot;
    EXPECT_FALSE(slot.Store(nullptr));
    EXPECT_TRUE(slot.Store(big));
    EXPECT_EQ(big->RefCount(), 2);
    EXPECT_FALSE(slot.Store(big));
    EXPECT_EQ(big->RefCount(), 2);
    EXPECT_TRUE(slot.Store(small));
    EXPECT_EQ(big->RefCount(), 1);
    EXPECT_EQ(small->RefCount(), 2);
    EXPECT_TRUE(slot.Store(nullptr));
    EXPECT_EQ(small->RefCount(), 1);
}

TEST(TextAttributesSharing, ThreadsInterningEqualValuesAgreeOnOneInstance)
{
    constexpr int kThreads = 8;
    constexpr int kLooks = 10;
    constexpr int kRounds = 300;
    const int before = TAttributes::SharedCount();
    // Sized for all threads before any starts, so the outer vector never moves and each thread
    // appends only to its own inner vector. That is why no lock is needed here.
    std::vector<std::vector<TRichTextAttributesRef>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&kept, t] {
            // Churn: interning and dropping races the last release of other threads.
            for (int round = 0; round < kRounds; ++round) {
                // The thread number shifts the sequence so that neighbours meet on the same look:
                // thread 1 in round 0 and thread 0 in round 1 both use look 1. One thread may thus
                // be interning a value just as another drops the last handle to it.
                const int look = (round + t) % kLooks;
                const TRichTextAttributesRef held =
                    Rich([look](auto& a) { a.SetSize(100 + look); });
                // A wrong value ends the process at once, since it means the handle no longer
                // refers to the instance that was asked for.
                if (held->Size() != 100 + look)
                    std::abort();
            }
            // After the churn each thread keeps one handle per look, which gives the main thread a
            // settled state to inspect.
            for (int look = 0; look < kLooks; ++look)
                kept[t].push_back(Rich([look](auto& a) { a.SetSize(100 + look); }));
        });
    }
    // All threads must be finished before kept and the counts are read.
    for (std::thread& thread : threads)
        thread.join();
    for (int look = 0; look < kLooks; ++look) {
        SCOPED_TRACE(look);
        for (int t = 1; t < kThreads; ++t)
            EXPECT_TRUE(kept[t][look] == kept[0][look]);
        // The churn handles are gone by now, so the holders are exactly the 8 kept ones. A
        // reference lost or released twice during the race would show as another number.
        EXPECT_EQ(kept[0][look]->RefCount(), kThreads);
    }
    // 80 handles are alive, but they share 10 entries.
    EXPECT_EQ(TAttributes::SharedCount(), before + kLooks);
    kept.clear();
    EXPECT_EQ(TAttributes::SharedCount(), before);
}

// --- Measuring ----------------------------------------------------------------

TEST(RichTextAttributesMeasuring, DefaultsMeasureTahomaAtEightPointsOnTheLogicalResolution)
{
    const TRichTextAttributes& defaults = *DefaultRichTextAttributes();
    // 8 points at 96 dpi, rounded.
    EXPECT_EQ(defaults.Font().pixelSize(), 11);
    const TDeviceContextManager& manager = TDeviceContextManager::Instance();
    const QFontMetricsF metrics = manager.Metrics(manager.CreateFont("Tahoma", 8));
    // The average width is rounded before it is multiplied: 5.4 would give 8 * 5 = 40, not 43.
    EXPECT_EQ(defaults.TabWidth(), 8 * qRound(metrics.averageCharWidth()));
    EXPECT_GT(defaults.TabWidth(), 0);
    // Ascent and descent are whole numbers while the metrics height may be fractional, hence the
    // tolerance.
    EXPECT_NEAR(defaults.Ascent() + defaults.Descent(), metrics.height(), 2.0);

    const TRichTextAttributesRef large = Rich([](auto& a) { a.SetSize(16); });
    // 16 * 96 / 72 is 21.33, which rounds to 21. It is not twice the 11 pixels of size 8, because
    // each size is rounded on its own.
    EXPECT_EQ(large->Font().pixelSize(), 21);
    EXPECT_GT(large->Ascent(), defaults.Ascent());
    EXPECT_GT(large->TabWidth(), defaults.TabWidth());
}

TEST(RichTextAttributesMeasuring, TextWidthMeasuresControlCharactersAsReplacementGlyphs)
{
    const TRichTextAttributes& a = *DefaultRichTextAttributes();
    const QFont font = a.Font();
    const TDeviceContextManager& manager = TDeviceContextManager::Instance();
    EXPECT_EQ(a.TextWidth(u""), 0);
    EXPECT_EQ(a.TextWidth(u"Hello world"), manager.TextWidth(font, u"Hello world"));
    const QString stored = QStringLiteral("a\u0007b");
    // The control character is measured as U+FFFD and so takes up room instead of vanishing. The
    // substitution must not reach the caller's string, which still holds code 7 afterwards.
    EXPECT_EQ(a.TextWidth(stored), a.TextWidth(u"a\uFFFDb"));
    EXPECT_GT(a.TextWidth(stored), a.TextWidth(u"ab"));
    EXPECT_EQ(stored.at(1).unicode(), 7);
    // A part of a longer text is measured as its own run.
    EXPECT_EQ(a.TextWidth(QStringView(u"Hello world").left(5)), a.TextWidth(u"Hello"));
}

TEST(RichTextAttributesMeasuring, OnlyARealChangeOfAFontFieldDropsTheFont)
{
    TRichTextAttributes a;
    // Asking for a metric realizes the font, which the next lines need as their starting point.
    const int smallAscent = a.Ascent();
    ASSERT_TRUE(a.HasRealizedFont());
    // 8 is already the size, and colour is no font field, so neither call may cost the realized
    // font.
    a.SetSize(8);
    EXPECT_TRUE(a.HasRealizedFont());
    a.SetColor(kRedValue);
    EXPECT_TRUE(a.HasRealizedFont());
    a.SetSize(24);
    EXPECT_FALSE(a.HasRealizedFont());
    // Measuring after the drop realizes the font again at the new size; stale metrics would still
    // answer the small ascent.
    EXPECT_GT(a.Ascent(), smallAscent);
    a.SetStyle(fsBold | fsItalic);
    EXPECT_FALSE(a.HasRealizedFont());
    EXPECT_TRUE(a.Font().bold());
    EXPECT_TRUE(a.Font().italic());

    // A copy takes the metrics with the value and answers them without a font.
    TRichTextAttributes copy;
    copy.Assign(a);
    EXPECT_FALSE(copy.HasRealizedFont());
    // Both metrics must come from the copied values. The last check shows that asking for them did
    // not realize a font in the copy.
    EXPECT_EQ(copy.Ascent(), a.Ascent());
    EXPECT_EQ(copy.TabWidth(), a.TabWidth());
    EXPECT_FALSE(copy.HasRealizedFont());
}

namespace {

// Counts the brackets the setters open and close.
class TBracketCountingAttributes final : public TRichTextAttributes
{
public:
    int opened = 0;
    int closed = 0;

protected:
    // Neither override calls the base version, yet the test below still expects a new value to
    // drop the font, so the setters must not depend on these hooks for that.
    void Changing() override { ++opened; }
    void Changed() override { ++closed; }
};

} // namespace

// Each font setter given the value it holds is no change: it opens no bracket
// it does not close and keeps the font; a new value is one closed bracket.
TEST(RichTextAttributesMeasuring, FontSettersBracketOnlyARealChange)
{
    struct Case
    {
        const char* name;
        TRichChange setCurrent;
        TRichChange setNew;
    };
    // Every setNew must really differ from the default. The charset is one higher, cast back to a
    // byte, so even 255 would wrap to 0 and still be a different value.
    const Case cases[] = {
        {"font name", [](auto& a) { a.SetFontName(a.FontName()); },
         [](auto& a) { a.SetFontName(QStringLiteral("Courier")); }},
        {"size", [](auto& a) { a.SetSize(a.Size()); }, [](auto& a) { a.SetSize(a.Size() + 3); }},
        {"style", [](auto& a) { a.SetStyle(a.Style()); }, [](auto& a) { a.SetStyle(fsBold); }},
        {"charset", [](auto& a) { a.SetCharset(a.Charset()); },
         [](auto& a) { a.SetCharset(quint8(a.Charset() + 1)); }},
        {"pitch", [](auto& a) { a.SetPitch(a.Pitch()); },
         [](auto& a) { a.SetPitch(TFontPitch::Fixed); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each row starts the counters at zero. Measuring it first gives it a
        // font, without which the later checks on keeping or dropping one would prove nothing.
        TBracketCountingAttributes a;
        a.Ascent();
        c.setCurrent(a);
        // Equal counts alone would also accept a bracket opened and closed; together with zero
        // closed they show that no hook ran.
        EXPECT_EQ(a.opened, a.closed);
        EXPECT_EQ(a.closed, 0);
        EXPECT_TRUE(a.HasRealizedFont());
        c.setNew(a);
        EXPECT_EQ(a.opened, 1);
        EXPECT_EQ(a.closed, 1);
        EXPECT_FALSE(a.HasRealizedFont());
    }
}

TEST(RichTextAttributesMeasuring, ThreadsRealizingOneFontAgreeOnItsMetrics)
{
    const TRichTextAttributesRef shared = Rich([](auto& a) { a.SetSize(27); });
    // The threads are meant to compete for the first realization, so the instance must not have a
    // font yet.
    ASSERT_FALSE(shared->HasRealizedFont());
    constexpr int kThreads = 6;
    // Each thread writes its own preallocated slot, so the results need no lock.
    std::vector<std::array<int, 3>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            results[t] = {shared->Ascent(), shared->TabWidth(), shared->TextWidth(u"threads")};
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read after all threads have joined, from the same instance, so that a thread which saw
    // half-finished metrics stands out.
    const std::array<int, 3> expected = {shared->Ascent(), shared->TabWidth(),
                                         shared->TextWidth(u"threads")};
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}

TEST(RichParagraphAttributesLayout, ABulletWidensTheLeftIndentByOneTabOfTheMark)
{
    const TRichTextAttributes& mark = *DefaultRichTextAttributes();
    const TRichParagraphAttributesRef plain = RichParagraph([](auto& a) {
        a.SetLeftIndent(6);
        a.SetFirstIndent(3);
        a.SetRightIndent(9);
    });
    // Changed from plain, so the three indents carry over and the bullet is the only difference.
    const TRichParagraphAttributesRef bulleted =
        ChangedAttributes(plain.get(), [](TRichParagraphAttributes& a) { a.SetBullet(true); });
    EXPECT_EQ(plain->LeftIndentOf(&mark), 6);
    EXPECT_EQ(bulleted->LeftIndentOf(&mark), 6 + mark.TabWidth());
    // Without mark attributes there is no tab width to add, so the bullet leaves the indent at 6.
    EXPECT_EQ(bulleted->LeftIndentOf(nullptr), 6);
    EXPECT_EQ(bulleted->FirstIndentOf(), 3);
    EXPECT_EQ(bulleted->RightIndentOf(&mark), 9);
    const TParagraphAttributesRef base = Interned(TParagraphAttributes());
    EXPECT_EQ(base->LeftIndentOf(&mark), 0);
}

// --- Painting -----------------------------------------------------------------

class TextAttributesPaintTest : public testing::Test
{
protected:
    TextAttributesPaintTest() : m_canvas(m_settings) {}

    // Runs the body between BeginPaint and EndPaint on white paper and returns the finished
    // picture. The target starts black, so an area the canvas fails to cover would not pass for
    // paper: InkBounds would report it as ink.
    template<class Body> QImage Painted(Body&& body)
    {
        QImage target(kWidth, kHeight, QImage::Format_ARGB32);
        target.fill(Qt::black);
        m_canvas.BeginPaint(QRect(0, 0, kWidth, kHeight));
        m_canvas.FillRectangle(QRect(0, 0, kWidth, kHeight), 0, kWhiteValue, kNoColor);
        body(m_canvas);
        m_canvas.EndPaint(target);
        return target;
    }

    // The smallest rectangle holding every pixel that is neither of the two colours.
    static QRect InkBounds(const QImage& picture, QRgb paper, QRgb background)
    {
        // Starts as a null rectangle, which takes on the first pixel united with it. Without any
        // ink it stays equal to QRect(), and the callers test for that. Passing white for both
        // colours makes everything except bare paper count.
        QRect bounds;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (pixel != paper && pixel != background)
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    }

    static QRgb BlendOverWhite(QRgb overlay)
    {
        // Mixes an overlay with straight alpha over white. A black overlay with alpha 51 has a
        // share of 0.2, so each channel becomes 0 * 0.2 + 255 * 0.8 = 204.
        const double alpha = qAlpha(overlay) / 255.0;
        auto channel = [&](int source) { return qRound(source * alpha + 255 * (1 - alpha)); };
        return qRgb(channel(qRed(overlay)), channel(qGreen(overlay)), channel(qBlue(overlay)));
    }

    static void ExpectNear(QRgb actual, QRgb expected)
    {
        // Allows one step per channel, as the canvas may round a blend differently from
        // BlendOverWhite.
        EXPECT_NEAR(qRed(actual), qRed(expected), 1);
        EXPECT_NEAR(qGreen(actual), qGreen(expected), 1);
        EXPECT_NEAR(qBlue(actual), qBlue(expected), 1);
    }

    static constexpr int kWidth = 160;
    static constexpr int kHeight = 50;
    // A row well taller than the glyphs, so its corners hold no ink.
    const QRect m_row{0, 5, kWidth, 30};
    // The row covers pixel rows 5 to 34, which leaves 19 above the baseline and 10 below it.
    const int m_baseline = 24;
    // Must stay declared before the canvas: members are constructed in declaration order, and the
    // canvas is built from these settings.
    TSheetSettings m_settings{nullptr};
    TSheetCanvas m_canvas;
};

TEST_F(TextAttributesPaintTest, TextLiesOnTheBaselineOverItsBackgroundAndReportsItsWidth)
{
    const TRichTextAttributesRef a = Rich([](auto& r) {
        r.SetColor(kRedValue);
        r.SetBackgroundColor(kGreenValue);
        r.SetSize(12);
    });
    const int x = 20;
    int width = 0;
    const QImage picture = Painted([&](TSheetCanvas& canvas) {
        width = a->PaintText(canvas, 0, 0, u"Hello", m_baseline, x, m_row);
    });
    EXPECT_EQ(width, a->TextWidth(u"Hello"));
    ASSERT_GT(width, 0);

    // The background covers the run's extent across the row, nothing more.
    EXPECT_EQ(picture.pixel(x, m_row.top()), kGreen);
    // The last covered column is x + width - 1. With x = 20 and a width of 30, column 49 is green
    // and column 50 is paper again.
    EXPECT_EQ(picture.pixel(x + width - 1, m_row.bottom()), kGreen);
    EXPECT_EQ(picture.pixel(x - 1, m_row.top()), kWhite);
    EXPECT_EQ(picture.pixel(x + width, m_row.bottom()), kWhite);
    EXPECT_EQ(picture.pixel(x, m_row.top() - 1), kWhite);
    EXPECT_EQ(picture.pixel(x, m_row.bottom() + 1), kWhite);

    // Paper and background are both left out, so what remains are the glyph pixels, including
    // their softened edges.
    const QRect ink = InkBounds(picture, kWhite, kGreen);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), x);
    EXPECT_LE(ink.right(), x + width);
    // With an ascent of 16 the ink may start no higher than row 24 - 16 = 8. The last check also
    // wants it to start by row 16, which catches text drawn too low.
    EXPECT_GE(ink.top(), m_baseline - a->Ascent());
    EXPECT_LE(ink.bottom(), m_baseline + a->Descent());
    // Capital letters stand on the baseline.
    EXPECT_LE(ink.top(), m_baseline - a->Ascent() / 2);
}

TEST_F(TextAttributesPaintTest, ControlCharactersAreDrawnAsReplacementGlyphs)
{
    const TRichTextAttributes& a = *DefaultRichTextAttributes();
    const QString stored = QStringLiteral("a\u0007b");
    int storedWidth = 0;
    const QImage withControl = Painted([&](TSheetCanvas& canvas) {
        storedWidth = a.PaintText(canvas, 0, 0, stored, m_baseline, 10, m_row);
    });
    const QImage withReplacement = Painted([&](TSheetCanvas& canvas) {
        a.PaintText(canvas, 0, 0, u"a\uFFFDb", m_baseline, 10, m_row);
    });
    EXPECT_EQ(storedWidth, a.TextWidth(u"a\uFFFDb"));
    // Compares the whole pictures, so the glyph, its position and everything after it must agree,
    // not just the reported width.
    EXPECT_TRUE(withControl == withReplacement);
    EXPECT_EQ(stored.at(1).unicode(), 7);
}

TEST_F(TextAttributesPaintTest, SelectedTextAndTabsGetTheSelectionInTheFocusColour)
{
    const TRichTextAttributes& a = *DefaultRichTextAttributes();
    // The expected colours come from the same settings the canvas was built with, so the test
    // holds for whatever colours the theme has.
    const TSheetTheme& theme = m_settings.Theme();
    struct Case
    {
        const char* name;
        TTextPaintFlags flags;
        QRgb expected;
    };
    // The default attributes paint no background of their own, so a corner of the row shows either
    // bare paper or the selection over it. The unfocused flag only picks the colour and must do
    // nothing without the selected flag.
    const Case cases[] = {
        {"not selected", 0, kWhite},
        {"selected, focused", tpfSelected, BlendOverWhite(theme.SelectionColor())},
        {"selected, unfocused", tpfSelected | tpfUnfocused,
         BlendOverWhite(theme.InactiveSelectionColor())},
        {"unfocused alone selects nothing", tpfUnfocused, kWhite},
    };
    const int x = 30;
    const int tabX = 100;
    const int tabWidth = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0;
        const QImage picture = Painted([&](TSheetCanvas& canvas) {
            width = a.PaintText(canvas, 0, c.flags, u"Text", m_baseline, x, m_row);
            a.PaintTabs(canvas, 0, c.flags, tabWidth, m_baseline, tabX, m_row);
        });
        // Blended pixels are compared with a tolerance, but the columns just outside must be
        // exactly white, since nothing may touch them.
        ExpectNear(picture.pixel(x, m_row.top()), c.expected);
        ExpectNear(picture.pixel(x + width - 1, m_row.bottom()), c.expected);
        EXPECT_EQ(picture.pixel(x + width, m_row.top()), kWhite);
        ExpectNear(picture.pixel(tabX, m_row.top()), c.expected);
        ExpectNear(picture.pixel(tabX + tabWidth - 1, m_row.bottom()), c.expected);
        EXPECT_EQ(picture.pixel(tabX + tabWidth, m_row.top()), kWhite);
        EXPECT_EQ(picture.pixel(tabX - 1, m_row.top()), kWhite);
    }
}

TEST_F(TextAttributesPaintTest, TabsFillTheirBackgroundAndDrawNothingElse)
{
    const TRichTextAttributesRef a = Rich([](auto& r) { r.SetBackgroundColor(kGreenValue); });
    const QImage picture = Painted(
        [&](TSheetCanvas& canvas) { a->PaintTabs(canvas, 0, 0, 40, m_baseline, 50, m_row); });
    // Two readings of one picture: nothing but white and green exists, and everything that is not
    // white spans exactly columns 50 to 89 over the full row height.
    EXPECT_EQ(InkBounds(picture, kWhite, kGreen), QRect());
    EXPECT_EQ(InkBounds(picture, kWhite, kWhite), QRect(50, m_row.top(), 40, m_row.height()));
}

TEST_F(TextAttributesPaintTest, ParagraphBackgroundFillsTheBandBetweenTheIndents)
{
    const TRichParagraphAttributesRef p = RichParagraph([](auto& a) {
        a.SetBackgroundColor(kBlueValue);
        a.SetLeftIndent(5);
        a.SetRightIndent(7);
    });
    const QRect paragraph(0, 10, 100, 20);
    const QImage picture = Painted([&](TSheetCanvas& canvas) {
        // The 14 and 5 are the first row's height and x position, which matter for a bullet; this
        // paragraph has none, so only the band may appear.
        p->PaintParagraphBackground(canvas, 0, 14, 5, DefaultRichTextAttributes().get(), paragraph);
    });
    // The band is 100 - 5 - 7 = 88 wide and covers columns 5 to 92, over the paragraph's full
    // height.
    EXPECT_EQ(InkBounds(picture, kWhite, kWhite), QRect(5, 10, 100 - 5 - 7, 20));
    EXPECT_EQ(InkBounds(picture, kWhite, kBlue), QRect());

    // The defaults paint nothing at all.
    const QImage plain = Painted([&](TSheetCanvas& canvas) {
        DefaultRichParagraphAttributes()->PaintParagraphBackground(
            canvas, 0, 14, 5, DefaultRichTextAttributes().get(), paragraph);
    });
    EXPECT_EQ(InkBounds(plain, kWhite, kWhite), QRect());
}

TEST_F(TextAttributesPaintTest, TheBulletSitsHalfATabLeftOfTheFirstRowOnItsBaseline)
{
    const TRichTextAttributesRef mark = Rich([](auto& a) {
        a.SetColor(kRedValue);
        a.SetSize(12);
    });
    const TRichParagraphAttributesRef p = RichParagraph([](auto& a) { a.SetBullet(true); });
    const QRect paragraph(0, 10, kWidth, 30);
    const int firstRowHeight = mark->Ascent() + mark->Descent();
    // The paragraph has no indent of its own, so the first row starts one tab width of the mark
    // from the left.
    const int firstRowX = p->LeftIndentOf(mark.get());
    const QImage picture = Painted([&](TSheetCanvas& canvas) {
        p->PaintParagraphBackground(canvas, 0, firstRowHeight, firstRowX, mark.get(), paragraph);
    });
    const QRect ink = InkBounds(picture, kWhite, kWhite);
    ASSERT_FALSE(ink.isEmpty());
    // With a tab width of 56 the row starts at 56 and the bullet at 28, and its ink must end
    // before column 56.
    const int bulletX = firstRowX - mark->TabWidth() / 2;
    EXPECT_GE(ink.left(), bulletX);
    EXPECT_LE(ink.right(), bulletX + mark->TextWidth(u"\u2022"));
    EXPECT_LT(ink.right(), firstRowX);
    EXPECT_GE(ink.top(), paragraph.top());
    // The row height is ascent plus descent, so taking off the descent leaves the baseline, one
    // ascent below the top. The dot may not reach below it.
    EXPECT_LE(ink.bottom(), paragraph.top() + firstRowHeight - mark->Descent());
}
