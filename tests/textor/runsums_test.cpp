#include "textor/runsums.h"

#include <QString>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TRichTextAttributesRef SerifAttributes()
{
    // Kerning against spaces: a stretch is not the sum of its characters.
    return TRichTextAttributes::Make(QStringLiteral("Liberation Serif"), 11);
}

// Every stretch that the sums can measure measures what TextWidth says, and
// as many of them as a fresh set of sums of the text can.
void ExpectMeasuresLikeTextWidth(const TRunSums& sums, const QString& text)
{
    const TRunSums fresh(sums.Attributes(), text);
    for (int index = 0; index < text.size(); ++index) {
        for (int count = 1; index + count <= text.size(); ++count) {
            const std::optional<int> width = sums.Width(text, index, count);
            ASSERT_EQ(width.has_value(), fresh.Width(text, index, count).has_value())
                << index << "+" << count;
            if (width) {
                ASSERT_EQ(*width,
                          sums.Attributes()->TextWidth(QStringView(text).sliced(index, count)))
                    << index << "+" << count;
            }
        }
    }
}

} // namespace

TEST(RunSums, MeasureEveryStretchThatStartsOnASegmentAsTextWidthDoes)
{
    const QString texts[] = {
        QStringLiteral("To Vienna,  AVAT said Yves. "),
        QString(70, u'w') + QStringLiteral(" x\u0007y  z"),
        QStringLiteral("   "),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const TRunSums sums(SerifAttributes(), text);
        ASSERT_TRUE(sums.IsUsable());
        ExpectMeasuresLikeTextWidth(sums, text);
        EXPECT_TRUE(sums.Width(text, 0, 1).has_value());
    }
    // Inside a word there is no sum to start from.
    EXPECT_FALSE(TRunSums(SerifAttributes(), texts[0]).Width(texts[0], 1, 1).has_value());
    EXPECT_FALSE(TRunSums(nullptr, texts[0]).IsUsable());
}

// Sums brought up to date edit by edit agree with sums made afresh: typing and
// deleting inside words, at their edges, across spaces and in a long word.
TEST(RunSums, EditsKeepTheSumsOfTheTextTheyMake)
{
    QString text = QStringLiteral("The quick brown fox ") + QString(40, u'k') +
                   QStringLiteral(" jumps  over the lazy dog.");
    TRunSums sums(SerifAttributes(), text);
    std::mt19937 random(9);
    const QString pieces[] = {QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("ab cd"),
                              QStringLiteral("  "), QString(35, u'q')};
    for (int step = 0; step < 40; ++step) {
        const int index = int(random() % unsigned(text.size() + 1));
        if (step % 3 == 2 && index < text.size()) {
            const int count =
                1 + int(random() % unsigned(std::min<qsizetype>(12, text.size() - index)));
            text.remove(index, count);
            sums.Update(text, index, count, 0);
        } else {
            const QString& piece = pieces[random() % std::size(pieces)];
            text.insert(index, piece);
            sums.Update(text, index, 0, int(piece.size()));
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + text.toStdString());
        ExpectMeasuresLikeTextWidth(sums, text);
    }
}
