#pragma once

#include <QHash>

class TElement;
class TNamespaceItem;
class TNode;

// The order in which names are shown, by where their elements stand in their
// documents: items flagged 2 last; own items and the items of free connections
// by the place of their holder or connection; items of connections that are
// parts of other elements after those; two items of one connection as the
// items they cover. Each document's order is taken by one walk, the first
// time it is asked, so keep an order only while the documents do not change.
class TNameOrder
{
public:
    bool Before(TNamespaceItem* a, TNamespaceItem* b);
    // The same by place alone, whatever the flags.
    bool ByPlace(TNamespaceItem* a, TNamespaceItem* b) { return Compare(a, b) < 0; }
    // The place of element in its document, counted from its root; -1 for none.
    int PositionOf(const TElement* element);

private:
    int Compare(TNamespaceItem* a, TNamespaceItem* b);

    QHash<const TNode*, bool> m_walked;
    QHash<const TNode*, int> m_positions;
};
