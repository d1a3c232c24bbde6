/*
 * Drives a text element that can hold other elements among its characters through loading, saving,
 * layout, checking, editing and undo. The usual path is to build a fixture with the text in its
 * scheme, set behaviour bits or character options, load markup, and compare the text, the child
 * elements and the saved markup. Layout results exist only after Show, and keystrokes or caret
 * work need SetFocus after that. The tests that attach an undo stack detach it before they end,
 * because the local stack is destroyed before the scheme that points to it. The two keystroke
 * timing tests share one settable clock and hand it back when done.
 */
#include "textelementfixture.h"

#include "testsupport/qtprinters.h"
#include "elements/paletteitems.h"
#include "textor/contentformat.h"
#include "textor/paragraph.h"
#include "textor/textorinteractive.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "textor/textoreditoperation.h"

#include "textor/rows.h"

#include <gtest/gtest.h>

namespace {

// Two paragraphs: "a", a box and "b" in the first, "c" in the second. The box lies between two
// runs of characters, so its position can be lost or moved in ways the tests would notice.
const QString kMixed = QStringLiteral(
    "<TestText><Chars Value=\"a\"/><Box Width=\"30\" Height=\"24\"/><Chars Value=\"b\"/>"
    "<Br/><Chars Value=\"c\"/></TestText>");

TEST(TextorElement, ContentRoundTripsWithItsEmbeddedElement)
{
    TTextElementScheme s;
    s.Load(kMixed);
    TElement_TestText& text = s.Text();
    // The box adds no characters and the Br reads back as CR LF, so the five pieces give
    // "ab\r\nc".
    EXPECT_EQ(text.Text(), QStringLiteral("ab\r\nc"));
    auto* box = dynamic_cast<TElement_Box*>(text.FirstChild());
    ASSERT_NE(box, nullptr);
    // Characters and breaks are not child elements; the box is the only child.
    EXPECT_EQ(box->NextSibling(), nullptr);
    EXPECT_EQ(box->boxWidth, 30);
    EXPECT_EQ(box->VisualParent(), &text);
    // Being a child says nothing about where the box stands in the text. Its portion does, and it
    // must lie in the paragraph before the Br.
    EXPECT_EQ(text.PortionOfElement(box)->Paragraph(), text.Textor().FirstParagraph());

    TKnot saved(QStringLiteral("TestText"));
    TSchemeSaver saver(saved, TFilerMode::Document, 0);
    // Saving into a knot rather than a string lets the loop below read the order of the pieces by
    // name.
    text.SaveTo(saver, saved);
    QStringList names;
    for (TKnot* child = saved.FirstChildKnot(); child; child = child->NextSiblingKnot())
        names << child->Name();
    EXPECT_EQ(names, (QStringList{"Chars", "Box", "Chars", "Br", "Chars"}));
    // The first item is read only when the sink has one, since the failure text is built from the
    // same expression.
    EXPECT_EQ(s.sink.Count(), 0) << (s.sink.Count() ? s.sink.GetItems(0).PlainText().toStdString() : "");
}

TEST(TextorElement, PlainValueIsNotWrittenAtItsDefault)
{
    TTextElementScheme s;
    // Without tbContent the text is kept as a single Value attribute instead of Chars children.
    s.Text().SetBehaviour(s.Text().Behaviour() & ~tbContent);
    s.Text().SetDefaultText(QStringLiteral("abc"));
    EXPECT_EQ(s.Text().Text(), QStringLiteral("abc"));
    EXPECT_TRUE(s.Text().IsDefault());
    // Leaving the value out loses nothing only because loading an element without it gives the
    // default back, which the next load checks.
    EXPECT_FALSE(s.Saved().contains(u"Value"));

    s.Load(QStringLiteral("<TestText/>"));
    EXPECT_EQ(s.Text().Text(), QStringLiteral("abc"));
    // The line break is written as character references because an XML parser turns raw line
    // breaks in an attribute value into spaces.
    s.Load(QStringLiteral("<TestText Value=\"x&#13;&#10;y\"/>"));
    EXPECT_EQ(s.Text().Text(), QStringLiteral("x\r\ny"));
    EXPECT_TRUE(s.Saved().contains(u"Value="));
    // In content mode too: nothing written at the default, the default read back.
    TTextElementScheme content;
    content.Text().SetDefaultText(QStringLiteral("abc"));
    EXPECT_FALSE(content.Saved().contains(u"Chars"));
    content.Load(QStringLiteral("<TestText/>"));
    EXPECT_EQ(content.Text().Text(), QStringLiteral("abc"));
    // Content present in the markup replaces the default rather than being added to it.
    content.Load(QStringLiteral("<TestText><Chars Value=\"other\"/></TestText>"));
    EXPECT_EQ(content.Text().Text(), QStringLiteral("other"));
}

TEST(TextorElement, ASnapshotKeepsAnEmptiedTextEmpty)
{
    // Both ways of storing the text must tell "empty" from "at its default".
    for (const bool content : {true, false}) {
        SCOPED_TRACE(content ? "content" : "plain value");
        TTextElementScheme s;
        if (!content)
            s.Text().SetBehaviour(s.Text().Behaviour() & ~tbContent);
        s.Text().SetDefaultText(QStringLiteral("abc"));
        s.Text().SetValue(QString());
        // A snapshot has to record the emptiness itself. If the value were merely left out, as at
        // the default, loading would bring back "abc".
        const QString emptied = s.Saved(TFilerMode::Snapshot);
        // Moving to a third text first means the load has to change something: neither a load that
        // does nothing nor one that falls back to "abc" can pass.
        s.Text().SetValue(QStringLiteral("other"));
        s.Load(emptied, TFilerMode::Snapshot);
        EXPECT_EQ(s.Text().Text(), QString());
        // At its default it comes back at its default.
        s.Text().SetValue(QStringLiteral("abc"));
        s.Load(s.Saved(TFilerMode::Snapshot), TFilerMode::Snapshot);
        EXPECT_EQ(s.Text().Text(), QStringLiteral("abc"));
    }
}

TEST(TextorElement, UnknownElementInContentKeepsItsMarkup)
{
    TTextElementScheme s;
    s.Load(QStringLiteral("<TestText><Chars Value=\"a\"/><Gadget X=\"1\"/><Chars Value=\"b\"/></TestText>"));
    // The unknown element gives no characters, so "a" and "b" read as adjacent, yet its markup is
    // carried through to the next save.
    EXPECT_EQ(s.Text().Text(), QStringLiteral("ab"));
    EXPECT_TRUE(s.Saved().contains(u"<Gadget X=\"1\"/>"));
}

TEST(TextorElement, LaysOutOnTheSheetAndWrapsAtItsMaximumWidth)
{
    TTextElementScheme s;
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word ");
    // The trailing space of the last word is trimmed; sixty words are far more than one row of the
    // limited width can take.
    s.Load(QStringLiteral("<TestText><Chars Value=\"%1\"/></TestText>").arg(words.trimmed()));
    EXPECT_EQ(s.Text().Textor().FirstParagraph()->FirstRow(), nullptr); // held off the sheet
    s.Show(2000);
    TTextor& textor = s.Text().Textor();
    const TRow* first = textor.FirstParagraph()->FirstRow();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->NextRow(), nullptr);
    QMargins insets;
    s.Text().GetInsets(insets);
    // The 480 limit covers the whole element, so the rows get what is left after the left and
    // right insets.
    EXPECT_EQ(s.Text().LayoutWidth(), 480 - insets.left() - insets.right());
    EXPECT_LE(s.Text().Width(), 480);
    EXPECT_EQ(s.Text().Height(), textor.ContentHeight() + insets.top() + insets.bottom());
    // LineHeight counts the first row only, plus the same vertical insets, while Height above
    // counts all the content.
    EXPECT_EQ(s.Text().LineHeight(), RowHeight(*first) + insets.top() + insets.bottom());
}

