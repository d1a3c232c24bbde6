/*
 * Tests how a scheme turns documents into element trees and back: version texts, messages reported
 * on load, files saved through a temporary, load callbacks, queued checks, shared IDs and code
 * mode. The in-memory tests feed markup or a hand-built knot to a scheme or a loader and compare
 * the resulting tree, log or messages. The file tests share a fixture that gives each its own
 * folder, so that a listing of the folder also shows whether a save left something behind. The
 * code mode tests use a scheme with a second root class, which holds the document as text.
 */
#include "elements/scheme.h"

#include "foundation/error.h"
#include "testelements.h"
#include "testsupport/qtprinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file looks like an empty one.
// The callers compare with non-empty content and therefore still fail in that case.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the helper returns, so the bytes are written out before the caller saves
// over them. A failed ASSERT leaves only this helper; the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A version is the major number times 1000 plus the fraction read as thousandths: "1.25" gives
// 1250 and "1.2" gives 1200. An unreadable major counts as 1 ("x.5" is 1500), an unreadable
// fraction as 0 ("1.y" is 1000). The largest int is reached exactly at "2147483.647"; anything
// beyond is clamped instead of wrapping round.
TEST(Scheme, FormatVersionTexts)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case
    {
        const char* text; // nullptr: no attribute
        int version;
    } cases[] = {{nullptr, 1200},
                 {"1.2", 1200},
                 {"1.20", 1200},
                 {"1.25", 1250},
                 {"2", 2000},
                 {"1.3", 1300},
                 {"x.5", 1500},
                 {"1.y", 1000},
                 {"", 1000},
                 // Versions too large to represent are the newest there are.
                 {"2147483.647", kMax},
                 {"2147483.648", kMax},
                 {"2147484", kMax},
                 {"3000000.0", kMax},
                 {"99999999999999999999.0", kMax},
                 {"1.99999999999999999999", kMax},
                 {"-3000000.0", kMin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        const QString text = QString::fromUtf8(c.text);
        // A null pointer means that the attribute is absent and gives 1200, while an empty text is
        // present but unreadable and gives 1000.
        EXPECT_EQ(ParseFormatVersion(c.text ? &text : nullptr), c.version);
    }
    // Trailing zeros of the fraction are dropped, but one digit stays: 2000 becomes "2.0", not
    // "2".
    EXPECT_EQ(FormatVersionText(1200), QStringLiteral("1.2"));
    EXPECT_EQ(FormatVersionText(2000), QStringLiteral("2.0"));
}

