/*
 * Checks the rich text document kind as a whole: its descriptor, the classes its root accepts,
 * pages and page parts, their styles, tagged text runs, palette items and page anchors. Most tests
 * load a markup literal through a scheme made by the descriptor, look at the elements found under
 * the root, then save. Round trips compare two saves with each other, since the literals leave out
 * the version and layout that saving adds. Registrations and the anchor class are shared by the
 * whole program, so a test that sets them up does so before relying on them.
 */
#include "render/classimages.h"
#include "textdoc/pageelements.h"
#include "textdoc/pagepalette.h"
#include "textdoc/styleelements.h"
#include "textdoc/textdescriptor.h"
#include "textdoc/textdocclasses.h"
#include "textdoc/textroot.h"

#include "foundation/filebytes.h"
#include "processing/fileconnection.h"
#include "processing/processingclasses.h"
#include "processing/processingfixture.h"
#include "processing/substitution.h"
#include "processing/textelement.h"
#include "textor/paragraph.h"
#include "textor/textor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A text document read from markup.
struct TTextDocument
{
    // The scheme is declared last and so destroyed first, while the message sink and the undo
    // store it was given are still there.
    TElementMessages messages;
    TUndoRedo undo;
    std::unique_ptr<TScheme> scheme;

    explicit TTextDocument(const QString& markup)
    {
        TKnot read;
        read.ParseText(markup);
        // The descriptor picks the root class, so these documents are built as the program's own
        // text documents are.
        scheme = TTextSchemeDescriptor::Instance().CreateScheme();
        scheme->SetMessageSink(&messages);
        scheme->SetUndoRedo(&undo);
        scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, read);
    }
    // Detaches the undo store before the members go, so that taking the scheme apart does not
    // involve it.
    ~TTextDocument() { scheme->SetUndoRedo(nullptr); }

    // Unchecked, and valid because the descriptor creates a TTextRoot, which is a TRoot.
    TRoot& Root() const { return *static_cast<TRoot*>(scheme->Root()); }
    QString Saved() const
    {
        // The outer knot is called Text as in the literals, so the result can be given to another
        // TTextDocument for a second round.
        TKnot knot(QStringLiteral("Text"));
        scheme->SaveRoot(*scheme->Root(), TFilerMode::Document, knot, 0);
        return knot.AsMarkup();
    }
};

TEST(TextSchemeDescriptor, IsTheProcessableRichTextKindOfTslFiles)
{
    const TTextSchemeDescriptor& kind = TTextSchemeDescriptor::Instance();
    EXPECT_EQ(kind.DisplayName(), "Rich Text");
    EXPECT_TRUE(kind.Description().startsWith("Text editor is"))
        << kind.Description().toStdString();
    EXPECT_EQ(kind.FileExtension(), "tsl");
    EXPECT_EQ(kind.SchemeKind(), "Text");
    EXPECT_EQ(kind.Priority(), 50);
    EXPECT_EQ(&kind.RootClass(), &TTextRoot::Class());
    std::vector<TVerbName> verbs;
    kind.VerbNames(verbs);
    QStringList names;
    for (const TVerbName& verb : verbs)
        names << QStringLiteral("%1=%2").arg(verb.name).arg(verb.verb);
    // Sorted, so the check pins the names and numbers of the verbs but not the order in which the
    // descriptor lists them.
    names.sort();
    EXPECT_EQ(names, QStringList({"delgenerated=1", "process=0"}));

    // Called twice on purpose: the count below must stay at one, so registering again adds no
    // second entry.
    RegisterTextDocuments();
    RegisterTextDocuments();
    const auto& registered = SchemeDescriptors().Descriptors();
    EXPECT_EQ(std::count(registered.begin(), registered.end(), &kind), 1);
    EXPECT_EQ(SchemeDescriptors().DefaultDescriptor(), &kind);
    // The list of descriptors is shared by the program. Taking the entry out keeps it from
    // reaching the tests that run later.
    SchemeDescriptors().Unregister(kind);
}

