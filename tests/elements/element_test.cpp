/*
 * Checks elements apart from any sheet: identity, ownership, change messages, checks, and loading
 * and saving through knots. A test usually takes a TestScheme, changes its document or loads
 * markup into it, then compares IDs, messages or the saved text. A changed value is reported to
 * the owner and queues a check in the scheme, which waits for the end of an open update. Markup
 * with an unknown name becomes a TElement_Unaccepted, which carries its lines through to the next
 * save.
 */
#include "elements/element.h"

#include "elements/unaccepted.h"
#include "testelements.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Element, StorageNamesDropTheClassPrefix)
{
    // The storage name is the tag written to markup, as the round trip below shows with TestField.
    EXPECT_EQ(TElement_TestField::Class().StorageName(), QStringLiteral("TestField"));
    EXPECT_EQ(TElement_Unaccepted::Class().StorageName(), QStringLiteral("Unaccepted"));
    EXPECT_TRUE(TElement_TestField::Class().InheritsFrom(TVisualElement::Class()));
    EXPECT_FALSE(TVisualElement::Class().InheritsFrom(TElement_TestField::Class()));
}

TEST(Element, ConsecutiveIdsAndSnapshotsRaiseTheCounter)
{
    TestScheme s;
    TElement_TestField a(&s.scheme);
    TElement_TestField b(&s.scheme);
    EXPECT_EQ(b.ID(), a.ID() + 1);
    EXPECT_EQ(s.scheme.FindElementByID(a.ID()), &a);
    EXPECT_EQ(s.scheme.FindElementByID(0), nullptr);

    // Far above the IDs handed out so far, so a match can only come from the markup: if b had 7,
    // this would be 5007.
    const TElementId high = b.ID() + 5000;
    const QByteArray markup = "<TestDoc ID=\"" + QByteArray::number(high) + "\"/>";
    s.Load(markup.constData(), TFilerMode::Snapshot);
    EXPECT_EQ(s.Doc().ID(), high);
    EXPECT_EQ(s.scheme.FindElementByID(high), &s.Doc());
    TElement_TestField next(&s.scheme);
    // Loading must move the counter past the stored ID, or a new element could later receive one
    // already in use.
    EXPECT_GT(next.ID(), high);
}

TEST(Element, OwnersAndParts)
{
    TestScheme s;
    TElement_TestDoc& doc = s.Doc();
    EXPECT_TRUE(doc.title->IsPart());
    EXPECT_EQ(doc.title->Owner(), &doc);
    EXPECT_EQ(doc.Owner(), &doc);
    auto* free = new TElement_TestField(&s.scheme);
    free->SetParent(&doc);
    // Being a child is not enough: only a part answers with the element around it, while any other
    // element is its own owner.
    EXPECT_EQ(free->Owner(), free);
}

// The parent element is kept from the last move: it follows moves between
// elements, onto a node that is no element and off the tree.
TEST(Element, ParentElementFollowsEveryMove)
{
    TestScheme s;
    TElement_TestDoc& doc = s.Doc();
    auto* field = new TElement_TestField(&s.scheme);
    EXPECT_EQ(field->ParentElement(), nullptr);
    field->SetParent(&doc);
    EXPECT_EQ(field->ParentElement(), &doc);
    TNode plain;
    field->SetParent(&plain);
    EXPECT_EQ(field->Parent(), &plain);
    EXPECT_EQ(field->ParentElement(), nullptr);
    field->MoveTo(doc.title, nullptr);
    EXPECT_EQ(field->ParentElement(), doc.title);
    field->SetParent(nullptr);
    EXPECT_EQ(field->ParentElement(), nullptr);
    // The last move took it off the tree, so no parent is left to free it.
    delete field;
}

TEST(Element, RequiredElementHasExactlyOneMissingMessageUntilItHasAValue)
{
    TestScheme s;
    TElement_TestField field(&s.scheme);
    field.SetOptions(eoTracked | eoRequired);
    // The second round shows that checking again replaces the message and does not add another.
    for (int check = 0; check < 2; ++check) {
        field.Check();
        ASSERT_TRUE(field.MessagesIfAny());
        ASSERT_EQ(field.Messages().Count(), 1);
        const TElementMessage& message = field.Messages().GetItems(0);
        EXPECT_EQ(message.level, TMessageLevel::Missing);
        EXPECT_EQ(message.PlainText(), QStringLiteral("The value must\u00A0be set"));
        // The last part carries the element's ID as text, which lets the message lead back to its
        // element.
        EXPECT_EQ(message.parts.last().parameter, QString::number(field.ID()));
    }
    EXPECT_FALSE(field.IsValid());
    field.SetValue(QStringLiteral("x"));
    // Setting a value removes the message without an explicit Check, and the result is then null,
    // not an empty list.
    EXPECT_EQ(field.MessagesIfAny(), nullptr);
    EXPECT_TRUE(field.IsValid());
    field.SetValue(QStringLiteral("bad"));
    EXPECT_FALSE(field.IsValid());
}

