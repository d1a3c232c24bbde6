/*
 * Checks what copying a range of a text element puts into the mime data and what pasting makes of
 * it. A range without elements travels as plain text; one that holds elements travels as
 * WeaverContent markup, both as the text and under kContentMimeType. Pasting reads that markup
 * back into runs, breaks and child elements, or falls back to characters, depending on the
 * element's behaviour, options and edit state. The tests load markup into a TTextElementScheme and
 * compare text, children, IDs and undo steps.
 */
#include "textor/textorclipboard.h"

#include "foundation/undoredo.h"
#include "testsupport/qtprinters.h"
#include "textelementfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// "a", a box, "b" on the first line and "c" on the second.
const QString kMixed = QStringLiteral(
    "<TestText><Chars Value=\"a\"/><Box Width=\"30\" Height=\"24\"/><Chars Value=\"b\"/>"
    "<Br/><Chars Value=\"c\"/></TestText>");

// Turns an index range into a range of positions. If the indexes do not exist, the expectation
// fails and the whole range is returned, so that the caller can go on without reading an empty
// optional.
TTextRange RangeOf(const TTextorElement& element, TTextIndexRange indexes)
{
    const std::optional<TTextRange> range = element.Textor().IndexRangeToRange(indexes);
    EXPECT_TRUE(range.has_value());
    return range.value_or(element.Textor().WholeRange());
}

int ParagraphCount(const TTextorElement& element)
{
    int count = 0;
    for (TParagraph* p = element.Textor().FirstParagraph(); p; p = p->Next())
        ++count;
    return count;
}

