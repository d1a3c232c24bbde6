/*
 * Loads a document into a live element tree with connected files served, then prints three
 * listings taken from that tree: namespace items, inside values and references. Because the items
 * are shown by storage path, the loaded tree is also saved into a second markup tree in memory,
 * and the two are walked side by side to match elements with knots. Known classes, document kind,
 * connection service and file name are all set up before loading, and the listings are finished
 * before the service stops.
 */
#include "namescommand.h"

#include "pathlister.h"
#include "toolarguments.h"
#include "toolcommands.h"

#include "elements/elementmessages.h"
#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "markup/knot.h"
#include "naming/nameorder.h"
#include "naming/namespace.h"
#include "naming/namespaceconnection.h"
#include "naming/namespaceitem.h"
#include "naming/namespaceroot.h"
#include "naming/referenceelement.h"
#include "processing/connecteddocuments.h"
#include "processing/insidevalues.h"
#include "processing/processingclasses.h"
#include "processing/root.h"
#include "processing/schemedescriptor.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

const char kNamesHelp[] = R"(Usage: tessel-tool names FILE

Loads the document FILE with the element classes of the program under the
root of a processable document, which gives the whole document one namespace
holding the document's inside values, reads the files its file connections
name (each once), and lists its names, its inside values and its references,
one line each, fields separated by TAB, in document order:

  item NAMESPACE NAME KEY CLASS VISIBILITY STATE USES
      every item of every namespace: NAMESPACE is the storage path of the
      element that owns the namespace (knot names joined by "." with the place
      in an ordered list as "[N]", as "paths --options 1" shows them), NAME the
      name as references use it, KEY the key references are stored by in undo
      records, CLASS the class of the named element, VISIBILITY "public" or
      "private", STATE "ok", "duplicate" (another name differs only in letter
      case) or "reserved", USES the number of references that use the name
      (names seen through a file connection are qualified by the connection's
      name, "lib.Greeting", and their keys begin with the connection's id)
  value NAME KEY VALUE
      every inside value the document's namespace holds, its own ("SourcePath",
      "SourceName") and those of connected files, with the text a substitution
      of it produces
  ref ELEMENT-ID TEXT KEY CYCLIC MESSAGE
      every reference element: its element id in this run, its text, the key
      of its target or "-" when it finds none, "cyclic" when it lies on a
      cycle of references or "-", and its messages joined by "; " or "-"

Texts are escaped as "paths" escapes values. Elements of kinds the program does
not know keep their markup and hold no names. The output is UTF-8 with LF line
ends. Exit codes: 0 done, 1 the file could not be read, 2 bad arguments, 3 the
markup was corrupt (what could be read is listed).

Options:
  --help  shows this text
)";

// Wraps the appending call so that its result can stand directly among the arguments of a listing
// line.
QString Escaped(QStringView text)
{
    QString out;
    AppendEscapedValue(out, text);
    return out;
}

// The knot each element was saved into, found by walking the saved tree beside
// the element tree: a part in the knot its owner names for it (or the owner's
// own knot), a free child in the next knot of its name among its parent's.
class TStoragePaths
{
public:
    // The saved tree must have been written from this same root, and must outlive this object,
    // which keeps pointers to its knots.
    TStoragePaths(TElement& root, TKnot& saved) { Walk(root, saved); }

    QString PathOf(const TElement* element) const
    {
        // The hash gives null for an element that Walk matched with no knot, and the path is then
        // "-".
        const TKnot* knot = m_knots.value(element);
        return knot ? knot->Path() : QStringLiteral("-");
    }

private:
    void Walk(TElement& element, TKnot& knot)
    {
        m_knots.insert(&element, &knot);
        // Serves only to ask the elements how they are stored. Mode and options are the ones
        // RunNamesCommand gives to SaveRoot, so the answers fit the tree that was saved.
        const TSchemeSaver filer(knot, TFilerMode::Document, 0);
        // A cursor for the free children, which may share a name. With children A, B, A and knots
        // A, B, A, the second A starts its search after B and gets the third knot; a search from
        // the beginning would give it the first one again.
        TKnot* nextFree = knot.FirstChildKnot();
        for (TNode* node = element.FirstChild(); node; node = node->NextSibling()) {
            auto* child = dynamic_cast<TElement*>(node);
            if (!child)
                continue;
            // Such a part has no knot of its own, so it is entered with its owner's knot and shows
            // the same path; its children are looked for there too.
            if (child->IsPart() && child->StoredInOwnerKnot(filer)) {
                Walk(*child, knot);
                continue;
            }
            QString name;
            child->KnotName(filer, name);
            if (child->IsPart()) {
                // Parts are found by name from the first knot on and leave the cursor alone, so
                // their position among the free children does not matter.
                for (TKnot* at = knot.FirstChildKnot(); at; at = at->NextSiblingKnot())
                    if (at->Name() == name) {
                        Walk(*child, *at);
                        break;
                    }
                continue;
            }
            TKnot* at = nextFree;
            while (at && at->Name() != name)
                at = at->NextSiblingKnot();
            // The cursor stays where it was, so one child without a knot does not cost the
            // following ones theirs.
            if (!at)
                continue;
            nextFree = at->NextSiblingKnot();
            Walk(*child, *at);
        }
    }

