#pragma once

#include "elements/paletteitems.h"

#include <QString>

#include <functional>

class TPaletteGroup;

// "Public" and "Private": make the named element (or the one whose name field
// has the focus) public or private as one undoable step.
class TVisibilityPaletteItem final : public TSchemePaletteItem
{
public:
    TVisibilityPaletteItem(TNode* parent, bool makesPrivate, int hintString, int captionString,
                           int weight);
    void ExecuteOn(TVisualElement& element, const QString& argument) override;

private:
    bool m_makesPrivate;
};

// "Autoname": replaces the text of a name field that offers it by the name
// the field proposes, as one undoable edit.
class TAutonamePaletteItem final : public TSchemePaletteItem
{
public:
    using TSchemePaletteItem::TSchemePaletteItem;
    void ExecuteOn(TVisualElement& element, const QString& argument) override;
};

// "Find Name": shows the target of a reference element. A target on the same
// sheet that can take the focus is selected and focused (a text for editing);
// a target in another document has that document's file opened through the
// open-file hook; anything else beeps.
class TFindNamePaletteItem final : public TSchemePaletteItem
{
public:
    using TSchemePaletteItem::TSchemePaletteItem;
    void ExecuteOn(TVisualElement& element, const QString& argument) override;
};

// The hook through which "Find Name" opens another document's file; the
// shell installs it. Without one, such a target beeps.
void SetFindNameOpenFileHook(std::function<void(const QString& fileName)> hook);

// The palette items of names and references, added to the program's palette
// on first use.
struct TNamingPaletteItems
{
    TPaletteGroup* visibility = nullptr;
    TVisibilityPaletteItem* makePublic = nullptr;
    TVisibilityPaletteItem* makePrivate = nullptr;
    TAutonamePaletteItem* autoname = nullptr;
    TFindNamePaletteItem* findName = nullptr;
};
const TNamingPaletteItems& NamingPaletteItems();

// Adds the naming items to the program's palette; the program calls it once at
// start, after the library's items.
void RegisterNamingPalette();