TEST(TextorElement, TextSetBeforeItIsOnASheetTakesTheThemeFontThere)
{
    TTextElementScheme s;
    const QString text = QStringLiteral("first line\tand a tab\r\nsecond line");
    s.Text().SetValue(text);
    s.Show();
    const auto theme = AttributesCast<TRichTextAttributes>(s.Text().TextAttributes());
    // If the theme attributes were the default ones, the font check on the next line could pass
    // without the theme having been applied.
    ASSERT_NE(theme.get(), DefaultRichTextAttributes().get());
    EXPECT_EQ(RunFontFamilies(s.Text().Textor()), QStringList{theme->FontName()});
    // Laid out just as the same text set while the element is on the sheet.
    const int placedWidth = s.Text().Textor().FirstParagraph()->FirstRow()->Width();
    // Emptying the text first makes the second call a real change, so the row is built anew while
    // the element is on the sheet. The tab and the font both affect its width, so equal widths
    // show that the earlier text was measured again under the theme.
    s.Text().SetValue(QString());
    s.Text().SetValue(text);
    EXPECT_EQ(s.Text().Textor().FirstParagraph()->FirstRow()->Width(), placedWidth);
}

TEST(TextorElement, EmbeddedElementSitsOnItsRowInsideTheFrame)
{
    TTextElementScheme s;
    s.Load(kMixed);
    s.Show();
    auto* box = static_cast<TElement_Box*>(s.Text().FirstChild());
    const TRow& row = *s.Text().Textor().FirstParagraph()->FirstRow();
    const QPoint origin = s.Text().ContentOrigin();
    // Top plus height less descent is the box's own baseline. It must meet the row's baseline once
    // the row's coordinates are shifted by the content origin.
    EXPECT_EQ(box->Top() + box->Height() - box->Descent(), origin.y() + Baseline(row));
    // The "a" before the box takes up width, so the box cannot start at the origin.
    EXPECT_GT(box->Left(), origin.x());
    // The box is 24 high, and the row must grow to hold it.
    EXPECT_GE(RowHeight(row), 24);
}

