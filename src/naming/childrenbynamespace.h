#pragma once

#include "elements/visualelement.h"
#include "foundation/itfobject.h"
#include "naming/referencerouter.h"

#include <QString>

class TKnot;
class TNamespace;
class TNamespaceItem;
class TReference;

// A visual element that keeps one child element per item of its namespace,
// in the order of the list of names. Each child holds a reference to its item.
// When an item appears a child is made for it; when it goes, the child is
// kept detached at the end while it still matters (it holds a value, or it is
// selected or focused) and is otherwise recorded in the running operation and
// destroyed, so that undoing the operation gives its data back. Children are
// free elements of the child class; they are not stored in files (derived
// classes write what they need), and undo records keep them by their items'
// keys. While loading, the element has no namespace.
class TChildrenByNamespaceElement : public TVisualElement, public INamespaceClient
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TChildrenByNamespaceElement(TScheme* scheme);
    ~TChildrenByNamespaceElement() override;

    TNamespace* Namespace() const { return m_namespace; }
    // Stops following the old namespace (its children's items go) and makes
    // the children of the new one.
    void SetNamespace(TNamespace* nameSpace);
    // The child pointing at item; nullptr for none.
    TVisualElement* ChildFor(const TNamespaceItem* item) const;
    // The child whose item has that name, else the detached one kept under it.
    TVisualElement* ChildByName(const QString& text) const;
    // The children of the child class, in order.
    std::vector<TVisualElement*> Children() const;
    // Arranges the children now, when shown and not arranging already.
    void Rearrange();
    using TVisualElement::Rearrange;
    bool IsReacting() const { return m_reacting; }
    bool IsArrangingChildren() const { return m_arranging; }

    // --- the virtual protocol -----------------------------------------------------------
    virtual TNamespace* FindNamespace() const;
    virtual TReference* ReferenceOf(TVisualElement* child) const = 0;
    // Makes (or, with ReuseByName, takes back) the child for item at its place.
    virtual TVisualElement* CreateChildFor(TNamespaceItem* item);
    virtual void Arrange() = 0;
    virtual void ItemGone(TVisualElement* child, TNamespaceItem* item);
    virtual void ItemNameChanged(TVisualElement*, TNamespaceItem*) {}
    virtual const TElementClass& ChildClass() const = 0;
    // The name kept by a child whose item is gone.
    virtual bool DeletedTargetName(TVisualElement*, QString&) const { return false; }
    virtual bool AcceptsItem(TNamespaceItem*) const { return true; }
    virtual bool ReuseByName() const { return false; }
    virtual void NamespaceEvent(TNotifyCode code, TNamespaceItem* item);
    virtual void SetDeletedTargetName(TVisualElement*, const QString&) {}
    // What a child keeps in undo records: by default the child's snapshot.
    virtual void SaveChildData(TVisualElement* child, TKnot& knot);
    virtual void LoadChildData(TVisualElement* child, TKnot& knot);

    // --- element protocol --------------------------------------------------------------
    void NamespaceGone() override;
    void Placed() override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    void UndoDependent(TKnot& knot) override;
    void RedoDependent(TKnot& knot) override;
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;
    void ChildBoundsChanged(TVisualElement* child, const QRect& oldRect, int oldDescent) override;

protected:
    // Once the whole record is loaded and the children are made (after the
    // undo records are applied).
    virtual void WholeRecordLoaded(TSchemeLoader&, TKnot&) {}
    // Points child at item (nullptr: detaches it).
    void PointChildAt(TVisualElement* child, TNamespaceItem* item);
    // Arranges again while shown, after a change of the children.
    void ChildrenChanged();
    // Whether child is one of the kept children: of the child class, not a part.
    bool IsOwnChild(const TNode* node) const;

private:
    void Attach();
    void OnNamespaceEvent(TItfObject* sender, TNotifyCode code, TNotifyParam param1,
                          TNotifyParam param2);
    // Applies the "ChildFor" and "ChildForDeleted" knots of an undo record.
    void ApplyRecord(TKnot& record);
    // Where a child for item goes: before the first child without an item or
    // whose item comes after item.
    TVisualElement* InsertionPlace(TNamespaceItem* item) const;
    void RecordForUndo(TVisualElement* child, TNamespaceItem* item);

    TNamespace* m_namespace = nullptr;
    bool m_listening = false;
    bool m_reacting = false;
    bool m_arranging = false;
    bool m_closing = false;
};