    QHash<const TElement*, TKnot*> m_knots;
};

QString StateOf(const TNamespaceItem& item)
{
    // Reserved is asked first and hides a duplicate when an item is both.
    if (item.IsReserved())
        return QStringLiteral("reserved");
    if (item.IsDuplicate())
        return QStringLiteral("duplicate");
    return QStringLiteral("ok");
}

QString MessagesOf(TElement& element)
{
    // Validates first, so that the messages read below belong to the element's present state. This
    // may change the element's messages, which is why it takes a non-const element.
    element.Validate();
    const TElementMessages* messages = element.MessagesIfAny();
    if (!messages || messages->Count() == 0)
        return QStringLiteral("-");
    QStringList texts;
    for (int i = 0; i < messages->Count(); ++i)
        texts << messages->GetItems(i).PlainText();
    return texts.join(QStringLiteral("; "));
}

// The namespaces of the document in document order, each with its items by
// the place of their holders (own items) or connections (imported ones).
QString ListItems(TElement& root, const TStoragePaths& paths)
{
    // Gathered first and listed afterwards, in the order in which ForEach visits the tree.
    std::vector<TNamespace*> namespaces;
    root.ForEach([&namespaces](TNode* node) {
        if (auto* nameSpace = dynamic_cast<TNamespace*>(node))
            namespaces.push_back(nameSpace);
    });
    QString listing;
    TNameOrder order;
    for (TNamespace* nameSpace : namespaces) {
        std::vector<TNamespaceItem*> items;
        nameSpace->ForEachItem(true, [&items](TNamespaceItem* item) {
            items.push_back(item);
            return true;
        });
        // Stable, so items that ByPlace ranks equal keep the order in which ForEachItem visited
        // them and the listing does not shuffle them.
        std::stable_sort(
            items.begin(), items.end(),
            [&order](TNamespaceItem* a, TNamespaceItem* b) { return order.ByPlace(a, b); });
        // A namespace that is a part of another element is listed under that owner; one standing
        // on its own is listed under its own path.
        const QString owner = paths.PathOf(nameSpace->IsPart() ? nameSpace->Owner() : nameSpace);
        for (TNamespaceItem* item : items) {
            const TElement* target = item->Target();
            // All seven texts go into one arg call, which fills the places in a single pass. With
            // chained calls a name containing "%3" would itself be taken for a place to fill.
            listing +=
                QStringLiteral("item\t%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                    .arg(Escaped(owner), Escaped(item->Name()), item->Key(),
                         target ? target->ElementClass().ClassName() : QStringLiteral("-"),
                         item->Visibility() == TNameVisibility::Private ? QStringLiteral("private")
                                                                        : QStringLiteral("public"),
                         StateOf(*item), QString::number(item->ActiveReferenceCount()));
        }
    }
    return listing;
}

// The inside values of the document's namespace, in the order of its items.
QString ListInsideValues(TRoot& root)
{
    std::vector<TNamespaceItem*> items;
    root.GeneralNamespace()->ForEachItem(true, [&items](TNamespaceItem* item) {
        // The cast also gives null for an item without a target, so such items drop out here. The
        // static_cast in the loop below relies on this filter.
        if (dynamic_cast<const TInsideValueElement*>(item->Target()))
            items.push_back(item);
        return true;
    });
    TNameOrder order;
    std::stable_sort(items.begin(), items.end(), [&order](TNamespaceItem* a, TNamespaceItem* b) {
        return order.ByPlace(a, b);
    });
    QString listing;
    for (TNamespaceItem* item : items)
        listing +=
            QStringLiteral("value\t%1\t%2\t%3\n")
                .arg(Escaped(item->Name()), item->Key(),
                     Escaped(
                         static_cast<const TInsideValueElement*>(item->Target())->InsideValue()));
    return listing;
}

// Writes one line for each reference element in the order of the walk, including those that find
// no target. The cycle is asked of the reference itself, so that column is filled independently of
// the target's key.
QString ListReferences(TElement& root)
{
    QString listing;
    root.ForEach([&listing](TNode* node) {
        auto* reference = dynamic_cast<TCustomReferenceElement*>(node);
        if (!reference)
            return;
        TNamespaceItem* target = reference->Target();
        listing += QStringLiteral("ref\t%1\t%2\t%3\t%4\t%5\n")
                       .arg(QString::number(reference->ID()), Escaped(reference->Text()),
                            target ? target->Key() : QStringLiteral("-"),
                            reference->Reference().IsCyclic() ? QStringLiteral("cyclic")
                                                              : QStringLiteral("-"),
                            Escaped(MessagesOf(*reference)));
    });
    return listing;
}

