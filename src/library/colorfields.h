#pragma once

#include "elements/dropdown.h"
#include "markup/colortext.h"
#include "textor/textorelement.h"

#include <optional>

class TSchemePaletteItem;

// An entry of a colour list: it draws a swatch of its colour before its caption.
class TColorDropDownItem : public TDropDownItem
{
public:
    static constexpr int kSwatchWidth = 20;

    TColorDropDownItem(TDropDownList* list, const QString& caption, TColor color);

    TColor Color() const { return m_color; }

    int EntryImageAdvance() const override;
    void DrawEntryImage(TCustomSheetCanvas& canvas, const QRect& rect, int& x) override;

private:
    TColor m_color;
};

// The palette item "Choose Color" that every colour element offers: it opens the
// colour dialog. Made in the program's palette on first use.
TSchemePaletteItem& ChooseColorPaletteItem();

// A colour written as a name ("Red") or as "#RRGGBB". The list proposes the
// sixteen named colours and "<choose...>", which opens the colour dialog; a
// valid value shows a swatch of its colour before the text.
class TColorElement : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TColorElement(TScheme* scheme);

    // The value as a colour while the element has no error; nothing otherwise.
    std::optional<TColor> Color() const;
    // Lets the user choose a colour, starting at the current one; the choice
    // replaces the value as one undoable edit. Nothing while read-only.
    void ChooseColorByDialog();

    TDropDownItem* FillDropDown(TDropDownItem& root) override;
    // The entry without a colour opens the dialog instead.
    bool ChooseItem(TDropDownItem* item) override;
    void GetInsets(QMargins& insets) const override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
    void ExecutePaletteItem(TPaletteItem& item, const QString& argument) override;

protected:
    void CheckValue() override;
    void ValidityChanged() override;
    void HasValueChanged() override;

private:
    // The swatch is shown for a value without errors.
    bool ShowsSwatch() const;
    // The insets grow with the swatch; the text is laid out again when it comes or goes.
    void RefreshSwatch();

    bool m_swatchShown = false;
};

// A colour element stored in its owner's knot, drawn in a field frame.
class TColorField : public TColorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TColorField(TScheme* scheme);
};
