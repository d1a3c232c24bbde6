/*
 * Runs a document's processors and keeps each generator's list of generated entries in step with
 * the disk. A run compares what a generator made with its previous list, settles the leftovers and
 * stores the new lists at the end; the removal verb goes through the stored lists instead. Both
 * verbs delete an entry only after IsGeneratedEntryIn has placed it in the generator's output
 * folder, and keep listing what could not be removed. Neither starts while the document is in the
 * processing state.
 */
#include "processing/processingverbs.h"

#include "elements/dropdown.h"
#include "elements/elementmessages.h"
#include "elements/messagetext.h"
#include "elements/scheme.h"
#include "foundation/localization.h"
#include "markup/pathutils.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"
#include "processing/generatedfiles.h"
#include "processing/generatedoutput.h"
#include "processing/processorelements.h"
#include "processing/root.h"
#include "processing/schemeprocessor.h"

#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

enum : int {
    kNoProcessors = 4329,
    kRemoveGenerated = 4330,
    kLeftoverKept = 4335,
    kOutsideOutputFolder = 4336,
    kCannotDeleteFolder = 4410,
    kFolderDeleted = 4411,
    kCannotDeleteFile = 4416,
    kFileDeleted = 4417,
};

// Empty until SetLeftoverChooser is called; SettleLeftovers then keeps all leftovers.
TLeftoverChooser& LeftoverChooser()
{
    static TLeftoverChooser chooser;
    return chooser;
}

bool IsFolderEntry(const QString& entry)
{
    // The trailing separator alone marks a folder: "out/" is a folder, "out" a file. The disk is
    // not asked, so an entry keeps its kind after it has vanished.
    return !entry.isEmpty() && IsPathSeparator(entry.back());
}

QString WithoutTrailingSeparator(const QString& path)
{
    QString trimmed = path;
    // One character is left in place, so that the root "/" does not become an empty path.
    while (trimmed.size() > 1 && IsPathSeparator(trimmed.back()))
        trimmed.chop(1);
    return trimmed;
}

// The folder part of path with its trailing separator; empty for a bare name.
QString FolderPart(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i]))
            return path.left(i + 1);
    return QString();
}

