#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TKnot;

// The reopen list: files closed lately, most recent first, each a child knot
// "File" with the attribute "FileName" that may hold further knots of view state
// for the file. The list lives in a knot of a session file (the knot at KnotPath
// below the file's root knot, made when missing, or the root itself when the
// path is empty); the session file is not owned and must outlive the list.
class TRecentFiles
{
public:
    TRecentFiles() = default;
    TRecentFiles(const TRecentFiles&) = delete;
    TRecentFiles& operator=(const TRecentFiles&) = delete;

    TKnot* SessionKnot() const { return m_sessionKnot; }
    void SetSessionKnot(TKnot* sessionKnot) { m_sessionKnot = sessionKnot; }
    const QString& KnotPath() const { return m_knotPath; }
    void SetKnotPath(const QString& knotPath) { m_knotPath = knotPath; }
    int MaxStoredCount() const { return m_maxStoredCount; }
    // At least 1.
    void SetMaxStoredCount(int count);
    // Called whenever entries are added, moved or removed.
    void SetOnReopenChange(std::function<void()> handler) { m_onReopenChange = std::move(handler); }

    // The knot of the entries; nullptr without a session knot.
    TKnot* Knot() const;
    // The entry of the file (names compared as the system compares file names),
    // or nullptr.
    TKnot* Find(const QString& fileName) const;
    // A fresh, empty entry for the file in front of the list: an older entry for
    // the same file goes first, entries beyond MaxStoredCount are dropped.
    // nullptr without a session knot.
    TKnot* AddFirst(const QString& fileName);
    // Removes the file's entry; answers whether there was one.
    bool Remove(const QString& fileName);
    // The file names, most recent first.
    QStringList FileNames() const;

private:
    void Changed();

    TKnot* m_sessionKnot = nullptr;
    QString m_knotPath;
    int m_maxStoredCount = 32;
    std::function<void()> m_onReopenChange;
};
