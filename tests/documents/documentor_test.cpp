/*
 * Drives TDocumentor with small text documents in a temporary folder and checks creating, opening,
 * saving, backing up and closing them, the reopen list and the files from the command line. The
 * fixture's hooks stand in for the user and the window: they answer from fields such as m_answer
 * and m_saveAsName and record questions, errors, captions and events. They read those fields when
 * called, so a test sets its answer first, then calls the documentor, then compares the records
 * and the files on disk. Two plain tests at the end cover backup names and the filter text of the
 * file dialog.
 */
#include "documents/documentor.h"

#include "documents/document.h"
#include "documents/opensavedialog.h"
#include "documents/recentfiles.h"
#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A document whose file is its text and whose view state is one number, "Top",
// kept in the reopen list's "SheetData" unless the document has unsaved changes.
class TTestDocument : public TDocument
{
public:
    // The whole content, held in memory and written to the file as UTF-8.
    QString text;
    int top = 0;
    // The next saves write half the text, then fail as a full disk would.
    bool failSaving = false;
    // The next saves are refused, as when the user answers No to a question.
    bool refuseSaving = false;
    int loads = 0;

    // Assigning the text records no undo step, so the modified state is set by hand. That is also
    // what makes the documentor send its modified event.
    void Edit(const QString& newText)
    {
        text = newText;
        UndoRedo().SetModified(true);
    }
    void LoadFromFile(const QString& fileName) override
    {
        text = QString::fromUtf8(ReadFileBytes(fileName));
        ++loads;
    }
    // A refusal is thrown before the file is touched, while the simulated full disk strikes after
    // half the bytes went to the sink. The two flags therefore test different promises: no message
    // in the first case, an intact old file in the second.
    void SaveToFile(const QString& fileName) override
    {
        if (refuseSaving)
            throw TSilentAbort();
        const QByteArray bytes = text.toUtf8();
        // The text is cut by bytes: the 19 bytes of "version 3 is longer" give 9, then 10. A cut
        // inside a multi-byte character does no harm, since the sink receives plain bytes.
        ReplaceFileBytes(fileName, [&](const TBytesSink& sink) {
            sink(QByteArrayView(bytes).first(bytes.size() / 2));
            if (failSaving)
                throw TError(QStringLiteral("No space left on device"));
            sink(QByteArrayView(bytes).sliced(bytes.size() / 2));
        });
    }
    void StoreSession(TKnot& entry) override
    {
        // A view position belongs to the unsaved text and need not fit the file that will be
        // loaded next time, so nothing is stored.
        if (Modified())
            return;
        entry.GetKnot(QStringLiteral("SheetData"))->WriteInteger(QStringLiteral("Top"), top);
    }
    void RestoreSession(TKnot& entry) override
    {
        // An entry without "SheetData" leaves top as it is, which is 0 in a fresh document.
        if (TKnot* data = entry.FindKnot(QStringLiteral("SheetData")))
            top = data->ReadInteger(QStringLiteral("Top"), 0, 0, 1 << 30);
    }
};