TEST(TextSchemeDescriptor, ANewDocumentIsSavedAsATextKindFileAndReadsBack)
{
    QTemporaryDir folder;
    // The extension comes from the descriptor without a dot, so the name becomes new.tsl. The
    // folder is removed with its content when the test ends.
    const QString path =
        folder.filePath(QStringLiteral("new.") + TTextSchemeDescriptor::Instance().FileExtension());
    std::unique_ptr<TScheme> made = TTextSchemeDescriptor::Instance().CreateScheme();
    made->SaveToFile(path, false);
    // The file starts with the three bytes of the UTF-8 byte order mark, directly followed by the
    // outer knot and its version.
    EXPECT_TRUE(ReadFileBytes(path).startsWith("\xEF\xBB\xBF<Text FormatVersion=\"1.2\""))
        << ReadFileBytes(path).left(60).toStdString();

    // A second, fresh scheme does the reading, so nothing left in the first can hide a loss in the
    // file.
    std::unique_ptr<TScheme> read = TTextSchemeDescriptor::Instance().CreateScheme();
    read->LoadFromFile(path);
    EXPECT_EQ(&read->Root()->ElementClass(), &TTextRoot::Class());
}

TEST(TextRoot, HoldsTheTextDocumentGroupThenStylesPagesAndPagePartsThenTheProcessingBody)
{
    TTextDocument document(QStringLiteral("<Text/>"));
    // Puts a known class into the group, so that the first place in the list can be checked.
    AddTextDocumentClasses({&TElement_Text::Class()});
    TElementClasses classes;
    document.Root().CollectInsertableClasses(classes);
    // Guards the fixed indexes 0 to 3 and the search from index 4 on; with fewer classes the test
    // stops here.
    ASSERT_GE(classes.size(), 5u);
    EXPECT_EQ(classes[0], &TElement_Text::Class()) << "the group comes first";
    EXPECT_EQ(classes[1], &TElement_Style::Class());
    EXPECT_EQ(classes[2], &TElement_Page::Class());
    EXPECT_EQ(classes[3], &TElement_PagePart::Class());
    // The processing classes may come in any order after the first four, so this one is searched
    // for instead of being expected at an index.
    EXPECT_NE(std::find(classes.begin() + 4, classes.end(), &TElement_FileConnection::Class()),
              classes.end());
}

TEST(PagePart, IsAPrivateExpandedNamedContentThatRoundTrips)
{
    const QString markup =
        QStringLiteral("<Text><PagePart Visibility=\"Private\"><Name Value=\"Intro\"/>"
                       "<Content><Chars Value=\"Welcome\"/></Content></PagePart></Text>");
    TTextDocument document(markup);
    auto parts = AllOf<TElement_PagePart>(document.Root());
    ASSERT_EQ(parts.size(), 1u) << document.Saved().toStdString();
    TElement_PagePart& part = *parts[0];
    EXPECT_EQ(part.Name(), "Intro");
    EXPECT_EQ(part.Visibility(), TNameVisibility::Private);
    EXPECT_TRUE(part.CanChangeVisibility());
    EXPECT_TRUE(part.IsExpanded());
    // The cast doubles as a check: the container must be a rich text one, or the result is null
    // and the test stops.
    auto* content = dynamic_cast<TRichTextContainer*>(part.ContentContainer());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->CharOptions(), tcoAnyText);
    EXPECT_TRUE(content->HasBehaviour(tbContent | tbLinkWords | tbArtFont));
    EXPECT_EQ(content->Text(), "Welcome");

    // Loads the saved text and saves it again. The two saves must agree; the literal itself could
    // not match, as it has no version.
    TTextDocument again(document.Saved());
    EXPECT_EQ(again.Saved(), document.Saved());
    // Two equal saves could both have dropped the attribute, so its presence is checked
    // separately.
    EXPECT_TRUE(document.Saved().contains("Visibility=\"Private\""));

    TTextDocument fresh(QStringLiteral("<Text/>"));
    // Built directly instead of being read, so the visibility is the default and not one from
    // markup. The document is declared first and outlives the element.
    TElement_PagePart made(fresh.scheme.get());
    EXPECT_EQ(made.Visibility(), TNameVisibility::Private) << "private by default";
}

TEST(PagePart, SubstitutionsInRichContentMayNameAPagePartOthersMayNot)
{
    TTextDocument document(QStringLiteral(
        "<Text>"
        "<PagePart><Name Value=\"Footer\"/><Content><Chars Value=\"(c)\"/></Content></PagePart>"
        "<PagePart><Name Value=\"Body\"/><Content>"
        "<Substitution Value=\"Footer\"/></Content></PagePart>"
        "<Text><Name Value=\"Plain\"/><Value><Substitution Value=\"Footer\"/></Value></Text>"
        "</Text>"));
    // One line for each substitution, as name -> target, with a dash where nothing was found. The
    // same name, Footer, resolves inside a page part's content but not in the value of a plain
    // text element.
    const QStringList lines = Resolution(document.Root());
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "Footer -> Footer");
    EXPECT_TRUE(lines[1].startsWith("Footer -> -")) << lines[1].toStdString();

    // The page part reports the names its content substitutes.
    auto parts = AllOf<TElement_PagePart>(document.Root());
    std::vector<TReference*> references;
    // Index 1 is Body, the part that substitutes Footer; Footer itself, at index 0, names nothing.
    parts[1]->CollectReferences(parts[1]->NameField(), references);
    ASSERT_EQ(references.size(), 1u);
    // Emptied so that the last check speaks for the second call alone.
    references.clear();
    parts[0]->CollectReferences(parts[0]->NameField(), references);
    EXPECT_TRUE(references.empty());
}

