/*
 * Builds the palette items for texts, substitutions and text types, and applies a chosen type to a
 * text element. ValuePaletteItems creates the set on its first call and returns the same one
 * afterwards; RegisterProcessingPalette merely forces that first call.
 */
#include "processing/valuepalette.h"

#include "processing/substitution.h"

namespace {

constexpr int kTextTypeGroupCaption = 4522;
constexpr int kTextTypeGroupWeight = 1100;
constexpr TPaletteOptions kTextTypeOptions = poRadio | poReadOnlyDisabled;

// The element itself or the nearest one it is a part of that is a T.
template<class T> T* SelfOrOwnerOf(TElement* element)
{
    // The walk climbs only from a part to its parent. It ends at the first element that is not a
    // part, so a T further out is not found and the result is nullptr.
    for (TElement* at = element; at; at = at->IsPart() ? at->ParentElement() : nullptr)
        if (auto* found = dynamic_cast<T*>(at))
            return found;
    return nullptr;
}

TValuePaletteItems MakeItems()
{
    TProgramPalette& program = ProgramPalette();
    TValuePaletteItems items;
    // The pictures of these elements are character pictures; the palette shows
    // the library's default picture for them.
    items.text =
        new TElementPaletteItem(program.insert, TElement_Text::Class(), 0, -1, 4536, 4535, 510);
    items.substitution = new TElementPaletteItem(program.insert, TElement_Substitution::Class(), 0,
                                                 -1, 4521, 4520, 1200);
    items.textType = CreateGroup(program.palette, kTextTypeGroupCaption, kTextTypeGroupWeight);
    struct TTypeItem
    {
        int hint, caption, weight;
    } const types[kTextTypeCount] = {
        {4524, 4523, 100}, {4526, 4525, 80}, {4528, 4527, 40},
        {4530, 4529, 20},  {4532, 4531, 10}, {4534, 4533, 5},
    };
    // The index becomes the type, so the rows above must follow the order of TTextType: index 3 is
    // Tooltip, with hint 4530, caption 4529 and weight 20.
    for (int i = 0; i < kTextTypeCount; ++i)
        items.types[i] = new TTextTypePaletteItem(items.textType, TTextType(i), types[i].hint,
                                                  types[i].caption, types[i].weight);
    return items;
}

} // namespace

TTextTypePaletteItem::TTextTypePaletteItem(TNode* parent, TTextType type, int hintString,
                                           int captionString, int weight)
    : TSchemePaletteItem(parent, kTextTypeOptions, -1, hintString, captionString, weight),
      m_type(type)
{
}

void TTextTypePaletteItem::ExecuteOn(TVisualElement& element, const QString&)
{
    // Nothing happens when the element neither is a text element nor belongs to one as a part.
    if (auto* text = SelfOrOwnerOf<TTextElement>(&element))
        text->ChooseTextType(m_type);
}

const TValuePaletteItems& ValuePaletteItems()
{
    static const TValuePaletteItems items = MakeItems();
    return items;
}

void RegisterProcessingPalette()
{
    ValuePaletteItems();
}