TEST(TextorElement, EditsAreUndoable)
{
    TTextElementScheme s;
    TUndoRedo undo;
    s.scheme.SetUndoRedo(&undo);
    s.Load(kMixed);
    // EditValue replaces the whole content, so the box goes with the characters, and a single undo
    // must bring both back.
    s.Text().EditValue(QStringLiteral("new"));
    EXPECT_EQ(s.Text().Text(), QStringLiteral("new"));
    EXPECT_EQ(s.Text().FirstChild(), nullptr);
    undo.Undo();
    EXPECT_EQ(s.Text().Text(), QStringLiteral("ab\r\nc"));
    ASSERT_NE(dynamic_cast<TElement_Box*>(s.Text().FirstChild()), nullptr);
    undo.Redo();
    EXPECT_EQ(s.Text().Text(), QStringLiteral("new"));

    // The new element is returned as the text's child; after the undo below, this pointer is no
    // longer used.
    TVisualElement* box = s.Text().InsertNewElement(TElement_Box::Class(), nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(s.Text().FirstChild(), box);
    undo.Undo();
    EXPECT_EQ(s.Text().FirstChild(), nullptr);
    undo.Redo();
    // What redo puts back is checked by its type, not against the earlier pointer, so the test
    // does not depend on the same object returning.
    EXPECT_NE(dynamic_cast<TElement_Box*>(s.Text().FirstChild()), nullptr);
    s.scheme.SetUndoRedo(nullptr);
}

TEST(TextorElement, AnElementPaletteItemInsertsItsElementAtTheCaret)
{
    TTextElementScheme s;
    TUndoRedo undo;
    s.scheme.SetUndoRedo(&undo);
    s.Load(QStringLiteral("<TestText><Chars Value=\"abc\"/></TestText>"));
    s.Show();
    // The editor that holds the caret is there once the text has focus, hence the check before it
    // is used.
    s.Text().SetFocus(QString(), QPoint());
    ASSERT_NE(s.Text().Editor(), nullptr);
    // Offset 1 lies inside the run "abc", so the insertion has to split it into "a" and "bc"
    // around the box.
    s.Text().Editor()->SetCaret(s.Text().Textor().FirstParagraph()->PositionAtOffset(1));
    TElementPaletteItem item(nullptr, TElement_Box::Class(), 0, -1, 0, 0, 0);

    // Read-only, the text takes nothing.
    s.sheet->SetReadOnly(true);
    s.Text().ExecutePaletteItem(item, QString());
    EXPECT_EQ(s.Text().FirstChild(), nullptr);
    s.sheet->SetReadOnly(false);

    // The same call as before now works, so it was the read-only flag alone that stopped the first
    // one.
    s.Text().ExecutePaletteItem(item, QString());
    auto* box = dynamic_cast<TElement_Box*>(s.Text().FirstChild());
    ASSERT_NE(box, nullptr);
    const QString saved = s.Saved();
    EXPECT_TRUE(saved.contains(QStringLiteral("<Chars Value=\"a\"/>"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<Chars Value=\"bc\"/>"))) << saved.toStdString();
    undo.Undo();
    EXPECT_EQ(s.Text().FirstChild(), nullptr);
    // Undo also joins the split run again, giving "abc".
    EXPECT_EQ(s.Text().Text(), QStringLiteral("abc"));
    s.scheme.SetUndoRedo(nullptr);
}

} // namespace

