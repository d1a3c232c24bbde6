/*
 * The tests build small trees of properties and check two things after each operation: the values
 * and how many notifications reach each level. TTestSettings supplies the tree, with its own list
 * of reported changes, and Listener counts what arrives at one object. Storage runs in both
 * directions: Stored writes a group into a knot and parses the resulting text again, while Parsed
 * turns handwritten markup into a knot for loading. Listeners refer to the objects they watch, so
 * they are declared after them and go first.
 */
#include "markup/knot.h"
#include "properties/onevalueproperty.h"
#include "properties/property.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the notifications an object sends to its listeners.
struct Listener
{
    // Keeps a reference, not a copy, so the watched object must outlive the listener. Locals are
    // destroyed in reverse order, which is why the tests declare the objects first.
    explicit Listener(TItfObject& object) : m_object(object)
    {
        object.AddNotify(TItfNotifyEvent::Bind<&Listener::On>(this));
    }
    // Removal names the same method and the same address as the registration did; without it the
    // object would keep a callback into a dead listener.
    ~Listener() { m_object.RemoveNotify(TItfNotifyEvent::Bind<&Listener::On>(this)); }

    void On(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
    {
        // A wrong code is reported but still counted, because EXPECT_EQ does not leave the
        // function.
        EXPECT_EQ(code, kPropertyChangedNotify);
        ++count;
    }

    TItfObject& m_object;
    int count = 0;
};

// A nested group whose default depends on the system: it takes it on first start.
class TDisplaySettings : public TProperty
{
public:
    using TProperty::TProperty;

    TStringProperty* language = new TStringProperty(this, QStringLiteral("Language"), QString());

protected:
    // The declared default stays the empty string. "DEU" is set as an ordinary value on top of it,
    // so it differs from the default and is written on the next save.
    void SetFirstStartDefaults() override { language->SetValue(QStringLiteral("DEU")); }
};

// One value of each kind and a nested group; it remembers which properties told it
// of a change.
class TTestSettings : public TProperty
{
public:
    explicit TTestSettings(TProperty* parent = nullptr) : TProperty(parent, QStringLiteral("Test"))
    {
    }

    // The initializers run in declaration order, each passing this group as parent. Assign pairs
    // members by position, so both sides of a copy rely on the same order.
    TBooleanProperty* flag = new TBooleanProperty(this, QStringLiteral("Flag"), true);
    // The numbers are default, minimum and maximum: 50 within 1 to 500. The next property gives no
    // bounds and therefore accepts -3.
    TIntegerProperty* scale = new TIntegerProperty(this, QStringLiteral("Scale"), 50, 1, 500);
    TIntegerProperty* unbounded = new TIntegerProperty(this, QStringLiteral("Unbounded"), 7);
    TStringProperty* theme = new TStringProperty(this, QStringLiteral("Theme"), "Default");
    TStringListProperty* ignore =
        new TStringListProperty(this, QStringLiteral("Ignore"), {"%s", "%d"});
    // The position of the empty choice is the default, here 0; "Large" is 1 and "Great" is 2.
    TEnumProperty* fontSize =
        new TEnumProperty(this, QStringLiteral("FontSize"), {"", "Large", "Great"});
    TDisplaySettings* display = new TDisplaySettings(this, QStringLiteral("Display"));

    // Holds the address of the property named by each pmChanged message, in order of arrival.
    // Duplicates are kept, so the size is the number of messages.
    std::vector<TNotifyParam> changedBy;

    // Changes every value away from its default.
    void ChangeAll()
    {
        // Each value here differs from both the default and the starting value, so each call
        // counts as a change on a new object.
        flag->SetValue(false);
        scale->SetValue(120);
        unbounded->SetValue(-3);
        // Quotes, spaces and angle brackets have a meaning in markup, so this text comes back
        // intact only if writing and parsing agree on how to protect them.
        theme->SetValue(QStringLiteral("Dark \"night\" <b>"));
        // The empty entry in the middle must survive being stored as a blank line between two
        // others.
        ignore->SetValue({"one", "", "two words"});
        fontSize->SetValue(2);
        display->language->SetValue(QStringLiteral("FRA"));
    }

protected:
    // Records the sender and then hands the message to the base class, so that listening in does
    // not replace the normal handling.
    bool HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2) override
    {
        if (msg == pmChanged)
            changedBy.push_back(param1);
        return TProperty::HandleMessage(msg, param1, param2);
    }
};

