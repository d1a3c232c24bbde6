/*
 * Checks how references to named elements find their targets and keep them through renames,
 * deletions, undo, redo and saving. A table of cases runs first: each builds a document, edits it
 * and compares the resolution with the expected lines, both on and off a sheet. The later tests
 * take single subjects: links kept by key, duplicate names, the drop-down list and its create
 * entries, the sign shown at a used name, and the command that finds a name. Most edits go through
 * the document's undo list, so a test can step back and compare the saved text with what it was
 * before.
 */
#include "namedfixture.h"

#include "elements/dropdown.h"
#include "elements/paletteitems.h"
#include "foundation/localization.h"
#include "naming/namingpalette.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An edit of the document, then the resolution it must give; every case also
// checks that undo gives back the document and its resolution, that redo
// applies the edit again, and that the saved document reads back the same.
struct TReferenceCase
{
    // The build and edit steps share nothing but the document, so an edit finds its pages and
    // elements by type and position. The expected list has one line per reference, as "text ->
    // target", with "-" for no target and any message in brackets after it.
    const char* name;
    std::function<void(TNamedDocument& doc)> build;
    std::function<void(TNamedDocument& doc)> edit;
    QStringList expected;
};

// A message text as the list shows it: without the brackets of its link.
QString ShownMessage(int id, const QStringList& args = {})
{
    // All square brackets are removed, also those that came in with the arguments, so a name that
    // contains brackets would not compare equal to its message.
    return FormatString(id, args).remove(u'[').remove(u']');
}

// The index counts only TElement_TestNamed elements. Elements of type TElement_TestValue also have
// names but are reached through their own NameField.
TNameField& NameOf(TNamedDocument& doc, int index)
{
    return doc.All<TElement_TestNamed>().at(size_t(index))->Name();
}