namespace {

// One combination of behaviour bits with the limits it must give; kUnlimited marks a width without
// a limit.
struct SizeLimitsCase
{
    TTextorBehaviour behaviour;
    int minWidth;
    int maxWidth;
    int minHeight;
};

TEST(TextorElement, SizeLimitsTakeTheFirstBitOfEachGroup)
{
    constexpr int kNone = TSheet::kUnlimited;
    // Maximum width, minimum width and minimum height are settled separately, and within a group
    // one bit wins. For example, 960 beats 240 as a maximum, unlimited beats 240, and a minimum of
    // 480 beats both 240 and the narrow one. Without a minimum width bit the result is 10, and
    // stretching makes the minimum itself unlimited.
    const SizeLimitsCase cases[] = {
        {0, 10, kNone, 0},
        {tbMaxWidth240 | tbMinWidth240, 240, 240, 0},
        {tbMaxWidth960 | tbMaxWidth240, 10, 960, 0},
        {tbUnlimitedWidth | tbMaxWidth240, 10, kNone, 0},
        {tbNarrowMin | tbMaxWidth480, 30, 480, 0},
        {tbMinWidth480 | tbMinWidth240 | tbNarrowMin, 480, kNone, 0},
        {tbMinHeight60 | tbMinHeight240, 10, kNone, 240},
        {tbMinHeight60 | tbMinHeight120, 10, kNone, 120},
        {tbStretchWidth | tbMinWidth240, kNone, kNone, 0},
    };
    for (const SizeLimitsCase& c : cases) {
        // A new scheme for each case keeps bits from one case out of the next.
        TScheme scheme(&TElement_TestText::Class(), QStringLiteral("TestText"));
        auto& text = *static_cast<TElement_TestText*>(scheme.Root());
        text.SetBehaviour(tbContent | c.behaviour);
        // No case expects -1, so a limit that SizeLimits failed to write would show up.
        int minWidth = -1;
        int maxWidth = -1;
        int minHeight = -1;
        text.SizeLimits(minWidth, maxWidth, minHeight);
        EXPECT_EQ(minWidth, c.minWidth) << std::hex << c.behaviour;
        EXPECT_EQ(maxWidth, c.maxWidth) << std::hex << c.behaviour;
        EXPECT_EQ(minHeight, c.minHeight) << std::hex << c.behaviour;
    }
}

// Collects the plain text of an element's messages in order. An element without a message list
// gives an empty list, so callers need no null check.
QStringList MessageIds(TElement& element)
{
    QStringList texts;
    if (const TElementMessages* messages = element.MessagesIfAny())
        for (int i = 0; i < messages->Count(); ++i)
            texts << messages->GetItems(i).PlainText();
    return texts;
}

TEST(TextorElement, ChecksItsCharactersAndItsElements)
{
    TTextElementScheme s;
    TElement_TestText& text = s.Text();
    // The options are set before loading, so the text is split, or not, under the one-line rule
    // from the start.
    text.SetCharOptions(tcoOneLine);
    s.Load(QStringLiteral("<TestText><Chars Value=\"a&#13;&#10;b\"/></TestText>"));
    // One line: the line break stays a character, and an error.
    EXPECT_EQ(text.Textor().ParagraphCount(), 1);
    // The loaded string carries square brackets that the message's plain text does not, so they
    // are removed before comparing.
    EXPECT_EQ(MessageIds(text), QStringList{LoadString(2393).remove(u'[').remove(u']')});

    // Allowing line breaks splits the text again and clears the message.
    text.SetCharOptions(tcoLines);
    EXPECT_EQ(text.Textor().ParagraphCount(), 2);
    EXPECT_TRUE(MessageIds(text).isEmpty());

    text.SetCharOptions(tcoAnyText | tcoElementRequired);
    // The text now holds characters but no element, which breaks the required-element rule;
    // loading the box below satisfies it.
    EXPECT_EQ(MessageIds(text).size(), 1);
    s.Load(kMixed);
    EXPECT_TRUE(MessageIds(text).isEmpty());
    s.Load(QStringLiteral("<TestText><Box/><Box/></TestText>"));
    // The new options replace the old set and are checked at once against the two boxes already
    // loaded.
    text.SetCharOptions(tcoAnyText | tcoSingleElement);
    EXPECT_EQ(MessageIds(text), QStringList{LoadString(2403).remove(u'[').remove(u']')});
}

TEST(TextorElement, InheritsOptionsFromItsContainer)
{
    TTextElementScheme s;
    s.Text().SetBehaviour(tbContent | tbLinkWords | tbCommentFont | tbFieldFrame);
    s.Text().SetCharOptions(tcoLines);
    auto* inner = new TElement_TestText(&s.scheme);
    inner->SetBehaviour(tbInheritContainerOptions | tbFixedFont | tbMaxWidth240);
    // Moving the inner text into its container is what makes it take over the options.
    inner->MoveTo(&s.Text(), nullptr);
    // The link and comment font bits come from the container, and the inner text's own fixed font
    // bit gives way. Its width limit stays, while the container's content and frame bits are not
    // passed on.
    EXPECT_EQ(inner->Behaviour(),
              tbInheritContainerOptions | tbLinkWords | tbCommentFont | tbMaxWidth240);
    EXPECT_EQ(inner->CharOptions(), tcoLines);
    delete inner;
}

TEST(TextorElement, WordsThatLookLikeLinksBecomeLinksOnTheSheet)
{
    TTextElementScheme s;
    s.Text().SetBehaviour(tbContent | tbLinkWords);
    s.Load(QStringLiteral("<TestText><Chars Value=\"see http://example.com now\"/></TestText>"));
    s.Show();
    QStringList links;
    for (TPortion* portion = s.Text().Textor().FirstParagraph()->FirstPortion(); portion;
         portion = portion->Next())
        if (portion->Attributes() && portion->Attributes()->IsLink())
            links << portion->Attributes()->LinkTarget();
    // Only the address itself is linked; "see" and "now" around it stay ordinary text.
    EXPECT_EQ(links, QStringList{QStringLiteral("http://example.com")});
    // Link attributes are for the screen only: the content stays plain.
    EXPECT_FALSE(s.Saved().contains(u"Data="));
}

TEST(TextorElement, ExtraIndentGrowsWithTheFontSize)
{
    TTextElementScheme s;
    s.Text().SetBehaviour(tbContent | tbExtraIndent);
    s.Show();
    const QStringList sizes{QString(), QStringLiteral("Large"), QStringLiteral("Great")};
    const int indents[] = {42, 58, 75};
    for (int i = 0; i < 3; ++i) {
        // The size changes while the text is already shown, so GetInsets has to follow the current
        // setting: values 0, 1 and 2 give 42, 58 and 75.
        s.settings.FontSize().SetValue(i);
        QMargins insets;
        s.Text().GetInsets(insets);
        EXPECT_EQ(insets.left(), indents[i]) << sizes[i].toStdString();
    }
}

} // namespace