// Sets up one documentor with a reopen list of six files, a "tsl" filter and hooks that replace
// the dialogs. It begins in single-document mode with backups on; tests that need several
// documents or no backups set other options.
class DocumentorTest : public testing::Test
{
protected:
    DocumentorTest()
    {
        m_recent.SetSessionKnot(&m_session);
        m_recent.SetMaxStoredCount(6);
        m_dialog.FileFilters().emplace_back(QStringLiteral("tsl"), QStringLiteral("Rich Text"));
        m_documentor.SetOpenSaveDialog(&m_dialog);
        m_documentor.SetRecentFiles(&m_recent);
        m_documentor.SetApplicationName(QStringLiteral("Tessel"));
        // A later SetOptions replaces this whole set rather than adding to it, so a test that
        // names only doModifyFormCaption also turns off single-document mode and backups.
        m_documentor.SetOptions(TDocumentorOption::doModifyFormCaption |
                                TDocumentorOption::doSingleDoc | TDocumentorOption::doBackupFiles);
        TDocumentor::THooks& hooks = m_documentor.Hooks();
        // Whatever the creation data says, the documentor gets a TTestDocument. The static casts
        // in Current and Open rest on this.
        hooks.createDocument = [](TDocumentCreationData) {
            return std::make_unique<TTestDocument>();
        };
        // Returns the answer m_answer holds at the moment of the question, so a test may change it
        // between two closes.
        hooks.saveQuestion = [this](TDocument&, const QString& question) {
            m_questions.append(question);
            return m_answer;
        };
        hooks.showError = [this](const QString& message) { m_errors.append(message); };
        // Acts as a dialog that was shown and answered: an empty m_saveAsName counts as cancelled,
        // any other name as chosen.
        hooks.saveAsDialog = [this](TDocument&, bool& handled, bool& result, QString& fileName) {
            handled = true;
            result = !m_saveAsName.isEmpty();
            fileName = m_saveAsName;
        };
        hooks.setFormCaption = [this](const QString& caption) { m_caption = caption; };
        // These three hooks write into one list, so a test can check the order of the
        // notifications as well as their number.
        hooks.documentListChange = [this] { m_events.append("list"); };
        hooks.switched = [this] { m_events.append("switch"); };
        hooks.modifiedChange = [this] { m_events.append("modified"); };
    }

