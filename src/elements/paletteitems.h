#pragma once

#include "elements/palette.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TElementClass;
class TSheet;
class TVisualElement;

using TVisualElements = std::vector<TVisualElement*>;

// An item that acts on elements: running it asks each element to execute it.
// A negative image index means the element library's default picture.
class TSchemePaletteItem : public TPaletteItem
{
public:
    TSchemePaletteItem(TNode* parent, TPaletteOptions options, int imageIndex, int hintString,
                       int captionString, int weight);

    // Asks the element to execute the item (ExecutePaletteItem).
    virtual void ExecuteOn(TVisualElement& element, const QString& argument);
    // ExecuteOn for each element, in order, that answers the item enabled.
    virtual void ExecuteOnList(const TVisualElements& elements, const QString& argument);
    virtual QString SoundName(const QString& argument) const;
};

// Inserts an element of its class. It is never offered for marked children and
// is disabled while the element is read-only.
class TElementPaletteItem : public TSchemePaletteItem
{
public:
    TElementPaletteItem(TNode* parent, const TElementClass& elementClass, TPaletteOptions options,
                        int imageIndex, int hintString, int captionString, int weight);

    const TElementClass& InsertedClass() const { return m_elementClass; }
    QString SoundName(const QString& argument) const override;

private:
    const TElementClass& m_elementClass;
};

// An item whose run needs one of several sub-choices the element offers.
class TSubExecutablePaletteItem : public TSchemePaletteItem
{
public:
    using TSchemePaletteItem::TSchemePaletteItem;

    virtual void ExecuteSub(TVisualElement& element, const QString& text);
    // ExecuteSub for each element, in order, that answers the item enabled.
    virtual void ExecuteSubOnList(const TVisualElements& elements, const QString& text);
    virtual void CollectSubItems(TVisualElement& element, QStringList& captions,
                                 QStringList& arguments) = 0;
};

// Disables or enables the elements it runs on (the element toggles its state).
class TDisablePaletteItem : public TSchemePaletteItem
{
public:
    using TSchemePaletteItem::TSchemePaletteItem;
    QString SoundName(const QString& argument) const override;
};

// Plays the named sound through the sheet's sound hook (which stays silent when
// sounds are off); nothing without a sheet or for an empty name (an item whose
// element plays its own sound).
void PlaySheetSound(TSheet* sheet, const QString& name);
// Play the item's sound (on the sheet of the first element), then execute.
void RunOn(TSchemePaletteItem& item, TVisualElement& element, const QString& argument);
void RunOnList(TSchemePaletteItem& item, const TVisualElements& elements, const QString& argument);

// The first item, depth-first in order, that inserts elementClass.
TElementPaletteItem* FindElementItem(TPalette& palette, const TElementClass& elementClass);

// The program's palette, made on first use on the main thread, with the groups
// and items every element shares; element classes add theirs to it. It also
// holds the class groups (four at start).
struct TProgramPalette
{
    TPalette palette;
    TPaletteGroup* actions = nullptr;
    TPaletteGroup* options = nullptr;
    TPaletteGroup* insert = nullptr;
    TPaletteGroup* state = nullptr;
    TPaletteGroup* additional = nullptr;
    TPaletteItem* insertOther = nullptr;
    TPaletteItem* additionalOther = nullptr;
    TDisablePaletteItem* disable = nullptr;
    TClassesGroups classesGroups;
};
TProgramPalette& ProgramPalette();
// The program's palette only when it was made already.
TProgramPalette* ProgramPaletteIfMade();

// What the palette offers for the focused element: the items and whether they act
// on the element itself or on its marked children.
struct TPaletteOffer
{
    TVisualElement* element = nullptr;
    // Non-empty when the palette acts on these marked children of element.
    TVisualElements marked;
    // In the order collected; the palette window sorts by weight.
    TPaletteItems items;

    bool ActsOnMarked() const { return !marked.empty(); }
};

// The marked elements below a container, in visual order; a marked element's
// own descendants are not visited.
TVisualElements MarkedChildren(const TVisualElement& container);
// The items of one element: its own and, for a part, what its owner adds.
TPaletteItems CollectElementItems(TVisualElement& element);
TPaletteOffer CollectOfferedItems(TVisualElement& element);
// Answered by the element, or by the first marked child; then option 8 and, while
// the answering element is read-only, option 64 disable the item.
TPaletteItemState OfferedItemState(const TPaletteOffer& offer, const TPaletteItem& item);
TPaletteItemTune TuneOfferedItem(const TPaletteOffer& offer, const TPaletteItem& item);
// Runs the item as offered. On marked children the run is one undo step and,
// unless the item says otherwise, one update bracket of the sheet. A sub-choice
// goes to a sub-executable item's ExecuteSub.
void RunOfferedItem(const TPaletteOffer& offer, TSchemePaletteItem& item,
                    const QString& argument = QString(),
                    const std::optional<QString>& subChoice = std::nullopt);
