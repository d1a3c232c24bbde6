/*
 * Runs undoable changes on a scheme and the elements in it. An element operation keeps only the ID
 * of its element and looks it up on each run, applies or reverts the change inside the element's
 * sheet update bracket, and then restores the saved states of dependent elements. Focus and sheet
 * brackets are reached through one shared set of replaceable hooks. BeginRun and EndRun bracket
 * the scheme's messages around a run, and the code mode operation works on snapshots of the whole
 * tree instead of on one element.
 */
#include "elements/schemeoperations.h"

#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/visualelement.h"
#include "foundation/localization.h"
#include "platform/waitcursor.h"

namespace {

// Operations reach the sheet that shows their element, when there is one.
TOperationSheetHooks SheetOfElementHooks()
{
    TOperationSheetHooks hooks;
    hooks.isFocused = [](const TElement& element) {
        const auto* visual = dynamic_cast<const TVisualElement*>(&element);
        return visual && visual->IsFocused();
    };
    hooks.focus = [](TElement& element) {
        auto* visual = dynamic_cast<TVisualElement*>(&element);
        if (visual && visual->Sheet())
            visual->Sheet()->SetFocused(visual);
    };
    // The sheet is found through the scheme's root, so a scheme without a root, or whose root is
    // not visual or is on no sheet, gives 0.
    hooks.focusedElementId = [](const TScheme& scheme) -> TElementId {
        const auto* root = dynamic_cast<const TVisualElement*>(scheme.Root());
        const TVisualElement* focused = root && root->Sheet() ? root->Sheet()->Focused() : nullptr;
        return focused ? focused->ID() : 0;
    };
    hooks.sheetUpdate = [](TElement& element, bool open) {
        auto* visual = dynamic_cast<TVisualElement*>(&element);
        if (!visual || !visual->Sheet())
            return;
        if (open)
            visual->Sheet()->BeginUpdate();
        else
            visual->Sheet()->EndUpdate();
    };
    return hooks;
}

// Holds the one set of hooks shared by the operations here. It is filled with the defaults on
// first use, so it does not depend on the order in which static objects are initialized.
TOperationSheetHooks& SheetHooks()
{
    static TOperationSheetHooks hooks = SheetOfElementHooks();
    return hooks;
}

// Opens the message bracket at most once per run and closes only what it opened,
// so a run whose BeginRun failed early does not close someone else's bracket.
void OpenMessages(TScheme* scheme, bool wanted, bool& open)
{
    if (wanted && scheme && !open) {
        scheme->BeginMessages();
        open = true;
    }
}

void CloseMessages(TScheme* scheme, bool& open)
{
    if (open) {
        // Cleared before the call, so that a nested or repeated close cannot end the same bracket
        // twice.
        open = false;
        scheme->EndMessages();
    }
}

// The element's sheet update bracket for one scope, also when it is left by an
// exception.
class THookedSheetUpdate
{
public:
    explicit THookedSheetUpdate(TElement& element) : m_element(element)
    {
        if (SheetHooks().sheetUpdate) {
            SheetHooks().sheetUpdate(m_element, true);
            // Set only once the hook has returned: a scope that opened nothing, because the hook
            // was empty, closes nothing.
            m_open = true;
        }
    }
    ~THookedSheetUpdate()
    {
        if (m_open && SheetHooks().sheetUpdate)
            SheetHooks().sheetUpdate(m_element, false);
    }
    THookedSheetUpdate(const THookedSheetUpdate&) = delete;
    THookedSheetUpdate& operator=(const THookedSheetUpdate&) = delete;

private:
    TElement& m_element;
    bool m_open = false;
};

} // namespace

// Replaces the four hooks together. A hook left empty in the argument stays empty; the default for
// it does not come back.
void SetOperationSheetHooks(TOperationSheetHooks hooks)
{
    SheetHooks() = std::move(hooks);
}

const TOperationSheetHooks& OperationSheetHooks()
{
    return SheetHooks();
}

// --- scheme operations -------------------------------------------------------

void TSchemeOperation::BeginRun()
{
    OpenMessages(m_scheme, m_bracketMessages, m_messagesOpen);
}

void TSchemeOperation::EndRun()
{
    CloseMessages(m_scheme, m_messagesOpen);
}

void TSchemeGroupingOperation::BeginRun()
{
    // A kind of 0 or a null scheme leaves the flag false, and EndRun then does nothing.
    OpenMessages(m_scheme, m_kind != 0, m_messagesOpen);
}

void TSchemeGroupingOperation::EndRun()
{
    CloseMessages(m_scheme, m_messagesOpen);
}

// --- dependents --------------------------------------------------------------

TKnot& TElementOperationDependents::AddDependent(const TElement& element)
{
    // The knot is allocated apart from the list, so the returned reference stays valid when later
    // additions make the vector grow.
    m_items.push_back({element.ID(), std::make_unique<TKnot>()});
    return *m_items.back().knot;
}

// The knots change owner without being copied, and source ends up empty. It must be a different
// list, since this one grows while source is walked.
void TElementOperationDependents::Append(TElementOperationDependents& source)
{
    for (Item& item : source.m_items)
        m_items.push_back(std::move(item));
    source.m_items.clear();
}

void TElementOperationDependents::Prepend(TElementOperationDependents& source)
{
    // Source first takes this list's items behind its own, then the joined list moves back here.
    // With [c] here and [a, b] in source the result is [a, b, c].
    source.Append(*this);
    m_items = std::move(source.m_items);
    source.m_items.clear();
}

// --- element operations ------------------------------------------------------

