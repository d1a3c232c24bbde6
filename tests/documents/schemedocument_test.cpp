/*
 * Tests TSchemeDocument, the document that joins a scheme, its sheets and its message log, mostly
 * through a real TDocumentor with files in a temporary folder. The fixture registers the text
 * kind, connects scheme documents to the documentor and answers close questions, save names and
 * message boxes from its fields. The checks follow a document through opening, editing, saving,
 * code mode and closing, and its view state through the reopen list. Message box, beep and
 * connected-document cache are global, so the fixture sets or empties them at the start and clears
 * them at the end.
 */
#include "documents/schemedocument.h"

#include "documents/documentor.h"
#include "documents/recentfiles.h"
#include "elements/dropdown.h"
#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "foundation/filebytes.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "platform/messagebox.h"
#include "processing/connecteddocuments.h"
#include "processing/logroot.h"
#include "processing/logsettings.h"
#include "processing/logsign.h"
#include "processing/schemedescriptor.h"
#include "render/sheetsettings.h"
#include "testsupport/qtprinters.h"
#include "textdoc/textdescriptor.h"
#include "textdoc/textroot.h"
#include "textor/paragraph.h"
#include "textor/textor.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The one shared descriptor of text documents; tests compare its address to see which kind a
// document has.
const TTextSchemeDescriptor& TextKind()
{
    return TTextSchemeDescriptor::Instance();
}

// Wraps the body in the root of a text document; with no body it gives <Text
// FormatVersion="1.2"></Text>.
QString TextDocument(const QString& body = QString())
{
    return QStringLiteral("<Text FormatVersion=\"1.2\">") + body + QStringLiteral("</Text>");
}

// The lines of a log: a sign as "<N>", then the text of the line.
QStringList LogLines(TLogRoot& log)
{
    // Walks the paragraphs and the portions in each. A sign of kind 2 followed by the text "
    // first" gives "<2> first"; an element that is not a sign shows as "<?>", so it cannot go
    // unnoticed.
    QStringList lines;
    for (TParagraph* paragraph = log.Textor().FirstParagraph(); paragraph;
         paragraph = paragraph->Next()) {
        QString line;
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next()) {
            if (portion->Kind() == TPortionKind::Element) {
                auto* sign = dynamic_cast<TElement_Sign*>(log.ElementOfPortion(portion));
                line += sign ? QStringLiteral("<%1>").arg(sign->Kind()) : QStringLiteral("<?>");
            } else if (portion->Kind() == TPortionKind::Text) {
                line += static_cast<TTextPortion*>(portion)->Text();
            }
        }
        // A paragraph without portions still adds an empty line, so the count of lines equals the
        // count of paragraphs.
        lines << line;
    }
    return lines;
}

// The program's document manager for scheme documents, answering its questions
// as the test says, with the text kind registered and a reopen list.
class SchemeDocumentTest : public testing::Test
{
protected:
    SchemeDocumentTest()
    {
        // The cache is global and may still hold schemes from an earlier test, which would upset
        // the counts.
        ConnectedDocumentCache().Purge();
        m_recent.SetSessionKnot(&m_session);
        m_recent.SetMaxStoredCount(6);
        m_documentor.SetRecentFiles(&m_recent);
        m_documentor.SetOptions(TDocumentorOption::doSingleDoc | TDocumentorOption::doBackupFiles);
        ConnectSchemeDocuments(m_documentor);
        // The test's own hooks are set after ConnectSchemeDocuments, so they hold even where it
        // sets the same ones.
        TDocumentor::THooks& hooks = m_documentor.Hooks();
        hooks.saveQuestion = [this](TDocument&, const QString&) { return m_closeAnswer; };
        hooks.showError = [this](const QString& message) { m_errors << message; };
        hooks.saveAsDialog = [this](TDocument&, bool& handled, bool& result, QString& fileName) {
            handled = true;
            result = !m_saveAsName.isEmpty();
            fileName = m_saveAsName;
        };
        // Replaces the program's message box for the whole process. Besides recording the text and
        // answering, it checks that each box is a Yes/No warning, so a box of another sort fails
        // the test that raised it.
        SetMessageBoxHook(
            [this](const QString& text, const QString& caption, const TMessageBoxFlags& flags) {
                m_boxes << caption + QStringLiteral(": ") + text;
                EXPECT_EQ(flags.buttons, TMessageButtons::YesNo);
                EXPECT_EQ(flags.icon, TMessageIcon::Warning);
                return m_boxAnswer;
            });
        SetBeepHook([this] { ++m_beeps; });
    }
    ~SchemeDocumentTest() override
    {
        // A test may end with a modified document. This answer lets CloseAll drop the changes,
        // where the default Cancel would keep the document open.
        m_closeAnswer = TSaveAnswer::DoNotSave;
        m_documentor.CloseAll();
        // Both hooks capture this fixture, so they are removed before it is gone, but after
        // CloseAll, which may still need them.
        SetMessageBoxHook({});
        SetBeepHook({});
        // Comes after the documents are closed, because a scheme that is still connected stays in
        // the cache.
        ConnectedDocumentCache().Purge();
    }

