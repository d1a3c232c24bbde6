#include "textor/linkwords.h"

#include "testsupport/qtprinters.h"
#include "textortestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills a textor from text in which "{E}" marks an embedded element.
void Fill(TTextor& textor, const QString& text, const TTextAttributesRef& attributes = nullptr)
{
    const QStringList parts = text.split(QStringLiteral("{E}"));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            textor.InsertElement(textor.TextEnd(), new TTestEmbedded, nullptr);
        if (!parts[i].isEmpty())
            textor.InsertText(textor.TextEnd(), parts[i], attributes);
    }
}

// The first paragraph as runs of equal attributes, however they are cut into
// portions: plain runs as [text], link runs as (text), tabs as <n>, elements
// as {E}, and runs with other attributes as ?text?. A link run must be blue,
// underlined and target its own text.
std::string Runs(const TParagraph& paragraph, const TTextAttributesRef& defaults)
{
    std::string out;
    const TPortion* runStart = nullptr;
    std::string runText;
    const auto flush = [&]() {
        if (!runStart)
            return;
        const TTextAttributesRef& attributes = runStart->Attributes();
        const std::string text = runText;
        runText.clear();
        const TPortion* start = runStart;
        runStart = nullptr;
        if (start->Kind() == TPortionKind::Element) {
            out += "{E}";
        } else if (start->Kind() == TPortionKind::Tabs) {
            out += "<" + std::to_string(text.size()) + ">";
        } else if (attributes == defaults) {
            out += "[" + text + "]";
        } else if (attributes && attributes->IsLink()) {
            const auto* rich = dynamic_cast<const TRichTextAttributes*>(attributes.get());
            const bool looksRight = rich && rich->Color() == MakeColor(0, 0, 255) &&
                                    (rich->Style() & fsUnderline) &&
                                    attributes->LinkTarget().toStdString() == text;
            out += (looksRight ? "(" : "(BAD ") + text + ")";
        } else {
            out += "?" + text + "?";
        }
    };
    for (const TPortion* portion = paragraph.FirstPortion(); portion; portion = portion->Next()) {
        const bool continues = runStart && runStart->Kind() == portion->Kind() &&
                               portion->Kind() != TPortionKind::Element &&
                               runStart->Attributes() == portion->Attributes();
        if (!continues) {
            flush();
            runStart = portion;
        }
        if (portion->Kind() == TPortionKind::Text)
            runText += static_cast<const TTextPortion*>(portion)->Text().toStdString();
        else if (portion->Kind() == TPortionKind::Tabs)
            runText += std::string(portion->Length(), '\t');
    }
    flush();
    return out;
}

} // namespace

TEST(LinkWords, WhichWordsAreLinks)
{
    const QString longest = QStringLiteral("http://") + QString(2050, u'a');
    struct Case
    {
        QString word;
        bool link;
    };
    const Case cases[] = {
        {QStringLiteral("http://x"), true},
        {QStringLiteral("ftp:/x"), false},
        {QStringLiteral("ftp://x"), true}, // 7 characters, the shortest link
        {QStringLiteral("url://x"), true},
        {QStringLiteral("HTTP://X"), true},
        {QStringLiteral("HtTpS://site"), true},
        {QStringLiteral("https:/x"), false},
        {QStringLiteral("file://c/a.txt"), true},
        {QStringLiteral("file:\\\\server\\a"), true},
        {QStringLiteral("file:\\a"), false},
        {QStringLiteral("http://"), false}, // nothing after the separator
        {QStringLiteral("https://"), false},
        {QStringLiteral("mailto://x"), false},
        {QStringLiteral("xhttp://x"), false},
        {QStringLiteral("http:x//y"), false},
        {longest, true},
        {longest + u'a', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.left(40).toStdString());
        EXPECT_EQ(IsLinkWord(c.word), c.link);
    }
}

TEST(LinkWords, MarksLinkWordsInAParagraph)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        const char* runs;
    };
    const Case cases[] = {
        {"word among words", u"see http://x now", "[see ](http://x)[ now]"},
        {"not a link", u"ftp:/x", "[ftp:/x]"},
        {"two links", u"http://a ftp://b", "(http://a)[ ](ftp://b)"},
        {"quotes end words", u"\"http://a.b\"", "[\"](http://a.b)[\"]"},
        {"angles end words", u"<http://a.b>x", "[<](http://a.b)[>x]"},
        {"a tab ends a word", u"a\thttp://x\t", "[a]<1>(http://x)<1>"},
        {"punctuation stays in the word", u"(http://x),", "[(http://x),]"},
        {"links on both sides of an element", u"http://x{E}http://y", "(http://x){E}(http://y)"},
        {"an element cuts a word", u"http://{E}x", "[http://]{E}[x]"},
        {"only elements", u"{E}{E}", "{E}{E}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestTextor textor;
        Fill(textor, QString::fromUtf16(c.text));
        ApplyLinkWords(*textor.FirstParagraph(), nullptr);
        EXPECT_EQ(Runs(*textor.FirstParagraph(), nullptr), c.runs);
        EXPECT_EQ(textor.GetText(), QString::fromUtf16(c.text).remove(QStringLiteral("{E}")));
    }
}

