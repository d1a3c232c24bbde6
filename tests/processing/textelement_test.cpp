/*
 * Checks text elements, whose type keyword decides how their value behaves, and the substitutions
 * that refer to them. Documents are loaded from short markup; the tests then change types through
 * palette items or point substitutions elsewhere, and compare the saved markup and the resolution
 * lines. Undo and redo are checked by comparing whole saved documents. The last test does the same
 * with the document shown on a sheet, which it has to detach before the sheet goes.
 */
#include "processing/textelement.h"

#include "elements/paletteitems.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "processing/fileconnection.h"
#include "processing/substitution.h"
#include "processing/valuepalette.h"
#include "processingfixture.h"
#include "render/sheetsettings.h"

#include <gtest/gtest.h>

namespace {

QString TextMarkup(const QString& attributes, const QString& name, const QString& value)
{
    // The three values are filled in together, so a percent sign and digit inside one of them is
    // not taken for another placeholder.
    return QStringLiteral("<Doc><Text%1><Name Value=\"%2\"/><Value>%3</Value></Text></Doc>")
        .arg(attributes, name, value);
}

TElement_Text& FirstText(TRootDocument& document)
{
    // The document must hold at least one text, as front() on an empty list is undefined.
    return *AllOf<TElement_Text>(document.Root()).front();
}

TEST(TextElement, ReadsTheTypeKeywordIgnoringCaseAndWritesNothingForText)
{
    // Reading ignores case and turns unknown keywords into Text, while writing uses one fixed
    // spelling: hint is read as Tooltip and written as Hint, and Bogus is read as Text and written
    // as nothing.
    struct TCase
    {
        const char* name;
        QString attributes;
        TTextType type;
        QString written; // the attributes written back
    } const cases[] = {
        {"no keyword", QString(), TTextType::Text, QString()},
        {"empty keyword", QStringLiteral(" Type=\"\""), TTextType::Text, QString()},
        {"Hint is the tooltip", QStringLiteral(" Type=\"hint\""), TTextType::Tooltip,
         QStringLiteral(" Type=\"Hint\"")},
        {"any case", QStringLiteral(" Type=\"cAPTION\""), TTextType::Caption,
         QStringLiteral(" Type=\"Caption\"")},
        {"the palette name is no keyword", QStringLiteral(" Type=\"Tooltip\""), TTextType::Text,
         QString()},
        {"unknown", QStringLiteral(" Type=\"Bogus\""), TTextType::Text, QString()},
        {"code", QStringLiteral(" Type=\"CODE\""), TTextType::Code,
         QStringLiteral(" Type=\"Code\"")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRootDocument document(TextMarkup(c.attributes, QStringLiteral("t"), QString()));
        EXPECT_EQ(FirstText(document).TextType(), c.type);
        // The expected text goes through a load and save of its own, so the layout added by the
        // writer is the same on both sides.
        const QString expected =
            TRootDocument(TextMarkup(c.written, QStringLiteral("t"), QString())).Saved();
        EXPECT_EQ(document.Saved(), expected);
        // Needed beside the comparison above: if both documents lost their type on saving, they
        // would still be equal.
        EXPECT_EQ(document.Saved().contains(QStringLiteral("Type=")), !c.written.isEmpty());
    }
}

TEST(TextElement, ValueIsProseOrCodeByType)
{
    TRootDocument document(
        TextMarkup(QString(), QStringLiteral("t"), QStringLiteral("<Chars Value=\"Hello\"/>")));
    TElement_Text& text = FirstText(document);
    const TTextorBehaviour base = text.Value().Behaviour();
    // All four bits of the mask have to be set for a text's value.
    EXPECT_EQ(base & 0x101401u, 0x101401u);
    EXPECT_EQ(text.Value().CharOptions(), tcoAnyText);
    // The mask picks out three bits. Prose sets 0x8000 and 0x4 and leaves 0x20 clear; code, below,
    // is the exact reverse.
    EXPECT_EQ(base & 0x8024u, 0x8004u);
    // Kept as a base, so the check for code tests the distance between the pictures and not their
    // absolute numbers.
    const int textPicture = text.NameField().ImageIndex();

    text.SetTextType(TTextType::Code);
    EXPECT_EQ(text.Value().Behaviour() & 0x8024u, 0x20u);
    EXPECT_EQ(text.NameField().ImageIndex(), textPicture + 5);
    // Going from code to another prose type has to restore the earlier bits, and the value's
    // content survives both changes.
    text.SetTextType(TTextType::Message);
    EXPECT_EQ(text.Value().Behaviour() & 0x8024u, 0x8004u);
    EXPECT_EQ(text.Value().Text(), QStringLiteral("Hello"));
}

TEST(TextElement, TypeItemsChangeTheTypeAsOneUndoStepExceptTheCurrentOne)
{
    TRootDocument document(TextMarkup(QString(), QStringLiteral("t"), QString()));
    TElement_Text& text = FirstText(document);
    const QString before = document.Saved();
    const TValuePaletteItems& items = ValuePaletteItems();

    // Collected once and used for all the runs below, so the items' states have to follow the
    // element and not the moment of collecting.
    TPaletteOffer offer = CollectOfferedItems(text);
    for (int i = 0; i < kTextTypeCount; ++i) {
        SCOPED_TRACE(i);
        // Fatal, since the state of an item that was not offered has no meaning.
        ASSERT_NE(std::find(offer.items.begin(), offer.items.end(), items.types[i]),
                  offer.items.end());
        // The document starts as Text, the type at index 0, so that item alone is checked.
        EXPECT_EQ(OfferedItemState(offer, *items.types[i]).checked, i == 0);
    }

    // Choosing the type that the element already has must not leave an empty undo step.
    RunOfferedItem(offer, *items.types[int(TTextType::Text)]);
    EXPECT_EQ(document.undo.UndoCount(), 0);

    RunOfferedItem(offer, *items.types[int(TTextType::Tooltip)]);
    EXPECT_EQ(text.TextType(), TTextType::Tooltip);
    EXPECT_EQ(document.undo.UndoCount(), 1);
    EXPECT_TRUE(OfferedItemState(offer, *items.types[int(TTextType::Tooltip)]).checked);
    const QString after = document.Saved();
    EXPECT_TRUE(after.contains(QStringLiteral("Type=\"Hint\"")));
    // Reading the result and saving it again changes nothing, so the new type survives a round
    // trip.
    EXPECT_EQ(TRootDocument(after).Saved(), after);

    // Again on the current type: still one step.
    RunOfferedItem(offer, *items.types[int(TTextType::Tooltip)]);
    EXPECT_EQ(document.undo.UndoCount(), 1);

    // One undo is enough to get the exact earlier markup back, which shows that the type change is
    // a single step.
    document.undo.Undo();
    EXPECT_EQ(text.TextType(), TTextType::Text);
    EXPECT_EQ(document.Saved(), before);
    document.undo.Redo();
    EXPECT_EQ(document.Saved(), after);
}

TEST(Substitution, RefersOnlyToTextsAndInsideValues)
{
    // Covers four targets: a text, a value that the root holds itself, an element of a kind that
    // is not allowed, and a name that does not exist. The last two give the same message, so lib
    // fails although the connection is there.
    TRootDocument document(QStringLiteral(
        "<Doc>"
        "<Text><Name Value=\"Greeting\"/><Value><Chars Value=\"Hello\"/></Value></Text>"
        "<FileConnection><Name Value=\"lib\"/></FileConnection>"
        "<Text><Name Value=\"Uses\"/><Value>"
        "<Substitution Value=\"Greeting\"/><Substitution Value=\"SourceName\"/>"
        "<Substitution Value=\"lib\"/><Substitution Value=\"Missing\"/>"
        "</Value></Text>"
        "</Doc>"));
    EXPECT_EQ(
        Resolution(document.Root()),
        QStringList(
            {QStringLiteral("Greeting -> Greeting"), QStringLiteral("SourceName -> SourceName"),
             QStringLiteral("lib -> - (Element \"lib\" not found or is not allowed in the editor)"),
             QStringLiteral("Missing -> - (Element \"Missing\" not found or is not allowed "
                            "in the editor)")}));
}

TEST(Substitution, TextsSubstitutingEachOtherAreCyclic)
{
    TRootDocument document(
        QStringLiteral("<Doc>"
                       "<Text><Name Value=\"A\"/><Value><Substitution Value=\"B\"/></Value></Text>"
                       "<Text><Name Value=\"B\"/><Value><Substitution Value=\"A\"/></Value></Text>"
                       "</Doc>"));
    const QStringList resolution = Resolution(document.Root());
    // Without this count an empty list would pass, as the loop below would check nothing.
    ASSERT_EQ(resolution.size(), 2);
    for (const QString& line : resolution)
        EXPECT_TRUE(line.contains(QStringLiteral("Cyclical"))) << line.toStdString();

    // Pointing one elsewhere breaks the cycle for both.
    auto* first = AllOf<TElement_Substitution>(document.Root()).front();
    // A now leads to SourcePath and B still leads to A, so the chain ends and neither is cyclic,
    // though only one was edited.
    first->EditValue(QStringLiteral("SourcePath"));
    for (const QString& line : Resolution(document.Root()))
        EXPECT_FALSE(line.contains(QStringLiteral("Cyclical"))) << line.toStdString();
}

} // namespace

namespace {

TEST(TextElement, OnTheSheetTextsAndSubstitutionsAreInsertedAndUndone)
{
    TRootDocument document;
    TSheetSettings settings(nullptr);
    TSheet sheet(document.scheme.get(), &settings);
    // The width is limited to 600 and the height is left open.
    sheet.SetMaxSize(QSize(600, TSheet::kUnlimited));
    // The root has to hang under the sheet's element before the sheet is arranged, or its content
    // would have no place in the layout.
    document.Root().SetVisualParent(&sheet.SheetElement());
    sheet.Rearrange(true);
    // Taken before the first insertion, as the state that undoing everything has to reach.
    const QString empty = document.Saved();

    auto* text = static_cast<TElement_Text*>(
        document.Root().InsertNewElement(TElement_Text::Class(), ValuePaletteItems().text));
    ASSERT_NE(text, nullptr);
    // A new text gets a numbered name by itself; the first in an empty document is Text1.
    EXPECT_EQ(text->Name(), QStringLiteral("Text1"));
    // Inserted into the text's value and not into the root, since the value is where substitutions
    // belong.
    auto* substitution = static_cast<TElement_Substitution*>(text->Value().InsertNewElement(
        TElement_Substitution::Class(), ValuePaletteItems().substitution));
    ASSERT_NE(substitution, nullptr);
    substitution->EditValue(QStringLiteral("SourceName"));
    // Arranged again after the edits, so that the width read next includes the new content.
    sheet.Rearrange(true);
    EXPECT_GT(text->Value().Width(), 0);
    EXPECT_EQ(Resolution(document.Root()),
              QStringList({QStringLiteral("SourceName -> SourceName")}));
    const QString filled = document.Saved();
    EXPECT_EQ(TRootDocument(filled).Saved(), filled);

    // Undoes until nothing is left, so the test does not depend on how many steps the insertions
    // and the edit took.
    while (document.undo.CanUndo())
        document.undo.Undo();
    EXPECT_EQ(document.Saved(), empty);
    while (document.undo.CanRedo())
        document.undo.Redo();
    EXPECT_EQ(document.Saved(), filled);
    // Checked again because redo brings the substitution back, and it has to find its target anew.
    // The element pointers from above are not used after the undo.
    EXPECT_EQ(Resolution(document.Root()),
              QStringList({QStringLiteral("SourceName -> SourceName")}));
    // The sheet is declared after the document and so is destroyed first; the root has to drop its
    // visual parent while that still exists.
    document.Root().SetVisualParent(nullptr);
}

} // namespace
