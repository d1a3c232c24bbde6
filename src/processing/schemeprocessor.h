#pragma once

#include "elements/element.h"
#include "elements/scheme.h"
#include "markup/knot.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TElementMessages;
class TProcessorElement;
class TSchemeGeneratorWorker;

// One run of a processor element. Made on the main thread, where it takes the
// snapshot of the document; Execute, the body of the run's thread, loads the
// private copy from it and works on that copy and on copies of the documents
// it connects to, which it makes on request and frees at the end. Nothing of
// the run reaches the source document; what it reports goes to the message
// list. The starter owns the processor and frees it after the run.
class TSchemeProcessor
{
public:
    // The source must outlive the processor and stay unchanged while it runs.
    TSchemeProcessor(const QString& sourceName, TProcessorElement& element,
                     TElementMessages* messages);
    virtual ~TSchemeProcessor();
    TSchemeProcessor(const TSchemeProcessor&) = delete;
    TSchemeProcessor& operator=(const TSchemeProcessor&) = delete;

    // The body of the run, once per processor. An exception inside it becomes
    // one error message; the copies are freed whatever happens.
    void Execute();
    bool IsSucceeded() const { return m_succeeded; }
    const QDateTime& ProcessingTime() const { return m_processingTime; }
    // The file names of the documents the last run copied, the document first
    // (empty while it has no file name).
    const QStringList& CopiedFiles() const { return m_copiedFiles; }
    // How many copies are alive; none once Execute has ended.
    qsizetype LiveCopies() const { return qsizetype(m_copies.size()); }

protected:
    // The worker that does the run's work.
    virtual std::unique_ptr<TSchemeGeneratorWorker> CreateWorker() = 0;
    virtual void Configure(TSchemeGeneratorWorker&) {}
    virtual void Finish(TSchemeGeneratorWorker&) {}
    // No error among the run's messages.
    virtual bool Succeeded() const;
    virtual bool CanRun(TSchemeGeneratorWorker&) const { return true; }

    const QString& SourceName() const { return m_sourceName; }
    TElementMessages* Messages() const { return m_messages; }
    // The copy of the document and of the processor element, during the run.
    TScheme* SchemeCopy() const { return m_schemeCopy; }
    TProcessorElement* ElementCopy() const { return m_elementCopy; }

private:
    struct TCopy
    {
        QString fileName;
        std::unique_ptr<TScheme> scheme; // nullptr: asked for before, none came
    };
    void Run();
    // The provider of the copies: the copy of a file asked for before, else a
    // copy of what the document's own provider gives for it.
    TScheme* SchemeFor(const QString& fileName);
    // Registers the copy before loading it, so that a connection back to it
    // finds it; on failure the entry goes again and the error passes on.
    TScheme* LoadCopy(const QString& fileName, const TElementClass& rootClass, const QString& kind,
                      TKnot& snapshot);
    void FreeCopies();

    QString m_sourceName;
    TElementId m_elementId;
    TElementMessages* m_messages;
    TScheme::ConnectedSchemeProvider m_savedProvider;
    const TElementClass* m_rootClass;
    QString m_kind;
    QString m_fileName;
    TKnot m_snapshot;
    std::vector<TCopy> m_copies;
    QStringList m_copiedFiles;
    TScheme* m_schemeCopy = nullptr;
    TProcessorElement* m_elementCopy = nullptr;
    QDateTime m_processingTime;
    bool m_succeeded = false;
};

// A processor that writes files: it sets up the worker's output from the
// generator element's parts and keeps the folders and files the run made.
class TSchemeGenerator : public TSchemeProcessor
{
public:
    using TSchemeProcessor::TSchemeProcessor;

    // The files written by the verb run's generators so far, shared by them;
    // the caller's, which must outlive the run.
    void SetSharedOutput(QStringList* list) { m_sharedOutput = list; }
    const QStringList& CreatedFolders() const { return m_createdFolders; }
    const QStringList& WrittenFiles() const { return m_writtenFiles; }

protected:
    void Configure(TSchemeGeneratorWorker& worker) override;
    void Finish(TSchemeGeneratorWorker& worker) override;
    // A file written, or no error.
    bool Succeeded() const override;
    // Not while the output field has a warning or an error.
    bool CanRun(TSchemeGeneratorWorker& worker) const override;

private:
    QStringList* m_sharedOutput = nullptr;
    QStringList m_createdFolders;
    QStringList m_writtenFiles;
};

// What one run gave.
struct TProcessorRunResult
{
    bool succeeded = false;
    QStringList createdFolders;
    QStringList writtenFiles;
};

// Runs element's processor on a thread of its own and waits for it in an
// event loop, so the program stays responsive and the messages of the run
// reach the list; the document is in the processing state meanwhile. For the
// main thread.
TProcessorRunResult RunProcessor(TProcessorElement& element, TElementMessages* messages,
                                 QStringList* sharedOutput = nullptr);
