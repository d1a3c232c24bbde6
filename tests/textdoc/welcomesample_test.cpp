/*
 * Loads the sample document with the program's classes registered and checks that it opens without
 * messages, saves back to the same bytes, lays out within its insets and holds the structure it is
 * meant to show. Each test builds its own TWelcomeSample, so a scheme is not shared between tests.
 * The layout tests follow one order: create the sheet, limit its size, hang the root under the
 * sheet's element, rearrange, then measure. They end by detaching the root, because the sheet is
 * destroyed before the scheme that owns the root.
 */
#include "textdoc/pageelements.h"
#include "textdoc/styleelements.h"
#include "textdoc/textdescriptor.h"
#include "textdoc/textdocclasses.h"

#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "elements/unaccepted.h"
#include "foundation/filebytes.h"
#include "localization/languageelement.h"
#include "localization/multitext.h"
#include "processing/processingfixture.h"
#include "processing/substitution.h"
#include "processing/textelement.h"
#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"
#include "textor/paragraph.h"
#include "textor/textor.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The macro has to expand to a string literal, since the path is joined by literal concatenation
// at compile time.
const QString kSample = QStringLiteral(TESSEL_SOURCE_DIR "/samples/welcome.tsl");

// The sample read as the program reads it.
struct TWelcomeSample
{
    // Declared before the scheme, so it is destroyed after it: the scheme holds a pointer to this
    // list as its sink.
    TElementMessages messages;
    std::unique_ptr<TScheme> scheme;

    TWelcomeSample()
    {
        // Registration comes before the load, which needs the classes to build elements from the
        // file. The sink is set before the load too, otherwise messages raised while reading would
        // not reach the list.
        RegisterProgramClasses();
        scheme = TTextSchemeDescriptor::Instance().CreateScheme();
        scheme->SetMessageSink(&messages);
        scheme->LoadFromFile(kSample);
    }
    TElement& Root() const { return *scheme->Root(); }
};

// Every message of every element below root, validated first, as "id: text".
QStringList ElementMessages(TElement& root)
{
    QStringList lines;
    root.ForEach([&lines](TNode* node) {
        auto* element = dynamic_cast<TElement*>(node);
        if (!element)
            return;
        // Validating first brings the element's list up to date before it is read. MessagesIfAny
        // may return null, which adds nothing; an element with two messages adds two lines.
        element->Validate();
        if (const TElementMessages* list = element->MessagesIfAny())
            for (int i = 0; i < list->Count(); ++i)
                lines << element->ElementClass().ClassName() + u": " +
                             list->GetItems(i).PlainText();
    });
    return lines;
}

TEST(WelcomeSample, LoadsWithTheProgramsClassesAndSavesByteForByte)
{
    TWelcomeSample sample;
    // The texts are gathered rather than counted, so that a failure prints what the load
    // complained about.
    QStringList loading;
    for (int i = 0; i < sample.messages.Count(); ++i)
        loading << sample.messages.GetItems(i).PlainText();
    EXPECT_TRUE(loading.isEmpty()) << loading.join(u'\n').toStdString();
    EXPECT_TRUE(AllOf<TElement_Unaccepted>(sample.Root()).empty());
    // This validates the whole tree before the save below, so the byte comparison also shows that
    // validation leaves the document's content alone.
    const QStringList problems = ElementMessages(sample.Root());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("welcome.tsl"));
    sample.scheme->SaveToFile(saved, true);
    const QByteArray original = ReadFileBytes(kSample);
    const QByteArray written = ReadFileBytes(saved);
    // Raw bytes are compared, so the byte order mark and the line ends count as well. The
    // temporary folder vanishes with the test, hence the copy under a relative name, which lands
    // in the working directory.
    if (written != original) {
        // What the program writes, beside the build's tests, to compare or to take.
        QFile actual(QStringLiteral("welcome.tsl.actual"));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(written);
    }
    EXPECT_TRUE(written == original) << "see welcome.tsl.actual in the test's folder";
    // Pins the UTF-8 byte order mark, the format version and the CR LF line end in the sample
    // itself. A checkout that turned CR LF into LF would fail here.
    EXPECT_TRUE(original.startsWith("\xEF\xBB\xBF<Text FormatVersion=\"1.2\">\r\n"));
}

