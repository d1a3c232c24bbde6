/*
 * Runs the process and remove-generated verbs of a descriptor against real files in temporary
 * folders. A small document built from markup holds three generators and some comments: verb 0
 * lets the selected generators write a file per comment, verb 1 moves the listed files to the
 * trash. The tests then compare three records of a run: the files on disk, the entries a generator
 * lists as generated, and the texts in the message log. Renaming comments between two runs is what
 * turns earlier files into leftovers. The fixture records message boxes through a hook and points
 * the trash into a temporary folder, and has to be set up before a verb runs.
 */
#include "processing/processingverbs.h"

#include "library/commentelements.h"
#include "platform/messagebox.h"
#include "processing/processingdescriptor.h"
#include "processing/processingroots.h"
#include "testgenerator.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A processable root that also holds test generators.
class TVerbTestRoot final : public TRootWithProcessing
{
public:
    static const TElementClass& Class()
    {
        // Built on the first call and then shared. It names the parent class and the function that
        // creates an instance, so the scheme can make the root from the class object alone.
        static const TElementClass elementClass(QStringLiteral("TVerbTestRoot"),
                                                &TRootWithProcessing::Class(),
                                                &CreateElementOf<TVerbTestRoot>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }

    using TRootWithProcessing::TRootWithProcessing;
    void CollectInsertableClasses(TElementClasses& classes) override
    {
        // The generator goes in ahead of whatever the base adds; without the base call the root
        // would offer nothing but generators.
        classes.push_back(&TElement_TestGenerator::Class());
        TRootWithProcessing::CollectInsertableClasses(classes);
    }
};

// Supplies only the fixed facts of a document kind. The verbs under test, their names, captions
// and parameters, are inherited, so the tests reach them by calling this object directly.
class TVerbTestDescriptor final : public TSchemeWithProcessingDescriptor
{
public:
    QString DisplayName() const override { return QStringLiteral("Verb Test"); }
    QString Description() const override { return QStringLiteral("A processable test kind."); }
    QString FileExtension() const override { return QStringLiteral("tsl"); }
    QString SchemeKind() const override { return QStringLiteral("VerbTest"); }
    int IconResource() const override { return 80; }
    int Priority() const override { return 40; }
    const TElementClass& RootClass() const override { return TVerbTestRoot::Class(); }
};

// A document of three test generators writing into "one", "two" (disabled) and
// "three" below folder, and one comment per name, each generator writing a
// file for every comment.
struct TVerbDocument
{
    // The scheme holds pointers to the log and the undo list. Members are destroyed in reverse
    // order, so the scheme, declared last, goes while both still exist.
    TElementMessages log;
    TUndoRedo undo;
    std::unique_ptr<TScheme> scheme;

    // Folder and names enter the markup as they are, so they must not contain quotes, ampersands
    // or angle brackets. With the names a.txt and old/b.txt the document holds three generators
    // followed by two comments.
    TVerbDocument(const QString& folder, const QStringList& names)
    {
        QString markup = QStringLiteral("<Doc>");
        const QStringList outputs = {QStringLiteral("one"), QStringLiteral("two"),
                                     QStringLiteral("three")};
        // The two-argument form of arg fills both places in one pass, so a percent sign in the
        // folder path is not taken for a placeholder. The slash after the second place makes the
        // output a folder.
        for (const QString& output : outputs)
            markup += QStringLiteral("<TestGenerator%1><Output><Chars Value=\"%2/\"/></Output>"
                                     "</TestGenerator><Br/>")
                          .arg(output == QStringLiteral("two") ? QStringLiteral(" Disabled=\"1\"")
                                                               : QString(),
                               QDir(folder).filePath(output));
        for (const QString& name : names)
            markup += QStringLiteral("<Comment><Chars Value=\"%1\"/></Comment><Br/>").arg(name);
        markup += QStringLiteral("</Doc>");
        TKnot read;
        read.ParseText(markup);
        scheme = std::make_unique<TScheme>(&TVerbTestRoot::Class(), read.Name());
        scheme->SetUndoRedo(&undo);
        scheme->SetMessageSink(&log);
        scheme->SetFileName(QDir(folder).filePath(QStringLiteral("doc.tsl")));
        scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, read);
    }
    // Runs before any member is destroyed, so the scheme has let go of the undo list by the time
    // either is torn down.
    ~TVerbDocument() { scheme->SetUndoRedo(nullptr); }

