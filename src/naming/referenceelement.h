#pragma once

#include "elements/schemeoperations.h"
#include "naming/namespace.h"
#include "naming/reference.h"
#include "naming/referencerouter.h"
#include "textor/textoreditoperation.h"
#include "textor/textorelement.h"

#include <QString>

class TCustomReferenceElement;
class TNamespace;
class TNamespaceItem;
class TPaletteItem;

// The reference of a reference element: a change of target runs the element's
// value-changed step, a change of the cyclic mark checks its messages again.
class TCustomReferenceElementReference final : public TReference
{
public:
    explicit TCustomReferenceElementReference(TCustomReferenceElement& element) : m_element(element)
    {
    }
    TCustomReferenceElement& Element() const { return m_element; }
    TCustomReferenceElement* HoldingElement() const override { return &m_element; }

protected:
    void TargetChanged() override;
    void CyclicChanged() override;

private:
    TCustomReferenceElement& m_element;
};

using TReferenceOptions = quint8;
enum TReferenceOption : TReferenceOptions {
    roFreeText = 1,        // a text that names nothing is no error
    roShowTargetImage = 2, // the target's image stands beside the text
};

// A one-line text that names an element of its namespace. It resolves its text
// to a target by exact name, follows the target's renames by taking the new
// name as its text, and reports what is wrong with its target. In undo records
// it also keeps the target's key ("Link"), so that undo and redo give back the
// very target, not merely one of the same name. The element owns its reference.
class TCustomReferenceElement : public TTextorElement,
                                public ITextReference,
                                public INamespaceClient
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomReferenceElement(TScheme* scheme);
    ~TCustomReferenceElement() override;

    TNamespace* Namespace() const { return m_namespace; }
    void SetNamespace(TNamespace* nameSpace);
    TNamespaceItem* Target() const { return m_reference.Target(); }
    TCustomReferenceElementReference& Reference() { return m_reference; }
    // Direct, without undo.
    void SetTarget(TNamespaceItem* item);
    // One undoable change of the target and of the text to its name.
    void ChooseTarget(TNamespaceItem* item);
    // Looks the text up by name in the namespace.
    void Resolve();
    TReferenceOptions ReferenceOptions() const { return m_referenceOptions; }
    void SetReferenceOptions(TReferenceOptions options);
    // Sets the text without looking it up again.
    void ApplyText(const QString& text);
    // Replaces the whole content by content (a "WeaverContent" knot written in
    // undo-record form), without looking it up again.
    void ApplyContent(TKnot& content);
    // Whether elements stand in the text.
    bool HoldsElements() const;
    // Whether the text can name a target: not empty and free of embedded elements.
    bool CanResolveByText() const;
    // The initial answer and then that of every enclosing element (message 200).
    bool Accepts(TNamespaceItem* item);
    // The element palette items "<create>" and "<create here>" insert.
    void SetCreateItems(TPaletteItem* createItem, TPaletteItem* createHereItem);
    // Where "<create>" puts the new element: the text the reference stands
    // in, else the one holding the namespace; nullptr when there is none.
    TTextorElement* CreationContainer() const;

    // --- the virtual protocol of references ---------------------------------------
    virtual TNamespace* FindNamespace() const;
    virtual int TargetImageIndex() const;
    virtual bool AcceptsItem(TNamespaceItem* item) const;
    virtual void NamespaceEvent(TNotifyCode code, TNamespaceItem* item);

    // --- ITextReference ----------------------------------------------------------
    QString TargetKey() const override;
    void SetResolutionSuspended(bool suspended) override { m_suspended = suspended; }
    void SetTargetByKey(const QString& key) override;
    void NamespaceGone() override;

    // --- element protocol ----------------------------------------------------------
    bool HasValue() const override;
    void Changed() override;
    void Placed() override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    void UndoDependent(TKnot& knot) override;
    void RedoDependent(TKnot& knot) override;
    TDropDownItem* FillDropDown(TDropDownItem& root) override;
    bool ChooseItem(TDropDownItem* item) override;
    std::unique_ptr<TTextorEditOperation> CreateEditOperation(bool withContent) override;
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
    void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const override;

protected:
    void CheckValue() override;

private:
    friend class TReferenceRouter;
    friend class TCustomReferenceElementReference;

    // Takes the namespace the tree gives, ignoring whether the scheme loads.
    void Attach();
    void UpdateListening();
    void TargetChanged();
    // Keeps the old target's key in the running operation's record, so that
    // undoing what took the target away links the reference to it again.
    void RecordLinkForUndo(TNamespaceItem* item);
    TNamespaceItemFilter Filter();
    // "<create>": a new element after the one holding this reference, then
    // its name as the target; "<create here>": a new element inside this one.
    bool CreateTarget();
    bool CreateHere();

    TNamespace* m_namespace = nullptr;
    TCustomReferenceElementReference m_reference{*this};
    TReferenceOptions m_referenceOptions = roShowTargetImage;
    bool m_listening = false;
    bool m_applying = false;
    bool m_suspended = false;
    bool m_closing = false;
    TPaletteItem* m_createItem = nullptr;
    TPaletteItem* m_createHereItem = nullptr;
    // Kept by the router while the element waits for an item of its text.
    bool m_waiting = false;
    QString m_waitingText;
    // A "Link" read from an undo record, applied once the whole record is read.
    QString m_pendingLink;
};

// A reference standing in text as an element of its own.
class TReferenceElement : public TCustomReferenceElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TReferenceElement(TScheme* scheme);
    bool FrameThemeElement(TSheetThemeElement& element) const override;
};

// A reference that is the value part of another element.
class TReferenceField : public TCustomReferenceElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TReferenceField(TScheme* scheme);
};

// Makes a reference point at another item: its text becomes the new name and
// its target the item of the new key; undo gives back the old text and the old
// target by key.
class TReferenceOperation final : public TElementOperation
{
public:
    TReferenceOperation(TCustomReferenceElement& element, TNamespaceItem* newTarget);

    QString Caption() const override;

protected:
    void Apply(TElement& element) override;
    void Unapply(TElement& element) override;

private:
    QString m_newKey;
    QString m_newName;
    QString m_oldKey;
    QString m_oldText;
    // The old content when elements stood in it, which the text alone loses.
    std::unique_ptr<TKnot> m_oldContent;
};