namespace {

TEST(TextorElement, DeferredValueChangeWaitsForTheEndOfTheEdit)
{
    TTextElementScheme s;
    s.Text().SetBehaviour(tbContent | tbDeferValueChange);
    s.Text().SetCharOptions(tcoOneLine | tcoIntegerValue);
    s.Show();
    // "x" is not an integer, but with the change deferred the text is only marked as pending.
    s.Text().SetValue(QStringLiteral("x"));
    EXPECT_TRUE(s.Text().VisualState() & vsValuePending);
    EXPECT_TRUE(MessageIds(s.Text()).isEmpty()); // not checked yet
    // Ending the edit clears the pending mark and runs the check, which now reports the bad value.
    s.Text().FinishEdit();
    EXPECT_FALSE(s.Text().VisualState() & vsValuePending);
    EXPECT_EQ(MessageIds(s.Text()).size(), 1);
}

TEST(TextorElement, InsertsExistingElementsAsOneEdit)
{
    TTextElementScheme s;
    TUndoRedo undo;
    s.scheme.SetUndoRedo(&undo);
    s.Load(QStringLiteral("<TestText><Chars Value=\"ab\"/></TestText>"));
    std::vector<std::unique_ptr<TVisualElement>> boxes;
    for (int width : {11, 22}) {
        auto box = std::make_unique<TElement_Box>(&s.scheme);
        box->boxWidth = width;
        boxes.push_back(std::move(box));
    }
    // Offset 1 in the only portion is the point between "a" and "b".
    const TTextPosition middle{s.Text().Textor().FirstParagraph(),
                               s.Text().Textor().FirstParagraph()->FirstPortion(), 1};
    // The boxes are moved in, so the text takes over their ownership and the local vector must not
    // be used afterwards.
    s.Text().InsertElements(TReplaceKind::Range, &middle, std::move(boxes));
    auto* first = dynamic_cast<TElement_Box*>(s.Text().FirstChild());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->boxWidth, 11);
    EXPECT_EQ(static_cast<TElement_Box*>(first->NextSibling())->boxWidth, 22);
    // One character precedes the first box, so its index is 1.
    EXPECT_EQ(s.Text().Textor().PositionToIndex(
                  TTextPosition{s.Text().Textor().FirstParagraph(), s.Text().PortionOfElement(first), 0})
                  .offset,
              1);
    // Both boxes go in as one step, so the single undo below removes them together and leaves "ab"
    // whole.
    EXPECT_EQ(undo.UndoCount(), 1);
    undo.Undo();
    EXPECT_EQ(s.Text().FirstChild(), nullptr);
    EXPECT_EQ(s.Text().Text(), QStringLiteral("ab"));
    s.scheme.SetUndoRedo(nullptr);
}

} // namespace

