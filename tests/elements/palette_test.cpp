/*
 * Checks which palette items an element offers, what state they have and what running them does to
 * the document, along with item texts, item lookup and find matching. Two small element classes
 * stand at the centre: a document that inserts cells through an undoable operation, and cells
 * whose items and refusals a test sets directly. PaletteFixture puts three such cells on a sheet
 * with undo and records sounds and executed items. The tests collect an offer from an element,
 * then ask for states or run an item through that offer, and compare snapshots of the whole
 * document around undo and redo.
 */
#include "elements/finddata.h"
#include "elements/palette.h"
#include "elements/paletteitems.h"
#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/schemeoperations.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/localization.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "platform/messagebox.h"
#include "render/classimages.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A cell that can be disabled and offers extra items set by the test.
class TElement_PaletteCell : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_PaletteCell(TScheme* scheme) : TVisualElement(scheme)
    {
        SetVisualOptions(voCanDisable | voFocusable);
    }

    // Borrowed pointers: the cell never deletes these items.
    TPaletteItems extraItems;
    std::set<const TPaletteItem*> refused; // answered disabled
    // Null unless a test fixture sets it, so a cell inserted later runs its items without logging.
    std::string* log = nullptr;

    void CollectPaletteItems(TPaletteItems& items) override
    {
        TVisualElement::CollectPaletteItems(items);
        // The extras follow the inherited items in the order the test gave them, which is the
        // order the expected lists rely on.
        items.insert(items.end(), extraItems.begin(), extraItems.end());
    }
    void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const override
    {
        TVisualElement::GetPaletteItemState(item, state);
        // A refusal can only switch an item off after the base class has answered; it never
        // enables one.
        if (refused.count(&item))
            state.enabled = false;
    }
    void ExecutePaletteItem(TPaletteItem& item, const QString& argument) override
    {
        // Written before the base class acts, so the log shows which cells were reached and in
        // what order, for instance "run(7,x) run(8,x) " for cells with the IDs 7 and 8.
        if (log)
            *log += "run(" + std::to_string(ID()) + "," + argument.toStdString() + ") ";
        TVisualElement::ExecutePaletteItem(item, argument);
    }
};

// A root that marks its cells and inserts a cell for an element item.
class TElement_PaletteDoc : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_PaletteDoc(TScheme* scheme) : TVisualElement(scheme)
    {
        SetVisualOptions(voMarksChildren | voFocusable);
    }

    // One list serves both inserting and loading, so a document accepts from markup the same
    // classes it lets the user insert.
    static TElementClasses CellClasses() { return {&TElement_PaletteCell::Class()}; }
    void CollectInsertableClasses(TElementClasses& classes) override { classes = CellClasses(); }
    void ExecutePaletteItem(TPaletteItem& item, const QString& argument) override;

    // Counts from zero along the visual siblings. The index must be below the number of cells, as
    // the walk does not test for the end.
    TElement_PaletteCell& Cell(int index)
    {
        TVisualElement* cell = FirstVisualChild();
        while (index--)
            cell = cell->NextVisualSibling();
        return static_cast<TElement_PaletteCell&>(*cell);
    }
    // Makes the child visible below this document. The cast is unchecked, so the child must be a
    // visual element; returning it lets creation and adoption stand in one expression.
    TElement* Adopt(TElement* child)
    {
        static_cast<TVisualElement*>(child)->SetVisualParent(this);
        return child;
    }
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override
    {
        TVisualElement::LoadFrom(loader, knot);
        // Knots are read in order and SaveTo walks the children in order, so a saved and reloaded
        // document keeps the sequence of its cells.
        for (TKnot* child = knot.FirstKnot(); child; child = child->NextKnot())
            Adopt(CreateChildFromKnot(loader, *child, nullptr, CellClasses()));
    }
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override
    {
        TVisualElement::SaveTo(saver, knot);
        for (TNode* node = FirstChild(); node; node = node->NextSibling())
            SaveChildToKnot(saver, *static_cast<TElement*>(node), knot);
    }
};