    TRoot& Root() const { return *static_cast<TRoot*>(scheme->Root()); }
    // Collects anew on every call, so the reference is current even after a run. The index starts
    // at 0 while the processors parameter counts from 1: Generator(0) is the one selected by
    // processors=1. An index past the end throws.
    TElement_TestGenerator& Generator(int index) const
    {
        std::vector<TElement_TestGenerator*> generators;
        Root().CollectAll(generators);
        return *generators.at(size_t(index));
    }
    QStringList Generated(int index) const { return Generator(index).Generated()->Entries(); }
    // Comments beyond the end of names get an empty value, because value() returns an empty string
    // there. Two names for three comments thus blank the third, and the file made from its old
    // name becomes a leftover.
    void Rename(const QStringList& names) const
    {
        std::vector<TElement_Comment*> comments;
        Root().CollectAll(comments);
        for (size_t i = 0; i < comments.size(); ++i)
            comments[i]->SetValue(names.value(qsizetype(i)));
    }
    QStringList LogTexts() const
    {
        QStringList texts;
        for (int i = 0; i < log.Count(); ++i)
            texts << log.GetItems(i).PlainText();
        return texts;
    }
};

// Keeps global state, the environment and the hooks, from leaking between tests. SetUp installs it
// and TearDown puts it back.
class ProcessingVerbs : public testing::Test
{
protected:
    void SetUp() override
    {
        // Read before it is overwritten. An unset variable reads as empty, which TearDown takes as
        // the sign to unset it again.
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        // Answers Ok at once, so no test waits for a user, and keeps the text for the test to
        // check.
        SetMessageBoxHook([this](const QString& text, const QString&, const TMessageBoxFlags&) {
            m_boxes << text;
            return TMessageResult::Ok;
        });
    }
    void TearDown() override
    {
        // The box hook captures this fixture and the choosers capture locals of a test, so neither
        // may outlive the test that set them.
        SetMessageBoxHook(nullptr);
        SetLeftoverChooser(nullptr);
        if (m_oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    // A trailing slash in path survives, which matters because folder entries in the generated
    // list end in one: Out("one/") names the folder entry, Out("one/a.txt") a file.
    QString Out(const QString& path) const { return QDir(m_folder.path()).filePath(path); }
    bool Exists(const QString& path) const { return QFileInfo::exists(Out(path)); }

    TVerbTestDescriptor m_descriptor;
    // Stands in for the user's data folder; trashed files turn up below its Trash/files.
    QTemporaryDir m_home;
    QTemporaryDir m_folder;
    QByteArray m_oldDataHome;
    // Texts of the boxes shown so far, in order. A test that runs several cases has to clear it
    // between them.
    QStringList m_boxes;
};

TEST_F(ProcessingVerbs, DescriptorNamesTheTwoVerbs)
{
    // The list of names is not indexed by verb number: entry 0 carries verb 1 and entry 1 carries
    // verb 0. Code that needs the number has to read the verb field. Number 2, one past the last
    // verb, yields an empty caption.
    EXPECT_EQ(m_descriptor.VerbCount(), 2);
    std::vector<TVerbName> names;
    m_descriptor.VerbNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].name, QStringLiteral("delgenerated"));
    EXPECT_EQ(names[0].verb, 1);
    EXPECT_EQ(names[1].name, QStringLiteral("process"));
    EXPECT_EQ(names[1].verb, 0);
    EXPECT_EQ(m_descriptor.VerbCaption(0).caption, QStringLiteral("Process"));
    EXPECT_EQ(m_descriptor.VerbCaption(0).shortcut, QStringLiteral("F9"));
    EXPECT_EQ(m_descriptor.VerbCaption(1).caption, QStringLiteral("Remove Generated"));
    EXPECT_TRUE(m_descriptor.VerbCaption(1).shortcut.isEmpty());
    EXPECT_TRUE(m_descriptor.VerbCaption(2).caption.isEmpty());
    QStringList parameters;
    m_descriptor.VerbParameterNames(0, parameters);
    EXPECT_EQ(parameters, QStringList({QStringLiteral("processors")}));
    // Emptied so that the next check sees only what verb 1 contributes, not the name left from
    // verb 0.
    parameters.clear();
    m_descriptor.VerbParameterNames(1, parameters);
    EXPECT_TRUE(parameters.isEmpty());
}