TEST(ReferenceElement, EditsResolveFollowAndUndo)
{
    // Builds the suffix a line of the resolution gets when the text matches no name. The text goes
    // into the message, so "Total" and "total" give different suffixes.
    const auto notFound = [](const char* text) {
        return QStringLiteral(" (%1)").arg(ShownMessage(2724, {QString::fromLatin1(text)}));
    };
    const QString duplicate = QStringLiteral(" (%1)").arg(ShownMessage(2730));
    const TReferenceCase cases[] = {
        {"a rename is followed by every reference",
         [](TNamedDocument& doc) {
             auto& names = doc.AddPage();
             doc.AddNamed(names, QStringLiteral("Total"));
             auto& refs = doc.AddPage();
             doc.AddReference(refs, QStringLiteral("Total"));
             doc.AddReference(refs, QStringLiteral("Total"));
         },
         [](TNamedDocument& doc) { NameOf(doc, 0).EditValue(QStringLiteral("Sum")); },
         {"Sum -> Sum", "Sum -> Sum"}},
        {"a reference typed as the old name after a rename finds nothing",
         [](TNamedDocument& doc) {
             auto& names = doc.AddPage();
             doc.AddNamed(names, QStringLiteral("Total"));
             doc.AddReference(doc.AddPage(), QStringLiteral("Total"));
             // The rename belongs to the build, so the first reference already reads "Sum" when
             // the edit adds one with the old name. The old name must not lead to the renamed
             // element.
             NameOf(doc, 0).EditValue(QStringLiteral("Sum"));
         },
         [](TNamedDocument& doc) {
             doc.AddReference(*doc.All<TElement_TestPage>().back(), QStringLiteral("Total"));
         },
         {"Sum -> Sum", "Total -> -" + notFound("Total")}},
        {"a reference typed before its target finds it when it is named",
         [](TNamedDocument& doc) {
             // This page stays empty until the edit puts the named element on it, so the reference
             // exists before there is anything to find.
             doc.AddPage();
             doc.AddReference(doc.AddPage(), QStringLiteral("Later"));
         },
         [](TNamedDocument& doc) {
             doc.AddNamed(*doc.All<TElement_TestPage>().front(), QStringLiteral("Later"));
         },
         {"Later -> Later"}},
        {"the lookup is case-sensitive",
         [](TNamedDocument& doc) {
             doc.AddNamed(doc.AddPage(), QStringLiteral("Total"));
             // An empty last page is prepared here so that the edit consists of adding the
             // reference alone.
             doc.AddPage();
         },
         [](TNamedDocument& doc) {
             doc.AddReference(*doc.All<TElement_TestPage>().back(), QStringLiteral("total"));
         },
         {"total -> -" + notFound("total")}},
        {"deleting the target leaves the reference without one",
         [](TNamedDocument& doc) {
             doc.AddNamed(doc.AddPage(), QStringLiteral("Total"));
             doc.AddReference(doc.AddPage(), QStringLiteral("Total"));
         },
         [](TNamedDocument& doc) { doc.All<TElement_TestPage>().front()->EditValue(QString()); },
         {"Total -> -" + notFound("Total")}},
        {"two elements of one name make the reference report it",
         [](TNamedDocument& doc) {
             doc.AddNamed(doc.AddPage(), QStringLiteral("a"));
             doc.AddReference(doc.AddPage(), QStringLiteral("a"));
         },
         [](TNamedDocument& doc) {
             // The reference keeps its target when a second "a" appears. Only the message is
             // added, so the expected line is still "a -> a" followed by the suffix.
             doc.AddNamed(*doc.All<TElement_TestPage>().front(), QStringLiteral("a"));
         },
         {"a -> a" + duplicate}},
        {"a named element's rename and deletion are followed",
         [](TNamedDocument& doc) {
             auto& names = doc.AddPage();
             doc.Insert<TElement_TestValue>(names).NameField().EditValue(QStringLiteral("Total"));
             doc.Insert<TElement_TestValue>(names).NameField().EditValue(QStringLiteral("Other"));
             auto& refs = doc.AddPage();
             doc.AddReference(refs, QStringLiteral("Total"));
             doc.AddReference(refs, QStringLiteral("Other"));
         },
         [](TNamedDocument& doc) {
             // The rename comes before the deletion, so the lost reference must show "Sum" and not
             // "Total": its text followed the name while the target was still there.
             doc.All<TElement_TestValue>().at(0)->NameField().EditValue(QStringLiteral("Sum"));
             doc.All<TElement_TestValue>().at(1)->ChooseVisibility(TNameVisibility::Private);
             doc.All<TElement_TestPage>().front()->EditValue(QString());
         },
         {"Sum -> -" + notFound("Sum"), "Other -> -" + notFound("Other")}},
        {"choosing a target from the list takes its name",
         [](TNamedDocument& doc) {
             auto& names = doc.AddPage();
             doc.AddNamed(names, QStringLiteral("First"));
             doc.AddNamed(names, QStringLiteral("Second"));
             doc.AddReference(doc.AddPage(), QStringLiteral("First"));
         },
         [](TNamedDocument& doc) {
             // The reference is given an item, not a text, and has to take its new text "Second"
             // from that item.
             auto* reference = doc.All<TReferenceElement>().front();
             reference->ChooseTarget(doc.Namespace().FindByName(QStringLiteral("Second")));
         },
         {"Second -> Second"}},
    };
    for (const TReferenceCase& c : cases)
        for (const bool onSheet : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(onSheet ? "on a sheet" : "off any sheet");
            TNamedDocument doc;
            c.build(doc);
            // The sheet is shown only after the build, so it is the edit, undo and redo that run
            // with the document on a sheet.
            if (onSheet)
                doc.Show();
            const QString before = doc.Saved();
            // Steps of the build may be on the undo list too. Undoing stops at this count, so only
            // the edit is taken back and the result can be compared with before.
            const int undoBefore = doc.undo.UndoCount();
            const QStringList resolvedBefore = doc.Resolution();
            c.edit(doc);
            EXPECT_EQ(doc.Resolution(), c.expected);
            const QString after = doc.Saved();

            // The saved document reads back with the same resolution.
            TNamedDocument read(after);
            EXPECT_EQ(read.Saved(), after);
            // The reading document has only the saved text to go by, so it must reach the same
            // targets and messages by looking the names up again.
            EXPECT_EQ(read.Resolution(), c.expected);

            while (doc.undo.UndoCount() > undoBefore)
                doc.undo.Undo();
            EXPECT_EQ(doc.Saved(), before);
            EXPECT_EQ(doc.Resolution(), resolvedBefore);
            // The redo list holds just the steps undone above, so redoing all of them must give
            // exactly the text saved after the edit.
            while (doc.undo.CanRedo())
                doc.undo.Redo();
            EXPECT_EQ(doc.Saved(), after);
            EXPECT_EQ(doc.Resolution(), c.expected);
        }
}