TEST(WelcomeSample, KeepsItsBoldAndItalicRunsThroughALayoutOnASheet)
{
    TWelcomeSample sample;
    TSheetSettings settings(nullptr);
    TSheet sheet(sample.scheme.get(), &settings);
    // Limits the width alone: text has to wrap at 700, while the height may grow with the content.
    sheet.SetMaxSize(QSize(700, TSheet::kUnlimited));
    auto& root = static_cast<TVisualElement&>(sample.Root());
    root.SetVisualParent(&sheet.SheetElement());
    sheet.Rearrange(true);

    // On the sheet tagged runs show their looks.
    int bold = 0, italic = 0;
    for (TElement_Page* page : AllOf<TElement_Page>(root)) {
        // The cast is unchecked, so a page's content container has to be a TTextorElement.
        auto* content = static_cast<TTextorElement*>(page->ContentContainer());
        for (const TParagraph* paragraph = content->Textor().FirstParagraph(); paragraph;
             paragraph = paragraph->Next())
            for (const TPortion* portion = paragraph->FirstPortion(); portion;
                 portion = portion->Next()) {
                // Portions without attributes, or with attributes of another class, give null here
                // and count as 0. The sums count portions, not characters, and a portion that is
                // both bold and italic adds 1 to each.
                const auto* rich =
                    dynamic_cast<const TRichTextAttributes*>(portion->Attributes().get());
                bold += rich && (rich->Style() & fsBold);
                italic += rich && (rich->Style() & fsItalic);
            }
    }
    EXPECT_GT(bold, 0);
    EXPECT_GT(italic, 0);

    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("welcome.tsl"));
    // Saved while the root still hangs on the sheet, so that any trace the layout left in the
    // document would show up in the bytes.
    sample.scheme->SaveToFile(saved, true);
    root.SetVisualParent(nullptr);
    EXPECT_TRUE(ReadFileBytes(saved) == ReadFileBytes(kSample));
}

// Pages and page parts stretch to the width of the sheet, but inside the
// document's insets: their right border shows instead of running under the
// window's edge (or its scroll bar).
TEST(WelcomeSample, StretchedElementsStayInsideTheTextsThatHoldThem)
{
    TWelcomeSample sample;
    TSheetSettings settings(nullptr);
    TSheet sheet(sample.scheme.get(), &settings);
    constexpr int kSheetWidth = 700;
    sheet.SetMaxSize(QSize(kSheetWidth, TSheet::kUnlimited));
    auto& root = static_cast<TVisualElement&>(sample.Root());
    root.SetVisualParent(&sheet.SheetElement());
    sheet.Rearrange(true);

    QMargins rootInsets;
    root.GetInsets(rootInsets);
    // With a right inset of 0, the checks below could not tell an element that stops at the inset
    // from one that runs to the sheet's edge.
    ASSERT_GT(rootInsets.right(), 0);
    EXPECT_EQ(root.Width(), kSheetWidth);
    const std::vector<TElement_Page*> pages = AllOf<TElement_Page>(root);
    ASSERT_FALSE(pages.empty());
    for (TElement_Page* page : pages) {
        SCOPED_TRACE(page->ID());
        // As wide as the room between the insets (less an embedded element's
        // margin either side), and inside it.
        EXPECT_EQ(page->Width(), kSheetWidth - rootInsets.left() - rootInsets.right() - 2);
        // LocalToSheet brings the page's right edge into the sheet's coordinates, whatever the
        // page is nested in. With insets of 20 on both sides the width must be 700 - 20 - 20 - 2 =
        // 658, and the edge may lie at 680 at most.
        EXPECT_LE(page->LocalToSheet(QPoint(page->Width(), 0)).x(),
                  kSheetWidth - rootInsets.right());
    }
    // Nothing a text holds runs past its right inset.
    root.ForEach([](TNode* node) {
        auto* element = dynamic_cast<TVisualElement*>(node);
        // Elements whose visual parent is not a text are skipped, as are invisible ones, whose
        // position need not come from this layout.
        auto* text = element ? dynamic_cast<TTextorElement*>(element->VisualParent()) : nullptr;
        if (!text || !element->IsVisible())
            return;
        QMargins insets;
        text->GetInsets(insets);
        // Each edge is local to its own element, so both are converted before they are compared. A
        // text 300 wide with a right inset of 4 sets the limit at its local 296.
        EXPECT_LE(element->LocalToSheet(QPoint(element->Width(), 0)).x(),
                  text->LocalToSheet(QPoint(text->Width() - insets.right(), 0)).x())
            << element->ElementClass().ClassName().toStdString() << " in "
            << text->ElementClass().ClassName().toStdString();
    });
    root.SetVisualParent(nullptr);
}

