/*
 * Keeps the reopen list directly in the session's knot tree, without a copy, so each operation
 * looks the list knot up again. Adding and removing share one search for matching entries and
 * report a change once the tree is complete. Child knots with other names are neither listed nor
 * counted.
 */
#include "documents/recentfiles.h"

#include "markup/knot.h"
#include "markup/pathutils.h"

#include <algorithm>

namespace {

const QString kFileKnot = QStringLiteral("File");
const QString kFileNameAttribute = QStringLiteral("FileName");

} // namespace

// A lower count drops nothing until the next AddFirst. The minimum of 1 keeps the entry AddFirst
// returns from being trimmed away.
void TRecentFiles::SetMaxStoredCount(int count)
{
    m_maxStoredCount = std::max(count, 1);
}

TKnot* TRecentFiles::Knot() const
{
    if (!m_sessionKnot)
        return nullptr;
    if (m_knotPath.isEmpty())
        return m_sessionKnot;
    return m_sessionKnot->FindPath(m_knotPath, true);
}

TKnot* TRecentFiles::Find(const QString& fileName) const
{
    TKnot* list = Knot();
    if (!list || fileName.isEmpty())
        return nullptr;
    for (TKnot* entry = list->FirstChildKnot(); entry; entry = entry->NextSiblingKnot())
        if (entry->Name() == kFileKnot &&
            SameFileName(entry->ReadString(kFileNameAttribute), fileName))
            return entry;
    return nullptr;
}

TKnot* TRecentFiles::AddFirst(const QString& fileName)
{
    TKnot* list = Knot();
    if (!list)
        return nullptr;
    // Deleting a knot must also unlink it from the list, or this loop would find it again.
    while (TKnot* old = Find(fileName))
        delete old;
    TKnot* entry = list->AddKnot(kFileKnot);
    entry->WriteString(kFileNameAttribute, fileName);
    // The new entry has to be in front before the trimming, which counts from the front and
    // deletes what comes after the limit.
    entry->MoveTo(list, list->FirstChildKnot());
    int kept = 0;
    for (TKnot* at = list->FirstChildKnot(); at;) {
        // Fetched before the delete, after which the knot can't be asked for its sibling.
        TKnot* next = at->NextSiblingKnot();
        if (at->Name() == kFileKnot && ++kept > m_maxStoredCount)
            delete at;
        at = next;
    }
    Changed();
    return entry;
}

bool TRecentFiles::Remove(const QString& fileName)
{
    bool removed = false;
    while (TKnot* entry = Find(fileName)) {
        delete entry;
        removed = true;
    }
    if (removed)
        Changed();
    return removed;
}

QStringList TRecentFiles::FileNames() const
{
    QStringList names;
    TKnot* list = Knot();
    if (!list)
        return names;
    for (TKnot* entry = list->FirstChildKnot(); entry; entry = entry->NextSiblingKnot())
        if (entry->Name() == kFileKnot)
            names.append(entry->ReadString(kFileNameAttribute));
    return names;
}

void TRecentFiles::Changed()
{
    if (m_onReopenChange)
        m_onReopenChange();
}
