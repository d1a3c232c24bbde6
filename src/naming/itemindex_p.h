#pragma once

#include <QHash>

#include <algorithm>
#include <vector>

// Items by a key, several under one key in no particular order. Most keys have
// one item, which the bucket holds without an allocation of its own; that keeps
// indexes of a hundred thousand names small and quick to walk.
template<class Key, class Item> class TItemIndex
{
public:
    struct TBucket
    {
        Item* first = nullptr;
        std::vector<Item*> more;

        size_t Size() const { return first ? 1 + more.size() : 0; }
        template<class Visit> void ForEach(Visit&& visit) const
        {
            if (first)
                visit(first);
            for (Item* item : more)
                visit(item);
        }
    };

    void Add(const Key& key, Item* item)
    {
        TBucket& bucket = m_buckets[key];
        if (!bucket.first)
            bucket.first = item;
        else
            bucket.more.push_back(item);
    }

    void Remove(const Key& key, const Item* item)
    {
        const auto at = m_buckets.find(key);
        if (at == m_buckets.end())
            return;
        TBucket& bucket = *at;
        if (bucket.first == item) {
            if (bucket.more.empty()) {
                m_buckets.erase(at);
                return;
            }
            bucket.first = bucket.more.back();
            bucket.more.pop_back();
            return;
        }
        const auto in = std::find(bucket.more.begin(), bucket.more.end(), item);
        if (in != bucket.more.end())
            bucket.more.erase(in);
    }

    // nullptr when no item has key.
    const TBucket* Find(const Key& key) const
    {
        const auto at = m_buckets.constFind(key);
        return at == m_buckets.cend() ? nullptr : &*at;
    }
    bool Contains(const Key& key) const { return m_buckets.contains(key); }

    template<class Visit> void ForEachKey(Visit&& visit) const
    {
        for (auto at = m_buckets.cbegin(); at != m_buckets.cend(); ++at)
            visit(at.key(), *at);
    }

private:
    QHash<Key, TBucket> m_buckets;
};
