#pragma once

#include "library/textfields.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TElement;
class TElementMessages;
class TNamedElement;
class TRoot;

enum class TMessageLevel : quint8;

// Whether a registration is the generator's own write or the reuse of a file
// another generator of the same run wrote.
enum class TRegistration : quint8 { Own, Reused };

// What does the work of a processor run on the private copy of a document: the
// setup the processor gives it, the walk over the copy, and the file and folder
// operations every generator writes through. Each file write is prepared
// (folders made, an old file removed), written and registered, with a message
// for each step; a generator never writes outside its output folder. The worker
// lives on the run's thread and touches only the copy, its own lists and the
// run's message list. It owns nothing of the copy.
class TSchemeGeneratorWorker
{
public:
    TSchemeGeneratorWorker();
    virtual ~TSchemeGeneratorWorker();
    TSchemeGeneratorWorker(const TSchemeGeneratorWorker&) = delete;
    TSchemeGeneratorWorker& operator=(const TSchemeGeneratorWorker&) = delete;

    // --- the setup ---------------------------------------------------------------------
    const QString& SourceName() const { return m_sourceName; }
    void SetSourceName(const QString& name) { m_sourceName = name; }
    const QDateTime& ProcessingTime() const { return m_processingTime; }
    void SetProcessingTime(const QDateTime& time) { m_processingTime = time; }
    TElementMessages* Messages() const { return m_messages; }
    void SetMessages(TElementMessages* messages) { m_messages = messages; }
    TRoot* Root() const { return m_root; }
    void SetRoot(TRoot* root) { m_root = root; }
    QStringList& HeaderLines() { return m_headerLines; }
    TFieldEncoding Encoding() const { return m_encoding; }
    void SetEncoding(TFieldEncoding encoding) { m_encoding = encoding; }
    const QString& OutputFile() const { return m_outputFile; }
    void SetOutputFile(const QString& fileName) { m_outputFile = fileName; }
    // With a trailing separator.
    const QString& OutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(const QString& folder) { m_outputFolder = folder; }
    // The folder of the output file when there is one, else the output folder.
    QString BaseFolder() const;
    // The language the generator takes multitext cells in; empty for none.
    const QString& Language() const { return m_language; }
    void SetLanguage(const QString& language) { m_language = language; }
    // The document's languages, by name, with their element in the copy.
    QHash<QString, TElement*>& Languages() { return m_languages; }
    // The files written by every generator of the verb run so far; the
    // processor's, shared with the generators after it. nullptr for none.
    QStringList* SharedOutput() const { return m_sharedOutput; }
    void SetSharedOutput(QStringList* list) { m_sharedOutput = list; }

    const QStringList& CreatedFolders() const { return m_createdFolders; }
    const QStringList& WrittenFiles() const { return m_writtenFiles; }

    // --- the walk --------------------------------------------------------------------------
    // Called once the setup is given, before the generator configures it.
    virtual void Prepare() {}
    // Processes the root and then every element below it, each once.
    virtual void ProcessRoot();
    // Processes element once: its own messages (its checks) are copied into the
    // run's messages. Answers whether it has no message of levels 2 to 5.
    virtual bool ProcessElement(TElement& element);
    // Whether element takes part in the report of elements nothing uses, with
    // the name it is reported by: file connections, texts and the named
    // elements marked as tracked.
    virtual bool TrackedForUse(const TElement& element, QString& name) const;
    // The elements processed so far.
    qsizetype ProcessedCount() const { return m_processed.size(); }

    // --- files and folders ---------------------------------------------------------------
    // The file for a name computed from document content, below the base
    // folder; a name that would leave it gets an error message and an empty
    // answer, and the generator goes on with its next file.
    QString OutputPathFor(const QString& name);
    // Makes folder (ending with a separator) and every missing parent, each
    // with a message and an entry in the created folders. A path of two
    // characters or less counts as existing.
    bool EnsureFolder(const QString& folder);
    // Removes an existing file (its read-only attribute cleared first) or makes
    // the folder of a new one. False, with a message, when the file cannot be
    // written; a file outside the base folder is refused the same way.
    bool PrepareFile(const QString& fileName);
    // Registers a written file: read-only when the settings say so, "File
    // created" the first time the run writes it, "File replaced" after that.
    // A reused file is registered silently and keeps its attributes.
    void RegisterFile(const QString& fileName, TRegistration registration = TRegistration::Own);
    void ReportCannotCreate(const QString& fileName);
    // The whole protocol for one file: prepare, write bytes, register.
    bool WriteFile(const QString& fileName, const QByteArray& bytes);
    // text with CR LF line ends in the worker's encoding, through WriteFile.
    bool WriteTextFile(const QString& fileName, const QString& text);

    // --- messages ------------------------------------------------------------------------
    void AddMessage(TMessageLevel level, const QString& text);
    // The text's bracketed part links to the element.
    void AddElementMessage(TMessageLevel level, const QString& text, const TElement& element);
    void AddFileMessage(TMessageLevel level, const QString& text, const QString& fileName);

private:
    QString m_sourceName;
    QDateTime m_processingTime;
    TElementMessages* m_messages = nullptr;
    TRoot* m_root = nullptr;
    QStringList m_headerLines;
    TFieldEncoding m_encoding = TFieldEncoding::Utf8;
    QString m_outputFile;
    QString m_outputFolder;
    QString m_language;
    QHash<QString, TElement*> m_languages;
    QStringList* m_sharedOutput = nullptr;
    QStringList m_createdFolders;
    QStringList m_writtenFiles;
    QSet<qint32> m_processed;
};