namespace {

// The time the edit operations see while TestClock is installed. Tests move it forward by hand, so
// merging does not depend on how fast they run.
QDateTime g_now;
QDateTime TestClock()
{
    return g_now;
}

// Three keystrokes have two pauses between them, so pausesMs holds one entry fewer than the keys
// pressed.
struct MergeCase
{
    const char* name;
    std::vector<int> pausesMs; // before each keystroke after the first
    int undoSteps;
};

TEST(TextorElement, RapidTypingAndBackspacingMergeIntoOneStep)
{
    // The limit is 800 ms and does not include it: after 799 ms a keystroke still joins the step,
    // after 800 ms it starts a new one. In the second case "ab" is one step and "c" another.
    const MergeCase cases[] = {
        {"quick", {100, 799}, 1},
        {"pause", {100, 800}, 2},
    };
    TTextorEditOperation::SetClock(&TestClock);
    for (const MergeCase& c : cases) {
        TTextElementScheme s;
        TUndoRedo undo;
        s.scheme.SetUndoRedo(&undo);
        s.Show();
        s.Text().SetFocus(QString(), QPoint());
        g_now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        const QString typed = QStringLiteral("abc");
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                g_now = g_now.addMSecs(c.pausesMs[i - 1]);
            s.sheet->KeyPress(typed[i]);
        }
        EXPECT_EQ(s.Text().Text(), typed) << c.name;
        EXPECT_EQ(undo.UndoCount(), c.undoSteps) << c.name;

        // Backspacing from the end, as quickly or slowly.
        g_now = g_now.addSecs(10);
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                g_now = g_now.addMSecs(c.pausesMs[i - 1]);
            s.sheet->KeyDown(TKey::Backspace, 0);
        }
        EXPECT_EQ(s.Text().Text(), QString()) << c.name;
        // Backspacing adds as many steps as typing did, for totals of 2 and 4. The ten seconds
        // before it keep the first backspace clear of the typing pause limit.
        EXPECT_EQ(undo.UndoCount(), 2 * c.undoSteps) << c.name;
        undo.Undo();
        // Only a fully merged deletion comes back with one undo. In the slow case the last step
        // removed just "a", so the first undo does not restore the whole text.
        if (c.undoSteps == 1) {
            EXPECT_EQ(s.Text().Text(), typed) << c.name; // reinserted in order
        }
        while (undo.CanUndo())
            undo.Undo();
        EXPECT_EQ(s.Text().Text(), QString()) << c.name;
        while (undo.CanRedo())
            undo.Redo();
        // Redoing everything ends after the backspaces, so the text is empty at both ends of the
        // history.
        EXPECT_EQ(s.Text().Text(), QString()) << c.name;
        s.scheme.SetUndoRedo(nullptr);
    }
    // The clock is shared by all edit operations, so it is reset for whatever runs next.
    TTextorEditOperation::SetClock(nullptr);
}