// The lists are compared whole, so the order of the messages counts: unread nodes come before
// unread attributes. "far newer" has a version beyond the range of int and must still count as
// newer, which a wrapped negative number would not.
TEST(Scheme, LoadingReportsCorruptNewerAndUnreadData)
{
    struct Case
    {
        const char* name;
        const char* markup;
        QStringList messages;
    } cases[] = {
        {"clean", "<TestDoc FormatVersion=\"1.2\"/>", {}},
        {"no version", "<TestDoc/>", {}},
        {"newer",
         "<TestDoc FormatVersion=\"1.3\"/>",
         {QStringLiteral("The format of\u00A0the data provided is\u00A0of\u00A0a\u00A0newer "
                         "version\u00A0— perhaps you should update the program version")}},
        {"far newer",
         "<TestDoc FormatVersion=\"3000000.0\"/>",
         {QStringLiteral("The format of\u00A0the data provided is\u00A0of\u00A0a\u00A0newer "
                         "version\u00A0— perhaps you should update the program version")}},
        {"corrupt",
         "<TestDoc><TestField Value=\"a\"/>",
         {QStringLiteral("Data provided are corrupt")}},
        {"unread",
         "<TestDoc Extra=\"1\"><Title Value=\"t\" Colour=\"red\"><Sub/></Title></TestDoc>",
         {QStringLiteral("Node \"TestDoc.Title.Sub\" was not read"),
          QStringLiteral("Attribute \"TestDoc.Extra\" was not read"),
          QStringLiteral("Attribute \"TestDoc.Title.Colour\" was not read")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scheme for each case, so that the sink holds only the messages of this load.
        TestScheme s;
        s.Load(c.markup);
        EXPECT_EQ(s.SinkTexts(), c.messages);
    }
    TestScheme snapshot;
    snapshot.Load("<TestDoc Extra=\"1\"/>", TFilerMode::Snapshot);
    EXPECT_EQ(snapshot.sink.Count(), 0); // snapshots report nothing unread
}

struct SchemeFileTest : ::testing::Test
{
    QTemporaryDir dir;
    TestScheme s;
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

// The file must begin with the UTF-8 byte order mark and end its lines with CR LF. The non-ASCII
// title shows that the text survives the way through UTF-8.
TEST_F(SchemeFileTest, SavedFileStartsWithMarkAndKindAndLoadsBack)
{
    s.Doc().title->SetValue(QStringLiteral("Grüße"));
    const QString path = Path("doc.tsl");
    s.scheme.SaveToFile(path);
    EXPECT_EQ(s.scheme.FileName(), path);
    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<TestDoc FormatVersion=\"1.2\">\r\n"));
    EXPECT_TRUE(bytes.endsWith("</TestDoc>\r\n"));

    TestScheme loaded;
    loaded.scheme.LoadFromFile(path);
    EXPECT_EQ(loaded.Doc().title->value, QStringLiteral("Grüße"));
    EXPECT_EQ(loaded.sink.Count(), 0);
    // The listing is exact, so a temporary file left by the save would fail here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.tsl"});
}

TEST_F(SchemeFileTest, TemporaryNumberOneInUseIsLeftAlone)
{
    // Takes the first temporary name before the save, which must neither write into this file nor
    // remove it.
    WriteAll(Path("Rplc1.tmp"), "someone else's");
    s.scheme.SaveToFile(Path("doc.tsl"));
    EXPECT_EQ(ReadAll(Path("Rplc1.tmp")), "someone else's");
    EXPECT_FALSE(QFile::exists(Path("Rplc2.tmp")));
    EXPECT_TRUE(ReadAll(Path("doc.tsl")).startsWith("\xEF\xBB\xBF<TestDoc"));
}

TEST_F(SchemeFileTest, SavingOverAReadOnlyFileSucceedsAndKeepsOtherPermissions)
{
    const QString path = Path("doc.tsl");
    WriteAll(path, "old");
    // Takes away the owner's write permission. The save must still succeed, and the new file must
    // keep the group's read permission and be writable by its owner.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    s.scheme.SaveToFile(path);
    EXPECT_TRUE(ReadAll(path).startsWith("\xEF\xBB\xBF<TestDoc"));
    // The mask limits the comparison to the two permissions of interest; QFile also reports
    // others, such as those of the current user.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::WriteOwner),
              QFileDevice::ReadGroup | QFileDevice::WriteOwner);
}

