/*
 * Checks how style fields judge their text, how a style finds values it does not set itself, and
 * how a field names a style or holds one in place. Each test parses a markup literal into a small
 * document whose root accepts styles and a host element, then reads or edits fields and compares
 * messages, resolved values or the saved text. Loading, saving and undo go through the document's
 * scheme, which works with an undo store and a message sink that must outlive it. Messages are
 * read through a helper that validates first, so they belong to the current value.
 */
#include "textdoc/styleelements.h"

#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "foundation/undoredo.h"
#include "library/checkboxfield.h"
#include "markup/knot.h"
#include "processing/root.h"
#include "processing/textelement.h"
#include "textdoc/stylefields.h"
#include "textdoc/textdocclasses.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A test element with one style field ("Look").
class TStyleHost final : public TTitledElement
{
public:
    static const TElementClass& Class()
    {
        // Built once, on the first call; its address is the identity of the class. The knot is
        // named without the prefix: TElement_StyleHost stands in the markup as StyleHost.
        static const TElementClass elementClass(QStringLiteral("TElement_StyleHost"),
                                                &TTitledElement::Class(),
                                                &CreateElementOf<TStyleHost>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }

    explicit TStyleHost(TScheme* scheme) : TTitledElement(scheme)
    {
        // Created in the constructor, so Field can hand out a reference from then on.
        m_field = CreatePart<TStyleField>(this);
        m_field->SetVisualParent(this);
    }
    TStyleField& Field() const { return *m_field; }
    void BuildTitle(TTitleWriter& writer) override
    {
        // The base writes its title first, so the style field follows it.
        TTitledElement::BuildTitle(writer);
        writer.AddElement(m_field);
    }
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override
    {
        // The part is recognised by its address, not by its class. The markup literals below use
        // the knot Look, so reading and saving the field both depend on this name.
        if (part == m_field)
            name = QStringLiteral("Look");
        else
            TTitledElement::PartKnotName(part, filer, name);
    }

private:
    TStyleField* m_field;
};

class TStyleTestRoot final : public TRoot
{
public:
    static const TElementClass& Class()
    {
        static const TElementClass elementClass(QStringLiteral("TStyleTestRoot"), &TRoot::Class(),
                                                &CreateElementOf<TStyleTestRoot>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }
    using TRoot::TRoot;
    void CollectInsertableClasses(TElementClasses& classes) override
    {
        // The literals put StyleHost and Style directly under the outer knot, so both classes are
        // offered there, ahead of the inherited ones.
        classes.push_back(&TStyleHost::Class());
        classes.push_back(&TElement_Style::Class());
        TRoot::CollectInsertableClasses(classes);
    }
};

struct TStyleDocument
{
    // Members are destroyed in reverse order: the scheme goes first, while the log and the undo
    // store it was given still exist. Declared above them, it would outlive both.
    TElementMessages log;
    TUndoRedo undo;
    std::unique_ptr<TScheme> scheme;

    explicit TStyleDocument(const QString& markup)
    {
        // Runs for each document, so no test needs a set-up of its own. The classes have to be
        // known before LoadRoot meets their knots.
        RegisterTextDocument();
        TKnot read;
        read.ParseText(markup);
        // The name of the parsed outer knot, Doc in these tests, goes to the scheme. Saved starts
        // from a knot of the same name, which lets a saved text equal the literal it came from.
        scheme = std::make_unique<TScheme>(&TStyleTestRoot::Class(), read.Name());
        scheme->SetUndoRedo(&undo);
        scheme->SetMessageSink(&log);
        scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, read);
    }
    // This body runs before the members are destroyed, so the scheme has let go of the undo store
    // by the time it is taken apart.
    ~TStyleDocument() { scheme->SetUndoRedo(nullptr); }

