#pragma once

#include <QString>
#include <QStringList>

// What a generator's list of generated files becomes after a run, and what the
// user may delete of what it made last time but not this time. Folders end
// with a separator; names compare as the system compares file names.
struct TGeneratedListChange
{
    // The folders created by the run, then its files, in order; in front, the
    // folders of the last run that still hold something of this one.
    QStringList newList;
    // What the last run made that still exists and this run did not make: the
    // folders that hold nothing of this run and the files.
    QStringList candidates;
};

TGeneratedListChange CompareGeneratedLists(const QStringList& previous,
                                           const QStringList& createdFolders,
                                           const QStringList& writtenFiles);

enum class TTrashReport { Silent, Shown };

// Moves each of chosen to the user's trash, never deleting it outright;
// answers those that are still in place. Shown reports failures in a message
// box.
QStringList MoveGeneratedToTrash(const QStringList& chosen, TTrashReport report);
