/*
 * Checks named elements from the name field outward: what is stored, what the palette offers, what
 * the namespace finds and what a reference resolves to. A test loads markup into a TNamedDocument,
 * acts on an element through its field or a palette offer, and then looks at the item that the
 * namespace holds for it. Several tests end in ExpectUndoAndRoundTrip, which replays the undo
 * stack against saved text. Tests that change the naming settings hold a TNamingSettingsScope,
 * because those settings are shared beyond one document.
 */
#include "namedfixture.h"

#include "elements/paletteitems.h"
#include "library/expandbutton.h"
#include "naming/namespaceconnection.h"
#include "naming/namingpalette.h"
#include "naming/namingsettings.h"
#include "namingfixture.h"
#include "render/sheetcanvas.h"
#include "textor/textattributes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts the naming settings back after a test changed them.
class TNamingSettingsScope
{
public:
    // Takes the present values at construction, so the scope must be declared before the first
    // SetValue of the test.
    TNamingSettingsScope()
        : m_enabled(NamingSettings().FillEnabled().Value()),
          m_numberFirst(NamingSettings().FillNumberFirst().Value())
    {
    }
    // Runs also when a failed ASSERT leaves the test early, so changed settings do not reach the
    // next test.
    ~TNamingSettingsScope()
    {
        NamingSettings().FillEnabled().SetValue(m_enabled);
        NamingSettings().FillNumberFirst().SetValue(m_numberFirst);
    }

private:
    bool m_enabled;
    bool m_numberFirst;
};

// The document's saved markup reads back into the same markup, and undoing
// every step after undoBefore gives back before; redo gives back after.
void ExpectUndoAndRoundTrip(TNamedDocument& doc, int undoBefore, const QString& before)
{
    // The state after the edit must be saved before the undo loop starts, since redo is measured
    // against it.
    const QString after = doc.Saved();
    TNamedDocument read(after);
    EXPECT_EQ(read.Saved(), after);
    // Stops at the given count instead of emptying the stack, so steps made before the edit stay.
    // If the edit recorded no step, neither loop runs and before must equal after.
    while (doc.undo.UndoCount() > undoBefore)
        doc.undo.Undo();
    EXPECT_EQ(doc.Saved(), before);
    while (doc.undo.CanRedo())
        doc.undo.Redo();
    EXPECT_EQ(doc.Saved(), after);
}

// Runs the cases with and without a sheet, since the choice has to act on the model alone and must
// not depend on a layout.
TEST(NamedElement, VisibilityFollowsTheNamingModeAndIsStoredOnlyWhereItCanChange)
{
    struct Case
    {
        const char* name;
        const char* markup; // one page holding the element
        TNameVisibility chosen;
        TNameVisibility expected;
        bool written; // "Visibility" after the choice
        bool offered; // the palette offers Public and Private
    };
    // Mode 3 starts public, so only Private is written and choosing Public removes the attribute
    // again. Mode 4 writes Private although it starts that way. Mode 2 ignores the choice of
    // Public: it stays private, writes nothing and offers no items.
    const Case cases[] = {
        {"mode 3 is public at first and may turn private",
         "<Doc><TestPage><TestValue><Name Value=\"a\"/></TestValue></TestPage></Doc>",
         TNameVisibility::Private, TNameVisibility::Private, true, true},
        {"mode 3 reads \"private\" in any case",
         "<Doc><TestPage><TestValue Visibility=\"private\"><Name "
         "Value=\"a\"/></TestValue></TestPage>"
         "</Doc>",
         TNameVisibility::Public, TNameVisibility::Public, false, true},
        {"mode 4 is private at first",
         "<Doc><TestPage><TestHidden Visibility=\"Private\"><Name "
         "Value=\"a\"/></TestHidden></TestPage>"
         "</Doc>",
         TNameVisibility::Private, TNameVisibility::Private, true, true},
        {"mode 2 stays private and offers no choice",
         "<Doc><TestPage><TestPrivate><Name Value=\"a\"/></TestPrivate></TestPage></Doc>",
         TNameVisibility::Public, TNameVisibility::Private, false, false},
    };
    for (const Case& c : cases)
        for (const bool onSheet : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(onSheet ? "on a sheet" : "off any sheet");
            TNamedDocument doc(QString::fromUtf8(c.markup));
            if (onSheet)
                doc.Show();
            const QString before = doc.Saved();
            // Compares with the saved text and not with the case's markup, because the markup may
            // spell a value differently, such as "private" in lower case.
            EXPECT_EQ(before, TNamedDocument(before).Saved());
            auto* named = doc.All<TNamedElement>().at(0);
            // Counted after Show, so only steps made by the choice itself are undone.
            const int undoBefore = doc.undo.UndoCount();
            named->ChooseVisibility(c.chosen);
            EXPECT_EQ(named->Visibility(), c.expected);
            ASSERT_NE(named->NameField().Item(), nullptr);
            // The item in the namespace must carry the same visibility as the element, since
            // lookups and imports go through the item.
            EXPECT_EQ(named->NameField().Item()->Visibility(), c.expected);
            EXPECT_EQ(doc.Saved().contains(QStringLiteral("Visibility=\"Private\"")), c.written);
            const TPaletteItems items = CollectElementItems(named->NameField());
            const bool offered = std::find(items.begin(), items.end(),
                                           NamingPaletteItems().makePrivate) != items.end();
            EXPECT_EQ(offered, c.offered);
            ExpectUndoAndRoundTrip(doc, undoBefore, before);
        }
}

