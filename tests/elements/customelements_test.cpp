/*
 * Drives drop-down, button and small-image elements through a TSheet and checks what they do with
 * keys, mouse and focus. Small subclasses supply the overridable parts: the field fills its list
 * and records choices, the button counts presses, the sign reports an image index. FieldFixture
 * puts a field in a box on a sheet and collects sounds and beeps. A test sets text or options,
 * sends an event to the sheet or the field, then reads the open list, the recorded choices and the
 * beeps. Text and captions must be set before the list opens, because opening is what fills it.
 */
#include "testsupport/qtprinters.h"
#include "testvisuals.h"

#include "elements/customelements.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "render/classimages.h"
#include "render/sheetsettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A field offering its captions; it pre-selects what matches its text and takes
// a choice unless it is told to refuse.
class TTestField final : public TCustomDropDownElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTestField(TVisualOptions options) : TCustomDropDownElement(nullptr)
    {
        SetVisualOptions(options);
    }

    // Lets a table-driven test give the same field other options between its cases.
    void SetOptionsForTest(TVisualOptions options) { SetVisualOptions(options); }

    QString text;
    QStringList captions;
    bool refuses = false;
    // Captions of the accepted choices, oldest first; a refused choice is not recorded.
    std::vector<QString> chosen;

    // Adds one top-level entry per caption, in order, and returns the one to pre-select. A null
    // result means that nothing matches; the list then starts on its first entry.
    TDropDownItem* FillDropDown(TDropDownItem& root) override
    {
        for (const QString& caption : captions)
            root.List()->AddEntry(nullptr, -1, caption);
        return FindItemByText(root, text);
    }
    // Refusing returns before anything is recorded, so text keeps its old value. The caller
    // answers false with a beep.
    bool ChooseItem(TDropDownItem* item) override
    {
        if (refuses)
            return false;
        chosen.push_back(item->Caption());
        text = item->Caption();
        return true;
    }
};

class TTestButton final : public TCustomButtonElement
{
    TESSEL_ELEMENT_CLASS
public:
    TTestButton() : TCustomButtonElement(nullptr)
    {
        // Adds to the options the base constructor left, so that the sheet can focus the button
        // and pass it keys.
        SetVisualOptions(VisualOptions() | voFocusable);
    }
    int presses = 0;
    void Press() override { ++presses; }
};

class TTestSign final : public TCustomSmallImageElement
{
    TESSEL_ELEMENT_CLASS
public:
    TTestSign() : TCustomSmallImageElement(nullptr) {}
    int ImageIndex() const override { return 0; }
};

const TElementClass& TTestField::Class()
{
    // Built once, on the first call, so each call returns the same object and its address can
    // identify the class. No creating function is passed; the tests construct the element
    // directly.
    static const TElementClass elementClass(QStringLiteral("TTestField"),
                                            &TCustomDropDownElement::Class(), nullptr);
    return elementClass;
}

const TElementClass& TTestButton::Class()
{
    static const TElementClass elementClass(QStringLiteral("TTestButton"),
                                            &TCustomButtonElement::Class(), nullptr);
    return elementClass;
}

const TElementClass& TTestSign::Class()
{
    static const TElementClass elementClass(QStringLiteral("TTestSign"),
                                            &TCustomSmallImageElement::Class(), nullptr);
    return elementClass;
}

template<class T> T* Place(T* element, TVisualElement* parent, QRect rect)
{
    element->SetVisualParent(parent);
    // SetBounds takes height before width: QRect(20, 30, 100, 18) becomes left 20, top 30, height
    // 18, width 100. The element's own descent is handed back unchanged.
    element->SetBounds(rect.left(), rect.top(), element->Descent(), rect.height(), rect.width());
    return element;
}