QString CanonicalOrSelf(const QString& path)
{
    // Qt returns an empty canonical path for something that does not exist; the given path then
    // stands in, so that comparisons still have a text to work with.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

bool ExistsOrLinks(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone; the second test still
    // finds the link itself.
    return info.exists() || info.isSymLink();
}

// Splits a comma list: items end at commas only; an item that starts with a
// double quote runs to the matching one, a doubled quote inside standing for one.
QStringList CommaItems(const QString& text)
{
    QStringList items;
    if (text.isEmpty())
        return items;
    qsizetype i = 0;
    // Each round reads one item, so a comma at the end yields a last empty item: the text 1,"a,b",
    // gives 1, then a,b, then an empty one. Text between a closing quote and the next comma is
    // added to the item.
    while (true) {
        QString item;
        if (i < text.size() && text[i] == u'"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        }
        while (i < text.size() && text[i] != u',')
            item += text[i++];
        items << item;
        if (i >= text.size())
            break;
        ++i; // the comma
    }
    return items;
}

// Puts the document into the processing state for one scope.
class TProcessingState
{
public:
    explicit TProcessingState(TScheme& scheme) : m_scheme(scheme), m_saved(scheme.EditState())
    {
        // The destructor puts back the saved state rather than a fixed one, however the scope is
        // left.
        m_scheme.SetEditState(TEditState::Processing);
    }
    ~TProcessingState() { m_scheme.SetEditState(m_saved); }
    TProcessingState(const TProcessingState&) = delete;
    TProcessingState& operator=(const TProcessingState&) = delete;

private:
    TScheme& m_scheme;
    TEditState m_saved;
};

// Batches a message list for one scope.
class TMessageBatch
{
public:
    explicit TMessageBatch(TElementMessages* messages) : m_messages(messages)
    {
        if (m_messages)
            m_messages->BeginBatch();
    }
    ~TMessageBatch()
    {
        if (m_messages)
            m_messages->EndBatch();
    }
    TMessageBatch(const TMessageBatch&) = delete;
    TMessageBatch& operator=(const TMessageBatch&) = delete;

private:
    TElementMessages* m_messages;
};

void Report(TElementMessages* messages, TMessageLevel level, int id, const QString& path)
{
    if (messages)
        messages->AddFileLink(level, FormatString(id, {QuoteForMessage(path)}), path);
}

// Keeps entry in list: folders in front, as the comparison keeps the folders of
// the last run, files at the end.
void KeepEntry(QStringList& list, const QString& entry)
{
    // An entry already listed is not added twice. Because folders are prepended, keeping a/ and
    // then b/ leaves b/ before a/.
    if (IndexOfFileName(list, entry) >= 0)
        return;
    if (IsFolderEntry(entry))
        list.prepend(entry);
    else
        list << entry;
}

// What becomes of the leftovers of one generator's run: those outside its
// folder and, without a chooser, all of them stay listed; of the chosen ones
// those that could not be removed stay too.
void SettleLeftovers(const TGeneratorElement& generator, const QStringList& candidates,
                     QStringList& newList, TElementMessages* messages)
{
    const QString folder = GeneratorOutputFolder(generator);
    QStringList offered;
    for (const QString& entry : candidates) {
        if (IsGeneratedEntryIn(folder, entry)) {
            offered << entry;
        } else {
            // Such an entry is never offered for deletion; it stays listed and is reported again
            // by later runs as long as it remains a leftover.
            Report(messages, TMessageLevel::Warning, kOutsideOutputFolder, entry);
            KeepEntry(newList, entry);
        }
    }
    if (offered.isEmpty())
        return;
    const TLeftoverChooser& chooser = LeftoverChooser();
    if (!chooser) {
        for (const QString& entry : offered) {
            Report(messages, TMessageLevel::Hint, kLeftoverKept, entry);
            KeepEntry(newList, entry);
        }
        return;
    }
    // An offered entry that is not chosen is neither deleted nor put into newList here: it stays
    // on disk.
    const QStringList chosen = chooser(offered);
    // Going from the end takes files before folders when the choice lists folders first. It also
    // suits KeepEntry: if a/ and b/ both fail, b/ is prepended first and a/ then lands in front of
    // it, as before.
    for (qsizetype i = chosen.size() - 1; i >= 0; --i) {
        // Only what was offered; a chooser cannot widen the choice.
        if (IndexOfFileName(offered, chosen[i]) < 0)
            continue;
        if (!DeleteGeneratedEntry(chosen[i], TTrashProgress::Shown, messages))
            KeepEntry(newList, chosen[i]);
    }
}

} // namespace

std::vector<TProcessorElement*> AllProcessors(TElement& root)
{
    std::vector<TProcessorElement*> processors;
    // The order of this walk defines the positions SelectedProcessors accepts, so changing it
    // would renumber the processors for callers that pass positions.
    root.ForEach([&processors](TNode* node) {
        if (auto* processor = dynamic_cast<TProcessorElement*>(node))
            processors.push_back(processor);
    });
    return processors;
}

std::vector<TProcessorElement*> EnabledProcessors(TElement& root)
{
    std::vector<TProcessorElement*> processors = AllProcessors(root);
    std::erase_if(processors, [](TProcessorElement* processor) { return processor->IsDisabled(); });
    return processors;
}

std::optional<std::vector<TProcessorElement*>> SelectedProcessors(TElement& root,
                                                                  const QString& value)
{
    const QStringList items = CommaItems(value);
    // No selection differs from an empty one: an empty value returns nullopt and leads to the
    // enabled processors, while "0,x" returns an empty list and leads to the message that there
    // are none.
    if (items.isEmpty())
        return std::nullopt;
    const std::vector<TProcessorElement*> all = AllProcessors(root);
    std::vector<TProcessorElement*> selected;
    for (const QString& item : items) {
        bool ok = false;
        const int position = item.trimmed().toInt(&ok);
        // Positions start at 1 and count disabled processors too. With three processors, "3, 1,9"
        // selects the third and then the first, and drops the 9. The given order is kept, and a
        // position named twice runs twice.
        if (ok && position >= 1 && position <= int(all.size()))
            selected.push_back(all[size_t(position - 1)]);
    }
    return selected;
}

void ProcessProcessors(TRoot& root,
                       const std::optional<std::vector<TProcessorElement*>>& processors)
{
    TScheme& scheme = *root.Scheme();
    // The processing state doubles as the guard against starting a verb from within a running one.
    if (scheme.EditState() == TEditState::Processing) {
        SystemBeep();
        return;
    }
    const TWaitCursor wait;
    const std::vector<TProcessorElement*> list =
        processors ? *processors : EnabledProcessors(root);
    if (list.empty()) {
        ShowMessageBox(LoadString(kNoProcessors), QString(),
                       {TMessageButtons::Ok, TMessageIcon::Information, 0});
        return;
    }

    TElementMessages* messages = scheme.MessageSink();
    // Declared outside the inner scope, so the batch stays open until the lists have been set.
    const TMessageBatch batch(messages);
    // The lists are set once every processor has run, so a generator that runs
    // twice compares both runs with what it made before the verb.
    std::map<TGeneratorElement*, QStringList> newLists;
    {
        // Ends with the inner scope, so the former edit state is back before SetEntries changes
        // the document.
        const TProcessingState state(scheme);
        // One list for all runs of this verb, handed to each processor in turn and started afresh
        // the next time.
        QStringList sharedOutput;
        for (TProcessorElement* processor : list) {
            auto* generator = dynamic_cast<TGeneratorElement*>(processor);
            const QStringList previous = generator && generator->Generated()
                                             ? generator->Generated()->Entries()
                                             : QStringList();
            const TProcessorRunResult result = RunProcessor(*processor, messages, &sharedOutput);
            // A failed run leaves the generator's old list untouched, so files it did not get to
            // write are not taken for leftovers.
            if (!result.succeeded || !generator || !generator->Generated())
                continue;
            TGeneratedListChange change =
                CompareGeneratedLists(previous, result.createdFolders, result.writtenFiles);
            SettleLeftovers(*generator, change.candidates, change.newList, messages);
            // When a generator runs twice, the later comparison replaces the earlier one.
            newLists[generator] = change.newList;
        }
    }
    // In document order, so the undo steps come in the order the user sees.
    for (TProcessorElement* processor : AllProcessors(root))
        if (auto* generator = dynamic_cast<TGeneratorElement*>(processor))
            if (const auto found = newLists.find(generator); found != newLists.end())
                generator->Generated()->SetEntries(found->second);
}

void DeleteGenerated(TRoot& root)
{
    TScheme& scheme = *root.Scheme();
    if (scheme.EditState() == TEditState::Processing) {
        SystemBeep();
        return;
    }
    const TWaitCursor wait;
    const TSchemeOperationGroup group(scheme, 0, LoadString(kRemoveGenerated));
    TElementMessages* messages = scheme.MessageSink();
    // Disabled generators are passed over, so their files and lists stay. The others are handled
    // from last to first, the reverse of the order in which they run by default.
    const std::vector<TProcessorElement*> processors = EnabledProcessors(root);
    for (auto it = processors.rbegin(); it != processors.rend(); ++it) {
        auto* generator = dynamic_cast<TGeneratorElement*>(*it);
        if (!generator || !generator->Generated())
            continue;
        const QString folder = GeneratorOutputFolder(*generator);
        const QStringList entries = generator->Generated()->Entries();
        // Removal runs backwards but the remaining list must keep its order, so the results are
        // noted by position. With the flags true, false, true only the middle entry stays. An
        // entry outside the folder keeps false and so remains listed.
        std::vector<bool> gone(size_t(entries.size()), false);
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            if (IsGeneratedEntryIn(folder, entries[i]))
                gone[size_t(i)] = DeleteGeneratedEntry(entries[i], TTrashProgress::Hidden, messages);
            else
                Report(messages, TMessageLevel::Warning, kOutsideOutputFolder, entries[i]);
        }
        QStringList remaining;
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (!gone[size_t(i)])
                remaining << entries[i];
        generator->Generated()->SetEntries(remaining);
    }
}