// Appends a new cell; redo brings back the same cell, ID included, from a snapshot.
class TInsertCellOperation : public TElementOperation
{
public:
    // The class is kept by reference. The class objects in these tests are function-local statics,
    // so they outlive an operation waiting in the undo list.
    TInsertCellOperation(TElement_PaletteDoc& doc, const TElementClass& elementClass)
        : TElementOperation(doc, TBracketMessages::No), m_class(elementClass)
    {
    }

protected:
    void Apply(TElement& element) override
    {
        auto& doc = static_cast<TElement_PaletteDoc&>(element);
        // An empty m_saved marks the first run, which creates the cell and fills the snapshot. A
        // redo finds a knot there and loads the cell from it instead of creating a new one.
        if (!m_saved.FirstKnot()) {
            TElement* cell = doc.Adopt(m_class.Create(doc.Scheme()));
            cell->MoveTo(&doc, nullptr);
            // The ID and the snapshot are taken after the move, so they describe the cell as it
            // stands in the document.
            m_cellId = cell->ID();
            TSchemeSaver saver(m_saved, TFilerMode::Snapshot, 0);
            doc.SaveChildToKnot(saver, *cell, m_saved);
        } else {
            TSchemeLoader loader(doc.Scheme(), nullptr, &m_saved, 0, TFilerMode::Snapshot);
            doc.Adopt(doc.CreateChildFromKnot(loader, *m_saved.FirstKnot(), nullptr, {&m_class}));
            loader.Finish();
        }
    }
    // Searches by ID because a redo builds another object, which would leave a stored pointer
    // dangling; the ID comes back with the snapshot and so stays valid over repeated undo and
    // redo.
    void Unapply(TElement& element) override { delete FindElementByID(element.Scheme(), m_cellId); }

private:
    const TElementClass& m_class;
    TKnot m_saved;
    TElementId m_cellId = 0;
};

// An element item becomes an operation on the scheme's undo list, so the insertion can be undone,
// and its argument is not used. Other items, such as the Disabled item, take the base class's
// path.
void TElement_PaletteDoc::ExecutePaletteItem(TPaletteItem& item, const QString& argument)
{
    if (auto* elementItem = dynamic_cast<TElementPaletteItem*>(&item))
        TOperation::Run(std::make_unique<TInsertCellOperation>(*this, elementItem->InsertedClass()),
                        Scheme()->UndoRedo());
    else
        TVisualElement::ExecutePaletteItem(item, argument);
}

// The static is built on the first call and the same object is returned afterwards, so classes can
// be told apart by address.
const TElementClass& TElement_PaletteCell::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_PaletteCell"),
                                            &TVisualElement::Class(),
                                            &CreateElementOf<TElement_PaletteCell>);
    return elementClass;
}

const TElementClass& TElement_PaletteDoc::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_PaletteDoc"),
                                            &TVisualElement::Class(),
                                            &CreateElementOf<TElement_PaletteDoc>);
    return elementClass;
}

// The program palette gets one item for the test cell, as an element class's
// initialization would add it.
TElementPaletteItem& CellItem()
{
    // The static initializer runs once per process, however many fixtures call this. Creating the
    // item on each call would put a further copy on the shared program palette and change what
    // later tests are offered.
    static TElementPaletteItem* item = [] {
        TProgramPalette& program = ProgramPalette();
        return new TElementPaletteItem(program.insert, TElement_PaletteCell::Class(), 0, -1, 2326,
                                       2325, 50);
    }();
    return *item;
}

// A document with three cells on a sheet, with undo and a sound log.
struct PaletteFixture : testing::Test
{
    TElementMessages sink;
    TScheme scheme{&TElement_PaletteDoc::Class(), QStringLiteral("PaletteDoc")};
    TUndoRedo undo;
    // Declared after the scheme whose address it takes, and therefore destroyed before it.
    TSheet sheet{&scheme};
    std::string log;
    QStringList sounds;

    PaletteFixture()
    {
        // Called for its side effect: the item must be on the program palette before a test
        // collects offers.
        CellItem();
        scheme.SetMessageSink(&sink);
        scheme.SetUndoRedo(&undo);
        TKnot knot;
        knot.ParseText(
            QStringLiteral("<PaletteDoc><PaletteCell/><PaletteCell/><PaletteCell/></PaletteDoc>"));
        scheme.LoadRoot(*scheme.Root(), TFilerMode::Document, knot);
        Doc().SetVisualParent(&sheet.SheetElement());
        // Only the three loaded cells write to the log.
        for (int i = 0; i < 3; ++i)
            Doc().Cell(i).log = &log;
        sheet.SetSoundPlayer([this](const QString& name) { sounds << name; });
    }
    // Takes the root off the sheet element while scheme and sheet both exist, since the members
    // are destroyed only after this body.
    ~PaletteFixture() override { Doc().SetVisualParent(nullptr); }