std::unique_ptr<QMimeData> TextData(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

struct CopyCase
{
    const char* name;
    QString markup;
    std::optional<TTextIndexRange> range; // none: the whole text
    QString plainText;                    // empty: the text is our markup
};

TEST(TextorClipboard, CopyGivesPlainTextUnlessTheRangeHoldsElements)
{
    // In kMixed the "a" is at offset 0 and the box at 1, so a range from {0, 2} starts behind the
    // box and holds text alone.
    const CopyCase cases[] = {
        {"two lines",
         QStringLiteral("<TestText><Chars Value=\"ab\"/><Br/><Chars Value=\"c\"/></TestText>"),
         std::nullopt, QStringLiteral("ab\r\nc")},
        {"text beside an element", kMixed, TTextIndexRange{{0, 2}, {1, 1}},
         QStringLiteral("b\r\nc")},
        {"with the element", kMixed, std::nullopt, QString()},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTextElementScheme s;
        s.Load(c.markup);
        const TTextRange range =
            c.range ? RangeOf(s.Text(), *c.range) : s.Text().Textor().WholeRange();
        CopyRange(s.Text(), range);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        if (!c.plainText.isEmpty()) {
            EXPECT_EQ(data->text(), c.plainText);
            EXPECT_FALSE(data->hasFormat(kContentMimeType));
            continue;
        }
        TKnot parsed;
        parsed.ParseText(data->text());
        EXPECT_FALSE(parsed.IsCorrupt());
        EXPECT_EQ(parsed.Name(), QStringLiteral("WeaverContent"));
        QStringList names;
        for (TKnot* child = parsed.FirstChildKnot(); child; child = child->NextSiblingKnot())
            names << child->Name();
        EXPECT_EQ(names, (QStringList{"Chars", "Box", "Chars", "Br", "Chars"}));
        // Copies get new IDs when pasted: none is written.
        EXPECT_FALSE(data->text().contains(u"ID="));
        // Both formats carry the same markup, so a program that knows just plain text still
        // receives the whole content.
        EXPECT_EQ(data->data(kContentMimeType), data->text().toUtf8());
    }
}

TEST(TextorClipboard, PastedElementsAreNewChildrenInTextOrderAndOneUndoStep)
{
    TTextElementScheme s;
    TUndoRedo undo;
    s.scheme.SetUndoRedo(&undo);
    s.Load(kMixed);
    TElement_TestText& text = s.Text();
    // The mime data is made before the next Load replaces the content, so it must not depend on
    // the source text.
    std::unique_ptr<QMimeData> data(ContentMimeData(text, text.Textor().WholeRange()));

    // Between "y" and "z", after an element of the target's own.
    s.Load(QStringLiteral("<TestText><Chars Value=\"x\"/><Box/><Chars Value=\"yz\"/></TestText>"));
    const TElementId existing = static_cast<TElement*>(text.FirstChild())->ID();
    // The x is at offset 0, the box at 1 and the y at 2, so offset 3 lies between y and z.
    const TTextRange at = RangeOf(text, {{0, 3}, {0, 3}});
    ASSERT_TRUE(PasteMimeData(text, *data, TReplaceKind::Range, &at));

    EXPECT_EQ(text.Text(), QStringLiteral("xyab\r\ncz"));
    auto* first = dynamic_cast<TElement_Box*>(text.FirstChild());
    ASSERT_NE(first, nullptr);
    auto* pasted = dynamic_cast<TElement_Box*>(first->NextSibling());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(first->ID(), existing);
    EXPECT_NE(pasted->ID(), existing);
    // The width of 30 shows that this box came from kMixed; the target's own box was loaded
    // without a width.
    EXPECT_EQ(pasted->boxWidth, 30);
    EXPECT_EQ(pasted->NextSibling(), nullptr);
    EXPECT_EQ(pasted->VisualParent(), &text);
    ASSERT_NE(text.PortionOfElement(pasted), nullptr);
    const TElementId pastedId = pasted->ID();

    undo.Undo();
    // One Undo must take back the text, the break and the new element together, and leave no
    // further step behind.
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(text.Text(), QStringLiteral("xyz"));
    EXPECT_EQ(text.FirstChild()->NextSibling(), nullptr);
    undo.Redo();
    EXPECT_EQ(text.Text(), QStringLiteral("xyab\r\ncz"));
    ASSERT_NE(text.FirstChild()->NextSibling(), nullptr);
    EXPECT_EQ(static_cast<TElement*>(text.FirstChild()->NextSibling())->ID(), pastedId);

    const QString saved = s.Saved();
    s.Load(saved);
    EXPECT_EQ(text.Text(), QStringLiteral("xyab\r\ncz"));
    ASSERT_NE(text.FirstChild()->NextSibling(), nullptr);
    EXPECT_EQ(s.sink.Count(), 0);
    // The undo object is declared after the scheme's owner and so is destroyed first. Taking it
    // out here keeps the scheme from holding a pointer to a dead object.
    s.scheme.SetUndoRedo(nullptr);
}

struct PasteCase
{
    const char* name;
    TTextorCharOptions charOptions;
    bool contentMode;
    QString clipboard;
    bool pasted;
    QString text; // the element's text afterwards
    // Tells a real break from CR LF kept as characters: both read back as "a\r\nb", but the first
    // gives 2 paragraphs and the second 1.
    int paragraphs;
};

TEST(TextorClipboard, PastesTextAsTheElementsOptionsAllow)
{
    const QString kBoxMarkup =
        QStringLiteral("<WeaverContent><Chars Value=\"p\"/><Box/></WeaverContent>");
    // With content mode off, markup made of Chars and Br is turned into its text, "p\r\nq". Markup
    // that holds a Box goes in letter for letter, since this element takes no children then.
    const PasteCase cases[] = {
        {"CR LF splits lines", tcoAnyText, false, QStringLiteral("a\r\nb"), true,
         QStringLiteral("a\r\nb"), 2},
        {"LF alone splits lines", tcoAnyText, false, QStringLiteral("a\nb"), true,
         QStringLiteral("a\r\nb"), 2},
        {"single line keeps the breaks as characters", tcoOneLine, false, QStringLiteral("a\r\nb"),
         true, QStringLiteral("a\r\nb"), 1},
        {"no allow bit pastes nothing", 0, false, QStringLiteral("hello"), false, QString(), 1},
        // The line-break bit is one of the allow bits, so an elements-only
        // element still takes plain text (and then reports it).
        {"line breaks only", tcoElementsOnly, false, QStringLiteral("hello"), true,
         QStringLiteral("hello"), 1},
        {"content without elements gives its text", tcoAnyText, false,
         QStringLiteral(
             "<WeaverContent><Chars Value=\"p\"/><Br/><Chars Value=\"q\"/></WeaverContent>"),
         true, QStringLiteral("p\r\nq"), 2},
        {"content with elements gives the markup itself", tcoOneLine, false, kBoxMarkup, true,
         kBoxMarkup, 1},
        {"content into an element without text", 0, false, kBoxMarkup, false, QString(), 1},
        {"other markup is text", tcoAnyText, true, QStringLiteral("<b>bold</b>"), true,
         QStringLiteral("<b>bold</b>"), 1},
        {"our markup cut short is text", tcoAnyText, true,
         QStringLiteral("<WeaverContent><Chars Value=\"x\"/>"), true,
         QStringLiteral("<WeaverContent><Chars Value=\"x\"/>"), 1},
        {"empty text pastes nothing", tcoAnyText, true, QString(), false, QString(), 1},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTextElementScheme s;
        TElement_TestText& text = s.Text();
        if (!c.contentMode)
            text.SetBehaviour(text.Behaviour() & ~tbContent);
        text.SetCharOptions(c.charOptions);
        EXPECT_EQ(PasteMimeData(text, *TextData(c.clipboard), TReplaceKind::TextEnd), c.pasted);
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_EQ(ParagraphCount(text), c.paragraphs);
        // None of the cases may create a child element, not even those whose clipboard text names
        // a Box.
        EXPECT_EQ(text.FirstChild(), nullptr);
    }
}

// The two formats differ on purpose here, so the result shows which one was read: a box means
// kContentMimeType, "plain" means the text.
TEST(TextorClipboard, OurTypeWinsOverThePlainText)
{
    TTextElementScheme s;
    QMimeData data;
    data.setText(QStringLiteral("plain"));
    data.setData(kContentMimeType, QByteArray("<WeaverContent><Box/></WeaverContent>"));
    ASSERT_TRUE(PasteMimeData(s.Text(), data, TReplaceKind::TextEnd));
    EXPECT_NE(dynamic_cast<TElement_Box*>(s.Text().FirstChild()), nullptr);
    EXPECT_FALSE(s.Text().Text().contains(u"plain"));
}

TEST(TextorClipboard, ReadOnlyElementPastesNothing)
{
    TTextElementScheme s;
    s.scheme.SetEditState(TEditState::ReadOnly);
    EXPECT_FALSE(PasteMimeData(s.Text(), *TextData(QStringLiteral("x")), TReplaceKind::TextEnd));
    EXPECT_TRUE(s.Text().Text().isEmpty());
}

TEST(TextorClipboard, PasteFromTheClipboardTakesWhatCopyPut)
{
    TTextElementScheme s;
    s.Load(kMixed);
    s.Text().Copy();
    // The copy is added behind the original, so "ab\r\nc" doubles to "ab\r\ncab\r\nc" and a second
    // box follows the first.
    ASSERT_TRUE(PasteFromClipboard(s.Text(), TReplaceKind::TextEnd));
    EXPECT_EQ(s.Text().Text(), QStringLiteral("ab\r\ncab\r\nc"));
    auto* first = static_cast<TElement*>(s.Text().FirstChild());
    ASSERT_NE(first->NextSibling(), nullptr);
    EXPECT_NE(static_cast<TElement*>(first->NextSibling())->ID(), first->ID());
}

TEST(TextorClipboard, PlainTextHasTabsLineEndsAndTheElementsOwnText)
{
    TTextElementScheme s;
    s.Load(QStringLiteral(
        "<TestText><Chars Value=\"a&#9;b\"/><Box/><Br/><Chars Value=\"c\"/></TestText>"));
    TElement_TestText& text = s.Text();
    // The character reference in the markup is a tab, which comes out as a tab. The box gives its
    // own text, "[box]", here, while the element's Text() leaves boxes out.
    EXPECT_EQ(RangeAsPlainText(text, text.Textor().WholeRange()), QStringLiteral("a\tb[box]\r\nc"));
    EXPECT_EQ(RangeAsPlainText(text, RangeOf(text, {{0, 1}, {1, 0}})),
              QStringLiteral("\tb[box]\r\n"));

    CopyRangeAsText(text, RangeOf(text, {{0, 2}, {0, 4}}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("b[box]"));
    // The range holds a box, yet the content format is missing. This is the difference from
    // CopyRange, which would have written markup for it.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(kContentMimeType));
}

} // namespace
