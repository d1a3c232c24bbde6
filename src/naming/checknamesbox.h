#pragma once

#include "library/checkboxfield.h"
#include "naming/childrenbynamespace.h"
#include "naming/reference.h"

#include <QString>
#include <QStringList>

class TCheckBoxForNameField;

// The link of a name's check box to its item: passive, so that a box does not
// count as a use of the name. A new target gives the box its name as caption.
class TCheckBoxForNameReference final : public TReference
{
public:
    explicit TCheckBoxForNameReference(TCheckBoxForNameField& field);

protected:
    void TargetChanged() override;

private:
    TCheckBoxForNameField& m_field;
};

// The check box of one name in a list of names; its caption is the name, and
// it keeps the name when its item goes while it is checked.
class TCheckBoxForNameField : public TCheckBoxField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCheckBoxForNameField(TScheme* scheme);

    TCheckBoxForNameReference& Reference() { return m_reference; }
    const QString& DeletedTargetName() const { return m_deletedTargetName; }
    void SetDeletedTargetName(const QString& name) { m_deletedTargetName = name; }

    void ApplyState(bool state) override;

private:
    TCheckBoxForNameReference m_reference{*this};
    QString m_deletedTargetName;
};

// A list of check boxes, one per name of the namespace, stacked from top to
// bottom: processors choose conditions with it. Files keep the checked names
// as "Checked", comma text; names that are not found when the document has
// been read are left out. It is at its default while no box is checked.
class TCheckNamesBox : public TChildrenByNamespaceElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCheckNamesBox(TScheme* scheme);

    bool Checked(const TNamespaceItem* item) const;
    // Not undoable; nothing for an item without a box.
    void SetChecked(const TNamespaceItem* item, bool checked);
    // The same for the element that holds the name.
    bool CheckedElement(const TElement* nameOwner) const;
    void SetCheckedElement(const TElement* nameOwner, bool checked);
    // The captions of the checked boxes, in order.
    QStringList CheckedNames() const;
    TCheckBoxForNameField* BoxFor(const TNamespaceItem* item) const;

    // A box was toggled.
    void BoxToggled(TCheckBoxForNameField& box);

    TReference* ReferenceOf(TVisualElement* child) const override;
    const TElementClass& ChildClass() const override;
    void Arrange() override;
    void ItemNameChanged(TVisualElement* child, TNamespaceItem* item) override;
    bool DeletedTargetName(TVisualElement* child, QString& text) const override;
    void SetDeletedTargetName(TVisualElement* child, const QString& text) override;
    // A checked box kept for a name that went is taken back when the name
    // comes again, so that undoing a deletion gives back one box, checked.
    bool ReuseByName() const override { return true; }
    void SaveChildData(TVisualElement* child, TKnot& knot) override;
    void LoadChildData(TVisualElement* child, TKnot& knot) override;

    bool HasValue() const override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;

protected:
    void WholeRecordLoaded(TSchemeLoader& loader, TKnot& knot) override;

private:
    TNamespaceItem* ItemOfOwner(const TElement* nameOwner) const;

    QStringList m_pendingChecked;
};
