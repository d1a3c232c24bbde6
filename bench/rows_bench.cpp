// The line layout of the text engine with a real font: one keystroke in the
// middle of a long text and the layout pass after it (one that keeps every
// row, one that adds a row), the first layout of a whole text, and hit tests
// (PositionAt, RowAt) on a laid-out text.
#include "benchtext.h"
#include "guibenchmarkmain.h"
#include "render/textmeasurer.h"
#include "textor/textor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 700;
constexpr int kLayoutParagraphs = 10000;

class TBenchTextor : public TTextor
{
public:
    TBenchTextor() : m_attributes(TRichTextAttributes::Make(QStringLiteral("DejaVu Sans"), 10)) {}
    explicit TBenchTextor(TTextAttributesRef attributes) : m_attributes(std::move(attributes)) {}

    // Held once here: the default is asked for with every portion measured.
    TTextAttributesRef DefaultTextAttributes() const override { return m_attributes; }
    int AvailableWidth() const override { return kWidth; }
    bool LineBreaksAllowed() const override { return true; }
    bool TabsAllowed() const override { return true; }

private:
    TTextAttributesRef m_attributes;
};

std::unique_ptr<TBenchTextor> LaidOutText(int paragraphs)
{
    auto textor = std::make_unique<TBenchTextor>();
    textor->BeginLayoutLock();
    textor->SetText(ParagraphsOfWords(paragraphs));
    textor->EndLayoutLock();
    return textor;
}

// Texts kept between the runs Google Benchmark makes of one argument, so that
// each is built once; emptied by main while the application still exists.
std::map<int, std::unique_ptr<TBenchTextor>>& Texts()
{
    static std::map<int, std::unique_ptr<TBenchTextor>> texts;
    return texts;
}

TBenchTextor& TextOf(int paragraphs)
{
    std::unique_ptr<TBenchTextor>& textor = Texts()[paragraphs];
    if (!textor)
        textor = LaidOutText(paragraphs);
    return *textor;
}

int RowCount(const TTextor& textor)
{
    int rows = 0;
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph; paragraph = paragraph->Next())
        for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
            ++rows;
    return rows;
}

TParagraph* MiddleParagraph(TTextor& textor, int paragraphs)
{
    TParagraph* paragraph = textor.FirstParagraph();
    for (int i = 0; i < paragraphs / 2; ++i)
        paragraph = paragraph->Next();
    return paragraph;
}

// Types typed into the middle of paragraph, timing only the insertion and its
// layout; taking it out again afterwards keeps every keystroke the same. The
// slowest keystrokes are what a user feels, so the 99th percentile is
// reported beside the mean.
void TimeTypingInTheMiddle(benchmark::State& state, TTextor& textor, TParagraph* paragraph,
                           QStringView typed)
{
    std::vector<double> seconds;
    const qint64 shapedBefore = TTextMeasurer::ShapingCount();
    for (auto _ : state) {
        const TTextPosition at = paragraph->PositionAtOffset(paragraph->Length() / 2);
        const auto start = std::chrono::steady_clock::now();
        // In the attributes of the text, as typing does: the run grows.
        const TTextRange range = textor.InsertText(at, typed, textor.DefaultTextAttributes());
        const auto finish = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(finish - start).count();
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
        textor.DeleteRange(range);
    }
    if (seconds.empty())
        return;
    // Words shaped anew per keystroke (typing and taking it out again).
    state.counters["shapings"] =
        double(TTextMeasurer::ShapingCount() - shapedBefore) / double(seconds.size());
    std::sort(seconds.begin(), seconds.end());
    const size_t p99 = std::min(seconds.size() - 1, seconds.size() * 99 / 100);
    state.counters["p99_us"] = seconds[p99] * 1e6;
}