// A newly built TTestSettings does not pass this check: its list starts with two entries while its
// default is empty. It passes once the list is cleared, loaded without a stored key, or reset.
void ExpectAllDefault(const TTestSettings& s)
{
    EXPECT_EQ(s.flag->Value(), true);
    EXPECT_EQ(s.scale->Value(), 50);
    EXPECT_EQ(s.unbounded->Value(), 7);
    EXPECT_EQ(s.theme->Value(), QStringLiteral("Default"));
    EXPECT_TRUE(s.ignore->Value().isEmpty());
    EXPECT_EQ(s.fontSize->Value(), 0);
    EXPECT_EQ(s.display->language->Value(), QString());
}

// Saves the group as the settings file does and reads the written text back.
std::unique_ptr<TKnot> Stored(const TProperty& group, TKnot& into)
{
    // The caller keeps the tree that was written to, so it can inspect it or save into it a second
    // time. The returned knot is built from text alone and shares nothing with it.
    group.SaveTo(into);
    auto back = std::make_unique<TKnot>();
    back->ParseText(into.AsMarkup());
    EXPECT_FALSE(back->IsCorrupt());
    return back;
}

std::unique_ptr<TKnot> SettingsKnot()
{
    auto knot = std::make_unique<TKnot>(QStringLiteral("settings"));
    // The options are set while the knot is still empty, so whatever is later parsed or saved into
    // it is handled under them.
    knot->SetTreeOptions(kSettingsTreeOptions);
    return knot;
}

std::unique_ptr<TKnot> Parsed(const char* markup)
{
    auto knot = SettingsKnot();
    // The name of the outermost element does not matter to the callers: they use <s>, and groups
    // are looked up below it.
    knot->ParseText(QString::fromUtf8(markup));
    return knot;
}

TEST(Property, ValuesStartAtTheirDefaults)
{
    TTestSettings s;
    // The list given at creation is the starting value, not the default.
    EXPECT_EQ(s.ignore->Value(), QStringList({"%s", "%d"}));
    EXPECT_TRUE(s.ignore->DefaultValue().isEmpty());
    EXPECT_FALSE(s.ignore->IsDefault());
    s.ignore->SetValue({});
    ExpectAllDefault(s);
    // The nested group is a child too but holds no single value, so the cast yields null and it is
    // passed over.
    for (TNode* member = s.FirstChild(); member; member = member->NextSibling()) {
        if (auto* value = dynamic_cast<TOneValueProperty*>(member)) {
            EXPECT_TRUE(value->IsDefault()) << value->Name().toStdString();
        }
    }

    // With {"Upper", "Lower"} there is no empty choice and the default falls back to index 0. With
    // {"Upper", "", "Lower"} it is index 1, which is also the starting value.
    TProperty root(nullptr, QString());
    TEnumProperty noEmptyChoice(&root, QStringLiteral("Mode"), {"Upper", "Lower"});
    TEnumProperty emptyLater(&root, QStringLiteral("Mode2"), {"Upper", "", "Lower"});
    EXPECT_EQ(noEmptyChoice.DefaultValue(), 0);
    EXPECT_EQ(emptyLater.DefaultValue(), 1);
    EXPECT_EQ(emptyLater.Value(), 1);
}

TEST(Property, SetValueNormalizesIntoTheRange)
{
    struct Case
    {
        const char* name;
        int minimum, maximum, set, expected;
    } const cases[] = {
        {"above the maximum", 1, 500, 900, 500},
        {"below the minimum", 1, 12, 0, 1},
        {"inside", 1, 500, 250, 250},
        {"equal bounds mean no range", 5, 5, -3, -3},
    };
    TProperty root(nullptr, QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The minimum doubles as the default. In the last row both bounds are 5, which switches
        // the range off, so -3 is kept and not raised to 5.
        TIntegerProperty value(&root, QStringLiteral("I"), c.minimum, c.minimum, c.maximum);
        value.SetValue(c.set);
        EXPECT_EQ(value.Value(), c.expected);
    }

    // Three choices allow the indexes 0 to 2: 99 ends at 2 and -1 at 0.
    TEnumProperty choice(&root, QStringLiteral("E"), {"", "Large", "Great"});
    choice.SetValue(99);
    EXPECT_EQ(choice.Value(), 2);
    EXPECT_EQ(choice.Text(), QStringLiteral("Great"));
    choice.SetValue(-1);
    EXPECT_EQ(choice.Value(), 0);
}

