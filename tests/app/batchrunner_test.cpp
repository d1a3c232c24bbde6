/*
 * Runs TBatchRunner over small documents in a temporary folder and checks its exit code, its two
 * output texts and the arguments it leaves unused. A made-up document kind stands in for the
 * program's own: it notes the verbs it is asked to run and writes messages, which the tests then
 * look for in the output. The runner tests first take the registered kinds away, and those that
 * need a kind then register the made-up one, so results do not depend on what the program
 * registers. The last test is apart from the runner and checks the bundled sample through the knot
 * reader and writer.
 */
#include "app/batchrunner.h"

#include "app/commandline.h"
#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "markup/knot.h"
#include "platform/messagebox.h"
#include "processing/root.h"
#include "processing/schemedescriptor.h"

#include "testsupport/qtprinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// What a verb of the test kind was asked to do.
struct TVerbCall
{
    QString file; // without its folder
    QString verb;
    QStringList parameters;

    bool operator==(const TVerbCall&) const = default;
};

// googletest finds this overload through the type's namespace, so a failed comparison of call
// lists shows the file, verb and parameters instead of raw bytes.
void PrintTo(const TVerbCall& call, std::ostream* os)
{
    *os << call.file.toStdString() << ' ' << call.verb.toStdString() << ' ';
    PrintTo(call.parameters, os);
}

// A kind whose verbs only tell what they were asked and report into the log:
// "alpha" (parameters "first" and "second") an information, "beta" an error,
// "ask" a Yes/No question whose answer it notes.
class TVerbsDescriptor : public TSchemeDescriptor
{
public:
    QString DisplayName() const override { return QStringLiteral("Verbs"); }
    QString Description() const override { return QStringLiteral("A kind with verbs."); }
    QString FileExtension() const override { return QStringLiteral("tsl"); }
    QString SchemeKind() const override { return QStringLiteral("Verbs"); }
    int IconResource() const override { return 80; }
    int Priority() const override { return 50; }
    const TElementClass& RootClass() const override { return TRoot::Class(); }
    // Must agree with the number of names VerbNames adds, and with the array in RunVerb.
    int VerbCount() const override { return 3; }

    // The number beside a name is what VerbParameterNames and RunVerb get for that verb. The order
    // here is also the running order the tests expect: "-beta" before "-alpha" on the command line
    // still runs alpha first.
    void VerbNames(std::vector<TVerbName>& names) const override
    {
        names.push_back({QStringLiteral("alpha"), 0});
        names.push_back({QStringLiteral("beta"), 1});
        names.push_back({QStringLiteral("ask"), 2});
    }
    void VerbParameterNames(int verb, QStringList& names) const override
    {
        // Beta and ask name no parameters. A name missing here, such as "third", is not taken by
        // alpha either and stays on the command line.
        if (verb == 0)
            names << QStringLiteral("first") << QStringLiteral("second");
    }
    // Notes the call before doing anything else, then reports into the scheme's message sink. The
    // sink is dereferenced unchecked, so the runner has to have set one by the time a verb runs.
    void RunVerb(int verb, TRoot& root, const QStringList& parameters) const override
    {
        TScheme& scheme = *root.Scheme();
        // Indexed by the verb number; a new verb needs its name here too, or the lookup reads past
        // the end.
        static const char* const names[] = {"alpha", "beta", "ask"};
        calls.push_back({QFileInfo(scheme.FileName()).fileName(), names[verb], parameters});
        TElementMessages& log = *scheme.MessageSink();
        switch (verb) {
        case 0:
            log.AddText(TMessageLevel::Information, "alpha ran");
            // The no-break space is deliberate: the expected output has a plain space in its
            // place, so the case also covers that conversion.
            log.AddText(TMessageLevel::Hint, "a\u00A0hint");
            break;
        case 1:
            log.AddText(TMessageLevel::Warning, "beta warns");
            log.AddText(TMessageLevel::Error, "beta failed");
            break;
        default:
            // No window may wait for a user here. The runner is expected to answer in the user's
            // place, and what comes back is kept for the test to compare.
            answer = ShowMessageBox("Go on?", QString(),
                                    {TMessageButtons::YesNo, TMessageIcon::Question, 0});
            break;
        }
    }