TEST(LinkWords, ResetsRunsToTheDefaultsFirst)
{
    const TTextAttributesRef defaults = ItalicAttributes();
    TTestTextor textor;
    // A word typed in two looks is one link once the runs are reset.
    Fill(textor, QStringLiteral("bold http:/"), BoldAttributes());
    Fill(textor, QStringLiteral("/x"), nullptr);
    ApplyLinkWords(*textor.FirstParagraph(), defaults);
    EXPECT_EQ(Runs(*textor.FirstParagraph(), defaults), "[bold ](http://x)");

    // The link keeps the look of the defaults under blue and underline.
    const TPortion* link = textor.FirstParagraph()->LastPortion();
    const auto* rich = dynamic_cast<const TRichTextAttributes*>(link->Attributes().get());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Style(), fsItalic | fsUnderline);
    EXPECT_EQ(LinkTargetAt(link), QStringLiteral("http://x"));
    EXPECT_EQ(LinkTargetAt(textor.FirstParagraph()->FirstPortion()), QString());

    // Editing the word so that it is no link any more takes the link look away.
    textor.DeleteRange(TTextRange{At(textor, 0, 10), At(textor, 0, 11)});
    ASSERT_EQ(textor.GetText(), QStringLiteral("bold http:/x"));
    ApplyLinkWords(*textor.FirstParagraph(), defaults);
    EXPECT_EQ(Runs(*textor.FirstParagraph(), defaults), "[bold http:/x]");
}

TEST(LinkWords, RunsKeepTheirDataTags)
{
    const auto tagged = [](const TTextAttributesRef& base, const QString& tag) {
        return ChangedAttributes<TTextAttributes>(
            base.get(), [&tag](TTextAttributes& a) { a.SetDataTag(tag); });
    };
    const TTextAttributesRef defaults = ItalicAttributes();
    TTestTextor textor;
    Fill(textor, QStringLiteral("plain "), BoldAttributes());
    Fill(textor, QStringLiteral("kept http://x"), tagged(BoldAttributes(), QStringLiteral("x")));
    Fill(textor, QStringLiteral(" end"), nullptr);

    // Without a look for tags, a tagged run takes the defaults and its tag;
    // a link inside it keeps the tag too.
    ApplyLinkWords(*textor.FirstParagraph(), defaults);
    QStringList runs;
    for (const TPortion* portion = textor.FirstParagraph()->FirstPortion(); portion;
         portion = portion->Next()) {
        const TTextAttributesRef& a = portion->Attributes();
        runs << static_cast<const TTextPortion*>(portion)->Text() + u'|' +
                    (a ? a->DataTag() : QStringLiteral("-")) + u'|' +
                    (a && a->IsLink() ? QStringLiteral("link") : QString());
    }
    EXPECT_EQ(runs, QStringList({QStringLiteral("plain ||"), QStringLiteral("kept |x|"),
                                 QStringLiteral("http://x|x|link"), QStringLiteral(" end||")}))
        << runs.join(u',').toStdString();
    const TPortion* kept = textor.FirstParagraph()->FirstPortion()->Next();
    EXPECT_EQ(kept->Attributes(), tagged(defaults, QStringLiteral("x")));

    // A look for tags decides how the tagged run shows; nullptr falls back.
    const TTextAttributesRef bold = tagged(BoldAttributes(), QStringLiteral("x"));
    ApplyLinkWords(*textor.FirstParagraph(), defaults,
                   [&](const QString& tag) { return tag == u"x" ? bold : nullptr; });
    EXPECT_EQ(textor.FirstParagraph()->FirstPortion()->Next()->Attributes(), bold);
}

TEST(LinkWords, ASecondRunChangesNothing)
{
    TTestTextor textor;
    Fill(textor, QStringLiteral("a http://x b\thttp://y"));
    ApplyLinkWords(*textor.FirstParagraph(), nullptr);
    const int changes = textor.changedCalls;
    const std::string runs = Runs(*textor.FirstParagraph(), nullptr);
    ApplyLinkWords(*textor.FirstParagraph(), nullptr);
    EXPECT_EQ(textor.changedCalls, changes);
    EXPECT_EQ(Runs(*textor.FirstParagraph(), nullptr), runs);
}

namespace {

// A textor that detects links the way a text element does: right before each
// paragraph is laid out, inside the layout pass.
class TLinkingTextor : public TTextor
{
public:
    int passes = 0;
    bool LineBreaksAllowed() const override { return true; }
    int AvailableWidth() const override { return 1000; }
    void Layout(bool changed) override
    {
        ++passes;
        TTextor::Layout(changed);
    }
    void LayoutParagraph(TParagraph& paragraph, int width, const QMargins& margins,
                         QPoint origin) override
    {
        ApplyLinkWords(paragraph, nullptr);
        TTextor::LayoutParagraph(paragraph, width, margins, origin);
    }
};

} // namespace

TEST(LinkWords, DetectionDuringTheLayoutPassIsLaidOutInThatPass)
{
    TLinkingTextor textor;
    textor.BeginUpdate();
    Fill(textor, QStringLiteral("see http://x\r\nplain"));
    textor.EndUpdate();

    EXPECT_EQ(textor.passes, 1) << "the attribute changes must not ask for another pass";
    TParagraph* first = textor.FirstParagraph();
    EXPECT_EQ(Runs(*first, nullptr), "[see ](http://x)");
    EXPECT_TRUE(first->IsLayoutValid());
    ASSERT_NE(first->FirstRow(), nullptr);
    // The row covers the whole paragraph, split portions included.
    EXPECT_EQ(first->LastRow()->EndPosition(), first->EndPosition());
    EXPECT_TRUE(first->Next()->IsLayoutValid());

    // Typing that breaks the link is laid out with the plain look again.
    textor.DeleteRange(TTextRange{At(textor, 0, 9), At(textor, 0, 10)});
    EXPECT_EQ(textor.passes, 2);
    EXPECT_EQ(Runs(*first, nullptr), "[see http:/x]");
    EXPECT_TRUE(first->IsLayoutValid());
}