TEST(Property, AChangeBubblesToEveryGroupAbove)
{
    TProperty root(nullptr, QString());
    auto* s = new TTestSettings(&root);
    Listener atRoot(root), atGroup(*s), atNested(*s->display), atValue(*s->display->language);

    s->display->language->SetValue(QStringLiteral("ENU"));
    EXPECT_EQ(atValue.count, 1);
    EXPECT_EQ(atNested.count, 1);
    EXPECT_EQ(atGroup.count, 1);
    EXPECT_EQ(atRoot.count, 1);
    ASSERT_EQ(s->changedBy.size(), 1u);
    // The group two levels up is told about the property that changed, not about the nested group
    // the message passed through.
    EXPECT_EQ(s->changedBy[0], reinterpret_cast<TNotifyParam>(s->display->language));

    // Setting the current value, or one that normalizes to it, is no change.
    s->display->language->SetValue(QStringLiteral("ENU"));
    // Only this call counts: 50 becomes 500. The 900 below is limited to 500, which is already
    // current, and the list equals its starting value, so the root goes from 1 to 2.
    s->scale->SetValue(500);
    s->scale->SetValue(900);
    s->ignore->SetValue({"%s", "%d"});
    EXPECT_EQ(atRoot.count, 2);
    s->ignore->SetValue({"%s"});
    EXPECT_EQ(atRoot.count, 3);
}

TEST(Property, UpdateBracketSendsOneNotification)
{
    TTestSettings s;
    Listener atGroup(s), atValue(*s.scale);

    // Brackets nest. The first EndUpdate only closes the inner one and sends nothing; the second
    // closes the outer one and reports the seven changes of ChangeAll as a single notification.
    s.BeginUpdate();
    s.BeginUpdate();
    s.ChangeAll();
    s.EndUpdate();
    EXPECT_EQ(atGroup.count, 0);
    s.EndUpdate();
    EXPECT_EQ(atGroup.count, 1);
    // Members have brackets of their own: the group's does not silence them.
    EXPECT_EQ(atValue.count, 1);
    EXPECT_FALSE(s.IsUpdating());
}

TEST(Property, RoundTripWritesOnlyChangedValues)
{
    TTestSettings s;
    // The starting list differs from its empty default and would be written, so it has to be
    // cleared before the output can be empty. A group with nothing to store leaves no element
    // either.
    s.ignore->SetValue({});
    EXPECT_EQ(Stored(s, *SettingsKnot())->AsMarkup(), QStringLiteral("<settings/>\r\n"));

    s.scale->SetValue(60);
    s.display->language->SetValue(QStringLiteral("FRA"));
    auto knot = SettingsKnot();
    // The parsed copy is not needed here; the text is checked on the tree written to, which is
    // saved into again below.
    Stored(s, *knot);
    EXPECT_EQ(knot->AsMarkup(), QStringLiteral("<settings>\r\n"
                                               "\t<Test>\r\n"
                                               "\t\t<Scale Value=60/>\r\n"
                                               "\t\t<Display>\r\n"
                                               "\t\t\t<Language Value=FRA/>\r\n"
                                               "\t\t</Display>\r\n"
                                               "\t</Test>\r\n"
                                               "</settings>\r\n"));

    // Back at the defaults, the next save into the same tree drops the keys.
    s.scale->SetValue(50);
    s.display->language->SetValue(QString());
    // Saving must remove as well as write. Scale and Language go because they are at their
    // defaults, and the emptied Display and Test elements go with them.
    EXPECT_EQ(Stored(s, *knot)->AsMarkup(), QStringLiteral("<settings/>\r\n"));

    s.ChangeAll();
    auto back = Stored(s, *SettingsKnot());
    TTestSettings loaded;
    loaded.LoadFrom(*back);
    EXPECT_EQ(loaded.flag->Value(), false);
    EXPECT_EQ(loaded.scale->Value(), 120);
    EXPECT_EQ(loaded.unbounded->Value(), -3);
    EXPECT_EQ(loaded.theme->Value(), s.theme->Value());
    EXPECT_EQ(loaded.ignore->Value(), s.ignore->Value());
    EXPECT_EQ(loaded.fontSize->Value(), 2);
    EXPECT_EQ(loaded.display->language->Value(), QStringLiteral("FRA"));
}