    QString Path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // Returns the full path, so a call can be passed straight on to Open or LoadFromFile.
    QString Write(const QString& name, const QString& markup) const
    {
        ReplaceFileBytes(Path(name), markup.toUtf8());
        return Path(name);
    }
    TSchemeDocument* Current() const
    {
        return dynamic_cast<TSchemeDocument*>(m_documentor.Current());
    }
    // Null when the opening failed or the document is not a scheme document.
    TSchemeDocument* Open(const QString& path)
    {
        return dynamic_cast<TSchemeDocument*>(m_documentor.OpenFile(path));
    }
    // The root is looked up on each call, because switching to code mode replaces it; a reference
    // kept from before the switch must not be used.
    TVisualElement& Root(TSchemeDocument& document) const
    {
        return *static_cast<TVisualElement*>(document.Scheme().Root());
    }
    // Works only while the root is a TTextRoot, so not in code mode, where the test edits the root
    // as a TTextorElement instead.
    static void Edit(TSchemeDocument& document, const QString& text)
    {
        static_cast<TTextRoot*>(document.Scheme().Root())->EditValue(text);
    }

    // Registers the text kind for the life of the fixture. As the first member it is destroyed
    // last, after m_documentor.
    const TSchemeDescriptorRegistration m_kind{TextKind()};
    QTemporaryDir m_dir;
    TKnot m_session{QStringLiteral("Tessel")};
    TRecentFiles m_recent;
    TDocumentor m_documentor;
    TSaveAnswer m_closeAnswer = TSaveAnswer::Cancel;
    TMessageResult m_boxAnswer = TMessageResult::No;
    QString m_saveAsName;
    QStringList m_errors;
    QStringList m_boxes;
    int m_beeps = 0;
};

