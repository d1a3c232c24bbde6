/*
 * Connects namespaces with each other and checks what the target then sees: items that stand for
 * the source's items under qualified names, with their own keys, visibility and use counts.
 * Connect takes the source, the target, whether only public items come through, and whether the
 * connection is enabled. A TNamespaceLog on the root turns its announcements into texts, where 101
 * is an item that appears, 110 one that goes, 108 a new name and 102 a new key. The log hears just
 * the namespace it was made for, so a change made in the source shows up there only if the
 * connection passes it on.
 */
#include "naming/namespaceconnection.h"

#include "naming/namingfixture.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<QString>;

TEST(NamespaceConnection, ANamedConnectionQualifiesWhatItImports)
{
    TNamingFixture f;
    TNamespace* lib = f.NewNamespace();
    TTestItem* x = f.Add("x", lib);
    auto* connection = f.NewConnection();
    connection->SetName("lib");
    // The log starts after x is in lib and before Connect, so its single entry is the import
    // itself.
    TNamespaceLog log(f.Root());
    connection->Connect(lib, &f.Root(), false, true);
    EXPECT_EQ(log.entries, (Entries{"101 lib.x"}));

    TNamespaceItem* found = f.Root().FindByName("lib.x");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Origin(), x);
    EXPECT_EQ(found->Target(), x->Holder());
    EXPECT_TRUE(found->IsThrough(connection));
    EXPECT_TRUE(found->IsThroughClass(TNamespaceConnection::Class()));
    EXPECT_FALSE(x->IsThrough(connection));
    EXPECT_EQ(f.Root().FindByName("x"), nullptr);
    // The flag decides whether imported items count: the holder of x is known to the root only
    // through the connection, so false finds nothing.
    EXPECT_EQ(f.Root().FindByHolder(x->Holder(), true), found);
    EXPECT_EQ(f.Root().FindByHolder(x->Holder(), false), nullptr);

    // Without a name the items keep theirs; renaming announces every cover.
    log.entries.clear();
    // The name changes from "lib.x" to "x" on the same cover, which is why found may still be
    // compared after it.
    connection->SetName(QString());
    EXPECT_EQ(log.entries, (Entries{"108 x"}));
    EXPECT_EQ(f.Root().FindByName("x"), found);
    EXPECT_EQ(f.Root().FindByName("lib.x"), nullptr);

    // The source's changes reach the target for the cover.
    log.entries.clear();
    x->Rename("y");
    TTestItem* z = f.Add("z", lib);
    f.Remove(z);
    // The log asks the item for its name while the announcement runs, so the cover of z must still
    // answer with "z" when 110 arrives.
    EXPECT_EQ(log.entries, (Entries{"108 y", "101 z", "110 z"}));
    EXPECT_EQ(f.Root().FindByName("y"), found);

    // Own items come before imported ones of the same name.
    TTestItem* own = f.Add("y");
    EXPECT_EQ(f.Root().FindByName("y"), own);
    EXPECT_TRUE(own->IsDuplicate());
    EXPECT_FALSE(x->IsDuplicate()) << "only own items are marked";
}

TEST(NamespaceConnection, KeysThroughTwoConnectionsNameEachConnection)
{
    TNamingFixture f;
    TNamespace* middle = f.NewNamespace();
    TNamespace* far = f.NewNamespace();
    TTestItem* item = f.Add("x", far);
    auto* inner = f.NewConnection();
    inner->SetName("far");
    // The chain runs far, middle, root. Each named connection puts its name in front, so x is
    // "far.x" in middle and "mid.far.x" in the root.
    inner->Connect(far, middle, false, true);
    auto* outer = f.NewConnection();
    outer->SetName("mid");
    outer->Connect(middle, &f.Root(), false, true);

    TNamespaceItem* found = f.Root().FindByName("mid.far.x");
    ASSERT_NE(found, nullptr);
    // The key lists IDs from the outside in: with outer 12, inner 9 and a holder 5 it is "12.9.5".
    const QString key =
        QStringLiteral("%1.%2.%3").arg(outer->ID()).arg(inner->ID()).arg(item->Holder()->ID());
    EXPECT_EQ(found->Key(), key);
    EXPECT_EQ(f.Root().FindByKey(key), found);
    EXPECT_EQ(found->Origin(), item);
    EXPECT_TRUE(found->IsThrough(inner));
    // An unknown ID must fail at either place in the path: first a real connection with no such
    // holder, then a real holder behind no such connection.
    EXPECT_EQ(f.Root().FindByKey(QStringLiteral("%1.%2").arg(outer->ID()).arg(9999999)), nullptr);
    EXPECT_EQ(f.Root().FindByKey(QStringLiteral("9999999.%1").arg(item->Holder()->ID())), nullptr);

    // A new key of the far holder arrives with both connections in front.
    TNamespaceLog log(f.Root());
    // Only the announcement is made here; the holder keeps its ID. The text "77" gains the inner
    // ID on its way into middle and the outer ID on its way into the root.
    far->NotifyKeyChanged(item, "77");
    EXPECT_EQ(
        log.entries,
        (Entries{QStringLiteral("102 mid.far.x %1.%2.77").arg(outer->ID()).arg(inner->ID())}));
}

