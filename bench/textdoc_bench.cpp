// Text documents of 1,000 and 5,000 pages, each a heading, eight paragraphs of
// sixty words with a bold and an italic run, and styles named by the pages,
// as the program reads, shows and writes them: loading with the program's
// element classes, the first layout on a sheet (what opening a document adds
// to the load), loading and layout together, and saving. Loading reports the
// heap the document holds per element beyond the UTF-16 of its text, and the
// peak of the load (document and the knot tree it was read from) per element.
#include "guibenchmarkmain.h"
#include "textdocgenerator.h"

#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "markup/knot.h"
#include "render/sheetsettings.h"
#include "textdoc/pageelements.h"
#include "textdoc/textdescriptor.h"
#include "textdoc/textdocclasses.h"
#include "textor/textorelement.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

const QByteArray& Document(int pages)
{
    static std::map<int, QByteArray> documents;
    QByteArray& bytes = documents[pages];
    if (bytes.isEmpty())
        bytes = MakeTextDocument(TTextDocumentShape{.pages = pages});
    return bytes;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

std::unique_ptr<TScheme> Load(const QByteArray& bytes)
{
    std::unique_ptr<TScheme> scheme = TTextSchemeDescriptor::Instance().CreateScheme();
    TKnot knot;
    knot.LoadFromBytes(bytes);
    scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, knot);
    return scheme;
}

struct TCounts
{
    size_t elements = 0;
    size_t textBytes = 0; // the UTF-16 of the text of every text element
};

TCounts Count(const TScheme& scheme)
{
    TCounts counts;
    scheme.Root()->ForEach([&counts](TNode* node) {
        if (!dynamic_cast<TElement*>(node))
            return;
        ++counts.elements;
        if (auto* text = dynamic_cast<TTextorElement*>(node))
            counts.textBytes += size_t(text->Text().size()) * sizeof(char16_t);
    });
    return counts;
}

// A sheet of a window's width that shows the document.
struct TShownDocument
{
    TSheetSettings settings{nullptr};
    TSheet sheet;
    TVisualElement& root;

    explicit TShownDocument(TScheme& scheme)
        : sheet(&scheme, &settings), root(static_cast<TVisualElement&>(*scheme.Root()))
    {
        sheet.SetMaxSize(QSize(1000, TSheet::kUnlimited));
    }
    void Show()
    {
        root.SetVisualParent(&sheet.SheetElement());
        sheet.Rearrange(true);
    }
    ~TShownDocument() { root.SetVisualParent(nullptr); }
};

void Pages(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("pages")->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
}

void BM_TextDocumentLoad(benchmark::State& state)
{
    const QByteArray& bytes = Document(int(state.range(0)));
    size_t held = 0;
    size_t peak = 0;
    TCounts counts;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        std::unique_ptr<TScheme> scheme = TTextSchemeDescriptor::Instance().CreateScheme();
        {
            TKnot knot;
            knot.LoadFromBytes(bytes);
            scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, knot);
            state.PauseTiming();
            // Loading only adds: with the knot tree still there this is the top.
            peak = HeapInUse() - before;
            state.ResumeTiming();
        }
        state.PauseTiming();
        held = HeapInUse() - before;
        counts = Count(*scheme);
        scheme.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["elements"] = double(counts.elements);
    state.counters["text_bytes_per_element"] = double(counts.textBytes) / counts.elements;
    state.counters["held_beyond_text_per_element"] =
        (double(held) - double(counts.textBytes)) / counts.elements;
    state.counters["peak_per_element"] = double(peak) / counts.elements;
    state.counters["MB_file"] = double(bytes.size()) / 1e6;
}

// The layout a document gets when it is first shown, alone.
void BM_TextDocumentFirstLayout(benchmark::State& state)
{
    const QByteArray& bytes = Document(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TScheme> scheme = Load(bytes);
        auto shown = std::make_unique<TShownDocument>(*scheme);
        state.ResumeTiming();
        shown->Show();
        state.PauseTiming();
        shown.reset();
        scheme.reset();
        state.ResumeTiming();
    }
}

// Opening: loading, then the first layout on a sheet.
void BM_TextDocumentOpen(benchmark::State& state)
{
    const QByteArray& bytes = Document(int(state.range(0)));
    size_t shownHeap = 0;
    size_t elements = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        std::unique_ptr<TScheme> scheme = Load(bytes);
        auto shown = std::make_unique<TShownDocument>(*scheme);
        shown->Show();
        state.PauseTiming();
        shownHeap = HeapInUse() - before;
        elements = Count(*scheme).elements;
        shown.reset();
        scheme.reset();
        state.ResumeTiming();
    }
    state.counters["shown_bytes_per_element"] = double(shownHeap) / double(elements);
}

void BM_TextDocumentSave(benchmark::State& state)
{
    std::unique_ptr<TScheme> scheme = Load(Document(int(state.range(0))));
    qint64 written = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        scheme->SaveToStream(buffer);
        written = buffer.size();
    }
    state.SetBytesProcessed(state.iterations() * written);
}

BENCHMARK(BM_TextDocumentLoad)->Apply(Pages);
BENCHMARK(BM_TextDocumentFirstLayout)->Apply(Pages);
BENCHMARK(BM_TextDocumentOpen)->Apply(Pages);
BENCHMARK(BM_TextDocumentSave)->Apply(Pages);

// The generator writes what the program writes, so that the figures are those
// of real documents: a small document must survive a load and save unchanged.
bool GeneratorWritesAsTheProgram()
{
    const QByteArray bytes = MakeTextDocument(TTextDocumentShape{.pages = 12});
    std::unique_ptr<TScheme> scheme = Load(bytes);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    scheme->SaveToStream(buffer);
    if (buffer.data() == bytes)
        return true;
    qsizetype at = 0;
    while (at < bytes.size() && at < buffer.data().size() && bytes[at] == buffer.data()[at])
        ++at;
    std::fprintf(stderr, "the generated document changes on saving at byte %lld:\n%s\n---\n%s\n",
                 qlonglong(at), bytes.mid(at - 80, 200).constData(),
                 buffer.data().mid(at - 80, 200).constData());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    RegisterProgramClasses();
    if (!GeneratorWritesAsTheProgram())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
