/*
 * Checks a box that shows one check box for each name in a document: which boxes appear, in what
 * order, which are checked, and how this is saved, read back, undone and laid out. Markup builds
 * the document text, and Boxes turns the resulting state into short strings such as "a+" that
 * tests can compare. Files keep the checked names as text, while undo snapshots keep boxes by item
 * key, so both forms are read back. The table-driven tests make a new document per run, so no
 * state passes from case to case.
 */
#include "namedfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A page for each named element, then a page with the box.
QString Markup(const QStringList& names, const QString& boxAttributes = QString())
{
    QString pages;
    for (const QString& name : names)
        pages += QStringLiteral("<TestPage><TestValue><Name Value=\"%1\"/></TestValue></TestPage>")
                     .arg(name);
    // One arg call with two values fills both places at once, so a name containing "%2" is not
    // itself replaced by the attributes.
    return QStringLiteral("<Doc>%1<TestPage><TCheckNamesBox %2/></TestPage></Doc>")
        .arg(pages, boxAttributes);
}

TCheckNamesBox& BoxOf(const TNamedDocument& doc)
{
    return *doc.All<TCheckNamesBox>().at(0);
}

// Each box as its caption, "+" when checked and "?" when it has no item.
QStringList Boxes(const TNamedDocument& doc)
{
    QStringList shown;
    for (TVisualElement* child : BoxOf(doc).Children()) {
        // The cast is unchecked, so it relies on the box having no children of another type.
        auto* box = static_cast<TCheckBoxForNameField*>(child);
        shown << box->Caption() + (box->Value() ? u"+" : u"") +
                     (box->Reference().Target() ? u"" : u"?");
    }
    return shown;
}

// Returns the first element with exactly this name. It throws when none matches, since there is
// nothing a reference could be bound to.
TNamedElement& NamedOf(const TNamedDocument& doc, const QString& name)
{
    for (TNamedElement* named : doc.All<TNamedElement>())
        if (named->Name() == name)
            return *named;
    throw std::runtime_error("no such name");
}

