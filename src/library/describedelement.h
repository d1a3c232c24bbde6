#pragma once

#include "library/commentelements.h"

class TCustomDescribedElement;

// The description an element may carry: a comment that floats at the top
// right of its owner, on the sheet element above everything else. It is a
// part of its owner (stored as "Description") but a visual child of the sheet
// element. It is shown while its owner is shown and it holds text, or while
// it is being edited; an empty one is at its default and is not written.
class TDescriptionField final : public TCustomCommentElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TDescriptionField(TScheme* scheme);

    TCustomDescribedElement* DescribedOwner() const;
    // Shows the description, even while empty, and focuses it for typing.
    void StartEditing();
    // Takes its place beside the owner on the sheet element.
    void Reposition();

    bool FrameThemeElement(TSheetThemeElement& element) const override;
    bool ComputeVisible() const override;
    bool ComputeDimmed() const override;
    void FocusEntered() override;

protected:
    void HasValueChanged() override;

private:
    bool m_shownForEditing = false;
};

// An element that may own a description. Only classes that call
// CreateDescription in their constructor have one; the element puts it on its
// sheet's top element while it is on a sheet and keeps it beside itself.
class TCustomDescribedElement : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomDescribedElement(TScheme* scheme);

    TDescriptionField* Description() const { return m_description; }
    // Replaces the description's text as one undoable edit.
    void SetDescription(const QString& text);

    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
    void CollectPartPaletteItems(TElement* part, std::vector<TPaletteItem*>& items) override;
    void VisibleChanged() override;
    void DimmedChanged() override;
    void BoundsChanged(const QRect& oldRect, int oldDescent) override;
    void AbsolutePositionChanged() override;
    void LeavingSheet() override;
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;

protected:
    void CreateDescription();

private:
    // Puts the description on the sheet element (or takes it off) as the
    // element's sheet and visibility ask, and places it.
    void AttachDescription();

    TDescriptionField* m_description = nullptr;
};