TEST(NamespaceConnection, PublicOnlyLeavesPrivateItemsOutAndFollowsChanges)
{
    TNamingFixture f;
    TNamespace* lib = f.NewNamespace();
    TTestItem* shown = f.Add("shown", lib);
    TTestItem* hidden = f.Add("hidden", lib);
    // The field is set without an announcement, which is enough while nothing imports lib yet.
    hidden->visibility = TNameVisibility::Private;
    auto* connection = f.NewConnection();
    connection->Connect(lib, &f.Root(), true, true);
    EXPECT_NE(f.Root().FindByName("shown"), nullptr);
    EXPECT_EQ(f.Root().FindByName("hidden"), nullptr);

    TNamespaceLog log(f.Root());
    // Unlike the plain field, the setter announces the change, and the live connection has to
    // filter again: shown drops out and hidden comes in.
    shown->SetVisibility(TNameVisibility::Private);
    hidden->SetVisibility(TNameVisibility::Public);
    EXPECT_EQ(log.entries, (Entries{"110 shown", "101 hidden"}));
    EXPECT_EQ(f.Root().FindByName("shown"), nullptr);
    EXPECT_NE(f.Root().FindByName("hidden"), nullptr);

    // Importing everything brings the private one back, reported as private;
    // a private connection makes all it imports private.
    connection->SetPublicOnly(false);
    ASSERT_NE(f.Root().FindByName("shown"), nullptr);
    // The two have swapped roles by now: shown is the private one and hidden the public one.
    EXPECT_EQ(f.Root().FindByName("shown")->Visibility(), TNameVisibility::Private);
    EXPECT_EQ(f.Root().FindByName("hidden")->Visibility(), TNameVisibility::Public);
    connection->SetPrivate(true);
    EXPECT_EQ(f.Root().FindByName("hidden")->Visibility(), TNameVisibility::Private);
}

TEST(NamespaceConnection, GoesLiveOnlyWithEverythingItNeeds)
{
    TNamingFixture f;
    // The source is the root of a second scheme, so that the target's scheme has another one to
    // list as connected.
    TScheme other(&TNamespace::Class(), QStringLiteral("other"));
    auto* source = static_cast<TNamespace*>(other.Root());
    // The fixture's Add makes holders in its own scheme, so this item is built by hand, without a
    // holder, and has to be registered and unregistered by hand too.
    TTestItem item(source, nullptr, "x");
    item.Register();
    auto* connection = f.NewConnection();

    struct Step
    {
        const char* name;
        bool source, target, enabled, live;
    } const steps[] = {
        {"no namespaces", false, false, true, false},
        {"source only", true, false, true, false},
        {"both", true, true, true, true},
        {"disabled", true, true, false, false},
        {"enabled again", true, true, true, true},
        {"target gone", true, false, true, false},
    };
    // The steps run on one connection, so each row also checks the change from the row before:
    // "disabled" must take away what "both" brought in, and "enabled again" must bring it back.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        connection->Connect(step.source ? source : nullptr, step.target ? &f.Root() : nullptr,
                            false, step.enabled);
        EXPECT_EQ(connection->IsLive(), step.live);
        EXPECT_EQ(f.Root().FindByName("x") != nullptr, step.live);
        EXPECT_EQ(f.Root().Connections().size(), step.live ? 1u : 0u);
        EXPECT_EQ(f.scheme.ConnectedSchemes(),
                  step.live ? std::vector<TScheme*>{&other} : std::vector<TScheme*>{});
    }

    // Either end going away takes the connection down.
    connection->Connect(source, &f.Root(), false, true);
    TNamespace* doomed = f.NewNamespace();
    auto* fromDoomed = f.NewConnection();
    fromDoomed->Connect(doomed, &f.Root(), false, true);
    delete doomed;
    EXPECT_FALSE(fromDoomed->IsLive());
    EXPECT_EQ(fromDoomed->Source(), nullptr);
    // Only the connection from doomed has left the root's list; the one from the other scheme
    // stays.
    EXPECT_EQ(f.Root().Connections().size(), 1u);
    delete connection;
    EXPECT_EQ(f.Root().FindByName("x"), nullptr);
    EXPECT_TRUE(f.scheme.ConnectedSchemes().empty());
    // No fixture pointer owns this item, so it leaves its namespace here, before the end of the
    // scope destroys item and then other.
    item.Unregister();
}

