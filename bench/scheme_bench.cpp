// Loading, saving and destroying schemes, against the bare knot parse of the
// same bytes, for two documents of 200,000 elements: one where every element
// is a placeholder that keeps its markup (the heaviest element there is per
// byte of file), and one of comments, each holding one run of text. Loading
// reports the building of the elements beside the parse it rests on, and the
// heap each element holds beyond its text; destroying runs over growing
// documents, so a cost per element that grows with the document shows.
#include "guibenchmarkmain.h"

#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "elements/unaccepted.h"
#include "library/commentelements.h"
#include "library/libraryclasses.h"
#include "markup/knot.h"
#include "markup/textencoding.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>

namespace {

constexpr int kElements = 200000;

enum TDocumentKind : int { dkPlaceholders = 0, dkComments = 1 };

QByteArray MakeDocument(TDocumentKind kind, int elements)
{
    TKnot root(QStringLiteral("TextDocument"));
    root.WriteString(QStringLiteral("FormatVersion"), QStringLiteral("1.2"));
    for (int i = 0; i < elements; ++i) {
        const QString text =
            QStringLiteral("Paragraph %1 of the manual, with “quotes” & more").arg(i);
        if (kind == dkComments) {
            root.AddKnot(QStringLiteral("Comment"))
                ->AddKnot(QStringLiteral("Chars"))
                ->WriteString(QStringLiteral("Value"), text);
            continue;
        }
        TKnot* element =
            root.AddKnot(i % 3 ? QStringLiteral("Paragraph") : QStringLiteral("Heading"));
        element->WriteString(QStringLiteral("Style"), QStringLiteral("Body %1").arg(i % 17));
        element->WriteString(QStringLiteral("Text"), text);
    }
    return EncodeMarkupText(root.AsMarkup(), TTextEncoding::Utf8);
}

const QByteArray& Document(TDocumentKind kind, int elements = kElements)
{
    static std::map<std::pair<int, int>, QByteArray> documents;
    QByteArray& bytes = documents[{kind, elements}];
    if (bytes.isEmpty())
        bytes = MakeDocument(kind, elements);
    return bytes;
}

// The CPU time of this thread, which a busy machine does not stretch as it
// does the time on the clock.
struct TThreadClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<TThreadClock, duration>;
    static time_point now()
    {
        timespec cpuTime{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuTime);
        return time_point(std::chrono::seconds(cpuTime.tv_sec) +
                          std::chrono::nanoseconds(cpuTime.tv_nsec));
    }
};

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

std::unique_ptr<TScheme> NewScheme()
{
    // Comments become real elements; every other name stays a placeholder.
    TGenericRoot::SetKnownClasses(DocumentElementClasses());
    return std::make_unique<TScheme>(&TGenericRoot::Class(), QStringLiteral("TextDocument"));
}

std::unique_ptr<TScheme> Load(const QByteArray& bytes)
{
    std::unique_ptr<TScheme> scheme = NewScheme();
    TKnot knot;
    knot.LoadFromBytes(bytes);
    scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, knot);
    return scheme;
}

// The UTF-16 bytes of the text the elements keep: a placeholder's markup, a
// comment's characters.
size_t TextBytes(const TScheme& scheme)
{
    size_t bytes = 0;
    for (TNode* node = scheme.Root()->FirstChild(); node; node = node->NextSibling()) {
        if (auto* placeholder = dynamic_cast<TElement_Unaccepted*>(node))
            bytes += size_t(placeholder->Markup().size()) * sizeof(char16_t);
        else if (auto* comment = dynamic_cast<TElement_Comment*>(node))
            bytes += size_t(comment->Text().size()) * sizeof(char16_t);
    }
    return bytes;
}

void BM_KnotParse(benchmark::State& state)
{
    const QByteArray& bytes = Document(TDocumentKind(state.range(0)));
    for (auto _ : state) {
        TKnot knot;
        knot.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(knot.FirstChild());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The time is the whole load, parse included; build_per_parse is the building
// of the elements on top of the parse, as a share of the parse in the same
// iterations, both in the thread's CPU time.
void BM_SchemeLoad(benchmark::State& state)
{
    using Clock = TThreadClock;
    const QByteArray& bytes = Document(TDocumentKind(state.range(0)));
    Clock::duration parsing{};
    Clock::duration building{};
    size_t heldBytes = 0;
    size_t textBytes = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        std::unique_ptr<TScheme> scheme = NewScheme();
        {
            const Clock::time_point start = Clock::now();
            TKnot knot;
            knot.LoadFromBytes(bytes);
            const Clock::time_point parsed = Clock::now();
            scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, knot);
            building += Clock::now() - parsed;
            parsing += parsed - start;
        }
        state.PauseTiming();
        heldBytes = HeapInUse() - before;
        textBytes = TextBytes(*scheme);
        scheme.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["build_per_parse"] = double(building.count()) / double(parsing.count());
    state.counters["bytes_per_element"] = double(heldBytes) / kElements;
    state.counters["text_bytes_per_element"] = double(textBytes) / kElements;
    state.counters["beyond_text_per_element"] = double(heldBytes - textBytes) / kElements;
    state.counters["sizeof_TElement"] = double(sizeof(TElement));
    state.counters["sizeof_TVisualElement"] = double(sizeof(TVisualElement));
    state.counters["sizeof_element"] = double(
        state.range(0) == dkComments ? sizeof(TElement_Comment) : sizeof(TElement_Unaccepted));
}

void BM_SchemeSave(benchmark::State& state)
{
    std::unique_ptr<TScheme> scheme = Load(Document(TDocumentKind(state.range(0))));
    qint64 written = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        scheme->SaveToStream(buffer);
        written = buffer.size();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetBytesProcessed(state.iterations() * written);
}

// Destroying a loaded scheme of range(1) elements; the complexity fit over the
// sizes shows whether an element's share stays the same as the document grows.
void BM_SchemeDestroy(benchmark::State& state, TDocumentKind kind)
{
    const int elements = int(state.range(0));
    const QByteArray& bytes = Document(kind, elements);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TScheme> scheme = Load(bytes);
        state.ResumeTiming();
        scheme.reset();
    }
    state.SetItemsProcessed(state.iterations() * elements);
    state.SetComplexityN(elements);
}

void BothKinds(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("comments")->Arg(dkPlaceholders)->Arg(dkComments);
}

void GrowingDocuments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("elements")->RangeMultiplier(2)->Range(kElements / 8, kElements);
    benchmark->Unit(benchmark::kMillisecond)->Complexity();
}

// A second or so each: several iterations, so that the share of building in
// the load is not the figure of a single run on a busy machine.
BENCHMARK(BM_KnotParse)->Apply(BothKinds)->MinTime(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemeLoad)->Apply(BothKinds)->MinTime(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemeSave)->Apply(BothKinds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SchemeDestroy, placeholders, dkPlaceholders)->Apply(GrowingDocuments);
BENCHMARK_CAPTURE(BM_SchemeDestroy, comments, dkComments)->Apply(GrowingDocuments);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInGuiApplication(argc, argv);
}