    QString Path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // Returns nothing because ASSERT_TRUE needs a void function; a failure here leaves only this
    // helper, not the calling test. The file is closed on return, so the documentor sees the whole
    // content.
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The "(missing)" text keeps an absent file apart from an empty one and lets a test expect
    // absence with a plain comparison.
    QByteArray Read(const QString& name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    TTestDocument* Current() const { return static_cast<TTestDocument*>(m_documentor.Current()); }
    // Gives null when the documentor did not open the file, so callers that expect success check
    // the result before using it.
    TTestDocument* Open(const QString& name)
    {
        return static_cast<TTestDocument*>(m_documentor.OpenFile(Path(name)));
    }

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so this knot outlives m_recent, and both of them and
    // the dialog outlive m_documentor, which holds pointers to them.
    TKnot m_session{QStringLiteral("Tessel")};
    TRecentFiles m_recent;
    TOpenSaveDialog m_dialog;
    TDocumentor m_documentor;
    // Cancel is the default, so a question a test did not expect keeps the document open and makes
    // the close return false.
    TSaveAnswer m_answer = TSaveAnswer::Cancel;
    QString m_saveAsName;
    QStringList m_questions;
    QStringList m_errors;
    QStringList m_events;
    QString m_caption;
};

TEST_F(DocumentorTest, NewDocumentIsSavedAsANamedFileAndOpensAgain)
{
    // Follows one document from unnamed to saved, closed and reopened, with the window caption
    // checked at each stage.
    TTestDocument* made = static_cast<TTestDocument*>(m_documentor.New(false, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Active());
    EXPECT_EQ(made->Title(), "Untitled");
    EXPECT_EQ(m_caption, "Untitled — Tessel");
    made->Edit(QStringLiteral("first words"));

    // Has to be set before Save, since the hook reads it while Save runs; left empty, it would
    // cancel the save.
    m_saveAsName = Path("notes.tsl");
    ASSERT_TRUE(m_documentor.Save()) << "an unnamed document goes to save as";
    EXPECT_EQ(Read("notes.tsl"), "first words");
    EXPECT_FALSE(made->Modified());
    EXPECT_EQ(made->FileName(), Path("notes.tsl"));
    EXPECT_EQ(m_caption, "notes — Tessel");
    EXPECT_FALSE(QFile::exists(Path("notes.~tsl"))) << "save as makes no backup";
    EXPECT_TRUE(m_errors.isEmpty());

    ASSERT_TRUE(m_documentor.CloseCurrent()) << "saved documents close without a question";
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(m_documentor.Current(), nullptr);
    EXPECT_EQ(m_caption, "Tessel");
    TTestDocument* opened = Open("notes.tsl");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->text, "first words");
    EXPECT_EQ(opened->FileName(), Path("notes.tsl"));
    EXPECT_FALSE(opened->Modified());
    // The list changed three times: by the new document, the close and the reopening. Saving under
    // a name changes the caption but not the list.
    EXPECT_EQ(m_events.count("list"), 3) << m_events.join(' ').toStdString();
}

TEST_F(DocumentorTest, CloseAsksToSaveChangesAndFollowsTheAnswer)
{
    // One row for each answer: whether the document closes, and what the file holds afterwards.
    struct Case
    {
        const char* name;
        TSaveAnswer answer;
        bool closed;
        QByteArray file;
    } cases[] = {
        {"save", TSaveAnswer::Save, true, "changed"},
        {"do not save", TSaveAnswer::DoNotSave, true, "original"},
        {"cancel", TSaveAnswer::Cancel, false, "original"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again in each pass, because the "save" row leaves "changed" in the file.
        Write("notes.tsl", "original");
        TTestDocument* document = Open("notes.tsl");
        ASSERT_NE(document, nullptr);
        document->Edit(QStringLiteral("changed"));
        m_questions.clear();
        m_answer = c.answer;
        EXPECT_EQ(m_documentor.CloseCurrent(), c.closed);
        // Exactly one question is asked, and it uses the title, which has no extension.
        EXPECT_EQ(m_questions, QStringList{"Save changes in \"notes\"?"});
        EXPECT_EQ(m_documentor.DocumentCount(), c.closed ? 0 : 1);
        EXPECT_EQ(Read("notes.tsl"), c.file);
        // After Cancel the document is still open and modified. Closing it would ask again, so the
        // answer is changed first; otherwise CloseAll would fail as well.
        if (!c.closed) {
            EXPECT_TRUE(Current()->Modified());
            m_answer = TSaveAnswer::DoNotSave;
            ASSERT_TRUE(m_documentor.CloseAll());
        }
    }
}

TEST_F(DocumentorTest, OpeningUnderSingleDocumentAsksFirstAndCancelOpensNothing)
{
    Write("a.tsl", "a");
    Write("b.tsl", "b");
    Open("a.tsl")->Edit(QStringLiteral("a2"));
    m_answer = TSaveAnswer::Cancel;
    // In single-document mode a.tsl has to close before b.tsl can take its place. Cancel stops
    // that close, and the opening with it.
    EXPECT_EQ(Open("b.tsl"), nullptr);
    EXPECT_EQ(m_documentor.DocumentCount(), 1);
    EXPECT_EQ(Current()->text, "a2");

    m_answer = TSaveAnswer::DoNotSave;
    ASSERT_NE(Open("b.tsl"), nullptr);
    EXPECT_EQ(m_documentor.DocumentCount(), 1);
    EXPECT_EQ(Current()->text, "b");
    // Only a.tsl is listed: it entered the reopen list when it closed, and b.tsl, being open, has
    // no entry.
    EXPECT_EQ(m_recent.FileNames(), QStringList{Path("a.tsl")});
    EXPECT_EQ(Read("a.tsl"), "a");
}

TEST_F(DocumentorTest, SaveMakesOneBackupPerDocumentAndRunOnlyWhenBackupsAreOn)
{
    for (bool backups : {true, false}) {
        SCOPED_TRACE(backups ? "backups on" : "backups off");
        // The pass with backups leaves notes.~tsl behind, which would spoil the "(missing)"
        // expected in the pass without them.
        QFile::remove(Path("notes.~tsl"));
        m_documentor.SetOptions(backups ? TDocumentorOption::doBackupFiles
                                        : TDocumentorOption::doModifyFormCaption);
        Write("notes.tsl", "version 1");
        TTestDocument* document = Open("notes.tsl");
        ASSERT_NE(document, nullptr);
        document->Edit(QStringLiteral("version 2"));
        ASSERT_TRUE(m_documentor.Save());
        // The first save copies "version 1" to the backup and sets this flag. The second save
        // finds the flag set and makes no new backup, so notes.~tsl still holds "version 1" and
        // not "version 2".
        EXPECT_EQ(document->BackupMade(), backups);
        document->Edit(QStringLiteral("version 3"));
        ASSERT_TRUE(m_documentor.Save());
        EXPECT_EQ(Read("notes.tsl"), "version 3");
        EXPECT_EQ(Read("notes.~tsl"), backups ? QByteArray("version 1") : "(missing)");
        // The flag belongs to the document object, so the next pass needs a newly opened document
        // to begin without a backup made.
        ASSERT_TRUE(m_documentor.CloseAll());
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(DocumentorTest, FailedSaveKeepsTheFileTheBackupAndTheChanges)
{
    Write("notes.tsl", "version 1");
    TTestDocument* document = Open("notes.tsl");
    ASSERT_NE(document, nullptr);
    document->Edit(QStringLiteral("version 2"));
    // This save succeeds and creates the backup, so the failing one below has both a file and a
    // backup it could damage.
    ASSERT_TRUE(m_documentor.Save());
    document->Edit(QStringLiteral("version 3 is longer"));
    // The next save hands "version 3", the first 9 of 19 bytes, to the sink and then throws. An
    // in-place write would leave that fragment in notes.tsl.
    document->failSaving = true;

    EXPECT_FALSE(m_documentor.Save());
    EXPECT_EQ(m_errors, QStringList{"No space left on device"});
    EXPECT_TRUE(document->Modified());
    EXPECT_EQ(Read("notes.tsl"), "version 2");
    EXPECT_EQ(Read("notes.~tsl"), "version 1");
    // The two files are notes.tsl and notes.~tsl; a third would be the half-written replacement.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
    EXPECT_FALSE(m_documentor.SaveAll());

    // The user chooses to save, the save fails, and closing anyway would lose the text, so
    // CloseCurrent has to return false.
    m_answer = TSaveAnswer::Save;
    EXPECT_FALSE(m_documentor.CloseCurrent()) << "a save that fails keeps the document open";
    EXPECT_EQ(m_documentor.Current(), document);
}

TEST_F(DocumentorTest, ARefusedSaveFailsWithoutAMessageAndKeepsTheChanges)
{
    m_documentor.SetOptions(TDocumentorOption::doModifyFormCaption);
    Write("notes.tsl", "version 1");
    TTestDocument* document = Open("notes.tsl");
    ASSERT_NE(document, nullptr);
    document->Edit(QStringLiteral("version 2"));
    // TSilentAbort passes through Save, SaveAll and the save within a close. Each returns false,
    // and none may call showError, which the empty m_errors proves at the end.
    document->refuseSaving = true;

    EXPECT_FALSE(m_documentor.Save());
    EXPECT_FALSE(m_documentor.SaveAll());
    m_answer = TSaveAnswer::Save;
    EXPECT_FALSE(m_documentor.CloseCurrent());
    EXPECT_EQ(m_documentor.Current(), document);
    EXPECT_TRUE(document->Modified());
    EXPECT_EQ(Read("notes.tsl"), "version 1");
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(DocumentorTest, SaveIntoAReadOnlyFolderFailsWithoutTouchingFileOrBackup)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    Write("notes.tsl", "version 1");
    TTestDocument* document = Open("notes.tsl");
    document->Edit(QStringLiteral("version 2"));
    // Done while the folder can still be written, so that the backup exists before the failure.
    ASSERT_TRUE(m_documentor.Save());
    document->Edit(QStringLiteral("version 3"));
    // Without write permission on the folder no file can be created or renamed in it, though
    // notes.tsl itself stays writable. A save that wrote straight into the file would succeed here
    // and fail the test.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(m_documentor.Save());
    // Given back before the checks, so that the temporary folder can be deleted whatever they
    // find.
    QFile::setPermissions(m_dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(document->Modified());
    EXPECT_EQ(Read("notes.tsl"), "version 2");
    EXPECT_EQ(Read("notes.~tsl"), "version 1");
}

TEST_F(DocumentorTest, SaveIntoAVanishedFolderReportsTheErrorAndKeepsTheChanges)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    Write("sub/notes.tsl", "version 1");
    TTestDocument* document = Open("sub/notes.tsl");
    ASSERT_NE(document, nullptr);
    document->Edit(QStringLiteral("version 2"));
    // The document lives on in memory while its file and folder are gone, so neither the backup
    // nor the new file has a place to go.
    ASSERT_TRUE(QDir(Path("sub")).removeRecursively());

    EXPECT_FALSE(m_documentor.Save());
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors[0].contains("notes")) << m_errors[0].toStdString();
    EXPECT_TRUE(document->Modified());
    // No backup was written, so the flag must not claim one.
    EXPECT_FALSE(document->BackupMade());
}

TEST_F(DocumentorTest, ReopenListKeepsSixFilesWithTheirViewState)
{
    // In single-document mode each opening closes the file before it, which puts that file at the
    // head of the reopen list. Seven files meet a limit of six, so f1.tsl falls off the end.
    for (int i = 1; i <= 7; ++i) {
        const QString name = QStringLiteral("f%1.tsl").arg(i);
        Write(name, name.toUtf8());
        TTestDocument* document = Open(name);
        ASSERT_NE(document, nullptr);
        // Set after opening and stored when the document closes: f5.tsl gets 50, the value looked
        // for after the list is read back.
        document->top = i * 10;
    }
    ASSERT_TRUE(m_documentor.CloseAll());
    QStringList expected;
    // The newest comes first: f7.tsl down to f2.tsl, which makes expected[2] f5.tsl.
    for (int i = 7; i >= 2; --i)
        expected.append(Path(QStringLiteral("f%1.tsl").arg(i)));
    EXPECT_EQ(m_recent.FileNames(), expected) << "the first file dropped out";

    // The list lives in the session file's knot and comes back from its text.
    TKnot reread;
    // Turning the knot into markup and parsing it again shows that the list survives being written
    // to a session file.
    reread.ParseText(m_session.AsMarkup());
    m_recent.SetSessionKnot(&reread);
    TTestDocument* reopened = static_cast<TTestDocument*>(m_documentor.OpenRecent(expected[2]));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->text, "f5.tsl");
    EXPECT_EQ(reopened->top, 50);
    EXPECT_EQ(m_recent.Find(expected[2]), nullptr) << "an open file has no entry";

    // Closed with unsaved changes and "Do not Save": first in the list, no view state.
    reopened->Edit(QStringLiteral("changed"));
    m_answer = TSaveAnswer::DoNotSave;
    ASSERT_TRUE(m_documentor.CloseCurrent());
    EXPECT_EQ(m_recent.FileNames().first(), expected[2]);
    // The document was modified when it closed, so StoreSession returned early and the new entry
    // has no "SheetData".
    EXPECT_EQ(m_recent.Find(expected[2])->FindKnot(QStringLiteral("SheetData")), nullptr);
    // The local knot is destroyed at the end of the test, before m_recent, so the list is pointed
    // back to the member that outlives it.
    m_recent.SetSessionKnot(&m_session);
}

TEST_F(DocumentorTest, AGoneReopenEntryIsDroppedWithAMessage)
{
    Write("gone.tsl", "x");
    ASSERT_NE(Open("gone.tsl"), nullptr);
    ASSERT_TRUE(m_documentor.CloseCurrent());
    ASSERT_EQ(m_recent.FileNames(), QStringList{Path("gone.tsl")});
    QFile::remove(Path("gone.tsl"));

    // The file vanished after it was listed. The failed opening returns null, reports one error
    // and removes the entry, so the dead name is not offered again.
    EXPECT_EQ(m_documentor.OpenRecent(Path("gone.tsl")), nullptr);
    EXPECT_TRUE(m_recent.FileNames().isEmpty());
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors[0].contains("gone.tsl")) << m_errors[0].toStdString();
    EXPECT_EQ(m_documentor.DocumentCount(), 0);
}

TEST_F(DocumentorTest, AFailedOpenLeavesTheListAsItWas)
{
    Write("a.tsl", "a");
    ASSERT_NE(Open("a.tsl"), nullptr);
    m_events.clear();
    // Single-document mode is on, so a successful opening would have replaced a.tsl. The failed
    // one must leave a.tsl current and send no event at all.
    EXPECT_EQ(Open("missing.tsl"), nullptr);
    EXPECT_EQ(m_documentor.DocumentCount(), 1);
    EXPECT_EQ(Current()->text, "a");
    EXPECT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_events.isEmpty()) << m_events.join(' ').toStdString();
}