// The offer is collected once and asked again after the run, which shows that an item's state is
// worked out when asked and not stored with the offer.
TEST(NamedElement, ThePaletteShowsTheVisibilityAndChoosesTheOtherUndoably)
{
    TNamedDocument doc(QStringLiteral(
        "<Doc><TestPage><TestValue><Name Value=\"a\"/></TestValue></TestPage></Doc>"));
    auto* named = doc.All<TNamedElement>().at(0);
    const TPaletteOffer offer = CollectOfferedItems(named->NameField());
    const TNamingPaletteItems& naming = NamingPaletteItems();
    EXPECT_TRUE(OfferedItemState(offer, *naming.makePublic).checked);
    EXPECT_FALSE(OfferedItemState(offer, *naming.makePrivate).checked);
    // Sharing one group is what ties the two items together as alternatives.
    EXPECT_EQ(naming.makePrivate->Group(), naming.visibility);
    RunOfferedItem(offer, *naming.makePrivate);
    EXPECT_EQ(named->Visibility(), TNameVisibility::Private);
    EXPECT_TRUE(OfferedItemState(offer, *naming.makePrivate).checked);
    // FrameThemeElement fills this through a reference and returns whether there is a frame at
    // all, so the value is read only after the ASSERT.
    TSheetThemeElement frame{};
    ASSERT_TRUE(named->NameField().FrameThemeElement(frame));
    EXPECT_EQ(frame, steNamePrivate);
    doc.undo.Undo();
    EXPECT_EQ(named->Visibility(), TNameVisibility::Public);
    ASSERT_TRUE(named->NameField().FrameThemeElement(frame));
    EXPECT_EQ(frame, steNamePublic);
}

// Two documents take part, each with its own undo stack: the name lives in lib, the reference in
// doc.
TEST(NamedElement, APrivateNameIsNotImportedThroughAPublicOnlyConnection)
{
    TNamedDocument lib(QStringLiteral(
        "<Doc><TestPage><TestValue Visibility=\"Private\"><Name Value=\"x\"/></TestValue>"
        "<TestValue><Name Value=\"y\"/></TestValue></TestPage></Doc>"));
    TNamedDocument doc(QStringLiteral("<Doc><TestPage/></Doc>"));
    auto& x = *lib.All<TNamedElement>().at(0);
    TNamespaceConnection connection(doc.scheme.get());
    connection.Connect(&lib.Namespace(), &doc.Namespace(), true, true);
    // The reference is typed while x is still private, so it starts without a target and has to be
    // resolved later by the change in lib.
    auto& reference = doc.AddReference(*doc.All<TElement_TestPage>().at(0), QStringLiteral("x"));
    EXPECT_EQ(doc.Namespace().FindByName(QStringLiteral("x")), nullptr);
    EXPECT_NE(doc.Namespace().FindByName(QStringLiteral("y")), nullptr);
    EXPECT_EQ(reference.Target(), nullptr);

    const QString before = lib.Saved();
    // Nothing in doc is touched here. The connection passes the change on, the name appears in
    // doc's namespace and the waiting reference finds it.
    x.ChooseVisibility(TNameVisibility::Public);
    ASSERT_NE(reference.Target(), nullptr);
    // The reference's target is an item and the item's target is the element, hence the two steps.
    EXPECT_EQ(reference.Target()->Target(), &x);
    EXPECT_EQ(x.NameField().ActiveReferenceCount(), 1);
    // Undoing in lib is enough to take the name out of doc again and to leave the reference
    // unresolved.
    lib.undo.Undo();
    EXPECT_EQ(lib.Saved(), before);
    EXPECT_EQ(reference.Target(), nullptr);
    EXPECT_EQ(doc.Namespace().FindByName(QStringLiteral("x")), nullptr);
    // Lets go of both namespaces while both documents still exist.
    connection.Connect(nullptr, nullptr, true, true);
}