TEST_F(SchemeDocumentTest, AnyFileNameOpensAsATextDocumentShownOnItsSheets)
{
    // The name plays no part in choosing the kind: a known extension, a foreign one and none at
    // all each give a text document. In single-document mode each opening replaces the one before.
    for (const char* name : {"notes.tsl", "notes.txt", "README"}) {
        SCOPED_TRACE(name);
        const QString path = Write(QString::fromLatin1(name), TextDocument());
        TSchemeDocument* document = Open(path);
        ASSERT_NE(document, nullptr) << m_errors.join(u'\n').toStdString();
        EXPECT_EQ(&document->Descriptor(), &TextKind());
        EXPECT_EQ(&document->Scheme().Root()->ElementClass(), &TTextRoot::Class());
        EXPECT_EQ(document->Scheme().FileName(), path);
        EXPECT_EQ(document->Scheme().UndoRedo(), &document->UndoRedo());
        EXPECT_EQ(document->Scheme().MessageSink(), &document->Log().Messages());
        EXPECT_TRUE(bool(document->Scheme().Provider()));

        // Becoming current made the sheets: the log's read-only, the document's not.
        ASSERT_NE(document->DocumentSheet(), nullptr);
        ASSERT_NE(document->LogSheet(), nullptr);
        EXPECT_EQ(Root(*document).Sheet(), document->DocumentSheet());
        EXPECT_EQ(document->Log().Sheet(), document->LogSheet());
        EXPECT_TRUE(document->LogSheet()->IsReadOnly());
        EXPECT_FALSE(document->DocumentSheet()->IsReadOnly());
        EXPECT_EQ(document->DocumentSheet()->Settings(), &SheetSettings());
        TSheet* sheet = document->DocumentSheet();
        // Opening has already made the sheets. A second call has to keep them, since the root and
        // the view state are tied to the existing sheet.
        document->MakeSheets();
        EXPECT_EQ(document->DocumentSheet(), sheet) << "made once";
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

TEST_F(SchemeDocumentTest, WithoutARegisteredKindNoFileOpens)
{
    const QString path = Write(QStringLiteral("notes.tsl"), TextDocument());
    // Undoes what m_kind did, so no descriptor is left to recognise the file or to create a
    // document from.
    SchemeDescriptors().Unregister(TextKind());
    EXPECT_EQ(Open(path), nullptr);
    EXPECT_EQ(m_errors, QStringList({QStringLiteral("Unsupported file type: ") + path}));
    EXPECT_EQ(m_documentor.DocumentCount(), 0);
    EXPECT_EQ(m_documentor.New(true, nullptr), nullptr);
    EXPECT_EQ(m_documentor.DocumentCount(), 0);
}

TEST_F(SchemeDocumentTest, TheAutomaticNewDocumentIsOfTheFirstKindThatMayBeCreated)
{
    // With no descriptor given, the documentor has to find a kind itself. The result counts as
    // unmodified, so an untouched automatic document can close without a question.
    auto* document = dynamic_cast<TSchemeDocument*>(m_documentor.New(true, nullptr));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(&document->Descriptor(), &TextKind());
    EXPECT_FALSE(document->Modified());
}

TEST_F(SchemeDocumentTest, ANewDocumentIsEditedSavedWithABackupAndClosedWithoutAWindow)
{
    TSchemeDocument* document =
        dynamic_cast<TSchemeDocument*>(m_documentor.New(false, &TextKind()));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Title(), TextKind().DisplayName());
    Edit(*document, QStringLiteral("first words"));
    EXPECT_TRUE(document->Modified());

    const QString path = Path("notes.tsl");
    // The new document has no file name yet, so Save goes through the save-as hook, which answers
    // with this path.
    m_saveAsName = path;
    ASSERT_TRUE(m_documentor.Save());
    EXPECT_FALSE(document->Modified());
    EXPECT_EQ(document->Title(), "notes");
    EXPECT_FALSE(QFileInfo::exists(BackupFileName(path))) << "nothing to back up yet";

    Edit(*document, QStringLiteral("second words"));
    ASSERT_TRUE(m_documentor.Save());
    // The second save is the first one to find an older file: the backup gets "first words" and
    // the file "second words".
    EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(BackupFileName(path))).contains("first words"));
    EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(path)).contains("second words"));

    // Saved, so the close asks nothing and the reopen list gets the view state.
    ASSERT_TRUE(m_documentor.CloseCurrent());
    ASSERT_NE(m_recent.Find(path), nullptr);
    EXPECT_NE(m_recent.Find(path)->FindKnot(u"SheetData"), nullptr);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();

    TSchemeDocument* reopened = Open(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(
        static_cast<TTextRoot*>(reopened->Scheme().Root())->Text().contains("second words"));
}

