/*
 * Works out which palette items the focused element offers and runs the chosen one, on the element
 * itself or on its marked children. CollectOfferedItems fills a TPaletteOffer, and
 * OfferedItemState, TuneOfferedItem and RunOfferedItem take that same offer, so they agree on what
 * it acts on. Items are compared by address, and the lists hold plain pointers into a palette tree
 * without owning anything. The groups and items that elements share live in one palette, built by
 * the first call of ProgramPalette.
 */
#include "elements/paletteitems.h"

#include "elements/elementclass.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/visualelement.h"
#include "render/classimages.h"

#include <algorithm>
#include <memory>

namespace {

// Zero is a valid picture; only a negative index is replaced, by the large or the small picture as
// poLarge tells.
int DefaultImage(TPaletteOptions options, int imageIndex)
{
    if (imageIndex >= 0)
        return imageIndex;
    return (options & poLarge) ? ClassImageIndex(TClassLargeImage::Element)
                               : ClassImageIndex(TClassSmallImage::Element);
}

bool Contains(const TPaletteItems& items, const TPaletteItem* item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// An item with sub-items stands in a list only while one of them does. Sub-items
// may have sub-items too, so the rule is applied until nothing more drops out.
void RemoveItemsWithoutSubItems(TPaletteItems& items)
{
    // With A above B above C and C not in the list, the first pass keeps A, because B still
    // stands, and erases B; the second erases A. A further pass follows only a removal, so the
    // loop ends.
    for (bool removed = true; removed;) {
        removed = false;
        for (auto at = items.begin(); at != items.end();) {
            TPaletteItem* item = *at;
            // HasSubItems asks the palette tree, not the list: an item without sub-items stays
            // without a search.
            bool keep = !item->HasSubItems();
            for (TNode* child = item->FirstChild(); child && !keep; child = child->NextSibling())
                keep = Contains(items, static_cast<const TPaletteItem*>(child));
            if (keep) {
                ++at;
            } else {
                at = items.erase(at);
                removed = true;
            }
        }
    }
}

void RemoveWithOption(TPaletteItems& items, TPaletteOption option)
{
    std::erase_if(items, [option](const TPaletteItem* item) { return item->HasOption(option); });
}

// Null when the offer has neither marked children nor an element, as in a default-made offer.
TVisualElement* AnsweringElement(const TPaletteOffer& offer)
{
    return offer.ActsOnMarked() ? offer.marked.front() : offer.element;
}

// Appends to one list through the recursion, so what is found below an unmarked child stands at
// that child's place among its siblings. The container itself is not tested.
void CollectMarked(const TVisualElement& container, TVisualElements& list)
{
    for (TVisualElement* child = container.FirstVisualChild(); child;
         child = child->NextVisualSibling()) {
        if (child->IsMarked())
            list.push_back(child);
        // A nested container keeps marks of its own.
        else if (!(child->VisualOptions() & voMarksChildren))
            CollectMarked(*child, list);
    }
}

} // namespace

// --- item classes ---------------------------------------------------------------

TSchemePaletteItem::TSchemePaletteItem(TNode* parent, TPaletteOptions options, int imageIndex,
                                       int hintString, int captionString, int weight)
    : TPaletteItem(parent, options, DefaultImage(options, imageIndex), hintString, captionString,
                   weight)
{
}

void TSchemePaletteItem::ExecuteOn(TVisualElement& element, const QString& argument)
{
    element.ExecutePaletteItem(*this, argument);
}

namespace {

// Runs run on every element for which the item is enabled.
template<class Run>
void ForEachEnabled(const TVisualElements& elements, const TPaletteItem& item, Run&& run)
{
    // Each element is asked just before its own turn, so an earlier run can change a later answer.
    // The list is walked in place and must not change during a run.
    for (TVisualElement* element : elements) {
        // A fresh state for each element keeps one answer from carrying over to the next.
        TPaletteItemState state;
        element->GetPaletteItemState(item, state);
        if (state.enabled)
            run(*element);
    }
}

} // namespace

// Goes through the virtual ExecuteOn, so a class that overrides only that is served for lists too.
void TSchemePaletteItem::ExecuteOnList(const TVisualElements& elements, const QString& argument)
{
    ForEachEnabled(elements, *this, [&](TVisualElement& element) { ExecuteOn(element, argument); });
}

QString TSchemePaletteItem::SoundName(const QString&) const
{
    return QStringLiteral("diClassesItemSound");
}

// Both options are added to whatever the caller passes: poNotForMarked makes CollectOfferedItems
// drop the item for marked children, poReadOnlyDisabled makes OfferedItemState switch it off. The
// class is held by reference and must outlive the item.
TElementPaletteItem::TElementPaletteItem(TNode* parent, const TElementClass& elementClass,
                                         TPaletteOptions options, int imageIndex, int hintString,
                                         int captionString, int weight)
    : TSchemePaletteItem(parent, options | poReadOnlyDisabled | poNotForMarked, imageIndex,
                         hintString, captionString, weight),
      m_elementClass(elementClass)
{
}

QString TElementPaletteItem::SoundName(const QString&) const
{
    return QStringLiteral("diClassesElementSound");
}

// Does nothing by default: a class that does not override this accepts a sub-choice without
// effect.
void TSubExecutablePaletteItem::ExecuteSub(TVisualElement&, const QString&)
{
}

void TSubExecutablePaletteItem::ExecuteSubOnList(const TVisualElements& elements,
                                                 const QString& text)
{
    ForEachEnabled(elements, *this, [&](TVisualElement& element) { ExecuteSub(element, text); });
}

QString TDisablePaletteItem::SoundName(const QString&) const
{
    return QStringLiteral("diClassesDisableSound");
}

// --- running ------------------------------------------------------------------------

void PlaySheetSound(TSheet* sheet, const QString& name)
{
    if (sheet && !name.isEmpty())
        sheet->PlaySound(name);
}

void RunOn(TSchemePaletteItem& item, TVisualElement& element, const QString& argument)
{
    PlaySheetSound(element.Sheet(), item.SoundName(argument));
    item.ExecuteOn(element, argument);
}

void RunOnList(TSchemePaletteItem& item, const TVisualElements& elements, const QString& argument)
{
    // One sound serves the whole list, and it plays before the elements are asked whether the item
    // is enabled. The test also guards front(), which is undefined on an empty list.
    if (!elements.empty())
        PlaySheetSound(elements.front()->Sheet(), item.SoundName(argument));
    item.ExecuteOnList(elements, argument);
}

TElementPaletteItem* FindElementItem(TPalette& palette, const TElementClass& elementClass)
{
    // ForEach visits a node before its children, first to last: a sub-item is
    // found before anything in a later group.
    TElementPaletteItem* found = nullptr;
    palette.ForEach([&](TNode* node) {
        if (found)
            return;
        // Classes match by address, not by content. The cast passes over groups and other kinds of
        // items.
        if (auto* item = dynamic_cast<TElementPaletteItem*>(node);
            item && &item->InsertedClass() == &elementClass)
            found = item;
    });
    return found;
}

// --- the program's palette ---------------------------------------------------------

namespace {

// Holds null until ProgramPalette fills it, which lets ProgramPaletteIfMade look without building
// anything.
std::unique_ptr<TProgramPalette>& ProgramPaletteStorage()
{
    static std::unique_ptr<TProgramPalette> storage;
    return storage;
}

constexpr int kClassesGroupsAtStart = 4;
constexpr TPaletteOptions kOtherOptions = poLarge | poNoCaption | poMenuOnly; // 12544
// The sum is 512 + 256 + 64 + 1, where 64 is poReadOnlyDisabled. Because of poMarkedOnly,
// CollectOfferedItems drops the item when an element is offered its own items.
constexpr TPaletteOptions kDisableOptions =
    poMarkedOnly | poReadOnlyDisabled | poLarge | poCheck; // 833

void BuildProgramPalette(TProgramPalette& program)
{
    TPalette& palette = program.palette;
    program.actions = CreateGroup(palette, 2320, 1000);
    program.options = CreateGroup(palette, 2321, 800);
    program.insert = CreateGroup(palette, 2322, 700);
    program.state = CreateGroup(palette, 2324, 150);
    program.additional = CreateGroup(palette, 2323, 100);
    // A plain TPaletteItem: the -1 reaches the base class as it is, without the default picture of
    // TSchemePaletteItem. Its group is its parent and must exist by now.
    program.insertOther = new TPaletteItem(program.insert, kOtherOptions, -1, 2326, 2325, 10);
    program.additionalOther =
        new TPaletteItem(program.additional, kOtherOptions, -1, 2326, 2325, 10);
    for (int i = 0; i < kClassesGroupsAtStart; ++i)
        program.classesGroups.AddGroup();
    program.disable =
        new TDisablePaletteItem(program.state, kDisableOptions,
                                ClassImageIndex(TClassLargeImage::Disabled), 2336, 2335, 10);
    program.disable->SetShortcut(QStringLiteral("D"));
}

} // namespace

TProgramPalette& ProgramPalette()
{
    auto& storage = ProgramPaletteStorage();
    if (!storage) {
        // Stored before it is built, so a call of ProgramPalette during the build returns this
        // same object instead of starting a second one.
        storage = std::make_unique<TProgramPalette>();
        BuildProgramPalette(*storage);
    }
    return *storage;
}

TProgramPalette* ProgramPaletteIfMade()
{
    return ProgramPaletteStorage().get();
}

// --- offering -------------------------------------------------------------------------

TVisualElements MarkedChildren(const TVisualElement& container)
{
    TVisualElements list;
    CollectMarked(container, list);
    return list;
}

TPaletteItems CollectElementItems(TVisualElement& element)
{
    TPaletteItems items;
    element.CollectPaletteItems(items);
    // The owner adds to the same list after the part's own items. A part whose parent is not a
    // visual element keeps just its own.
    if (element.IsPart())
        if (auto* owner = dynamic_cast<TVisualElement*>(element.ParentElement()))
            owner->CollectPartPaletteItems(&element, items);
    return items;
}

TPaletteOffer CollectOfferedItems(TVisualElement& element)
{
    TPaletteOffer offer;
    offer.element = &element;
    if (element.VisualOptions() & voMarksChildren) {
        const TVisualElements marked = MarkedChildren(element);
        TPaletteItems result;
        // Tells marked children that offer nothing, where the element's own items are used
        // instead, from children that offer items but share none, where the offer still acts on
        // them.
        bool anyOffered = false;
        bool first = true;
        for (TVisualElement* child : marked) {
            TPaletteItems items = CollectElementItems(*child);
            RemoveWithOption(items, poNotForMarked);
            // Done before the emptiness test, so an item left without its sub-items does not count
            // as offered.
            RemoveItemsWithoutSubItems(items);
            if (!items.empty())
                anyOffered = true;
            if (first) {
                result = std::move(items);
                first = false;
            } else {
                // Keeps what all children so far have in common, in the first child's order: {x,
                // y} and then {y, z} leave {y}.
                std::erase_if(
                    result, [&items](const TPaletteItem* item) { return !Contains(items, item); });
                // Reached from the second child on, so a single marked child keeps its
                // poNotForSeveralMarked items.
                RemoveWithOption(result, poNotForSeveralMarked);
                RemoveItemsWithoutSubItems(result);
            }
            // The result can only shrink, so nothing further can change the outcome. While no
            // child has offered anything the loop must go on: if the first offers nothing and the
            // second {y}, the offer still acts on the marked children, with an empty common list.
            if (anyOffered && result.empty())
                break;
        }
        if (anyOffered) {
            offer.marked = marked;
            offer.items = std::move(result);
            // Added after the filters, so the container's own items for its marked children need
            // not be common to them.
            element.CollectMarkedChildrenPaletteItems(offer.items);
            return offer;
        }
    }
    // Reached when the element does not mark children, none is marked or the marked ones offer
    // nothing. offer.marked is still empty here, so the run goes to the element.
    offer.items = CollectElementItems(element);
    RemoveWithOption(offer.items, poMarkedOnly);
    RemoveItemsWithoutSubItems(offer.items);
    return offer;
}

TPaletteItemState OfferedItemState(const TPaletteOffer& offer, const TPaletteItem& item)
{
    TPaletteItemState state;
    TVisualElement* answering = AnsweringElement(offer);
    if (!answering)
        return state;
    // The options are applied after the element's answer and can only switch the item off, never
    // on.
    answering->GetPaletteItemState(item, state);
    if (item.HasOption(poNeverEnabled) ||
        (item.HasOption(poReadOnlyDisabled) && answering->IsReadOnly()))
        state.enabled = false;
    return state;
}

TPaletteItemTune TuneOfferedItem(const TPaletteOffer& offer, const TPaletteItem& item)
{
    TPaletteItemTune tune = TPaletteItemTune::Of(item);
    // The focused element tunes the item even when the offer acts on its marked children, unlike
    // the state, which the first marked child answers.
    if (offer.element)
        offer.element->TunePaletteItem(item, tune);
    return tune;
}

void RunOfferedItem(const TPaletteOffer& offer, TSchemePaletteItem& item, const QString& argument,
                    const std::optional<QString>& subChoice)
{
    // An empty string is still a sub-choice; only nullopt means none. If the item is not
    // sub-executable, the sub-choice is dropped and the item runs with argument.
    auto* subItem = subChoice ? dynamic_cast<TSubExecutablePaletteItem*>(&item) : nullptr;
    if (!offer.ActsOnMarked()) {
        if (!offer.element)
            return;
        if (subItem)
            subItem->ExecuteSub(*offer.element, *subChoice);
        else
            RunOn(item, *offer.element, argument);
        return;
    }

    // Marked children imply a set element here, since CollectOfferedItems stores the element
    // first.
    TSheet* sheet = item.HasOption(poNoUpdateBracket) ? nullptr : offer.element->Sheet();
    TScheme* scheme = offer.element->Scheme();
    // The brackets close in reverse order: the undo group ends first, then the sheet's update.
    const TSheetUpdate update(sheet);
    const TSchemeOperationGroup group(scheme, 0, QString());
    if (subItem)
        subItem->ExecuteSubOnList(offer.marked, *subChoice);
    else
        RunOnList(item, offer.marked, argument);
}
