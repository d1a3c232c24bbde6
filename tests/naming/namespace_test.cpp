/*
 * Drives a namespace directly through small test items, without the elements that normally stand
 * behind names. Tests add, rename, disable, import or remove items and then look at three results:
 * what lookup finds, which items are marked duplicate or reserved, and in which order a log hears
 * of it. Lookup is exact while the uniqueness check ignores case, and many expectations rest on
 * that difference. The last test compares the incremental check with a slow but simple rule on
 * random names.
 */
#include "naming/namespace.h"

#include "elements/schemefiler.h"
#include "naming/namingfixture.h"
#include "naming/namingsettings.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Entries = std::vector<QString>;

// "a" and "A" mark each other, yet each is still found under its own spelling, and "B" does not
// find "b".
TEST(Namespace, NamesDifferingOnlyInCaseAreDuplicatesButLookupIsExact)
{
    TNamingFixture f;
    TTestItem* lower = f.Add("a");
    TTestItem* upper = f.Add("A");
    TTestItem* other = f.Add("b");
    EXPECT_TRUE(lower->IsDuplicate());
    EXPECT_TRUE(upper->IsDuplicate());
    EXPECT_FALSE(other->IsDuplicate());
    EXPECT_EQ(f.Root().FindByName("a"), lower);
    EXPECT_EQ(f.Root().FindByName("A"), upper);
    EXPECT_EQ(f.Root().FindByName("B"), nullptr);

    // Letters whose capital is two letters meet that spelling; the locale decides.
    TTestItem* street = f.Add(QStringLiteral("Stra\u00DFe"));
    // The sharp s becomes SS in capitals, so both spellings compare equal although their lengths
    // differ.
    TTestItem* capitals = f.Add("STRASSE");
    EXPECT_TRUE(street->IsDuplicate());
    EXPECT_TRUE(capitals->IsDuplicate());

    // Renaming one of a pair clears both.
    upper->Rename("c");
    EXPECT_FALSE(lower->IsDuplicate());
    EXPECT_FALSE(upper->IsDuplicate());
    EXPECT_EQ(f.Root().FindByName("A"), nullptr);
    EXPECT_EQ(f.Root().FindByName("c"), upper);
}

// The reserved item wins one-sidedly: the ordinary one is marked reserved, not duplicate, and the
// reserved one keeps state 0.
TEST(Namespace, ANameLikeAReservedOneIsReservedAndTheReservedOneIsNotMarked)
{
    TNamingFixture f;
    TTestItem* reserved = f.Add("Page", nullptr, nifReserved);
    TTestItem* item = f.Add("page");
    EXPECT_TRUE(item->IsReserved());
    EXPECT_FALSE(item->IsDuplicate());
    EXPECT_EQ(reserved->State(), 0);

    // Items left out of the check neither mark nor get marked.
    TTestItem* outside = f.Add("PAGE");
    // Also matches the ordinary "page", but the reserved item was added first and decides the
    // mark.
    EXPECT_TRUE(outside->IsReserved());
    // Writing the field tells the namespace nothing, so the notification below has to follow;
    // SetEnabled needs no such call.
    outside->unique = false;
    f.Root().NotifyEnabledChanged(outside);
    EXPECT_EQ(outside->State(), 0);
    item->SetEnabled(false);
    EXPECT_EQ(item->State(), 0);
}

// Order of adding decides between equal names, and the filter moves the search on to the next
// match instead of ending it.
TEST(Namespace, LookupByNameTakesTheFirstItemTheFilterAccepts)
{
    TNamingFixture f;
    TTestItem* first = f.Add("x");
    TTestItem* second = f.Add("x");
    EXPECT_EQ(f.Root().FindByName("x"), first);
    EXPECT_EQ(f.Root().FindByName("x", [first](TNamespaceItem* item) { return item != first; }),
              second);
    EXPECT_EQ(f.Root().FindByName("x", [](TNamespaceItem*) { return false; }), nullptr);
    // Removing one of the pair both frees the name for the other and clears its mark.
    f.Remove(first);
    EXPECT_EQ(f.Root().FindByName("x"), second);
    EXPECT_FALSE(second->IsDuplicate());
}

