/*
 * Loads the fixture documents through the generic root and checks which knots turn into elements,
 * what comments read, and that saving gives the same tree back. The classes the root knows are
 * shared state, set for a limited time by TKnownClassesScope or by TFixtureDocument. Trees are
 * compared with SameTree, which ignores the layout of the text.
 */
#include "library/libraryclasses.h"

#include "documentfixture.h"
#include "elements/unaccepted.h"
#include "library/signelements.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts a knot's name and attributes on one line, used both for comparing and as failure text.
// Attributes appear in their stored order, so two knots with the same attributes in a different
// order are unequal.
std::string Describe(const TKnot& knot)
{
    std::string text = knot.Name().toStdString();
    for (TKnotParam* param = knot.FirstAttribute(); param; param = param->Next())
        if (param->Name() != u"FormatVersion") // the writer's, not the document's
            text += ' ' + param->Name().toStdString() + "=\"" + param->Text().toStdString() + '"';
    return text;
}

// The two trees hold the same knots with the same attributes in the same
// order; how the writer lays them out on lines does not count.
testing::AssertionResult SameTree(TKnot& expected, TKnot& actual)
{
    if (Describe(expected) != Describe(actual))
        return testing::AssertionFailure()
               << Describe(actual) << " instead of " << Describe(expected);
    TKnot* e = expected.FirstKnot();
    TKnot* a = actual.FirstKnot();
    // Walks both child lists in step and stops at the first difference. Each level of the
    // recursion appends its own knot, so the message reads from the innermost knot outwards.
    for (; e && a; e = e->NextKnot(), a = a->NextKnot())
        if (testing::AssertionResult same = SameTree(*e, *a); !same)
            return same << " in " << Describe(expected);
    // The loop ends when either list runs out, so at most one pointer is still set, and it shows
    // whether a knot is missing or extra.
    if (e || a)
        return testing::AssertionFailure()
               << (e ? "missing " + Describe(*e) : "extra " + Describe(*a)) << " in "
               << Describe(expected);
    return testing::AssertionSuccess();
}

TEST(GenericRootKnownClasses, KnownKnotsBecomeElementsTheOthersPlaceholders)
{
    struct Case
    {
        const char* name;
        TElementClasses known;
        std::vector<QString> kinds; // of the root's children, in order
    } cases[] = {
        {"nothing known",
         {},
         {"TElement_Unaccepted", "TElement_Unaccepted", "TElement_Unaccepted"}},
        {"document classes",
         DocumentElementClasses(),
         {"TElement_Comment", "TElement_Unaccepted", "TElement_Comment"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be in force before LoadRoot, which turns the knots into elements or placeholders.
        // The scope puts the previous classes back after each case.
        TKnownClassesScope scope(c.known);
        TKnot read;
        read.LoadFromFile(FixturePath("signs.tsl"));
        TElementMessages messages;
        TScheme scheme(&TGenericRoot::Class(), read.Name());
        scheme.SetMessageSink(&messages);
        scheme.LoadRoot(*scheme.Root(), TFilerMode::Document, read);
        // An unknown knot is not an error: it becomes a placeholder without a message.
        EXPECT_EQ(messages.Count(), 0);

        std::vector<QString> kinds;
        for (TNode* node = scheme.Root()->FirstChild(); node; node = node->NextSibling())
            kinds.push_back(static_cast<TElement*>(node)->ElementClass().ClassName());
        EXPECT_EQ(kinds, c.kinds);

        // Whatever became of them, the knots are written back as they were read.
        TKnot saved(read.Name());
        scheme.SaveRoot(*scheme.Root(), TFilerMode::Document, saved, 0);
        EXPECT_TRUE(SameTree(read, saved));
    }
}

TEST(GenericRootKnownClasses, CommentsReadTheirTextAndSigns)
{
    TFixtureDocument document("signs.tsl");
    const std::vector<TElement_Comment*> comments = document.Comments();
    ASSERT_EQ(comments.size(), 2u);
    // The text holds no mark where a sign is embedded; the signs are found as child nodes instead.
    EXPECT_EQ(comments[0]->Text(), u"Before the sign  after it; and at the end");
    std::vector<QString> embedded;
    for (TNode* node = comments[0]->FirstChild(); node; node = node->NextSibling())
        embedded.push_back(static_cast<TElement*>(node)->ElementClass().ClassName());
    EXPECT_EQ(embedded, (std::vector<QString>{"TElement_Star", "TElement_Ready"}));
    EXPECT_FALSE(comments[0]->IsDisabled());
    EXPECT_TRUE(comments[1]->IsDisabled());
}

TEST(GenericRootKnownClasses, EveryFixtureSurvivesALoadAndSave)
{
    for (const char* name : {"wrapping.tsl", "whitespace.tsl", "signs.tsl"}) {
        SCOPED_TRACE(name);
        TFixtureDocument document(name);
        // Together with the check for comments this keeps the round trip from passing on a
        // document that loaded with messages or without content.
        EXPECT_EQ(document.messages.Count(), 0);
        EXPECT_FALSE(document.Comments().empty());
        TKnot saved(document.read.Name());
        document.scheme->SaveRoot(document.Root(), TFilerMode::Document, saved, 0);
        EXPECT_TRUE(SameTree(document.read, saved));
    }
}

} // namespace
