/*
 * Gathers the messages of a document copy and puts a generator's files on disk. A name taken from
 * the document first becomes a path through OutputPathFor; WriteFile then lets PrepareFile clear
 * the place, writes the bytes and hands the result to RegisterFile. A step that fails reports
 * itself and answers false or an empty path, so the caller can go on with its next file. The lists
 * of processed IDs, created folders and written files grow over the worker's life and decide what
 * counts as a repeat. Messages are dropped when no list is set.
 */
#include "processing/generatorworker.h"

#include "elements/elementmessages.h"
#include "elements/messagetext.h"
#include "foundation/localization.h"
#include "markup/pathutils.h"
#include "naming/namedelement.h"
#include "processing/fileconnection.h"
#include "processing/generatedoutput.h"
#include "processing/generationsettings.h"
#include "processing/root.h"
#include "processing/textelement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

enum : int {
    kCannotCreateFolder = 4408,
    kFolderCreated = 4409,
    kCannotCreateFile = 4412,
    kFileCreated = 4413,
    kFileReplaced = 4414,
    kLeavesOutputFolder = 4415,
    kCannotDeleteFile = 4416,
};

// Keeps at least one character, so "/" stays a root instead of becoming empty. "C:\out\" becomes
// "C:\out", but "C:\" becomes "C:", which EnsureFolder relies on to stop at a drive.
QString WithoutTrailingSeparator(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && IsPathSeparator(trimmed.back()))
        trimmed.chop(1);
    return trimmed;
}

// The folder part of path with its trailing separator; empty for a bare name.
QString FolderOf(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i]))
            return path.left(i + 1);
    return QString();
}