    template<class T> std::vector<T*> All() const
    {
        std::vector<T*> found;
        scheme->Root()->CollectAll(found);
        return found;
    }
    TElement_Style& Style(const QString& name) const
    {
        for (TElement_Style* style : All<TElement_Style>())
            if (style->Name() == name)
                return *style;
        // The result is a reference, so there is no null to return. GoogleTest reports the
        // exception as a failure of the running test.
        throw std::runtime_error("no such style");
    }
    QString Saved() const
    {
        TKnot knot(QStringLiteral("Doc"));
        scheme->SaveRoot(*scheme->Root(), TFilerMode::Document, knot, 0);
        return knot.AsMarkup();
    }
};

QStringList MessagesOf(TElement& element)
{
    // Validating first ties the messages to the value the element has now, not to one it had
    // before an edit.
    element.Validate();
    QStringList texts;
    // No list at all counts the same as an empty one: the caller gets an empty result.
    if (const TElementMessages* list = element.MessagesIfAny())
        for (int i = 0; i < list->Count(); ++i)
            texts << list->GetItems(i).PlainText();
    return texts;
}

QString StyleMarkup(const QString& attributes)
{
    // The attributes land inside the Style knot and the style is always called S, the name the
    // tests look up. An empty argument gives a style with nothing set.
    return QStringLiteral("<Doc><Style %1><Name Value=\"S\"/></Style></Doc>").arg(attributes);
}

TEST(StyleFields, SizeAndAlignmentsAcceptWhatTheyOfferAndNothingElse)
{
    struct Case
    {
        TStyleFieldIndex field;
        QString value;
        bool valid;
    };
    using F = TStyleFieldIndex;
    // A size is a whole number other than zero with at most one sign: +2, -3 and 12 pass, while
    // 2.5, -0, a lone + and +-2 fail. Keywords ignore case, and each direction has its own set:
    // center suits both, top fails horizontally and left vertically. A margin refuses the fraction
    // 1.5, a line height takes 1.2.
    const std::vector<Case> cases = {
        {F::Size, QStringLiteral("+2"), true},      {F::Size, QStringLiteral("-3"), true},
        {F::Size, QStringLiteral("12"), true},      {F::Size, QStringLiteral("2.5"), false},
        {F::Size, QStringLiteral("0"), false},      {F::Size, QStringLiteral("-0"), false},
        {F::Size, QStringLiteral("abc"), false},    {F::Size, QStringLiteral("+"), false},
        {F::Size, QStringLiteral("+-2"), false},    {F::HorzAlign, QStringLiteral("center"), true},
        {F::HorzAlign, QStringLiteral("RIGHT"), true}, {F::HorzAlign, QStringLiteral("middle"), false},
        {F::HorzAlign, QStringLiteral("top"), false}, {F::VertAlign, QStringLiteral("Bottom"), true},
        {F::VertAlign, QStringLiteral("center"), true}, {F::VertAlign, QStringLiteral("left"), false},
        {F::MarginLeft, QStringLiteral("12"), true}, {F::MarginLeft, QStringLiteral("1.5"), false},
        {F::LineHeight, QStringLiteral("1.2"), true}, {F::LineHeight, QStringLiteral("x"), false},
        {F::Color, QStringLiteral("#FF0000"), true}, {F::Color, QStringLiteral("#GG0000"), false},
    };
    TStyleDocument document(StyleMarkup(QString()));
    TElement_Style& style = document.Style(QStringLiteral("S"));
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(StyleFieldRoles()[size_t(c.field)].name + u" " + c.value).toStdString());
        // The cast is unchecked, so the table may list only fields that are text elements.
        auto& field = static_cast<TTextorElement&>(style.Field(c.field));
        field.SetValue(c.value);
        const QStringList messages = MessagesOf(field);
        EXPECT_EQ(messages.isEmpty(), c.valid) << messages.join(u'|').toStdString();
        if (!c.valid && c.field == F::Size) {
            EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("must not be")));
        }
        if (!c.valid && (c.field == F::HorzAlign || c.field == F::VertAlign)) {
            EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("The value must be")));
        }
        // All cases share one style, so emptying the field also keeps this value out of the later
        // cases.
        field.SetValue(QString());
        EXPECT_TRUE(MessagesOf(field).isEmpty()) << "empty is not set, never wrong";
    }
    // The offered keywords are capitalised, though center and RIGHT were accepted above.
    EXPECT_EQ(static_cast<THorzAlignField&>(style.Field(F::HorzAlign)).Keywords(),
              QStringList({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")}));
    EXPECT_EQ(TFontSizeField::SizesFor(QStringLiteral("default")).size(), 16);
    EXPECT_EQ(TFontSizeField::SizesFor(QString()).front(), 8);
}

TEST(StyleElements, ThirtyOneFieldsWithTheirRolesAndHints)
{
    TStyleDocument document(StyleMarkup(QString()));
    TElement_Style& style = document.Style(QStringLiteral("S"));
    const auto& roles = StyleFieldRoles();
    // The first and last roles pin the ends of the table, which is indexed by the numeric value of
    // TStyleFieldIndex; enum and table must keep the same order.
    EXPECT_EQ(roles.front().name, QStringLiteral("ParentStyle"));
    EXPECT_EQ(roles.back().name, QStringLiteral("BorderSpacing"));
    for (int i = 0; i < kStyleFieldCount; ++i) {
        SCOPED_TRACE(roles[size_t(i)].name.toStdString());
        TVisualElement& field = style.Field(TStyleFieldIndex(i));
        EXPECT_TRUE(field.IsPart());
        QString hint;
        field.GetHint(hint);
        EXPECT_FALSE(hint.isEmpty());
    }
    QString hint;
    style.Field(TStyleFieldIndex::BorderTopWidth).GetHint(hint);
    // The escape is a no-break space. It takes exactly four hex digits, so the letters after it
    // stay text.
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Width of\u00A0the top border")));
    style.Field(TStyleFieldIndex::Size).GetHint(hint);
    // The string still held the border hint, so this exact match also shows that GetHint replaces
    // the text instead of appending to it.
    EXPECT_EQ(hint, QStringLiteral("Font size."));
    EXPECT_EQ(static_cast<TCheckBoxField&>(style.Field(TStyleFieldIndex::StrikeOut)).Caption(),
              QStringLiteral("strike out"));
}

TEST(StyleElements, FieldsAndKindRoundTripAndKindsReadIgnoringCase)
{
    // This literal is input and expected output at once, so the order of attributes, the tabs and
    // the line ends must be those the saver writes. Heading3 is written as HeadLevel3.
    const QString markup = QStringLiteral(
        "<Doc FormatVersion=\"1.2\">\r\n"
        "\t<Style Face=\"serif\" Size=\"14\" Color=\"#102030\" "
        "Bold=\"1\" HorzAlign=\"center\" MarginLeft=\"4\" BorderTopWidth=\"1\" "
        "BorderTopColor=\"Red\" LineHeight=\"1.2\" BorderSpacing=\"2\" Kind=\"HeadLevel3\">\r\n"
        "\t\t<Name Value=\"Base\"/>\r\n"
        "\t</Style>\r\n"
        "</Doc>\r\n");
    TStyleDocument document(markup);
    TElement_Style& base = document.Style(QStringLiteral("Base"));
    EXPECT_EQ(base.Kind(), TStyleKind::Heading3);
    EXPECT_EQ(base.FieldValue(TStyleFieldIndex::Bold), QStringLiteral("1"));
    EXPECT_EQ(base.FieldValue(TStyleFieldIndex::BorderTopColor), QStringLiteral("Red"));
    EXPECT_EQ(document.Saved(), markup);

    struct Case
    {
        QString written;
        TStyleKind kind;
    };
    // Case does not matter, but the whole word does: Heading matches no kind and is read as
    // Normal, not as one of the heading levels.
    for (const Case& c : {Case{QStringLiteral("headlevel3"), TStyleKind::Heading3},
                          Case{QStringLiteral("STRONG"), TStyleKind::Strong},
                          Case{QStringLiteral("Heading"), TStyleKind::Normal}}) {
        SCOPED_TRACE(c.written.toStdString());
        TStyleDocument read(StyleMarkup(QStringLiteral("Kind=\"%1\"").arg(c.written)));
        EXPECT_EQ(read.Style(QStringLiteral("S")).Kind(), c.kind);
    }

    // Normal writes no attribute; choosing a kind is one undoable step.
    base.ChooseKind(TStyleKind::Normal);
    EXPECT_FALSE(document.Saved().contains(QStringLiteral("Kind=")));
    // A single Undo has to bring back both the kind and the exact saved text.
    document.undo.Undo();
    EXPECT_EQ(base.Kind(), TStyleKind::Heading3);
    EXPECT_EQ(document.Saved(), markup);
    document.undo.Redo();
    EXPECT_EQ(base.Kind(), TStyleKind::Normal);
}

TEST(StyleElements, UnsetValuesComeFromTheBasicStyle)
{
    // Third is based on Derived and Derived on Base, so a lookup can take two steps. NotAStyle has
    // a name but is a text element.
    TStyleDocument document(QStringLiteral(
        "<Doc><Style Bold=\"1\" Size=\"14\" Face=\"serif\"><Name Value=\"Base\"/></Style><Br/>"
        "<Style Size=\"+2\"><Name Value=\"Derived\"/><ParentStyle Value=\"Base\"/>"
        "</Style><Br/>"
        "<Style><Name Value=\"Third\"/><ParentStyle Value=\"Derived\"/></Style><Br/>"
        "<Text><Name Value=\"NotAStyle\"/></Text></Doc>"));
    TElement_Style& base = document.Style(QStringLiteral("Base"));
    TElement_Style& derived = document.Style(QStringLiteral("Derived"));
    TElement_Style& third = document.Style(QStringLiteral("Third"));
    using F = TStyleFieldIndex;
    ASSERT_EQ(derived.ParentStyle(), &base);
    // Unchecked is "not set": the basic style's bold shows through.
    EXPECT_FALSE(derived.IsSet(F::Bold));
    EXPECT_EQ(derived.InheritedValue(F::Bold), QStringLiteral("1"));
    // The nearest set value is returned as written: +2 is neither added to Base's 14 nor skipped
    // in favour of it. Third has no size and stops at Derived, but its face comes from Base, two
    // steps up.
    EXPECT_EQ(derived.InheritedValue(F::Size), QStringLiteral("+2"));
    EXPECT_EQ(third.InheritedValue(F::Size), QStringLiteral("+2"));
    EXPECT_EQ(third.InheritedValue(F::Face), QStringLiteral("serif"));
    EXPECT_EQ(third.InheritedValue(F::Italic), std::nullopt);

    // Only named styles can be basic styles.
    static_cast<TTextorElement&>(third.ParentField()).SetValue(QStringLiteral("NotAStyle"));
    EXPECT_EQ(third.ParentStyle(), nullptr);
    // With no basic style found, only Third's own values are left, and it sets no size.
    EXPECT_EQ(third.InheritedValue(F::Size), std::nullopt);

    // A cycle ends the search and shows on the names.
    static_cast<TTextorElement&>(base.ParentField()).SetValue(QStringLiteral("Derived"));
    // Base and Derived now name each other. Italic is set in neither, so the search must notice
    // that it came round and give up.
    EXPECT_EQ(derived.InheritedValue(F::Italic), std::nullopt);
    // Values that are set are still found within the cycle: Base has its own size, and Derived
    // gets its face from Base one step on.
    EXPECT_EQ(base.InheritedValue(F::Size), QStringLiteral("14"));
    EXPECT_EQ(derived.InheritedValue(F::Face), QStringLiteral("serif"));
    const QStringList cycle = MessagesOf(base.ParentField());
    EXPECT_FALSE(cycle.isEmpty());
    EXPECT_TRUE(cycle.join(u'|').contains(QStringLiteral("Derived")));
}

TEST(StyleFields, NameOrInplaceStyleNeverBoth)
{
    const QString markup = QStringLiteral(
        "<Doc FormatVersion=\"1.2\">\r\n"
        "\t<Style Italic=\"1\">\r\n"
        "\t\t<Name Value=\"Named\"/>\r\n"
        "\t</Style>\r\n"
        "\t<Br/><StyleHost>\r\n"
        "\t\t<Look>\r\n"
        "\t\t\t<Chars Value=\"Named\"/>\r\n"
        "\t\t</Look>\r\n"
        "\t</StyleHost>\r\n"
        "\t<Br/><StyleHost>\r\n"
        "\t\t<Look>\r\n"
        "\t\t\t<Style Bold=\"1\" Kind=\"Strong\">\r\n"
        "\t\t\t\t<ParentStyle Value=\"Named\"/>\r\n"
        "\t\t\t</Style>\r\n"
        "\t\t</Look>\r\n"
        "\t</StyleHost>\r\n"
        "</Doc>\r\n");
    TStyleDocument document(markup);
    const std::vector<TStyleHost*> hosts = document.All<TStyleHost>();
    ASSERT_EQ(hosts.size(), 2u);
    TStyleField& byName = hosts[0]->Field();
    TStyleField& inPlace = hosts[1]->Field();
    // Addresses are compared: the field must lead to the document's own style, not to an equal
    // one.
    EXPECT_EQ(byName.ResolvedStyle(), &document.Style(QStringLiteral("Named")));
    EXPECT_EQ(byName.InplaceStyle(), nullptr);
    ASSERT_NE(inPlace.InplaceStyle(), nullptr);
    EXPECT_EQ(inPlace.ResolvedStyle(), inPlace.InplaceStyle());
    EXPECT_EQ(inPlace.InplaceStyle()->Kind(), TStyleKind::Strong);
    // Italic is not set in place. It comes from Named, through the ParentStyle of the in-place
    // style.
    EXPECT_EQ(inPlace.InplaceStyle()->InheritedValue(TStyleFieldIndex::Italic), QStringLiteral("1"));
    EXPECT_TRUE(MessagesOf(inPlace).isEmpty());
    EXPECT_EQ(document.Saved(), markup);
    // The in-place style is no named element of the document.
    EXPECT_EQ(document.All<TElement_Style>().size(), 1u);

    // A name beside the in-place style is an error.
    TStyleDocument both(QStringLiteral("<Doc><Style><Name Value=\"Named\"/></Style><Br/><StyleHost><Look>"
                                       "<Chars Value=\"Named\"/><Style Bold=\"1\"/></Look>"
                                       "</StyleHost></Doc>"));
    TStyleField& mixed = both.All<TStyleHost>().at(0)->Field();
    ASSERT_NE(mixed.InplaceStyle(), nullptr);
    // The in-place style wins over the name, so the field still resolves while the message tells
    // of the conflict.
    EXPECT_EQ(mixed.ResolvedStyle(), mixed.InplaceStyle());
    EXPECT_FALSE(MessagesOf(mixed).isEmpty());

    // An empty field resolves to nothing; a name of no style too.
    TStyleDocument empty(QStringLiteral("<Doc><StyleHost/><Br/><StyleHost><Look>"
                                        "<Chars Value=\"Missing\"/></Look></StyleHost></Doc>"));
    // The first host has no Look knot, the second names a style that does not exist.
    for (TStyleHost* host : empty.All<TStyleHost>())
        EXPECT_EQ(host->Field().ResolvedStyle(), nullptr);
}

} // namespace
