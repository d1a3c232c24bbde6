#pragma once

#include "foundation/node.h"
#include "properties/onevalueproperty.h"
#include "properties/property.h"

#include <QString>

#include <vector>

class TElementClass;

// The palette: a tree of groups and items that element classes fill at start.
// The palette owns its groups, a group its items, an item its sub-items; all of
// them are made on the main thread and live as long as the palette.

// What orders groups and items: higher weights are shown first.
class TPaletteNode : public TNode
{
public:
    explicit TPaletteNode(int weight) : m_weight(weight) {}
    int Weight() const { return m_weight; }

private:
    int m_weight;
};

class TPalette : public TNode
{
};

// A group of items under a heading; caption 0 means no heading.
class TPaletteGroup : public TPaletteNode
{
public:
    TPaletteGroup(TPalette* palette, int captionString, int weight);

    int CaptionString() const { return m_captionString; }
    QString CaptionText() const;

private:
    int m_captionString;
};

TPaletteGroup* CreateGroup(TPalette& palette, int captionString, int weight);

// The low byte says where an item is offered and whether it is enabled, the high
// byte how the palette window shows it. 16, 128 and 32768 carry no meaning here.
using TPaletteOptions = quint16;
enum TPaletteOption : TPaletteOptions {
    poMarkedOnly = 1,   // only for the marked children of an element
    poNotForMarked = 2, // never for marked children
    poNotForSeveralMarked = 4,
    poNeverEnabled = 8,
    poNoUpdateBracket = 32,  // a run on marked children does not hold the sheet's updates
    poReadOnlyDisabled = 64, // disabled while the element is read-only
    poLarge = 256,
    poCheck = 512,
    poRadio = 1024,
    poNewColumn = 2048,
    poNoCaption = 4096,
    poMenuOnly = 8192,
    poSplit = 16384,
};

// One thing the user can do with a click. Sub-items are its children; an item
// with sub-items is offered only while one of them is.
class TPaletteItem : public TPaletteNode
{
public:
    // imageIndex is the large image with poLarge, else the small one; a radio
    // item starts in radio group 1.
    TPaletteItem(TNode* parent, TPaletteOptions options, int imageIndex, int hintString,
                 int captionString, int weight);

    int CaptionString() const { return m_captionString; }
    int HintString() const { return m_hintString; }
    QString CaptionText() const;
    QString HintText() const;
    int SmallImage() const { return m_smallImage; }
    int LargeImage() const { return m_largeImage; }
    TPaletteOptions PaletteOptions() const { return m_options; }
    bool HasOption(TPaletteOption option) const { return m_options & option; }
    const QString& Shortcut() const { return m_shortcut; }
    void SetShortcut(const QString& shortcut) { m_shortcut = shortcut; }
    quint8 RadioGroup() const { return m_radioGroup; }
    void SetRadioGroup(quint8 group) { m_radioGroup = group; }

    bool HasSubItems() const;
    // The group the item stands in, through its parent items; nullptr outside a group.
    TPaletteGroup* Group() const;

protected:
    void SetImages(int smallImage, int largeImage)
    {
        m_smallImage = smallImage;
        m_largeImage = largeImage;
    }

private:
    int m_captionString;
    int m_hintString;
    int m_smallImage = -1;
    int m_largeImage = -1;
    TPaletteOptions m_options;
    QString m_shortcut;
    quint8 m_radioGroup = 0;
};

using TPaletteItems = std::vector<TPaletteItem*>;

// Caption, " (Ctrl+<shortcut>)" when the item has one (a single space reads
// "Space"), a line break and the hint.
QString TooltipText(const TPaletteItem& item);

// What an element answers about an item it is offered: enabled and checked.
struct TPaletteItemState
{
    bool enabled = true;
    bool checked = false;
};

// How the palette window shows an item; the element may change it first.
struct TPaletteItemTune
{
    TPaletteGroup* group = nullptr;
    QString caption;
    int smallImage = -1;
    int largeImage = -1;
    TPaletteOptions options = 0;
    quint8 radioGroup = 0;
    QString shortcut;

    // The item's own values.
    static TPaletteItemTune Of(const TPaletteItem& item);
};

// Numbered groups of element classes: which classes may be inserted where.
// Group numbers start at 0.
class TClassesGroups
{
public:
    int AddGroup();
    int Count() const { return static_cast<int>(m_groups.size()); }
    std::vector<const TElementClass*>& GetGroups(int index) { return m_groups.at(index); }
    const std::vector<const TElementClass*>& GetGroups(int index) const
    {
        return m_groups.at(index);
    }
    // Appends the classes of group index that list does not hold yet.
    void AddGroupTo(int index, std::vector<const TElementClass*>& list) const;

private:
    std::vector<std::vector<const TElementClass*>> m_groups;
};

// The settings group "PaletteForm": what the palette window shows.
class TPaletteFormSettings : public TProperty
{
public:
    explicit TPaletteFormSettings(TProperty* parent, QString name = QStringLiteral("PaletteForm"));

    TBooleanProperty& ShowHeaders() const { return *m_showHeaders; }
    TBooleanProperty& ShowCaptions() const { return *m_showCaptions; }
    TBooleanProperty& ShowHints() const { return *m_showHints; }

private:
    TBooleanProperty* m_showHeaders;
    TBooleanProperty* m_showCaptions;
    TBooleanProperty* m_showHints;
};