TEST(Page, HasAnOwnerPageThatOnlyPagesFillAndTopLevelPagesHaveNone)
{
    TTextDocument document(QStringLiteral(
        "<Text>"
        "<Page Visibility=\"Private\"><Name Value=\"Intro\"/><Caption><Chars Value=\"Welcome\"/>"
        "</Caption><Content><Chars Value=\"Hello\"/></Content></Page>"
        "<Page><Name Value=\"Details\"/><OwnerPage Value=\"Intro\"/></Page>"
        "<Page><Name Value=\"Odd\"/><OwnerPage Value=\"Snippet\"/></Page>"
        "<PagePart><Name Value=\"Snippet\"/></PagePart>"
        "</Text>"));
    // The three pages cover the cases: Intro has no owner, Details names a page, and Odd names a
    // page part, which exists but is of the wrong class and leaves it without a parent.
    auto pages = AllOf<TElement_Page>(document.Root());
    ASSERT_EQ(pages.size(), 3u) << document.Saved().toStdString();
    for (TElement_Page* page : pages)
        page->OwnerPage().Validate();
    EXPECT_EQ(pages[0]->ParentPage(), nullptr) << "a page without an owner is top-level";
    EXPECT_EQ(pages[1]->ParentPage(), pages[0]);
    EXPECT_EQ(pages[2]->ParentPage(), nullptr) << "a page part is no owner page";
    EXPECT_EQ(pages[0]->Caption().Text(), "Welcome");
    EXPECT_EQ(pages[0]->Caption().CharOptions(), tcoOneLine);
    EXPECT_EQ(pages[0]->Visibility(), TNameVisibility::Private);
    EXPECT_TRUE(pages[0]->IsExpanded());
    auto* content = dynamic_cast<TPageContent*>(pages[0]->ContentContainer());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->Text(), "Hello");
    EXPECT_TRUE(content->HasBehaviour(tbContent | tbStretchWidth | tbMinHeight240));

    std::vector<TReference*> references;
    pages[1]->CollectReferences(pages[1]->NameField(), references);
    ASSERT_EQ(references.size(), 1u);
    // The reference reported must be the very object in the owner field, so the addresses are
    // compared.
    EXPECT_EQ(references[0], &pages[1]->OwnerPage().Reference());

    TTextDocument again(document.Saved());
    EXPECT_EQ(again.Saved(), document.Saved());
    EXPECT_TRUE(document.Saved().contains("<OwnerPage Value=\"Intro\"/>"))
        << document.Saved().toStdString();
}

} // namespace