    // Mutable because RunVerb is const. The list grows over runs, so a test with several cases
    // clears it before each.
    mutable std::vector<TVerbCall> calls;
    // Stays empty until "ask" has run, so comparing it with No also proves that the question was
    // reached.
    mutable std::optional<TMessageResult> answer;
};

class BatchRunnerTest : public testing::Test
{
protected:
    // Also called directly by the save test, to put back the plain contents after a run has
    // overwritten them.
    void SetUp() override
    {
        Write("a.tsl", "<Doc/>");
        Write("b.tsl", "<Doc/>");
    }

    // Opening for writing empties an existing file, so this replaces contents as well as creating
    // files. A failed ASSERT leaves just this function; the calling test goes on.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs the batch over arguments, where a name with a dot stands for that
    // file in the temporary folder.
    TExitCode Run(const QStringList& arguments,
                  TBatchRunner::TBackup backup = TBatchRunner::TBackup::OnSave)
    {
        // Several runs can share one fixture, so the texts are emptied to hold the latest run
        // alone.
        m_out.clear();
        m_err.clear();
        QStringList paths;
        // The ".tsl" ending decides, not any dot: "locked/c.tsl" becomes a full path, while
        // "-alpha" and "second=2" pass unchanged.
        for (const QString& argument : arguments)
            paths << (argument.endsWith(u".tsl") ? m_dir.filePath(argument) : argument);
        TCommandLine commandLine(paths);
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        TBatchRunner runner(commandLine, backup, out, err);
        runner.Run();
        m_exitRequested = runner.ExitRequested();
        // Read after the run, because the runner takes the files, verbs and parameters it uses out
        // of the command line. What is left is what it did not recognise.
        m_remaining = commandLine.Arguments();
        return runner.ExitCode();
    }

    // The output with the temporary folder written as "<dir>".
    QString Shown(const QString& text) const
    {
        // Works on a copy, as replace changes the string it is called on. The folder's name
        // differs from run to run, so expected texts could not contain it.
        return QString(text).replace(m_dir.path(), QStringLiteral("<dir>"));
    }

    QTemporaryDir m_dir;
    QString m_out;
    QString m_err;
    QStringList m_remaining;
    bool m_exitRequested = false;
};

// No document kind for the scope: the ones registered are taken out and put back.
class TNoDocumentKinds
{
public:
    // Holds its own copy of the list, so the loop below can unregister kinds without disturbing
    // what it walks over.
    TNoDocumentKinds() : m_kinds(SchemeDescriptors().Descriptors())
    {
        for (const TSchemeDescriptor* kind : m_kinds)
            SchemeDescriptors().Unregister(*kind);
    }
    ~TNoDocumentKinds()
    {
        // Registers in the order the kinds were listed, so their relative order is kept.
        for (const TSchemeDescriptor* kind : m_kinds)
            SchemeDescriptors().Register(*kind);
    }
    // A copy would put the same kinds back a second time when destroyed.
    TNoDocumentKinds(const TNoDocumentKinds&) = delete;
    TNoDocumentKinds& operator=(const TNoDocumentKinds&) = delete;

private:
    const std::vector<const TSchemeDescriptor*> m_kinds;
};

TEST_F(BatchRunnerTest, WithoutADocumentKindEveryFileIsSkippedWithAnError)
{
    const TNoDocumentKinds none;
    ASSERT_EQ(SchemeDescriptors().DefaultDescriptor(), nullptr);
    EXPECT_EQ(Run({"a.tsl", "b.tsl"}), TExitCode::NotOpened);
    EXPECT_EQ(Shown(m_err), "<dir>/a.tsl: error: Unsupported file type: <dir>/a.tsl.\n"
                            "<dir>/b.tsl: error: Unsupported file type: <dir>/b.tsl.\n");
    EXPECT_EQ(m_out, "");
    // The exit code alone does not decide this: an unsupported type and a missing file both give
    // NotOpened, but the missing file in the table below leaves the program running.
    EXPECT_TRUE(m_exitRequested) << "only a file that fails to load keeps the program running";
}

struct BatchCase
{
    const char* name;
    QStringList arguments;
    std::vector<TVerbCall> calls;
    TExitCode exitCode;
    bool exitRequested;
    // A nullptr leaves the output unchecked for that case; err is compared in every case.
    const char* out;
    const char* err;
    QStringList remaining;
};