// Qt answers an empty canonical path for something that does not exist; the path as given then
// stands in, so the comparison in PrepareFile still has text to work with.
QString CanonicalOrSelf(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

TSchemeGeneratorWorker::TSchemeGeneratorWorker() = default;
TSchemeGeneratorWorker::~TSchemeGeneratorWorker() = default;

// An output file given as a bare name yields an empty base; the output folder is not used as a
// fallback in that case.
QString TSchemeGeneratorWorker::BaseFolder() const
{
    return m_outputFile.isEmpty() ? m_outputFolder : FolderOf(m_outputFile);
}

// --- the walk --------------------------------------------------------------------------------

void TSchemeGeneratorWorker::ProcessRoot()
{
    if (!m_root)
        return;
    // The root is handled by a call of its own before its nodes. Should the same element turn up
    // twice, the ID set in ProcessElement keeps its messages from being copied again.
    ProcessElement(*m_root);
    m_root->ForEach([this](TNode* node) {
        if (auto* element = dynamic_cast<TElement*>(node))
            ProcessElement(*element);
    });
}

bool TSchemeGeneratorWorker::ProcessElement(TElement& element)
{
    // The ID is recorded even when no message list is set, so messages skipped for that reason are
    // not picked up by a later call. A repeated call still answers the element's validity.
    if (!m_processed.contains(element.ID())) {
        m_processed.insert(element.ID());
        const TElementMessages* own = element.MessagesIfAny();
        if (m_messages && own && own->Count() > 0)
            m_messages->CopyFrom(*own);
    }
    return element.IsValid();
}

bool TSchemeGeneratorWorker::TrackedForUse(const TElement& element, QString& name) const
{
    // File connections and texts, and the named values of higher layers that
    // mark themselves tracked (languages, multitexts).
    const auto* named = dynamic_cast<const TNamedElement*>(&element);
    if (!named)
        return false;
    // The tracked option is needed just for other named elements; a file connection or a text
    // takes part by its type alone. On a false answer name is left untouched.
    if (!(named->Options() & eoTracked) && !dynamic_cast<const TElement_FileConnection*>(named) &&
        !dynamic_cast<const TElement_Text*>(named))
        return false;
    name = named->Name();
    return true;
}

// --- files and folders -----------------------------------------------------------------------

QString TSchemeGeneratorWorker::OutputPathFor(const QString& name)
{
    const QString path = GeneratedFileIn(BaseFolder(), name);
    if (path.isEmpty())
        AddMessage(TMessageLevel::Error,
                   FormatString(kLeavesOutputFolder, {QuoteForMessage(name)}));
    return path;
}

// Works from the top down by calling itself for the parent first. With only the drive present,
// "C:\out\a\" leads to "C:\out\" and then "C:\", which ends the recursion as "C:"; after that
// "C:\out" is made and then "C:\out\a". The created folders are therefore listed parents first.
bool TSchemeGeneratorWorker::EnsureFolder(const QString& folder)
{
    const QString path = WithoutTrailingSeparator(folder);
    if (path.size() <= 2 || QFileInfo(path).isDir())
        return true;
    const QString parent = FolderOf(path);
    if (!parent.isEmpty() && WithoutTrailingSeparator(parent) != path && !EnsureFolder(parent))
        return false;
    // QDir::mkdir makes a single level and fails when the parent is missing, which is why the
    // recursion above comes first.
    if (QDir().mkdir(path)) {
        AddFileMessage(TMessageLevel::Information,
                       FormatString(kFolderCreated, {QuoteForMessage(folder)}), folder);
        m_createdFolders << folder;
        return true;
    }
    AddMessage(TMessageLevel::Warning,
               FormatString(kCannotCreateFolder, {QuoteForMessage(folder)}));
    return false;
}

bool TSchemeGeneratorWorker::PrepareFile(const QString& fileName)
{
    const QString base = BaseFolder();
    // Compares the paths as text, before anything on disk is touched. Callers may pass a path that
    // did not come from OutputPathFor, so the test is made here as well.
    if (!IsInsideFolder(base, fileName)) {
        AddMessage(TMessageLevel::Error,
                   FormatString(kLeavesOutputFolder, {QuoteForMessage(fileName)}));
        return false;
    }
    const QFileInfo info(fileName);
    // exists() follows a link and answers false when its target is gone; isSymLink() catches that
    // leftover too. A name already present implies its folder, so EnsureFolder is needed only in
    // the other branch.
    if (info.exists() || info.isSymLink()) {
        // A file that RegisterFile made read-only in an earlier run could not be deleted on
        // Windows without getting its write permission back.
        QFile::setPermissions(fileName, QFile::permissions(fileName) | QFile::WriteOwner);
        if (!QFile::remove(fileName)) {
            AddFileMessage(TMessageLevel::Warning,
                           FormatString(kCannotDeleteFile, {QuoteForMessage(fileName)}), fileName);
            return false;
        }
    } else if (!EnsureFolder(FolderOf(fileName))) {
        return false;
    }
    // A folder below the output folder that is a link to somewhere else would
    // carry the write out of it.
    const QString realBase = CanonicalOrSelf(base);
    const QString realFolder = CanonicalOrSelf(FolderOf(fileName));
    // A file directly in the base folder has the base itself as its folder, which does not lie
    // below the base, so equality is accepted separately.
    if (realFolder != WithoutTrailingSeparator(realBase) && !IsInsideFolder(realBase, realFolder)) {
        AddMessage(TMessageLevel::Error,
                   FormatString(kLeavesOutputFolder, {QuoteForMessage(fileName)}));
        return false;
    }
    return true;
}

void TSchemeGeneratorWorker::RegisterFile(const QString& fileName, TRegistration registration)
{
    // Looked up before the list changes. It covers this worker's files, so overwriting a file left
    // by an earlier run is still reported as created, not replaced.
    const bool known = IndexOfFileName(m_writtenFiles, fileName) >= 0;
    // A reused file enters this worker's list but not the shared one. If the generator later
    // writes the same file itself, that write is reported as a replacement.
    if (registration == TRegistration::Reused) {
        if (!known)
            m_writtenFiles << fileName;
        return;
    }
    if (GenerationSettings().MakeReadOnly().Value())
        QFile::setPermissions(fileName, QFile::permissions(fileName) &
                                            ~(QFile::WriteOwner | QFile::WriteUser |
                                              QFile::WriteGroup | QFile::WriteOther));
    if (known) {
        AddFileMessage(TMessageLevel::Warning,
                       FormatString(kFileReplaced, {QuoteForMessage(fileName)}), fileName);
    } else {
        AddFileMessage(TMessageLevel::Information,
                       FormatString(kFileCreated, {QuoteForMessage(fileName)}), fileName);
        m_writtenFiles << fileName;
    }
    // Checked apart from the worker's own list, since another generator may already have entered
    // the same name.
    if (m_sharedOutput && IndexOfFileName(*m_sharedOutput, fileName) < 0)
        *m_sharedOutput << fileName;
}

void TSchemeGeneratorWorker::ReportCannotCreate(const QString& fileName)
{
    AddMessage(TMessageLevel::Warning,
               FormatString(kCannotCreateFile, {QuoteForMessage(fileName)}));
}

bool TSchemeGeneratorWorker::WriteFile(const QString& fileName, const QByteArray& bytes)
{
    if (!PrepareFile(fileName))
        return false;
    QFile file(fileName);
    // A short write or a failed flush counts as failure just like a failed open, so a full disk
    // does not end in a "created" message.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(bytes) == bytes.size() && file.flush();
    // Closed before RegisterFile, which may take the write permission away.
    file.close();
    if (!written) {
        ReportCannotCreate(fileName);
        return false;
    }
    RegisterFile(fileName);
    return true;
}

bool TSchemeGeneratorWorker::WriteTextFile(const QString& fileName, const QString& text)
{
    QString lines = text;
    // The order matters. CR LF is reduced to LF first, or its CR would turn into a second line end
    // in the next step. "a CR LF b CR c LF" becomes "a LF b LF c LF" and then "a CR LF b CR LF c
    // CR LF".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return WriteFile(fileName, EncodeGeneratedText(lines, m_encoding));
}

// --- messages --------------------------------------------------------------------------------

void TSchemeGeneratorWorker::AddMessage(TMessageLevel level, const QString& text)
{
    if (m_messages)
        m_messages->AddText(level, text);
}

void TSchemeGeneratorWorker::AddElementMessage(TMessageLevel level, const QString& text,
                                               const TElement& element)
{
    // The ID travels as decimal text, the form TLogRoot::ParseElementIds reads back.
    if (m_messages)
        m_messages->AddElementLink(level, text, QString::number(element.ID()));
}

void TSchemeGeneratorWorker::AddFileMessage(TMessageLevel level, const QString& text,
                                            const QString& fileName)
{
    if (m_messages)
        m_messages->AddFileLink(level, text, fileName);
}