// A painting sheet holding a font-name-like field at (20,30 100x18) inside a
// box at (10,10): the field lies at (30,40) on the sheet.
struct FieldFixture : testing::Test
{
    // Stands before the sheet, which holds its address: members are destroyed in reverse order, so
    // the settings outlive the sheet.
    TSheetSettings settings{nullptr};
    TSheet sheet{nullptr, &settings};
    std::vector<QString> sounds;
    int beeps = 0;
    std::unique_ptr<TTestBox> box = std::make_unique<TTestBox>("box");
    std::unique_ptr<TTestField> field = std::make_unique<TTestField>(voFocusable | voDropDown);

    FieldFixture()
    {
        sheet.SetSoundPlayer([this](const QString& name) { sounds.push_back(name); });
        SetBeepHook([this] { ++beeps; });
        sheet.SheetElement().SetBounds(0, 0, 3, 300, 400);
        box->Place(&sheet.SheetElement(), 10, 10, 200, 100);
        Place(field.get(), box.get(), QRect(20, 30, 100, 18));
        field->captions = {QStringLiteral("Arial"), QStringLiteral("Arial Black"),
                           QStringLiteral("Courier")};
    }
    ~FieldFixture() override
    {
        // The beep hook is set outside the fixture and captures this, so it must be cleared here;
        // otherwise a later beep would write to a destroyed fixture.
        SetBeepHook({});
        // The child goes before its parent, and both go while the sheet still exists.
        field.reset();
        box.reset();
    }

    QString SelectedCaption() const
    {
        // No list and no selection both give an empty string, so a comparison fails instead of
        // following a null pointer.
        TDropDownList* list = field->DropDownList();
        return list && list->Selected() ? list->Selected()->Caption() : QString();
    }
};