TEST(Element, OwnerHearsItsPartsFirst)
{
    TestScheme s;
    TElement_TestDoc& doc = s.Doc();
    // The document adds one digit per message, so the string checks order as well as content. It
    // is cleared before each change to leave out earlier messages.
    doc.messages.clear();
    doc.title->SetValue(QString());  // loses its value: 5, leaves its default: 6, changed: 7
    EXPECT_EQ(doc.messages, "567");
    doc.messages.clear();
    doc.title->SetValue(QStringLiteral("Again")); // gains a value, reaches... 5, 6, 7
    EXPECT_EQ(doc.messages, "567");
}

TEST(Element, ChecksWaitForTheEndOfTheUpdateBracket)
{
    TestScheme s;
    std::string log;
    TElement_TestField a(&s.scheme), b(&s.scheme);
    a.log = b.log = &log;
    a.SetOptions(eoTracked);
    b.SetOptions(eoTracked);
    s.scheme.BeginUpdate();
    // Brackets nest: the first EndUpdate only closes the inner one, and the checks run at the
    // second.
    s.scheme.BeginUpdate();
    b.SetValue(QStringLiteral("b"));
    a.SetValue(QStringLiteral("a"));
    b.SetValue(QStringLiteral("b2")); // already queued: checked once
    s.scheme.EndUpdate();
    EXPECT_EQ(log, "");
    s.scheme.EndUpdate();
    // b was queued first and keeps that place, but its check sees the value at the end of the
    // bracket, b2.
    EXPECT_EQ(log, "check(b2) check(a) ");
}

TEST(Element, MissingPartKnotKeepsTheConstructorValueAndEmptyPartsLeaveNoKnot)
{
    TestScheme s;
    s.Load("<TestDoc FormatVersion=\"1.2\"/>");
    EXPECT_EQ(s.Doc().title->value, QStringLiteral("Untitled"));
    // A missing part is no loading error, so nothing is reported.
    EXPECT_EQ(s.sink.Count(), 0);

    EXPECT_EQ(s.Saved(), QStringLiteral("<TestDoc FormatVersion=\"1.2\">\r\n\t<Title Value=\"Untitled\"/>\r\n"
                                         "</TestDoc>\r\n"));
    // A tracked part away from its default keeps its knot even when it writes nothing...
    s.Doc().title->writesValue = false;
    EXPECT_EQ(s.Saved(), QStringLiteral("<TestDoc FormatVersion=\"1.2\">\r\n\t<Title/>\r\n</TestDoc>\r\n"));
    // ...while one at its default, or an untracked one, leaves none.
    s.Doc().title->SetValue(QString());
    EXPECT_EQ(s.Saved(), QStringLiteral("<TestDoc FormatVersion=\"1.2\"/>\r\n"));
    s.Doc().title->SetValue(QStringLiteral("x"));
    // Replaces the options and leaves eoPart alone; without eoTracked even the value "x" is not
    // written.
    s.Doc().title->SetOptions(eoPart);
    EXPECT_EQ(s.Saved(), QStringLiteral("<TestDoc FormatVersion=\"1.2\"/>\r\n"));
}

TEST(Element, DocumentRoundTripsThroughKnots)
{
    TestScheme s;
    const char* markup = "<TestDoc FormatVersion=\"1.2\">\r\n\t<Title Value=\"Manual\"/>\r\n"
                         "\t<TestField Value=\"one\"/>\r\n\t<TestField Disabled=\"1\" Value=\"two\"/>\r\n"
                         "</TestDoc>\r\n";
    s.Load(markup);
    EXPECT_EQ(s.sink.Count(), 0) << s.SinkTexts().join(u'|').toStdString();
    EXPECT_EQ(s.Doc().title->value, QStringLiteral("Manual"));
    // The title part counts as a child beside the two fields.
    EXPECT_EQ(s.Doc().ChildCount(), 3);
    EXPECT_EQ(s.Saved(), QString::fromUtf8(markup));

    TKnot skipping;
    // Leaves out the field marked Disabled, so only the title and the first field remain.
    TSchemeSaver saver(skipping, TFilerMode::Document, foSkipDisabled);
    s.Doc().SaveTo(saver, skipping);
    EXPECT_EQ(skipping.ChildCount(), 2);
}

