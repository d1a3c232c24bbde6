// Reading, writing and freeing a large document, side by side with pugixml on
// the same bytes when it is installed, and the peak memory of "tessel-tool
// format" against a program that does the same with pugixml. pugixml serves only
// as a yardstick of what a fast reader of this kind of text achieves.

#include "markup/knot.h"
#include "markup/textencoding.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef TESSEL_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

extern char** environ;

namespace {

struct Document
{
    QByteArray bytes; // UTF-8 with byte-order mark
    int knots = 0;
};

// Texts as documents hold them: short runs of prose in several scripts, some with
// characters the writer must escape (quotes, ampersands, angle brackets, TAB, CR LF).
const char* const kTexts[] = {
    "Das Gerät prüft die Größe.",
    "The value \"%1\" is not valid & was ignored.",
    "Name\tType <see below>",
    "日本語のテキスト",
    "First line.\r\nSecond: 12 €.",
    "Click Save.",
    "Des accents : é, è, à.",
    "Плотность текста",
    "see",
    "the next page",
};

const char* const kStyles[] = {"Normal", "Heading 1", "Heading 2", "Code", "Quote", "Note"};

Document GenerateDocument()
{
    // About a million knots on 7,300 pages of 130 paragraphs, most of them one
    // "Chars" knot, every tenth a table cell holding one; each page also ends with
    // a line break knot. Written by the knot writer: TAB-indented CR LF lines.
    constexpr int kPages = 7300;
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
        benchmark::AddCustomContext(
            "document", QStringLiteral("%1 MB, %2 knots, %3 bytes per knot")
                            .arg(double(generated.bytes.size()) / 1e6, 0, 'f', 1)
                            .arg(generated.knots)
                            .arg(double(generated.bytes.size()) / generated.knots, 0, 'f', 1)
                            .toStdString());
        return generated;
    }();
    return document;
}

// Bytes the allocator has handed out and not got back.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void SetPerKnot(benchmark::State& state, const char* name, double bytes)
{
    state.counters[name] = benchmark::Counter(bytes / TheDocument().knots);
}