TEST_F(DocumentorTest, CommandLineFilesOpenByTheirFilterAndOthersAreReported)
{
    Write("a.tsl", "a");
    Write("b.tsl", "b");
    QStringList arguments{Path("x.abc"), Path("a.tsl"), Path("b.tsl")};
    // Hands out the first argument whose file name, without its folder, matches the mask, and
    // removes it from the list so that it is not delivered twice. False means that no match is
    // left.
    m_documentor.Hooks().takeCommandLineFile = [&](const QString& mask, QString& fileName) {
        for (qsizetype i = 0; i < arguments.size(); ++i)
            if (QDir::match(mask, QFileInfo(arguments[i]).fileName())) {
                fileName = arguments.takeAt(i);
                return true;
            }
        return false;
    };
    // Without doSingleDoc both tsl files open, in the order of the command line, and the last
    // becomes current. x.abc matches no filter, stays in the list and is reported by its full
    // path.
    m_documentor.SetOptions(TDocumentorOption::doOpenFilesFromCommandLine |
                            TDocumentorOption::doAutoCreateDoc);
    m_documentor.Start();
    ASSERT_EQ(m_documentor.DocumentCount(), 2);
    EXPECT_EQ(m_documentor.Document(0)->FileName(), Path("a.tsl"));
    EXPECT_EQ(m_documentor.Current()->FileName(), Path("b.tsl"));
    EXPECT_EQ(m_errors, QStringList{"Unknown type of file: " + Path("x.abc")});

    // Single document: only the first file; nothing on the line: a new document.
    ASSERT_TRUE(m_documentor.CloseAll());
    // The hook captured this list by reference, so a new assignment is enough to give the next
    // Start a new command line.
    arguments = {Path("a.tsl"), Path("b.tsl")};
    m_documentor.SetOptions(TDocumentorOption::doOpenFilesFromCommandLine |
                            TDocumentorOption::doSingleDoc | TDocumentorOption::doAutoCreateDoc);
    m_documentor.Start();
    ASSERT_EQ(m_documentor.DocumentCount(), 1);
    EXPECT_EQ(m_documentor.Current()->FileName(), Path("a.tsl"));
    ASSERT_TRUE(m_documentor.CloseAll());
    // Removes anything the single-document run did not take, so that this Start finds no file and
    // falls back on doAutoCreateDoc, which gives a document without a name.
    arguments.clear();
    m_documentor.Start();
    ASSERT_EQ(m_documentor.DocumentCount(), 1);
    EXPECT_TRUE(m_documentor.Current()->FileName().isEmpty());
}