namespace {

TEST(Page, NamesItsStyleAndTheStyleOfItsContent)
{
    const QString markup = QStringLiteral(
        "<Text><Style><Name Value=\"Back\"/></Style><Br/><Style><Name Value=\"Body\"/></Style><Br/>"
        "<Page><Name Value=\"P\"/><Style><Chars Value=\"Back\"/></Style>"
        "<ContentStyle><Chars Value=\"Body\"/></ContentStyle></Page></Text>");
    TTextDocument document(markup);
    auto pages = AllOf<TElement_Page>(document.Root());
    ASSERT_EQ(pages.size(), 1u);
    TElement_Page& page = *pages[0];
    // Stops the test before the next line would follow a null pointer. The two fields name
    // different styles, so mixing them up would show.
    ASSERT_NE(page.Style().ResolvedStyle(), nullptr);
    EXPECT_EQ(page.Style().ResolvedStyle()->Name(), "Back");
    ASSERT_NE(page.ContentStyle().ResolvedStyle(), nullptr);
    EXPECT_EQ(page.ContentStyle().ResolvedStyle()->Name(), "Body");
    QString hint;
    page.Style().GetHint(hint);
    EXPECT_TRUE(hint.startsWith("General page style")) << hint.toStdString();
    page.ContentStyle().GetHint(hint);
    EXPECT_TRUE(hint.startsWith("Style of")) << hint.toStdString();
    TTextDocument again(document.Saved());
    EXPECT_EQ(again.Saved(), document.Saved());
    // Comparing two saves cannot notice a knot that both of them left out, hence this look at the
    // text.
    EXPECT_TRUE(document.Saved().contains("<ContentStyle>")) << document.Saved().toStdString();
}

TEST(RichTextContainer, TagsOfRunsNameTheirFontStyles)
{
    struct Case
    {
        const char* tag;
        TFontStyles styles;
    };
    // A tag is a list of words parted by spaces, matched whole and without regard to case. Bold
    // Italic gives both styles, StrikeOut x ignores the unknown word, and Boldface gives none
    // although it begins with Bold.
    for (const Case& c : {Case{"Bold", fsBold}, Case{"italic", fsItalic},
                          Case{"Bold Italic", fsBold | fsItalic}, Case{" underline  ", fsUnderline},
                          Case{"StrikeOut x", fsStrikeOut}, Case{"Boldface", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(FontStylesOfTag(QString::fromLatin1(c.tag)), c.styles);
    }

    // A bold run reads as bold and is written with its tag again.
    const QString markup =
        QStringLiteral("<Text><PagePart><Name Value=\"A\"/><Content><Chars Value=\"x \"/>"
                       "<Chars Value=\"y\" Data=\"Bold\"/><Chars Value=\"z\" Data=\"Other\"/>"
                       "</Content></PagePart></Text>");
    TTextDocument document(markup);
    auto* content = static_cast<TTextorElement*>(
        AllOf<TElement_PagePart>(document.Root()).at(0)->ContentContainer());
    // The three runs differ in their tags and stay separate portions: the first is the untagged x,
    // so the one after it is the bold y.
    const TPortion* bold = content->Textor().FirstParagraph()->FirstPortion()->Next();
    ASSERT_NE(bold, nullptr);
    const auto* rich = dynamic_cast<const TRichTextAttributes*>(bold->Attributes().get());
    ASSERT_NE(rich, nullptr);
    // Masked with fsBold, so other style bits would not matter here.
    EXPECT_EQ(rich->Style() & fsBold, fsBold);
    EXPECT_EQ(rich->DataTag(), "Bold");
    EXPECT_TRUE(document.Saved().contains("<Chars Value=\"y\" Data=\"Bold\"/>"))
        << document.Saved().toStdString();
    // Other stands for no font style, yet the tag is kept and written back unchanged.
    EXPECT_TRUE(document.Saved().contains("<Chars Value=\"z\" Data=\"Other\"/>"));
}

} // namespace

namespace {

TEST(PagePalette, OffersPagesAndPagePartsWithTheirPictures)
{
    // Called before the palette items are asked for, so that the document classes are registered
    // by then.
    RegisterTextDocument();
    const TPagePaletteItems& items = PagePaletteItems();
    struct Case
    {
        TElementPaletteItem* item;
        const TElementClass* inserted;
        const char* caption;
        int weight;
    };
    for (const Case& c : {Case{items.page, &TElement_Page::Class(), "Page", 20},
                          Case{items.pagePart, &TElement_PagePart::Class(), "Page Part", 10}}) {
        SCOPED_TRACE(c.caption);
        ASSERT_NE(c.item, nullptr);
        // Classes are compared by address, as there is one TElementClass object for each.
        EXPECT_EQ(&c.item->InsertedClass(), c.inserted);
        EXPECT_EQ(c.item->CaptionText(), c.caption);
        EXPECT_FALSE(c.item->HintText().isEmpty());
        EXPECT_EQ(c.item->Weight(), c.weight);
        EXPECT_GE(c.item->SmallImage(), 0) << "a picture of its own";
        // Having an index is not enough: it must differ from the picture of a general element, and
        // further down the two items must differ from each other.
        EXPECT_NE(c.item->SmallImage(), ClassImageIndex(TClassSmallImage::Element));
    }
    EXPECT_NE(items.page->SmallImage(), items.pagePart->SmallImage());
    EXPECT_TRUE(items.pagePart->HintText().startsWith("Part of"))
        << items.pagePart->HintText().toStdString();
}

} // namespace

namespace {

// An anchor for the tests: a named element whose name goes into the anchors
// namespace of the page it stands in.
class TTestAnchorNameField final : public TTitledNameField
{
public:
    static const TElementClass& Class()
    {
        static const TElementClass elementClass(QStringLiteral("TTestAnchorNameField"),
                                                &TTitledNameField::Class(),
                                                &CreateElementOf<TTestAnchorNameField>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }
    explicit TTestAnchorNameField(TScheme* scheme) : TTitledNameField(scheme) {}

    TNamespace* FindNamespace() const override
    {
        // The namespace depends on where the field stands. Inside a page it is that page's own;
        // where PageOf finds no page the result is null.
        TElement_Page* page = PageOf(this);
        return page ? &page->AnchorsNamespace() : nullptr;
    }
};

class TTestAnchor final : public TNamedElement
{
public:
    static const TElementClass& Class()
    {
        static const TElementClass elementClass(QStringLiteral("TElement_TestAnchor"),
                                                &TNamedElement::Class(),
                                                &CreateElementOf<TTestAnchor>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }
    // Hands the base the class to use for the name field. That is how FindNamespace above comes to
    // decide where the name goes.
    explicit TTestAnchor(TScheme* scheme) : TNamedElement(scheme, TTestAnchorNameField::Class()) {}
};

TEST(Page, ShowsItsAnchorsUnderItsNameAndPagePartsHoldNone)
{
    // Both calls come before the document is loaded, so that the anchors in the literal can be
    // read and shown under their page.
    AddRichTextClasses({&TTestAnchor::Class()});
    TPageAnchorsToRootConnection::SetAnchorClass(&TTestAnchor::Class());
    const QString markup = QStringLiteral(
        "<Text><Page><Name Value=\"Intro\"/><Content><Chars Value=\"a\"/>"
        "<TestAnchor><Name Value=\"Top\"/></TestAnchor></Content></Page><Br/>"
        "<Page><Name Value=\"Other\"/></Page><Br/>"
        "<PagePart><Name Value=\"Part\"/><Content>"
        "<TestAnchor><Name Value=\"Lost\"/></TestAnchor></Content></PagePart></Text>");
    TTextDocument document(markup);
    TNamespace& names = *document.Root().GeneralNamespace();
    // AllOf returns a temporary vector of pointers. The references stay good after it is gone,
    // because the elements belong to the document.
    TElement_Page& intro = *AllOf<TElement_Page>(document.Root()).at(0);
    TTestAnchor& anchor = *AllOf<TTestAnchor>(document.Root()).at(0);
    EXPECT_EQ(anchor.NameField().Namespace(), &intro.AnchorsNamespace());

    // Reachable through the page's name, not without it.
    TNamespaceItem* found = names.FindByName(QStringLiteral("Intro.Top"));
    // A dotted name is followed step by step: Intro leads to the page, Top to the anchor in its
    // namespace. Top alone finds nothing, and neither does the path through another page.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Origin()->Target(), &anchor);
    EXPECT_EQ(names.FindByName(QStringLiteral("Top")), nullptr);
    EXPECT_EQ(names.FindByName(QStringLiteral("Other.Top")), nullptr);

    // A renamed page takes its anchors along.
    intro.NameField().EditValue(QStringLiteral("Start"));
    // The old path must stop working as the new one starts; a single Undo then brings Intro.Top
    // back.
    EXPECT_EQ(names.FindByName(QStringLiteral("Intro.Top")), nullptr);
    EXPECT_NE(names.FindByName(QStringLiteral("Start.Top")), nullptr);
    document.undo.Undo();
    EXPECT_NE(names.FindByName(QStringLiteral("Intro.Top")), nullptr);

    // A page part takes no anchor.
    TElementClasses classes;
    AllOf<TElement_PagePart>(document.Root())
        .at(0)
        ->ContentContainer()
        ->CollectInsertableClasses(classes);
    EXPECT_EQ(std::find(classes.begin(), classes.end(), &TTestAnchor::Class()), classes.end());
    // Starts the list afresh, so the anchor class can only come from the page's content.
    classes.clear();
    intro.ContentContainer()->CollectInsertableClasses(classes);
    EXPECT_NE(std::find(classes.begin(), classes.end(), &TTestAnchor::Class()), classes.end());
    // The literal holds two anchors, Top in the page and Lost in the page part, and only Top
    // becomes an element.
    EXPECT_EQ(AllOf<TTestAnchor>(document.Root()).size(), 1u) << "the part's anchor is not read";

    // Saved, the page writes neither its namespace nor its connection.
    EXPECT_FALSE(document.Saved().contains(QStringLiteral("AnchorsNamespace")));
    EXPECT_FALSE(document.Saved().contains(QStringLiteral("<Connection")));
    // The anchor class is a program-wide setting, so it is reset for the tests that follow.
    TPageAnchorsToRootConnection::SetAnchorClass(nullptr);
}

} // namespace
