/*
 * Carries out the palette commands that set a name's visibility, put in a proposed name and go to
 * a reference's target. The palette calls ExecuteOn with one visual element, which is narrowed by
 * dynamic_cast; an element of the wrong kind is left alone, or answered with a beep by the find
 * command. The items are made together on the first call of NamingPaletteItems(), and reference
 * elements compare against those same pointers to enable the find command.
 */
#include "naming/namingpalette.h"

#include "elements/dropdown.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "naming/namedelement.h"
#include "naming/namefield.h"
#include "naming/referenceelement.h"

namespace {

// Neither text fixes these numbers; they follow the strings of names and
// references.
constexpr int kFindNameCaption = 2732;
constexpr int kFindNameHint = 2733;
constexpr int kAutonameCaption = 2736;
constexpr int kAutonameHint = 2737;
constexpr int kVisibilityCaption = 2738;
constexpr int kPublicCaption = 2739;
constexpr int kPublicHint = 2740;
constexpr int kPrivateCaption = 2741;
constexpr int kPrivateHint = 2742;

constexpr TPaletteOptions kVisibilityOptions = poRadio | poReadOnlyDisabled;
constexpr TPaletteOptions kAutonameOptions = poNotForMarked | poReadOnlyDisabled;
constexpr TPaletteOptions kFindNameOptions = poNotForMarked | poNotForSeveralMarked;

std::function<void(const QString&)>& OpenFileHook()
{
    // Starts empty, so it must be tested before it is called, as the find command does.
    static std::function<void(const QString&)> hook;
    return hook;
}

// The element itself or the nearest one it is a part of that is a T.
template<class T> T* SelfOrOwnerOf(TElement* element)
{
    // An element that is not a part ends the walk, so the command does not reach a named element
    // that merely contains this one.
    for (TElement* at = element; at; at = at->IsPart() ? at->ParentElement() : nullptr)
        if (auto* found = dynamic_cast<T*>(at))
            return found;
    return nullptr;
}

} // namespace

void SetFindNameOpenFileHook(std::function<void(const QString& fileName)> hook)
{
    OpenFileHook() = std::move(hook);
}

TVisibilityPaletteItem::TVisibilityPaletteItem(TNode* parent, bool makesPrivate, int hintString,
                                               int captionString, int weight)
    : TSchemePaletteItem(parent, kVisibilityOptions, -1, hintString, captionString, weight),
      m_makesPrivate(makesPrivate)
{
}

void TVisibilityPaletteItem::ExecuteOn(TVisualElement& element, const QString&)
{
    if (auto* named = SelfOrOwnerOf<TNamedElement>(&element))
        named->ChooseVisibility(m_makesPrivate ? TNameVisibility::Private
                                               : TNameVisibility::Public);
}

void TAutonamePaletteItem::ExecuteOn(TVisualElement& element, const QString&)
{
    auto* field = dynamic_cast<TNameField*>(&element);
    if (!field || !(field->NameOptions() & noOffersAutoname) || !field->CanAutoname())
        return;
    QString name;
    field->ProposedName(name);
    // An empty proposal, or one equal to the present text, makes no edit and so leaves no undo
    // step that changes nothing.
    if (!name.isEmpty() && name != field->Text())
        field->EditValue(name);
}

void TFindNamePaletteItem::ExecuteOn(TVisualElement& element, const QString&)
{
    auto* reference = dynamic_cast<TCustomReferenceElement*>(&element);
    // The first Target() gives the namespace item, the second the element that item stands for.
    // Either may be null.
    TElement* target = reference && reference->Target() ? reference->Target()->Target() : nullptr;
    if (!target) {
        SystemBeep();
        return;
    }
    // An element of another document cannot be selected in this sheet, so its file is opened and
    // nothing is selected here. A document without a file name, or a missing hook, ends in a beep.
    if (target->Scheme() != element.Scheme()) {
        const QString fileName = target->Scheme() ? target->Scheme()->FileName() : QString();
        if (OpenFileHook() && !fileName.isEmpty())
            OpenFileHook()(fileName);
        else
            SystemBeep();
        return;
    }
    auto* visual = dynamic_cast<TVisualElement*>(target);
    TSheet* sheet = element.Sheet();
    if (!visual || !sheet || visual->Sheet() != sheet) {
        SystemBeep();
        return;
    }
    // A named element takes the focus in its first focusable part, its name.
    TVisualElement* focus = visual->IsFocusable() ? visual : visual->FindFocusable({});
    if (!focus) {
        SystemBeep();
        return;
    }
    // Held to the end of the function, so that revealing, focusing and selecting fall within one
    // sheet update.
    const TSheetUpdate update(sheet);
    visual->RevealInAncestors();
    // Focusing changes the selection, so the target is selected after it.
    focus->SetFocus(QString(), QPoint());
    sheet->ClearSelection();
    sheet->Select(visual);
}

const TNamingPaletteItems& NamingPaletteItems()
{
    static const TNamingPaletteItems items = [] {
        TProgramPalette& program = ProgramPalette();
        TNamingPaletteItems made;
        // The group comes first because the two visibility items take it as their parent; the
        // other two go straight under the program's actions.
        made.visibility = CreateGroup(program.palette, kVisibilityCaption, 160);
        made.makePublic =
            new TVisibilityPaletteItem(made.visibility, false, kPublicHint, kPublicCaption, 20);
        made.makePrivate =
            new TVisibilityPaletteItem(made.visibility, true, kPrivateHint, kPrivateCaption, 10);
        made.autoname = new TAutonamePaletteItem(program.actions, kAutonameOptions, -1,
                                                 kAutonameHint, kAutonameCaption, 40);
        made.findName = new TFindNamePaletteItem(program.actions, kFindNameOptions, -1,
                                                 kFindNameHint, kFindNameCaption, 60);
        return made;
    }();
    return items;
}

void RegisterNamingPalette()
{
    // Called for its side effect of making the items; a second call adds nothing.
    NamingPaletteItems();
}
