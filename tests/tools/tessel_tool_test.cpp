/*
 * Starts the tessel-tool program as a child process and checks its exit code, its two output
 * streams and the files it writes. A test puts its input into a temporary folder of its own or
 * takes a document from the source tree, hands the arguments to RunTool and compares the ToolRun
 * it gets back. Trees written by the tool are read back and compared with TreesEqual against a
 * tree built in-process. The expected exit codes are shared by the commands: 0 for success, 1 for
 * a file error or for content that saving would change, 2 for bad arguments with usage, 3 for
 * corrupt input.
 */
#include "markup/knot.h"
#include "markup/textencoding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <ostream>

namespace {

// What one finished run left behind. Both streams are kept apart because the tests check which of
// them a message went to.
struct ToolRun
{
    // Stays -1 when the process did not exit normally. No test expects that value, so a crash
    // cannot pass for one of the tool's own codes.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// GoogleTest finds this by argument-dependent lookup when a test calls
// testing::PrintToString(run), so it has to stay in the namespace of ToolRun. Without it a failure
// would show the raw bytes of the object.
void PrintTo(const ToolRun& run, std::ostream* os)
{
    *os << "exit " << run.exitCode << ", stdout \"" << run.out.toStdString() << "\", stderr \""
        << run.err.toStdString() << '"';
}

// Runs the tool to its end and collects what it printed. Failures here are recorded with EXPECT,
// since ASSERT returns without a value and cannot be used in a function that returns one; the
// calling test therefore continues and checks the returned run itself.
ToolRun RunTool(const QStringList& arguments, const QByteArray& standardInput = QByteArray())
{
    QProcess process;
    process.start(QStringLiteral(TESSEL_TOOL_PATH), arguments);
    EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    process.write(standardInput);
    // Closing the channel is the end of input for a tool that reads "-". Without it such a run
    // would wait for more bytes until the time limit below. Commands that read files just get an
    // empty input.
    process.closeWriteChannel();
    // The limit of 30 seconds, given in milliseconds, turns a hanging tool into a failed test
    // instead of a test run that never ends.
    EXPECT_TRUE(process.waitForFinished(30000)) << "tessel-tool did not finish";
    ToolRun run;
    // QProcess::exitCode is meaningful only after a normal exit, so a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Returns the whole file unchanged, with no text decoding. If it cannot be opened, the failure is
// recorded and the result is empty.
QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

// Writes the bytes as given, so a test controls the encoding, the byte-order mark and the line
// ends. The file is closed on return and so complete before the tool starts. ASSERT leaves only
// this helper, not the test that called it.
void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Formats an attribute for a failure message. A bare attribute gives just its name, an empty value
// gives x="", so the two can be told apart in the message.
std::string Describe(const TKnotParam& param)
{
    std::string text = param.Name().toStdString();
    if (param.Kind() != TKnotValueKind::None)
        text += "=\"" + param.Text().toStdString() + '"';
    return text;
}

// Compares name, own options, attributes (name, kind, text, order) and children,
// walking both trees side by side; the message names the first difference by path.
testing::AssertionResult TreesEqual(const TKnot& expected, const TKnot& actual)
{
    const TKnot* e = &expected;
    const TKnot* a = &actual;
    // Both walks advance one knot per round. Since the child counts are compared at each knot
    // before going on, the trees have the same shape up to here and both pointers become null in
    // the same round.
    while (e && a) {
        const std::string where = " at " + e->Path().toStdString();
        if (e->Name() != a->Name())
            return testing::AssertionFailure()
                   << "name \"" << a->Name().toStdString() << "\" instead of \""
                   << e->Name().toStdString() << '"' << where;
        // Options count as part of the tree: two trees with equal names and attributes still
        // differ here if they would be written differently.
        if (e->OwnOptions() != a->OwnOptions())
            return testing::AssertionFailure() << "own options " << a->OwnOptions()
                                               << " instead of " << e->OwnOptions() << where;
        const TKnotParam* ep = e->FirstAttribute();
        const TKnotParam* ap = a->FirstAttribute();
        // Stops at the end of the shorter list. Attributes are paired by position, so the same
        // attributes in another order are a difference.
        for (; ep && ap; ep = ep->Next(), ap = ap->Next())
            if (ep->Name() != ap->Name() || ep->Kind() != ap->Kind() || ep->Text() != ap->Text())
                return testing::AssertionFailure()
                       << "attribute " << Describe(*ap) << " instead of " << Describe(*ep) << where;
        // At most one of the two is still set here: a rest in ep is missing from the actual knot,
        // a rest in ap is too much.
        if (ep || ap)
            return testing::AssertionFailure() << (ep ? "missing attribute " + Describe(*ep)
                                                      : "extra attribute " + Describe(*ap))
                                               << where;
        // Has to come before the step to the next knots. With unequal counts the walks would pair
        // knots from different places and report a misleading difference later.
        if (e->ChildCount() != a->ChildCount())
            return testing::AssertionFailure()
                   << a->ChildCount() << " children instead of " << e->ChildCount() << where;
        // The root is passed as the limit of the walk, so a root that has siblings of its own
        // would not lead out of the compared tree. The casts are needed because the step returns
        // the base class of knots.
        e = static_cast<const TKnot*>(e->NextInTree(&expected));
        a = static_cast<const TKnot*>(a->NextInTree(&actual));
    }
    return testing::AssertionSuccess();
}

// Knots the writer leaves out under koSkipEmpty, so that the expected tree is
// what must read back.
void RemoveEmptyChildren(TKnot& knot)
{
    for (TKnot* child = knot.FirstChildKnot(); child;) {
        // Fetched before the child may be deleted, as its sibling link is gone afterwards.
        TKnot* next = child->NextSiblingKnot();
        // Emptiness is asked before the child's own children are pruned. A knot that loses all its
        // children in the recursion therefore remains in the tree.
        if (child->IsEmpty())
            delete child;
        else
            RemoveEmptyChildren(*child);
        child = next;
    }
}

// Nested knots, an empty knot, a list with an empty item, a bare attribute, and
// values with TAB, LF, CR, quotes, ampersands, angle brackets, a slash, spaces,
// non-ASCII and a character outside the BMP.
const char kFixture[] = "<Doc title=\"Grüße €\" bare lang=日本語>"
                        "<Page n=\"1\" text=\"tab\there &quot;quoted&quot; a&amp;b &lt;x&gt;\""
                        " lines=\"one&#10;two&#13;three\" path=\"C:/x y\">"
                        "<Chars v=\"'single' &amp;amp; = ;\" emoji=\"\xF0\x9F\x98\x80\"/>"
                        "<Empty/>"
                        "</Page>"
                        "<List><Item a=\"&#1;\"/><Item/></List>"
                        "<Deep><Deeper><Deepest z=\"Z\"/></Deeper></Deep>"
                        "</Doc>";

// Fills the knot from kFixture and insists that the fixture itself is well-formed; otherwise later
// comparisons would test the parser's recovery instead of the tool.
void ParseFixture(TKnot& knot)
{
    knot.ParseText(QString::fromUtf8(kFixture));
    ASSERT_FALSE(knot.IsCorrupt());
}

// Gives each test a temporary folder of its own, which is deleted with the fixture object. Tests
// can thus reuse names such as doc.tsl and can check that an output file was not created.
class TesselTool : public testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes to paths in
    // a folder that does not exist.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// Formats the fixture 20 times, five output encodings by four option sets, and reads each output
// back. The fixture holds Japanese text and an emoji, and the trees must match also where the
// input or the output is ANSI.
TEST_F(TesselTool, FormatRoundTripsEveryEncodingAndOptionSet)
{
    struct Encoding
    {
        const char* name;
        TTextEncoding encoding;
        // The bytes the output must begin with. Their number also tells where the markup itself
        // starts.
        QByteArray bom;
    };
    const Encoding encodings[] = {
        {"utf8", TTextEncoding::Utf8, "\xEF\xBB\xBF"},
        {"utf8-nobom", TTextEncoding::Utf8NoBom, ""},
        {"utf16le", TTextEncoding::Utf16LE, "\xFF\xFE"},
        {"utf16be", TTextEncoding::Utf16BE, "\xFE\xFF"},
        {"ansi", TTextEncoding::Ansi, ""},
    };
    // Sets that change the form of the output in different ways. The value 0 is the plain form;
    // koUnquoted is combined with nothing else, so a failure there points to the quoting of
    // values.
    const TKnotOptions optionSets[] = {0, kSettingsTreeOptions, koList | koSameLine, koUnquoted};
    TKnot fixture;
    ParseFixture(fixture);
    const int count = int(std::size(encodings));
    for (int i = 0; i < count; ++i) {
        const Encoding& encoding = encodings[i];
        // The input is in another encoding than the output, so reading is covered too.
        const Encoding& inputEncoding = encodings[(i + 1) % count];
        // One input serves all four option sets of an output encoding. With five encodings, i = 0
        // writes UTF-8 from an input without a byte-order mark, and i = 4 wraps around to write
        // ANSI from UTF-8 with one.
        const QString input = FilePath(QStringLiteral("in-%1.tsl").arg(i));
        fixture.SaveToFile(input, inputEncoding.encoding);
        for (const TKnotOptions options : optionSets) {
            SCOPED_TRACE(testing::Message() << "from " << inputEncoding.name << " to "
                                            << encoding.name << ", options " << options);
            const QString output = FilePath(QStringLiteral("out-%1-%2.tsl").arg(i).arg(options));
            const ToolRun run = RunTool({QStringLiteral("format"), QStringLiteral("--options"),
                                         QString::number(options), QStringLiteral("--encoding"),
                                         QString::fromLatin1(encoding.name), input, output});
            // Fatal, because without a successful run there is no output file to examine below.
            ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run);
            EXPECT_TRUE(run.out.isEmpty());

            const QByteArray bytes = ReadBytes(output);
            EXPECT_TRUE(bytes.startsWith(encoding.bom));
            // The first byte after the mark belongs to "<", which is 3C 00 in UTF-16LE, 00 3C in
            // UTF-16BE and 3C in the 8-bit encodings. This catches a wrong byte order as well as a
            // mark where none belongs, which would put EF at index 0.
            EXPECT_EQ(bytes.at(encoding.bom.size()),
                      encoding.encoding == TTextEncoding::Utf16BE ? '\0' : '<');

            // The expected tree starts as a copy, since the fixture is used again for the other
            // option sets and must not be pruned or changed.
            TKnot expected;
            expected.Assign(fixture);
            expected.SetTreeOptions(options);
            // The writer drops empty knots under this option, so they must go from the expected
            // tree too. Sets without koSkipEmpty have to keep them.
            if (options & koSkipEmpty)
                RemoveEmptyChildren(expected);
            // No options are set on this knot. The own options TreesEqual compares must therefore
            // come out of the file.
            TKnot actual;
            actual.LoadFromFile(output);
            EXPECT_FALSE(actual.IsCorrupt());
            EXPECT_TRUE(TreesEqual(expected, actual));
        }
    }
}

// "-" stands for standard input as IN and for standard output as OUT. The input is UTF-16LE and no
// --encoding is given, so the run also shows that the output encoding does not follow the input:
// it is expected to be TTextEncoding::Utf8.
TEST_F(TesselTool, FormatWritesStandardOutputAndReadsStandardInput)
{
    TKnot fixture;
    ParseFixture(fixture);
    const ToolRun run =
        RunTool({QStringLiteral("format"), QStringLiteral("-"), QStringLiteral("-")},
                EncodeMarkupText(fixture.AsMarkup(), TTextEncoding::Utf16LE));
    ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run);
    // Compared byte for byte, which also fails if the tool mixes any message of its own into the
    // output.
    EXPECT_EQ(run.out, EncodeMarkupText(fixture.AsMarkup(), TTextEncoding::Utf8));
}

// Exit code 3 reports the corrupt input, yet the output is still written and is itself
// well-formed.
TEST_F(TesselTool, FormatWritesWhatACorruptInputHolds)
{
    const QString input = FilePath(QStringLiteral("corrupt.tsl"));
    WriteBytes(input, "<a x=\"1\"><b y=\"2\">text <c/>");
    const QString output = FilePath(QStringLiteral("out.tsl"));
    const ToolRun run = RunTool({QStringLiteral("format"), input, output});
    EXPECT_EQ(run.exitCode, 3) << testing::PrintToString(run);
    TKnot written;
    written.LoadFromFile(output);
    EXPECT_FALSE(written.IsCorrupt());
    TKnot expected;
    // What can be saved from the input: the knots a and b, open at its end, are closed, c remains
    // the child of b, and the loose word "text" is dropped.
    expected.ParseText(u"<a x=\"1\"><b y=\"2\"><c/></b></a>");
    EXPECT_TRUE(TreesEqual(expected, written));
}

// Covers errors on both sides, an input that cannot be read and an output that cannot be created.
// The message must go to standard error and name the file concerned, so a format error tells which
// of its two files failed.
TEST_F(TesselTool, FileErrorsExitWithOneAndAMessage)
{
    const QString input = FilePath(QStringLiteral("in.tsl"));
    WriteBytes(input, "<a/>");
    const QString missing = FilePath(QStringLiteral("missing.tsl"));
    const QString inMissingFolder = FilePath(QStringLiteral("no-such-folder/out.tsl"));
    struct Case
    {
        const char* name;
        QStringList arguments;
        QString named; // the file the message must name
    };
    const Case cases[] = {
        {"format of a missing input",
         {QStringLiteral("format"), missing, FilePath(QStringLiteral("out.tsl"))},
         missing},
        {"paths of a missing input", {QStringLiteral("paths"), missing}, missing},
        {"output in a missing folder",
         {QStringLiteral("format"), input, inMissingFolder},
         inMissingFolder},
        {"output is a folder", {QStringLiteral("format"), input, m_dir.path()}, m_dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << testing::PrintToString(run);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.named)) << run.err.toStdString();
    }
    // Only the first case names this path as its output. A missing input must be noticed before
    // the output is created.
    EXPECT_FALSE(QFile::exists(FilePath(QStringLiteral("out.tsl"))));
}