TEST_F(BatchRunnerTest, VerbsRunOnTheFirstDocumentThatOpensWithTheirParameters)
{
    // The order of these three locals matters. They are destroyed in reverse, so the registration
    // ends while kind still exists, and the former kinds come back last.
    const TNoDocumentKinds none;
    TVerbsDescriptor kind;
    const TSchemeDescriptorRegistration registration(kind);
    // In the third case "-ALPHA" matches alpha whatever its letter case. Its parameters arrive as
    // "first=x y" and "second=2", in the kind's order rather than the typed one and without the
    // quotes. Alpha runs on a.tsl but not on b.tsl, and "third=3", which no verb names, is left
    // over.
    const BatchCase cases[] = {
        {"no files", {"-alpha"}, {}, TExitCode::Done, true, "", "", {"-alpha"}},
        {"no verbs", {"a.tsl", "b.tsl"}, {}, TExitCode::Done, true, "", "", {}},
        {"parameters in their order, from anywhere",
         {"second=2", "-ALPHA", "a.tsl", "first=\"x y\"", "b.tsl", "third=3"},
         {{"a.tsl", "alpha", {"first=x y", "second=2"}}},
         TExitCode::Done,
         true,
         "<dir>/a.tsl: alpha ran\n<dir>/a.tsl: hint: a hint\n",
         "",
         {"third=3"}},
        {"a parameter left out",
         {"-alpha", "second=", "a.tsl"},
         {{"a.tsl", "alpha", {"second="}}},
         TExitCode::Done,
         true,
         nullptr,
         "",
         {}},
        {"verbs in the kind's order, on the first file only",
         {"-beta", "-alpha", "a.tsl", "b.tsl"},
         {{"a.tsl", "alpha", {}}, {"a.tsl", "beta", {}}},
         TExitCode::Errors,
         true,
         "<dir>/a.tsl: alpha ran\n<dir>/a.tsl: hint: a hint\n",
         "<dir>/a.tsl: warning: beta warns\n<dir>/a.tsl: error: beta failed\n",
         {}},
        {"a file that fails leaves the verbs to the next",
         {"-alpha", "none.tsl", "b.tsl"},
         {{"b.tsl", "alpha", {}}},
         TExitCode::NotOpened,
         false,
         "<dir>/b.tsl: alpha ran\n<dir>/b.tsl: hint: a hint\n",
         "<dir>/none.tsl: error: File not found: <dir>/none.tsl\n",
         {}},
        {"a question is a line, answered as if dismissed",
         {"-ask", "a.tsl"},
         {{"a.tsl", "ask", {}}},
         TExitCode::Done,
         true,
         "",
         "<dir>/a.tsl: Go on?\n",
         {}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One kind serves all the cases, so the calls of the previous case must go first.
        kind.calls.clear();
        EXPECT_EQ(Run(c.arguments), c.exitCode);
        EXPECT_EQ(kind.calls, c.calls);
        EXPECT_EQ(m_exitRequested, c.exitRequested);
        if (c.out) {
            EXPECT_EQ(Shown(m_out), c.out);
        }
        EXPECT_EQ(Shown(m_err), c.err);
        EXPECT_EQ(m_remaining, c.remaining);
    }
    // The last case asked the question; dismissing a Yes/No box counts as No.
    EXPECT_EQ(kind.answer, TMessageResult::No);
    // The runner is local to Run and destroyed by now, so this box has to be answered without it.
    EXPECT_EQ(ShowMessageBox("After the batch"), TMessageResult::Ok)
        << "the batch's own box hook is gone";
}

TEST_F(BatchRunnerTest, SaveWritesEveryDocumentWithABackupWhenBackupsAreOn)
{
    const TNoDocumentKinds none;
    TVerbsDescriptor kind;
    const TSchemeDescriptorRegistration registration(kind);
    struct Case
    {
        const char* name;
        TBatchRunner::TBackup backup;
        bool backups;
    };
    const Case cases[] = {
        {"backups on", TBatchRunner::TBackup::OnSave, true},
        {"backups off", TBatchRunner::TBackup::Off, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case saved over both files, so they are written anew; a backup it made
        // would otherwise be found by the case that expects none.
        SetUp();
        QFile::remove(m_dir.filePath("a.~tsl"));
        QFile::remove(m_dir.filePath("b.~tsl"));
        EXPECT_EQ(Run({"a.tsl", "-save", "b.tsl"}, c.backup), TExitCode::Done);
        EXPECT_EQ(Shown(m_out), "<dir>/a.tsl: saved\n<dir>/b.tsl: saved\n");
        for (const char* name : {"a", "b"}) {
            TKnot saved;
            saved.LoadFromFile(m_dir.filePath(QString(name) + ".tsl"));
            // The file was written with a root named "Doc", so finding "Verbs" shows that it was
            // really saved and not left alone.
            EXPECT_EQ(saved.Name(), "Verbs") << "written by the program, as its kind";
            QFile backup(m_dir.filePath(QString(name) + ".~tsl"));
            EXPECT_EQ(backup.exists(), c.backups);
            if (c.backups) {
                ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
                // The backup holds the bytes from before the save, not the new form.
                EXPECT_EQ(backup.readAll(), "<Doc/>");
            }
        }
    }
}

TEST_F(BatchRunnerTest, AFailedSaveIsAnErrorOfItsFile)
{
    const TNoDocumentKinds none;
    TVerbsDescriptor kind;
    const TSchemeDescriptorRegistration registration(kind);
    // The document's folder cannot take the temporary file a save writes first.
    QDir(m_dir.path()).mkdir("locked");
    // Written while the folder still accepts new files; the permissions are taken away after that.
    Write("locked/c.tsl", "<Doc/>");
    QFile::setPermissions(m_dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permissions do not stop root, so the save would succeed and the test would prove nothing.
    if (QFileInfo(m_dir.filePath("locked")).isWritable())
        GTEST_SKIP() << "the folder stays writable (running as root)";
    EXPECT_EQ(Run({"-save", "locked/c.tsl", "a.tsl"}), TExitCode::Errors);
    // Given back before the checks, so that the temporary folder can be removed whatever their
    // outcome.
    QFile::setPermissions(m_dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Just the beginning is compared, which leaves the wording of the reason open.
    EXPECT_TRUE(Shown(m_err).startsWith("<dir>/locked/c.tsl: error: ")) << m_err.toStdString();
    EXPECT_EQ(m_err.count(u'\n'), 1);
    // The failure does not end the batch: a.tsl comes after it and is still saved.
    EXPECT_EQ(Shown(m_out), "<dir>/a.tsl: saved\n");
}

// The bundled sample must stay a clean document: readable, UTF-8 with mark and
// CR LF line ends. Its exact form is the one the document writer gives it, which
// keeps a paragraph break and the element after it on one line; the knot
// writer alone puts each knot on a line of its own, so the tree is compared.
TEST(WelcomeSample, ReadsBackUnchangedThroughTheWriter)
{
    const QString path = QStringLiteral(TESSEL_SOURCE_DIR "/samples/welcome.tsl");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));

    TKnot root;
    root.LoadFromBytes(bytes);
    EXPECT_FALSE(root.IsCorrupt());
    EXPECT_EQ(root.Name(), "Text");
    EXPECT_EQ(root.ReadString(u"FormatVersion"), "1.2");
    ASSERT_NE(root.FindPath(u"Page.Content.Chars"), nullptr);

    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    ASSERT_TRUE(root.SaveToStream(written, TTextEncoding::Utf8));
    TKnot again;
    again.LoadFromBytes(written.data());
    QBuffer rewritten;
    rewritten.open(QIODevice::WriteOnly);
    ASSERT_TRUE(again.SaveToStream(rewritten, TTextEncoding::Utf8));
    // Reading what was written and writing it again must change nothing, so the written form is
    // stable.
    EXPECT_EQ(rewritten.data(), written.data());
    QByteArray joined = bytes;
    // Brings the sample to the knot writer's line breaks: "<Br/><" after a tab becomes "<Br/>", a
    // line end and "<". Tabs are then dropped from both sides, since indentation differs too, and
    // the rest must match byte for byte, the mark included.
    joined.replace("\t<Br/><", "\t<Br/>\r\n<");
    EXPECT_EQ(QByteArray(written.data()).replace('\t', ""), joined.replace('\t', ""));
}

} // namespace
