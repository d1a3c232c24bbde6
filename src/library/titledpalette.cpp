#include "library/titledpalette.h"

#include "library/describedelement.h"
#include "library/signelements.h"
#include "library/titledelement.h"

namespace {

// Neither text fixes these numbers; they lie in the range of the titled
// elements' strings.
constexpr int kDescriptionCaption = 2640;
constexpr int kDescriptionHint = 2641;
constexpr int kCollapsedCaption = 2642;
constexpr int kCollapsedHint = 2643;

constexpr TPaletteOptions kDescriptionOptions = poNotForMarked | poReadOnlyDisabled;
// Showing more or less of a document changes nothing in it, so it stays
// enabled on read-only sheets.
constexpr TPaletteOptions kCollapsedOptions = poLarge | poCheck;

// The element itself or the nearest one it is a part of that is a T.
template<class T> T* SelfOrOwnerOf(TElement* element)
{
    for (TElement* at = element; at; at = at->IsPart() ? at->ParentElement() : nullptr)
        if (auto* found = dynamic_cast<T*>(at))
            return found;
    return nullptr;
}

} // namespace

void TDescriptionPaletteItem::ExecuteOn(TVisualElement& element, const QString&)
{
    if (auto* described = SelfOrOwnerOf<TCustomDescribedElement>(&element))
        if (TDescriptionField* description = described->Description())
            description->StartEditing();
}

void TCollapsedPaletteItem::ExecuteOn(TVisualElement& element, const QString&)
{
    if (auto* titled = SelfOrOwnerOf<TTitledElement>(&element))
        titled->ToggleExpandedUndoable();
}

QString TCollapsedPaletteItem::SoundName(const QString&) const
{
    return QString();
}

const TTitledPaletteItems& TitledPaletteItems()
{
    static const TTitledPaletteItems items = [] {
        TProgramPalette& program = ProgramPalette();
        TTitledPaletteItems made;
        made.description = new TDescriptionPaletteItem(
            program.insert, kDescriptionOptions,
            CommonElementsImageIndex(TCommonElementsSmallImage::Comment), kDescriptionHint,
            kDescriptionCaption, 50);
        made.collapsed = new TCollapsedPaletteItem(program.state, kCollapsedOptions, -1,
                                                   kCollapsedHint, kCollapsedCaption, 20);
        return made;
    }();
    return items;
}
