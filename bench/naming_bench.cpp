// Namespaces of 10,000 and 100,000 own names, each with a tenth as many names
// imported through the connection named "lib": registering them all (inside one
// scheme update, as loading does), one rename with the uniqueness check it sets
// off (and the check of every name), lookups by name and by key of own and
// imported names, and the automatic
// name for "Name" when Name1 up to the last number are taken. Comparing the two
// sizes shows how each cost grows with the namespace.
#include "elements/scheme.h"
#include "naming/namespace.h"
#include "naming/namespaceconnection.h"
#include "naming/namespaceitem.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// An own item with a name and nothing else to say.
class TBenchItem final : public TNamespaceOwnItem
{
public:
    TBenchItem(TNamespace* nameSpace, TElement* holder, QString name)
        : TNamespaceOwnItem(nameSpace, holder), name(std::move(name))
    {
    }

    int ImageIndex() const override { return -1; }
    QString Caption() const override { return QString(); }
    QString Details() const override { return QString(); }
    bool IsEnabled() const override { return true; }
    QString Name() const override { return name; }
    TNamespaceItemFlags Flags() const override { return 0; }
    bool IsUnique() const override { return true; }
    void CollectReferences(std::vector<TReference*>&) const override {}
    TNameVisibility Visibility() const override { return TNameVisibility::Public; }

    QString name;
};

// The names of a namespace of own names Name0..Name<n-1>, and lib.Imp0 and on
// for the imported tenth. Holders are plain elements of the scheme.
class TNamingWorld
{
public:
    explicit TNamingWorld(int ownNames)
        : scheme(&TNamespace::Class(), QStringLiteral("bench")), m_ownNames(ownNames)
    {
        library = new TNamespace(&scheme);
        library->MoveTo(scheme.Root(), nullptr);
        for (int i = 0; i < ownNames + ownNames / 10; ++i) {
            holders.push_back(new TElement(&scheme));
            holders.back()->MoveTo(scheme.Root(), nullptr);
        }
        connection = new TNamedNamespaceConnection(&scheme);
        connection->MoveTo(scheme.Root(), nullptr);
    }

    // The names leave in one update: one by one, each would be checked again.
    ~TNamingWorld() { UnregisterAll(); }

    TNamespace& Root() { return *static_cast<TNamespace*>(scheme.Root()); }

    void RegisterAll()
    {
        const TSchemeUpdate update(scheme);
        for (int i = 0; i < m_ownNames; ++i)
            Add(&Root(), i, QStringLiteral("Name%1").arg(i));
        for (int i = 0; i < m_ownNames / 10; ++i)
            Add(library, m_ownNames + i, QStringLiteral("Imp%1").arg(i));
        Add(&Root(), -1, QStringLiteral("lib"));
        connection->SetName(QStringLiteral("lib"));
        connection->SetNameItem(items.back().get());
        connection->Connect(library, &Root(), false, true);
    }

    void UnregisterAll()
    {
        const TSchemeUpdate update(scheme);
        connection->Connect(nullptr, nullptr, false, true);
        connection->SetNameItem(nullptr);
        items.clear();
    }

    TScheme scheme;
    TNamespace* library;
    TNamedNamespaceConnection* connection;
    std::vector<TElement*> holders;
    std::vector<TOwnItemPtr<TBenchItem>> items;

private:
    void Add(TNamespace* nameSpace, int holder, const QString& name)
    {
        TElement* element = holder >= 0 ? holders[size_t(holder)] : connection;
        items.push_back(MakeOwnItem<TBenchItem>(nameSpace, element, name));
    }

    int m_ownNames;
};

void BM_RegisterAll(benchmark::State& state)
{
    TNamingWorld world(int(state.range(0)));
    for (auto _ : state) {
        world.RegisterAll();
        state.PauseTiming();
        world.UnregisterAll();
        state.ResumeTiming();
    }
    const int64_t names = state.range(0) + state.range(0) / 10 + 1;
    state.SetItemsProcessed(state.iterations() * names);
}

// A registered world per size, made once: setting up 100,000 names for every
// run of a lookup would drown the lookup.
TNamingWorld& Registered(int ownNames)
{
    static std::map<int, std::unique_ptr<TNamingWorld>> worlds;
    std::unique_ptr<TNamingWorld>& world = worlds[ownNames];
    if (!world) {
        world = std::make_unique<TNamingWorld>(ownNames);
        world->RegisterAll();
    }
    return *world;
}

void BM_RenameAndRecheck(benchmark::State& state)
{
    TNamingWorld& world = Registered(int(state.range(0)));
    TBenchItem* item = world.items[5].get();
    const QString names[2] = {QStringLiteral("Renamed"), item->name};
    int turn = 0;
    for (auto _ : state) {
        item->name = names[turn];
        turn ^= 1;
        world.Root().NotifyNameChanged(item);
    }
    item->name = names[1];
    world.Root().NotifyNameChanged(item);
}

// The check of every name, as Recheck asks for it.
void BM_RecheckAll(benchmark::State& state)
{
    TNamingWorld& world = Registered(int(state.range(0)));
    for (auto _ : state)
        world.Root().Recheck();
    state.SetItemsProcessed(state.iterations() * (state.range(0) + state.range(0) / 10));
}

std::vector<QString> SomeOf(int count, const QString& pattern)
{
    std::mt19937 random(6);
    std::vector<QString> names;
    for (int i = 0; i < 1024; ++i)
        names.push_back(pattern.arg(int(random() % unsigned(count))));
    return names;
}

void BM_FindByName(benchmark::State& state)
{
    const int ownNames = int(state.range(0));
    TNamingWorld& world = Registered(ownNames);
    const std::vector<QString> own = SomeOf(ownNames, QStringLiteral("Name%1"));
    const std::vector<QString> imported = SomeOf(ownNames / 10, QStringLiteral("lib.Imp%1"));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.Root().FindByName(own[i % own.size()]));
        benchmark::DoNotOptimize(world.Root().FindByName(imported[i % imported.size()]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_FindByKey(benchmark::State& state)
{
    const int ownNames = int(state.range(0));
    TNamingWorld& world = Registered(ownNames);
    std::vector<QString> keys;
    for (const QString& name : SomeOf(ownNames, QStringLiteral("Name%1")))
        keys.push_back(world.Root().FindByName(name)->Key());
    for (const QString& name : SomeOf(ownNames / 10, QStringLiteral("lib.Imp%1")))
        keys.push_back(world.Root().FindByName(name)->Key());
    size_t i = 0;
    for (auto _ : state) {
        if (!world.Root().FindByKey(keys[i % keys.size()]))
            state.SkipWithError("a key did not resolve");
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ProposeName(benchmark::State& state)
{
    const int ownNames = int(state.range(0));
    TNamingWorld& world = Registered(ownNames);
    const QString expected = QStringLiteral("Name%1").arg(ownNames);
    for (auto _ : state)
        if (world.Root().ProposeName(QStringLiteral("Name"), true) != expected)
            state.SkipWithError("unexpected name");
}

BENCHMARK(BM_RegisterAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameAndRecheck)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecheckAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByName)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FindByKey)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ProposeName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