    TElement_PaletteDoc& Doc() { return *static_cast<TElement_PaletteDoc*>(scheme.Root()); }
    // Gives the whole document as markup, cell IDs included, so comparing two strings shows
    // whether undo or redo restored the same cells and not merely similar ones.
    QString Snapshot()
    {
        TKnot knot;
        scheme.SaveRoot(*scheme.Root(), TFilerMode::Snapshot, knot, 0);
        return knot.AsMarkup();
    }
};

// Items on a private palette for the offering rules.
struct TestItems
{
    TPalette palette;
    // Members are initialized in the order of declaration: the palette must exist before its
    // group, the group before the items, and menu before sub.
    TPaletteGroup* group = CreateGroup(palette, 0, 1);
    TSchemePaletteItem* plain = new TSchemePaletteItem(group, 0, 3, 0, 0, 1);
    TSchemePaletteItem* markedOnly = new TSchemePaletteItem(group, poMarkedOnly, 3, 0, 0, 1);
    TSchemePaletteItem* notMarked = new TSchemePaletteItem(group, poNotForMarked, 3, 0, 0, 1);
    TSchemePaletteItem* single = new TSchemePaletteItem(group, poNotForSeveralMarked, 3, 0, 0, 1);
    TSchemePaletteItem* menu = new TSchemePaletteItem(group, 0, 3, 0, 0, 1);
    // Its parent is the item menu, not the group. That makes menu a menu, offered only while this
    // sub-item is offered too.
    TSchemePaletteItem* sub = new TSchemePaletteItem(menu, 0, 3, 0, 0, 1);
};

// Turns items into names by comparing addresses, so that a failed comparison prints readable
// lists. An item outside the table shows as "?" and still takes its place, so it cannot go
// unnoticed.
std::vector<std::string> Names(const TPaletteItems& items, const TestItems& t,
                               const TProgramPalette& program)
{
    std::vector<std::string> names;
    for (const TPaletteItem* item : items) {
        const std::pair<const TPaletteItem*, const char*> known[] = {{t.plain, "plain"},
                                                                     {t.markedOnly, "markedOnly"},
                                                                     {t.notMarked, "notMarked"},
                                                                     {t.single, "single"},
                                                                     {t.menu, "menu"},
                                                                     {t.sub, "sub"},
                                                                     {program.disable, "disable"},
                                                                     {&CellItem(), "cell"}};
        std::string name = "?";
        for (const auto& [candidate, text] : known)
            if (candidate == item)
                name = text;
        names.push_back(name);
    }
    return names;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(ProgramPaletteTest, GroupsAndStartItemsInOrder)
{
    TProgramPalette& program = ProgramPalette();
    std::vector<std::pair<QString, int>> groups;
    // The walk follows the palette's own order, so the comparison covers the sequence of the
    // groups as well as their captions and weights.
    for (TNode* node = program.palette.FirstChild(); node; node = node->NextSibling()) {
        auto* group = static_cast<TPaletteGroup*>(node);
        groups.emplace_back(group->CaptionText(), group->Weight());
    }
    const std::vector<std::pair<QString, int>> expected = {
        {"Actions", 1000}, {"Options", 800}, {"Insert", 700}, {"State", 150}, {"Additional", 100}};
    EXPECT_EQ(groups, expected);
    EXPECT_EQ(program.classesGroups.Count(), 4);

    TDisablePaletteItem& disable = *program.disable;
    EXPECT_EQ(disable.Group(), program.state);
    // 833 contains the bits 1 and 64: the item is for marked children only and is disabled while
    // the sheet is read-only, which the fixture tests below depend on.
    EXPECT_EQ(disable.PaletteOptions(), 833);
    EXPECT_EQ(disable.LargeImage(), ClassImageIndex(TClassLargeImage::Disabled));
    EXPECT_EQ(disable.SmallImage(), -1);
    EXPECT_EQ(program.insertOther->Group(), program.insert);
    EXPECT_EQ(program.additionalOther->Group(), program.additional);
    EXPECT_EQ(program.insertOther->CaptionText(), u"Other");
    EXPECT_EQ(program.insertOther->LargeImage(), -1);
}

TEST(PaletteItemTest, ImagesOptionsAndCaptions)
{
    TPalette palette;
    TPaletteGroup* untitled = CreateGroup(palette, 0, 5);
    EXPECT_TRUE(untitled->CaptionText().isEmpty());

    TPaletteItem small(untitled, poCheck, 4, 0, 2335, 1);
    // poLarge decides which picture the number 4 becomes; the other one reads -1. Of the two text
    // numbers the first is the hint and the second the caption: with 2336 and 0 this item has a
    // hint but no caption.
    TPaletteItem large(untitled, poLarge | poRadio, 4, 2336, 0, 1);
    EXPECT_EQ(small.SmallImage(), 4);
    EXPECT_EQ(small.LargeImage(), -1);
    EXPECT_EQ(small.RadioGroup(), 0);
    EXPECT_EQ(large.SmallImage(), -1);
    EXPECT_EQ(large.LargeImage(), 4);
    EXPECT_EQ(large.RadioGroup(), 1);
    EXPECT_TRUE(large.CaptionText().isEmpty());
    EXPECT_FALSE(large.HintText().isEmpty());
    // Both items are local variables, not allocated ones, so they leave the group before the scope
    // ends.
    small.SetParent(nullptr);
    large.SetParent(nullptr);

    // Scheme items fall back to the library's first picture; element items are
    // never for marked children and are disabled while read-only.
    TSchemePaletteItem defaulted(nullptr, poLarge, -1, 0, 0, 1);
    EXPECT_EQ(defaulted.LargeImage(), ClassImageIndex(TClassLargeImage::Element));
    TElementPaletteItem element(nullptr, TElement_PaletteCell::Class(), poCheck, 2, 0, 0, 1);
    EXPECT_EQ(element.PaletteOptions(), poCheck | poNotForMarked | poReadOnlyDisabled);
}

TEST(PaletteItemTest, TooltipText)
{
    // Here 2326 gives the hint "Other elements." and 2325 the caption "Other".
    TPaletteItem item(nullptr, 0, -1, 2326, 2325, 1);
    struct Case
    {
        const char* shortcut;
        const char* expected;
    } cases[] = {
        {"", "Other\nOther elements."},
        {"D", "Other (Ctrl+D)\nOther elements."},
        {" ", "Other (Ctrl+Space)\nOther elements."},
    };
    // An empty shortcut leaves out the brackets altogether, and a blank is spelled as Space
    // because it would be invisible in the text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortcut);
        item.SetShortcut(QString::fromUtf8(c.shortcut));
        EXPECT_EQ(TooltipText(item), QString::fromUtf8(c.expected));
    }
}

