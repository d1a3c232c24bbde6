/*
 * Checks how text content is stored as knots and read back: runs of characters become Chars,
 * paragraph breaks Br, and embedded elements go through a filer. Tests build a text with Build or
 * parse a knot from markup, run the reading or writing function, and compare short strings made by
 * Describe, Markup and RangeString. TWidgetFiler stands on the owner's side, turning widgets into
 * knots and knots into child elements, so its child list can be compared with the order in the
 * text. The read marks on the knots are checked as well, because they tell what was understood and
 * what is left over.
 */
#include "textor/contentformat.h"

#include "markup/knot.h"
#include "testsupport/qtprinters.h"
#include "textortestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// An embedded element known by a name, stored as <Widget Name=...>.
class TNamedWidget : public TVisualElement
{
public:
    explicit TNamedWidget(QString name) : TVisualElement(nullptr), m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }

private:
    QString m_name;
};

// The owner side for the tests: widgets become children of owner; any other
// knot is a class nobody accepts.
class TWidgetFiler : public TContentFiler
{
public:
    // Parent of the widgets that are built or read. The tests declare the filer before the textor,
    // so the textor is destroyed first, while the widgets its portions point to still exist.
    TVisualElement owner{nullptr};

    // The cast is unchecked: a text written through this filer may hold no elements other than
    // TNamedWidget.
    void WriteElement(TVisualElement& element, TKnot& content) override
    {
        content.AddKnot(QStringLiteral("Widget"))
            ->WriteString(QStringLiteral("Name"), static_cast<TNamedWidget&>(element).Name());
    }
    // A foreign knot is refused before it is marked as read, so it stays visible as unread. The
    // widget is put ahead of the element passed in as before, or at the end when that is null,
    // which keeps the children in text order.
    TVisualElement* ReadElement(TKnot& knot, TElement* before) override
    {
        if (knot.Name() != u"Widget")
            return nullptr;
        knot.SetRead(true);
        auto* widget = new TNamedWidget(knot.ReadString(QStringLiteral("Name")));
        widget->MoveTo(&owner, before);
        return widget;
    }

    // Each name is followed by a semicolon, the last one too: two widgets give "w1;w2;" and no
    // widgets an empty string.
    std::string ChildNames() const
    {
        std::string out;
        for (TNode* child = owner.FirstChild(); child; child = child->NextSibling())
            out += static_cast<TNamedWidget*>(child)->Name().toStdString() + ";";
        return out;
    }
};

TTextAttributesRef Tagged(const char* tag)
{
    return ChangedAttributes<TRichTextAttributes>(
        nullptr, [tag](TRichTextAttributes& a) { a.SetDataTag(QString::fromUtf8(tag)); });
}

// Paragraphs split by " / "; text portions in brackets with their data tag
// after "|", tab portions as <count>, widgets as {name}.
std::string Describe(const TTextor& textor)
{
    std::string out;
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
         paragraph = paragraph->Next()) {
        if (paragraph != textor.FirstParagraph())
            out += " / ";
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next()) {
            // Starts empty for each portion, so text without a tag prints as [a] and text tagged x
            // as [a|x]. Widgets leave the tag out altogether.
            std::string tag;
            if (portion->Attributes() && !portion->Attributes()->DataTag().isEmpty())
                tag = "|" + portion->Attributes()->DataTag().toStdString();
            switch (portion->Kind()) {
            case TPortionKind::Text:
                out += "[" + static_cast<TTextPortion*>(portion)->Text().toStdString() + tag + "]";
                break;
            // A run of neighbouring tabs is one portion whose length is their number, so two tabs
            // print as <2>.
            case TPortionKind::Tabs:
                out += "<" + std::to_string(portion->Length()) + tag + ">";
                break;
            case TPortionKind::Element:
                out += "{" +
                       static_cast<TNamedWidget*>(static_cast<TElementPortion*>(portion)->Element())
                           ->Name()
                           .toStdString() +
                       "}";
                break;
            }
        }
    }
    return out;
}

// One step of building a text at its end: text with a data tag, a widget, or
// (text "\r\n") a paragraph break.
struct TBuildStep
{
    // If widget is set, Build ignores the other two. Text may also contain breaks and tabs itself:
    // "a\r\nb" makes two paragraphs in one step.
    const char* text = nullptr;
    const char* tag = nullptr;
    const char* widget = nullptr;
};

