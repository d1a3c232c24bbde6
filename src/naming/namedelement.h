#pragma once

#include "elements/schemeoperations.h"
#include "library/titledelement.h"
#include "naming/namefield.h"

#include <QString>

class TNamedElement;

// The name field of a named element (its part "Name"): the item answers the
// element's description as caption, its visibility and the references of its
// content, and every change of the name is passed on to the element. Its frame
// shows the visibility unless the element's naming mode is 0.
class TTitledNameField : public TNameField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTitledNameField(TScheme* scheme);

    // The element the field names; nullptr while it stands alone.
    TNamedElement* NamedElement() const;

    void ProposedName(QString& name) const override;
    QString ItemCaption() const override;
    void ItemCollectReferences(std::vector<TReference*>& list) const override;
    TNameVisibility ItemVisibility() const override;
    void ItemCreated() override;
    void ItemRemoved() override;
    void Changed() override;
    bool FrameThemeElement(TSheetThemeElement& element) const override;
    void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const override;
};

// Naming modes: 0, 1 and 3 make the element public, 2 and 4 private; with 3
// and 4 the user may change it, the palette offers the choice and files keep it.
using TNamingMode = quint8;

// A titled element with a name: the name field is made in the constructor (of
// the class a derived class passes, since a virtual call would not reach it
// there) and stands in the title after the expand button. The element keeps
// its visibility, which connections importing public names only respect, and
// names itself when the user creates it and the naming settings ask for it.
class TNamedElement : public TTitledElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TNamedElement(TScheme* scheme,
                           const TElementClass& nameFieldClass = TTitledNameField::Class());

    TTitledNameField& NameField() const { return *m_nameField; }
    QString Name() const { return m_nameField->Text(); }
    // The mode of NamingMode, asked once and kept.
    TNamingMode CachedNamingMode() const;
    bool CanChangeVisibility() const;
    TNameVisibility Visibility() const;
    // Direct, without undo; a mode that fixes the visibility keeps it.
    void SetVisibility(TNameVisibility visibility);
    // One undoable change of the visibility.
    void ChooseVisibility(TNameVisibility visibility);
    // The name the naming settings make from DefaultNameBase in the name field's
    // namespace; empty without a namespace or a base.
    QString ProposedName() const;
    // Gives the element the proposed name directly, when there is one.
    void AutoName();

    // --- the virtual protocol of named elements ------------------------------------
    virtual TNamingMode NamingMode() const { return 3; }
    const TElementClass& NameFieldClass() const { return m_nameFieldClass; }
    // The references held by the element's content, for the cycle search.
    virtual void CollectReferences(TTitledNameField& field, std::vector<TReference*>& list) const;
    // The base of an automatic name: the class's stored name unless a class
    // says otherwise; numberFirst is the wish to number even the first one.
    virtual void DefaultNameBase(QString& text, bool& numberFirst) const;
    virtual void NameChanged() {}
    virtual void NameAdded() {}
    virtual void NameRemoved() {}
    virtual void VisibilityChanged();

    // --- element protocol --------------------------------------------------------------
    void BuildTitle(TTitleWriter& writer) override;
    void InitNew(TNotifyParam param) override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
    void CollectPartPaletteItems(TElement* part, std::vector<TPaletteItem*>& items) override;
    void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const override;
    // A use of the expand button is announced for the name (107) when the
    // name field asks for it (noExpandNotifies).
    bool PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                     TNotifyParam param2) override;

private:
    void AddVisibilityItems(std::vector<TPaletteItem*>& items) const;
    // The namespace the element's name goes to: the name field's, or for a
    // new element not yet placed, the one of the container it goes into.
    TNamespace* NamingNamespace(const TElement* container) const;

    const TElementClass& m_nameFieldClass;
    TTitledNameField* m_nameField = nullptr;
    mutable TNamingMode m_namingMode = 0;
    mutable bool m_namingModeKnown = false;
    mutable TNameVisibility m_visibility = TNameVisibility::Public;
};

// A named element with a content container (its part "Content", of the class
// passed, a TTitledTextContainer by default) on a line of its own below the
// title while expanded. Activating it edits the content when it can take the
// focus.
class TNamedElementWithContent : public TNamedElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TNamedElementWithContent(
        TScheme* scheme, const TElementClass& contentClass = DefaultContentClass(),
        const TElementClass& nameFieldClass = TTitledNameField::Class());

    static const TElementClass& DefaultContentClass();
    const TElementClass& ContentClass() const { return m_contentClass; }
    TVisualElement* ContentContainer() const override { return m_content; }

    void BuildTitle(TTitleWriter& writer) override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    void FocusFirst() override;

private:
    const TElementClass& m_contentClass;
    TVisualElement* m_content = nullptr;
};

// Sets a named element's visibility; undo gives back the one it had.
class TNamedElementVisibilityOperation final : public TElementOperation
{
public:
    TNamedElementVisibilityOperation(TNamedElement& element, TNameVisibility visibility);

    QString Caption() const override;

protected:
    void Apply(TElement& element) override;
    void Unapply(TElement& element) override;

private:
    TNameVisibility m_visibility;
    TNameVisibility m_oldVisibility = TNameVisibility::Public;
};
