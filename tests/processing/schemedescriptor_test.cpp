/*
 * Checks how document kinds are registered, ordered and chosen. TKind supplies kinds with a set
 * priority and switches, and local registries show how these decide the order, the default kind,
 * the automatically created one and the file filters. The remaining tests use the shared test
 * descriptor to check the base answers, the scheme it creates and a registration in the global
 * registry that ends with its scope.
 */
#include "processing/schemedescriptor.h"

#include "elements/scheme.h"
#include "processing/root.h"
#include "processingfixture.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A kind with a given name, priority and the two opening switches.
class TKind : public TSchemeDescriptor
{
public:
    // The defaults describe a kind that can be opened, may be created automatically and has TRoot
    // as its root, so a test spells out just what differs.
    TKind(QString name, int priority, bool canOpen = true, bool notAutoCreated = false,
          const TElementClass& root = TRoot::Class())
        : m_name(std::move(name)), m_priority(priority), m_canOpen(canOpen),
          m_notAutoCreated(notAutoCreated), m_root(root)
    {
    }
    QString DisplayName() const override { return m_name; }
    QString Description() const override { return m_name + QStringLiteral(" files."); }
    // The filter pattern comes from this: the name Manual gives the pattern *.manual.
    QString FileExtension() const override { return m_name.toLower(); }
    QString SchemeKind() const override { return m_name; }
    int IconResource() const override { return 1; }
    int Priority() const override { return m_priority; }
    const TElementClass& RootClass() const override { return m_root; }
    bool CanOpen() const override { return m_canOpen; }
    bool NotAutoCreated() const override { return m_notAutoCreated; }

private:
    QString m_name;
    int m_priority;
    bool m_canOpen;
    bool m_notAutoCreated;
    // Held by reference, so the class passed in has to outlive the kind.
    const TElementClass& m_root;
};

// Gives the registry's order as names, which makes a failed comparison readable.
QStringList Order(const TSchemeDescriptorRegistry& registry)
{
    QStringList names;
    for (const TSchemeDescriptor* descriptor : registry.Descriptors())
        names << descriptor->DisplayName();
    return names;
}

TEST(SchemeDescriptorRegistry, OrdersByPriorityAndKeepsRegistrationOrderAmongEquals)
{
    struct TCase
    {
        const char* name;
        std::vector<std::pair<const char*, int>> registered;
        QStringList expected;
    } const cases[] = {
        {"higher goes first", {{"A", 10}, {"B", 50}}, {"B", "A"}},
        {"lower goes last", {{"A", 50}, {"B", 10}}, {"A", "B"}},
        {"equal keeps order", {{"A", 50}, {"B", 50}, {"C", 50}}, {"A", "B", "C"}},
        {"equal goes after its equals, before lower",
         {{"A", 50}, {"B", 10}, {"C", 50}},
         {"A", "C", "B"}},
        {"mixed",
         {{"A", 1}, {"B", 100}, {"C", 50}, {"D", 100}, {"E", 1}},
         {"B", "D", "C", "A", "E"}},
    };
    // In the mixed case B (100) goes ahead of A (1), C (50) lands between them, D (100) follows
    // its equal B, and E (1) follows A, which gives B, D, C, A, E.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Kinds are registered by reference. Separate allocations keep their addresses when the
        // vector grows, and declaring it before the registry makes the kinds outlive it.
        std::vector<std::unique_ptr<TKind>> kinds;
        TSchemeDescriptorRegistry registry;
        for (const auto& [name, priority] : c.registered) {
            kinds.push_back(std::make_unique<TKind>(QString::fromLatin1(name), priority));
            registry.Register(*kinds.back());
        }
        EXPECT_EQ(Order(registry), c.expected);
        // The default is the first in order, so it has to agree with the front of the expected
        // list.
        EXPECT_EQ(registry.DefaultDescriptor()->DisplayName(), c.expected.front());
        // Registering again moves nothing.
        registry.Register(*kinds.front());
        EXPECT_EQ(Order(registry), c.expected);
    }
}