// An element inserted from the palette, a paste or any other command is an
// undo step of its own however quickly it follows typing, and typing after it
// starts a new step: undoing it never takes typed text with it.
TEST(TextorElement, EditsByCommandsNeverMergeWithTyping)
{
    TTextorEditOperation::SetClock(&TestClock);
    TTextElementScheme s;
    TUndoRedo undo;
    s.scheme.SetUndoRedo(&undo);
    s.Show();
    s.Text().SetFocus(QString(), QPoint());
    g_now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    // Types at 50 ms per key, well within the merging limit, so any step boundary below comes from
    // the commands and not from a pause.
    const auto type = [&](const QString& text) {
        for (QChar ch : text) {
            g_now = g_now.addMSecs(50);
            s.sheet->KeyPress(ch);
        }
    };
    type(QStringLiteral("ab"));
    g_now = g_now.addMSecs(50);
    const TTextPosition caret = s.Text().Editor()->Caret();
    ASSERT_NE(s.Text().InsertNewElement(TElement_Box::Class(), nullptr, &caret), nullptr);
    // Keys reach the text through the sheet, so it is given the focus again before typing goes on.
    s.Text().SetFocus(QString(), QPoint());
    type(QStringLiteral("cd"));
    g_now = g_now.addMSecs(50);
    s.Text().InsertValue(QStringLiteral("e"));
    type(QStringLiteral("f"));
    EXPECT_EQ(s.Text().Text(), QStringLiteral("abcdef"));
    ASSERT_NE(s.Text().FirstChild(), nullptr);
    // The steps are "ab", the box, "cd", "e" and "f". The "e" came from a command, so neither the
    // typing before it nor the typing after it joins it.
    EXPECT_EQ(undo.UndoCount(), 5);

    struct Step
    {
        const char* text;
        bool withBox;
    };
    // States from the newest undo to the oldest. The text stays "ab" over two entries because
    // undoing the box changes no characters.
    const Step afterEachUndo[] = {
        {"abcde", true}, {"abcd", true}, {"ab", true}, {"ab", false}, {"", false}};
    for (const Step& step : afterEachUndo) {
        SCOPED_TRACE(step.text);
        undo.Undo();
        EXPECT_EQ(s.Text().Text(), QString::fromUtf8(step.text));
        EXPECT_EQ(s.Text().FirstChild() != nullptr, step.withBox);
    }
    EXPECT_EQ(s.Text().Text(), QString());
    s.scheme.SetUndoRedo(nullptr);
    TTextorEditOperation::SetClock(nullptr);
}
} // namespace