// Positions count from 1 and include disabled generators, so processors=2 runs the disabled "two"
// that a plain run skips. Naming a generator twice runs it twice.
TEST_F(ProcessingVerbs, ProcessorsParameterSelectsByPositionAmongAllProcessors)
{
    struct Case
    {
        const char* name;
        QStringList parameters;
        // How often each generator ran ("one", the disabled "two", "three").
        std::vector<int> runs;
        bool noProcessorsBox;
    };
    // Items that are no number or out of range are skipped, the rest still run: "3",x runs only
    // the third, while 0,x,99 leaves nothing and brings up the box. An empty value counts as no
    // selection. The parameter name is matched whatever its case.
    const std::vector<Case> cases = {
        {"absent: the enabled ones", {}, {1, 0, 1}, false},
        {"empty value", {QStringLiteral("processors=")}, {1, 0, 1}, false},
        {"a disabled one by position", {QStringLiteral("processors=2")}, {0, 1, 0}, false},
        {"repeated", {QStringLiteral("processors=2,2")}, {0, 2, 0}, false},
        {"in the order given", {QStringLiteral("processors=3,1")}, {1, 0, 1}, false},
        {"quoted items", {QStringLiteral("Processors=\"3\",x")}, {0, 0, 1}, false},
        {"none valid", {QStringLiteral("processors=0,x,99")}, {0, 0, 0}, true},
        {"other parameters ignored", {QStringLiteral("other=2")}, {1, 0, 1}, false},
    };
    const QStringList outputs = {QStringLiteral("one"), QStringLiteral("two"),
                                 QStringLiteral("three")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, or files of an earlier case would satisfy the checks of a
        // later one.
        QTemporaryDir folder;
        m_boxes.clear();
        TVerbDocument document(folder.path(), {QStringLiteral("a.txt")});
        m_descriptor.RunVerb(0, document.Root(), c.parameters);

        const QStringList log = document.LogTexts();
        for (int i = 0; i < 3; ++i) {
            const QString file = QDir(folder.path()).filePath(outputs[i] + QStringLiteral("/a.txt"));
            // There is one comment, so a run of a generator logs exactly one creation line, and
            // the number of lines is the number of runs. With 2,2 the file is written twice and
            // logged twice, though only one file exists.
            EXPECT_EQ(log.count(QStringLiteral("File created: ") + file), c.runs[size_t(i)])
                << outputs[i].toStdString();
            EXPECT_EQ(QFileInfo::exists(file), c.runs[size_t(i)] > 0);
            EXPECT_EQ(document.Generated(i).contains(file), c.runs[size_t(i)] > 0);
        }
        EXPECT_EQ(m_boxes.size(), c.noProcessorsBox ? 1 : 0);
        if (c.noProcessorsBox) {
            EXPECT_TRUE(m_boxes.value(0).startsWith(QStringLiteral("There are no")));
        }
        // The edit state must be back to normal after the verb, also in the case where no
        // generator ran.
        EXPECT_EQ(document.scheme->EditState(), TEditState::Editable);
    }

    // Order: the third generator runs and reports before the first.
    QTemporaryDir folder;
    // The table counts runs but cannot tell their order, so the case 3,1 runs once more and the
    // positions of the log lines are compared.
    TVerbDocument document(folder.path(), {QStringLiteral("a.txt")});
    m_descriptor.RunVerb(0, document.Root(), {QStringLiteral("processors=3,1")});
    const QStringList log = document.LogTexts();
    const auto at = [&](const QString& output) {
        return log.indexOf(QStringLiteral("File created: ") +
                           QDir(folder.path()).filePath(output + QStringLiteral("/a.txt")));
    };
    EXPECT_LT(at(QStringLiteral("three")), at(QStringLiteral("one")));
}

TEST_F(ProcessingVerbs, DocumentWithoutProcessorsShowsTheBox)
{
    TGeneratorDocument document(QStringLiteral("<Doc/>"));
    // Calls the function behind the verb directly; nullopt means that no selection was given.
    ProcessProcessors(document.Root(), std::nullopt);
    EXPECT_EQ(m_boxes.size(), 1);
}