// The four check boxes of an expanded style keep their distance from each
// other and from the colour before them: a caption never touches the next box.
TEST(WelcomeSample, StyleCheckBoxesStandApart)
{
    TWelcomeSample sample;
    TSheetSettings settings(nullptr);
    TSheet sheet(sample.scheme.get(), &settings);
    sheet.SetMaxSize(QSize(900, TSheet::kUnlimited));
    auto& root = static_cast<TVisualElement&>(sample.Root());
    root.SetVisualParent(&sheet.SheetElement());
    sheet.Rearrange(true);

    using F = TStyleFieldIndex;
    // The required distance comes from the canvas's own margin for check boxes, so the test
    // follows a change of that margin instead of fixing a pixel count.
    const int gap = sheet.Canvas()->ElementMargins(steCheckBox).left();
    ASSERT_GT(gap, 0);
    int expanded = 0;
    for (TElement_Style* style : AllOf<TElement_Style>(root)) {
        if (!style->IsExpanded())
            continue;
        ++expanded;
        SCOPED_TRACE(style->Name().toStdString());
        // The fields as they must stand from left to right; each is measured against the one
        // before it.
        const F order[] = {F::Color, F::Bold, F::Italic, F::Underline, F::StrikeOut};
        for (size_t i = 1; i < std::size(order); ++i) {
            const TVisualElement& before = style->Field(order[i - 1]);
            const TVisualElement& box = style->Field(order[i]);
            // Left values are compared without conversion, which relies on the fields sharing one
            // origin. If the field before starts at 10 and is 60 wide, a gap of 4 puts the next
            // box at 74 or further right.
            EXPECT_GE(box.Left() - (before.Left() + before.Width()), gap) << i;
        }
    }
    // Collapsed styles are skipped, so without this check a sample with no expanded style would
    // pass untested.
    EXPECT_GT(expanded, 0);
    root.SetVisualParent(nullptr);
}

TEST(WelcomeSample, ShowsPagesStylesValuesAndLanguages)
{
    TWelcomeSample sample;
    TElement& root = sample.Root();
    const auto pages = AllOf<TElement_Page>(root);
    // Stops the test here if pages are lacking, since pages[0] is read next and serves as the
    // parent expected of the rest.
    ASSERT_GE(pages.size(), 3u);
    // A hierarchy: one top-level page, the others below it.
    EXPECT_EQ(pages[0]->ParentPage(), nullptr);
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(pages[i]->ParentPage(), pages[0]) << pages[i]->Name().toStdString();

    // Pages name their styles, which exist.
    int styled = 0;
    for (TElement_Page* page : pages) {
        if (page->ContentStyle().HasValue()) {
            ++styled;
            EXPECT_NE(dynamic_cast<TElement_Style*>(page->ContentStyle().ResolvedStyle()), nullptr)
                << page->Name().toStdString();
        }
    }
    // Pages without a style are not reported in the loop; they make this count fall short.
    EXPECT_EQ(styled, int(pages.size()));
    EXPECT_GE(AllOf<TElement_Style>(root).size(), 2u);

    // Substitutions name a text value, a multitext and a page part, and find them.
    const auto substitutions = AllOf<TElement_Substitution>(root);
    int texts = 0, multitexts = 0, parts = 0;
    for (TElement_Substitution* substitution : substitutions) {
        // An assertion rather than an expectation, because the next line dereferences the result.
        ASSERT_NE(substitution->Target(), nullptr) << substitution->Text().toStdString();
        const TElement* target = substitution->Target()->Target();
        texts += dynamic_cast<const TElement_Text*>(target) != nullptr;
        multitexts += dynamic_cast<const TElement_Multitext*>(target) != nullptr;
        parts += dynamic_cast<const TElement_PagePart*>(target) != nullptr;
    }
    EXPECT_GE(texts, 2);
    EXPECT_GE(multitexts, 1);
    EXPECT_GE(parts, 1);

    // Two languages, and every multitext has a text in both.
    const auto languages = AllOf<TElement_Language>(root);
    // Exactly two: a third language in the sample needs a change here.
    ASSERT_EQ(languages.size(), 2u);
    const auto cellTexts = AllOf<TMultitextCell>(root);
    EXPECT_GE(cellTexts.size(), 2u);
    for (TMultitextCell* cell : cellTexts)
        EXPECT_FALSE(cell->Text().isEmpty());
}

} // namespace
