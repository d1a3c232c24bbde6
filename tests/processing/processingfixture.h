/*
 * Gives the processing tests a document they can build from a markup string, save back to markup
 * and inspect. TRootDocument parses the markup, connects a message list and an undo stack to a new
 * scheme and then loads the root. The free functions work on such a root: they gather elements by
 * type, describe how references resolve, or write markup to disk for tests that need a real file.
 */
#pragma once

#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "naming/referenceelement.h"
#include "processing/root.h"
#include "processing/schemedescriptor.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A document kind of the tests: its root is the processing root.
class TTestRootDescriptor : public TSchemeDescriptor
{
public:
    QString DisplayName() const override { return QStringLiteral("Test Document"); }
    QString Description() const override { return QStringLiteral("A document of the tests."); }
    QString FileExtension() const override { return QStringLiteral("tsl"); }
    QString SchemeKind() const override { return QStringLiteral("Test"); }
    int IconResource() const override { return 80; }
    int Priority() const override { return 50; }
    const TElementClass& RootClass() const override { return TRoot::Class(); }

    // One descriptor is made on first use and shared by later calls.
    static const TTestRootDescriptor& Instance()
    {
        static const TTestRootDescriptor descriptor;
        return descriptor;
    }
};

// A document under the processing root read from markup, with an undo stack.
struct TRootDocument
{
    // The scheme gets pointers to the message list and the undo stack, so both are declared before
    // it and destroyed after it.
    TElementMessages messages;
    TUndoRedo undo;
    std::unique_ptr<TScheme> scheme;

    explicit TRootDocument(const QString& markup = QStringLiteral("<Doc/>"),
                           const QString& fileName = QString())
    {
        // Parsing comes first because the scheme takes its name from the parsed knot. Message
        // list, undo stack and file name are connected before LoadRoot, so they are in place while
        // the elements are read.
        TKnot read;
        read.ParseText(markup);
        scheme = std::make_unique<TScheme>(&TRoot::Class(), read.Name());
        scheme->SetMessageSink(&messages);
        scheme->SetUndoRedo(&undo);
        if (!fileName.isEmpty())
            scheme->SetFileName(fileName);
        scheme->LoadRoot(Root(), TFilerMode::Document, read);
    }
    // Detaches the stack first, so the scheme is torn down without one.
    ~TRootDocument() { scheme->SetUndoRedo(nullptr); }

    TRoot& Root() const { return *static_cast<TRoot*>(scheme->Root()); }
    TNamespace& Namespace() const { return *Root().GeneralNamespace(); }

    QString Saved(TFilerMode mode = TFilerMode::Document) const
    {
        return SavedMarkup(*scheme, mode);
    }

    // Static, so it also serves schemes built without this struct. The content goes into a new
    // knot named "Doc", whatever name the document was read under.
    static QString SavedMarkup(TScheme& scheme, TFilerMode mode = TFilerMode::Document)
    {
        TKnot knot(QStringLiteral("Doc"));
        scheme.SaveRoot(*scheme.Root(), mode, knot, 0);
        return knot.AsMarkup();
    }
};

// The dynamic_cast lets classes derived from T match as well. The pointers still belong to the
// tree and last only as long as their elements.
template<class T> std::vector<T*> AllOf(TElement& root)
{
    std::vector<T*> found;
    root.ForEach([&found](TNode* node) {
        if (auto* element = dynamic_cast<T*>(node))
            found.push_back(element);
    });
    return found;
}

// Each reference below root as "text -> target name (messages)", in document order.
inline QStringList Resolution(TElement& root)
{
    QStringList lines;
    for (TCustomReferenceElement* reference : AllOf<TCustomReferenceElement>(root)) {
        // Validated before target and messages are read, so the line shows the current state; a
        // reference without a target ends in "-".
        reference->Validate();
        QString line = reference->Text() + QStringLiteral(" -> ") +
                       (reference->Target() ? reference->Target()->Name() : QStringLiteral("-"));
        if (const TElementMessages* list = reference->MessagesIfAny())
            for (int i = 0; i < list->Count(); ++i)
                line += QStringLiteral(" (") + list->GetItems(i).PlainText() + u')';
        lines << line;
    }
    return lines;
}

// Writes text as a document file (UTF-8) into folder and answers its path.
inline QString WriteDocument(const QTemporaryDir& folder, const QString& name,
                             const QString& markup)
{
    // The file disappears with the temporary folder, so folder must outlive each use of the path.
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(markup.toUtf8());
    return path;
}