TEST_F(DocumentorTest, SaveAllSavesEveryModifiedDocumentAndSwitchesBack)
{
    // Leaves out doSingleDoc, so that three documents can be open together.
    m_documentor.SetOptions(TDocumentorOption::doModifyFormCaption);
    Write("a.tsl", "a");
    Write("b.tsl", "b");
    Write("c.tsl", "c");
    Open("a.tsl")->Edit(QStringLiteral("a2"));
    Open("b.tsl");
    TTestDocument* c = Open("c.tsl");
    c->Edit(QStringLiteral("c2"));
    // The middle document, b.tsl, is the unmodified one. SaveAll has to save the documents on both
    // sides of it and still end with b.tsl current.
    m_documentor.Switch(m_documentor.Document(1));
    EXPECT_TRUE(m_documentor.CanSaveAll());
    ASSERT_TRUE(m_documentor.SaveAll());
    EXPECT_EQ(Read("a.tsl"), "a2");
    EXPECT_EQ(Read("c.tsl"), "c2");
    EXPECT_EQ(m_documentor.Current(), m_documentor.Document(1));
    EXPECT_FALSE(m_documentor.CanSaveAll());

    // Closing the middle one makes the next current; closing the last, the previous.
    ASSERT_TRUE(m_documentor.CloseCurrent());
    EXPECT_EQ(m_documentor.Current(), c);
    ASSERT_TRUE(m_documentor.CloseCurrent());
    EXPECT_EQ(Current()->FileName(), Path("a.tsl"));
}

