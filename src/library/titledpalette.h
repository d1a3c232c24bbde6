#pragma once

#include "elements/paletteitems.h"

// "Description": focuses the description of the element (or of the element
// whose part it is) and starts editing it.
class TDescriptionPaletteItem final : public TSchemePaletteItem
{
public:
    using TSchemePaletteItem::TSchemePaletteItem;
    void ExecuteOn(TVisualElement& element, const QString& argument) override;
};

// "Collapsed": sets the opposite of a titled element's expanded state through
// its expand button, which plays the collapse or expand sound itself.
class TCollapsedPaletteItem final : public TSchemePaletteItem
{
public:
    using TSchemePaletteItem::TSchemePaletteItem;
    void ExecuteOn(TVisualElement& element, const QString& argument) override;
    QString SoundName(const QString& argument) const override;
};

// The palette items of titled and described elements, added to the program's
// palette on first use.
struct TTitledPaletteItems
{
    TDescriptionPaletteItem* description = nullptr;
    TCollapsedPaletteItem* collapsed = nullptr;
};
const TTitledPaletteItems& TitledPaletteItems();