TEST(NamespaceConnection, ConnectionsInACircleImportEachNameOnce)
{
    TNamingFixture f;
    TNamespace* other = f.NewNamespace();
    f.Add("a");
    f.Add("b", other);
    auto* there = f.NewConnection();
    there->Connect(other, &f.Root(), false, true);
    auto* back = f.NewConnection();
    // The two connections close a ring. Followed blindly, the root's own "a" would go to other and
    // come back to the root as a second "a".
    back->Connect(&f.Root(), other, false, true);

    auto names = [](TNamespace& nameSpace) {
        QStringList result;
        nameSpace.ForEachItem(true, [&result](TNamespaceItem* item) {
            result.append(item->Name());
            return true;
        });
        // Sorted, because the order in which own and imported items are visited is not what is
        // checked.
        result.sort();
        return result.join(u',');
    };
    EXPECT_EQ(names(f.Root()), "a,b");
    EXPECT_EQ(names(*other), "a,b");
    // An item added while the ring is live must also stop after one round: "c" reaches the root
    // and does not return to other.
    f.Add("c", other);
    EXPECT_EQ(names(f.Root()), "a,b,c");
    EXPECT_EQ(names(*other), "a,b,c");
}

TEST(NamespaceConnection, UsesOfANamedConnectionCountOnItsName)
{
    TNamingFixture f;
    TNamespace* lib = f.NewNamespace();
    TTestItem* x = f.Add("x", lib);
    auto* connection = f.NewConnection<TNamedNamespaceConnection>();
    connection->Connect(lib, &f.Root(), false, true);
    EXPECT_FALSE(connection->IsLive()) << "a named connection needs its name";
    TTestItem* name = f.Add("lib");
    // Connect alone was not enough for this kind of connection; it goes live once it has both a
    // name item and a name.
    connection->SetNameItem(name);
    connection->SetName("lib");
    ASSERT_TRUE(connection->IsLive());

    TNamespaceItem* cover = f.Root().FindByName("lib.x");
    ASSERT_NE(cover, nullptr);
    TCountingReference first, second, passive;
    passive.SetPassive(true);
    first.SetTarget(cover);
    second.SetTarget(cover);
    passive.SetTarget(cover);
    // The cover passes its references on to x. The passive one is in the list of x, giving 3, but
    // is left out of the active counts, which stay at 2.
    EXPECT_EQ(cover->ActiveReferenceCount(), 2);
    EXPECT_EQ(x->ActiveReferenceCount(), 2);
    EXPECT_EQ(x->References().size(), 3u);
    EXPECT_EQ(connection->UseCount(), 2);
    // A text such as "lib.x" also uses the name "lib", so the two active uses of the cover count
    // on the item of that name.
    EXPECT_EQ(name->ActiveReferenceCount(), 2);

    // Switching a reference that already has a target must move the counts at once, from 2 to 3.
    passive.SetPassive(false);
    EXPECT_EQ(connection->UseCount(), 3);
    second.SetTarget(nullptr);
    EXPECT_EQ(connection->UseCount(), 2);
    EXPECT_EQ(name->ActiveReferenceCount(), 2);

    // Re-attaching takes the connection down: its references lose their target.
    connection->SetReattaching(true);
    EXPECT_FALSE(connection->IsLive());
    EXPECT_EQ(first.Target(), nullptr);
    // One change when the target was set and one when the connection dropped it.
    EXPECT_EQ(first.targetChanges, 2);
    EXPECT_EQ(x->ActiveReferenceCount(), 0);
    EXPECT_EQ(name->ActiveReferenceCount(), 0);
    EXPECT_EQ(connection->UseCount(), 0);
    // Source, target and name were kept, so no second Connect is needed.
    connection->SetReattaching(false);
    EXPECT_TRUE(connection->IsLive());
}

} // namespace
