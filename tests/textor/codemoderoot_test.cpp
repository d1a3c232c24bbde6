/*
 * Switches a small scheme between its elements and an editable text of its markup, and checks the
 * round trip, undo and the look of the code view. SetCodeMode(true) puts a TSchemeCodeModeRoot
 * holding the markup in the root's place, and SetCodeMode(false) builds the elements again from
 * that text. Since the root object is replaced, the tests fetch it anew after a switch and, on a
 * sheet, give it a visual parent again.
 */
#include "textelementfixture.h"

#include "foundation/undoredo.h"
#include "testsupport/qtprinters.h"
#include "textor/codemoderoot.h"

#include <gtest/gtest.h>

namespace {

struct CodeModeText
{
    // The sink and the undo list stand before the scheme, which is given pointers to both, so they
    // outlive it.
    TElementMessages sink;
    TUndoRedo undo;
    TScheme scheme{&TElement_TestText::Class(), QStringLiteral("TestText"),
                   &TSchemeCodeModeRoot::Class()};

    CodeModeText()
    {
        scheme.SetMessageSink(&sink);
        scheme.SetUndoRedo(&undo);
        TKnot knot;
        // The markup holds what a round trip could easily lose: a real tab character inside a
        // value, an escaped ampersand and elements without content.
        knot.ParseText(u"<TestText><Chars Value=\"a\tb\"/><Box Width=\"30\"/><Br/>"
                       u"<Chars Value=\"second &amp; last\"/></TestText>");
        scheme.LoadRoot(*scheme.Root(), TFilerMode::Document, knot);
    }
    QString Markup()
    {
        TKnot knot;
        scheme.SaveRoot(*scheme.Root(), TFilerMode::Document, knot, 0);
        return knot.AsMarkup();
    }
    // Null while the root is an ordinary element, so a test for null also tells whether code mode
    // is on.
    TSchemeCodeModeRoot* Code() { return dynamic_cast<TSchemeCodeModeRoot*>(scheme.Root()); }
};

TEST(CodeModeRoot, DocumentOfTextElementsSwitchesToMarkupAndBackUnchanged)
{
    CodeModeText s;
    const QString before = s.Markup();
    s.scheme.SetCodeMode(true);
    ASSERT_NE(s.Code(), nullptr);
    EXPECT_EQ(s.Code()->Text(), before);
    EXPECT_FALSE(s.Code()->IsContentMode());
    // The markup's lines are the code text's paragraphs, its tabs tab portions.
    EXPECT_EQ(s.Code()->Textor().ParagraphCount(), int(before.count(u"\r\n")) + 1);

    s.scheme.SetCodeMode(false);
    EXPECT_EQ(s.Markup(), before);
    EXPECT_EQ(s.sink.Count(), 0);
}

TEST(CodeModeRoot, EditedMarkupBecomesTheDocument)
{
    CodeModeText s;
    s.scheme.SetCodeMode(true);
    // Replaces the whole markup in one undoable step, which the second Undo below takes back.
    s.Code()->EditValue(QStringLiteral("<TestText><Chars Value=\"typed\"/></TestText>"));
    s.scheme.SetCodeMode(false);
    EXPECT_EQ(static_cast<TTextorElement*>(s.scheme.Root())->Text(), QStringLiteral("typed"));
    s.undo.Undo(); // the switch back
    s.undo.Undo(); // the edit of the markup
    // Two steps undone leave the first switch in force, so the root is the code text again with
    // its markup from before the edit. The ampersand is still escaped there, as this is markup and
    // not a value.
    ASSERT_NE(s.Code(), nullptr);
    EXPECT_TRUE(s.Code()->Text().contains(u"second &amp; last"));
}

TEST(CodeModeRoot, SwitchedOnASheetShowsTheMarkupInTheFixedFont)
{
    CodeModeText s;
    TSheetSettings settings(nullptr);
    TSheet sheet(&s.scheme, &settings);
    sheet.SetMaxSize(QSize(900, 600));
    // Reads the root at each call instead of keeping a pointer, because the switch puts another
    // object there.
    const auto putRootOnSheet = [&] {
        static_cast<TVisualElement*>(s.scheme.Root())->SetVisualParent(&sheet.SheetElement());
        sheet.Rearrange(true);
    };
    putRootOnSheet();
    s.scheme.SetCodeMode(true);
    ASSERT_NE(s.Code(), nullptr);
    // As the sheet window does when the scheme replaces its root.
    putRootOnSheet();
    const TTextor& textor = s.Code()->Textor();
    const TSheetThemeFontData& fixed = settings.Theme().Font(stfFixed);
    // A list of one family means that no run fell back to another font.
    EXPECT_EQ(RunFontFamilies(textor), QStringList{fixed.Font().family()});

    // A tab is eight columns of the fixed font, so the nested knots indent
    // like a code listing.
    const auto attributes = AttributesCast<TRichTextAttributes>(s.Code()->TextAttributes());
    // If a zero is 7 pixels wide, a tab has to be 56.
    EXPECT_EQ(attributes->TabWidth(), 8 * attributes->TextWidth(u"0"));
    s.Code()->SetVisualParent(nullptr);
}

TEST(CodeModeRoot, FillsTheSheetInTheFixedFont)
{
    TSheetSettings settings(nullptr);
    // The code root is the scheme's root class here, so it is laid out without any switch of mode.
    TScheme scheme(&TSchemeCodeModeRoot::Class(), QStringLiteral("TestText"));
    auto& code = *static_cast<TSchemeCodeModeRoot*>(scheme.Root());
    code.SetValue(QStringLiteral("<TestText>\r\n</TestText>"));
    TSheet sheet(&scheme, &settings);
    sheet.SetMaxSize(QSize(700, 500));
    code.SetVisualParent(&sheet.SheetElement());
    sheet.Rearrange(true);
    QSize available;
    code.VisualParent()->GetMaxSize(&code, available);
    EXPECT_EQ(code.Width(), available.width());
    // Free space of the sheet's height stays below the last line.
    settings.IncreaseWorkspaceHeight().SetValue(true);
    // A changed setting shows in the sizes only after another pass.
    sheet.Rearrange(true);
    const TTextor& textor = code.Textor();
    const int lastRow = RowHeight(*textor.LastParagraph()->LastRow());
    // With two rows of 20 and 500 available, the height is 40 - 20 + 500 = 520: enough to scroll
    // the last row up to the top.
    EXPECT_EQ(code.Height(), textor.ContentHeight() - lastRow + available.height());
    settings.IncreaseWorkspaceHeight().SetValue(false);
    sheet.Rearrange(true);
    // With the setting off, a text shorter than the sheet is stretched to fill it.
    EXPECT_EQ(code.Height(), available.height());
    const QString family = AttributesCast<TRichTextAttributes>(code.TextAttributes())->FontName();
    EXPECT_EQ(family, settings.Theme().Font(stfFixed).Font().family());
    code.SetVisualParent(nullptr);
}

} // namespace