namespace {

// A text that names a target: its text resolves to the target of that name
// unless resolution is suspended.
class TElement_TestReference : public TElement_TestText, public ITextReference
{
public:
    using TElement_TestText::TElement_TestText;

    // Open to the test so that it can hold a key that the text alone would never resolve to.
    QString target;
    bool suspended = false;
    // Records the calls in order, since the order matters as much as the final target.
    std::vector<std::string> log;

    QString TargetKey() const override { return target; }
    void SetResolutionSuspended(bool on) override
    {
        suspended = on;
        log.push_back(on ? "suspend" : "resume");
    }
    void SetTargetByKey(const QString& key) override
    {
        target = key;
        log.push_back("target " + key.toStdString());
    }
    // Supplies the operation meant for references, so that undo works through the ITextReference
    // calls above.
    std::unique_ptr<TTextorEditOperation> CreateEditOperation(bool) override
    {
        return std::make_unique<TReferenceElementTextorEditOperation>(*this);
    }
    // Each change of text resolves the target again, unless suspended. Without the suspension,
    // putting back an old text would overwrite its target with a guess from the text.
    void Changed() override
    {
        TElement_TestText::Changed();
        if (!suspended)
            target = Text().toUpper(); // what resolving the text would find
    }
};

TEST(TextorElement, UndoingAReferenceEditRestoresItsTargetByKey)
{
    TScheme scheme(nullptr, QStringLiteral("TestText"));
    TUndoRedo undo;
    scheme.SetUndoRedo(&undo);
    TElement_TestReference reference(&scheme);
    reference.SetValue(QStringLiteral("old"));
    // Resolving "old" would give "OLD", so this key can come back only if the edit operation
    // remembered it.
    reference.target = QStringLiteral("key-of-old");
    reference.EditValue(QStringLiteral("new"));
    EXPECT_EQ(reference.target, QStringLiteral("NEW"));
    // Drops what the edit itself logged, leaving only the calls made by the undo.
    reference.log.clear();
    undo.Undo();
    EXPECT_EQ(reference.Text(), QStringLiteral("old"));
    EXPECT_EQ(reference.target, QStringLiteral("key-of-old"));
    // Resolution is suspended while the text is put back, and the key is set last, after resuming,
    // so that nothing resolved from the text replaces it.
    EXPECT_EQ(reference.log, (std::vector<std::string>{"suspend", "resume", "target key-of-old"}));
    scheme.SetUndoRedo(nullptr);
}

} // namespace