// A first run leaves files and entries behind, then the state is set by hand as if a run were
// still going on. Either verb would leave a trace if it did any work.
TEST_F(ProcessingVerbs, BothVerbsOnlyBeepWhileADocumentIsProcessing)
{
    int beeps = 0;
    SetBeepHook([&beeps] { ++beeps; });
    TVerbDocument document(m_folder.path(), {QStringLiteral("a.txt")});
    m_descriptor.RunVerb(0, document.Root(), {});
    ASSERT_TRUE(Exists(QStringLiteral("one/a.txt")));
    const QStringList generated = document.Generated(0);

    document.scheme->SetEditState(TEditState::Processing);
    // Processing would write this file again, and removing would delete three/a.txt. The first
    // staying away and the second staying put show that neither verb acted.
    QFile::remove(Out(QStringLiteral("one/a.txt")));
    m_descriptor.RunVerb(0, document.Root(), {});
    m_descriptor.RunVerb(1, document.Root(), {});
    // The hook refers to the local counter and TearDown does not clear it, so it is taken out
    // here.
    SetBeepHook(nullptr);
    EXPECT_EQ(beeps, 2);
    EXPECT_FALSE(Exists(QStringLiteral("one/a.txt")));
    EXPECT_TRUE(Exists(QStringLiteral("three/a.txt")));
    EXPECT_EQ(document.Generated(0), generated);
    EXPECT_EQ(document.scheme->EditState(), TEditState::Processing);
}

