/*
 * Runs thousands of random edits on a text object and on a plain string side by side, and compares
 * the two after every step. TPlainModel keeps the whole text in one string with a parallel list of
 * attribute numbers, so each edit is a simple insert or erase there. Random places are drawn from
 * the model, turned into positions of the text object for the edit and into global offsets for the
 * model. Both sides must receive the same edit before text, paragraph count, attributes and index
 * conversions are compared.
 */
#include "textor/textor.h"

#include "testsupport/qtprinters.h"
#include "textortestsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The same text as one string: '\n' marks a paragraph break, U+FFFC an
// element; attrs holds an attribute number for every code unit (breaks -1).
struct TPlainModel
{
    QString text;
    // Must keep the same length as text; every edit changes both at the same offset.
    std::vector<int> attrs;

    int ParagraphCount() const { return int(text.count(u'\n')) + 1; }
    // Global offset of (paragraph, offset).
    int Offset(TTextIndex index) const
    {
        // Skips one break for each earlier paragraph. In "ab\ncd" the index (1, 1) first moves to
        // 3, just behind the break, and then gives 4. The paragraph must exist, because a failed
        // search would start over at 0.
        int at = 0;
        for (int p = 0; p < index.paragraph; ++p)
            at = int(text.indexOf(u'\n', at)) + 1;
        return at + index.offset;
    }
    int ParagraphLength(int paragraph) const
    {
        const int start = Offset(TTextIndex{paragraph, 0});
        // The last paragraph has no closing break, so its end is the end of the text.
        const qsizetype end = text.indexOf(u'\n', start);
        return int((end < 0 ? text.size() : end) - start);
    }
    QString PlainText(int from, int to) const
    {
        // Elements contribute no characters to plain text, and each break is written as CR LF, the
        // form expected from the text object.
        QString out = text.mid(from, to - from);
        out.remove(QChar(0xFFFC));
        out.replace(u'\n', QStringLiteral("\r\n"));
        return out;
    }
};

} // namespace

