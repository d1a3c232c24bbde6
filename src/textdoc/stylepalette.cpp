/*
 * Builds the palette entries that insert styles and the radio group that sets a style's kind. The
 * first call of StylePaletteItems() creates them under the program palette's nodes and keeps their
 * pointers for later calls. A kind entry remembers its TStyleKind and passes it to ChooseKind of
 * the style it is executed on.
 */
#include "textdoc/stylepalette.h"

namespace {

constexpr int kStyleCaption = 5981;
constexpr int kStyleHint = 5982;
constexpr int kKindGroupCaption = 5983;
constexpr int kKindGroupWeight = 1100;
constexpr TPaletteOptions kKindOptions = poRadio | poReadOnlyDisabled;

// Climbs through parts only, so a command run on a field of a style reaches that style.
template<class T> T* SelfOrOwnerOf(TElement* element)
{
    for (TElement* at = element; at; at = at->IsPart() ? at->ParentElement() : nullptr)
        if (auto* found = dynamic_cast<T*>(at))
            return found;
    return nullptr;
}

TStylePaletteItems MakeItems()
{
    TProgramPalette& program = ProgramPalette();
    TStylePaletteItems items;
    items.style = new TElementPaletteItem(program.insert, TElement_Style::Class(), 0, -1, kStyleHint,
                                          kStyleCaption, 500);
    items.inplaceStyle = new TElementPaletteItem(program.insert, TElement_InplaceStyle::Class(), 0,
                                                 -1, kStyleHint, kStyleCaption, 499);
    // Created before the kind entries, which take it as their parent.
    items.kind = CreateGroup(program.palette, kKindGroupCaption, kKindGroupWeight);
    // Rows follow the order of TStyleKind, because the loop casts the index to the kind: row 3 is
    // Heading1, with hint 5991, caption 5990 and weight 10.
    struct TKindItem
    {
        int hint, caption, weight;
    } const kinds[kStyleKindCount] = {
        {0, 5984, 20},    {0, 5986, 18},    {0, 5988, 16},    {5991, 5990, 10}, {5993, 5992, 9},
        {5995, 5994, 8},  {5997, 5996, 7},  {5999, 5998, 6},  {6001, 6000, 5},
    };
    for (int i = 0; i < kStyleKindCount; ++i)
        items.kinds[size_t(i)] = new TStyleKindPaletteItem(items.kind, TStyleKind(i), kinds[i].hint,
                                                           kinds[i].caption, kinds[i].weight);
    return items;
}

} // namespace

TStyleKindPaletteItem::TStyleKindPaletteItem(TNode* parent, TStyleKind kind, int hintString,
                                             int captionString, int weight)
    : TSchemePaletteItem(parent, kKindOptions, -1, hintString, captionString, weight), m_kind(kind)
{
}

void TStyleKindPaletteItem::ExecuteOn(TVisualElement& element, const QString&)
{
    // Does nothing when the element belongs to no style.
    if (auto* style = SelfOrOwnerOf<TCustomStyleElement>(&element))
        style->ChooseKind(m_kind);
}

const TStylePaletteItems& StylePaletteItems()
{
    static const TStylePaletteItems items = MakeItems();
    return items;
}
