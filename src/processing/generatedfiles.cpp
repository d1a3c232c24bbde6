/*
 * Compares what a generator made last time with what it made now, and moves chosen leftovers to
 * the trash. The comparison only looks at the disk; MoveGeneratedToTrash is the step that changes
 * it.
 */
#include "processing/generatedfiles.h"

#include "markup/pathutils.h"
#include "platform/filesystem.h"

#include <QFileInfo>

namespace {

bool IsFolderEntry(const QString& entry)
{
    return !entry.isEmpty() && IsPathSeparator(entry.back());
}

// The folder ends with a separator, so comparing beginnings matches whole names: "out/" holds
// "out/a.txt" but not "out2/a.txt". The size test keeps a folder from holding itself.
bool HoldsEntryOf(const QString& folder, const QStringList& entries)
{
    for (const QString& entry : entries)
        if (entry.size() > folder.size() &&
            SameFileName(QStringView(entry).left(folder.size()), folder))
            return true;
    return false;
}

} // namespace

TGeneratedListChange CompareGeneratedLists(const QStringList& previous,
                                           const QStringList& createdFolders,
                                           const QStringList& writtenFiles)
{
    TGeneratedListChange change;
    change.newList = createdFolders + writtenFiles;
    // Runs backwards because entries are put in front: this way both lists keep the order of the
    // previous one.
    for (qsizetype i = previous.size() - 1; i >= 0; --i) {
        const QString& entry = previous[i];
        if (IndexOfFileName(change.newList, entry) >= 0)
            continue;
        if (IsFolderEntry(entry)) {
            // A folder that is gone from the disk drops out of both lists.
            if (!QFileInfo(entry).isDir())
                continue;
            if (HoldsEntryOf(entry, change.newList))
                change.newList.prepend(entry);
            else
                change.candidates.prepend(entry);
        } else if (QFileInfo::exists(entry)) {
            change.candidates.prepend(entry);
        }
    }
    return change;
}

QStringList MoveGeneratedToTrash(const QStringList& chosen, TTrashReport report)
{
    const TTrashErrors errors =
        report == TTrashReport::Shown ? TTrashErrors::Shown : TTrashErrors::Hidden;
    const TTrashProgress progress =
        report == TTrashReport::Shown ? TTrashProgress::Shown : TTrashProgress::Hidden;
    QStringList left;
    for (const QString& entry : chosen)
        if (!DeleteToRecycleBin(entry, progress, errors))
            left << entry;
    return left;
}