// The result tells whether the entry is gone, not whether this call removed it. An entry that was
// already missing gives a warning and still returns true, so DeleteGenerated drops it from the
// list.
bool DeleteGeneratedEntry(const QString& entry, TTrashProgress progress,
                          TElementMessages* messages)
{
    if (IsFolderEntry(entry)) {
        const QString path = WithoutTrailingSeparator(entry);
        // If something other than a folder now stands at this path, it is left alone. Success
        // needs the path to be empty afterwards, whatever the delete call returned.
        if (QFileInfo(path).isDir() &&
            DeleteToRecycleBin(path, progress, TTrashErrors::Hidden) && !ExistsOrLinks(path)) {
            if (messages)
                messages->AddText(TMessageLevel::Information,
                                  FormatString(kFolderDeleted, {QuoteForMessage(entry)}));
            return true;
        }
        Report(messages, TMessageLevel::Warning, kCannotDeleteFolder, entry);
        return !ExistsOrLinks(path);
    }
    if (ExistsOrLinks(entry)) {
        // The owner's write permission is added first, because a read-only file can refuse
        // deletion.
        QFile::setPermissions(entry, QFile::permissions(entry) | QFile::WriteOwner);
        if (DeleteToRecycleBin(entry, progress, TTrashErrors::Hidden) && !ExistsOrLinks(entry)) {
            if (messages)
                messages->AddText(TMessageLevel::Information,
                                  FormatString(kFileDeleted, {QuoteForMessage(entry)}));
            return true;
        }
    }
    Report(messages, TMessageLevel::Warning, kCannotDeleteFile, entry);
    return !ExistsOrLinks(entry);
}

