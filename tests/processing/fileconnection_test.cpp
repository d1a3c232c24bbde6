/*
 * Checks elements that connect one document to another file and make its names usable under a
 * prefix. Each test writes small documents to a temporary folder, opens the main one through
 * TOpenDocument, and compares the connection's cover items and the resolution of substitutions
 * with what is expected. Connected files come from the shared cache, which holds them until Purge
 * finds no served document that reaches them. Tests that reopen files therefore close the document
 * first and purge after that.
 */
#include "processing/fileconnection.h"

#include "processing/connecteddocuments.h"
#include "processing/insidevalues.h"
#include "processing/substitution.h"
#include "processing/textelement.h"
#include "processingfixture.h"

#include <gtest/gtest.h>

namespace {

// A document opened from a file and served by the cache of connected documents.
struct TOpenDocument
{
    // Messages and undo are declared before the scheme, which keeps plain pointers to them, so
    // they are destroyed after it.
    TElementMessages messages;
    TUndoRedo undo;
    std::unique_ptr<TScheme> scheme;
    TConnectedDocuments& cache;

    TOpenDocument(TConnectedDocuments& cache, const QString& path) : cache(cache)
    {
        scheme = TTestRootDescriptor::Instance().CreateScheme();
        scheme->SetMessageSink(&messages);
        scheme->SetUndoRedo(&undo);
        // Serving comes before loading, because the connections in the file ask for their
        // documents while it is being read.
        cache.Serve(*scheme);
        scheme->LoadFromFile(path);
    }
    ~TOpenDocument()
    {
        // The scheme leaves the cache and the undo list while it is still whole; its own
        // destruction follows when the members go.
        cache.StopServing(*scheme);
        scheme->SetUndoRedo(nullptr);
    }
    TRoot& Root() const { return *static_cast<TRoot*>(scheme->Root()); }
    TElement_FileConnection& Connection(int index = 0) const
    {
        // An index past the last connection throws instead of reading beyond the list.
        return *AllOf<TElement_FileConnection>(Root()).at(index);
    }
};

// The value is inserted as markup, not escaped, so callers can nest elements in it. The attributes
// must bring their own leading space, since they are placed directly after the tag name.
QString Text(const QString& name, const QString& value, const QString& attributes = QString())
{
    return QStringLiteral("<Text%3><Name Value=\"%1\"/><Value>%2</Value></Text>")
        .arg(name, value, attributes);
}

QString Substitution(const QString& name)
{
    return QStringLiteral("<Substitution Value=\"%1\"/>").arg(name);
}

QString Connection(const QString& fileName, const QString& name = QString())
{
    // With no name the whole Name knot is left out, which is how a test gets a connection named
    // after its file.
    const QString nameKnot =
        name.isEmpty() ? QString() : QStringLiteral("<Name Value=\"%1\"/>").arg(name);
    return QStringLiteral("<FileConnection FileName=\"%1\">%2</FileConnection>")
        .arg(fileName, nameKnot);
}

QString Document(const QString& body)
{
    return QStringLiteral("<Doc FormatVersion=\"1.2\">") + body + QStringLiteral("</Doc>");
}

// The names a connection imports, without the inside values (listed only on
// request, though every connected document has them).
QStringList CoverNames(const TNamespaceConnection& connection)
{
    QStringList names;
    for (const auto& cover : connection.CoverItems())
        if (!(cover->Flags() & nifHidden))
            names << cover->Name();
    // Sorting makes the expected lists independent of the order in which the covers were created.
    names.sort();
    return names;
}

struct TFileConnectionTest : testing::Test
{
    // Declared first and so destroyed last: the document kind stays registered for as long as the
    // cache holds documents of it.
    const TSchemeDescriptorRegistration kind{TTestRootDescriptor::Instance()};
    QTemporaryDir folder;
    TConnectedDocuments cache;

