#pragma once

#include "library/describedelement.h"
#include "localization/multitext.h"

// A cell of a multitext in text. What the palette offers it comes from the
// text the multitext stands in; its frame joins the frames of the row's
// other cells.
class TInplacedMultitextCell final : public TCustomMultitextCell
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TInplacedMultitextCell(TScheme* scheme);

    bool FrameThemeElement(TSheetThemeElement& element) const override;
};

// The cells of a multitext in text: side by side with no room between them,
// in a substitution frame; an empty placeholder square while there is no
// language.
class TInplacedMultitextCells final : public TCustomMultitextCells
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TInplacedMultitextCells(TScheme* scheme);

    const TElementClass& ChildClass() const override;
    int CellSpacing() const override { return 0; }
    QSize EmptySize() const override { return QSize(20, 20); }
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;
};

// A multitext standing inline in text, exactly as large as its cells. Files
// store it as "Multitext", like the multitext element: text content makes the
// inline one of it, the document body the element.
class TElement_InplacedMultitext final : public TCustomDescribedElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_InplacedMultitext(TScheme* scheme);

    TInplacedMultitextCells& Cells() const { return *m_cells; }

    // Like the multitext element, it always counts as holding a value.
    bool HasValue() const override { return true; }
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;
    void ChildBoundsChanged(TVisualElement* child, const QRect& oldRect, int oldDescent) override;

protected:
    void CheckValue() override;

private:
    // Takes the cells' size and descent, with the cells at its origin.
    void FitCells();

    TInplacedMultitextCells* m_cells;
};