void BM_TesselParse(benchmark::State& state)
{
    const QByteArray& bytes = TheDocument().bytes;
    for (auto _ : state) {
        auto knot = std::make_unique<TKnot>();
        knot->LoadFromBytes(bytes);
        benchmark::DoNotOptimize(knot->FirstChildKnot());
        // Destroying the tree is not reading it (BM_TesselFree times it). glibc
        // defers part of the work of many frees to the next large allocation;
        // malloc_trim does that work now.
        state.PauseTiming();
        knot.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_TesselWrite(benchmark::State& state)
{
    TKnot knot;
    knot.LoadFromBytes(TheDocument().bytes);
    qsizetype written = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        knot.SaveToStream(buffer, TTextEncoding::Utf8);
        benchmark::DoNotOptimize(buffer.data().constData());
        written = buffer.data().size();
    }
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["written MB"] = double(written) / 1e6;
}

void BM_TesselFree(benchmark::State& state)
{
    const QByteArray& bytes = TheDocument().bytes;
    size_t treeBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const size_t before = HeapInUse();
        auto knot = std::make_unique<TKnot>();
        knot->LoadFromBytes(bytes);
        treeBytes = HeapInUse() - before;
        state.ResumeTiming();
        knot.reset();
    }
    // The tree beyond the bytes it was read from.
    SetPerKnot(state, "tree B/knot", double(treeBytes));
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

#ifdef TESSEL_HAVE_PUGIXML

// The writer's own layout as far as pugixml has it: TAB indentation, byte-order
// mark, no declaration (its lines end in LF alone).
constexpr unsigned kPugixmlFormat =
    pugi::format_indent | pugi::format_no_declaration | pugi::format_write_bom;

class TPugixmlBytes final : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override
    {
        m_bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
    QByteArray m_bytes;
};

void BM_PugixmlParse(benchmark::State& state)
{
    const QByteArray& bytes = TheDocument().bytes;
    for (auto _ : state) {
        auto document = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result result =
            document->load_buffer(bytes.constData(), size_t(bytes.size()));
        if (!result)
            state.SkipWithError(result.description());
        benchmark::DoNotOptimize(document->first_child());
        state.PauseTiming();
        document.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_PugixmlWrite(benchmark::State& state)
{
    pugi::xml_document document;
    document.load_buffer(TheDocument().bytes.constData(), size_t(TheDocument().bytes.size()));
    qsizetype written = 0;
    for (auto _ : state) {
        TPugixmlBytes writer;
        document.save(writer, "\t", kPugixmlFormat, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.m_bytes.constData());
        written = writer.m_bytes.size();
    }
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["written MB"] = double(written) / 1e6;
}

void BM_PugixmlFree(benchmark::State& state)
{
    const QByteArray& bytes = TheDocument().bytes;
    size_t treeBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const size_t before = HeapInUse();
        auto document = std::make_unique<pugi::xml_document>();
        document->load_buffer(bytes.constData(), size_t(bytes.size()));
        treeBytes = HeapInUse() - before;
        state.ResumeTiming();
        document.reset();
    }
    // pugixml keeps a copy of the bytes and points into it.
    SetPerKnot(state, "tree B/knot", double(treeBytes));
}

// The "format" of tessel-tool done with pugixml, run in a process of its own.
int PugixmlFormat(const char* in, const char* out)
{
    pugi::xml_document document;
    if (!document.load_file(in))
        return 1;
    return document.save_file(out, "\t", kPugixmlFormat, pugi::encoding_utf8) ? 0 : 1;
}

#endif // TESSEL_HAVE_PUGIXML

// Runs a program to its end with its output thrown away; its peak resident
// memory in bytes, 0 when it failed. Linux carries the peak of the process image
// that execs into the new program, so a program spawned straight from this large
// process would inherit its peak: the measuring is done by a fresh, small copy of
// this program (--peak-memory-of), whose children start from its own small image.
size_t Spawn(const std::vector<std::string>& command, struct rusage* usage)
{
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return 0;
    int status = 0;
    if (wait4(pid, &status, 0, usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return size_t(usage->ru_maxrss) * 1024;
}

// The measuring copy: runs the command and writes its peak to the result file.
int MeasurePeakMemory(const char* resultFile, int argc, char** argv)
{
    struct rusage usage = {};
    const size_t peak = Spawn(std::vector<std::string>(argv, argv + argc), &usage);
    FILE* result = std::fopen(resultFile, "w");
    if (!result)
        return 1;
    std::fprintf(result, "%zu\n", peak);
    return std::fclose(result) == 0 && peak ? 0 : 1;
}

std::string g_selfPath;

size_t PeakMemoryOf(const QTemporaryDir& dir, std::vector<std::string> command)
{
    const std::string resultFile = dir.filePath(QStringLiteral("peak")).toStdString();
    command.insert(command.begin(), {g_selfPath, "--peak-memory-of", resultFile});
    struct rusage usage = {};
    if (!Spawn(command, &usage))
        return 0;
    size_t peak = 0;
    FILE* result = std::fopen(resultFile.c_str(), "r");
    if (!result)
        return 0;
    if (std::fscanf(result, "%zu", &peak) != 1)
        peak = 0;
    std::fclose(result);
    return peak;
}

// Once per run: the programs read the document from a file and write it to another.
void BM_FormatPeakMemory(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.tsl"));
    const QString out = dir.filePath(QStringLiteral("out.tsl"));
    {
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly) || file.write(TheDocument().bytes) < 0) {
            state.SkipWithError("cannot write the document");
            return;
        }
    }
    size_t tessel = 0;
    size_t pugixml = 0;
    size_t idle = 0;
    for (auto _ : state) {
        tessel =
            PeakMemoryOf(dir, {TESSEL_TOOL_PATH, "format", in.toStdString(), out.toStdString()});
        idle = PeakMemoryOf(dir, {TESSEL_TOOL_PATH, "format", "--help"});
#ifdef TESSEL_HAVE_PUGIXML
        pugixml = PeakMemoryOf(
            dir, {g_selfPath, "--pugixml-format", in.toStdString(), out.toStdString()});
#endif
    }
    if (!tessel) {
        state.SkipWithError("tessel-tool format failed");
        return;
    }
    SetPerKnot(state, "tessel-tool B/knot", double(tessel));
    SetPerKnot(state, "idle tessel-tool B/knot", double(idle));
    if (pugixml)
        SetPerKnot(state, "pugixml B/knot", double(pugixml));
}

// Keeps the times of the runs to print the ratios to pugixml at the end.
class TRatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            m_times[run.run_name.function_name] = run.GetAdjustedCPUTime();
            for (const auto& [name, counter] : run.counters)
                m_counters[run.run_name.function_name + " " + name] = counter.value;
        }
    }

    void PrintRatios() const
    {
        // CPU time: both readers run on one thread, and other processes on the
        // machine then change the ratio less than they change the wall clock.
        std::printf("\nSame run, same bytes, CPU time (goal in brackets):\n");
        Ratio("parse speed, tessel / pugixml", "BM_PugixmlParse", "BM_TesselParse", "≥ 0.5");
        Ratio("write speed, tessel / pugixml", "BM_PugixmlWrite", "BM_TesselWrite", "≥ 0.5");
        Ratio("time to free, tessel / pugixml", "BM_TesselFree", "BM_PugixmlFree", "≤ 3");
        const auto tool = m_counters.find("BM_FormatPeakMemory tessel-tool B/knot");
        const auto pugi = m_counters.find("BM_FormatPeakMemory pugixml B/knot");
        if (tool != m_counters.end() && pugi != m_counters.end())
            std::printf("  %-40s %6.0f / %.0f B per knot = %.2f (≤ 1)\n",
                        "format peak memory, tessel / pugixml", tool->second, pugi->second,
                        tool->second / pugi->second);
    }

private:
    // numerator / denominator of the times: for speeds the anchor's time comes first.
    void Ratio(const char* what, const char* numerator, const char* denominator,
               const char* goal) const
    {
        const auto a = m_times.find(numerator);
        const auto b = m_times.find(denominator);
        if (a == m_times.end() || b == m_times.end())
            return;
        std::printf("  %-40s %.2f (%s)\n", what, a->second / b->second, goal);
    }

    std::map<std::string, double> m_times;
    std::map<std::string, double> m_counters;
};

} // namespace

// Each iteration handles the whole document; a few seconds give several of them.
BENCHMARK(BM_TesselParse)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_TesselWrite)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_TesselFree)->Unit(benchmark::kMillisecond)->Iterations(5);
#ifdef TESSEL_HAVE_PUGIXML
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PugixmlWrite)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PugixmlFree)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif
BENCHMARK(BM_CopyAndDecodeFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_FormatPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--peak-memory-of") == 0)
        return MeasurePeakMemory(argv[2], argc - 3, argv + 3);
#ifdef TESSEL_HAVE_PUGIXML
    if (argc == 4 && std::strcmp(argv[1], "--pugixml-format") == 0)
        return PugixmlFormat(argv[2], argv[3]);
#endif
    g_selfPath = QDir(QString::fromLocal8Bit(argv[0])).absolutePath().toStdString();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TheDocument(); // generated once, before the context is printed
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
