/*
 * Runs a processor element on a private copy of its document, in a thread of its own. RunProcessor
 * drives this from the main thread: the processor's constructor takes a snapshot, Execute turns it
 * into the copy on the run's thread and hands that to a worker, and the main thread waits in an
 * event loop. The same loop lets the run ask the main thread for connected documents, which
 * SchemeFor copies on demand. TSchemeGenerator sets up the output before the work and collects the
 * folders and files after it.
 */
#include "processing/schemeprocessor.h"

#include "elements/elementmessages.h"
#include "elements/messagetext.h"
#include "foundation/error.h"
#include "foundation/localization.h"
#include "markup/pathutils.h"
#include "naming/namedelement.h"
#include "naming/namespaceitem.h"
#include "processing/generatedoutput.h"
#include "processing/generationsettings.h"
#include "processing/generatorworker.h"
#include "processing/insidevalues.h"
#include "processing/processorelements.h"
#include "processing/root.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

enum : int { kNotUsed = 4422 };

// Runs call on the main thread and waits for it; on the main thread itself,
// or without an application, at once. The main thread serves it from the event
// loop it waits for the run in.
void OnMainThread(const std::function<void()>& call)
{
    // Queuing the call and waiting for it on the main thread would block for good, since the loop
    // that has to serve it could not run.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        call();
        return;
    }
    // A standard mutex orders what the call did before what follows here.
    std::mutex lock;
    // The queued lambda refers to these locals, which works because this function returns only
    // after done is set. It notifies with the lock held, so the waiter cannot wake up and destroy
    // the condition variable in the middle of the notification.
    std::condition_variable doneChanged;
    bool done = false;
    QMetaObject::invokeMethod(
        application,
        [&] {
            // An exception leaving call would skip done and keep the other thread waiting, so call
            // has to handle its own.
            call();
            const std::lock_guard guard(lock);
            done = true;
            doneChanged.notify_one();
        },
        Qt::QueuedConnection);
    std::unique_lock guard(lock);
    // The predicate covers a call that finished before the wait began as well as a spurious
    // wake-up.
    doneChanged.wait(guard, [&done] { return done; });
}

void TakeSnapshot(TScheme& scheme, TKnot& knot)
{
    scheme.SaveRoot(*scheme.Root(), TFilerMode::Snapshot, knot, 0);
    knot.SetName(QStringLiteral("Generation"));
}