TEST_F(SchemeDocumentTest, TheViewStateTravelsThroughTheReopenListUnlessChangesWereDropped)
{
    const QString path = Write(QStringLiteral("notes.tsl"), TextDocument());
    TSchemeDocument* document = Open(path);
    ASSERT_NE(document, nullptr);
    // The position is stored when the document closes, as ScreenPosY in the entry's "SheetData".
    document->DocumentSheet()->SetScrollPosition(QPoint(0, 40));
    ASSERT_TRUE(m_documentor.CloseCurrent());
    TKnot* entry = m_recent.Find(path);
    ASSERT_NE(entry, nullptr);
    TKnot* data = entry->FindKnot(u"SheetData");
    ASSERT_NE(data, nullptr);
    // The default of -1 tells a missing value apart from a stored position.
    EXPECT_EQ(data->ReadInteger(u"ScreenPosY", -1), 40);

    // Read before the sheet exists, given to it when it is made.
    document = Open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->DocumentSheet()->ScrollPosition(), QPoint(0, 40));

    // Closing with changes dropped keeps the file on the list without a view state.
    document->DocumentSheet()->SetScrollPosition(QPoint(0, 80));
    Edit(*document, QStringLiteral("dropped"));
    m_closeAnswer = TSaveAnswer::DoNotSave;
    ASSERT_TRUE(m_documentor.CloseCurrent());
    entry = m_recent.Find(path);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->FindKnot(u"SheetData"), nullptr);
    document = Open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->DocumentSheet()->ScrollPosition(), QPoint(0, 0));
}

TEST_F(SchemeDocumentTest, SavingInCodeModeAsksOnceTheCodeWasEdited)
{
    const QString path = Write(QStringLiteral("notes.tsl"), TextDocument());
    TSchemeDocument* document = Open(path);
    ASSERT_NE(document, nullptr);
    document->Scheme().SetCodeMode(true);
    // The new root takes the old one's place on the sheet.
    EXPECT_EQ(Root(*document).Sheet(), document->DocumentSheet());

    // Right after the switch the text is the document as it was: no question.
    ASSERT_TRUE(m_documentor.Save());
    EXPECT_TRUE(m_boxes.isEmpty());

    auto& code = static_cast<TTextorElement&>(Root(*document));
    // Adds a word to the opening tag, so the change is easy to find in the saved file. The root is
    // fetched after the switch to code mode, when it is the code's text element.
    code.EditValue(code.Text().replace(QStringLiteral("<Text "), QStringLiteral("<Text Broken ")));
    ASSERT_TRUE(document->Modified());
    // Kept to show that the refused save wrote nothing at all.
    const QByteArray before = ReadFileBytes(path);

    m_boxAnswer = TMessageResult::No;
    EXPECT_FALSE(m_documentor.Save());
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].startsWith(
        QStringLiteral("Warning: Saving in\u00A0the code mode may result in\u00A0data loss.")))
        << m_boxes[0].toStdString();
    EXPECT_TRUE(m_errors.isEmpty()) << "a refusal shows nothing";
    EXPECT_TRUE(document->Modified());
    EXPECT_EQ(ReadFileBytes(path), before);

    // A close that asks to save and meets the refusal keeps the document.
    m_closeAnswer = TSaveAnswer::Save;
    EXPECT_FALSE(m_documentor.CloseCurrent());
    EXPECT_EQ(Current(), document);

    // With Yes the edited code is saved as it stands, "Broken" included.
    m_boxAnswer = TMessageResult::Yes;
    EXPECT_TRUE(m_documentor.Save());
    EXPECT_FALSE(document->Modified());
    EXPECT_TRUE(ReadFileBytes(path).contains("Broken"));
}

