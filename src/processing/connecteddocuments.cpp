#include "processing/connecteddocuments.h"

#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "markup/pathutils.h"
#include "processing/schemedescriptor.h"

#include <QDir>
#include <QScopedValueRollback>

#include <algorithm>
#include <unordered_set>

struct TConnectedDocuments::TEntry
{
    QString fileName;
    // The document's own messages, as a hidden document keeps them.
    std::unique_ptr<TElementMessages> messages;
    // Empty while the file is read and after reading failed.
    std::unique_ptr<TScheme> scheme;
    bool reading = false;
};

namespace {

QString CacheKey(const QString& fileName)
{
    return QDir::cleanPath(fileName);
}

} // namespace

TConnectedDocuments::TConnectedDocuments() = default;

TConnectedDocuments::~TConnectedDocuments()
{
    m_freeing = true;
    for (TScheme* scheme : m_served)
        scheme->SetProvider({});
    // Documents connected to others go first, so no connection outlives the
    // namespace it imports; a namespace that goes takes its connections down anyway.
    while (!m_entries.empty())
        m_entries.pop_back();
}

void TConnectedDocuments::Serve(TScheme& scheme)
{
    scheme.SetProvider([this](const QString& fileName) { return SchemeFor(fileName); });
    if (std::find(m_served.begin(), m_served.end(), &scheme) == m_served.end())
        m_served.push_back(&scheme);
}

void TConnectedDocuments::StopServing(TScheme& scheme)
{
    scheme.SetProvider({});
    std::erase(m_served, &scheme);
}

TConnectedDocuments::TEntry* TConnectedDocuments::Find(const QString& fileName) const
{
    const QString key = CacheKey(fileName);
    for (const auto& entry : m_entries)
        if (SameFileName(entry->fileName, key))
            return entry.get();
    return nullptr;
}

TScheme* TConnectedDocuments::CachedScheme(const QString& fileName) const
{
    const TEntry* entry = Find(fileName);
    return entry ? entry->scheme.get() : nullptr;
}

TScheme* TConnectedDocuments::SchemeFor(const QString& fileName)
{
    if (fileName.isEmpty() || m_freeing)
        return nullptr;
    if (TEntry* entry = Find(fileName))
        return entry->scheme.get();
    const TSchemeDescriptor* kind = SchemeDescriptors().DefaultDescriptor();
    if (!kind)
        return nullptr;

    // Entered before reading: connections of the file being read that lead
    // back to it find the entry and get nothing instead of reading it again.
    auto made = std::make_unique<TEntry>();
    made->fileName = CacheKey(fileName);
    made->messages = std::make_unique<TElementMessages>();
    made->reading = true;
    TEntry* entry = made.get();
    m_entries.push_back(std::move(made));

    std::unique_ptr<TScheme> scheme = kind->CreateScheme();
    scheme->SetMessageSink(entry->messages.get());
    // Served as one of the cache's own documents, not as a user of the cache.
    scheme->SetProvider([this](const QString& name) { return SchemeFor(name); });
    try {
        scheme->LoadFromFile(entry->fileName);
    } catch (...) {
        entry->reading = false;
        throw;
    }
    entry->reading = false;
    entry->scheme = std::move(scheme);
    return entry->scheme.get();
}

void TConnectedDocuments::Purge()
{
    // What the served schemes reach, through any number of cached documents.
    std::unordered_set<const TScheme*> reached;
    std::vector<const TScheme*> pending(m_served.begin(), m_served.end());
    while (!pending.empty()) {
        const TScheme* at = pending.back();
        pending.pop_back();
        for (TScheme* linked : at->ConnectedSchemes())
            if (reached.insert(linked).second)
                pending.push_back(linked);
    }
    // A document that goes takes down the connections that import from it, in
    // documents that go as well or that no served scheme reaches.
    std::vector<std::unique_ptr<TEntry>> gone;
    for (auto& entry : m_entries)
        if (!entry->reading && !(entry->scheme && reached.count(entry->scheme.get())))
            gone.push_back(std::move(entry));
    std::erase(m_entries, nullptr);
    const QScopedValueRollback freeing(m_freeing, true);
    while (!gone.empty())
        gone.pop_back();
}