// Mistakes in the command line are told apart from file errors by exit code 2. The input exists
// and is valid, so a run that overlooked the mistake could succeed and would be caught by the exit
// code.
TEST_F(TesselTool, BadArgumentsExitWithTwoAndUsage)
{
    const QString input = FilePath(QStringLiteral("in.tsl"));
    WriteBytes(input, "<a/>");
    const QString output = FilePath(QStringLiteral("out.tsl"));
    const QString format = QStringLiteral("format");
    const QString paths = QStringLiteral("paths");
    const QString options = QStringLiteral("--options");
    struct Case
    {
        const char* name;
        QStringList arguments;
    };
    // Options are limited to 16 bits, so 65535 is the largest value and 65536 the first one
    // refused. The last case shows that an option known to one command is still an error for
    // another.
    const Case cases[] = {
        {"no command", {}},
        {"unknown command", {QStringLiteral("fromat"), input, output}},
        {"format without OUT", {format, input}},
        {"format with a third file", {format, input, output, output}},
        {"paths without IN", {paths}},
        {"options not a number", {format, options, QStringLiteral("abc"), input, output}},
        {"options negative", {format, options, QStringLiteral("-1"), input, output}},
        {"options above 16 bits", {format, options, QStringLiteral("65536"), input, output}},
        {"options without value", {format, input, output, options}},
        {"unknown encoding", {format, QStringLiteral("--encoding=latin1"), input, output}},
        {"unknown option", {format, QStringLiteral("--quiet"), input, output}},
        {"encoding for paths",
         {paths, QStringLiteral("--encoding"), QStringLiteral("utf8"), input}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(run);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
    // All cases share one output path, so a single check at the end covers them: no rejected
    // command line may have written it.
    EXPECT_FALSE(QFile::exists(output));
}

// Help that was asked for is a success: it goes to standard output with code 0, while usage shown
// for a mistake goes to standard error with code 2.
TEST_F(TesselTool, HelpGoesToStandardOutput)
{
    // The last case has no OUT, which alone would be an error; --help takes precedence over it.
    const QStringList cases[] = {
        {QStringLiteral("--help")},
        {QStringLiteral("format"), QStringLiteral("--help")},
        {QStringLiteral("paths"), QStringLiteral("--help")},
        {QStringLiteral("format"), QStringLiteral("in"), QStringLiteral("--help")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(run);
        EXPECT_TRUE(run.out.startsWith("Usage: tessel-tool")) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty());
    }
}

// Checks the listing byte for byte. Control characters and backslashes are escaped so that each
// knot and each attribute takes exactly one line whatever its value holds.
TEST_F(TesselTool, PathsEscapeValuesAndMarkCorruptInput)
{
    struct Case
    {
        const char* name;
        QByteArray input;
        int exitCode;
        QByteArray listing;
    };
    const Case cases[] = {
        {"escapes",
         "<r tab=\"a\tb\" back=\"c:\\x\" bare ctl=\"&#1;&#127;&#133;&#10;&#13;\" empty=\"\""
         " text=\"Grüße € &quot;&amp;&lt;\" pair=\"&#55357;&#56832;\" lone=\"&#55296;x\">"
         "<k/><k e=\"1\"/></r>",
         0,
         "r\n"
         "r.tab=a\\tb\n"
         "r.back=c:\\\\x\n"
         "r.bare\n"
         "r.ctl=\\x01\\x7F\\x85\\n\\r\n"
         "r.empty=\n"
         "r.text=Grüße € \"&<\n"
         "r.pair=\xF0\x9F\x98\x80\n"
         "r.lone=\\uD800x\n"
         "r.k\n"
         "r.k\n"
         "r.k.e=1\n"},
        {"corrupt", "<r a=1><s>text", 3, "r\nr.a=1\nr.s\ncorrupt\n"},
        {"nothing readable", "no markup", 3, "\ncorrupt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool({QStringLiteral("paths"), QStringLiteral("-")}, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << testing::PrintToString(run);
        EXPECT_EQ(run.out, c.listing);
    }
}

// The tool builds paths while walking; they must be the ones TKnot::Path gives,
// list indexes included.
TEST_F(TesselTool, PathsMatchKnotPaths)
{
    // Has repeated names at two depths, as children of a list and as the two x knots, and knots
    // followed by a return to a higher level, where a path built while walking must be shortened
    // correctly.
    const char markup[] = "<root a=\"1\"><list><item/><item b=\"2\"><sub/><sub c/></item>"
                          "<item/></list><tail><x><y><z/></y></x><x/></tail></root>";
    const QString input = FilePath(QStringLiteral("in.tsl"));
    WriteBytes(input, markup);
    // Without options equal siblings share a path; koList brings the list indexes in. The same
    // value is set on the tree here and passed to the tool below, otherwise the two would build
    // different paths.
    for (const TKnotOptions options : {TKnotOptions(0), TKnotOptions(koList)}) {
        SCOPED_TRACE(testing::Message() << "options " << options);
        TKnot knot;
        knot.ParseText(QString::fromLatin1(markup));
        knot.SetTreeOptions(options);
        QByteArray expected;
        // Visits a knot before its children, the order in which the tool has to list them. The
        // attributes of a knot follow its own line directly.
        for (const TNode* node = &knot; node; node = node->NextInTree(&knot)) {
            const auto* at = static_cast<const TKnot*>(node);
            expected += at->Path().toUtf8() + '\n';
            for (const TKnotParam* param = at->FirstAttribute(); param; param = param->Next()) {
                expected += (at->Path() + u'.' + param->Name()).toUtf8();
                // The values here are plain digits, so the text can be used as it is; a value with
                // control characters or backslashes would need the escapes the tool applies.
                if (param->Kind() != TKnotValueKind::None)
                    expected += '=' + param->Text().toUtf8();
                expected += '\n';
            }
        }
        const ToolRun run = RunTool({QStringLiteral("paths"), QStringLiteral("--options"),
                                     QString::number(options), input});
        EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(run);
        EXPECT_EQ(run.out, expected);
    }
}

} // namespace

namespace {

// Elements of unknown kinds must survive a load and save with nothing lost, so check exits with 0
// and keeps standard error empty. The cases differ in form, with and without byte-order mark,
// indentation and quotes around entities, because a different layout of the same tree must not
// count as a loss. Standard output is left unchecked, as a version notice may appear there on
// success.
TEST_F(TesselTool, CheckKeepsEveryWellFormedDocumentOfUnknownElements)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"canonical",
         "\xEF\xBB\xBF<Doc FormatVersion=\"1.2\">\r\n\t<Para Text=\"a&amp;b&#9;c\" bare>"
         "\r\n\t\t<Sub x=\"&quot;q&quot; &lt;\"/>\r\n\t</Para>\r\n\t<Empty/>\r\n</Doc>\r\n"},
        {"no version, one line",
         "<Doc><Para Text=\"Grüße\"><Sub/></Para><Table><Row/></Table></Doc>"},
        {"newer version", "<Doc FormatVersion=\"1.3\"><Future kind=\"x\"/></Doc>"},
        {"utf-16", EncodeMarkupText(u"<Doc><P t=\"日本語\"/></Doc>", TTextEncoding::Utf16BE)},
        {"sample", ReadBytes(QStringLiteral(TESSEL_SOURCE_DIR "/samples/welcome.tsl"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = FilePath(QStringLiteral("doc.tsl"));
        WriteBytes(path, c.bytes);
        const ToolRun run = RunTool({QStringLiteral("check"), path});
        EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(run);
        EXPECT_TRUE(run.err.isEmpty()) << testing::PrintToString(run);
    }
}

// Tells apart three outcomes: an attribute nobody read means a changed file and code 1, corrupt
// input means 3, and a newer format version is only mentioned and keeps code 0.
TEST_F(TesselTool, CheckSaysWhatWouldBeLost)
{
    struct Case
    {
        const char* name;
        const char* markup;
        int exitCode;
        const char* out;
        const char* errContains;
    } cases[] = {
        {"unread root attribute", "<Doc Extra=\"x\"><P/></Doc>", 1,
         "2 Attribute \"Doc.Extra\" was not read\n", "would change on saving"},
        {"corrupt", "<Doc><P a=\"1\"/><Q", 3, "2 Data provided are corrupt\n", ""},
        {"newer version", "<Doc FormatVersion=\"2.0\"/>", 0,
         "2 The format of\u00A0the data provided is\u00A0of\u00A0a\u00A0newer version\u00A0— "
         "perhaps you should update the program version\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = FilePath(QStringLiteral("doc.tsl"));
        WriteBytes(path, c.markup);
        const ToolRun run = RunTool({QStringLiteral("check"), path});
        EXPECT_EQ(run.exitCode, c.exitCode) << testing::PrintToString(run);
        // The whole output is compared, so an additional message fails the test too.
        EXPECT_EQ(run.out, QByteArray(c.out));
        EXPECT_TRUE(run.err.contains(c.errContains)) << testing::PrintToString(run);
    }
    // Check uses the codes of the other commands for a missing file and a missing argument.
    EXPECT_EQ(RunTool({QStringLiteral("check"), FilePath(QStringLiteral("none.tsl"))}).exitCode, 1);
    EXPECT_EQ(RunTool({QStringLiteral("check")}).exitCode, 2);
}

// Expects one line per text, a number and the text separated by a tab.
TEST_F(TesselTool, StringsListTheTextsOfALanguageWithTheFallback)
{
    const ToolRun english = RunTool({QStringLiteral("strings")});
    ASSERT_EQ(english.exitCode, 0) << testing::PrintToString(english);
    const QList<QByteArray> lines = english.out.split('\n');
    // A lower bound rather than the exact count, so texts can be added without touching the test.
    // It still notices a table that was not loaded or was cut short.
    EXPECT_GT(lines.size(), 400);
    EXPECT_TRUE(lines.contains("2077\tFile not found: %1"));
    for (const QByteArray& line : lines)
        EXPECT_FALSE(line.contains('\r')) << line.toStdString(); // control characters are escaped

    // No German table ships: every text falls back to English.
    const ToolRun german =
        RunTool({QStringLiteral("strings"), QStringLiteral("--language"), QStringLiteral("DEU")});
    EXPECT_EQ(german.exitCode, 0);
    // Equality of the whole output shows that the fallback covers each text and keeps the order.
    EXPECT_EQ(german.out, english.out);
    // A code for which no language is known is a bad argument, unlike DEU, which is known and
    // merely has no table.
    EXPECT_EQ(RunTool({QStringLiteral("strings"), QStringLiteral("--language=XYZ")}).exitCode, 2);
}

} // namespace

namespace {

// The document's elements belong to no particular class, and render must still show them. The
// width comes from the option, the height from the content, so only a lower bound is checked for
// it.
TEST_F(TesselTool, RenderPaintsAnyDocumentIntoAPicture)
{
    const QString document = FilePath(QStringLiteral("doc.tsl"));
    WriteBytes(document,
               "<Doc><Heading Text=\"Chapter\"/><Para Text=\"Some text\"><Sub/></Para></Doc>");
    const QString picture = FilePath(QStringLiteral("doc.png"));
    const ToolRun run =
        RunTool({QStringLiteral("render"), document, picture, QStringLiteral("--width"),
                 QStringLiteral("320"), QStringLiteral("--font-size"), QStringLiteral("Great")});
    ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run);
    QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 320);
    EXPECT_GT(image.height(), 40);

    // A missing picture argument and a width of 5, which is too small, are both argument errors
    // with code 2; a missing document is a file error with code 1.
    EXPECT_EQ(RunTool({QStringLiteral("render"), document}).exitCode, 2);
    EXPECT_EQ(RunTool({QStringLiteral("render"), document, picture, QStringLiteral("--width"),
                       QStringLiteral("5")})
                  .exitCode,
              2);
    EXPECT_EQ(
        RunTool({QStringLiteral("render"), FilePath(QStringLiteral("none.tsl")), picture}).exitCode,
        1);
}

// The height is the evidence for the layout: the bounds leave room for differences between fonts
// but not for the many lines that markup would take.
TEST_F(TesselTool, RenderLaysCommentsOutAsText)
{
    const QString document = QStringLiteral(TESSEL_SOURCE_DIR "/tests/library/fixtures/signs.tsl");
    const QString picture = FilePath(QStringLiteral("signs.png"));
    const ToolRun run = RunTool({QStringLiteral("render"), document, picture,
                                 QStringLiteral("--width"), QStringLiteral("600")});
    ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run);
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 600);
    // Two comments of one line each and a placeholder between them; shown as
    // markup, the comments alone would take nine lines.
    EXPECT_GT(image.height(), 50);
    EXPECT_LT(image.height(), 120);
    // Counts pixels darker than gray 160, where white is 255; each comparison adds 1 or 0. At 600
    // pixels wide and more than 50 high the picture has over 30,000 pixels, so the 500 asked for
    // below are less than two percent.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 160;
    EXPECT_GT(ink, 500); // text, frames and signs, not a blank page
}

} // namespace

