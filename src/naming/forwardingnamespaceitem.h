#pragma once

#include "naming/namespaceitem.h"

#include <QString>

#include <vector>

// An own namespace item whose answers come from the element that holds it:
// THolder supplies ItemImageIndex, ItemCaption, ItemDetails, ItemIsEnabled,
// ItemName, ItemFlags, ItemIsUnique, ItemCollectReferences and ItemVisibility.
template<class THolder> class TForwardingNamespaceItem : public TNamespaceOwnItem
{
public:
    TForwardingNamespaceItem(TNamespace* nameSpace, THolder& holder)
        : TNamespaceOwnItem(nameSpace, &holder), m_forwardTo(holder)
    {
    }

    int ImageIndex() const override { return m_forwardTo.ItemImageIndex(); }
    QString Caption() const override { return m_forwardTo.ItemCaption(); }
    QString Details() const override { return m_forwardTo.ItemDetails(); }
    bool IsEnabled() const override { return m_forwardTo.ItemIsEnabled(); }
    QString Name() const override { return m_forwardTo.ItemName(); }
    TNamespaceItemFlags Flags() const override { return m_forwardTo.ItemFlags(); }
    bool IsUnique() const override { return m_forwardTo.ItemIsUnique(); }
    void CollectReferences(std::vector<TReference*>& list) const override
    {
        m_forwardTo.ItemCollectReferences(list);
    }
    TNameVisibility Visibility() const override { return m_forwardTo.ItemVisibility(); }

protected:
    THolder& ForwardTo() const { return m_forwardTo; }

private:
    THolder& m_forwardTo;
};
