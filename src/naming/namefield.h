#pragma once

#include "naming/forwardingnamespaceitem.h"
#include "naming/referencerouter.h"
#include "textor/textorelement.h"

#include <QString>

#include <memory>

class TNameField;

// What a name field does with its name.
using TNameOptions = quint8;
enum TNameOption : TNameOptions {
    noNameRegistered = 1,  // the name enters the namespace
    noOffersAutoname = 2,  // the palette offers "Autoname"
    noImageWhenFilled = 4, // the image shows only while the field holds text
    noNameUnique = 8,      // the name takes part in the uniqueness check
    noExpandNotifies = 16, // the named element's expand button is announced (107)
};

// The namespace item of a name field: it answers through the field, its
// target is the element the field names, and its use count shows on the field.
class TNameFieldNamespaceItem final : public TForwardingNamespaceItem<TNameField>
{
public:
    using TForwardingNamespaceItem::TForwardingNamespaceItem;

    TNameField& Field() const { return ForwardTo(); }

    TElement* Target() const override;
    // Also checks the field's messages again.
    void StateChanged() override;
    void AddReference(TReference* reference) override;
    void RemoveReference(TReference* reference) override;
};

// The sign that floats on the sheet element at the bottom left of a name field
// whose name is in use; its hint tells how many references use it. The field
// owns it (as the messages sign is owned) and keeps it in place; it is not
// stored.
class TReferenceSignElement final : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TReferenceSignElement(TNameField& field);

    TNameField& Field() const { return m_field; }
    // Takes its place beside the field again.
    void Reposition();

    void GetHint(QString& text) const override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;

private:
    TNameField& m_field;
};

// A one-line text that is a name: while it has a namespace, is registered
// (noNameRegistered) and holds text, its item stands in the namespace, and
// every change of the text, the element id or the enabled state is announced
// there. It reports a name that clashes with another or is reserved.
class TNameField : public TTextorElement, public INamespaceClient
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TNameField(TScheme* scheme);
    ~TNameField() override;

    TNamespace* Namespace() const { return m_namespace; }
    // The item while the name is registered, else nullptr.
    TNameFieldNamespaceItem* Item() const { return m_item.get(); }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    TNameOptions NameOptions() const { return m_nameOptions; }
    void SetNameOptions(TNameOptions options);
    // The number of references that use the name.
    int ActiveReferenceCount() const;
    // Shown while the name is used, the field is shown and on a sheet.
    TReferenceSignElement* ReferenceSign() const { return m_referenceSign.get(); }

    // --- the virtual protocol of name fields ----------------------------------------
    virtual void ProposedName(QString& name) const { name.clear(); }
    virtual bool CanAutoname() const { return true; }
    virtual TNamespace* FindNamespace() const;
    virtual int ItemImageIndex() const;
    virtual QString ItemCaption() const { return QString(); }
    virtual QString ItemDetails() const { return QString(); }
    virtual bool ItemIsEnabled() const;
    // The name the item registers; the field is registered while it is not empty.
    virtual QString ItemName() const { return Text(); }
    virtual bool ItemIsUnique() const { return m_nameOptions & noNameUnique; }
    virtual TNamespaceItemFlags ItemFlags() const { return 0; }
    virtual void ItemCollectReferences(std::vector<TReference*>&) const {}
    virtual TNameVisibility ItemVisibility() const { return TNameVisibility::Public; }
    virtual void ItemCreated() {}
    virtual void ItemRemoved() {}
    // Announces 103 for the item, so that connections decide again.
    virtual void VisibilityChanged();
    // The item's references changed: the reference sign shows the count.
    virtual void ReferencesChanged();

    // Announces 106 for the item: its enabled state changed.
    void EnabledChanged();
    void NamespaceGone() override;

    void Changed() override;
    void Placed() override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void GetHint(QString& text) const override;
    void DisabledChanged() override;
    void VisibleChanged() override;
    void BoundsChanged(const QRect& oldRect, int oldDescent) override;
    void AbsolutePositionChanged() override;
    void LeavingSheet() override;
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;
    bool FrameThemeElement(TSheetThemeElement& element) const override;
    // Names are written in the theme's name font.
    TTextAttributesRef TextAttributes() const override;
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
    void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const override;
    // Takes the namespace the tree gives now, also while loading: for owners
    // whose document held no knot of the field, which therefore read nothing.
    void Attach();

protected:
    void CheckValue() override;
    void IDChanged(TElementId oldId) override;
    // Registers or unregisters as the namespace, options and text now ask.
    void UpdateRegistration();

private:
    void SetNamespace(TNamespace* nameSpace);
    // Makes, places or frees the reference sign as the uses and the sheet ask.
    void RefreshReferenceSign();

    TNamespace* m_namespace = nullptr;
    TOwnItemPtr<TNameFieldNamespaceItem> m_item;
    std::unique_ptr<TReferenceSignElement> m_referenceSign;
    int m_imageIndex = -1;
    TNameOptions m_nameOptions = noNameRegistered | noNameUnique;
    bool m_closing = false;
};