namespace {

// Uses the height in the same way: the lower bound fails if frames are missing, the upper one if
// they fall back to markup lines.
TEST_F(TesselTool, RenderLaysLogicFramesOutByTheirTitles)
{
    const QString document =
        QStringLiteral(TESSEL_SOURCE_DIR "/tests/library/fixtures/logicframes.tsl");
    const QString picture = FilePath(QStringLiteral("logicframes.png"));
    const ToolRun run = RunTool({QStringLiteral("render"), document, picture,
                                 QStringLiteral("--width"), QStringLiteral("800")});
    ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run);
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // Four frames (one collapsed) and a comment; shown as markup, the 38 lines
    // of the file would take far more.
    EXPECT_GT(image.height(), 120);
    EXPECT_LT(image.height(), 320);
}

} // namespace

namespace {

// Names prints tab-separated lines: "item" for a name that can be referred to, "value" for what a
// name shows, and "ref" for a reference with its target. A reference that finds nothing has "-" as
// its key and a message, but is no error of the command, so the code stays 0.
TEST_F(TesselTool, NamesListWhatReferencesFindAndFailLikeTheOtherCommands)
{
    struct Case
    {
        const char* name;
        const char* markup;
        int exitCode;
        // Only the lines that follow the built-in values, which are the same for each case and are
        // put in front below.
        const char* out;
    } cases[] = {
        {"references to nothing report it",
         "<Doc><TReferenceElement Value=\"Total\"/><Comment><Chars Value=\"x\"/></Comment>"
         "<TReferenceElement Value=\"a\tb\"/></Doc>",
         0,
         "ref\t6\tTotal\t-\t-\tElement \"Total\" not found or is not allowed in the editor\n"
         "ref\t8\ta\\tb\t-\t-\tElement \"a\\tb\" not found or is not allowed in the editor\n"},
        {"a document without names lists nothing", "<Doc><Future kind=\"x\"/></Doc>", 0, ""},
        {"corrupt markup lists what was read", "<Doc><TReferenceElement Value=\"x\"/><Q", 3,
         "ref\t6\tx\t-\t-\tElement \"x\" not found or is not allowed in the editor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = FilePath(QStringLiteral("doc.tsl"));
        WriteBytes(path, c.markup);
        const ToolRun run = RunTool({QStringLiteral("names"), path});
        EXPECT_EQ(run.exitCode, c.exitCode) << testing::PrintToString(run);
        // Every document holds the values of its own file.
        const QByteArray values =
            "item\tDoc\tSourcePath\t3\tTSchemeSourcePathValueElement\tpublic\tok\t0\n"
            "item\tDoc\tSourceName\t4\tTSchemeSourceNameValueElement\tpublic\tok\t0\n"
            "value\tSourcePath\t3\t" +
            (QFileInfo(path).absolutePath() + u'/').toUtf8() + "\nvalue\tSourceName\t4\tdoc\n";
        // SourcePath is the folder with a closing slash and SourceName the file name without its
        // extension, so doc.tsl gives "doc". They are listed even for corrupt input.
        EXPECT_EQ(run.out, values + QByteArray(c.out)) << testing::PrintToString(run);
    }
    EXPECT_EQ(RunTool({QStringLiteral("names"), FilePath(QStringLiteral("none.tsl"))}).exitCode, 1);
    EXPECT_EQ(RunTool({QStringLiteral("names")}).exitCode, 2);
    const ToolRun help = RunTool({QStringLiteral("names"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("item NAMESPACE NAME KEY CLASS VISIBILITY STATE USES"));
    EXPECT_TRUE(help.out.contains("ref ELEMENT-ID TEXT KEY CYCLIC MESSAGE"));
}

} // namespace

namespace {

// Problems with names are reported in the lines themselves and leave the exit code at 0.
TEST_F(TesselTool, NamesTellClashingReservedAndPrivateNamesTheirUsesAndCycles)
{
    const QString path = FilePath(QStringLiteral("doc.tsl"));
    // "Total" and "total" differ only in case and must clash. The first one refers to itself from
    // inside its own value, which makes the cycle. The private name SourcePath collides with a
    // built-in one.
    WriteBytes(path, "<Doc><Text><Name Value=\"Total\"/><Value><Substitution Value=\"Total\"/>"
                     "</Value></Text><Text><Name Value=\"total\"/><Value>"
                     "<Substitution Value=\"SourceName\"/></Value></Text>"
                     "<Text Visibility=\"Private\"><Name Value=\"SourcePath\"/></Text></Doc>");
    const ToolRun run = RunTool({QStringLiteral("names"), path});
    ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run);
    // Both clashing items are marked duplicate, but the reference leads to the first, key 7, which
    // alone has a use counted. The reference to SourceName raises the uses of key 4 to 1. When a
    // reference has two problems, both messages stand in its last field, separated by a semicolon.
    const QByteArray expected =
        "item\tDoc\tSourcePath\t3\tTSchemeSourcePathValueElement\tpublic\tok\t0\n"
        "item\tDoc\tSourceName\t4\tTSchemeSourceNameValueElement\tpublic\tok\t1\n"
        "item\tDoc\tTotal\t7\tTElement_Text\tpublic\tduplicate\t1\n"
        "item\tDoc\ttotal\t12\tTElement_Text\tpublic\tduplicate\t0\n"
        "item\tDoc\tSourcePath\t17\tTElement_Text\tprivate\treserved\t0\n"
        "value\tSourcePath\t3\t" +
        (QFileInfo(path).absolutePath() + u'/').toUtf8() +
        "\nvalue\tSourceName\t4\tdoc\n"
        "ref\t10\tTotal\t7\tcyclic\tReference to\u00A0the element with the duplicate "
        "name\u00A0\u2014 you immediately need to\u00A0give elements different names, otherwise "
        "the reference may point to\u00A0another element; Cyclical reference\n"
        "ref\t15\tSourceName\t4\t-\t-\n";
    EXPECT_EQ(run.out, expected) << testing::PrintToString(run);
}

// Connects one file that exists and one that does not. RunTool sets no working directory, so
// lib.tsl has to be found by way of the folder of main.tsl.
TEST_F(TesselTool, NamesListTheInsideValuesAndWhatFileConnectionsShow)
{
    WriteBytes(FilePath(QStringLiteral("lib.tsl")),
               "<Doc><Text><Name Value=\"Greeting\"/><Value><Chars Value=\"Hi\"/></Value></Text>"
               "<Text Visibility=\"Private\"><Name Value=\"Secret\"/></Text></Doc>");
    const QString main = FilePath(QStringLiteral("main.tsl"));
    WriteBytes(main, "<Doc><FileConnection FileName=\"lib.tsl\"/><FileConnection "
                     "FileName=\"missing.tsl\"/><Text><Name Value=\"Welcome\"/><Value>"
                     "<Substitution Value=\"lib.Greeting\"/><Substitution Value=\"lib.Secret\"/>"
                     "</Value></Text></Doc>");
    const ToolRun run = RunTool({QStringLiteral("names"), main});
    // Neither the missing connected file nor the reference to a private name makes the command
    // fail.
    ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run);
    const QString folder = QFileInfo(main).absolutePath() + u'/';
    QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    // Returns the key of an item, or an empty string if the name is not listed. The tab after the
    // name keeps a name from matching a longer one that begins with it. Counted from 0, the fields
    // are "item", namespace, name and key, hence section 3.
    auto keyOf = [&lines](const QString& name) {
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("item\tDoc\t") + name + u'\t'))
                return line.section(u'\t', 3, 3);
        return QString();
    };
    // Keys of connected names are the connection's id, ".", and the key there.
    const QString greeting = keyOf(QStringLiteral("lib.Greeting"));
    // The part before the dot: a key such as 6.7 gives 6. Ids are not written into the test, as
    // they depend on how many elements come before.
    const QString connectionId = greeting.section(u'.', 0, 0);
    EXPECT_EQ(greeting.count(u'.'), 1) << run.out.toStdString();
    // Names from the same file must share the id of its connection, the built-in ones included.
    EXPECT_TRUE(keyOf(QStringLiteral("lib.SourceName")).startsWith(connectionId + u'.'));
    // A private name is not visible through a connection, so it must not be listed at all.
    EXPECT_TRUE(keyOf(QStringLiteral("lib.Secret")).isEmpty());
    // A connection to a missing file is a name that shows nothing.
    EXPECT_FALSE(keyOf(QStringLiteral("missing")).isEmpty());
    // Each file has its own SourceName: "main" under the plain name and "lib" under the connected
    // one, so one must not hide the other.
    EXPECT_TRUE(lines.contains(QStringLiteral("value\tSourceName\t4\tmain")));
    EXPECT_TRUE(lines.contains(QStringLiteral("value\tSourcePath\t3\t") + folder));
    EXPECT_TRUE(lines.contains(QStringLiteral("value\tlib.SourceName\t%1\tlib")
                                   .arg(keyOf(QStringLiteral("lib.SourceName")))));
    // Collected over all lines, because the ids in the second field of a "ref" line are not known
    // here.
    bool greetingFound = false, secretMissing = false;
    for (const QString& line : lines) {
        // Sections 2 to 3 are the text and the key with the tab between them. The key must equal
        // the one on the item line, which proves that the reference reached that very item. A
        // private target leaves "-" there.
        greetingFound |= line.startsWith(QStringLiteral("ref\t")) &&
                         line.section(u'\t', 2, 3) == QStringLiteral("lib.Greeting\t") + greeting;
        secretMissing |= line.startsWith(QStringLiteral("ref\t")) &&
                         line.section(u'\t', 2, 3) == QStringLiteral("lib.Secret\t-");
    }
    EXPECT_TRUE(greetingFound) << run.out.toStdString();
    EXPECT_TRUE(secretMissing) << run.out.toStdString();
}

} // namespace

