/*
 * Supplies a complete small generator for the processing tests: elements that create a processor,
 * a processor that creates a worker, and a worker that writes files and notes what it saw. The
 * worker reports through one record reached by TestRunRecord, which a test can fill with names
 * before a run and read afterwards. TGeneratorDocument loads markup under a root that accepts
 * these generators, and GeneratorMarkup builds such markup.
 */
#pragma once

#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "foundation/error.h"
#include "foundation/undoredo.h"
#include "library/commentelements.h"
#include "markup/knot.h"
#include "processing/generatorworker.h"
#include "processing/processorelements.h"
#include "processing/root.h"
#include "processing/schemeprocessor.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

// What the test generator's worker saw during its last run.
struct TTestRunRecord
{
    // Set from inside the run, so a test can tell whether the work happened on its own thread.
    QThread* thread = nullptr;
    TScheme* copyScheme = nullptr;
    qsizetype processed = 0;
    QStringList headerLines;
    QString outputFolder;
    QStringList languages;
    QString language;
    // Connected documents the worker asked the copy's provider for.
    QStringList connect;
    // Gains one entry per name in connect, in the same order.
    std::vector<TScheme*> connected;
};

// The static sits in an inline function, so all test files that include this header share one
// record.
inline TTestRunRecord& TestRunRecord()
{
    static TTestRunRecord record;
    return record;
}

// Writes one file per comment of the document, named by the comment's text,
// with the header lines and the name inside; a comment "throw" makes the run
// fail. Then it changes every comment of its copy.
class TTestGeneratorWorker final : public TSchemeGeneratorWorker
{
public:
    void ProcessRoot() override
    {
        // The base step runs first, so the values recorded below are those it leaves behind.
        TSchemeGeneratorWorker::ProcessRoot();
        TTestRunRecord& record = TestRunRecord();
        record.thread = QThread::currentThread();
        record.copyScheme = Root()->Scheme();
        record.processed = ProcessedCount();
        record.headerLines = HeaderLines();
        record.outputFolder = OutputFolder();
        record.languages = Languages().keys();
        // Sorted so that a test can compare the list without relying on the order of the
        // container's keys.
        record.languages.sort();
        record.language = Language();
        for (const QString& name : record.connect)
            record.connected.push_back(Root()->Scheme()->Provider()(name));
        std::vector<TElement_Comment*> comments;
        Root()->CollectAll(comments);
        for (TElement_Comment* comment : comments) {
            const QString name = comment->Text();
            // The run stops here, before any comment is changed. With the comments a, throw, b the
            // first has already been handled, while b is not reached.
            if (name == QStringLiteral("throw"))
                throw TError(QStringLiteral("Broken\tdocument"));
            const QString path = OutputPathFor(name);
            // An empty path means no file for this name. Otherwise header lines h1 and h2 with the
            // name a give three lines, h1, h2 and a, each ended by a line feed.
            if (!path.isEmpty())
                WriteTextFile(path, HeaderLines().join(u'\n') + u'\n' + name + u'\n');
        }
        // A separate loop after the writing, since the file names and contents are taken from the
        // texts that this replaces.
        for (TElement_Comment* comment : comments)
            comment->SetValue(QStringLiteral("changed"));
    }
};

class TTestGeneratorProcessor final : public TSchemeGenerator
{
public:
    using TSchemeGenerator::TSchemeGenerator;

protected:
    // Each call hands a new worker to the caller, which owns it; what must outlast the run goes
    // into the shared record.
    std::unique_ptr<TSchemeGeneratorWorker> CreateWorker() override
    {
        return std::make_unique<TTestGeneratorWorker>();
    }
};