// No chooser is set at first, so nobody can decide about the leftovers. Of the first run's files,
// old/b.txt is no longer produced but still exists, and keep/c.txt is deleted by hand and so
// simply drops off the list.
TEST_F(ProcessingVerbs, LeftoversWithoutAWindowStayOnDiskAndListed)
{
    TVerbDocument document(m_folder.path(), {QStringLiteral("a.txt"), QStringLiteral("old/b.txt"),
                                             QStringLiteral("keep/c.txt")});
    m_descriptor.RunVerb(0, document.Root(), {QStringLiteral("processors=1")});
    document.Rename({QStringLiteral("a.txt"), QStringLiteral("keep/d.txt")});
    QFile::remove(Out(QStringLiteral("one/keep/c.txt")));
    m_descriptor.RunVerb(0, document.Root(), {QStringLiteral("processors=1")});

    EXPECT_TRUE(Exists(QStringLiteral("one/old/b.txt")));
    // Folders come before files. The undecided folder old/ leads its group and the undecided file
    // b.txt ends the other, with this run's own entries between them. The folder keep/ is in use
    // again through d.txt and is no leftover.
    EXPECT_EQ(document.Generated(0),
              QStringList({Out(QStringLiteral("one/old/")), Out(QStringLiteral("one/")),
                           Out(QStringLiteral("one/keep/")), Out(QStringLiteral("one/a.txt")),
                           Out(QStringLiteral("one/keep/d.txt")),
                           Out(QStringLiteral("one/old/b.txt"))}));
    const QStringList log = document.LogTexts();
    // The message contains no-break spaces; the same text with ordinary spaces would not be found.
    EXPECT_TRUE(log.contains(QStringLiteral("Kept in\u00A0the list of\u00A0generated files, not deleted: ") +
                             Out(QStringLiteral("one/old/"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Kept in\u00A0the list of\u00A0generated files, not deleted: ") +
                             Out(QStringLiteral("one/old/b.txt"))));

    // A later run in the window offers them again.
    QStringList offered;
    // An empty answer means that nothing was chosen for deletion.
    SetLeftoverChooser([&offered](const QStringList& candidates) {
        offered = candidates;
        return QStringList();
    });
    m_descriptor.RunVerb(0, document.Root(), {QStringLiteral("processors=1")});
    EXPECT_EQ(offered,
              QStringList({Out(QStringLiteral("one/old/")), Out(QStringLiteral("one/old/b.txt"))}));
    // Declined: still on disk, no longer tracked.
    EXPECT_TRUE(Exists(QStringLiteral("one/old/b.txt")));
    EXPECT_EQ(document.Generated(0),
              QStringList({Out(QStringLiteral("one/")), Out(QStringLiteral("one/keep/")),
                           Out(QStringLiteral("one/a.txt")), Out(QStringLiteral("one/keep/d.txt"))}));
}

TEST_F(ProcessingVerbs, ChosenLeftoversGoToTheTrashAndAFolderWithNewFilesIsNotOffered)
{
    TVerbDocument document(m_folder.path(), {QStringLiteral("a.txt"), QStringLiteral("old/b.txt"),
                                             QStringLiteral("keep/c.txt"), QStringLiteral("x.txt")});
    m_descriptor.RunVerb(0, document.Root(), {QStringLiteral("processors=1")});
    document.Rename({QStringLiteral("a.txt"), QStringLiteral("keep/d.txt")});

    QStringList offered;
    // Everything but x.txt is checked.
    SetLeftoverChooser([&offered](const QStringList& candidates) {
        offered = candidates;
        QStringList checked = candidates;
        // filter finds the full path that contains the name, and removeAll then drops that exact
        // entry.
        checked.removeAll(checked.filter(QStringLiteral("x.txt")).value(0));
        return checked;
    });
    m_descriptor.RunVerb(0, document.Root(), {QStringLiteral("processors=1")});
    EXPECT_EQ(offered, QStringList({Out(QStringLiteral("one/old/")),
                                    Out(QStringLiteral("one/old/b.txt")),
                                    Out(QStringLiteral("one/keep/c.txt")),
                                    Out(QStringLiteral("one/x.txt"))}));
    EXPECT_FALSE(Exists(QStringLiteral("one/old")));
    EXPECT_FALSE(Exists(QStringLiteral("one/keep/c.txt")));
    EXPECT_TRUE(Exists(QStringLiteral("one/keep/d.txt")));
    // Left unchecked, so it stays on disk, yet the list checked below no longer has it.
    EXPECT_TRUE(Exists(QStringLiteral("one/x.txt")));
    // Shows that the file was moved to the trash and not erased.
    EXPECT_TRUE(QFileInfo::exists(m_home.path() + QStringLiteral("/Trash/files/c.txt")));
    const QStringList log = document.LogTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("File deleted: ") + Out(QStringLiteral("one/keep/c.txt"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Folder deleted: ") + Out(QStringLiteral("one/old/"))));
    EXPECT_EQ(document.Generated(0),
              QStringList({Out(QStringLiteral("one/")), Out(QStringLiteral("one/keep/")),
                           Out(QStringLiteral("one/a.txt")), Out(QStringLiteral("one/keep/d.txt"))}));
}

// The generated list is part of the document and can hold any path, so an entry must not be enough
// to get a file deleted. Entries outside the output folder are neither offered nor deleted by
// either verb, and they stay listed.
TEST_F(ProcessingVerbs, EntriesOutsideTheOutputFolderAreNeverDeleted)
{
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("precious.txt"));
    const QString outsideFolder = QDir(elsewhere.path()).filePath(QStringLiteral("sub")) + u'/';
    QDir().mkpath(outsideFolder);
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A link inside the output folder leads out of it.
    QDir().mkpath(Out(QStringLiteral("one")));
    // Compared as text this path lies below the output folder; only resolving the link shows that
    // it does not.
    QFile::link(elsewhere.path(), Out(QStringLiteral("one/link")));
    const QString throughLink = Out(QStringLiteral("one/link/precious.txt"));

    TVerbDocument document(m_folder.path(), {QStringLiteral("a.txt")});
    // The last entry also starts with the output folder as text and leaves it through the two
    // dots. It names a file that the test never creates.
    const QStringList handEdited = {outsideFolder, outside, throughLink,
                                    Out(QStringLiteral("one/../escape.txt"))};
    document.Generator(0).Generated()->SetEntries(handEdited);
    QStringList offered;
    SetLeftoverChooser([&offered](const QStringList& candidates) {
        offered = candidates;
        // Agrees to everything offered, so a wrongly offered entry would really be deleted and the
        // checks on disk would fail.
        return candidates;
    });
    m_descriptor.RunVerb(0, document.Root(), {QStringLiteral("processors=1")});
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside));
    for (const QString& entry : {outsideFolder, outside, throughLink})
        EXPECT_TRUE(document.Generated(0).contains(entry)) << entry.toStdString();
    EXPECT_TRUE(document.LogTexts().contains(
        QStringLiteral("Outside the output folder, never deleted: ") + outside));

    // Removing takes the generator's own a.txt and its entry, while the three foreign entries
    // remain.
    m_descriptor.RunVerb(1, document.Root(), {});
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(outsideFolder).isDir());
    EXPECT_FALSE(Exists(QStringLiteral("one/a.txt")));
    for (const QString& entry : {outsideFolder, outside, throughLink})
        EXPECT_TRUE(document.Generated(0).contains(entry)) << entry.toStdString();
    EXPECT_FALSE(document.Generated(0).contains(Out(QStringLiteral("one/a.txt"))));
}

