// Loading and saving a scheme of 200,000 elements, against the bare knot parse
// of the same file. Every element is a placeholder that keeps its markup, the
// heaviest element there is per byte of file.
#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "markup/knot.h"
#include "markup/textencoding.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

namespace {

constexpr int kElements = 200000;

const QByteArray& Document()
{
    static const QByteArray bytes = [] {
        TKnot root(QStringLiteral("TextDocument"));
        root.WriteString(QStringLiteral("FormatVersion"), QStringLiteral("1.2"));
        for (int i = 0; i < kElements; ++i) {
            TKnot* element = root.AddKnot(i % 3 ? QStringLiteral("Paragraph") : QStringLiteral("Heading"));
            element->WriteString(QStringLiteral("Style"), QStringLiteral("Body %1").arg(i % 17));
            element->WriteString(QStringLiteral("Text"),
                                 QStringLiteral("Paragraph %1 of the manual, with “quotes” & more").arg(i));
        }
        return EncodeMarkupText(root.AsMarkup(), TTextEncoding::Utf8);
    }();
    return bytes;
}

std::unique_ptr<TScheme> Load(const QByteArray& bytes)
{
    auto scheme = std::make_unique<TScheme>(&TGenericRoot::Class(), QStringLiteral("TextDocument"));
    TKnot knot;
    knot.LoadFromBytes(bytes);
    scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, knot);
    return scheme;
}

void BM_KnotParse(benchmark::State& state)
{
    const QByteArray& bytes = Document();
    for (auto _ : state) {
        TKnot knot;
        knot.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(knot.FirstChild());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_SchemeLoad(benchmark::State& state)
{
    const QByteArray& bytes = Document();
    size_t bytesPerElement = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        std::unique_ptr<TScheme> scheme = Load(bytes);
        bytesPerElement = (mallinfo2().uordblks - before) / kElements;
        state.PauseTiming();
        scheme.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["bytes_per_element"] = double(bytesPerElement);
}

void BM_SchemeSave(benchmark::State& state)
{
    std::unique_ptr<TScheme> scheme = Load(Document());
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

BENCHMARK(BM_KnotParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemeLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemeSave)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
