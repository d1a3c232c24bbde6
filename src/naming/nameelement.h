#pragma once

#include "elements/element.h"
#include "naming/forwardingnamespaceitem.h"
#include "naming/referencerouter.h"

#include <QString>

class TNameElement;

// The namespace item of a name element, answered through the element.
class TNameElementNamespaceItem final : public TForwardingNamespaceItem<TNameElement>
{
public:
    using TForwardingNamespaceItem::TForwardingNamespaceItem;
};

// A name that no field on the sheet shows: the element registers the name its
// class supplies while it has a namespace and its registered flag is set.
class TNameElement : public TElement, public INamespaceClient
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TNameElement(TScheme* scheme);
    ~TNameElement() override;

    TNamespace* Namespace() const { return m_namespace; }
    TNameElementNamespaceItem* Item() const { return m_item.get(); }
    bool IsRegistered() const { return m_registered; }
    void SetRegistered(bool registered);
    // Announces 108 for the item after the class's name changed.
    void NameChanged();

    virtual TNamespace* FindNamespace() const;
    virtual int ItemImageIndex() const { return -1; }
    virtual QString ItemCaption() const { return QString(); }
    virtual QString ItemDetails() const { return QString(); }
    virtual bool ItemIsEnabled() const { return true; }
    virtual QString ItemName() const = 0;
    virtual bool ItemIsUnique() const { return true; }
    virtual TNamespaceItemFlags ItemFlags() const { return 0; }
    virtual void ItemCollectReferences(std::vector<TReference*>&) const {}
    virtual TNameVisibility ItemVisibility() const { return TNameVisibility::Public; }
    virtual void RegistrationChanged() {}
    virtual void ItemCreated() {}
    virtual void ItemRemoved() {}

    void NamespaceGone() override;
    void Placed() override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;

protected:
    void IDChanged(TElementId oldId) override;

private:
    void SetNamespace(TNamespace* nameSpace);
    void UpdateRegistration();

    bool m_registered = true;
    bool m_closing = false;
    TNamespace* m_namespace = nullptr;
    TOwnItemPtr<TNameElementNamespaceItem> m_item;
};
