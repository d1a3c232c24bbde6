#include "markup/knotarena.h"

#include "knotdump.h"
#include "markup/knot.h"

#include <gtest/gtest.h>

#include <memory>

// Knots, attributes and text live in the arena of the tree they were made in;
// these tests move them between trees and let the trees go in every order (the
// sanitizer builds catch what is used after it went or never goes).

namespace {

std::unique_ptr<TKnot> Loaded(const char* text)
{
    auto knot = std::make_unique<TKnot>();
    knot->LoadFromBytes(QByteArray(text));
    return knot;
}

TEST(KnotArena, AKnotMovedToAnotherTreeOutlivesTheTreeItCameFrom)
{
    auto source = Loaded("<s><m a=\"1\" b=\"x&amp;y\"><c d=\"2\"/></m><n/></s>");
    TKnot target(QStringLiteral("t"));
    TKnot* moved = source->FindKnot(u"m");
    moved->SetParent(&target);
    source.reset();
    moved->WriteString(QStringLiteral("e"), QStringLiteral("3"));
    moved->AddKnot(QStringLiteral("f"));
    EXPECT_EQ(DumpKnot(target), "t (m a=\"1\" b=\"x&y\" e=\"3\" (c d=\"2\"; f))");
    EXPECT_EQ(target.MarkupBytes(TTextEncoding::Utf8NoBom),
              "<t>\r\n\t<m a=\"1\" b=\"x&amp;y\" e=\"3\">\r\n\t\t<c d=\"2\"/>\r\n\t\t<f/>\r\n"
              "\t</m>\r\n</t>\r\n");
}

TEST(KnotArena, ADetachedKnotOutlivesItsTreeAndCanBeDeleted)
{
    auto source = Loaded("<s><m a=\"1\"><c/></m></s>");
    TKnot* detached = source->FindKnot(u"m");
    detached->SetParent(nullptr);
    source.reset();
    EXPECT_EQ(DumpKnot(*detached), "m a=\"1\" (c)");
    delete detached;

    // Back into a tree it joins, the other way round.
    auto tree = Loaded("<s><m/></s>");
    TKnot* away = tree->FirstChildKnot();
    away->SetParent(nullptr);
    auto other = std::make_unique<TKnot>(QStringLiteral("o"));
    away->SetParent(other.get());
    other.reset();
    EXPECT_EQ(DumpKnot(*tree), "s");
}

TEST(KnotArena, KnotsDestroyedOneByOneLeaveTheRestIntact)
{
    auto tree = Loaded("<s><a x=\"1\"/><b y=\"2\"><c/></b><d z=\"3\"/></s>");
    delete tree->FindKnot(u"b");
    tree->FindKnot(u"a")->Clear();
    tree->FindKnot(u"d")->WriteStream(QStringLiteral("data"), QByteArray("\x01\x02", 2));
    EXPECT_EQ(DumpKnot(*tree), "s (; d z=\"3\" data=\"0102\")");
}

TEST(KnotArena, CopiesWithinAndBetweenTreesKeepTheirText)
{
    auto source = Loaded("<s><a v=\"one\" w=\"t&#9;b\"><b/></a></s>");
    TKnot* a = source->FindKnot(u"a");
    source->AddKnot(QStringLiteral("copy"))->Assign(*a);
    TKnot elsewhere;
    elsewhere.Assign(*source);
    delete a;
    source.reset();
    EXPECT_EQ(DumpKnot(elsewhere), "s (a v=\"one\" w=\"t\tb\" (b); a v=\"one\" w=\"t\tb\" (b))");
}

TEST(KnotArena, ReadingAgainStartsAfresh)
{
    TKnot knot;
    knot.LoadFromBytes(QByteArray("<a v=\"1\"><b/></a>"));
    {
        // Bytes the caller only lends: the tree must not keep pointing into them.
        QByteArray owned("<c w=\"two\"/>");
        knot.LoadFromBytes(QByteArray::fromRawData(owned.constData(), owned.size()));
        owned.fill('x');
    }
    EXPECT_EQ(DumpKnot(knot), "c w=\"two\"");
    knot.ParseText(u"<d x=\"3\"/>");
    EXPECT_EQ(DumpKnot(knot), "d x=\"3\"");
}

TEST(KnotArena, NamesAreSharedWithinATree)
{
    auto tree = Loaded("<s><k a=\"1\"/><k a=\"2\"/></s>");
    TKnot* first = tree->FirstChildKnot();
    TKnot* second = first->NextSiblingKnot();
    EXPECT_EQ(first->NameEntry(), second->NameEntry());
    EXPECT_EQ(first->FirstAttribute()->NameEntry(), second->FirstAttribute()->NameEntry());
    EXPECT_EQ(second->AddKnot(QStringLiteral("k"))->NameEntry(), first->NameEntry());
}

} // namespace