// Sub-entries are searched before the next sibling, so "Courier N" finds Courier New under
// Courier, not the later top-level entry. "courier new" finds that later one, because equal case
// outranks position. "Arrow" begins no caption but shares "Ar" with both Arial entries, and the
// earlier wins.
TEST(FindItemByText, MatchesEqualThenPrefixThenLongestBeginning)
{
    TDropDownList list(nullptr, nullptr, {});
    TDropDownItem* arial = list.AddEntry(nullptr, -1, QStringLiteral("Arial"));
    list.AddEntry(nullptr, -1, QStringLiteral("Arial Black"));
    TDropDownItem* courier = list.AddEntry(nullptr, -1, QStringLiteral("Courier"));
    TDropDownItem* courierNew = list.AddEntry(courier, -1, QStringLiteral("Courier New"));
    TDropDownItem* lower = list.AddEntry(nullptr, -1, QStringLiteral("courier new"));
    TDropDownItem* times = list.AddEntry(nullptr, -1, QStringLiteral("Times"));

    struct Case
    {
        const char* name;
        const char* text;
        bool caseSensitiveItems;
        TDropDownItem* expected;
    } cases[] = {
        {"empty matches nothing", "", false, nullptr},
        {"prefix ignoring case", "ar", false, arial},
        {"case-sensitive items refuse a case-blind match", "ar", true, nullptr},
        {"equal text wins over an earlier prefix", "Courier", false, courier},
        {"a sub-entry comes before the next sibling", "Courier N", false, courierNew},
        {"an exact match comes before a case-blind one", "courier new", false, lower},
        {"the longest common beginning, the earlier on a tie", "Arrow", false, arial},
        {"longest beginning beats a shorter earlier one", "Tiny", false, times},
        {"nothing in common", "Zapf", false, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // This field has no captions of its own; it only lends its options to a search through the
        // list above.
        TTestField field(test.caseSensitiveItems ? voDropDown | voCaseSensitiveItems : voDropDown);
        EXPECT_EQ(field.FindItemByText(list.Root(), QString::fromUtf8(test.text)), test.expected);
    }
}

TEST_F(FieldFixture, EnterOpensTheListAnchoredAtTheElement)
{
    field->text = QStringLiteral("ar");
    sheet.SetFocused(field.get());
    EXPECT_TRUE(sheet.KeyDown(TKey::Enter, 0));
    TDropDownList* list = field->DropDownList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(sheet.DropDown(), list);
    EXPECT_TRUE(list->IsShown());
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Arial"));
    EXPECT_EQ(list->Anchor(), QRect(30, 40, 100, 18));
    // An entry takes 38 beside its text, so a greater width shows that the captions were measured.
    EXPECT_GT(list->Width(), 38);
    EXPECT_EQ(sounds, std::vector<QString>{QStringLiteral("diClassesDropDownSound")});
    EXPECT_TRUE(field->KeyPress(QLatin1Char('\r'))) << "no line break in a text with a list";
}

TEST_F(FieldFixture, WithoutAMatchTheFirstEntryIsPreselected)
{
    // With case-sensitive items "ar" matches no caption, so FillDropDown returns null and the
    // first entry is taken instead.
    field->SetOptionsForTest(voFocusable | voDropDown | voCaseSensitiveItems);
    field->text = QStringLiteral("ar");
    field->OpenDropDown();
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Arial"));
    field->text = QStringLiteral("Cour");
    // Opens while the first list is still open; "Cour" now matches by case, so the selection comes
    // from a fresh search.
    field->OpenDropDown();
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Courier"));
    EXPECT_EQ(sheet.DropDown(), field->DropDownList()) << "the new list replaced the old one";
}

TEST_F(FieldFixture, EnterIsConsumedEvenWithoutAList)
{
    struct Case
    {
        const char* name;
        TVisualOptions options;
        TShiftState shift;
        bool consumed;
        bool opens;
    } cases[] = {
        {"with a list", voFocusable | voDropDown, 0, true, true},
        {"without a list", voFocusable, 0, true, false},
        {"Ctrl+Enter is not the element's", voFocusable | voDropDown, ssCtrl, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A list left open by the previous case would make the check of opens fail.
        sheet.CloseDropDown(false);
        field->SetOptionsForTest(test.options);
        sheet.SetFocused(field.get());
        // Asks the field directly, so the result is the element's own answer and not the sheet's.
        EXPECT_EQ(field->KeyDown(TKey::Enter, test.shift), test.consumed);
        EXPECT_EQ(sheet.DropDown() != nullptr, test.opens);
        // The answer depends on voDropDown alone, not on an open list: after Ctrl+Enter no list is
        // open, yet the character is still consumed.
        EXPECT_EQ(field->KeyPress(QLatin1Char('\r')), (test.options & voDropDown) != 0);
    }
}

TEST_F(FieldFixture, ChoosingThroughEnterOrClickAndRefusalBeeps)
{
    sheet.SetFocused(field.get());
    field->OpenDropDown();
    TDropDownList* list = field->DropDownList();
    // The empty text matches nothing, so the list starts on Arial and one step down reaches Arial
    // Black.
    list->MoveSelection(TKey::Down);
    EXPECT_TRUE(sheet.KeyDown(TKey::Enter, 0));
    EXPECT_EQ(field->chosen, std::vector<QString>{QStringLiteral("Arial Black")});
    EXPECT_EQ(sheet.DropDown(), nullptr);
    EXPECT_EQ(beeps, 0);

    field->OpenDropDown();
    // Fetched again because each opening makes a new list; the earlier pointer must not be used
    // any more.
    list = field->DropDownList();
    list->ReleaseOn(list->VisibleEntries().back(), 40);
    EXPECT_EQ(field->chosen.back(), QStringLiteral("Courier"));
    EXPECT_EQ(sheet.DropDown(), nullptr);

    field->refuses = true;
    field->OpenDropDown();
    // The key counts as handled although the element refuses the choice.
    EXPECT_TRUE(sheet.KeyDown(TKey::Enter, 0));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field->text, QStringLiteral("Courier"));

    field->OpenDropDown();
    sheet.KeyDown(TKey::Escape, 0);
    EXPECT_EQ(beeps, 1) << "closing without a choice does not beep";
}

TEST_F(FieldFixture, FocusingANewElementOpensTheListWhenTheSettingsAllow)
{
    struct Case
    {
        const char* name;
        bool setting;
        TVisualOptions options;
        bool opens;
    } cases[] = {
        {"setting on", true, voFocusable | voDropDown, true},
        {"setting off", false, voFocusable | voDropDown, false},
        {"the element forbids it", true, voFocusable | voDropDown | voNoDropDownOnFocus, false},
        {"no list", true, voFocusable, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Drops the focus of the previous case, so that FocusFirst really moves it to the field
        // again.
        sheet.SetFocused(nullptr);
        settings.DropDownOnFocusNew().SetValue(test.setting);
        field->SetOptionsForTest(test.options);
        field->FocusFirst();
        EXPECT_EQ(sheet.Focused(), field.get());
        EXPECT_EQ(sheet.DropDown() != nullptr, test.opens);
        sheet.CloseDropDown(false);
    }
}

TEST_F(FieldFixture, DoubleClickOpensAndLeavingTheSheetCloses)
{
    // The point lies 5 right of and 5 below the field's corner at (30,40).
    sheet.MouseDown(QPoint(35, 45), TMouseButton::Left, 0, TClickKind::Double);
    ASSERT_NE(sheet.DropDown(), nullptr);
    // A list may not outlast its element's place on the sheet, so taking the field off must close
    // it.
    field->SetVisualParent(nullptr);
    EXPECT_EQ(sheet.DropDown(), nullptr);
}

TEST(CustomButton, EnterSpaceAndClickPressOnce)
{
    TSheet sheet;
    sheet.SheetElement().SetBounds(0, 0, 3, 300, 400);
    auto button = std::make_unique<TTestButton>();
    Place(button.get(), &sheet.SheetElement(), QRect(10, 10, 20, 20));
    sheet.SetFocused(button.get());

    for (auto [key, character] :
         {std::pair{TKey::Space, QLatin1Char(' ')}, std::pair{TKey::Enter, QLatin1Char('\r')}}) {
        const int before = button->presses;
        EXPECT_TRUE(sheet.KeyDown(key, 0));
        // One keystroke arrives as a key and then as a character; the pair together must press
        // only once.
        EXPECT_TRUE(sheet.KeyPress(character));
        EXPECT_EQ(button->presses, before + 1);
    }

    sheet.MouseDown(QPoint(15, 15), TMouseButton::Left, 0);
    EXPECT_EQ(sheet.Captured(), button.get());
    sheet.MouseUp(QPoint(15, 15), TMouseButton::Left, 0);
    // Two keystrokes and one click make three.
    EXPECT_EQ(button->presses, 3);

    sheet.MouseDown(QPoint(15, 15), TMouseButton::Left, 0);
    // The button spans 10 to 30 in both directions, so (100,100) is outside and the release does
    // not press.
    sheet.MouseUp(QPoint(100, 100), TMouseButton::Left, 0);
    EXPECT_EQ(button->presses, 3) << "released outside";
}

TEST(CustomSmallImage, TakesTheSmallImageSizeAndItsParentsCursor)
{
    TSheet sheet;
    TTestBox box("box");
    box.Place(&sheet.SheetElement(), 0, 0, 100, 100);
    box.cursor = 7;
    TTestSign sign;
    // Read before Place, which overwrites the size with 16x16.
    EXPECT_EQ(sign.Width(), ClassSmallImages().Width());
    EXPECT_EQ(sign.Height(), ClassSmallImages().Height());
    EXPECT_TRUE(sign.CanBeDisabled());
    // Without a parent there is no cursor to take over, so the result is 0; inside the box it
    // becomes the box's 7.
    EXPECT_EQ(sign.CursorAt(QPoint(1, 1)), 0);
    Place(&sign, &box, QRect(5, 5, 16, 16));
    EXPECT_EQ(sign.CursorAt(QPoint(1, 1)), 7);
    sign.SetVisualParent(nullptr);
}

} // namespace
