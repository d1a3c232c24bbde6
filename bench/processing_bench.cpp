// A processor run over a document of 100,000 comments: making the private copy
// the run works on (the snapshot taken on the main thread and the copy loaded
// from it), with the heap the copy takes against the heap of the document
// itself; and a whole run on its worker thread that visits every element of
// the copy and writes nothing.
#include "guibenchmarkmain.h"

#include "elements/scheme.h"
#include "markup/knot.h"
#include "processing/generatorworker.h"
#include "processing/processorelements.h"
#include "processing/root.h"
#include "processing/schemeprocessor.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>

namespace {

// Each comment becomes three knots in Document(): a Br, a Comment and the Chars inside it. With
// the Doc root and the one BenchProcessor that makes 3 * 100,000 + 2 = 300,002 knots.
constexpr int kComments = 100000;

// One reading means little by itself, as it counts everything allocated so far. Callers take one
// before and one after a step and use the difference.
size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

using TClock = std::chrono::steady_clock;

// When the copy was ready, and the heap then.
struct TCopyReady
{
    TClock::time_point when;
    size_t heap = 0;
};
// Each run that reaches Prepare overwrites this, so BM_PrivateCopy reads it straight after
// Execute.
TCopyReady g_copyReady;
// How long the last walk over the copy took, and how many elements it visited.
double g_visitSeconds = 0;
qsizetype g_visited = 0;

class TBenchWorker final : public TSchemeGeneratorWorker
{
public:
    // Braced values are evaluated from left to right, so the clock is read before the heap is
    // queried and the query adds nothing to the measured time.
    void Prepare() override { g_copyReady = {TClock::now(), HeapInUse()}; }
    // Times only the inherited walk. The count is fetched after the clock has stopped, and both
    // results replace those of the previous run.
    void ProcessRoot() override
    {
        const TClock::time_point start = TClock::now();
        TSchemeGeneratorWorker::ProcessRoot();
        g_visitSeconds = std::chrono::duration<double>(TClock::now() - start).count();
        g_visited = ProcessedCount();
    }
};

class TBenchProcessor final : public TSchemeProcessor
{
public:
    TBenchProcessor(const QString& name, TProcessorElement& element, TElementMessages* messages,
                    bool visit)
        : TSchemeProcessor(name, element, messages), m_visit(visit)
    {
    }

protected:
    std::unique_ptr<TSchemeGeneratorWorker> CreateWorker() override
    {
        return std::make_unique<TBenchWorker>();
    }
    // Refusing the run leaves out the walk, so BM_PrivateCopy, which needs only what Prepare
    // records, doesn't pay for it.
    bool CanRun(TSchemeGeneratorWorker&) const override { return m_visit; }

private:
    bool m_visit;
};

class TElement_BenchProcessor final : public TProcessorElement
{
public:
    static const TElementClass& Class()
    {
        static const TElementClass elementClass(QStringLiteral("TElement_BenchProcessor"),
                                                &TProcessorElement::Class(),
                                                &CreateElementOf<TElement_BenchProcessor>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }
    using TProcessorElement::TProcessorElement;

    // CreateProcessor hands the current value to the processor, which keeps its own copy. A
    // benchmark must therefore set it before the processor is created; a later change reaches only
    // the next one.
    bool visit = true;
    std::unique_ptr<TSchemeProcessor> CreateProcessor(const QString& name,
                                                      TElementMessages* messages) override
    {
        return std::make_unique<TBenchProcessor>(name, *this, messages, visit);
    }
};

class TBenchRoot final : public TRoot
{
public:
    static const TElementClass& Class()
    {
        static const TElementClass elementClass(QStringLiteral("TBenchRoot"), &TRoot::Class(),
                                                &CreateElementOf<TBenchRoot>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }
    using TRoot::TRoot;
    void CollectInsertableClasses(TElementClasses& classes) override
    {
        classes.push_back(&TElement_BenchProcessor::Class());
        TRoot::CollectInsertableClasses(classes);
    }
};

struct TBenchDocument
{
    std::unique_ptr<TScheme> scheme;
    size_t heap = 0;
    TElement_BenchProcessor* processor = nullptr;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timing loops
// so that building is never timed.
TBenchDocument& Document()
{
    static TBenchDocument document = [] {
        TKnot knot(QStringLiteral("Doc"));
        knot.AddKnot(QStringLiteral("BenchProcessor"));
        for (int i = 0; i < kComments; ++i) {
            knot.AddKnot(QStringLiteral("Br"));
            knot.AddKnot(QStringLiteral("Comment"))
                ->AddKnot(QStringLiteral("Chars"))
                ->WriteString(QStringLiteral("Value"),
                              QStringLiteral("Note %1 on the manual, with “quotes” & more").arg(i));
        }
        TBenchDocument made;
        // Read once the knot tree is complete. The tree stays alive past the second reading, so
        // its memory cancels out and the difference covers the scheme alone.
        const size_t before = HeapInUse();
        made.scheme = std::make_unique<TScheme>(&TBenchRoot::Class(), QStringLiteral("Doc"));
        made.scheme->LoadRoot(*made.scheme->Root(), TFilerMode::Document, knot);
        made.heap = HeapInUse() - before;
        std::vector<TElement_BenchProcessor*> processors;
        made.scheme->Root()->CollectAll(processors);
        // at() throws if loading produced no processor. The pointer stays good when the struct is
        // returned, because moving the unique_ptr leaves the scheme where it is.
        made.processor = processors.at(0);
        return made;
    }();
    return document;
}

void BM_PrivateCopy(benchmark::State& state)
{
    TBenchDocument& document = Document();
    document.processor->visit = false;
    size_t copyHeap = 0;
    size_t snapshotHeap = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        const TClock::time_point start = TClock::now();
        std::unique_ptr<TSchemeProcessor> processor =
            document.processor->CreateProcessor(QStringLiteral("Bench"), nullptr);
        snapshotHeap = HeapInUse() - before;
        processor->Execute();
        // The time runs from before the processor is created to the moment Prepare was entered.
        // Whatever Execute does after that, and the destruction of the processor, stay out of it.
        state.SetIterationTime(std::chrono::duration<double>(g_copyReady.when - start).count());
        copyHeap = g_copyReady.heap - before;
    }
    const double elements = double(document.scheme->ElementCount());
    state.counters["elements"] = elements;
    // A rate counter is divided by the total measured time, here the manual one. For example,
    // 300,000 elements in 5 iterations of 0.1 s each give 1,500,000 / 0.5 = 3,000,000 per second.
    state.counters["elements_per_s"] =
        benchmark::Counter(elements * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["document_heap_MB"] = double(document.heap) / (1024.0 * 1024.0);
    state.counters["copy_peak_heap_MB"] = double(copyHeap) / (1024.0 * 1024.0);
    state.counters["copy_per_document"] = double(copyHeap) / double(document.heap);
    // The snapshot lives until the copy is loaded: the peak is both together.
    state.counters["snapshot_heap_MB"] = double(snapshotHeap) / (1024.0 * 1024.0);
    state.counters["peak_per_document"] =
        double(copyHeap + snapshotHeap) / double(document.heap);
}

void BM_VisitingRun(benchmark::State& state)
{
    TBenchDocument& document = Document();
    document.processor->visit = true;
    for (auto _ : state) {
        const TProcessorRunResult result = RunProcessor(*document.processor, nullptr);
        benchmark::DoNotOptimize(result.succeeded);
    }
    // These three figures describe the last iteration, not an average, and the time is that of the
    // walk without the copying before it.
    state.counters["visited"] = double(g_visited);
    state.counters["visit_ms"] = g_visitSeconds * 1000.0;
    state.counters["visited_per_s"] = double(g_visited) / g_visitSeconds;
}

BENCHMARK(BM_PrivateCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// Real time is needed because the work happens on a worker thread, whose CPU time the benchmark's
// default clock for the calling thread would miss.
BENCHMARK(BM_VisitingRun)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInGuiApplication(argc, argv);
}
