// A keystroke in the sheet window, the whole way the user's key goes: the key
// event reaches the window, the window hands it to the sheet, the text element
// edits its text and lays the paragraph out, and the window paints what the
// sheet asked to repaint (on the offscreen screen). The document is one long
// text of 10,000 paragraphs; the caret stands in its middle, near the top of
// the window, and the keys type about six rows more, all in view.
// The figures are per keystroke, the median and the 99th percentile. The same
// keystrokes are timed in a generated document of 1,000 pages as well.
#include "longtext.h"
#include "textdocgenerator.h"

#include "app/sheetform.h"
#include "documents/schemedocument.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/undoredo.h"
#include "render/sheetsettings.h"
#include "textdoc/pageelements.h"
#include "textdoc/textdescriptor.h"
#include "textdoc/textdocclasses.h"
#include "textor/paragraph.h"
#include "textor/textorelement.h"
#include "textor/textorinteractive.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kParagraphs = 10000;
constexpr int kKeystrokes = 500;

// Counts the pixels painted, to show how much of the window a keystroke repaints.
struct TPaintCounter : QObject
{
    qint64 pixels = 0;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
        }
        return false;
    }
};

// Types kKeystrokes characters into text through the window, each iteration
// from the middle of paragraph, and reports the time per keystroke; the
// document is restored through undo after each iteration.
void TimeKeystrokes(benchmark::State& state, TSheetForm& form, TSheet& sheet, TTextorElement& text,
                    TParagraph& paragraph, TUndoRedo& undo)
{
    form.resize(800, 600);
    form.show();
    QApplication::processEvents();
    form.setFocus();
    text.SetFocus(QString(), QPoint());
    TPaintCounter counter;
    form.viewport()->installEventFilter(&counter);

    std::vector<double> micros;
    micros.reserve(kKeystrokes * 4);
    for (auto _ : state) {
        text.Editor()->SetCaret(paragraph.PositionAtOffset(paragraph.Length() / 2));
        // The caret's place comes into view before the keystrokes are timed,
        // near the top of the window: the rows the typing adds stay in view.
        QApplication::processEvents();
        const QRect caret = sheet.CaretRect();
        form.BringIntoView(QRect(caret.left(), caret.top() - 2 * caret.height(), caret.width(),
                                 form.viewport()->height()));
        QApplication::processEvents();
        counter.pixels = 0;
        counter.paints = 0;
        for (int i = 0; i < kKeystrokes; ++i) {
            const QChar ch = (i % 6 == 5) ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
            const int key = ch == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + i % 26;
            const auto start = std::chrono::steady_clock::now();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&form, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&form, &release);
            // The repaint the key asked for happens here.
            QApplication::processEvents();
            const auto finish = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(finish - start).count());
        }
        state.PauseTiming();
        state.counters["painted_px_per_key"] = double(counter.pixels) / kKeystrokes;
        state.counters["paints_per_key"] = double(counter.paints) / kKeystrokes;
        while (undo.CanUndo())
            undo.Undo();
        undo.Clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&micros](double share) {
        return micros[std::min(micros.size() - 1, size_t(share * double(micros.size())))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    state.counters["viewport_px"] = double(form.viewport()->width()) * form.viewport()->height();
    form.viewport()->removeEventFilter(&counter);
}

void BM_KeystrokeInTheSheetWindow(benchmark::State& state)
{
    TLongText document(kParagraphs);
    TScheme& scheme = document.scheme;
    TUndoRedo& undo = document.undo;
    TTextorElement& text = document.text;
    TSheet& sheet = document.sheet;
    TSheetForm form;
    form.SetSheet(&scheme, &sheet);
    TParagraph* paragraph = text.Textor().FirstParagraph();
    for (int i = 0; i < kParagraphs / 2; ++i)
        paragraph = paragraph->Next();
    TimeKeystrokes(state, form, sheet, text, *paragraph, undo);
    form.SetSheet(nullptr, nullptr);
    text.SetVisualParent(nullptr);
}
BENCHMARK(BM_KeystrokeInTheSheetWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same keystrokes in a generated text document of 1,000 pages opened as
// the program opens it (its classes, its sheets), typed into the middle of the
// content of page 500.
void BM_KeystrokeInAThousandPageDocument(benchmark::State& state)
{
    static const bool registered = (RegisterProgramClasses(), true);
    (void)registered;
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("pages.tsl"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(MakeTextDocument(TTextDocumentShape{.pages = 1000})) < 0) {
        state.SkipWithError("cannot write the document");
        return;
    }
    file.close();
    TSchemeDocument document(TTextSchemeDescriptor::Instance());
    document.LoadFromFile(fileName);
    document.MakeSheets();
    TTextorElement* content = nullptr;
    int pages = 0;
    document.Scheme().Root()->ForEach([&](TNode* node) {
        if (dynamic_cast<TElement_Page*>(node))
            ++pages;
        if (!content && pages == 500)
            content = dynamic_cast<TPageContent*>(node);
    });
    if (!content || !content->Textor().FirstParagraph()) {
        state.SkipWithError("no content on page 500");
        return;
    }
    TSheetForm form;
    form.SetSheet(&document.Scheme(), document.DocumentSheet());
    TimeKeystrokes(state, form, *document.DocumentSheet(), *content,
                   *content->Textor().FirstParagraph(), document.UndoRedo());
    state.counters["pages"] = pages;
    form.SetSheet(nullptr, nullptr);
}
BENCHMARK(BM_KeystrokeInAThousandPageDocument)->Iterations(3)->Unit(benchmark::kMillisecond);

// What one repaint of the whole window costs the sheet alone: the canvas's
// picture, the elements painting into it and the copy to the target.
void BM_PaintingTheVisibleSheet(benchmark::State& state)
{
    TLongText document(kParagraphs);
    TTextorElement& text = document.text;
    TSheet& sheet = document.sheet;
    sheet.SetMaxSize(QSize(785, TSheet::kUnlimited));
    text.SetVisualParent(&sheet.SheetElement());
    sheet.Rearrange(true);
    const QRect visible(0, sheet.ContentHeight() / 2, 785, 600);
    QImage target(visible.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.translate(-visible.topLeft());
        sheet.Paint(painter, visible, 0);
    }
    text.SetVisualParent(nullptr);
}
BENCHMARK(BM_PaintingTheVisibleSheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