namespace {

// With the program's own classes any attribute or element they fail to read would be reported, so
// empty standard output means the sample is fully understood. Standard error need not be empty;
// only lines with the tool's own prefix count as a failure.
TEST_F(TesselTool, CheckWithTheProgramsClassesFindsTheSampleClean)
{
    const ToolRun run = RunTool({QStringLiteral("check"), QStringLiteral("--program-classes"),
                                 QStringLiteral(TESSEL_SOURCE_DIR "/samples/welcome.tsl")});
    EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(run);
    EXPECT_TRUE(run.out.isEmpty()) << testing::PrintToString(run);
    EXPECT_FALSE(run.err.contains("tessel-tool:")) << testing::PrintToString(run);
}

// Known classes read only what they know, so check can name what is left over. An attribute is
// reported by its path, an element by its name.
TEST_F(TesselTool, CheckWithTheProgramsClassesReportsWhatTheyLeaveUnread)
{
    // A page with an attribute pages do not have, and an element of no known
    // class; the rest is what the program writes.
    const QString path = FilePath(QStringLiteral("unread.tsl"));
    WriteBytes(path, "\xEF\xBB\xBF<Text FormatVersion=\"1.2\">\r\n"
                     "\t<Page Extra=\"x\">\r\n"
                     "\t\t<Name Value=\"P\"/>\r\n"
                     "\t\t<Content>\r\n"
                     "\t\t\t<Chars Value=\"a\"/>\r\n"
                     "\t\t</Content>\r\n"
                     "\t</Page>\r\n"
                     "\t<Br/><Gadget/>\r\n"
                     "</Text>\r\n");
    const ToolRun run =
        RunTool({QStringLiteral("check"), QStringLiteral("--program-classes"), path});
    EXPECT_EQ(run.exitCode, 1) << testing::PrintToString(run);
    EXPECT_TRUE(run.out.contains("not read: Text.Page.Extra\n")) << testing::PrintToString(run);
    EXPECT_TRUE(run.out.contains("not read: element \"Gadget\"")) << testing::PrintToString(run);
    // The attribute is lost on saving: its line is the one difference.
    EXPECT_TRUE(run.err.contains("- line 2: <Page Extra=\"x\">\n+ line 2: <Page>\n"))
        << testing::PrintToString(run);
    // The two are the attribute Extra and the element Gadget.
    EXPECT_TRUE(run.err.contains("left 2 knots and attributes unread"))
        << testing::PrintToString(run);

    // Without the option the page is an unknown element that keeps everything.
    EXPECT_EQ(RunTool({QStringLiteral("check"), path}).exitCode, 0);
    // The option is a plain switch; giving it a value is an argument error.
    EXPECT_EQ(
        RunTool({QStringLiteral("check"), QStringLiteral("--program-classes=1"), path}).exitCode,
        2);
}

// Renders the same document twice, once with and once without the program's classes, and compares
// the sizes of the pictures rather than their pixels, which would depend on the fonts installed.
TEST_F(TesselTool, RenderWithTheProgramsClassesPaintsTheSampleAsTheProgramShowsIt)
{
    const QString document = QStringLiteral(TESSEL_SOURCE_DIR "/samples/welcome.tsl");
    const QString generic = FilePath(QStringLiteral("generic.png"));
    const QString program = FilePath(QStringLiteral("program.png"));
    ASSERT_EQ(RunTool({QStringLiteral("render"), document, generic}).exitCode, 0);
    const ToolRun run =
        RunTool({QStringLiteral("render"), QStringLiteral("--program-classes"), document, program});
    ASSERT_EQ(run.exitCode, 0) << testing::PrintToString(run);
    const QImage markup(generic);
    const QImage shown(program);
    ASSERT_FALSE(shown.isNull());
    // No --width is passed, so this is the default width.
    EXPECT_EQ(shown.width(), 800);
    // Pages, styles and values are laid out as elements, not as their markup
    // lines, so the two pictures differ.
    EXPECT_NE(shown.height(), markup.height());
    EXPECT_GT(shown.height(), 600);
}

} // namespace