TEST(ReferenceElement, UndoingADeletionGivesTheTargetBackByKey)
{
    // Both elements are called "a", so after undo a search by text could not tell them apart.
    // Getting the second one back shows that the key was used.
    TNamedDocument doc;
    auto& names = doc.AddPage();
    doc.AddNamed(names, QStringLiteral("a"));
    doc.AddNamed(names, QStringLiteral("a"));
    auto& reference = doc.AddReference(doc.AddPage(), QStringLiteral("a"));
    // Two of one name: the link, not the text, tells which one is meant.
    TNameField& second = NameOf(doc, 1);
    reference.SetTarget(second.Item());
    names.EditValue(QString());
    EXPECT_EQ(reference.Target(), nullptr);
    doc.undo.Undo();
    ASSERT_NE(reference.Target(), nullptr);
    // The name field is looked up again and not taken from second, because its element was removed
    // by the deletion above.
    EXPECT_EQ(reference.Target(), NameOf(doc, 1).Item());
}

TEST(ReferenceElement, UndoingATextEditGivesBackTheOldTargetByKey)
{
    TNamedDocument doc;
    auto& names = doc.AddPage();
    doc.AddNamed(names, QStringLiteral("a"));
    doc.AddNamed(names, QStringLiteral("b"));
    auto& reference = doc.AddReference(doc.AddPage(), QStringLiteral("a"));
    // Text and target now disagree on purpose: the text is "a" but the target is the element named
    // "b". If undo looked up the text again it would give the first element, and the last check
    // would fail.
    reference.SetTarget(NameOf(doc, 1).Item()); // set directly, against its text
    reference.EditValue(QStringLiteral("b"));
    doc.undo.Undo();
    EXPECT_EQ(reference.Text(), QStringLiteral("a"));
    EXPECT_EQ(reference.Target(), NameOf(doc, 1).Item());
}

TEST(ReferenceElement, NameFieldsReportDuplicatesAndCountUses)
{
    TNamedDocument doc;
    auto& names = doc.AddPage();
    doc.AddNamed(names, QStringLiteral("a"));
    // The names differ only in case. That is enough for the duplicate message, while the lookup of
    // references is exact, so the reference to "a" counts as a use of the first name and not of
    // "A".
    doc.AddNamed(names, QStringLiteral("A"));
    doc.AddReference(doc.AddPage(), QStringLiteral("a"));
    TNameField& first = NameOf(doc, 0);
    first.Validate();
    ASSERT_NE(first.MessagesIfAny(), nullptr);
    EXPECT_EQ(first.MessagesIfAny()->GetItems(0).PlainText(),
              QStringLiteral("An\u00A0element with the name \"a\" already exists, you need "
                             "to\u00A0give elements different names"));
    EXPECT_EQ(first.ActiveReferenceCount(), 1);
    EXPECT_EQ(NameOf(doc, 1).ActiveReferenceCount(), 0);
    // Emptying a name takes it out of the namespace.
    NameOf(doc, 1).EditValue(QString());
    EXPECT_EQ(NameOf(doc, 1).Item(), nullptr);
    // The messages are checked after validating again, now that the other name is out of the
    // namespace and nothing clashes.
    first.Validate();
    EXPECT_EQ(first.MessagesIfAny(), nullptr);
}

TEST(ReferenceElement, TheListOffersTheNamesNestedByTheirParts)
{
    TNamedDocument doc;
    auto& names = doc.AddPage();
    doc.AddNamed(names, QStringLiteral("x"));
    doc.AddNamed(names, QStringLiteral("lib.y"));
    doc.AddNamed(names, QStringLiteral("lib.z"));
    auto& reference = doc.AddReference(doc.AddPage(), QStringLiteral("lib.z"));
    // Names are split at the dot: "lib.y" and "lib.z" share one entry "lib" with "y" and "z" below
    // it, while "x" stays at the top level. The fill returns the entry of the current target, here
    // "z" inside "lib".
    TDropDownList list(nullptr, &reference, nullptr);
    TDropDownItem* selected = reference.FillDropDown(list.Root());
    QStringList shown;
    for (TDropDownItem* entry = list.Root().FirstEntry(); entry; entry = entry->NextEntry()) {
        shown << entry->Caption();
        for (TDropDownItem* sub = entry->FirstEntry(); sub; sub = sub->NextEntry())
            shown << u'>' + sub->Caption();
    }
    EXPECT_EQ(shown, (QStringList{"x", "lib", ">y", ">z"}));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Caption(), QStringLiteral("z"));
    // The first entry is "x". Choosing it replaces the whole text "lib.z", and a single undo must
    // bring back both the text and the target.
    EXPECT_TRUE(reference.ChooseItem(list.Root().FirstEntry()));
    EXPECT_EQ(reference.Text(), QStringLiteral("x"));
    doc.undo.Undo();
    EXPECT_EQ(reference.Text(), QStringLiteral("lib.z"));
    EXPECT_EQ(reference.Target()->Name(), QStringLiteral("lib.z"));
}

} // namespace