// Loading must never rename: the element from the markup keeps its name under either setting, and
// only inserted elements get a proposed one.
TEST(NamedElement, NewElementsAreNamedByTheSettingsAndLoadedOnesAreNot)
{
    // Declared first and therefore destroyed last, after the documents of the loop are gone.
    TNamingSettingsScope restore;
    NamingSettings().FillNumberFirst().SetValue(true);
    struct Case
    {
        const char* name;
        bool fillEnabled;
        QStringList expected;
    };
    // With the setting on, the first insertion takes TestValue1, which makes the second one
    // TestValue2. With it off both stay empty.
    const Case cases[] = {
        {"named by class and number", true, {"loaded", "TestValue1", "TestValue2"}},
        {"not named while the setting is off", false, {"loaded", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamingSettings().FillEnabled().SetValue(c.fillEnabled);
        TNamedDocument doc(QStringLiteral(
            "<Doc><TestPage><TestValue><Name Value=\"loaded\"/></TestValue></TestPage></Doc>"));
        const QString before = doc.Saved();
        auto& page = *doc.All<TElement_TestPage>().at(0);
        doc.Insert<TElement_TestValue>(page);
        doc.Insert<TElement_TestValue>(page);
        QStringList names;
        for (TNamedElement* named : doc.All<TNamedElement>())
            names << named->Name();
        EXPECT_EQ(names, c.expected);
        // Each case has a fresh document, so undoing down to zero leads back to the loaded state.
        ExpectUndoAndRoundTrip(doc, 0, before);
    }
}

TEST(NamedElement, AnElementLoadedWithoutItsNameKnotIsFoundOnceNamed)
{
    TNamedDocument doc(QStringLiteral("<Doc><TestPage><TestValue/></TestPage></Doc>"));
    auto& named = *doc.All<TElement_TestValue>().at(0);
    auto& reference =
        doc.AddReference(*doc.All<TElement_TestPage>().at(0), QStringLiteral("later"));
    // The field must know its namespace even though the markup gave it no name; otherwise the edit
    // below would have nowhere to register.
    ASSERT_EQ(named.NameField().Namespace(), &doc.Namespace());
    EXPECT_EQ(reference.Target(), nullptr);

    named.NameField().EditValue(QStringLiteral("later"));
    ASSERT_NE(named.NameField().Item(), nullptr);
    EXPECT_EQ(doc.Namespace().FindByName(QStringLiteral("later")), named.NameField().Item());
    ASSERT_NE(reference.Target(), nullptr);
    EXPECT_EQ(reference.Target()->Target(), &named);
    // One step takes back the naming only. The reference was typed earlier and stays in the page,
    // but it has no target any more.
    doc.undo.Undo();
    EXPECT_EQ(reference.Target(), nullptr);
    EXPECT_EQ(doc.Namespace().FindByName(QStringLiteral("later")), nullptr);
}

TEST(NamedElement, TheNameItemAnswersForTheElement)
{
    TNamedDocument doc(QStringLiteral("<Doc><TestPage><TestValue><Name Value=\"a\"/>"
                                      "</TestValue></TestPage></Doc>"));
    auto* named = doc.All<TElement_TestValue>().at(0);
    // The item's caption comes from the description, while lookup still goes by the name "a".
    named->SetDescription(QStringLiteral("The total"));
    TNameFieldNamespaceItem* item = named->NameField().Item();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Target(), named);
    EXPECT_EQ(item->Caption(), QStringLiteral("The total"));
    EXPECT_EQ(doc.Namespace().FindByTarget(named), item);
    // The autoname item is offered only by fields that ask for it.
    const TPaletteItems items = CollectElementItems(named->NameField());
    EXPECT_EQ(std::find(items.begin(), items.end(), NamingPaletteItems().autoname), items.end());
}

TEST(NamedElement, AutonameReplacesTheNameByTheProposedOneUndoably)
{
    TNamedDocument doc(
        QStringLiteral("<Doc><TestPage><TestValue><Name Value=\"TestValue1\"/></TestValue>"
                       "<TestValue><Name Value=\"other\"/></TestValue></TestPage></Doc>"));
    auto* named = doc.All<TElement_TestValue>().at(1);
    TTitledNameField& field = named->NameField();
    // Adds the flag to the present options, so the others stay set; without it the palette would
    // not offer the autoname item.
    field.SetNameOptions(field.NameOptions() | noOffersAutoname);
    const QString before = doc.Saved();
    const TPaletteOffer offer = CollectOfferedItems(field);
    ASSERT_NE(std::find(offer.items.begin(), offer.items.end(), NamingPaletteItems().autoname),
              offer.items.end());
    EXPECT_TRUE(OfferedItemState(offer, *NamingPaletteItems().autoname).enabled);
    RunOfferedItem(offer, *NamingPaletteItems().autoname);
    // The first element holds TestValue1, so the next free number for this class is 2.
    EXPECT_EQ(named->Name(), QStringLiteral("TestValue2"));
    ExpectUndoAndRoundTrip(doc, 0, before);
}

} // namespace

