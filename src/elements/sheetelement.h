#pragma once

#include "elements/visualelement.h"

// A visual element that fills its rectangle with a theme frame behind its
// children.
class TPanelElement : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    TPanelElement(TScheme* scheme, TSheetThemeElement backgroundElement);

    // The theme element painted as the background.
    TSheetThemeElement BackgroundElement() const { return m_backgroundElement; }
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;

private:
    TSheetThemeElement m_backgroundElement;
};

// The top visual element of a sheet, owned by the sheet: always visible, the
// end of every search for focus, and the place where the sheet's maximum size
// is answered.
class TSheetElement final : public TPanelElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TSheetElement(TSheet& sheet);

    bool ComputeVisible() const override { return true; }
    void GetMaxSize(const TVisualElement* child, QSize& size) const override;
    // Takes the size of what its children cover, and at least the sheet's width
    // when that is limited.
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;
    // Grows with a child that grows between arrangements (a text being typed).
    void ChildBoundsChanged(TVisualElement* child, const QRect& oldRect, int oldDescent) override;
    int HeightChangeBand(int oldHeight) const override;

private:
    void CoverChildren(bool& changed, bool& widthChanged, bool& heightChanged);

    TSheet& m_owningSheet;
};