TEST(Namespace, KeysAreHolderIdsAndBadKeysResolveToNothing)
{
    TNamingFixture f;
    TTestItem* item = f.Add("x");
    const QString key = QString::number(item->Holder()->ID());
    EXPECT_EQ(item->Key(), key);
    EXPECT_EQ(f.Root().FindByKey(key), item);
    EXPECT_EQ(f.Root().FindByHolder(item->Holder(), false), item);
    EXPECT_EQ(f.Root().FindByTarget(item->Holder()), item);
    // Covers an empty key, text that is no number, numbers without a holder and dotted keys, some
    // lacking one side. None may fail loudly; the answer is null.
    for (const char* bad : {"", "x", "0", "99999", "99999.1", "1.", ".1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(f.Root().FindByKey(QString::fromLatin1(bad)), nullptr);
    }
}

// An element that gives the elements below it a namespace of its own.
class TOwnerElement : public TElement, public IGeneralElementsOwner
{
public:
    explicit TOwnerElement(TScheme* scheme) : TElement(scheme) {}
    TNamespace* GeneralNamespace() override { return &names; }
    // Held by value, so the namespace lives exactly as long as its owner and is never null.
    TNamespace names{nullptr};
};

// Builds outer, with inner below it, and hangs elements on inner in different ways: as a child, as
// a part, as a part of that part, and below its namespace object.
TEST(Namespace, AnElementFindsItsNamespaceAboveItsOwner)
{
    TScheme scheme(nullptr, QStringLiteral("test"));
    TOwnerElement outer(&scheme);
    auto* inner = new TOwnerElement(&scheme);
    inner->MoveTo(&outer, nullptr);
    auto* free = new TElement(&scheme);
    free->MoveTo(inner, nullptr);
    // A part asks above its owner: the name part of inner belongs to outer's names.
    auto* part = TElement::CreatePart<TElement>(inner);
    auto* partOfPart = TElement::CreatePart<TElement>(part);
    auto* underNamespace = new TElement(&scheme);
    underNamespace->MoveTo(&inner->names, nullptr);

    EXPECT_EQ(FindNamespaceFor(free), &inner->names);
    // A part is what inner itself consists of, so the search skips inner's own names and starts
    // above it. A part of a part climbs out the same way.
    EXPECT_EQ(FindNamespaceFor(part), &outer.names);
    EXPECT_EQ(FindNamespaceFor(partOfPart), &outer.names);
    EXPECT_EQ(FindNamespaceFor(underNamespace), &inner->names);
    // An owner is not in its own namespace, and nothing stands above outer.
    EXPECT_EQ(FindNamespaceFor(&outer), nullptr);
    // Taken out of the tree before it is deleted, so that inner's namespace keeps no link to it.
    underNamespace->MoveTo(nullptr, nullptr);
    delete underNamespace;
}

TEST(Namespace, AnnouncesEachChangeBeforeTheStatesItsCheckChanged)
{
    TNamingFixture f;
    TTestItem* a = f.Add("a");
    // Attached after "a" was added, so the log begins with the next change.
    TNamespaceLog log(f.Root());
    TTestItem* upper = f.Add("A");
    // The addition comes first, then the two state changes in item order: a listener knows the new
    // item before it hears of its mark.
    EXPECT_EQ(log.entries, (Entries{"101 A", "109 a", "109 A"}));

    log.entries.clear();
    upper->Rename("b");
    EXPECT_EQ(log.entries, (Entries{"108 b", "109 a", "109 b"}));

    log.entries.clear();
    TTestItem* c = f.Add("B");
    const QString key = c->Key();
    f.Root().NotifyKeyChanged(c, key);
    f.Root().NotifyImageChanged(a);
    f.Root().NotifyExpandRequest(a);
    f.Root().NotifyAvailabilityChanged(a);
    f.Remove(c);
    // "B" meets the renamed "b", which gives the first three entries. The next four follow the
    // four Notify calls in order, and removing "B" is announced before "b" loses its mark.
    EXPECT_EQ(log.entries, (Entries{"101 B", "109 b", "109 B", "102 B " + key, "104 a", "107 a",
                                    "103 a", "110 B", "109 b"}));
}

TEST(Namespace, CheckWaitsForTheSchemeUpdateAndForLoading)
{
    TNamingFixture f;
    TNamespaceLog log(f.Root());
    TTestItem* a = nullptr;
    TTestItem* b = nullptr;
    {
        // Additions are announced at once, but the check waits until this scope closes, so no mark
        // is visible inside it.
        const TSchemeUpdate update(f.scheme);
        a = f.Add("n");
        b = f.Add("N");
        f.Add("other");
        EXPECT_FALSE(a->IsDuplicate());
        EXPECT_EQ(log.entries, (Entries{"101 n", "101 N", "101 other"}));
    }
    EXPECT_TRUE(a->IsDuplicate());
    EXPECT_TRUE(b->IsDuplicate());
    // Three additions plus one state change for each of "n" and "N"; "other" clashes with nothing.
    EXPECT_EQ(log.entries.size(), 5u) << "one check, two states";

    log.entries.clear();
    {
        TSchemeLoader loader(&f.scheme, nullptr, nullptr, 0, TFilerMode::Document);
        b->Rename("m");
        EXPECT_TRUE(a->IsDuplicate()) << "no check while loading";
        // Finish lets the pending check run. Until then "n" keeps a mark that the rename has
        // already made out of date.
        loader.Finish();
    }
    EXPECT_FALSE(a->IsDuplicate());
    EXPECT_EQ(log.entries, (Entries{"108 m", "109 n", "109 m"}));
}

TEST(Namespace, ListsAndWalksOwnItemsBeforeImportedOnes)
{
    TNamingFixture f;
    TNamespace* lib = f.NewNamespace();
    // Added before the own items, yet listed last, so it is the origin that sets the order and not
    // the time of adding.
    f.Add("x", lib);
    f.Add("a");
    TTestItem* disabled = f.Add("b");
    disabled->SetEnabled(false);
    TTestItem* notUnique = f.Add("c");
    notUnique->unique = false;
    f.Import(lib, "lib");

    auto names = [&f](bool includeAll, bool onlyUnique, const TNamespaceItemFilter& filter = {}) {
        TNameList list;
        f.Root().ListNames(list, {.includeAll = includeAll, .onlyUnique = onlyUnique}, filter);
        QStringList result;
        for (const TNameListEntry& entry : list) {
            // An imported item answers with its prefixed name, "lib.x", and the list entry must
            // carry the same text.
            EXPECT_EQ(entry.item->Name(), entry.name);
            result.append(entry.name);
        }
        return result.join(u',');
    };
    // includeAll brings in the disabled b, and onlyUnique drops c, which takes no part in the
    // check. The two are independent of each other.
    EXPECT_EQ(names(true, false), "a,b,c,lib.x");
    EXPECT_EQ(names(false, false), "a,c,lib.x");
    EXPECT_EQ(names(true, true), "a,b,lib.x");
    EXPECT_EQ(names(true, false, [](TNamespaceItem* item) { return item->Name() != "a"; }),
              "b,c,lib.x");

    QStringList visited;
    f.Root().ForEachItem(true, [&visited](TNamespaceItem* item) {
        visited.append(item->Name());
        // Returning false ends the walk: after "b" the count is 2, so "c" is not visited.
        return visited.size() < 2;
    });
    EXPECT_EQ(visited, QStringList({"a", "b"}));
    visited.clear();
    // False leaves out the imported items but not disabled ones, so b is still visited.
    f.Root().ForEachItem(false, [&visited](TNamespaceItem* item) {
        visited.append(item->Name());
        return true;
    });
    EXPECT_EQ(visited, QStringList({"a", "b", "c"}));
}

TEST(Namespace, ProposedNamesAvoidEveryNameOwnOrImportedEnabledOrNot)
{
    TNamingFixture f;
    TNamespace* lib = f.NewNamespace();
    f.Add("Text1");
    f.Add("Text2")->SetEnabled(false);
    f.Add("Text3", lib);
    // Differs from the proposal in case only. Text1 to Text3 are taken, by an own, a disabled and
    // an imported item, but "text4" does not block "Text4".
    f.Add("text4");
    f.Import(lib);
    // Local settings with their default values, so the shared ones cannot affect the result.
    TProperty root(nullptr, QString());
    TNamingSettings settings(&root);
    EXPECT_EQ(f.Root().ProposeName("Text", true, settings), "Text4");
}

// --- the uniqueness check against the plain rule on random namespaces ---------

// The check as a rule, quadratic: each own item looks for the first other item
// of the same name ignoring case among all items that take part.
std::vector<TNamespaceItemState> QuadraticCheck(TNamespace& nameSpace)
{
    // Two lists are needed: all holds the items that can clash, own or imported, while own holds
    // each own item, taking part or not, so that its indices match the caller's list.
    std::vector<TNamespaceItem*> all;
    std::vector<TNamespaceItem*> own;
    nameSpace.ForEachItem(true, [&](TNamespaceItem* item) {
        if (item->IsUnique() && item->IsEnabled())
            all.push_back(item);
        if (item->OwnNamespace() == &nameSpace)
            own.push_back(item);
        return true;
    });
    std::vector<TNamespaceItemState> states(own.size(), 0);
    auto ownIndex = [&own](TNamespaceItem* item) {
        return std::find(own.begin(), own.end(), item) - own.begin();
    };
    for (size_t i = 0; i < own.size(); ++i) {
        TNamespaceItem* item = own[i];
        // An item already marked by an earlier partner needs no search of its own.
        if (!item->IsUnique() || !item->IsEnabled() || (item->Flags() & nifReserved) ||
            states[i] != 0)
            continue;
        for (TNamespaceItem* other : all) {
            if (other == item || other->Name().compare(item->Name(), Qt::CaseInsensitive) != 0)
                continue;
            if (other->Flags() & nifReserved) {
                states[i] |= isReserved;
            } else {
                states[i] |= isDuplicate;
                // The partner is marked along with the item, but only if it is an own one; states
                // of imported items are not part of this result.
                if (other->OwnNamespace() == &nameSpace)
                    states[size_t(ownIndex(other))] |= isDuplicate;
            }
            // Only the first match counts, so the order of the items decides between reserved and
            // duplicate.
            break;
        }
    }
    return states;
}

TEST(Namespace, CheckMatchesThePlainQuadraticRuleOnRandomNamespaces)
{
    // A fixed seed repeats the same rounds in each run, so a failing round and pass can be found
    // again.
    std::mt19937 random(16);
    // Six letters and one or two places give 42 names, but only 12 when case is ignored, so
    // clashes are frequent among 20 items. The umlaut takes the check beyond ASCII.
    const QString letters = QStringLiteral("aAbB\u00E4\u00C4");
    auto randomName = [&] {
        QString name;
        const int length = 1 + int(random() % 2);
        for (int i = 0; i < length; ++i)
            name += letters.at(qsizetype(random() % letters.size()));
        return name;
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        TNamingFixture f;
        TNamespace* lib = f.NewNamespace();
        std::vector<TTestItem*> own;
        {
            // The fields below are written without notifying anyone; that works because the check
            // waits until this scope has closed and then sees the final values.
            const TSchemeUpdate update(f.scheme);
            for (int i = 0; i < 8; ++i) {
                TTestItem* imported = f.Add(randomName(), lib, random() % 5 == 0 ? nifReserved : 0);
                imported->enabled = random() % 6 != 0;
            }
            f.Import(lib);
            for (int i = 0; i < 12; ++i) {
                TTestItem* item = f.Add(randomName(), nullptr, random() % 6 == 0 ? nifReserved : 0);
                item->enabled = random() % 7 != 0;
                item->unique = random() % 8 != 0;
                own.push_back(item);
            }
        }
        // Each change checks only the names it touches; the states must still be
        // those of a check of everything.
        for (int pass = 0; pass < 6; ++pass) {
            // Worked out before this pass makes its change, so pass 0 judges the first check and
            // later passes judge the change of the pass before.
            const std::vector<TNamespaceItemState> expected = QuadraticCheck(f.Root());
            // States are compared by index, so both lists must hold the same items in the same
            // order.
            ASSERT_EQ(expected.size(), own.size());
            for (size_t i = 0; i < own.size(); ++i)
                EXPECT_EQ(own[i]->State(), expected[i])
                    << own[i]->Name().toStdString() << " at " << i << " pass " << pass;
            // Twelve items and at most six removals leave at least six, so the modulus is never
            // zero.
            TTestItem* changed = own[random() % own.size()];
            switch (random() % 4) {
            case 0:
                changed->SetEnabled(!changed->enabled);
                break;
            case 1:
                // Removed from both sides, so that own keeps matching the namespace item for item.
                own.erase(std::find(own.begin(), own.end(), changed));
                f.Remove(changed);
                break;
            case 2:
                // The namespace appends new items, so appending here keeps the order equal.
                own.push_back(f.Add(randomName()));
                break;
            default:
                changed->Rename(randomName());
                break;
            }
        }
    }
}

} // namespace