TEST(TextorRandom, ThousandsOfEditsAgreeWithAPlainStringModel)
{
    // The fixed seed repeats the same sequence on each run with the same library, so a failing
    // step can be reached again.
    std::mt19937 random(20240611);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const TTextAttributesRef attributeSets[] = {nullptr, BoldAttributes(), ItalicAttributes()};

    TTestTextor textor;
    TPlainModel model;
    // The paragraph is picked first because it limits the offset. Both bounds are inclusive, so
    // the place behind the last character is drawn too.
    auto randomIndex = [&] {
        const int paragraph = pick(0, model.ParagraphCount() - 1);
        return TTextIndex{paragraph, pick(0, model.ParagraphLength(paragraph))};
    };

    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        const TTextIndex index = randomIndex();
        const int at = model.Offset(index);
        // Of ten values, 0 to 4 insert text, 5 splits, 6 inserts an element, 7 and 8 delete, and 9
        // applies attributes.
        const int kind = pick(0, 9);
        const int attribute = pick(0, 2);
        if (kind <= 4) {
            // Text with the odd tab and line break.
            static const char16_t alphabet[] = u"abc d\t\r\n";
            QString text;
            for (int n = pick(1, 6); n > 0; --n)
                text += QChar(alphabet[pick(0, 7)]);
            textor.InsertText(At(textor, index.paragraph, index.offset), text,
                              attributeSets[attribute]);
            // CR LF and LF CR are one break, read from the left.
            QString modelText;
            // A pair counts as one break only if its two characters differ: CR LF CR gives two
            // breaks, and LF LF also gives two.
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar ch = text[i];
                if (ch == u'\r' || ch == u'\n') {
                    modelText += u'\n';
                    if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') &&
                        text[i + 1] != ch)
                        ++i;
                } else {
                    modelText += ch;
                }
            }
            model.text.insert(at, modelText);
            std::vector<int> inserted;
            for (QChar ch : modelText)
                inserted.push_back(ch == u'\n' ? -1 : attribute);
            model.attrs.insert(model.attrs.begin() + at, inserted.begin(), inserted.end());
        } else if (kind == 5) {
            textor.SplitParagraph(At(textor, index.paragraph, index.offset), nullptr);
            model.text.insert(at, u'\n');
            model.attrs.insert(model.attrs.begin() + at, -1);
        } else if (kind == 6) {
            textor.InsertElement(At(textor, index.paragraph, index.offset), new TTestEmbedded,
                                 attributeSets[attribute]);
            model.text.insert(at, QChar(0xFFFC));
            model.attrs.insert(model.attrs.begin() + at, attribute);
        } else {
            // May lie before the first place, so DeleteRange is also given reversed ranges, while
            // ApplyAttributes below gets its ends in order.
            const TTextIndex other = randomIndex();
            const int otherAt = model.Offset(other);
            const TTextRange range{At(textor, index.paragraph, index.offset),
                                   At(textor, other.paragraph, other.offset)};
            const int from = std::min(at, otherAt);
            const int to = std::max(at, otherAt);
            if (kind <= 8) {
                const TTextPosition result = textor.DeleteRange(range);
                // The model still holds the old text here. That is fine, since nothing before from
                // changes and the returned position lies there.
                EXPECT_EQ(model.Offset(textor.PositionToIndex(result)), from);
                model.text.remove(from, to - from);
                model.attrs.erase(model.attrs.begin() + from, model.attrs.begin() + to);
            } else if (from < to) {
                const TTextRange applied = textor.ApplyAttributes(
                    at <= otherAt ? range : TTextRange{range.finish, range.start},
                    TParagraphBreak::Exclude, attributeSets[attribute]);
                EXPECT_EQ(textor.RangeText(applied), model.PlainText(from, to));
                // Breaks keep their -1, as the attributes are applied with breaks excluded.
                for (int i = from; i < to; ++i)
                    if (model.attrs[i] >= 0)
                        model.attrs[i] = attribute;
            }
        }

        // Assertions, because the checks that follow use model offsets and would be meaningless if
        // the texts had drifted apart.
        ASSERT_EQ(textor.GetText(), model.PlainText(0, int(model.text.size())));
        ASSERT_EQ(textor.ParagraphCount(), model.ParagraphCount());
        // Attributes, piece by piece.
        int offset = 0;
        textor.ForEachPiece(
            textor.WholeRange(), TParagraphBreak::Exclude, [&](const TTextPiece& piece) {
                // A piece without a portion is a paragraph break and takes up one entry of the
                // model.
                if (!piece.portion) {
                    ++offset;
                    return true;
                }
                // Finds the number of the piece's attributes. If none of the three sets matches,
                // it ends at 3, which the model never holds, so the comparison fails.
                int expected = 0;
                while (expected < 3 && !(attributeSets[expected] == piece.portion->Attributes()))
                    ++expected;
                for (int i = 0; i < piece.count; ++i, ++offset)
                    EXPECT_EQ(model.attrs[offset], expected) << "at " << offset;
                return true;
            });
        // Index conversions both ways, the edge of a paragraph and a range's text.
        const TTextIndex probe = randomIndex();
        const std::optional<TTextPosition> position = textor.IndexToPosition(probe);
        ASSERT_TRUE(position);
        EXPECT_EQ(textor.PositionToIndex(*position), probe);
        const int length = model.ParagraphLength(probe.paragraph);
        // The place behind the last character is valid; one further, or one paragraph too many,
        // must give no position.
        EXPECT_TRUE(textor.IndexToPosition(TTextIndex{probe.paragraph, length}));
        EXPECT_FALSE(textor.IndexToPosition(TTextIndex{probe.paragraph, length + 1}));
        EXPECT_FALSE(textor.IndexToPosition(TTextIndex{model.ParagraphCount(), 0}));
        const TTextIndex second = randomIndex();
        const int a = model.Offset(probe), b = model.Offset(second);
        if (a <= b) {
            EXPECT_EQ(textor.RangeText(
                          TTextRange{*position, At(textor, second.paragraph, second.offset)}),
                      model.PlainText(a, b));
        }
        // Expectations do not stop the test by themselves, so this ends the run at the first bad
        // step instead of reporting every later one as well.
        if (testing::Test::HasFailure())
            break;
    }
}