void Build(TTextor& textor, TWidgetFiler& filer, const std::vector<TBuildStep>& steps)
{
    // TextEnd is asked for again at each step, because the step before has moved it. A widget is
    // given to the owner before it is inserted, so it has a parent by the time the text refers to
    // it.
    for (const TBuildStep& step : steps) {
        if (step.widget) {
            auto* widget = new TNamedWidget(QString::fromUtf8(step.widget));
            widget->MoveTo(&filer.owner, nullptr);
            textor.InsertElement(textor.TextEnd(), widget, nullptr);
        } else {
            textor.InsertText(textor.TextEnd(), QString::fromUtf8(step.text),
                              step.tag ? Tagged(step.tag) : nullptr);
        }
    }
}

// The markup text of knot, with "\n" line ends so the expected texts stay short.
std::string Markup(const TKnot& knot)
{
    return knot.AsMarkup().replace(u"\r\n"_s, u"\n"_s).toStdString();
}

std::unique_ptr<TKnot> Parse(const char* markup)
{
    auto knot = std::make_unique<TKnot>();
    knot->ParseText(QString::fromUtf8(markup));
    return knot;
}

// Paragraphs and offsets count from 0, and an embedded element takes up one offset just like a
// character.
std::string RangeString(const TTextor& textor, const TTextRange& range)
{
    const TTextIndexRange index = textor.RangeToIndexRange(range);
    return "(" + std::to_string(index.start.paragraph) + "," + std::to_string(index.start.offset) +
           ")-(" + std::to_string(index.finish.paragraph) + "," +
           std::to_string(index.finish.offset) + ")";
}

} // namespace