namespace {

TEST(ReferenceElement, TheNameShowsASignWithItsUsesWhileItIsReferenced)
{
    TNamedDocument doc;
    auto& names = doc.AddPage();
    doc.AddNamed(names, QStringLiteral("Total"));
    auto& refs = doc.AddPage();
    doc.AddReference(refs, QStringLiteral("Total"));
    doc.Show();
    TNameField& field = NameOf(doc, 0);
    ASSERT_NE(field.ReferenceSign(), nullptr);
    TReferenceSignElement& sign = *field.ReferenceSign();
    // The sign is a child of the sheet element and not of the field, so its position is compared
    // with the field's offset in that same element.
    EXPECT_EQ(sign.VisualParent(), &doc.sheet->SheetElement());
    const QPoint at = field.OffsetInSheetElement();
    // The sign's right edge lies 3 past the field's left edge and its bottom edge 1 below the
    // field's. A field starting at x = 40 would have its sign end at 43.
    EXPECT_EQ(sign.Left() + sign.Width(), at.x() + 3);
    EXPECT_EQ(sign.Top() + sign.Height(), at.y() + field.Height() + 1);
    QString hint;
    sign.GetHint(hint);
    EXPECT_TRUE(hint.endsWith(QStringLiteral("Reference count: 1"))) << hint.toStdString();

    doc.AddReference(refs, QStringLiteral("Total"));
    // The sign is fetched from the field again, so the check does not depend on the earlier one
    // still being there after the use count changed.
    field.ReferenceSign()->GetHint(hint);
    EXPECT_TRUE(hint.endsWith(QStringLiteral("Reference count: 2"))) << hint.toStdString();
    // Without uses, and off the sheet, there is no sign.
    refs.EditValue(QString());
    EXPECT_EQ(field.ReferenceSign(), nullptr);
    doc.undo.Undo();
    ASSERT_NE(field.ReferenceSign(), nullptr);
    // Taking the root off the sheet removes the sign although the name is still referenced, so
    // both a use and a sheet are needed for it.
    doc.Root().SetVisualParent(nullptr);
    EXPECT_EQ(field.ReferenceSign(), nullptr);
    doc.sheet.reset();
}

TEST(ReferenceElement, TheListFollowsTheDocumentOrderAndOffersToCreate)
{
    TNamedDocument doc;
    auto& first = doc.AddPage();
    auto& second = doc.AddPage();
    // The later page gets its name first, so creation order would list b before a. The expected
    // list has a first, as the document does.
    doc.AddNamed(second, QStringLiteral("b"));
    doc.AddNamed(first, QStringLiteral("a"));
    auto& reference = doc.AddReference(second, QString());
    TPalette palette;
    TPaletteGroup* group = CreateGroup(palette, 0, 0);
    auto* createItem = new TElementPaletteItem(group, TElement_TestValue::Class(), 0, -1, 0, 0, 0);
    // The first argument supplies the "<create>" entry, which makes an element beside the one
    // holding the reference. The second, unused here, is for creating inside the reference itself.
    reference.SetCreateItems(createItem, nullptr);
    const QString before = doc.Saved();

    TDropDownList list(nullptr, &reference, nullptr);
    reference.FillDropDown(list.Root());
    QStringList shown;
    for (TDropDownItem* entry = list.Root().FirstEntry(); entry; entry = entry->NextEntry())
        shown << entry->Caption();
    EXPECT_EQ(shown, (QStringList{"<create>", "a", "b"}));

    // A new element after the named one that holds the reference, named and
    // taken as the target, as one undoable step.
    ASSERT_TRUE(reference.ChooseItem(list.Root().FirstEntry()));
    const auto values = doc.All<TElement_TestValue>();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0]->Parent(), &second);
    ASSERT_NE(reference.Target(), nullptr);
    // The reference's target is a namespace item, and the target of that item is the new element,
    // so the link is followed twice to reach it.
    EXPECT_EQ(reference.Target()->Target(), values[0]);
    EXPECT_EQ(reference.Text(), values[0]->Name());
    EXPECT_FALSE(reference.Text().isEmpty());
    // One undo has to take back the new element, its name and the reference's text together, or
    // the saved text would differ from before.
    doc.undo.Undo();
    EXPECT_EQ(doc.Saved(), before);
}