TEST_F(SchemeFileTest, SaveCopyKeepsTheNameAndFailuresKeepTheTarget)
{
    s.scheme.SetFileName(Path("doc.tsl"));
    int nameChanges = 0;
    struct Counter
    {
        int* count;
        void On(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
        {
            *count += code == TScheme::snFileNameChanged;
        }
    } counter{&nameChanges};
    s.scheme.AddNotify(TItfNotifyEvent::Bind<&Counter::On>(&counter));
    s.scheme.SaveToFile(Path("copy.tsl"), true);
    EXPECT_EQ(s.scheme.FileName(), Path("doc.tsl"));
    // Two notifications although the name ends as it began, as a change to the copy's name and one
    // back would give. A listener must not take the first one as final.
    EXPECT_EQ(nameChanges, 2);
    EXPECT_TRUE(QFile::exists(Path("copy.tsl")));

    // The folder "missing" does not exist, so no file can be created there; the scheme's own name
    // must survive the failure.
    EXPECT_THROW(s.scheme.SaveToFile(Path("missing/doc.tsl")), TError);
    EXPECT_EQ(s.scheme.FileName(), Path("doc.tsl"));

    // A target that cannot be replaced (a folder) stays, the error names it and
    // the reason, and the temporary file is gone.
    QDir(dir.path()).mkdir(QStringLiteral("folder.tsl"));
    // Makes the folder non-empty, so that it could not be removed as an empty one to make room for
    // the file.
    QDir(Path("folder.tsl")).mkdir(QStringLiteral("inside"));
    try {
        s.scheme.SaveToFile(Path("folder.tsl"));
        // Reached only when the save did not throw. The try block is used instead of EXPECT_THROW
        // because the text of the error is checked too.
        ADD_FAILURE() << "no error";
    } catch (const TError& error) {
        EXPECT_EQ(
            error.Message(),
            QStringLiteral("Cannot create file \"%1\". Is a directory").arg(Path("folder.tsl")));
    }
    EXPECT_TRUE(QFileInfo(Path("folder.tsl")).isDir());
    // Only files are listed, so the folder itself does not appear. doc.tsl is absent because it
    // was only set as a name and never saved.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"copy.tsl"});
}

TEST_F(SchemeFileTest, InterruptedSaveLeavesTheOldFileIntact)
{
    const QString path = Path("doc.tsl");
    WriteAll(path, "old document");
    // Throws when the save reaches this element, that is, while the tree is being written and
    // before the target may be touched.
    struct Failing : TElement_TestField
    {
        using TElement_TestField::TElement_TestField;
        void SaveTo(TSchemeSaver&, TKnot&) override { throw TError(QStringLiteral("disk full")); }
    };
    auto* failing = new Failing(&s.scheme);
    failing->SetParent(&s.Doc());
    EXPECT_THROW(s.scheme.SaveToFile(path), TError);
    EXPECT_EQ(ReadAll(path), "old document");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.tsl"});
}

// The loader's work is finished when it goes out of scope. Callbacks run in the order they were
// registered, one registered by a running callback joins the end, and the queued check of the
// title comes last: "first second added check(queued)".
TEST(SchemeLoader, AfterLoadCallsRunInOrderBeforeTheQueuedChecks)
{
    TestScheme s;
    std::string log;
    s.Doc().title->log = &log;
    TKnot knot(QStringLiteral("TestDoc"));
    {
        TSchemeLoader loader(&s.scheme, &s.sink, &knot, 0, TFilerMode::Document);
        // The loader keeps the scheme in an update while it lives; that is why the check caused by
        // the next SetValue waits.
        EXPECT_TRUE(s.scheme.IsUpdating());
        s.Doc().title->SetValue(QStringLiteral("queued"));
        loader.RegisterAfterLoad(&knot, [&](TElement*, TSchemeLoader& l, TKnot*) {
            log += "first ";
            // Registers while the callbacks are being run, so their list has to bear growing
            // during the walk. Null knot and element are allowed.
            l.RegisterAfterLoad(nullptr, [&](TElement*, TSchemeLoader&, TKnot*) { log += "added "; },
                                nullptr);
        }, &s.Doc());
        loader.RegisterAfterLoad(&knot, [&](TElement* e, TSchemeLoader&, TKnot* k) {
            log += e == &s.Doc() && k == &knot ? "second " : "wrong ";
        }, &s.Doc());
    }
    EXPECT_EQ(log, "first second added check(queued) ");
    EXPECT_FALSE(s.scheme.IsUpdating());
}

// Inside the update both fields wait for their check. One is then deleted and the other gets a new
// ID, so the queue must forget the first and still reach the second, whatever ID it was queued
// under.
TEST(SchemeCheckQueue, ElementsGoneOrRenumberedWhileQueuedAreHandled)
{
    TestScheme s;
    s.scheme.BeginUpdate();
    auto* gone = new TElement_TestField(&s.scheme);
    gone->SetParent(&s.Doc());
    gone->SetOptions(eoTracked | eoRequired);
    auto* renumbered = new TElement_TestField(&s.scheme);
    renumbered->SetParent(&s.Doc());
    renumbered->SetOptions(eoTracked | eoRequired);
    EXPECT_EQ(renumbered->MessagesIfAny(), nullptr); // its check waits
    delete gone;
    // A snapshot gives the queued element the ID it was stored with.
    const TElementId stored = renumbered->ID() + 1000;
    TKnot knot;
    knot.WriteInteger(QStringLiteral("ID"), stored);
    {
        TSchemeLoader loader(&s.scheme, nullptr, &knot, 0, TFilerMode::Snapshot);
        renumbered->LoadFrom(loader, knot);
    }
    s.scheme.EndUpdate();
    EXPECT_EQ(renumbered->ID(), stored);
    EXPECT_EQ(s.scheme.FindElementByID(stored), renumbered);
    ASSERT_NE(renumbered->MessagesIfAny(), nullptr);
    // Exactly one message: the check ran once, not once for each ID the element had.
    EXPECT_EQ(renumbered->MessagesIfAny()->Count(), 1);
}

TEST(SchemeElements, AnIdHeldTwiceIsFoundAgainAfterItsFirstHolderGoes)
{
    TestScheme s;
    auto* first = new TElement_TestField(&s.scheme);
    first->SetParent(&s.Doc());
    auto* second = new TElement_TestField(&s.scheme);
    second->SetParent(&s.Doc());
    TKnot knot;
    // Loading a snapshot with this ID into the second field makes both fields hold the same one.
    knot.WriteInteger(QStringLiteral("ID"), first->ID());
    {
        TSchemeLoader loader(&s.scheme, nullptr, &knot, 0, TFilerMode::Snapshot);
        second->LoadFrom(loader, knot);
    }
    const TElementId shared = first->ID();
    EXPECT_EQ(second->ID(), shared);
    EXPECT_EQ(s.scheme.FindElementByID(shared), first);
    const qsizetype count = s.scheme.ElementCount();
    delete first;
    // Removing the first holder must not take the ID out of the lookup altogether, since the
    // second still has it.
    EXPECT_EQ(s.scheme.FindElementByID(shared), second);
    EXPECT_EQ(s.scheme.ElementCount(), count - 1);
}

// link1 points to link2, which points to the real file. Replacing the given path itself would turn
// link1 into a plain file and leave the old content in real.tsl.
TEST_F(SchemeFileTest, SymbolicLinkTargetsAreReplacedBehindTheLinkChain)
{
    const QString real = Path("real.tsl");
    WriteAll(real, "old");
    ASSERT_TRUE(QFile::link(real, Path("link2.tsl")));
    ASSERT_TRUE(QFile::link(Path("link2.tsl"), Path("link1.tsl")));
    s.scheme.SaveToFile(Path("link1.tsl"));
    EXPECT_TRUE(QFileInfo(Path("link1.tsl")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("link2.tsl")).isSymLink());
    EXPECT_TRUE(ReadAll(real).startsWith("\xEF\xBB\xBF<TestDoc"));
}

TEST_F(SchemeFileTest, MissingFileRaisesAndKeepsTheTree)
{
    s.Doc().title->SetValue(QStringLiteral("kept"));
    // The load has to fail before it clears the tree; otherwise the title set above would be lost.
    EXPECT_THROW(s.scheme.LoadFromFile(Path("none.tsl")), TError);
    EXPECT_EQ(s.Doc().title->value, QStringLiteral("kept"));
}

// The third argument of the scheme is the root class used in code mode. The sink is declared first
// and so outlives the scheme that reports to it.
struct CodeModeScheme
{
    TElementMessages sink;
    TScheme scheme{&TElement_TestDoc::Class(), QStringLiteral("TestDoc"),
                   &TElement_TestCode::Class()};
    CodeModeScheme() { scheme.SetMessageSink(&sink); }
    QString Markup()
    {
        TKnot knot;
        scheme.SaveRoot(*scheme.Root(), TFilerMode::Document, knot, 0);
        return knot.AsMarkup();
    }
};

TEST(SchemeCodeMode, SwitchingInAndOutRoundTrips)
{
    CodeModeScheme s;
    TKnot knot;
    knot.ParseText(u"<TestDoc><Title Value=\"t\"/><TestField Value=\"a\"/></TestDoc>");
    s.scheme.LoadRoot(*s.scheme.Root(), TFilerMode::Document, knot);
    const QString before = s.Markup();

    s.scheme.SetCodeMode(true);
    ASSERT_TRUE(s.scheme.CodeMode());
    auto* code = dynamic_cast<TElement_TestCode*>(s.scheme.Root());
    ASSERT_TRUE(code);
    // On entry the code text is exactly the markup that a document save gives.
    EXPECT_EQ(code->Text(), before);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    s.scheme.SaveToStream(buffer);
    // In code mode the text itself is written after the byte order mark, so the file is the same
    // as one saved from the tree.
    EXPECT_EQ(buffer.data(), "\xEF\xBB\xBF" + before.toUtf8());

    s.scheme.SetCodeMode(false);
    EXPECT_FALSE(s.scheme.CodeMode());
    EXPECT_EQ(s.Markup(), before);
    EXPECT_EQ(s.sink.Count(), 0);
}

// The second field breaks off before its closing bracket. It is kept as an element all the same,
// and the switch out of code mode still takes place.
TEST(SchemeCodeMode, SyntaxErrorKeepsWhatWasParsedAndReportsIt)
{
    CodeModeScheme s;
    s.scheme.SetCodeMode(true);
    static_cast<TElement_TestCode*>(s.scheme.Root())
        ->SetText(QStringLiteral("<TestDoc><TestField Value=\"a\"/><TestField"));
    s.scheme.SetCodeMode(false);
    auto& doc = *static_cast<TElement_TestDoc*>(s.scheme.Root());
    EXPECT_EQ(doc.ChildCount(), 3); // the title part and both fields
    // Stops the test here when the sink is empty, before item 0 is read. Further messages may
    // follow the first.
    ASSERT_GE(s.sink.Count(), 1);
    EXPECT_EQ(s.sink.GetItems(0).PlainText(), QStringLiteral("Data provided are corrupt"));
}

} // namespace
