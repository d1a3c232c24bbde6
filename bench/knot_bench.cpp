// Reading and writing a large document, against the floor of what any reader
// of the same bytes must do: copy them from memory and decode the UTF-8.

#include "markup/knot.h"
#include "markup/textencoding.h"

#include <benchmark/benchmark.h>

#include <QStringDecoder>

#include <malloc.h>

#include <memory>

namespace {

struct Document
{
    QByteArray bytes; // UTF-8 with byte-order mark
    int knots = 0;
};

// Texts as documents hold them: prose in several scripts, a few characters the
// writer must escape (quotes, ampersands, angle brackets, TAB, CR LF).
const char* const kTexts[] = {
    "Das Gerät prüft die Größe der Datei.",
    "The value \"%1\" is not valid & was ignored.",
    "Name\tType\tSize <see below>",
    "日本語のテキスト – ünïcödé déjà vu",
    "First line.\r\nSecond line: 12 € or 10 £.",
    "Click Save to keep your changes.",
    "Des accents : é, è, à, ç, ô et l’apostrophe.",
    "Плотность текста на странице.",
};

const char* const kStyles[] = {"Normal", "Heading 1", "Heading 2", "Code", "Quote", "Note"};

Document GenerateDocument()
{
    // About 50 MB: 4,000 pages of 130 paragraphs, most of them one "Chars" knot,
    // every tenth a table cell holding one; each page also has a line break knot.
    constexpr int kPages = 4000;
    constexpr int kParagraphs = 130;
    Document document;
    TKnot root(QStringLiteral("Scheme"));
    root.WriteInteger(QStringLiteral("Version"), 3);
    root.WriteString(QStringLiteral("Title"), QStringLiteral("Benchmark – große Datei"));
    document.knots = 1;
    quint32 random = 12345;
    auto next = [&random](quint32 bound) {
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % bound;
    };
    int id = 0;
    for (int page = 0; page < kPages; ++page) {
        TKnot* pageKnot = root.AddKnot(QStringLiteral("Page"));
        pageKnot->WriteInteger(QStringLiteral("Id"), ++id);
        pageKnot->WriteString(QStringLiteral("Name"), QStringLiteral("Kapitel %1").arg(page + 1));
        ++document.knots;
        for (int paragraph = 0; paragraph < kParagraphs; ++paragraph) {
            TKnot* parent = pageKnot;
            if (paragraph % 10 == 9) {
                parent = pageKnot->AddKnot(QStringLiteral("Cell"));
                parent->WriteInteger(QStringLiteral("Id"), ++id);
                parent->WriteInteger(QStringLiteral("Column"), int(next(6)));
                ++document.knots;
            }
            TKnot* chars = parent->AddKnot(QStringLiteral("Chars"));
            chars->WriteInteger(QStringLiteral("Id"), ++id);
            chars->WriteString(QStringLiteral("Style"),
                               QString::fromLatin1(kStyles[next(std::size(kStyles))]));
            chars->WriteString(QStringLiteral("Text"),
                               QString::fromUtf8(kTexts[next(std::size(kTexts))]));
            if (next(4) == 0)
                chars->WriteBool(QStringLiteral("Bold"), true);
            ++document.knots;
        }
        pageKnot->AddKnot(QStringLiteral("Br"));
        ++document.knots;
    }
    document.bytes = EncodeMarkupText(root.AsMarkup(), TTextEncoding::Utf8);
    return document;
}

const Document& TheDocument()
{
    static const Document document = [] {
        Document generated = GenerateDocument();
        benchmark::AddCustomContext("document",
                                    QStringLiteral("%1 MB, %2 knots")
                                        .arg(double(generated.bytes.size()) / 1e6, 0, 'f', 1)
                                        .arg(generated.knots)
                                        .toStdString());
        return generated;
    }();
    return document;
}

void BM_ParseBytes(benchmark::State& state)
{
    const QByteArray& bytes = TheDocument().bytes;
    for (auto _ : state) {
        auto knot = std::make_unique<TKnot>();
        knot->LoadFromBytes(bytes);
        benchmark::DoNotOptimize(knot->FirstChildKnot());
        // Destroying the tree is not reading it. glibc defers part of the work of
        // its 1.5 million frees to the next large allocation, which would be the
        // decoded text of the next iteration; malloc_trim does that work now.
        state.PauseTiming();
        knot.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_WriteTree(benchmark::State& state)
{
    TKnot knot;
    knot.LoadFromBytes(TheDocument().bytes);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray bytes = EncodeMarkupText(knot.AsMarkup(), TTextEncoding::Utf8);
        benchmark::DoNotOptimize(bytes.constData());
        written = bytes.size();
    }
    state.SetBytesProcessed(state.iterations() * written);
}

void BM_CopyAndDecodeFloor(benchmark::State& state)
{
    const QByteArray& bytes = TheDocument().bytes;
    for (auto _ : state) {
        const QByteArray copy(bytes.constData(), bytes.size());
        QStringDecoder decoder(QStringConverter::Utf8);
        const QString text = decoder(QByteArrayView(copy).sliced(3));
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

// Each iteration handles the whole document; a few seconds give several of them.
BENCHMARK(BM_ParseBytes)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WriteTree)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CopyAndDecodeFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TheDocument(); // generated once, before the context is printed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
