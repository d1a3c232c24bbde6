#pragma once

#include <QString>

#include <memory>
#include <vector>

class TElementMessages;
class TScheme;

// The documents that file connections connect, each loaded once and kept while
// any document the cache serves reaches it through live connections. The cache
// owns the documents it loads and is their provider too, so connections inside
// them are served from the same cache. Files are named as the system sees them
// (letter case counts outside Windows). For the main thread.
class TConnectedDocuments
{
public:
    TConnectedDocuments();
    ~TConnectedDocuments();
    TConnectedDocuments(const TConnectedDocuments&) = delete;
    TConnectedDocuments& operator=(const TConnectedDocuments&) = delete;

    // Makes the cache scheme's provider of connected documents; the scheme
    // counts as in use until StopServing.
    void Serve(TScheme& scheme);
    void StopServing(TScheme& scheme);

    // The scheme of fileName, read on the first request with the root of the
    // default document kind. A file is entered before it is read, so a request
    // for a file still being read (a cycle of connections) answers nullptr, as
    // does a file whose reading failed before; the failure itself passes on the
    // error of reading. No document kind registered: nullptr.
    TScheme* SchemeFor(const QString& fileName);
    // The cached scheme of fileName without reading it; nullptr when none.
    TScheme* CachedScheme(const QString& fileName) const;
    qsizetype Count() const { return qsizetype(m_entries.size()); }

    // Frees every entry that failed and every document that no served scheme
    // reaches through the connections of the documents in between.
    void Purge();

private:
    struct TEntry;
    TEntry* Find(const QString& fileName) const;

    std::vector<std::unique_ptr<TEntry>> m_entries;
    // While documents are freed, none is read.
    bool m_freeing = false;
    std::vector<TScheme*> m_served;
};
