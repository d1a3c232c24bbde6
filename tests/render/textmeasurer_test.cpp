#include "render/textmeasurer.h"

#include "render/devicecontext.h"
#include "render/guiapplication.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextMeasurerTest : public testing::Test
{
protected:
    void SetUp() override { EnsureGuiApplication(); }

    static QFont Serif()
    {
        // A face with kerning against spaces: a sum of words is not the
        // advance of the whole line there.
        return TDeviceContextManager::Instance().CreateFont(QStringLiteral("Liberation Serif"), 11);
    }

    static std::vector<std::string> Segments(const QString& text)
    {
        std::vector<std::string> segments;
        TTextMeasurer::ForEachSegment(text, [&](QStringView segment, qsizetype start) {
            EXPECT_EQ(segment, QStringView(text).sliced(start, segment.size()));
            segments.push_back(segment.toString().toStdString());
        });
        return segments;
    }
};

TEST_F(TextMeasurerTest, TextIsCutIntoWordsSpaceRunsAndPiecesOfLongWords)
{
    using TList = std::vector<std::string>;
    EXPECT_EQ(Segments(QStringLiteral("the  quick fox ")),
              (TList{"the", "  ", "quick", " ", "fox", " "}));
    EXPECT_EQ(Segments(QString()), TList{});
    const QString longWord(TTextMeasurer::kMaxSegment * 2 + 3, u'w');
    EXPECT_EQ(Segments(longWord), (TList{std::string(TTextMeasurer::kMaxSegment, 'w'),
                                         std::string(TTextMeasurer::kMaxSegment, 'w'), "www"}));
    // Never between the halves of a surrogate pair or before a combining mark.
    QString pairs(TTextMeasurer::kMaxSegment - 1, u'a');
    pairs += QStringLiteral("\U0001F600b");
    const std::vector<std::string> cut = Segments(pairs);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1], "b");
    QString marked(TTextMeasurer::kMaxSegment, u'a');
    marked += QStringLiteral("\u0301c");
    EXPECT_EQ(Segments(marked),
              (TList{std::string(TTextMeasurer::kMaxSegment, 'a') + "\u0301", "c"}));
}

// Widths are the sum of the words: the same characters measure the same from
// wherever they are measured, with or without the remembered advances, and
// measuring them again shapes nothing.
TEST_F(TextMeasurerTest, RemembersEachWordAndSumsThem)
{
    TTextMeasurer measurer(Serif());
    const QString line = QStringLiteral("To Vienna, AVAT said Yves.");
    qint64 sum = 0;
    TTextMeasurer::ForEachSegment(line, [&](QStringView segment, qsizetype) {
        sum += TTextMeasurer::UncachedAdvance(measurer.Font(), segment);
    });
    EXPECT_EQ(measurer.Advance(line), sum);
    EXPECT_EQ(TTextMeasurer::UncachedAdvance(measurer.Font(), line), sum);
    EXPECT_EQ(measurer.Width(line), TTextMeasurer::ToPixels(sum));

    const qint64 shaped = TTextMeasurer::ShapingCount();
    EXPECT_EQ(measurer.Advance(line), sum);
    EXPECT_EQ(measurer.Advance(QStringView(line).first(8)), measurer.Advance(u"To Vienn"));
    EXPECT_EQ(TTextMeasurer::ShapingCount(), shaped + 1); // only "Vienn" was new
    EXPECT_EQ(measurer.Width(u""), 0);
}

// Painting draws each word from the glyphs the measurer remembers: they give
// exactly the pixels drawing the word's text gives, wherever the word starts
// (between pixels too), in any face and style, with fallback fonts, and
// remembering them shapes nothing the second time.
TEST_F(TextMeasurerTest, RememberedGlyphsDrawAsTheTextDraws)
{
    TDeviceContextManager& manager = TDeviceContextManager::Instance();
    const QFont fonts[] = {
        Serif(),
        manager.CreateFont(QStringLiteral("Liberation Sans"), 13, TFontPitch::Default,
                           fsBold | fsItalic),
        manager.CreateFont(QString(), 9),
    };
    const QString words[] = {QStringLiteral("AVAT"), QStringLiteral("Grüße,"),
                             QStringLiteral("мир"),  QStringLiteral("été"),
                             QStringLiteral("fiשל"), QStringLiteral("中文")};
    const qreal starts[] = {0, 3.25, 17.515625};
    for (const QFont& font : fonts) {
        TTextMeasurer measurer(font);
        for (const QString& word : words) {
            for (const qreal start : starts) {
                SCOPED_TRACE(QStringLiteral("%1 / %2 at %3")
                                 .arg(font.family(), word)
                                 .arg(start)
                                 .toStdString());
                auto paint = [&](auto draw) {
                    QImage picture(120, 40, QImage::Format_ARGB32_Premultiplied);
                    TDeviceContextManager::SetLogicalResolution(picture);
                    picture.fill(Qt::white);
                    QPainter painter(&picture);
                    painter.translate(5, -3);
                    painter.setFont(font);
                    painter.setPen(QColor(30, 60, 90));
                    draw(painter, QPointF(start, 30));
                    return picture;
                };
                const QImage expected =
                    paint([&](QPainter& painter, QPointF at) { painter.drawText(at, word); });
                const QImage drawn = paint([&](QPainter& painter, QPointF at) {
                    for (const QGlyphRun& run : measurer.Glyphs(word))
                        painter.drawGlyphRun(at, run);
                });
                EXPECT_NE(expected, paint([](QPainter&, QPointF) {})) << "nothing drawn";
                EXPECT_EQ(drawn, expected);
            }
        }
    }
    const qint64 shaped = TTextMeasurer::ShapingCount();
    TTextMeasurer measurer(Serif());
    const QList<QGlyphRun> first = measurer.Glyphs(u"Vienna");
    EXPECT_EQ(measurer.Glyphs(u"Vienna"), first);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(TTextMeasurer::ShapingCount(), shaped);
}

} // namespace