QString GeneratorOutputFolder(const TGeneratorElement& generator)
{
    const TGeneratorElementOutputField* output = generator.Output();
    // An empty result means no known folder; IsGeneratedEntryIn then rejects each entry, and
    // nothing is deleted for this generator.
    if (!output)
        return QString();
    QString path = NormalizeOutputPath(output->Text());
    if (path.isEmpty())
        return QString();
    if (dynamic_cast<const TGeneratorElementOutputPathField*>(output)) {
        // The added separator follows the path's own style: one with backslashes and no slash gets
        // a backslash, others get the platform's separator.
        if (!IsPathSeparator(path.back()))
            path += path.contains(u'\\') && !path.contains(u'/') ? QChar(u'\\')
                                                                 : PlatformPathSeparator();
        return path;
    }
    // Other output fields name a file, so its folder counts: "out/report.txt" gives "out/", while
    // a bare "report.txt" gives an empty folder.
    return FolderPart(path);
}

bool IsGeneratedEntryIn(const QString& folder, const QString& entry)
{
    if (folder.isEmpty() || entry.isEmpty())
        return false;
    const QString path = WithoutTrailingSeparator(entry);
    const QString base = WithoutTrailingSeparator(folder);
    // The first test compares the paths as written; the folder itself counts as inside. What
    // passes must still hold for the real folders below.
    if (!SameFileName(NormalizePath(path), NormalizePath(base)) && !IsInsideFolder(folder, path))
        return false;
    // Through the folders as they are on disk, so that a link inside the folder
    // cannot lead the removal out of it.
    const QString realBase = CanonicalOrSelf(base);
    // The parent is resolved rather than the entry, so a link is judged by where it lies, not by
    // where it points.
    const QString realParent = CanonicalOrSelf(WithoutTrailingSeparator(FolderPart(path)));
    if (SameFileName(path, base) || SameFileName(CanonicalOrSelf(path), realBase))
        return true;
    // With the folder "/w/out/" and the entry "/w/out/sub/a.txt", where sub links to "/data", the
    // real parent is "/data" and the entry is refused although its text lies inside.
    return SameFileName(realParent, realBase) || IsInsideFolder(realBase, realParent);
}

void SetLeftoverChooser(TLeftoverChooser chooser)
{
    // Passing an empty chooser brings back the behaviour without one, where leftovers are kept and
    // reported.
    LeftoverChooser() = std::move(chooser);
}