// One character typed in the middle of paragraph N/2 and the layout pass it
// triggers (the edit runs the layout when no lock is held). Only the keystroke
// is timed; taking the character out again afterwards keeps every keystroke
// the same.
void BM_KeystrokeInTheMiddle(benchmark::State& state)
{
    const int paragraphs = int(state.range(0));
    TBenchTextor& textor = TextOf(paragraphs);
    TimeTypingInTheMiddle(state, textor, MiddleParagraph(textor, paragraphs), u"x");
    state.counters["paragraphs"] = double(paragraphs);
    state.counters["keystrokes/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeystrokeInTheMiddle)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Words of ParagraphsOfWords in one paragraph of that many characters.
QString OneParagraphOfWords(int characters)
{
    QString words = ParagraphsOfWords(characters / 64 + 1);
    words.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    words.truncate(characters);
    return words;
}

// One character typed in the middle of a paragraph of N characters in one run
// (about a row per hundred), between short paragraphs: the long paragraph is
// wrapped again. Only the keystroke is timed; its cost should not follow N.
void BM_KeystrokeInALongParagraph(benchmark::State& state)
{
    const QString words = OneParagraphOfWords(int(state.range(0)));
    TBenchTextor textor;
    textor.SetText(ParagraphsOfWords(2) + QStringLiteral("\r\n") + words + QStringLiteral("\r\n") +
                   ParagraphsOfWords(2));
    TParagraph* paragraph = textor.FirstParagraph()->Next()->Next();
    TimeTypingInTheMiddle(state, textor, paragraph, u"x");
    int rows = 0;
    for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow())
        ++rows;
    state.counters["characters"] = double(paragraph->Length());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_KeystrokeInALongParagraph)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same paragraph, typed into at 101 places spread over it in turn: most
// keystrokes change a row or two, some push a word down through many rows.
void BM_KeystrokeAcrossALongParagraph(benchmark::State& state)
{
    const QString words = OneParagraphOfWords(int(state.range(0)));
    TBenchTextor textor;
    textor.SetText(words);
    TParagraph* paragraph = textor.FirstParagraph();
    std::vector<double> seconds;
    int place = 0;
    for (auto _ : state) {
        place = (place + 1) % 101;
        const TTextPosition at = paragraph->PositionAtOffset(paragraph->Length() * place / 101);
        const auto start = std::chrono::steady_clock::now();
        const TTextRange range = textor.InsertText(at, u"x", textor.DefaultTextAttributes());
        const auto finish = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(finish - start).count();
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
        textor.DeleteRange(range);
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["p50_us"] = seconds[seconds.size() / 2] * 1e6;
    state.counters["p99_us"] =
        seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)] * 1e6;
}
BENCHMARK(BM_KeystrokeAcrossALongParagraph)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A paragraph break typed in the middle of paragraph N/2: the split paragraph
// and the new one are laid out, and every later paragraph moves down by the
// new row. Only the break is timed; joining the paragraphs again afterwards
// keeps every keystroke the same.
void BM_NewRowInTheMiddle(benchmark::State& state)
{
    const int paragraphs = int(state.range(0));
    TBenchTextor& textor = TextOf(paragraphs);
    TimeTypingInTheMiddle(state, textor, MiddleParagraph(textor, paragraphs), u"\r\n");
    state.counters["paragraphs"] = double(paragraphs);
    state.counters["keystrokes/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NewRowInTheMiddle)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A fresh text whose content is set under the layout lock; ending the lock
// runs the first layout, which is all that is timed.
void BM_FirstLayout(benchmark::State& state)
{
    const QString text = ParagraphsOfWords(kLayoutParagraphs);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto textor = std::make_unique<TBenchTextor>();
        textor->BeginLayoutLock();
        textor->SetText(text);
        state.ResumeTiming();
        textor->EndLayoutLock();
        state.PauseTiming();
        rows = RowCount(*textor);
        textor.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLayoutParagraphs);
    state.counters["rows/paragraph"] = double(rows) / kLayoutParagraphs;
}
BENCHMARK(BM_FirstLayout)->Unit(benchmark::kMillisecond);

// Paragraphs of about 60 characters whose words come from a vocabulary of
// 20,000 with the spread of natural language (the rank of a word is
// log-uniform, so a few words are everywhere and most are rare).
QString ParagraphsOfManyWords(int paragraphs)
{
    std::mt19937 random(17);
    std::vector<QString> vocabulary(20000);
    for (QString& word : vocabulary) {
        const int length = 2 + int(random() % 9);
        for (int i = 0; i < length; ++i)
            word += QChar(char16_t(u'a' + random() % 26));
    }
    std::uniform_real_distribution<double> rank(0, std::log(double(vocabulary.size())));
    return ParagraphsFrom(paragraphs,
                          [&] { return vocabulary[size_t(std::exp(rank(random))) - 1]; });
}

// The first layout when no word of the text was measured before: attributes
// of their own for every run (a different tag, the same font), and a text of
// many different words. Every distinct word is shaped once.
void BM_FirstLayoutOfUnmeasuredWords(benchmark::State& state)
{
    const QString text = ParagraphsOfManyWords(kLayoutParagraphs);
    const TTextAttributesRef font = TRichTextAttributes::Make(QStringLiteral("DejaVu Sans"), 10);
    qint64 shapings = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TTextAttributesRef fresh =
            ChangedAttributes<TTextAttributes>(font.get(), [&](TTextAttributes& attributes) {
                attributes.SetDataTag(QString::number(++run));
            });
        auto textor = std::make_unique<TBenchTextor>(fresh);
        textor->BeginLayoutLock();
        textor->SetText(text);
        const qint64 shapedBefore = TTextMeasurer::ShapingCount();
        state.ResumeTiming();
        textor->EndLayoutLock();
        state.PauseTiming();
        shapings = TTextMeasurer::ShapingCount() - shapedBefore;
        textor.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLayoutParagraphs);
    state.counters["shapings"] = double(shapings);
}
BENCHMARK(BM_FirstLayoutOfUnmeasuredWords)->Unit(benchmark::kMillisecond);

// Points spread over the whole laid-out text, the same every run.
std::vector<QPoint> RandomPoints(const TTextor& textor)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> x(0, kWidth - 1);
    std::uniform_int_distribution<int> y(0, textor.ContentHeight() - 1);
    std::vector<QPoint> points(4096);
    for (QPoint& point : points)
        point = QPoint(x(random), y(random));
    return points;
}

// Hit tests at N paragraphs: a search over the paragraphs' heights and a walk
// over one row, so the cost should grow with log N at most.
void BM_PositionAt(benchmark::State& state)
{
    const TBenchTextor& textor = TextOf(int(state.range(0)));
    const std::vector<QPoint> points = RandomPoints(textor);
    size_t next = 0;
    for (auto _ : state) {
        auto hit = textor.PositionAt(points[next], TRowClamp::On, TRounding::On);
        benchmark::DoNotOptimize(hit);
        next = (next + 1) % points.size();
    }
    state.counters["calls/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PositionAt)
    ->Arg(1000)
    ->Arg(kLayoutParagraphs)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_RowAt(benchmark::State& state)
{
    const TBenchTextor& textor = TextOf(int(state.range(0)));
    const std::vector<QPoint> points = RandomPoints(textor);
    size_t next = 0;
    for (auto _ : state) {
        TRow* row = textor.RowAt(points[next].y(), TRowClamp::On);
        benchmark::DoNotOptimize(row);
        next = (next + 1) % points.size();
    }
    state.counters["calls/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RowAt)->Arg(1000)->Arg(kLayoutParagraphs)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarksInGuiApplication(argc, argv);
    Texts().clear(); // before the application's fonts go
    return result;
}