TEST(SchemeDescriptorRegistry, FiltersAndTheAutomaticDocumentFollowTheOpeningSwitches)
{
    TKind closed(QStringLiteral("Closed"), 90, /*canOpen=*/false);
    TKind manual(QStringLiteral("Manual"), 80, true, /*notAutoCreated=*/true);
    // Its root class is not a TRoot, which keeps it out of the filters for file connections below.
    TKind plain(QStringLiteral("Plain"), 70, true, false, TTextorElement::Class());
    TKind rooted(QStringLiteral("Rooted"), 60);
    TSchemeDescriptorRegistry registry;
    // An empty registry answers with null for both, so callers have to be ready for that.
    EXPECT_EQ(registry.DefaultDescriptor(), nullptr);
    EXPECT_EQ(registry.AutoCreatedDescriptor(), nullptr);
    // Registered from the lowest priority up, so the results below come from the priorities and
    // not from this order.
    for (const TKind* kind : {&rooted, &plain, &manual, &closed})
        registry.Register(*kind);

    // The default goes by priority alone: Closed has 90 and wins although it cannot be opened.
    EXPECT_EQ(registry.DefaultDescriptor(), &closed);
    // Closed (90) cannot be opened and Manual (80) is not to be created automatically, so Plain
    // (70) is next in line.
    EXPECT_EQ(registry.AutoCreatedDescriptor(), &plain);
    EXPECT_EQ(FileFilterText(registry.OpenFilters()),
              QStringLiteral("Manual|*.manual|Plain|*.plain|Rooted|*.rooted"));
    // File connections offer only the kinds whose documents have a root.
    EXPECT_EQ(FileFilterText(registry.FiltersForRoots(TRoot::Class())),
              QStringLiteral("Manual|*.manual|Rooted|*.rooted"));

    registry.Unregister(closed);
    // Manual is now the highest at 80; being barred from automatic creation does not stop it from
    // being the default.
    EXPECT_EQ(registry.DefaultDescriptor(), &manual);
}

TEST(SchemeDescriptor, BaseAnswersAndTheNewScheme)
{
    const TTestRootDescriptor& kind = TTestRootDescriptor::Instance();
    EXPECT_EQ(kind.MenuName(), kind.DisplayName());
    EXPECT_EQ(kind.VerbCount(), 0);
    std::vector<TVerbName> verbs;
    kind.VerbNames(verbs);
    EXPECT_TRUE(verbs.empty());
    // There are no verbs, so index 0 is already out of range; the answer is an empty caption.
    EXPECT_TRUE(kind.VerbCaption(0).caption.isEmpty());
    EXPECT_TRUE(kind.ConfirmNewDocument());

    std::unique_ptr<TScheme> scheme = kind.CreateScheme();
    ASSERT_NE(scheme->Root(), nullptr);
    // Class objects are compared by address, as one object stands for each class.
    EXPECT_EQ(&scheme->Root()->ElementClass(), &TRoot::Class());
    EXPECT_EQ(scheme->KindKeyword(), QStringLiteral("Test"));
    EXPECT_EQ(kind.SheetRoot(*scheme), scheme->Root());
    EXPECT_EQ(kind.DocumentCaption(*scheme), kind.DisplayName());
}

TEST(SchemeDescriptorRegistration, LastsForItsScope)
{
    const TTestRootDescriptor& kind = TTestRootDescriptor::Instance();
    // The registry is global and may already hold other kinds, so the test compares sizes with
    // this count and not with fixed numbers.
    const qsizetype before = SchemeDescriptors().Descriptors().size();
    {
        // The inner braces end this object's life, and its destructor takes the kind out again
        // before the last check.
        const TSchemeDescriptorRegistration registration(kind);
        EXPECT_EQ(SchemeDescriptors().Descriptors().size(), before + 1);
    }
    EXPECT_EQ(SchemeDescriptors().Descriptors().size(), before);
}

} // namespace