TEST(PaletteItemTest, FindElementItemSearchesDepthFirst)
{
    TPalette palette;
    TPaletteGroup* first = CreateGroup(palette, 0, 1);
    TPaletteGroup* second = CreateGroup(palette, 0, 2);
    // The tree is built so that the order of the search matters. Going level by level would meet
    // the cell item in the second group first; going depth first meets the one inside the menu of
    // the first group.
    auto* menu = new TSchemePaletteItem(first, 0, 1, 0, 0, 1);
    new TElementPaletteItem(first, TElement_PaletteDoc::Class(), 0, 1, 0, 0, 1);
    auto* inMenu = new TElementPaletteItem(menu, TElement_PaletteCell::Class(), 0, 1, 0, 0, 1);
    new TElementPaletteItem(second, TElement_PaletteCell::Class(), 0, 1, 0, 0, 1);

    EXPECT_EQ(FindElementItem(palette, TElement_PaletteCell::Class()), inMenu);
    // TVisualElement is the base of both test classes, so a null result shows that an item for a
    // derived class does not count as a match.
    EXPECT_EQ(FindElementItem(palette, TVisualElement::Class()), nullptr);
}

TEST(PaletteItemTest, ClassesGroupsAddWithoutDuplicates)
{
    TClassesGroups groups;
    const int a = groups.AddGroup();
    const int b = groups.AddGroup();
    EXPECT_EQ(b, a + 1);
    groups.GetGroups(a) = {&TElement_PaletteCell::Class(), &TElement_PaletteDoc::Class()};
    groups.GetGroups(b) = {&TElement_PaletteDoc::Class()};
    TElementClasses list{&TElement_PaletteDoc::Class()};
    // The list starts with the document class. Group a adds only the cell class, group b adds
    // nothing, and the entries already there keep their places.
    groups.AddGroupTo(a, list);
    groups.AddGroupTo(b, list);
    EXPECT_EQ(list,
              (TElementClasses{&TElement_PaletteDoc::Class(), &TElement_PaletteCell::Class()}));
}

