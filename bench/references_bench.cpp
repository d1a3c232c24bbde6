// A document of named elements and five times as many references to them, one
// in five of them to the first name: loading it with every reference resolved,
// renaming the first name (every reference to it takes the new text) and
// undoing that rename. The documents hold 10,000 and 40,000 named elements;
// the rename touches 10,000 references in both, so its time must not grow with
// the document. A third row renames a name with 2,500 references in the
// larger document, so the rename's cost shows against the references it
// touches.
#include "elements/scheme.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "naming/namedelement.h"
#include "naming/namespaceroot.h"
#include "naming/referenceelement.h"
#include "textor/textoreditoperation.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The smallest named element: a title holding its name field.
class TElement_BenchNamed final : public TNamedElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_BenchNamed(TScheme* scheme) : TNamedElement(scheme) {}
};

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_BenchNamed, TNamedElement)

// Name0..Name<n-1>; the first name has one reference in five, the second
// heavy names (Name1) a quarter as many, the rest share the others.
QByteArray Document(int named, int firstUses, int secondUses)
{
    const int references = named * 5;
    QByteArray markup = "<Doc>";
    for (int i = 0; i < named; ++i)
        markup += "<BenchNamed><Name Value=\"Name" + QByteArray::number(i) + "\"/></BenchNamed>";
    for (int i = 0; i < references; ++i) {
        int target = 2 + i % (named - 2);
        if (i < firstUses)
            target = 0;
        else if (i < firstUses + secondUses)
            target = 1;
        markup += "<TReferenceElement Value=\"Name" + QByteArray::number(target) + "\"/>";
    }
    return markup + "</Doc>";
}

struct TBenchDocument
{
    TUndoRedo undo;
    std::unique_ptr<TScheme> scheme;

    explicit TBenchDocument(const QByteArray& markup)
    {
        TKnot knot;
        knot.LoadFromBytes(markup);
        scheme = std::make_unique<TScheme>(&TNamespaceRoot::Class(), QStringLiteral("Doc"));
        scheme->SetUndoRedo(&undo);
        scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, knot);
    }
    ~TBenchDocument()
    {
        if (scheme)
            scheme->SetUndoRedo(nullptr);
    }

    TNamedElement* Named(int index) const
    {
        TNode* node = scheme->Root()->FirstChild();
        for (; node; node = node->NextSibling())
            if (auto* named = dynamic_cast<TNamedElement*>(node); named && index-- == 0)
                return named;
        return nullptr;
    }

    int Resolved() const
    {
        int resolved = 0;
        for (TNode* node = scheme->Root()->FirstChild(); node; node = node->NextSibling())
            if (auto* reference = dynamic_cast<TCustomReferenceElement*>(node))
                resolved += reference->Target() ? 1 : 0;
        return resolved;
    }
};

void SetUp()
{
    TGenericRoot::SetKnownClasses({&TElement_BenchNamed::Class(), &TReferenceElement::Class()});
    // Each edit its own step: no two renames merge.
    TTextorEditOperation::SetClock([] {
        static QDateTime now = QDateTime::currentDateTimeUtc();
        now = now.addSecs(10);
        return now;
    });
}

void BM_LoadResolved(benchmark::State& state)
{
    SetUp();
    const int named = int(state.range(0));
    const QByteArray markup = Document(named, 10000, 2500);
    int resolved = 0;
    for (auto _ : state) {
        TBenchDocument doc(markup);
        resolved = doc.Resolved();
        state.PauseTiming();
        doc.scheme.reset(); // the freeing is not loading
        state.ResumeTiming();
    }
    state.counters["references"] = double(named * 5);
    state.counters["resolved"] = double(resolved);
    state.SetItemsProcessed(state.iterations() * named * 6);
}

// range(0): named elements; range(1): which name is renamed (0: the one with
// 10,000 references, 1: the one with 2,500).
void BM_Rename(benchmark::State& state)
{
    SetUp();
    const int named = int(state.range(0));
    TBenchDocument doc(Document(named, 10000, 2500));
    TNamedElement* renamed = doc.Named(int(state.range(1)));
    const int uses = renamed->NameField().ActiveReferenceCount();
    for (auto _ : state) {
        renamed->NameField().EditValue(QStringLiteral("Renamed"));
        state.PauseTiming();
        doc.undo.Undo();
        state.ResumeTiming();
    }
    state.counters["followed"] = double(uses);
    state.SetItemsProcessed(state.iterations() * uses);
}

void BM_UndoRename(benchmark::State& state)
{
    SetUp();
    const int named = int(state.range(0));
    TBenchDocument doc(Document(named, 10000, 2500));
    TNamedElement* renamed = doc.Named(int(state.range(1)));
    const int uses = renamed->NameField().ActiveReferenceCount();
    for (auto _ : state) {
        state.PauseTiming();
        renamed->NameField().EditValue(QStringLiteral("Renamed"));
        state.ResumeTiming();
        doc.undo.Undo();
    }
    state.counters["followed"] = double(uses);
    state.SetItemsProcessed(state.iterations() * uses);
}

} // namespace

BENCHMARK(BM_LoadResolved)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rename)
    ->Args({10000, 0})
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRename)
    ->Args({10000, 0})
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