// The classes of a processable document's body and the naming layer's.
TElementClasses ProgramClasses()
{
    TElementClasses classes = RootBodyClasses();
    // A class that both lists hold is added once, and the body's classes keep their place at the
    // front.
    for (const TElementClass* elementClass : NamingDocumentElementClasses())
        if (std::find(classes.begin(), classes.end(), elementClass) == classes.end())
            classes.push_back(elementClass);
    return classes;
}

// The root the command reads documents with: a processable document's root
// whose body also holds the naming layer's elements.
class TNamesRoot final : public TRoot
{
    TESSEL_ELEMENT_CLASS
public:
    using TRoot::TRoot;
    void CollectInsertableClasses(TElementClasses& classes) override
    {
        // Appends to the caller's list and leaves what is already in it. The same set is given to
        // TGenericRoot in RunNamesCommand, so both roots work with the same classes.
        const TElementClasses program = ProgramClasses();
        classes.insert(classes.end(), program.begin(), program.end());
    }
};

TESSEL_CONCRETE_ELEMENT_CLASS(TNamesRoot, TRoot)

// The kind of every document the command reads, connected ones included.
class TNamesDocumentKind final : public TSchemeDescriptor
{
public:
    QString DisplayName() const override { return QStringLiteral("Document"); }
    QString Description() const override { return DisplayName(); }
    QString FileExtension() const override { return QStringLiteral("tsl"); }
    QString SchemeKind() const override { return QString(); }
    int IconResource() const override { return 0; }
    int Priority() const override { return 0; }
    // Matches the class that RunNamesCommand gives its own scheme, so a document opened through
    // this kind gets the same sort of root as FILE.
    const TElementClass& RootClass() const override { return TNamesRoot::Class(); }
};

} // namespace

int RunNamesCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("names");
    const TToolArgumentsResult parsed = ParseToolArguments(arguments, 0);
    if (!parsed.error.isEmpty())
        return ReportUsageError(command, parsed.error);
    if (parsed.line.help) {
        WriteStandardOutput(kNamesHelp);
        return kExitOk;
    }
    if (parsed.line.positional.size() != 1)
        return ReportUsageError(command, QStringLiteral("needs the one file FILE"));
    const QString& fileName = parsed.line.positional[0];

    TKnot read;
    if (!LoadInput(fileName, read))
        return kExitFileError;
    // Set through a static call and not on the scheme, so it has to be in place before anything is
    // loaded.
    TGenericRoot::SetKnownClasses(ProgramClasses());
    const TNamesDocumentKind kind;
    // Locals are destroyed in reverse order, so the registration ends before the kind it was made
    // from. In the same way the connected documents and the message list outlive the scheme that
    // uses them.
    const TSchemeDescriptorRegistration registration(kind);
    TConnectedDocuments connected;
    TElementMessages messages;
    TScheme scheme(&TNamesRoot::Class(), read.Name());
    // What loading reports is collected here but not printed; the messages in the "ref" lines come
    // from the elements themselves.
    scheme.SetMessageSink(&messages);
    connected.Serve(scheme);
    // Standard input has no path, so the scheme then stays without a file name. Otherwise a
    // relative FILE is completed with the current folder, before loading starts.
    if (fileName != u"-")
        scheme.SetFileName(QFileInfo(fileName).absoluteFilePath());
    scheme.LoadRoot(*scheme.Root(), TFilerMode::Document, read);

    // Exists only in memory, to give the elements their storage paths. It is declared before the
    // paths object, which points into it.
    TKnot saved(read.Name());
    scheme.SaveRoot(*scheme.Root(), TFilerMode::Document, saved, 0);
    const TStoragePaths paths(*scheme.Root(), saved);
    // Holds because the scheme was created with TNamesRoot, which derives from TRoot.
    auto& root = static_cast<TRoot&>(*scheme.Root());
    // The whole text is built while the connected documents are still served, since items, values
    // and targets can come from them. Past StopServing only the finished string is used.
    const QString listing = ListItems(root, paths) + ListInsideValues(root) + ListReferences(root);
    connected.StopServing(scheme);
    if (!WriteStandardOutput(listing.toUtf8())) {
        ReportError(QStringLiteral("cannot write to standard output"));
        return kExitFileError;
    }
    return read.IsCorrupt() ? kExitCorrupt : kExitOk;
}