TElementOperation::TElementOperation(TElement& element, TBracketMessages bracket)
    : TSchemeOperation(element.Scheme(), bracket), m_elementId(element.ID()),
      m_wasFocused(SheetHooks().isFocused && SheetHooks().isFocused(element))
{
}

TElement* TElementOperation::FindElement() const
{
    return Scheme() ? Scheme()->FindElementByID(m_elementId) : nullptr;
}

TElementOperationDependents& TElementOperation::DependentsForRedo()
{
    if (!m_redo)
        m_redo = std::make_unique<TElementOperationDependents>();
    return *m_redo;
}

TElementOperationDependents& TElementOperation::DependentsForUndo()
{
    if (!m_undo)
        m_undo = std::make_unique<TElementOperationDependents>();
    return *m_undo;
}

// Leaves this operation without dependents. Example for one dependent: the earlier operation went
// from state 0 to 1 and this one from 1 to 2. The merged redo list is [1, 2] and ends at 2; the
// merged undo list is [1, 0] and ends at 0.
void TElementOperation::MoveDependentsTo(TElementOperation& other)
{
    // Redo states are restored in list order, so the later operation's come last
    // and win. Undo states must end at the state before the earlier operation, so
    // the later operation's undo states go in front of the earlier one's.
    if (m_redo)
        other.DependentsForRedo().Append(*m_redo);
    if (m_undo)
        other.DependentsForUndo().Prepend(*m_undo);
    m_redo.reset();
    m_undo.reset();
}

// Uses the focus as it was when the operation was constructed, not as it is at the time of the
// run.
void TElementOperation::RestoreFocus(TElement& element)
{
    if (m_wasFocused && SheetHooks().focus)
        SheetHooks().focus(element);
}

void TElementOperation::Apply(TElement& element)
{
    RestoreFocus(element);
}

void TElementOperation::Unapply(TElement& element)
{
    RestoreFocus(element);
}

void TElementOperation::Run(bool undoing)
{
    TElement* element = FindElement();
    if (!element)
        return;
    {
        // The inner scope closes the sheet's bracket before the dependents are restored, also when
        // Apply or Unapply throws.
        THookedSheetUpdate update(*element);
        if (undoing)
            Unapply(*element);
        else
            Apply(*element);
    }
    // A first run restores no dependents, even if redo states are already there; they count only
    // when the operation is redone.
    const TElementOperationDependents* dependents =
        undoing ? m_undo.get() : (State() == TState::Redoing ? m_redo.get() : nullptr);
    if (!dependents)
        return;
    // Each dependent is looked up by ID as well: it may have been recreated.
    for (int i = 0; i < dependents->Count(); ++i) {
        TElement* dependent = Scheme()->FindElementByID(dependents->GetElementIdentifiers(i));
        if (!dependent)
            continue;
        if (undoing)
            dependent->UndoDependent(dependents->GetDatas(i));
        else
            dependent->RedoDependent(dependents->GetDatas(i));
    }
}

void TElementOperation::DoIt()
{
    Run(false);
}

void TElementOperation::UndoIt()
{
    Run(true);
}

// --- code mode ---------------------------------------------------------------

void TSchemeCodeModeOperation::DoIt()
{
    // Needs a scheme: unlike the element operations, code mode dereferences it without a null
    // check, here and in UndoIt.
    TScheme& scheme = *Scheme();
    TWaitCursor wait;
    const bool firstTime = State() == TState::Doing;
    if (firstTime) {
        // The snapshot and the focused ID must be taken before the switch, which replaces what
        // they describe. Without a root the snapshot stays empty.
        m_before.Clear();
        if (scheme.Root())
            scheme.SaveRoot(*scheme.Root(), TFilerMode::Snapshot, m_before, 0);
        m_focusedBefore = SheetHooks().focusedElementId ? SheetHooks().focusedElementId(scheme) : 0;
        scheme.SwitchCodeMode(m_codeMode);
        m_after.Clear();
        if (scheme.Root())
            scheme.SaveRoot(*scheme.Root(), TFilerMode::Snapshot, m_after, 0);
    } else {
        // A redo hands over the tree saved after the first conversion instead of converting again,
        // so IDs held by later operations still match.
        scheme.SwitchCodeMode(m_codeMode, &m_after);
    }
}

void TSchemeCodeModeOperation::UndoIt()
{
    TScheme& scheme = *Scheme();
    TWaitCursor wait;
    scheme.SwitchCodeMode(!m_codeMode, &m_before);
    // The element is looked up only after the switch, because the ID is what carries over from the
    // old tree to the restored one.
    if (auto* focused = dynamic_cast<TVisualElement*>(scheme.FindElementByID(m_focusedBefore));
        focused && SheetHooks().focus)
        SheetHooks().focus(*focused);
}

// --- disabling ---------------------------------------------------------------

TVisualElementDisableOperation::TVisualElementDisableOperation(TVisualElement& element,
                                                               bool disabled)
    : TElementOperation(element, TBracketMessages::No), m_disabled(disabled)
{
}

QString TVisualElementDisableOperation::Caption() const
{
    return LoadString(2335);
}

void TVisualElementDisableOperation::Apply(TElement& element)
{
    TElementOperation::Apply(element);
    if (auto* visual = dynamic_cast<TVisualElement*>(&element)) {
        // Read again on every run, so a redo remembers the state it really found and the next undo
        // returns to that.
        m_oldDisabled = visual->IsDisabled();
        visual->SetDisabled(m_disabled);
    }
}

void TVisualElementDisableOperation::Unapply(TElement& element)
{
    TElementOperation::Unapply(element);
    if (auto* visual = dynamic_cast<TVisualElement*>(&element))
        visual->SetDisabled(m_oldDisabled);
}