TEST(Property, BadOrMissingValuesReadAsDefaults)
{
    // A bad value is treated like a missing one: 900 lies above 500 and gives 50, "abc" and "yes"
    // are not understood. Choice texts match in any case, so "large" gives 1 and "GREAT" gives 2.
    // Group names do match by case: <test> is not Test, so its 60 is ignored.
    struct Case
    {
        const char* markup;
        int scale;
        bool flag;
        int fontSize;
    } const cases[] = {
        {"<s><Test><Scale Value=900/></Test></s>", 50, true, 0},
        {"<s><Test><Scale Value=0/></Test></s>", 50, true, 0},
        {"<s><Test><Scale Value=abc/><Flag Value=yes/></Test></s>", 50, true, 0},
        {"<s><Test><Scale/><Flag Value=0/></Test></s>", 50, false, 0},
        {"<s><Test><FontSize Value=large/></Test></s>", 50, true, 1},
        {"<s><Test><FontSize Value=GREAT/></Test></s>", 50, true, 2},
        {"<s><Test><FontSize Value=huge/></Test></s>", 50, true, 0},
        {"<s><Test><FontSize Value=\"\"/></Test></s>", 50, true, 0},
        {"<s><test><Scale Value=60/></test></s>", 50, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        TTestSettings s;
        // Moves everything off its default first, so that a load which merely skipped missing keys
        // would leave 120 or "FRA" behind and be noticed.
        s.ChangeAll();
        // The parsed tree is a temporary and is gone after this statement; the checks below rely
        // on the properties alone.
        s.LoadFrom(*Parsed(c.markup));
        EXPECT_EQ(s.scale->Value(), c.scale);
        EXPECT_EQ(s.flag->Value(), c.flag);
        EXPECT_EQ(s.fontSize->Value(), c.fontSize);
        // Keys the text does not hold are back at their defaults.
        EXPECT_EQ(s.theme->Value(), QStringLiteral("Default"));
        EXPECT_TRUE(s.ignore->Value().isEmpty());
        EXPECT_EQ(s.display->language->Value(), QString());
    }

    TTestSettings fresh;
    fresh.LoadFrom(*Parsed("<s/>"));
    ExpectAllDefault(fresh);
}

TEST(Property, StoredIntegerOutsideItsRangeGivesTheDefaultOrTheNearestBound)
{
    // Clamping applies only to text that is a 32-bit integer outside the range: "900" gives 500.
    // "abc" and "99999999999" are unreadable under either rule and give the default 50. Equal
    // bounds mean no range, so -900 is kept.
    struct Case
    {
        const char* name;
        TOutOfRangeRead rule;
        int defaultValue, minimum, maximum;
        const char* stored;
        int expected;
    } const cases[] = {
        {"general rule, above", TOutOfRangeRead::GivesDefault, 50, 1, 500, "900", 50},
        {"general rule, below", TOutOfRangeRead::GivesDefault, 1, 1, 12, "0", 1},
        {"general rule, below a default inside", TOutOfRangeRead::GivesDefault, 3, 1, 12, "-4", 3},
        {"general rule, inside", TOutOfRangeRead::GivesDefault, 50, 1, 500, "250", 250},
        {"clamped, above", TOutOfRangeRead::Clamps, 50, 1, 500, "900", 500},
        {"clamped, below", TOutOfRangeRead::Clamps, 3, 1, 12, "0", 1},
        {"clamped, inside", TOutOfRangeRead::Clamps, 50, 1, 500, "250", 250},
        {"clamped, no integer", TOutOfRangeRead::Clamps, 50, 1, 500, "abc", 50},
        {"clamped, beyond 32 bits", TOutOfRangeRead::Clamps, 50, 1, 500, "99999999999", 50},
        {"clamped, no range", TOutOfRangeRead::Clamps, 7, 0, 0, "-900", -900},
    };
    TProperty root(nullptr, QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIntegerProperty value(&root, QStringLiteral("I"), c.defaultValue, c.minimum, c.maximum,
                               c.rule);
        // Where 50 is expected the property now holds 500, so a load that left the old value in
        // place would fail. Without a range there is no useful maximum, hence 12345.
        value.SetValue(c.minimum == c.maximum ? 12345 : c.maximum);
        TKnot knot;
        knot.WriteString(QStringLiteral("Value"), QString::fromLatin1(c.stored));
        // LoadFromKnot takes the knot that holds the property's own "Value" key, whereas LoadFrom
        // takes the one above it and finds the element by name.
        value.LoadFromKnot(knot);
        EXPECT_EQ(value.Value(), c.expected);
    }
}

TEST(Property, StringListSplitsAtEveryLineBreak)
{
    // "\r\n" counts as one break, and a lone "\r" or "\n" as one each. Empty text is an empty
    // list, but a break at the end opens one more entry: "a\r\n" gives "a" and "".
    struct Case
    {
        QString stored;
        QStringList lines;
    } const cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n", {"a", ""}},
        {"\r\n\r\nb", {"", "", "b"}},
    };
    TProperty root(nullptr, QString());
    TStringListProperty list(&root, QStringLiteral("L"), {"start"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        TKnot knot;
        knot.WriteString(QStringLiteral("Value"), c.stored);
        list.ReadValue(knot, u"Value");
        EXPECT_EQ(list.Value(), c.lines);
    }

    list.SetValue({"x", "", "y z"});
    TKnot knot;
    list.WriteValue(knot, QStringLiteral("Value"));
    // Entries are joined by "\r\n" with none after the last, since a final break would be read
    // back as an extra empty entry.
    EXPECT_EQ(knot.ReadString(u"Value"), QStringLiteral("x\r\n\r\ny z"));
}

TEST(Property, LoadingAGroupNotifiesOnceAtTheEnd)
{
    TProperty root(nullptr, QString());
    auto* s = new TTestSettings(&root);
    Listener atRoot(root), atGroup(*s), atValue(*s->scale);
    auto knot = Parsed("<s><Test><Flag Value=0/><Scale Value=2/><Unbounded Value=3/>"
                       "<Theme Value=x/><Ignore Value=a/><FontSize Value=Large/>"
                       "<Display><Language Value=ITA/></Display></Test></s>");

    // The knot stands for the root itself, so Test is looked up directly beneath it although the
    // root has no name.
    root.LoadFromKnot(*knot);
    EXPECT_EQ(s->scale->Value(), 2);
    EXPECT_EQ(s->display->language->Value(), QStringLiteral("ITA"));
    // All seven values differ from before, yet root and group each report once, and the group's
    // report does not add a second one at the root.
    EXPECT_EQ(atRoot.count, 1);
    EXPECT_EQ(atGroup.count, 1);
    // Reading stores values without announcing each of them.
    EXPECT_EQ(atValue.count, 0);
    EXPECT_TRUE(s->changedBy.empty());
}

TEST(Property, ResetToDefaultIsSilent)
{
    TTestSettings s;
    s.ChangeAll();
    Listener atGroup(s), atValue(*s.theme);
    // The list goes to its empty default here, not back to the two entries it was created with.
    s.ResetToDefault();
    ExpectAllDefault(s);
    EXPECT_EQ(atGroup.count, 0);
    EXPECT_EQ(atValue.count, 0);
}

TEST(Property, AssignCopiesMembersByPosition)
{
    TTestSettings source;
    source.ChangeAll();
    TTestSettings target;
    Listener atGroup(target), atValue(*target.theme);

    target.Assign(source);
    EXPECT_EQ(target.flag->Value(), false);
    EXPECT_EQ(target.scale->Value(), 120);
    EXPECT_EQ(target.unbounded->Value(), -3);
    EXPECT_EQ(target.theme->Value(), source.theme->Value());
    EXPECT_EQ(target.ignore->Value(), source.ignore->Value());
    EXPECT_EQ(target.fontSize->Value(), 2);
    EXPECT_EQ(target.display->language->Value(), QStringLiteral("FRA"));
    // Values are set as by SetValue, the group's bracket collapses its own notification.
    EXPECT_EQ(atValue.count, 1);
    EXPECT_EQ(atGroup.count, 1);
    // One message for each of the six direct values and one from the nested group. The bracket
    // holds back the group's own notification, not the messages arriving from its members.
    EXPECT_EQ(target.changedBy.size(), 7u);

    // A source member of another kind leaves the value alone; an integer is
    // clamped into the target's own range.
    TProperty narrow(nullptr, QString());
    TIntegerProperty small(&narrow, QStringLiteral("Small"), 1, 1, 10);
    TIntegerProperty big(nullptr, QStringLiteral("Big"), 900);
    big.SetValue(900);
    // 900 exceeds the target's maximum and becomes 10; the source's missing range plays no part.
    small.Assign(big);
    EXPECT_EQ(small.Value(), 10);
    // The flag holds false. Had it been taken as the integer 0, clamping would have produced 1, so
    // the unchanged 10 shows that it was ignored.
    small.Assign(*source.flag);
    EXPECT_EQ(small.Value(), 10);
}

TEST(Property, FirstStartReachesEveryGroup)
{
    TProperty root(nullptr, QString());
    auto* s = new TTestSettings(&root);
    Listener atRoot(root);
    // The call starts at the root and must pass through TTestSettings, which sets nothing itself,
    // to reach the nested group. The root still reports just once.
    root.BroadcastFirstStart();
    EXPECT_EQ(s->display->language->Value(), QStringLiteral("DEU"));
    EXPECT_EQ(atRoot.count, 1);
    // A system default is a value like any other: it is saved.
    auto knot = SettingsKnot();
    root.SaveToKnot(*knot);
    EXPECT_EQ(knot->FindPath(u"Test.Display.Language")->ReadString(u"Value"),
              QStringLiteral("DEU"));
}

} // namespace