TEST(ReferenceElement, FindNameFocusesTheTargetOrBeeps)
{
    int beeps = 0;
    // The hook counts into a local variable by reference, which is why it is replaced by an empty
    // one at the end of the test.
    SetBeepHook([&beeps] { ++beeps; });
    TNamedDocument doc;
    doc.AddNamed(doc.AddPage(), QStringLiteral("Total"));
    auto& refs = doc.AddPage();
    auto& found = doc.AddReference(refs, QStringLiteral("Total"));
    auto& missing = doc.AddReference(refs, QStringLiteral("None"));
    doc.Show();
    const TNamingPaletteItems& naming = NamingPaletteItems();

    const TPaletteOffer offer = CollectOfferedItems(found);
    ASSERT_NE(std::find(offer.items.begin(), offer.items.end(), naming.findName),
              offer.items.end());
    EXPECT_TRUE(OfferedItemState(offer, *naming.findName).enabled);
    RunOfferedItem(offer, *naming.findName);
    auto* named = doc.All<TElement_TestNamed>().at(0);
    // Finding the name selects the element that carries it but puts the focus on its name field,
    // ready for editing.
    EXPECT_TRUE(doc.sheet->IsSelected(named));
    EXPECT_EQ(doc.sheet->Focused(), &named->Name());
    EXPECT_EQ(beeps, 0);

    const TPaletteOffer none = CollectOfferedItems(missing);
    EXPECT_FALSE(OfferedItemState(none, *naming.findName).enabled);
    // The item is disabled in the offer, so it is run directly on the reference here. With no
    // target to go to, it must beep exactly once.
    naming.findName->ExecuteOn(missing, QString());
    EXPECT_EQ(beeps, 1);
    SetBeepHook({});
}

TEST(ReferenceElement, UndoRecordsKeepTheTargetsKeyAndFilesOnlyTheText)
{
    TNamedDocument doc;
    doc.AddNamed(doc.AddPage(), QStringLiteral("Total"));
    auto& reference = doc.AddReference(doc.AddPage(), QStringLiteral("Total"));
    // The expected text is made from the target's key at run time. Snapshots must contain it so
    // that undo can restore the exact target, while a file relies on the name alone.
    const QString link = QStringLiteral("Link=\"%1\"").arg(reference.Target()->Key());
    EXPECT_TRUE(doc.Saved(TFilerMode::Snapshot).contains(link));
    EXPECT_FALSE(doc.Saved().contains(QStringLiteral("Link=")));
}

} // namespace

namespace {

TEST(ReferenceElement, CreateHereAndChoosingAgainAreUndoneWithTheElementsInside)
{
    TNamedDocument doc;
    auto& names = doc.AddPage();
    doc.AddNamed(names, QStringLiteral("First"));
    auto* reference = static_cast<TElement_TestHolding*>(
        doc.AddPage().InsertNewElement(TElement_TestHolding::Class(), nullptr));
    reference->EditValue(QStringLiteral("First"));
    TPalette palette;
    TPaletteGroup* group = CreateGroup(palette, 0, 0);
    // Only the second argument is set, so the list starts with "<create here>", and choosing it
    // puts the new element inside the reference.
    reference->SetCreateItems(
        nullptr, new TElementPaletteItem(group, TElement_TestValue::Class(), 0, -1, 0, 0, 0));
    const QString before = doc.Saved();

    TDropDownList list(nullptr, reference, nullptr);
    reference->FillDropDown(list.Root());
    ASSERT_EQ(list.Root().FirstEntry()->Caption(), QStringLiteral("<create here>"));
    ASSERT_TRUE(reference->ChooseItem(list.Root().FirstEntry()));
    ASSERT_EQ(doc.All<TElement_TestValue>().size(), 1u);
    EXPECT_EQ(doc.All<TElement_TestValue>()[0]->Parent(), reference);
    // An element inside stands in place of a link, so the reference to "First" is gone once the
    // element is created.
    EXPECT_EQ(reference->Target(), nullptr);
    // This middle state is kept because two undos follow, and each is compared with the state it
    // should reach.
    const QString created = doc.Saved();

    // Choosing a name replaces the element inside; undo gives it back.
    reference->ChooseTarget(doc.Namespace().FindByName(QStringLiteral("First")));
    EXPECT_EQ(reference->Text(), QStringLiteral("First"));
    EXPECT_TRUE(doc.All<TElement_TestValue>().empty());
    doc.undo.Undo();
    EXPECT_EQ(doc.Saved(), created);
    ASSERT_EQ(doc.All<TElement_TestValue>().size(), 1u);
    EXPECT_EQ(doc.All<TElement_TestValue>()[0]->Parent(), reference);
    doc.undo.Undo();
    EXPECT_EQ(doc.Saved(), before);
    // The second undo must restore the link to "First" as well as the text, since the saved text
    // alone does not show the target.
    EXPECT_EQ(reference->Target(), doc.Namespace().FindByName(QStringLiteral("First")));
}

} // namespace