TEST_F(SchemeDocumentTest, SheetsAreReadOnlyWhileTheSchemeIsAndClosingWaitsForARunningVerb)
{
    TSchemeDocument* document = Open(Write(QStringLiteral("notes.tsl"), TextDocument()));
    ASSERT_NE(document, nullptr);
    // Being read-only and refusing edits are separate matters: in the ReadOnly state the sheet is
    // locked, yet CanEdit returns true without a beep. Only Processing makes CanEdit return false,
    // with one beep.
    const struct
    {
        const char* name;
        TEditState state;
        bool readOnly;
        bool canEdit;
    } cases[] = {
        {"processing", TEditState::Processing, true, false},
        {"read-only", TEditState::ReadOnly, true, true},
        {"editable", TEditState::Editable, false, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Beeps add up over the rows, so each row compares the count with its own starting value.
        const int beeps = m_beeps;
        document->Scheme().SetEditState(each.state);
        EXPECT_EQ(document->DocumentSheet()->IsReadOnly(), each.readOnly);
        EXPECT_TRUE(document->LogSheet()->IsReadOnly());
        EXPECT_EQ(document->CanEdit(), each.canEdit);
        EXPECT_EQ(m_beeps - beeps, each.canEdit ? 0 : 1);
    }
    document->Scheme().SetEditState(TEditState::Processing);
    EXPECT_FALSE(m_documentor.CloseCurrent());
    // Set back so that the destructor's CloseAll can close the document, which it could not do
    // while a verb is running.
    document->Scheme().SetEditState(TEditState::Editable);
}

TEST_F(SchemeDocumentTest, TheLogListsTheDocumentsMessagesOnePerLineAsTheSettingsLetThrough)
{
    // Declared before the document, so it is destroyed after the log that points to it.
    TLogSettings settings(nullptr);
    settings.WriteInformation().SetValue(false);
    // Made without the documentor, so nothing makes its sheets by itself; MakeSheets is called
    // below.
    auto document = std::make_unique<TSchemeDocument>(TextKind());
    TLogRoot& log = document->Log();
    log.SetSettings(&settings);
    EXPECT_EQ(document->LogScheme().Root(), &log);
    EXPECT_EQ(document->LogScheme().EditState(), TEditState::ReadOnly);
    document->MakeSheets();

    TElementMessages& messages = *document->Scheme().MessageSink();
    messages.AddText(TMessageLevel::Information, QStringLiteral("kept out"));
    messages.AddText(TMessageLevel::Warning, QStringLiteral("first"));
    messages.AddSettingsLink(TMessageLevel::Error, QStringLiteral("second"), QStringLiteral("tx"));
    // The settings are applied as each message arrives: the warning "first" stays in the log
    // although warnings are now off, and only the later one is kept out. In the result, sign 2
    // marks a warning and 3 an error.
    settings.WriteWarnings().SetValue(false);
    messages.AddText(TMessageLevel::Warning, QStringLiteral("kept out too"));
    messages.AddText(TMessageLevel::Error, QStringLiteral("third"));
    EXPECT_EQ(LogLines(log), QStringList({"<2> first", "<3> second", "<3> third"}));

    // A settings link with no settings window to open only beeps.
    ASSERT_FALSE(TLogRoot::HasSettingsPageOpener());
    log.OpenTarget(QStringLiteral("Stx"));
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(SchemeDocumentTest, DocumentsConnectingOneFileShareOneCopyThatGoesWithTheLastOfThem)
{
    const QString lib = Write(QStringLiteral("lib.tsl"), TextDocument());
    // The connected file is named without a folder; it is found because lib.tsl lies in the same
    // folder as a.tsl and b.tsl.
    const QString connecting =
        TextDocument(QStringLiteral("<FileConnection FileName=\"lib.tsl\"/>"));
    auto first = std::make_unique<TSchemeDocument>(TextKind());
    first->LoadFromFile(Write(QStringLiteral("a.tsl"), connecting));
    auto second = std::make_unique<TSchemeDocument>(TextKind());
    second->LoadFromFile(Write(QStringLiteral("b.tsl"), connecting));

    TConnectedDocuments& cache = ConnectedDocumentCache();
    // Two documents connect lib.tsl, yet the cache holds a single scheme, and each document lists
    // that same pointer once.
    EXPECT_EQ(cache.Count(), 1);
    TScheme* shared = cache.CachedScheme(lib);
    ASSERT_NE(shared, nullptr);
    for (TSchemeDocument* document : {first.get(), second.get()}) {
        const std::vector<TScheme*>& linked = document->Scheme().ConnectedSchemes();
        EXPECT_EQ(std::count(linked.begin(), linked.end(), shared), 1);
    }

    // Purge drops only schemes that no document connects any more. With the first document gone
    // the second still holds lib.tsl, so the same pointer stays; after the second goes, the cache
    // is empty.
    first.reset();
    cache.Purge();
    EXPECT_EQ(cache.CachedScheme(lib), shared) << "the second document still connects it";
    second.reset();
    cache.Purge();
    EXPECT_EQ(cache.Count(), 0);
}

} // namespace