TEST_F(ProcessingVerbs, RemoveGeneratedTrashesWhatTheEnabledGeneratorsMadeAsOneUndoStep)
{
    TVerbDocument document(m_folder.path(), {QStringLiteral("a.txt"), QStringLiteral("sub/b.txt")});
    // Selecting all three by position makes the disabled generator write too; otherwise it would
    // have nothing that the removal could spare.
    m_descriptor.RunVerb(0, document.Root(), {QStringLiteral("processors=1,2,3")});
    ASSERT_TRUE(Exists(QStringLiteral("two/sub/b.txt")));
    const QStringList first = document.Generated(0);
    const QStringList third = document.Generated(2);
    // One entry whose file went already.
    QFile::remove(Out(QStringLiteral("three/a.txt")));

    m_descriptor.RunVerb(1, document.Root(), {});
    EXPECT_FALSE(Exists(QStringLiteral("one")));
    EXPECT_FALSE(Exists(QStringLiteral("three")));
    EXPECT_TRUE(Exists(QStringLiteral("two/sub/b.txt"))) << "disabled generators keep theirs";
    EXPECT_TRUE(document.Generated(0).isEmpty());
    // Includes the entry whose file was already gone: its deletion is logged as failed, but with
    // nothing left on disk the entry is dropped.
    EXPECT_TRUE(document.Generated(2).isEmpty());
    EXPECT_FALSE(document.Generated(1).isEmpty());
    const QStringList log = document.LogTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("Folder deleted: ") + Out(QStringLiteral("one/"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Can not delete file: ") + Out(QStringLiteral("three/a.txt"))));
    // The third generator goes first, its entries from the last.
    EXPECT_LT(log.indexOf(QStringLiteral("File deleted: ") + Out(QStringLiteral("three/sub/b.txt"))),
              log.indexOf(QStringLiteral("File deleted: ") + Out(QStringLiteral("one/sub/b.txt"))));

    // A single step brings back the lists of both generators. Only the lists are compared here,
    // not the files.
    document.undo.Undo();
    EXPECT_EQ(document.Generated(0), first);
    EXPECT_EQ(document.Generated(2), third);
}

TEST_F(ProcessingVerbs, EntriesThatCannotBeDeletedStayListed)
{
    TVerbDocument document(m_folder.path(), {QStringLiteral("a.txt")});
    m_descriptor.RunVerb(0, document.Root(), {QStringLiteral("processors=1")});
    // A trash that cannot be made: the data folder lies below a file.
    QFile blocker(m_home.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // TearDown restores the value saved in SetUp, so this second change needs no cleanup of its
    // own.
    qputenv("XDG_DATA_HOME", (blocker.fileName() + QStringLiteral("/data")).toUtf8());

    const QStringList generated = document.Generated(0);
    m_descriptor.RunVerb(1, document.Root(), {});
    if (!Exists(QStringLiteral("one/a.txt")))
        GTEST_SKIP() << "this system trashes without the user's data folder";
    // The whole list must be unchanged, order included. Unlike an entry whose file is gone, one
    // whose file still exists stays listed when deletion fails.
    EXPECT_EQ(document.Generated(0), generated);
    const QStringList log = document.LogTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("Can not delete file: ") + Out(QStringLiteral("one/a.txt"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Can not delete folder: ") + Out(QStringLiteral("one/"))));
}

// Uses the plain processing root and runs no verb, so it needs no fixture. The source is an empty
// document, which means that the connection found afterwards was added by the root itself.
TEST(ProcessingRoots, LinkTheApplicationValuesAndStoreNothingOfTheirOwn)
{
    TKnot read;
    read.ParseText(QStringLiteral("<Doc/>"));
    TScheme scheme(&TRootWithProcessing::Class(), read.Name());
    scheme.LoadRoot(*scheme.Root(), TFilerMode::Document, read);
    auto& root = static_cast<TRootWithProcessing&>(*scheme.Root());
    EXPECT_TRUE(root.ApplicationValuesConnection().IsLive());
    EXPECT_TRUE(root.ApplicationValuesConnection().IsPart());
    EXPECT_NE(root.GeneralNamespace()->FindByName(QStringLiteral("ApplicationName")), nullptr);
    TKnot saved(QStringLiteral("Doc"));
    scheme.SaveRoot(root, TFilerMode::Document, saved, 0);
    // Saving must leave the connection out, or a document would gain an element merely by being
    // loaded and saved.
    EXPECT_FALSE(saved.AsMarkup().contains(QStringLiteral("Connection")));
}

} // namespace