    QString Write(const QString& name, const QString& body)
    {
        return WriteDocument(folder, name, Document(body));
    }
};

TEST_F(TFileConnectionTest, ShowsThePublicNamesOfTheConnectedFileUnderItsName)
{
    Write(QStringLiteral("lib.tsl"),
          Text(QStringLiteral("Greeting"), QStringLiteral("<Chars Value=\"Hello\"/>")) +
              Text(QStringLiteral("Secret"), QString(), QStringLiteral(" Visibility=\"Private\"")));
    // Four references cover the four outcomes: a public name, a private one, a public one without
    // its prefix, and an inside value. The last resolves although CoverNames leaves it out as
    // hidden.
    const QString main = Write(
        QStringLiteral("main.tsl"),
        Connection(QStringLiteral("lib.tsl")) +
            Text(QStringLiteral("Welcome"), Substitution(QStringLiteral("lib.Greeting")) +
                                                Substitution(QStringLiteral("lib.Secret")) +
                                                Substitution(QStringLiteral("Greeting")) +
                                                Substitution(QStringLiteral("lib.SourceName"))));
    TOpenDocument document(cache, main);
    TElement_FileConnection& connection = document.Connection();

    // Without a name of its own the connection is named after the file.
    EXPECT_EQ(connection.Name(), QStringLiteral("lib"));
    // The field holds the full path, while the markup keeps the relative text that was read.
    EXPECT_EQ(connection.FileNameField().Value(), QDir(folder.path()).filePath("lib.tsl"));
    EXPECT_EQ(CoverNames(connection.Connection()), QStringList({QStringLiteral("lib.Greeting")}));
    EXPECT_EQ(Resolution(document.Root()),
              QStringList({QStringLiteral("lib.Greeting -> lib.Greeting"),
                           QStringLiteral("lib.Secret -> - (Element \"lib.Secret\" not found or is "
                                          "not allowed in the editor)"),
                           QStringLiteral("Greeting -> - (Element \"Greeting\" not found or is not "
                                          "allowed in the editor)"),
                           QStringLiteral("lib.SourceName -> lib.SourceName")}));
    // The connected document's own values answer for its file.
    auto* libName = dynamic_cast<TInsideValueElement*>(
        AllOf<TElement_Substitution>(document.Root()).back()->Target()->Target());
    ASSERT_NE(libName, nullptr);
    EXPECT_EQ(libName->InsideValue(), QStringLiteral("lib"));
    // The name comes from the file and is not written; the file name stays as read.
    const QString saved = TRootDocument::SavedMarkup(*document.scheme);
    EXPECT_FALSE(saved.contains(QStringLiteral("<Name")) &&
                 saved.indexOf(QStringLiteral("<Name")) < saved.indexOf(QStringLiteral("<Text")));
    EXPECT_TRUE(saved.contains(QStringLiteral("<FileConnection FileName=\"lib.tsl\"")));
    // The connection's name shows as used by the substitution through it.
    EXPECT_EQ(connection.NameField().ActiveReferenceCount(), 2);
}

TEST_F(TFileConnectionTest, RenamingInTheConnectedFileKeepsSubstitutionsByKeyAndAcrossReloads)
{
    const QString lib =
        Write(QStringLiteral("lib.tsl"),
              Text(QStringLiteral("Greeting"), QStringLiteral("<Chars Value=\"Hi\"/>")));
    const QString main =
        Write(QStringLiteral("main.tsl"),
              Connection(QStringLiteral("lib.tsl"), QStringLiteral("L")) +
                  Text(QStringLiteral("A"), Substitution(QStringLiteral("L.Greeting"))) +
                  Text(QStringLiteral("B"), Substitution(QStringLiteral("L.Greeting"))));
    {
        // This scope closes the document before the purge; as long as it is served, lib.tsl would
        // stay in the cache with its edits and nothing would be read from disk.
        TOpenDocument document(cache, main);
        const std::vector<TElement_Substitution*> uses =
            AllOf<TElement_Substitution>(document.Root());
        ASSERT_EQ(uses.size(), 2u);
        ASSERT_NE(uses[0]->Target(), nullptr);
        // The key identifies the target independently of its name, so it must survive the rename.
        const QString key = uses[0]->Target()->Key();

        TScheme* libScheme = cache.CachedScheme(lib);
        ASSERT_NE(libScheme, nullptr);
        TElement_Text& greeting = *AllOf<TElement_Text>(*libScheme->Root()).front();
        // The edit is made in the connected document, yet the substitutions in main must change
        // their text from L.Greeting to L.Welcome at once.
        greeting.NameField().EditValue(QStringLiteral("Welcome"));
        for (TElement_Substitution* use : uses) {
            EXPECT_EQ(use->Text(), QStringLiteral("L.Welcome"));
            ASSERT_NE(use->Target(), nullptr);
            EXPECT_EQ(use->Target()->Key(), key);
            EXPECT_EQ(document.Root().GeneralNamespace()->FindByKey(key), use->Target());
        }
        // Both files are saved so that the declaration in one and the references in the other
        // carry the new name when read again.
        libScheme->SaveToFile(lib);
        document.scheme->SaveToFile(main);
    }
    cache.Purge();
    EXPECT_EQ(cache.Count(), 0);

    // The cache is empty by now, so this opens both files from disk and shows that the references
    // hold without the earlier objects.
    TOpenDocument reread(cache, main);
    EXPECT_EQ(Resolution(reread.Root()), QStringList({QStringLiteral("L.Welcome -> L.Welcome"),
                                                      QStringLiteral("L.Welcome -> L.Welcome")}));
}

TEST_F(TFileConnectionTest, ACycleOfFilesLoadsOnceAndTheReferencesReportWhatIsMissing)
{
    // main connects a; a connects b; b connects a again.
    Write(QStringLiteral("a.tsl"),
          Connection(QStringLiteral("b.tsl")) +
              Text(QStringLiteral("x"), Substitution(QStringLiteral("b.y"))));
    Write(QStringLiteral("b.tsl"),
          Connection(QStringLiteral("a.tsl")) +
              Text(QStringLiteral("y"), Substitution(QStringLiteral("a.x"))));
    const QString main = Write(QStringLiteral("main.tsl"),
                               Connection(QStringLiteral("a.tsl")) +
                                   Text(QStringLiteral("m"), Substitution(QStringLiteral("a.x"))));
    TOpenDocument document(cache, main);
    // Reading a asks for b, and b asks for a again, which is already in the cache though
    // unfinished; that ends the recursion. The count is a and b, as main was opened directly.
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(Resolution(document.Root()), QStringList({QStringLiteral("a.x -> a.x")}));

    TScheme* a = cache.CachedScheme(QDir(folder.path()).filePath("a.tsl"));
    TScheme* b = cache.CachedScheme(QDir(folder.path()).filePath("b.tsl"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Resolution(*a->Root()), QStringList({QStringLiteral("b.y -> b.y")}));
    // b was read while a was still being read: its connection back to a is empty.
    EXPECT_EQ(Resolution(*b->Root()),
              QStringList({QStringLiteral("a.x -> - (Element \"a.x\" not found or is not allowed "
                                          "in the editor)")}));
    // Only what belongs to a is seen from main, not what a sees of b.
    EXPECT_EQ(CoverNames(document.Connection().Connection()),
              QStringList({QStringLiteral("a.b"), QStringLiteral("a.x")}));
}

TEST_F(TFileConnectionTest, ConnectionsToAMissingFileOrToTheDocumentsOwnFileShowNothing)
{
    const QString main =
        Write(QStringLiteral("main.tsl"),
              Connection(QStringLiteral("missing.tsl")) +
                  Connection(QStringLiteral("main.tsl"), QStringLiteral("self")) +
                  Text(QStringLiteral("t"), Substitution(QStringLiteral("missing.t")) +
                                                Substitution(QStringLiteral("self.t"))));
    TOpenDocument document(cache, main);
    // The two cases differ in their source: a missing file gives none, while the document's own
    // file gives one but adds no covers, so self.t stays unresolved.
    EXPECT_EQ(document.Connection(0).Connection().Source(), nullptr);
    EXPECT_TRUE(document.Connection(0).Connection().CoverItems().empty());
    ASSERT_NE(document.Connection(1).Connection().Source(), nullptr);
    EXPECT_TRUE(document.Connection(1).Connection().CoverItems().empty());
    EXPECT_EQ(Resolution(document.Root()),
              QStringList({QStringLiteral("missing.t -> - (Element \"missing.t\" not found or is "
                                          "not allowed in the editor)"),
                           QStringLiteral("self.t -> - (Element \"self.t\" not found or is not "
                                          "allowed in the editor)")}));
    // The connection itself says nothing; the file-name field tells of the missing file.
    document.Connection(0).Validate();
    EXPECT_EQ(document.Connection(0).MessagesIfAny(), nullptr);
}

TEST_F(TFileConnectionTest, TwoConnectionsToOneFileShareItsDocumentUntilNoneIsLeft)
{
    Write(QStringLiteral("lib.tsl"), Text(QStringLiteral("g"), QString()));
    // The second spelling has a leading dot folder, so sharing depends on the path being
    // simplified before the lookup.
    const QString main = Write(QStringLiteral("main.tsl"),
                               Connection(QStringLiteral("lib.tsl"), QStringLiteral("one")) +
                                   Connection(QStringLiteral("./lib.tsl"), QStringLiteral("two")));
    {
        TOpenDocument document(cache, main);
        EXPECT_EQ(cache.Count(), 1);
        EXPECT_EQ(document.Connection(0).Connection().Source(),
                  document.Connection(1).Connection().Source());
        EXPECT_EQ(CoverNames(document.Connection(1).Connection()),
                  QStringList({QStringLiteral("two.g")}));

        // Disabling a connection empties it; enabling it connects again.
        document.Connection(1).SetDisabled(true);
        EXPECT_TRUE(document.Connection(1).Connection().CoverItems().empty());
        document.Connection(1).SetDisabled(false);
        EXPECT_EQ(CoverNames(document.Connection(1).Connection()),
                  QStringList({QStringLiteral("two.g")}));

        // The document is still open and served, so this purge must keep the file. The one after
        // the scope must drop it.
        cache.Purge();
        EXPECT_EQ(cache.Count(), 1);
    }
    cache.Purge();
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(TFileConnectionTest, AnEditedFileNameConnectsTheNewFileAndRenamesTheDefault)
{
    Write(QStringLiteral("one.tsl"), Text(QStringLiteral("a"), QString()));
    Write(QStringLiteral("two.tsl"), Text(QStringLiteral("b"), QString()));
    // The substitution names two.b before anything provides it, so it starts unresolved and has to
    // be picked up when the connection moves to two.tsl.
    const QString main =
        Write(QStringLiteral("main.tsl"),
              Connection(QStringLiteral("one.tsl")) +
                  Text(QStringLiteral("t"), Substitution(QStringLiteral("two.b"))));
    TOpenDocument document(cache, main);
    TElement_FileConnection& connection = document.Connection();
    const QString before = TRootDocument::SavedMarkup(*document.scheme);

    // One assignment changes the source, the default name and the covers together, and a single
    // undo has to take all of that back.
    connection.FileNameField().SetValue(QDir(folder.path()).filePath("two.tsl"));
    EXPECT_EQ(connection.Name(), QStringLiteral("two"));
    EXPECT_EQ(CoverNames(connection.Connection()), QStringList({QStringLiteral("two.b")}));
    EXPECT_EQ(Resolution(document.Root()), QStringList({QStringLiteral("two.b -> two.b")}));

    document.undo.Undo();
    EXPECT_EQ(connection.Name(), QStringLiteral("one"));
    EXPECT_EQ(CoverNames(connection.Connection()), QStringList({QStringLiteral("one.a")}));
    // Equal markup means that undo restored the file name as it was written, not as a full path.
    EXPECT_EQ(TRootDocument::SavedMarkup(*document.scheme), before);
}

TEST_F(TFileConnectionTest, AnEmptiedNameGivesWayToTheFilesNameAndUndoGivesItBack)
{
    Write(QStringLiteral("lib.tsl"), Text(QStringLiteral("g"), QString()));
    const QString main = Write(QStringLiteral("main.tsl"),
                               Connection(QStringLiteral("lib.tsl"), QStringLiteral("L")));
    TOpenDocument document(cache, main);
    TElement_FileConnection& connection = document.Connection();
    EXPECT_EQ(CoverNames(connection.Connection()), QStringList({QStringLiteral("L.g")}));

    // An empty name is not an error here: the prefix falls back to the file's name, so L.g becomes
    // lib.g.
    connection.NameField().EditValue(QString());
    EXPECT_EQ(connection.ConnectionName(), QStringLiteral("lib"));
    EXPECT_EQ(CoverNames(connection.Connection()), QStringList({QStringLiteral("lib.g")}));

    // The emptied field follows the file.
    Write(QStringLiteral("other.tsl"), Text(QStringLiteral("h"), QString()));
    connection.FileNameField().SetValue(QDir(folder.path()).filePath("other.tsl"));
    EXPECT_EQ(connection.ConnectionName(), QStringLiteral("other"));
    EXPECT_EQ(CoverNames(connection.Connection()), QStringList({QStringLiteral("other.h")}));
    // The namespace entry has to follow the new default as well, or references by that name would
    // not be found.
    EXPECT_NE(document.Root().GeneralNamespace()->FindByName(QStringLiteral("other")), nullptr);

    // Two edits, two steps: the first undo returns to lib.tsl, the second gives back the name L.
    document.undo.Undo();
    document.undo.Undo();
    EXPECT_EQ(connection.Name(), QStringLiteral("L"));
    EXPECT_EQ(CoverNames(connection.Connection()), QStringList({QStringLiteral("L.g")}));
}

TEST_F(TFileConnectionTest, OffersTheKindsWithARootToItsFileChooser)
{
    TRootDocument document(Document(Connection(QStringLiteral("lib.tsl"))));
    TElement_FileConnection& connection = *AllOf<TElement_FileConnection>(document.Root()).front();
    // The request travels up to the field's ancestors, and whichever answers writes into this
    // string through the pointer passed as the parameter. It must therefore stay alive until the
    // call returns.
    QString filter;
    connection.FileNameField().NotifyAncestors(kFileFilterRequest,
                                               reinterpret_cast<TNotifyParam>(&filter));
    // Description and pattern are separated by a bar.
    EXPECT_EQ(filter, QStringLiteral("Test Document|*.tsl"));
}

TEST_F(TFileConnectionTest, NamesOfPropagatedClassesTravelAlongChainsOfFiles)
{
    Write(QStringLiteral("b.tsl"), Text(QStringLiteral("deep"), QString()));
    Write(QStringLiteral("a.tsl"),
          Connection(QStringLiteral("b.tsl")) + Text(QStringLiteral("near"), QString()));
    const QString main = Write(QStringLiteral("main.tsl"), Connection(QStringLiteral("a.tsl")));
    {
        TOpenDocument document(cache, main);
        // By default main sees the connection named b, which belongs to a, but not the text behind
        // it.
        EXPECT_EQ(CoverNames(document.Connection().Connection()),
                  QStringList({QStringLiteral("a.b"), QStringLiteral("a.near")}));
    }
    // Purging makes a and b load again after the class is added, so the second result does not
    // depend on documents connected under the old setting.
    cache.Purge();
    TConnectionToFile::AddPropagatedClass(TElement_Text::Class());
    {
        TOpenDocument document(cache, main);
        // With text elements propagated, deep passes from b through a and arrives with both
        // prefixes, as a.b.deep.
        EXPECT_EQ(CoverNames(document.Connection().Connection()),
                  QStringList({QStringLiteral("a.b"), QStringLiteral("a.b.deep"),
                               QStringLiteral("a.near")}));
    }
    // The registration is not tied to a document or fixture. Left in place, it would add names to
    // later tests that expect to see one file deep.
    TConnectionToFile::RemovePropagatedClass(TElement_Text::Class());
}

} // namespace