// Text -> knot gives the expected content, knot -> text gives the same text,
// and writing that text again gives the same knot.
TEST(ContentFormat, RoundTripsBetweenTextAndKnot)
{
    struct Case
    {
        const char* name;
        std::vector<TBuildStep> steps;
        const char* structure;
        const char* markup;
    };
    // The expected markup has no quotes because the knots are written with koUnquoted. Breaks
    // separate paragraphs and do not end them: the text with empty paragraphs has four breaks,
    // hence four Br knots and five paragraphs. Tabs are part of the run and appear as &#9;, and a
    // tag that spans a break is repeated on the run after it.
    const Case cases[] = {
        {"empty text", {}, "", "<Content/>\n"},
        {"plain text", {{"abc"}}, "[abc]", "<Content>\n\t<Chars Value=abc/>\n</Content>\n"},
        {"paragraphs",
         {{"a\r\nb\r\nc"}},
         "[a] / [b] / [c]",
         "<Content>\n\t<Chars Value=a/>\n\t<Br/><Chars Value=b/>\n\t<Br/><Chars "
         "Value=c/>\n</Content>\n"},
        {"tabs join their run",
         {{"a\t\tb"}},
         "[a]<2>[b]",
         "<Content>\n\t<Chars Value=a&#9;&#9;b/>\n</Content>\n"},
        {"empty paragraphs at the start, inside and at the end",
         {{"\r\na\r\n\r\nb\r\n"}},
         " / [a] /  / [b] / ",
         "<Content>\n\t<Br/><Chars Value=a/>\n\t<Br/><Br/><Chars Value=b/>\n\t<Br/>\n</Content>\n"},
        {"equal tags share one run, other tags start a new one",
         {{"a", "x"}, {"\t", "x"}, {"b", "y"}, {"c"}},
         "[a|x]<1|x>[b|y][c]",
         "<Content>\n\t<Chars Value=a&#9; Data=x/>\n\t<Chars Value=b Data=y/>\n\t<Chars "
         "Value=c/>\n</Content>\n"},
        {"a tag across a paragraph break",
         {{"a\r\nb", "x"}},
         "[a|x] / [b|x]",
         "<Content>\n\t<Chars Value=a Data=x/>\n\t<Br/><Chars Value=b Data=x/>\n</Content>\n"},
        {"embedded widgets",
         {{"a"}, {nullptr, nullptr, "w1"}, {"b\r\n"}, {nullptr, nullptr, "w2"}, {"\r\nc"}},
         "[a]{w1}[b] / {w2} / [c]",
         "<Content>\n\t<Chars Value=a/>\n\t<Widget Name=w1/>\n\t<Chars Value=b/>\n\t<Br/><Widget "
         "Name=w2/>\n\t<Br/><Chars Value=c/>\n</Content>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWidgetFiler filer;
        TTestTextor textor;
        Build(textor, filer, c.steps);
        ASSERT_EQ(Describe(textor), c.structure);

        TKnot written(QStringLiteral("Content"));
        written.SetTreeOptions(koUnquoted);
        WriteContent(textor, written, &filer);
        EXPECT_EQ(Markup(written), c.markup);
        EXPECT_TRUE(written.Options() & koList);

        TWidgetFiler readFiler;
        TTestTextor read;
        // Reading must replace what the text held before. If it merely added to it, "old text"
        // would show up in the description below.
        read.InsertText(read.TextStart(), u"old text", nullptr);
        std::unique_ptr<TKnot> parsed = Parse(c.markup);
        // Uses a filer of its own, so the child list compared afterwards holds just the widgets
        // that were read and none of those that were built.
        ReadContent(read, *parsed, &readFiler);
        EXPECT_EQ(Describe(read), c.structure);
        // The child order of the owner follows the text order.
        EXPECT_EQ(readFiler.ChildNames(), filer.ChildNames());

        TKnot again(QStringLiteral("Content"));
        again.SetTreeOptions(koUnquoted);
        WriteContent(read, again, &readFiler);
        EXPECT_EQ(Markup(again), c.markup);
    }
}

TEST(ContentFormat, ReadContentAnswersTheRangeOfWhatItInserted)
{
    TWidgetFiler filer;
    TTestTextor textor;
    std::unique_ptr<TKnot> knot =
        Parse("<C><Chars Value=ab/><Br/><Widget Name=w/><Chars Value=c/></C>");
    // The range ends at offset 2 of the second paragraph: one position for the widget and one for
    // c.
    const TTextRange range = ReadContent(textor, *knot, &filer);
    EXPECT_EQ(RangeString(textor, range), "(0,0)-(1,2)");

    std::unique_ptr<TKnot> empty = Parse("<C/>");
    // Reading an empty knot still clears the text, which holds the content of the first read at
    // this point.
    const TTextRange none = ReadContent(textor, *empty, &filer);
    EXPECT_TRUE(textor.IsEmpty());
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ContentFormat, WritesARangeWithBreaksOnlyBetweenItsParagraphs)
{
    struct Case
    {
        const char* name;
        TTextIndexRange range;
        const char* markup;
    };
    // "ab / cd{w} / ef"
    const Case cases[] = {
        {"across paragraphs",
         {{0, 1}, {2, 1}},
         "<C>\n\t<Chars Value=b/>\n\t<Br/><Chars Value=cd/>\n\t<Widget Name=w/>\n\t<Br/><Chars "
         "Value=e/>\n</C>\n"},
        {"inside one run", {{1, 1}, {1, 2}}, "<C>\n\t<Chars Value=d/>\n</C>\n"},
        {"ending at a paragraph end", {{0, 0}, {0, 2}}, "<C>\n\t<Chars Value=ab/>\n</C>\n"},
        {"ending at the start of the next paragraph", {{0, 2}, {1, 0}}, "<C>\n\t<Br/>\n</C>\n"},
        {"empty", {{1, 1}, {1, 1}}, "<C/>\n"},
    };
    TWidgetFiler filer;
    TTestTextor textor;
    Build(textor, filer, {{"ab\r\ncd"}, {nullptr, nullptr, "w"}, {"\r\nef"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKnot knot(QStringLiteral("C"));
        knot.SetTreeOptions(koUnquoted);
        WriteContent(textor, textor.IndexRangeToRange(c.range).value(), knot, &filer);
        EXPECT_EQ(Markup(knot), c.markup);
    }
}

TEST(ContentFormat, WritingWithoutElementsOrBreaksLeavesThemOut)
{
    struct Case
    {
        const char* name;
        bool withFiler;
        TContentBreaks breaks;
        const char* markup;
    };
    // Without a filer the widget disappears but the break stays. With breaks dropped, a and b
    // still form separate runs, because the widget stands between them.
    const Case cases[] = {
        {"no filer", false, TContentBreaks::Keep,
         "<C>\n\t<Chars Value=a/>\n\t<Br/><Chars Value=b/>\n</C>\n"},
        {"breaks dropped", true, TContentBreaks::Drop,
         "<C>\n\t<Chars Value=a/>\n\t<Widget Name=w/>\n\t<Chars Value=b/>\n</C>\n"},
    };
    TWidgetFiler filer;
    TTestTextor textor;
    Build(textor, filer, {{"a"}, {nullptr, nullptr, "w"}, {"\r\nb"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKnot knot(QStringLiteral("C"));
        knot.SetTreeOptions(koUnquoted);
        WriteContent(textor, knot, c.withFiler ? &filer : nullptr, c.breaks);
        EXPECT_EQ(Markup(knot), c.markup);
    }
}

TEST(ContentFormat, WritingContinuesALastRunWithTheSameTag)
{
    TWidgetFiler filer;
    TTestTextor textor;
    Build(textor, filer, {{"b", "x"}});
    TKnot knot(QStringLiteral("C"));
    knot.SetTreeOptions(koUnquoted);
    // The knot already ends in a run tagged x. The b from the text carries the same tag, so it is
    // appended to that value, giving ab, instead of starting a second Chars knot.
    TKnot* first = knot.AddKnot(QStringLiteral("Chars"));
    first->WriteString(QStringLiteral("Value"), QStringLiteral("a"));
    first->WriteString(QStringLiteral("Data"), QStringLiteral("x"));
    WriteContent(textor, knot, &filer);
    EXPECT_EQ(Markup(knot), "<C>\n\t<Chars Value=ab Data=x/>\n</C>\n");
}

TEST(ContentFormat, InsertContentGoesAtThePositionAndKeepsChildOrder)
{
    TWidgetFiler filer;
    TTestTextor textor;
    Build(textor, filer, {{"ab"}, {nullptr, nullptr, "w2"}});
    std::unique_ptr<TKnot> knot =
        Parse("<C><Chars Value=x/><Widget Name=w1/><Br/><Chars Value=y/></C>");
    // Splits "ab" after the a. The x joins the a and the y joins the b, as neither side has
    // attributes, and the new break falls between w1 and y. The returned range ends after the y,
    // at offset 1 of the second paragraph. For w1 to come ahead of w2 in the owner, the insertion
    // has to tell the filer which element follows the position.
    const TTextRange range = InsertContent(textor, At(textor, 0, 1), *knot, &filer);
    EXPECT_EQ(Describe(textor), "[ax]{w1} / [yb]{w2}");
    EXPECT_EQ(RangeString(textor, range), "(0,1)-(1,1)");
    EXPECT_EQ(filer.ChildNames(), "w1;w2;");
}

TEST(ContentFormat, FirstElementFromWalksForwardThroughParagraphs)
{
    TWidgetFiler filer;
    TTestTextor textor;
    Build(textor, filer, {{"a"}, {nullptr, nullptr, "w1"}, {"b\r\nc"}, {nullptr, nullptr, "w2"}});
    auto nameFrom = [&](int paragraph, int offset) {
        TVisualElement* element = FirstElementFrom(textor, At(textor, paragraph, offset));
        return element ? static_cast<TNamedWidget*>(element)->Name().toStdString() : "none";
    };
    EXPECT_EQ(nameFrom(0, 0), "w1");
    // An element directly at the position counts as found. Offset 2 lies behind w1, so the search
    // passes the b and moves on to the next paragraph; behind w2 there is nothing left.
    EXPECT_EQ(nameFrom(0, 1), "w1");
    EXPECT_EQ(nameFrom(0, 2), "w2");
    EXPECT_EQ(nameFrom(1, 1), "w2");
    EXPECT_EQ(nameFrom(1, 2), "none");
}

TEST(ContentFormat, UnknownKnotsAreLeftUnreadAndTheTextAroundThemLoads)
{
    const char* markup = "<C><Chars Value=a Bold=1/><Gadget/><Widget Name=w/><Chars Value=b/></C>";

    // A text that holds no elements leaves every element knot to the loader.
    {
        TTestTextor textor;
        std::unique_ptr<TKnot> knot = Parse(markup);
        ReadContent(textor, *knot, nullptr);
        // Both element knots leave no trace in the text, so a and b become neighbours and merge
        // into one portion.
        EXPECT_EQ(Describe(textor), "[ab]");
        TKnot* chars = knot->FirstChildKnot();
        // Marks are kept per attribute: the run and its Value count as read, while Bold, which
        // nothing here takes up, stays unread.
        EXPECT_TRUE(chars->WasRead());
        EXPECT_TRUE(chars->FindAttribute(u"Value")->WasRead());
        EXPECT_FALSE(chars->FindAttribute(u"Bold")->WasRead());
        EXPECT_FALSE(chars->NextSiblingKnot()->WasRead());
        EXPECT_FALSE(chars->NextSiblingKnot()->NextSiblingKnot()->WasRead());
    }
    // With elements, a class nobody accepts is skipped and left to the loader.
    {
        TWidgetFiler filer;
        TTestTextor textor;
        std::unique_ptr<TKnot> knot = Parse(markup);
        ReadContent(textor, *knot, &filer);
        EXPECT_EQ(Describe(textor), "[a]{w}[b]");
        EXPECT_FALSE(knot->FirstChildKnot()->NextSiblingKnot()->WasRead());
        EXPECT_EQ(filer.ChildNames(), "w;");
    }
}

TEST(ContentFormat, ReadingFollowsTheTextorsLineBreakRule)
{
    struct Case
    {
        const char* name;
        bool lineBreaks;
        TContentBreaks breaks;
        const char* markup;
        const char* text;
        int paragraphs;
    };
    // In a text without line breaks the Br knot still adds "\r\n", but as characters inside the
    // single paragraph, as does the pair written as &#13;&#10;. Chars knots with a missing or
    // empty value add nothing.
    const Case cases[] = {
        {"breaks split paragraphs", true, TContentBreaks::Keep, "<C><Br/><Chars Value=a/><Br/></C>",
         "\r\na\r\n", 3},
        {"a single line keeps control characters", false, TContentBreaks::Keep,
         "<C><Chars Value=\"a&#13;&#10;b\"/><Br/></C>", "a\r\nb\r\n", 1},
        {"dropped breaks", true, TContentBreaks::Drop,
         "<C><Chars Value=a/><Br/><Chars Value=b/></C>", "ab", 1},
        {"a run without value", true, TContentBreaks::Keep, "<C><Chars/><Chars Value=/></C>", "",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestTextor textor;
        textor.lineBreaks = c.lineBreaks;
        std::unique_ptr<TKnot> knot = Parse(c.markup);
        ReadContent(textor, *knot, nullptr, c.breaks);
        EXPECT_EQ(textor.GetText(), QString::fromUtf8(c.text));
        EXPECT_EQ(textor.ParagraphCount(), c.paragraphs);
        // Knots that had no effect on the text, such as a dropped Br or a run without a value,
        // must be marked as read too, or they would look like unknown content.
        for (TKnot* child = knot->FirstChildKnot(); child; child = child->NextSiblingKnot())
            EXPECT_TRUE(child->WasRead()) << child->Name().toStdString();
    }
}

// A filer's run attributes are used, and the knot's data tag is kept on them.
TEST(ContentFormat, RunAttributesComeFromTheFilerWithTheKnotsTag)
{
    class TBoldFiler : public TWidgetFiler
    {
    public:
        // Null means that the run has no attributes of its own. Reading Bold here also takes over
        // an attribute that the plain reader leaves alone.
        TTextAttributesRef RunAttributes(TKnot& chars) override
        {
            return chars.ReadBool(u"Bold", false) ? BoldAttributes() : nullptr;
        }
    };
    TBoldFiler filer;
    TTestTextor textor;
    std::unique_ptr<TKnot> knot =
        Parse("<C><Chars Value=a Bold=1 Data=x/><Chars Value=b Bold=1/><Chars Value=c/></C>");
    ReadContent(textor, *knot, &filer);
    EXPECT_EQ(Describe(textor), "[a|x][b][c]");
    // The three portions show three cases: for a the tag is added to the bold attributes, b has no
    // tag and keeps the filer's attributes as they are, and c has neither and stays at null.
    TPortion* a = textor.FirstParagraph()->FirstPortion();
    const auto* rich = dynamic_cast<const TRichTextAttributes*>(a->Attributes().get());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Style(), fsBold);
    EXPECT_EQ(a->Next()->Attributes(), BoldAttributes());
    EXPECT_EQ(a->Next()->Next()->Attributes(), nullptr);
    EXPECT_TRUE(knot->FirstChildKnot()->FindAttribute(u"Data")->WasRead());
}

TEST(ContentFormat, ContentToPlainText)
{
    struct Case
    {
        const char* markup;
        bool plain;
        const char* text;
    };
    // Br turns into "\r\n" and tags are ignored, while a single element knot is enough to make the
    // content not plain. In that case the text is not looked at.
    const Case cases[] = {
        {"<C/>", true, ""},
        {"<C><Chars Value=a/><Br/><Chars Value=b Data=x/><Chars/></C>", true, "a\r\nb"},
        {"<C><Br/><Br/></C>", true, "\r\n\r\n"},
        {"<C><Chars Value=a/><Widget/><Chars Value=b/></C>", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        std::unique_ptr<TKnot> knot = Parse(c.markup);
        QString text;
        ASSERT_EQ(ContentToPlainText(*knot, text), c.plain);
        if (c.plain) {
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
        // The conversion must leave the read marks untouched, so the same knot can still be loaded
        // normally afterwards. The first half of the condition covers <C/>, which has no child.
        EXPECT_FALSE(knot->FirstChildKnot() && knot->FirstChildKnot()->WasRead());
    }
}