// A generator that writes into a folder ("TestGenerator").
class TElement_TestGenerator final : public TGeneratorElement
{
public:
    static const TElementClass& Class()
    {
        // Built on the first call and kept for the life of the program, so its address can serve
        // as the identity of the class.
        static const TElementClass elementClass(QStringLiteral("TElement_TestGenerator"),
                                                &TGeneratorElement::Class(),
                                                &CreateElementOf<TElement_TestGenerator>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }

    // FolderParts is static because it runs before the base class, and so the element, has been
    // constructed.
    explicit TElement_TestGenerator(TScheme* scheme) : TGeneratorElement(scheme, FolderParts()) {}

    std::unique_ptr<TSchemeProcessor> CreateProcessor(const QString& sourceName,
                                                      TElementMessages* messages) override
    {
        return std::make_unique<TTestGeneratorProcessor>(sourceName, *this, messages);
    }

private:
    static TGeneratorParts FolderParts()
    {
        TGeneratorParts parts;
        // Swaps the output field for the folder kind; the other parts keep the defaults of
        // TGeneratorParts.
        parts.output = &TGeneratorElementOutputPathField::Class();
        return parts;
    }
};

// A generator of one file with the extension "txt" ("TestFileGenerator").
class TElement_TestFileGenerator final : public TGeneratorElement
{
public:
    static const TElementClass& Class()
    {
        static const TElementClass elementClass(QStringLiteral("TElement_TestFileGenerator"),
                                                &TGeneratorElement::Class(),
                                                &CreateElementOf<TElement_TestFileGenerator>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }

    explicit TElement_TestFileGenerator(TScheme* scheme) : TGeneratorElement(scheme) {}
    // Used when the default output is worked out: a document Guide.tsl gives Guide.txt.
    QString DefaultExtension() const override { return QStringLiteral("txt"); }

    std::unique_ptr<TSchemeProcessor> CreateProcessor(const QString& sourceName,
                                                      TElementMessages* messages) override
    {
        // The processor is given this element itself, and both generator kinds share the same
        // processor class.
        return std::make_unique<TTestGeneratorProcessor>(sourceName, *this, messages);
    }
};

// The processing root that also holds test generators.
class TTestGeneratorRoot final : public TRoot
{
public:
    static const TElementClass& Class()
    {
        static const TElementClass elementClass(QStringLiteral("TTestGeneratorRoot"),
                                                &TRoot::Class(),
                                                &CreateElementOf<TTestGeneratorRoot>);
        return elementClass;
    }
    const TElementClass& ElementClass() const override { return Class(); }

    using TRoot::TRoot;
    void CollectInsertableClasses(TElementClasses& classes) override
    {
        // Both classes are added ahead of those from TRoot; without them a document could not take
        // in the generators.
        classes.push_back(&TElement_TestGenerator::Class());
        classes.push_back(&TElement_TestFileGenerator::Class());
        TRoot::CollectInsertableClasses(classes);
    }
};

// A document under the test root read from markup, with a log and an undo stack.
struct TGeneratorDocument
{
    TElementMessages log;
    TUndoRedo undo;
    // Declared last, so it is destroyed first, while the log and the undo stack still exist.
    std::unique_ptr<TScheme> scheme;

    // The markup is parsed first because the scheme is created with the name of its outer element.
    // The file name is set before loading, and an empty one leaves the document as never saved.
    explicit TGeneratorDocument(const QString& markup, const QString& fileName = QString())
    {
        TKnot read;
        read.ParseText(markup);
        scheme = std::make_unique<TScheme>(&TTestGeneratorRoot::Class(), read.Name());
        scheme->SetUndoRedo(&undo);
        if (!fileName.isEmpty())
            scheme->SetFileName(fileName);
        scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, read);
    }
    // Runs before the members are destroyed, so the scheme is still there and lets go of the undo
    // stack before it is taken down.
    ~TGeneratorDocument() { scheme->SetUndoRedo(nullptr); }

    // Unchecked, but the scheme was created with TTestGeneratorRoot, which derives from TRoot.
    TRoot& Root() const { return *static_cast<TRoot*>(scheme->Root()); }
    TElement_TestGenerator& Generator() const
    {
        std::vector<TElement_TestGenerator*> generators;
        Root().CollectAll(generators);
        // Returns the first folder generator; with none in the document, at() throws
        // std::out_of_range. File generators are a different class and do not count.
        return *generators.at(0);
    }
    QString Saved() const
    {
        // The outer name is fixed, so a comparison with the source markup works for documents
        // whose outer element is Doc.
        TKnot knot(QStringLiteral("Doc"));
        scheme->SaveRoot(Root(), TFilerMode::Document, knot, 0);
        return knot.AsMarkup();
    }
    QStringList LogTexts() const
    {
        QStringList texts;
        for (int i = 0; i < log.Count(); ++i)
            texts << log.GetItems(i).PlainText();
        return texts;
    }
};

// The markup of a document with a test generator writing into folder and one
// comment per name.
inline QString GeneratorMarkup(const QString& folder, const QStringList& names)
{
    // The folder and names go in unescaped, so they must not contain quotes or other characters
    // special to markup. An empty list of names gives a document with the generator alone.
    QString markup = QStringLiteral("<Doc><TestGenerator><Output><Chars Value=\"") + folder +
                     QStringLiteral("\"/></Output></TestGenerator>");
    for (const QString& name : names)
        markup += QStringLiteral("<Br/><Comment><Chars Value=\"") + name +
                  QStringLiteral("\"/></Comment>");
    return markup + QStringLiteral("</Doc>");
}