TEST(CheckNamesBox, CheckedListsCheckTheNamesThatStillExist)
{
    struct Case
    {
        const char* name;
        const char* checked;
        QStringList boxes;
        const char* saved; // the attribute written back, or nothing
    };
    // The saved names come out in box order, not in the order given: "c,a" checks a and c and is
    // written back as "a,c".
    const Case cases[] = {
        {"both names exist", "a,b", {"a+", "b+", "c"}, "Checked=\"a,b\""},
        {"a missing name is left out", "a,gone", {"a+", "b", "c"}, "Checked=\"a\""},
        {"the list order does not matter", "c,a", {"a+", "b", "c+"}, "Checked=\"a,c\""},
        {"names are compared exactly", "A", {"a", "b", "c"}, nullptr},
        {"an empty list checks nothing", "", {"a", "b", "c"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNamedDocument doc(
            Markup({"a", "b", "c"}, QStringLiteral("Checked=\"%1\"").arg(c.checked)));
        EXPECT_EQ(Boxes(doc), c.boxes);
        const QString saved = doc.Saved();
        // The expected text includes the closing quote, so Checked="a" does not match a saved
        // "a,gone".
        if (c.saved)
            EXPECT_TRUE(saved.contains(QString::fromUtf8(c.saved))) << saved.toStdString();
        else
            EXPECT_FALSE(saved.contains(QStringLiteral("Checked="))) << saved.toStdString();
        // The box counts as default exactly in the cases where the attribute is left out of the
        // file.
        EXPECT_EQ(BoxOf(doc).IsDefault(), c.saved == nullptr);
        TNamedDocument read(saved);
        EXPECT_EQ(read.Saved(), saved);
    }
}

TEST(CheckNamesBox, BoxesFollowTheNamesThroughUndoableEdits)
{
    struct Case
    {
        const char* name;
        const char* checked;
        std::function<void(TNamedDocument& doc)> edit;
        QStringList boxes;
    };
    // The cast to the page type holds because Markup puts each named element directly into a page
    // of its own.
    const auto removeNamed = [](const char* name) {
        return [name](TNamedDocument& doc) {
            // The element goes with the text of its page.
            static_cast<TElement_TestPage*>(NamedOf(doc, QString::fromUtf8(name)).Parent())
                ->EditValue(QString());
        };
    };
    const Case cases[] = {
        {"a new name gets a box in document order",
         "",
         [](TNamedDocument& doc) {
             // The first page holds a, so z lands after it and before b on the second page, and
             // its box must appear between theirs.
             doc.AddNamed(*doc.All<TElement_TestPage>().at(0), QStringLiteral("z"));
         },
         {"a", "z", "b"}},
        {"a rename renames the box and keeps it checked",
         "b",
         [](TNamedDocument& doc) { NamedOf(doc, "b").NameField().EditValue(QStringLiteral("d")); },
         {"a", "d+"}},
        {"an unchecked box goes with its name", "b", removeNamed("a"), {"b+"}},
        {"a checked box stays, without its name", "a", removeNamed("a"), {"b", "a+?"}},
        {"pressing a box checks it",
         "",
         [](TNamedDocument& doc) {
             static_cast<TCheckBoxForNameField*>(BoxOf(doc).Children().at(1))->Press();
         },
         {"a", "b+"}},
    };
    for (const Case& c : cases)
        for (const bool onSheet : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(onSheet ? "on a sheet" : "off any sheet");
            TNamedDocument doc(Markup({"a", "b"}, QStringLiteral("Checked=\"%1\"").arg(c.checked)));
            if (onSheet)
                doc.Show();
            // Snapshots also hold the item keys, so comparing them after undo is stricter than
            // comparing files.
            const QString before = doc.Saved(TFilerMode::Snapshot);
            const QStringList boxesBefore = Boxes(doc);
            c.edit(doc);
            EXPECT_EQ(Boxes(doc), c.boxes);
            // A box kept without its name is not read back.
            const QString after = doc.Saved();
            TNamedDocument read(after);
            QStringList readBoxes = c.boxes;
            readBoxes.removeIf([](const QString& box) { return box.endsWith(u'?'); });
            // Plus signs are taken out of both lists, so only captions and order are compared
            // here. For the boxes "b" and "a+?" the expected list is just "b".
            readBoxes.replaceInStrings(QStringLiteral("+"), QString());
            EXPECT_EQ(Boxes(read).replaceInStrings(QStringLiteral("+"), QString()), readBoxes);
            // The full text, checked names included, has to match only when no box was dropped on
            // reading.
            if (readBoxes.size() == c.boxes.size()) {
                EXPECT_EQ(read.Saved(), after);
            }
            // Everything undoable is undone, which must lead back to the state just after loading,
            // where before was taken.
            while (doc.undo.CanUndo())
                doc.undo.Undo();
            EXPECT_EQ(Boxes(doc), boxesBefore);
            EXPECT_EQ(doc.Saved(TFilerMode::Snapshot), before);
            while (doc.undo.CanRedo())
                doc.undo.Redo();
            EXPECT_EQ(Boxes(doc), c.boxes);
        }
}

TEST(CheckNamesBox, BoxesAreNoUsesAndAnswerForTheirItems)
{
    TNamedDocument doc(Markup({"a", "b"}, QStringLiteral("Checked=\"b\"")));
    TCheckNamesBox& box = BoxOf(doc);
    TNamedElement& a = NamedOf(doc, "a");
    TNamedElement& b = NamedOf(doc, "b");
    // The box does hold a reference to the item, as the next line shows, but it is not counted as
    // a use of the name.
    EXPECT_EQ(a.NameField().ActiveReferenceCount(), 0);
    EXPECT_EQ(a.NameField().Item()->References().size(), 1u);
    EXPECT_TRUE(box.Checked(b.NameField().Item()));
    EXPECT_TRUE(box.CheckedElement(&b));
    EXPECT_FALSE(box.CheckedElement(&a));
    // Checking by element must show up when asking by item, and a comes first in the names
    // although b was checked earlier.
    box.SetCheckedElement(&a, true);
    EXPECT_TRUE(box.Checked(a.NameField().Item()));
    EXPECT_EQ(box.CheckedNames(), (QStringList{"a", "b"}));
    EXPECT_EQ(box.ChildByName(QStringLiteral("b")), box.BoxFor(b.NameField().Item()));
}

TEST(CheckNamesBox, UndoRecordsKeepTheBoxesByKeyAndTheKeptOnesByName)
{
    TNamedDocument doc(Markup({"a", "b"}, QStringLiteral("Checked=\"a,b\"")));
    TNamedElement& a = NamedOf(doc, "a");
    a.NameField().EditValue(QString()); // a's box stays, checked, without its item
    ASSERT_EQ(Boxes(doc), (QStringList{"b+", "a+?"}));
    const QString snapshot = doc.Saved(TFilerMode::Snapshot);
    // The key is taken from the item while the test runs, because the snapshot names the box
    // element after it.
    const QString key = NamedOf(doc, "b").NameField().Item()->Key();
    EXPECT_TRUE(snapshot.contains(QStringLiteral("<ChildFor%1 Value=\"1\"/>").arg(key)))
        << snapshot.toStdString();
    EXPECT_TRUE(snapshot.contains(QStringLiteral("DeletedTargetName=\"a\"")));
    EXPECT_FALSE(snapshot.contains(QStringLiteral("Checked=")));
    // The snapshot has to be read in the mode it was written in, and the box without an item must
    // come back still checked.
    TNamedDocument read(snapshot, TFilerMode::Snapshot);
    EXPECT_EQ(Boxes(read), (QStringList{"b+", "a+?"}));
    EXPECT_EQ(read.Saved(TFilerMode::Snapshot), snapshot);
}

TEST(CheckNamesBox, StacksItsBoxesFromTopToBottom)
{
    TNamedDocument doc(Markup({"short", "a much longer name"}));
    doc.Show();
    TCheckNamesBox& box = BoxOf(doc);
    const std::vector<TVisualElement*> boxes = box.Children();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->Top(), 0);
    EXPECT_GE(boxes[1]->Top(), boxes[0]->Height());
    EXPECT_EQ(boxes[0]->Left(), 0);
    EXPECT_EQ(boxes[1]->Left(), 0);
    EXPECT_GT(boxes[1]->Width(), boxes[0]->Width());
    // The second caption is the longer one, so its box sets the width of the whole, and the lower
    // edge of the last box sets the height.
    EXPECT_EQ(box.Width(), boxes[1]->Width());
    EXPECT_EQ(box.Height(), boxes[1]->Top() + boxes[1]->Height());
}

} // namespace