TEST(Element, UnknownElementIsKeptReportedAndWrittenBackUnchanged)
{
    TestScheme s;
    const char* markup = "<TestDoc FormatVersion=\"1.2\">\r\n\t<Title Value=\"Untitled\"/>\r\n"
                         "\t<Future Mode=\"x&amp;y\" bare>\r\n"
                         "\t\t<Inner\tdeep=\"1\"/>\r\n\t</Future>\r\n</TestDoc>\r\n";
    s.Load(markup);
    EXPECT_EQ(s.sink.Count(), 0); // nothing inside counts as unread
    auto* unknown = dynamic_cast<TElement_Unaccepted*>(s.Doc().LastChild());
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->StoredName(), QStringLiteral("Future"));
    ASSERT_TRUE(unknown->MessagesIfAny());
    const TElementMessage& message = unknown->Messages().GetItems(0);
    EXPECT_EQ(message.level, TMessageLevel::Invalid);
    ASSERT_EQ(message.parts.size(), 2);
    EXPECT_EQ(message.parts[0].text, QStringLiteral("Unsupported"));
    EXPECT_EQ(message.parts[0].kind, TMessagePartKind::ElementLink);
    EXPECT_EQ(message.parts[1].text, QStringLiteral(" element \"Future\" in\u00A0this editor"));
    // The tab between the name and its attribute is shown as a single space.
    EXPECT_EQ(unknown->DisplayLines()[1], QStringLiteral("        <Inner deep=\"1\"/>"));

    const QString written = s.Saved();
    // The expected text passes through a knot as well, so differences in spacing that parsing
    // evens out do not count as changes.
    TKnot expected;
    expected.ParseText(QString::fromUtf8(markup));
    EXPECT_EQ(written, expected.AsMarkup());

    // Snapshots wrap it so that the ID survives, and unwrap it again.
    const QString snapshot = s.Saved(TFilerMode::Snapshot);
    EXPECT_TRUE(snapshot.contains(QStringLiteral("<Unaccepted ID=")));
    // Loads into a second scheme, so the ID and the lines can only have travelled through the
    // snapshot text.
    TestScheme copy;
    TKnot knot;
    knot.ParseText(snapshot);
    copy.scheme.LoadRoot(*copy.scheme.Root(), TFilerMode::Snapshot, knot);
    auto* copied = dynamic_cast<TElement_Unaccepted*>(copy.Doc().LastChild());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->ID(), unknown->ID());
    EXPECT_EQ(copied->Lines(), unknown->Lines());
}

TEST(Element, UnknownElementsEachReportTheirOwnNameAndLinkToThemselves)
{
    TestScheme s;
    // A repeated name with another in between shows that each message is made for its own element:
    // the last one must say Future again and link to its own ID.
    s.Load("<TestDoc><Future/><Future/><Past/><Future/></TestDoc>");
    int placeholders = 0;
    for (TNode* node = s.Doc().FirstChild(); node; node = node->NextSibling()) {
        auto* unknown = dynamic_cast<TElement_Unaccepted*>(node);
        // Skips the children that are not placeholders, such as the title part.
        if (!unknown)
            continue;
        ++placeholders;
        SCOPED_TRACE(placeholders);
        ASSERT_TRUE(unknown->MessagesIfAny());
        ASSERT_EQ(unknown->Messages().Count(), 1);
        const TElementMessage& message = unknown->Messages().GetItems(0);
        EXPECT_EQ(message.PlainText(), QStringLiteral("Unsupported element \"%1\" in\u00A0this editor")
                                           .arg(unknown->StoredName()));
        EXPECT_EQ(message.parts[0].parameter, QString::number(unknown->ID()));
        EXPECT_TRUE(message.parts[1].parameter.isEmpty());
    }
    EXPECT_EQ(placeholders, 4);
}

TEST(Element, InsertableClassesDropThoseThatCannotStandThere)
{
    // Static because a member function of a local struct cannot use the automatic variables of the
    // function around it. Its last argument refuses every parent.
    static const TElementClass nowhere(
        QStringLiteral("TElement_Nowhere"), &TVisualElement::Class(),
        &CreateElementOf<TElement_TestField>, [](const TElement*) { return false; });
    struct Container : TElement_TestDoc
    {
        using TElement_TestDoc::TElement_TestDoc;
        void CollectInsertableClasses(TElementClasses& classes) override
        {
            classes = {&TElement_TestField::Class(), &nowhere};
        }
    };
    TestScheme s;
    Container container(&s.scheme);
    TElementClasses classes;
    // The override offers both classes; this call then drops the one that refuses the container as
    // parent.
    container.InsertableClasses(classes);
    EXPECT_EQ(classes, TElementClasses{&TElement_TestField::Class()});
}

} // namespace
