// Building a long text: typing one character at a time at random places and
// pasting large runs, with the heap growth per character of the result, and
// reading the whole text back.
#include "guibenchmarkmain.h"
#include "textor/textor.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <random>

namespace {

class TBenchTextor : public TTextor
{
public:
    bool LineBreaksAllowed() const override { return true; }
    bool TabsAllowed() const override { return true; }
};

constexpr int kParagraphs = 10000;

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// Types characters at random positions until the text has kParagraphs
// paragraphs; about one character in 40 is a line break.
void TypeAtRandomPlaces(TTextor& textor, std::mt19937& random, int& operations)
{
    std::uniform_int_distribution<int> letter(0, 39);
    // Counted here: ParagraphCount walks the whole list.
    int paragraphs = 1;
    while (paragraphs < kParagraphs) {
        // Random places are found through the last paragraphs touched, so that
        // the cost measured is the edit, not walking to a paragraph.
        TParagraph* paragraph = textor.LastParagraph();
        for (int skip = int(random() % 8); skip > 0 && paragraph->Prev(); --skip)
            paragraph = paragraph->Prev();
        const int offset = int(random() % (paragraph->Length() + 1));
        const int pick = letter(random);
        const char16_t ch = pick == 0 ? u'\n' : char16_t(u'a' + pick % 26);
        paragraphs += pick == 0 ? 1 : 0;
        textor.InsertText(paragraph->PositionAtOffset(offset), QStringView(&ch, 1), nullptr);
        ++operations;
    }
}

QString PasteRun(int paragraphs)
{
    QString run;
    for (int i = 0; i < paragraphs; ++i)
        run += QStringLiteral("The quick brown fox jumps over the lazy dog\tand runs on.\r\n");
    return run;
}

void BM_TypeCharactersAtRandomPlaces(benchmark::State& state)
{
    int operations = 0;
    size_t bytes = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        std::mt19937 random(7);
        const size_t before = HeapInUse();
        auto textor = std::make_unique<TBenchTextor>();
        TypeAtRandomPlaces(*textor, random, operations);
        bytes = HeapInUse() - before;
        state.PauseTiming();
        characters = textor->GetText().size();
        textor.reset();
        state.ResumeTiming();
    }
    state.counters["ops/s"] = benchmark::Counter(operations, benchmark::Counter::kIsRate);
    state.counters["bytes/char"] = double(bytes) / double(characters);
}
BENCHMARK(BM_TypeCharactersAtRandomPlaces)->Unit(benchmark::kMillisecond);

void BM_PasteLargeRuns(benchmark::State& state)
{
    const QString run = PasteRun(1000);
    int operations = 0;
    size_t bytes = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        auto textor = std::make_unique<TBenchTextor>();
        std::mt19937 random(3);
        for (int paragraphs = 1; paragraphs < kParagraphs; paragraphs += 1000) {
            TParagraph* paragraph = textor->LastParagraph();
            const int offset = int(random() % (paragraph->Length() + 1));
            textor->InsertText(paragraph->PositionAtOffset(offset), run, nullptr);
            ++operations;
        }
        bytes = HeapInUse() - before;
        state.PauseTiming();
        characters = textor->GetText().size();
        textor.reset();
        state.ResumeTiming();
    }
    state.counters["pastes/s"] = benchmark::Counter(operations, benchmark::Counter::kIsRate);
    state.counters["bytes/char"] = double(bytes) / double(characters);
}
BENCHMARK(BM_PasteLargeRuns)->Unit(benchmark::kMillisecond);

void BM_GetTextOfTheWholeText(benchmark::State& state)
{
    TBenchTextor textor;
    textor.InsertText(textor.TextEnd(), PasteRun(kParagraphs), nullptr);
    qsizetype size = 0;
    for (auto _ : state) {
        const QString text = textor.GetText();
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * size * qsizetype(sizeof(QChar)));
    state.counters["chars"] = double(size);
}
BENCHMARK(BM_GetTextOfTheWholeText)->Unit(benchmark::kMillisecond);

// The raw size to compare with: copying a string of the same length.
void BM_CopyRawTextOfTheSameSize(benchmark::State& state)
{
    const QString raw = PasteRun(kParagraphs);
    for (auto _ : state) {
        QString copy(raw.constData(), raw.size());
        benchmark::DoNotOptimize(copy.constData());
    }
    state.SetBytesProcessed(state.iterations() * raw.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_CopyRawTextOfTheSameSize)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInGuiApplication(argc, argv);
}