namespace {

// Bounds are compared as inequalities, so the theme may add margins or gaps without breaking the
// test.
TEST(NamedElement, ShowsItsNameInTheTitleAndItsContentBelow)
{
    TNamedDocument doc(QStringLiteral(
        "<Doc><TestPage><TestValue><Name Value=\"Total\"/></TestValue></TestPage></Doc>"));
    // Positions, sizes and the canvas are there only after the document was laid out on a sheet.
    doc.Show();
    auto* named = doc.All<TElement_TestValue>().at(0);
    TTitledNameField& name = named->NameField();
    TVisualElement* content = named->ContentContainer();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(name.IsVisible());
    EXPECT_TRUE(content->IsVisible());
    EXPECT_GT(name.Width(), 0);
    EXPECT_GE(content->Top(), name.Top() + name.Height());
    EXPECT_LE(name.Left() + name.Width(), named->Width());
    EXPECT_LE(content->Top() + content->Height(), named->Height());
    // The name in the theme's name font, the content in the value font.
    const auto* nameFont = dynamic_cast<const TRichTextAttributes*>(name.TextAttributes().get());
    ASSERT_NE(nameFont, nullptr);
    const TSheetThemeFontData& themeFont = doc.sheet->Canvas()->Theme().Font(stfName);
    // A theme size of zero or less means that it gives none, and the point size of its font
    // applies.
    EXPECT_EQ(nameFont->Size(), themeFont.size > 0 ? themeFont.size : themeFont.Font().pointSize());
    EXPECT_NE(name.TextAttributes(), static_cast<TTextorElement*>(content)->TextAttributes());
}

} // namespace

namespace {

TEST(NamedElement, TheExpandButtonIsAnnouncedForTheNameWhenTheFieldAsksForIt)
{
    TNamedDocument doc(QStringLiteral(
        "<Doc><TestPage><TestValue><Name Value=\"Total\"/></TestValue></TestPage></Doc>"));
    auto* named = doc.All<TElement_TestValue>().at(0);
    TNamespaceLog log(doc.Namespace());
    // Toggling works without the option but must stay silent in the namespace. The second toggle,
    // after the option is set, is the only one logged.
    named->ToggleExpandedUndoable();
    EXPECT_TRUE(log.entries.empty());
    named->NameField().SetNameOptions(named->NameField().NameOptions() | noExpandNotifies);
    named->ToggleExpandedUndoable();
    EXPECT_EQ(log.entries, (std::vector<QString>{"107 Total"}));
}

} // namespace

namespace {

TEST(NamedElement, ANewElementTakesTheVisibilityItsModeStartsWith)
{
    TNamingSettingsScope restore;
    NamingSettings().FillEnabled().SetValue(true);
    NamingSettings().FillNumberFirst().SetValue(true);
    TNamedDocument doc(QStringLiteral("<Doc><TestPage/></Doc>"));
    auto& page = *doc.All<TElement_TestPage>().at(0);
    const QString before = doc.Saved();
    auto& hidden = doc.Insert<TElement_TestHidden>(page);
    auto& value = doc.Insert<TElement_TestValue>(page);
    EXPECT_EQ(hidden.Visibility(), TNameVisibility::Private);
    EXPECT_EQ(value.Visibility(), TNameVisibility::Public);
    // Numbers are counted by class: the hidden element becomes TestHidden1 although a TestValue is
    // inserted into the same page.
    EXPECT_EQ(hidden.Name(), QStringLiteral("TestHidden1"));
    const QString saved = doc.Saved();
    // One occurrence for two elements: the private one is written, the public one is its mode's
    // start and is left out.
    EXPECT_EQ(saved.count(QStringLiteral("Visibility=\"Private\"")), 1) << saved.toStdString();
    ExpectUndoAndRoundTrip(doc, 0, before);
}

} // namespace
