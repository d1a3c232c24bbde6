// Typing into a text element on a sheet, as a window drives it: each keystroke
// goes through the sheet's key calls, becomes an undoable edit (merged with the
// ones before it), lays the changed paragraph out and ends with the caret
// update the window would ask for. The figures are per keystroke.
#include "longtext.h"
#include "guibenchmarkmain.h"

#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/undoredo.h"
#include "render/sheetsettings.h"
#include "textor/paragraph.h"
#include "textor/textorelement.h"
#include "textor/textorinteractive.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr int kParagraphs = 10000;
constexpr int kKeystrokes = 1000;

void BM_TypingIntoALongText(benchmark::State& state)
{
    TLongText document(kParagraphs);
    TUndoRedo& undo = document.undo;
    TTextorElement& text = document.text;
    TSheet& sheet = document.sheet;
    sheet.SetMaxSize(QSize(800, TSheet::kUnlimited));
    text.SetVisualParent(&sheet.SheetElement());
    sheet.Rearrange(true);
    text.SetFocus(QString(), QPoint());

    std::vector<double> micros;
    micros.reserve(kKeystrokes);
    int undoSteps = 0;
    for (auto _ : state) {
        // The caret into the middle of paragraph N/2.
        TParagraph* paragraph = text.Textor().FirstParagraph();
        for (int i = 0; i < kParagraphs / 2; ++i)
            paragraph = paragraph->Next();
        text.Editor()->SetCaret(paragraph->PositionAtOffset(paragraph->Length() / 2));
        for (int i = 0; i < kKeystrokes; ++i) {
            const QChar ch = (i % 6 == 5) ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
            const auto start = std::chrono::steady_clock::now();
            sheet.KeyDown(TKey::Other, 0);
            sheet.KeyPress(ch);
            int kind = 0;
            QRect caret;
            text.GetCaret(kind, caret);
            benchmark::DoNotOptimize(caret);
            const auto finish = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(finish - start).count());
        }
        state.PauseTiming();
        undoSteps = undo.UndoCount();
        while (undo.CanUndo())
            undo.Undo();
        undo.Clear();
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&micros](double share) {
        return micros[std::min(micros.size() - 1, size_t(share * double(micros.size())))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    // Typing without pauses merges: one step per burst.
    state.counters["undo_steps"] = double(undoSteps);
    text.SetVisualParent(nullptr);
}
BENCHMARK(BM_TypingIntoALongText)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInGuiApplication(argc, argv);
}