TEST_F(PaletteFixture, FocusedElementOffersOwnItemsWithoutMarkedOnly)
{
    TestItems t;
    TElement_PaletteCell& cell = Doc().Cell(0);
    cell.extraItems = {t.plain, t.markedOnly, t.notMarked, t.menu};
    // The Disabled item is for marked children only; the menu has no offered
    // sub-item, so it is not offered either.
    TPaletteOffer offer = CollectOfferedItems(cell);
    EXPECT_FALSE(offer.ActsOnMarked());
    EXPECT_EQ(Names(offer.items, t, ProgramPalette()), (Strings{"plain", "notMarked"}));

    // The document without marked children: its own items.
    offer = CollectOfferedItems(Doc());
    EXPECT_FALSE(offer.ActsOnMarked());
    // The document adds no items of its own; it names the cell class as insertable, and the
    // program palette's item for that class is offered.
    EXPECT_EQ(Names(offer.items, t, ProgramPalette()), Strings{"cell"});
}

TEST_F(PaletteFixture, MarkedChildrenOfferTheIntersection)
{
    TestItems t;
    // The result follows the first marked cell's order, so the second cell lists its items in a
    // different one. Cell 2 has only plain in common with the others, which reduces the third case
    // to disable and plain.
    Doc().Cell(0).extraItems = {t.single, t.plain, t.menu, t.sub, t.notMarked, t.markedOnly};
    Doc().Cell(1).extraItems = {t.markedOnly, t.sub, t.single, t.menu, t.plain};
    Doc().Cell(2).extraItems = {t.plain};

    struct Case
    {
        const char* name;
        std::vector<int> marked;
        Strings expected;
    } cases[] = {
        // Option 4 only drops out once a second child is marked; option 2 never
        // stays; the Disabled item (option 1) is offered because children are marked.
        {"one", {0}, {"disable", "single", "plain", "menu", "sub", "markedOnly"}},
        {"two", {0, 1}, {"disable", "plain", "menu", "sub", "markedOnly"}},
        // The menu goes with its last sub-item.
        {"three", {0, 1, 2}, {"disable", "plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one document, so the marks of the previous case are cleared first.
        for (int i = 0; i < 3; ++i)
            Doc().Cell(i).SetMarked(false);
        for (int i : c.marked)
            Doc().Cell(i).SetMarked(true);
        TPaletteOffer offer = CollectOfferedItems(Doc());
        EXPECT_TRUE(offer.ActsOnMarked());
        EXPECT_EQ(offer.marked.size(), c.marked.size());
        EXPECT_EQ(Names(offer.items, t, ProgramPalette()), c.expected);
    }
}

TEST_F(PaletteFixture, ItemStatesComeFromTheAnsweringElement)
{
    TestItems t;
    TPaletteItem* disable = ProgramPalette().disable;
    // Neither this item nor plain is among the cells' items in this test; a state can be asked for
    // an item that was not offered.
    auto* never = new TSchemePaletteItem(t.group, poNeverEnabled, 1, 0, 0, 1);
    Doc().Cell(1).SetDisabled(true);
    Doc().Cell(1).refused.insert(t.plain);
    Doc().Cell(1).SetMarked(true);
    Doc().Cell(2).SetMarked(true);

    // The first marked child answers: disabled, so the Disabled item is checked.
    TPaletteOffer offer = CollectOfferedItems(Doc());
    ASSERT_TRUE(offer.ActsOnMarked());
    EXPECT_TRUE(OfferedItemState(offer, *disable).checked);
    EXPECT_TRUE(OfferedItemState(offer, *disable).enabled);
    EXPECT_FALSE(OfferedItemState(offer, *t.plain).enabled);
    EXPECT_FALSE(OfferedItemState(offer, *never).enabled);

    // Read-only disables option 64 items only.
    sheet.SetReadOnly(true);
    // The offer was collected before the sheet became read-only, yet the answer changes: states
    // are worked out when asked, not stored in the offer.
    EXPECT_FALSE(OfferedItemState(offer, *disable).enabled);
    TPaletteOffer own = CollectOfferedItems(Doc().Cell(0));
    EXPECT_FALSE(OfferedItemState(own, CellItem()).enabled);
    EXPECT_TRUE(OfferedItemState(own, *t.sub).enabled);
    // The same item was checked in the marked offer. Here cell 0 answers for itself, and it is not
    // disabled.
    EXPECT_FALSE(OfferedItemState(own, *disable).checked);
}

TEST_F(PaletteFixture, ElementItemInsertsAndUndoRedoRestoreSnapshots)
{
    TPaletteOffer offer = CollectOfferedItems(Doc());
    ASSERT_EQ(offer.items, TPaletteItems{&CellItem()});
    const QString before = Snapshot();

    // Leads to the document's ExecutePaletteItem, which runs the insert operation.
    RunOfferedItem(offer, CellItem());
    EXPECT_EQ(Doc().ChildCount(), 4);
    EXPECT_EQ(sounds, QStringList{"diClassesElementSound"});
    const QString after = Snapshot();
    EXPECT_NE(after, before);

    undo.Undo();
    EXPECT_EQ(Snapshot(), before);
    undo.Redo();
    // Equal snapshots require the same ID, so a redo that created a fresh cell with another ID
    // would fail here.
    EXPECT_EQ(Snapshot(), after);

    TKnot knot;
    // Counts opening tags in the document form: the three loaded cells and the one brought back by
    // redo.
    scheme.SaveRoot(*scheme.Root(), TFilerMode::Document, knot, 0);
    EXPECT_EQ(knot.AsMarkup().count(u"<PaletteCell"), 4);
}

TEST_F(PaletteFixture, DisabledOnMarkedChildrenIsOneUndoStep)
{
    TDisablePaletteItem& disable = *ProgramPalette().disable;
    // The cells start in different states so that toggling each one can be told from setting all
    // to one value.
    Doc().Cell(1).SetDisabled(true);
    Doc().Cell(2).refused.insert(&disable);
    for (int i = 0; i < 3; ++i)
        Doc().Cell(i).SetMarked(true);
    const QString before = Snapshot();
    // Taken after the preparation, so only steps added by the item itself are counted.
    const int undoCount = undo.UndoCount();
    struct RepaintCounter
    {
        int count = 0;
        void On(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
        {
            // The comparison counts as 1 for a repaint notification and 0 for any other code.
            count += code == TSheet::shRepaint;
        }
    } repaints;
    const auto handler = TItfNotifyEvent::Bind<&RepaintCounter::On>(&repaints);
    sheet.AddNotify(handler);

    TPaletteOffer offer = CollectOfferedItems(Doc());
    RunOfferedItem(offer, disable, QStringLiteral("x"));
    // Each applicable child toggles its own state; the refusing one is skipped.
    EXPECT_TRUE(Doc().Cell(0).IsDisabled());
    EXPECT_FALSE(Doc().Cell(1).IsDisabled());
    EXPECT_FALSE(Doc().Cell(2).IsDisabled());
    // The log has no entry for cell 2: a refusing cell is not even asked to execute the item. The
    // argument x reaches the other two unchanged.
    EXPECT_EQ(log, "run(" + std::to_string(Doc().Cell(0).ID()) + ",x) run(" +
                       std::to_string(Doc().Cell(1).ID()) + ",x) ");
    EXPECT_EQ(sounds, QStringList{"diClassesDisableSound"});
    // Two cells changed, but a single undo must bring both back.
    EXPECT_EQ(undo.UndoCount(), undoCount + 1);
    EXPECT_LE(repaints.count, 1);
    // The counter is a local while the sheet belongs to the fixture and outlives it, so the
    // handler has to be removed before the test returns.
    sheet.RemoveNotify(handler);
    const QString after = Snapshot();

    undo.Undo();
    EXPECT_EQ(Snapshot(), before);
    undo.Redo();
    EXPECT_EQ(Snapshot(), after);
}

TEST(FindDataTest, MatchesWithAndWithoutCase)
{
    struct Case
    {
        const char* text;
        bool matchCase;
        bool expected;
    } cases[] = {
        {"Straße", true, true},  {"STRASSE", true, false},  {"straße", true, false},
        {"straße", false, true}, {"Strasse", false, false}, {"Straß", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Ignoring case makes "straße" match, but ß and ss remain different letters, so "Strasse"
        // does not. "Straß" lacks the last letter and fails as well.
        TFindData find(nullptr, QStringLiteral("Straße"), c.matchCase);
        EXPECT_EQ(find.Matches(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(FindDataTest, NotFoundShowsTheSearchedText)
{
    QString shown;
    // The hook answers in place of a real message box, so the test does not wait for a user.
    SetMessageBoxHook([&shown](const QString& text, const QString&, const TMessageBoxFlags& flags) {
        EXPECT_EQ(flags.icon, TMessageIcon::Information);
        shown = text;
        return TMessageResult::Ok;
    });
    TFindData(nullptr, QStringLiteral("abc"), false).NotFound();
    // The hook refers to the local variable shown, so it is removed before that goes out of scope.
    SetMessageBoxHook({});
    EXPECT_EQ(shown, QStringLiteral("Could not find \"abc\"."));
}
