/*
 * Builds the nodes of the palette tree and answers the texts and values needed to show them.
 * Groups and items store string IDs and load the text at each request, and they hang themselves
 * under the parent given to their constructor. Tooltips and tunes are put together from an item's
 * current values. Separate from the tree, numbered lists of element classes can be merged without
 * repeats.
 */
#include "elements/palette.h"

#include "foundation/localization.h"

#include <algorithm>

namespace {

QString StringOrEmpty(int id)
{
    // ID 0 stands for no text, so no string is looked up for it.
    return id == 0 ? QString() : LoadString(id);
}

} // namespace

// --- groups -------------------------------------------------------------------

TPaletteGroup::TPaletteGroup(TPalette* palette, int captionString, int weight)
    : TPaletteNode(weight), m_captionString(captionString)
{
    // Without a palette the group starts outside any tree.
    if (palette)
        SetParent(palette);
}

QString TPaletteGroup::CaptionText() const
{
    return StringOrEmpty(m_captionString);
}

TPaletteGroup* CreateGroup(TPalette& palette, int captionString, int weight)
{
    // The palette owns the new group through the parent link, so the caller must not delete the
    // pointer it gets.
    return new TPaletteGroup(&palette, captionString, weight);
}

// --- items --------------------------------------------------------------------

TPaletteItem::TPaletteItem(TNode* parent, TPaletteOptions options, int imageIndex, int hintString,
                           int captionString, int weight)
    : TPaletteNode(weight), m_captionString(captionString), m_hintString(hintString),
      m_options(options)
{
    // Only one of the two images is set here; the other keeps its -1.
    if (options & poLarge)
        m_largeImage = imageIndex;
    else
        m_smallImage = imageIndex;
    if (options & poRadio)
        m_radioGroup = 1;
    if (parent)
        SetParent(parent);
}

QString TPaletteItem::CaptionText() const
{
    return StringOrEmpty(m_captionString);
}

QString TPaletteItem::HintText() const
{
    return StringOrEmpty(m_hintString);
}

bool TPaletteItem::HasSubItems() const
{
    // Children that are not items are passed over, so having child nodes alone is not enough.
    for (TNode* child = FirstChild(); child; child = child->NextSibling())
        if (dynamic_cast<TPaletteItem*>(child))
            return true;
    return false;
}

TPaletteGroup* TPaletteItem::Group() const
{
    return FindAncestor<TPaletteGroup>();
}

QString TooltipText(const TPaletteItem& item)
{
    QString text = item.CaptionText();
    // Caption "Bold" with shortcut "B" gives "Bold (Ctrl+B)". A single space is spelled out
    // because it could not be seen between the plus sign and the bracket.
    if (!item.Shortcut().isEmpty()) {
        const QString key = item.Shortcut() == u" " ? QStringLiteral("Space") : item.Shortcut();
        text += QStringLiteral(" (Ctrl+") + key + u')';
    }
    // Added even when the caption or the hint is empty, so the text always has a line break
    // between the two places.
    text += u'\n';
    text += item.HintText();
    return text;
}

TPaletteItemTune TPaletteItemTune::Of(const TPaletteItem& item)
{
    // The values are copied, so changing the tune leaves the item as it was; the group pointer
    // still refers to the real group.
    TPaletteItemTune tune;
    tune.group = item.Group();
    tune.caption = item.CaptionText();
    tune.smallImage = item.SmallImage();
    tune.largeImage = item.LargeImage();
    tune.options = item.PaletteOptions();
    tune.radioGroup = item.RadioGroup();
    tune.shortcut = item.Shortcut();
    return tune;
}

// --- class groups -------------------------------------------------------------

int TClassesGroups::AddGroup()
{
    // The new group's number is the count before the call, so the first one gets 0.
    m_groups.emplace_back();
    return Count() - 1;
}

void TClassesGroups::AddGroupTo(int index, std::vector<const TElementClass*>& list) const
{
    // GetGroups throws std::out_of_range for a number that does not exist. The search also sees
    // classes appended a moment ago: a list of A, B and a group of B, C, C give A, B, C, with the
    // list's own order kept.
    for (const TElementClass* elementClass : GetGroups(index))
        if (std::find(list.begin(), list.end(), elementClass) == list.end())
            list.push_back(elementClass);
}

// --- settings -----------------------------------------------------------------

TPaletteFormSettings::TPaletteFormSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_showHeaders(new TBooleanProperty(this, QStringLiteral("ShowHeaders"), true)),
      m_showCaptions(new TBooleanProperty(this, QStringLiteral("ShowCaptions"), true)),
      m_showHints(new TBooleanProperty(this, QStringLiteral("ShowHints"), true))
{
}