// The program's file name without folder and extension.
QString ProgramName()
{
    // completeBaseName cuts at the last dot: "tool.v2.exe" gives "tool.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

// --- TSchemeProcessor ------------------------------------------------------------------------

TSchemeProcessor::TSchemeProcessor(const QString& sourceName, TProcessorElement& element,
                                   TElementMessages* messages)
    : m_sourceName(sourceName), m_elementId(element.ID()), m_messages(messages)
{
    // The document is read here, on the main thread. The element is kept by its ID alone, because
    // the run works on the element with that ID in the copy.
    TScheme& scheme = *element.Scheme();
    m_savedProvider = scheme.Provider();
    m_rootClass = &scheme.Root()->ElementClass();
    m_kind = scheme.KindKeyword();
    m_fileName = scheme.FileName();
    TakeSnapshot(scheme, m_snapshot);
}

TSchemeProcessor::~TSchemeProcessor()
{
    FreeCopies();
}

bool TSchemeProcessor::Succeeded() const
{
    // A run without a message list has nothing to judge by and counts as succeeded.
    return !m_messages || !m_messages->HasLevel(LevelBit(TMessageLevel::Error));
}

void TSchemeProcessor::Execute()
{
    m_processingTime = QDateTime::currentDateTime();
    m_copiedFiles.clear();
    QString failure;
    try {
        // Loaded before anything else can ask for a copy, so the document is the first entry of
        // m_copies, as FreeCopies expects.
        m_schemeCopy = LoadCopy(m_fileName, *m_rootClass, m_kind, m_snapshot);
        // The copy is all the run needs of the document from here on.
        m_snapshot.Clear();
        m_elementCopy =
            dynamic_cast<TProcessorElement*>(m_schemeCopy->FindElementByID(m_elementId));
        // The cast gives nullptr for an element that is absent and for one that is no processor,
        // so both end in this error.
        if (!m_elementCopy)
            throw TError(QStringLiteral("The processor is missing from the copy of the document"));
        Run();
    } catch (const TError& error) {
        failure = error.Message();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    // A null string means no failure. Testing for an empty one instead would lose an exception
    // whose what() is an empty text.
    if (!failure.isNull() && m_messages)
        m_messages->AddText(TMessageLevel::Error, CleanControlChars(failure));
    FreeCopies();
    // Asked after the copies are gone, so an override of Succeeded must not use SchemeCopy or
    // ElementCopy, which are nullptr by now.
    m_succeeded = Succeeded();
}

void TSchemeProcessor::Run()
{
    std::unique_ptr<TSchemeGeneratorWorker> worker = CreateWorker();
    worker->SetSourceName(m_sourceName);
    worker->SetProcessingTime(m_processingTime);
    worker->SetMessages(m_messages);
    // The worker gets nullptr if the root is not a TRoot.
    worker->SetRoot(dynamic_cast<TRoot*>(m_schemeCopy->Root()));
    worker->Prepare();

    // Named values that no reference reaches, by name and element.
    struct TUnused
    {
        QString name;
        TElementId id;
    };
    // Gathered before the processing and reported after it. Name and ID are stored rather than the
    // element, so the report does not depend on what the processing does to the tree.
    std::vector<TUnused> unused;
    m_schemeCopy->Root()->ForEach([&](TNode* node) {
        const auto* named = dynamic_cast<const TNamedElement*>(node);
        QString name;
        // TrackedForUse also fills in name, the text that the hint shows.
        if (!named || !worker->TrackedForUse(*named, name))
            return;
        const TNamespaceItem* item = named->NameField().Item();
        if (item && item->ActiveReferenceCount() == 0)
            unused.push_back({name, named->ID()});
    });

    // The document's languages, those standing directly in its body.
    for (TNode* node = m_schemeCopy->Root()->FirstChild(); node; node = node->NextSibling())
        if (auto* named = dynamic_cast<TNamedElement*>(node))
            if (TGeneratorLanguageField::IsLanguageItem(named->NameField().Item()))
                worker->Languages().insert(named->Name(), named);

    // Has to come before CanRun, which for a generator looks at the output field that Configure
    // has processed.
    Configure(*worker);
    // A refused run ends here without hints and without Finish, so a generator lists no files and
    // its messages decide the success.
    if (!CanRun(*worker))
        return;
    worker->ProcessRoot();
    if (m_messages)
        for (const TUnused& entry : unused)
            m_messages->AddElementLink(TMessageLevel::Hint,
                                       FormatString(kNotUsed, {QuoteForMessage(entry.name)}),
                                       QString::number(entry.id));
    Finish(*worker);
}

TScheme* TSchemeProcessor::SchemeFor(const QString& fileName)
{
    // An entry with nullptr matches too, so a file that gave nothing is not asked for again. The
    // name of the document itself leads back to the first copy.
    for (const TCopy& copy : m_copies)
        if (SameFileName(copy.fileName, fileName))
            return copy.scheme.get();
    // The document's own provider serves the main thread (it may open and
    // cache documents), so it is asked there, and there the answer is saved.
    TKnot snapshot;
    const TElementClass* rootClass = nullptr;
    QString kind;
    if (m_savedProvider) {
        OnMainThread([&] {
            TScheme* source = nullptr;
            // A provider that throws counts as one that has no such document.
            try {
                source = m_savedProvider(fileName);
            } catch (...) {
                source = nullptr;
            }
            if (source && source->Root()) {
                // Snapshot, class and keyword are all taken inside the call, so the run's thread
                // does not touch source.
                TakeSnapshot(*source, snapshot);
                rootClass = &source->Root()->ElementClass();
                kind = source->KindKeyword();
            }
        });
    }
    // Still nullptr if there was no provider, no document or no root; the empty entry remembers
    // that answer.
    if (!rootClass) {
        m_copies.push_back({fileName, nullptr});
        return nullptr;
    }
    return LoadCopy(fileName, *rootClass, kind, snapshot);
}

TScheme* TSchemeProcessor::LoadCopy(const QString& fileName, const TElementClass& rootClass,
                                    const QString& kind, TKnot& snapshot)
{
    m_copies.push_back({fileName, std::make_unique<TScheme>(&rootClass, kind)});
    // Loading can add further copies and make the vector move its entries, so the scheme is held
    // by its own address, which stays the same, and not through the entry.
    TScheme* copy = m_copies.back().scheme.get();
    try {
        // File name and provider are set before LoadRoot, because loading may follow a connection
        // and come back to SchemeFor.
        copy->SetFileName(fileName);
        copy->SetProvider([this](const QString& name) { return SchemeFor(name); });
        copy->LoadRoot(*copy->Root(), TFilerMode::Snapshot, snapshot);
    } catch (...) {
        // Searches for the entry instead of removing the last one, since copies requested during
        // the load may stand behind it.
        for (auto it = m_copies.begin(); it != m_copies.end(); ++it)
            if (it->scheme.get() == copy) {
                m_copies.erase(it);
                break;
            }
        throw;
    }
    m_copiedFiles << fileName;
    return copy;
}

void TSchemeProcessor::FreeCopies()
{
    // Both point into the first copy, so they are cleared before it is freed.
    m_elementCopy = nullptr;
    m_schemeCopy = nullptr;
    // The document first, while the documents its connections lead to still
    // live; then the connected ones, the last made first.
    if (!m_copies.empty())
        m_copies.front().scheme.reset();
    // With the document, A and B in the list, B is freed next and then A; the emptied first entry
    // goes last. reset clears the entry's pointer before it deletes, so a lookup during the
    // destruction finds nullptr and not a half-destroyed scheme.
    while (!m_copies.empty()) {
        m_copies.back().scheme.reset();
        m_copies.pop_back();
    }
}

// --- TSchemeGenerator ------------------------------------------------------------------------

void TSchemeGenerator::Configure(TSchemeGeneratorWorker& worker)
{
    worker.SetSharedOutput(m_sharedOutput);
    auto* generator = dynamic_cast<TGeneratorElement*>(ElementCopy());
    // An element that is no generator element leaves the worker with the shared output as its one
    // setting from here.
    if (!generator)
        return;
    if (TGeneratorElementOutputField* output = generator->Output()) {
        // Processed ahead of the rest of the document, because the worker needs the resolved path
        // before it writes.
        worker.ProcessElement(*output);
        QString path = NormalizeOutputPath(output->ResolvedText());
        if (dynamic_cast<TGeneratorElementOutputPathField*>(output)) {
            // A folder gets a closing separator in the style it is written in: a path with
            // backslashes alone gets a backslash, while "out/gen" or a plain "out" gets the
            // platform's. An empty path stays empty.
            if (!path.isEmpty() && !IsPathSeparator(path.back()))
                path += path.contains(u'\\') && !path.contains(u'/') ? QChar(u'\\')
                                                                     : PlatformPathSeparator();
            worker.SetOutputFolder(path);
        } else {
            worker.SetOutputFile(path);
        }
    }
    if (TGeneratorLanguageField* language = generator->LanguageField())
        if (TNamespaceItem* target = language->Target())
            worker.SetLanguage(target->Name());
    if (TEncodingField* encoding = generator->EncodingField()) {
        worker.ProcessElement(*encoding);
        worker.SetEncoding(EncodingOf(*encoding));
    }
    // Takes the time from the start of Execute, the same one the worker was given.
    worker.HeaderLines() =
        GenerationSettings().HeaderLines(ProgramName(), SchemeCopy()->FileName(), ProcessingTime());
}

void TSchemeGenerator::Finish(TSchemeGeneratorWorker& worker)
{
    m_createdFolders << worker.CreatedFolders();
    m_writtenFiles << worker.WrittenFiles();
}

bool TSchemeGenerator::Succeeded() const
{
    // One written file outweighs any error. If an exception ends the run before Finish, the list
    // is still empty and the messages decide.
    return !m_writtenFiles.isEmpty() || TSchemeProcessor::Succeeded();
}

bool TSchemeGenerator::CanRun(TSchemeGeneratorWorker& worker) const
{
    if (!TSchemeProcessor::CanRun(worker))
        return false;
    const auto* generator = dynamic_cast<const TGeneratorElement*>(ElementCopy());
    // A missing output field does not stop the run; one that is not valid does.
    return !generator || !generator->Output() || generator->Output()->IsValid();
}

// --- RunProcessor ----------------------------------------------------------------------------

TProcessorRunResult RunProcessor(TProcessorElement& element, TElementMessages* messages,
                                 QStringList* sharedOutput)
{
    TScheme& scheme = *element.Scheme();
    auto* root = dynamic_cast<TRoot*>(scheme.Root());
    const QString sourceName = root ? root->SourceNameValue().InsideValue() : QString();
    std::unique_ptr<TSchemeProcessor> processor = element.CreateProcessor(sourceName, messages);
    // An element without a processor gives the default result, not succeeded, and the edit state
    // is left untouched.
    if (!processor)
        return TProcessorRunResult();
    auto* generator = dynamic_cast<TSchemeGenerator*>(processor.get());
    if (generator)
        generator->SetSharedOutput(sharedOutput);

    // Restores the document however the wait ends.
    struct TRunState
    {
        TScheme& scheme;
        TEditState editState;
        ~TRunState() { scheme.SetEditState(editState); }
    } state{scheme, scheme.EditState()};
    // The previous state is already saved in state; in the opposite order the destructor would
    // restore Processing.
    scheme.SetEditState(TEditState::Processing);

    // The run's thread attaches itself to the message list while it runs, so
    // that what it adds is added on this thread, which serves it from the
    // event loop below; at its end it asks the loop to stop. Joining the thread
    // orders everything the run did before what this thread reads of it.
    QThread* previous = messages ? messages->AttachedThread() : nullptr;
    QCoreApplication* application = QCoreApplication::instance();
    // Exists before the thread starts, so the quit has a target. A quit posted before exec begins
    // stays queued and ends the loop once it runs.
    QEventLoop loop;
    std::thread thread([&] {
        if (messages)
            messages->AttachThread(QThread::currentThread());
        // An exception leaving this lambda would end the program; Execute turns those of the run
        // into a message.
        processor->Execute();
        if (messages)
            messages->AttachThread(previous);
        if (application)
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Without an application no quit is posted, and the join below is the whole wait.
    if (application)
        loop.exec();
    thread.join();

    TProcessorRunResult result;
    result.succeeded = processor->IsSucceeded();
    if (generator) {
        result.createdFolders = generator->CreatedFolders();
        result.writtenFiles = generator->WrittenFiles();
    }
    return result;
}
