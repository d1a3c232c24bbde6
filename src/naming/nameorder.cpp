/*
 * Sorts namespace items by tree position: Before looks at flag 2, then Compare weighs places that
 * PositionOf numbers and caches, so nodes added after a walk get -1.
 */
#include "naming/nameorder.h"

#include "elements/element.h"
#include "naming/namespaceconnection.h"
#include "naming/namespaceitem.h"

#include <utility>

int TNameOrder::PositionOf(const TElement* element)
{
    if (!element)
        return -1;
    const TNode* root = element;
    while (root->Parent())
        root = root->Parent();
    if (!m_walked.contains(root)) {
        m_walked.insert(root, true);
        // Numbering runs on across trees: if the first walk stored 0 to 4, the next tree starts at
        // 5, so trees sort in the order they were first asked about.
        const_cast<TNode*>(root)->ForEach(
            [this](TNode* node) { m_positions.insert(node, int(m_positions.size())); });
    }
    return m_positions.value(element, -1);
}

bool TNameOrder::Before(TNamespaceItem* a, TNamespaceItem* b)
{
    const bool lastA = a->Flags() & 2;
    const bool lastB = b->Flags() & 2;
    if (lastA != lastB)
        return lastB;
    return Compare(a, b) < 0;
}

int TNameOrder::Compare(TNamespaceItem* a, TNamespaceItem* b)
{
    const auto placeOf = [this](TNamespaceItem* item) {
        if (auto* cover = dynamic_cast<TNamespaceCoverItem*>(item)) {
            const TNamespaceConnection* connection = cover->Connection();
            // The first number outweighs position: (0, 90) comes before (1, 3).
            return std::pair(connection->IsPart() ? 1 : 0, PositionOf(connection));
        }
        return std::pair(0, PositionOf(item->Holder()));
    };
    const auto placeA = placeOf(a);
    const auto placeB = placeOf(b);
    if (placeA != placeB)
        return placeA < placeB ? -1 : 1;
    auto* coverA = dynamic_cast<TNamespaceCoverItem*>(a);
    auto* coverB = dynamic_cast<TNamespaceCoverItem*>(b);
    // Covers of one connection tie on place, so the covered items decide, recursively through
    // nested covers.
    if (coverA && coverB && coverA->Connection() == coverB->Connection())
        return Compare(coverA->Covered(), coverB->Covered());
    return 0;
}