TEST_F(DocumentorTest, ModifiedChangesOfTheCurrentDocumentReachTheShell)
{
    Write("a.tsl", "a");
    TTestDocument* document = Open("a.tsl");
    m_events.clear();
    // Edit changes the text and then the modified state; only the latter is announced, so a single
    // event arrives.
    document->Edit(QStringLiteral("a2"));
    EXPECT_EQ(m_events, QStringList{"modified"});
    m_documentor.CloseAll(); // Cancel: stays
    m_events.clear();
    m_answer = TSaveAnswer::DoNotSave;
    ASSERT_TRUE(m_documentor.CloseAll());
    // The exact order counts: the switch away from the closing document comes first, and the
    // change of the list last.
    EXPECT_EQ(m_events, (QStringList{"switch", "modified", "list"}));
    // The documentor owned the document and has closed it, so the pointer must not be used any
    // more.
    document = nullptr;
}

// Only a dot in the file name itself begins an extension: "/d.x/notes" has none and gets ".~" at
// its end. With several dots the last one counts, so "a.b.tsl" becomes "a.b.~tsl".
TEST(BackupFileNameTest, PutsATildeBeforeTheExtension)
{
    struct Case
    {
        const char* file;
        const char* backup;
    } cases[] = {
        {"/d/notes.tsl", "/d/notes.~tsl"},
        {"/d/notes", "/d/notes.~"},
        {"/d.x/notes", "/d.x/notes.~"},
        {"/d/a.b.tsl", "/d/a.b.~tsl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupFileName(QString::fromUtf8(c.file)), QString::fromUtf8(c.backup));
}

TEST(OpenSaveDialogTest, FilterTextMergesDescriptionsAndPlacesAllFiles)
{
    TOpenSaveDialog dialog;
    // The default-made filter in the middle is the TXT one. It stands between two filters with the
    // same description, so the open text shows that merging moves "*.tsx" up to the first of them;
    // the extension "TSX" comes out in lower case.
    dialog.FileFilters() = {TDialogFilter(QStringLiteral("tsl"), QStringLiteral("Rich Text")),
                            TDialogFilter(),
                            TDialogFilter(QStringLiteral("TSX"), QStringLiteral("Rich Text"))};
    // Takes the TXT filter out of the save text only; both open rows still list it.
    dialog.FileFilters()[1].useForSave = false;
    // The rows show that opening merges filters of one description unless told not to, that the
    // save text keeps them apart, and that "All Files" comes last, first or not at all depending
    // on the options.
    struct Case
    {
        const char* name;
        TOpenSaveOptions options;
        TDialogPurpose purpose;
        const char* text;
    } cases[] = {
        {"open",
         {},
         TDialogPurpose::Open,
         "Rich Text (*.tsl, *.tsx)|*.tsl;*.tsx|TXT (*.txt)|*.txt|All Files (*.*)|*.*"},
        {"open unmerged",
         TOpenSaveOption::osoNoMergeOpenFilters | TOpenSaveOption::osoOpenNoAllFiles,
         TDialogPurpose::Open, "Rich Text (*.tsl)|*.tsl|TXT (*.txt)|*.txt|Rich Text (*.tsx)|*.tsx"},
        {"save", TOpenSaveOption::osoDefaultFilterAll, TDialogPurpose::Save,
         "All Files (*.*)|*.*|Rich Text (*.tsl)|*.tsl|Rich Text (*.tsx)|*.tsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.SetOptions(c.options);
        EXPECT_EQ(dialog.FilterText(c.purpose), QString::fromUtf8(c.text));
    }
    // The options of the last row, osoDefaultFilterAll, are still in force here, so the first
    // filter has no extension to offer. Clearing them makes "tsl" the default again.
    EXPECT_EQ(dialog.DefaultExtension(), "") << "all files come first";
    dialog.SetOptions({});
    EXPECT_EQ(dialog.DefaultExtension(), "tsl");
}

} // namespace
