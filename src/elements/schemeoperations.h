#pragma once

#include "elements/element.h"
#include "foundation/operation.h"
#include "markup/knot.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TScheme;
class TVisualElement;

// Whether an operation's runs bracket the scheme's messages, so that the message
// sink is cleared when the outermost bracketing run starts.
enum class TBracketMessages : bool { No = false, Yes = true };

// An operation on one scheme. The scheme must outlive it (the undo/redo stack
// that keeps it lives as long as the document).
class TSchemeOperation : public TOperation
{
public:
    explicit TSchemeOperation(TScheme* scheme, TBracketMessages bracket = TBracketMessages::No)
        : m_scheme(scheme), m_bracketMessages(bracket == TBracketMessages::Yes)
    {
    }

    TScheme* Scheme() const { return m_scheme; }
    bool BracketsMessages() const { return m_bracketMessages; }

protected:
    void BeginRun() override;
    void EndRun() override;

private:
    TScheme* m_scheme;
    bool m_bracketMessages;
    bool m_messagesOpen = false;
};

// The group of one user action on a scheme. Kind is the message-bracketing flag:
// a nonzero kind brackets the scheme's messages during every run of the group.
class TSchemeGroupingOperation : public TGroupingOperation
{
public:
    TSchemeGroupingOperation(QString caption, int kind, TScheme* scheme = nullptr)
        : TGroupingOperation(std::move(caption)), m_kind(kind), m_scheme(scheme)
    {
    }

    int Kind() const { return m_kind; }
    TScheme* Scheme() const { return m_scheme; }

protected:
    void BeginRun() override;
    void EndRun() override;

private:
    int m_kind;
    TScheme* m_scheme;
    bool m_messagesOpen = false;
};

// The saved states of elements that depend on an operation's element, each kept
// with the ID of its element. The list owns the knots.
class TElementOperationDependents
{
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TElementId GetElementIdentifiers(int index) const { return m_items[index].id; }
    TKnot& GetDatas(int index) const { return *m_items[index].knot; }
    // Appends a pair for element with an empty knot, into which the caller writes
    // the element's state.
    TKnot& AddDependent(const TElement& element);

    // Moves every pair of source to the end (or the front) of this list.
    void Append(TElementOperationDependents& source);
    void Prepend(TElementOperationDependents& source);

private:
    struct Item
    {
        TElementId id;
        std::unique_ptr<TKnot> knot;
    };
    std::vector<Item> m_items;
};

// How operations reach the sheet that shows an element: its focus and its update
// bracket. By default they use the sheet the element is on (none for elements
// off any sheet); tests may replace them. Each hook may be empty; then nothing is
// focused and nothing bracketed. Operations run on the main thread only.
struct TOperationSheetHooks
{
    std::function<bool(const TElement& element)> isFocused;
    std::function<void(TElement& element)> focus;
    // The element focused on the sheet of the scheme's root; 0 for none.
    std::function<TElementId(const TScheme& scheme)> focusedElementId;
    // Opens (true) or closes (false) the update bracket of the element's sheet.
    std::function<void(TElement& element, bool open)> sheetUpdate;
};
void SetOperationSheetHooks(TOperationSheetHooks hooks);
const TOperationSheetHooks& OperationSheetHooks();

// An operation on one element, which it finds again by ID on every run: undoing
// other operations may destroy the element and recreate it with the same ID.
// When the element is gone, the run does nothing. It also carries the saved
// states of other elements to restore when it is redone or undone.
class TElementOperation : public TSchemeOperation
{
public:
    TElementOperation(TElement& element, TBracketMessages bracket);

    TElementId ElementId() const { return m_elementId; }
    bool WasFocused() const { return m_wasFocused; }
    TElement* FindElement() const;

    // Created on first use.
    TElementOperationDependents& DependentsForRedo();
    TElementOperationDependents& DependentsForUndo();
    const TElementOperationDependents* DependentsForRedoIfAny() const { return m_redo.get(); }
    const TElementOperationDependents* DependentsForUndoIfAny() const { return m_undo.get(); }

    // For a merge into other, the earlier operation: other then stands for both,
    // so its redo states end with this one's and its undo states end with its own.
    void MoveDependentsTo(TElementOperation& other);

protected:
    // The change itself and its reverse. The base gives the element the focus
    // again when it had it when the operation was made.
    virtual void Apply(TElement& element);
    virtual void Unapply(TElement& element);

    void DoIt() override;
    void UndoIt() override;

private:
    void RestoreFocus(TElement& element);
    void Run(bool undoing);

    TElementId m_elementId;
    std::unique_ptr<TElementOperationDependents> m_redo;
    std::unique_ptr<TElementOperationDependents> m_undo;
    bool m_wasFocused;
};

// Switches the scheme into or out of code mode. The first run converts and keeps
// snapshots of the trees before and after, so undo and redo restore them with
// their IDs. It does not mark the document modified.
class TSchemeCodeModeOperation : public TSchemeOperation
{
public:
    TSchemeCodeModeOperation(TScheme* scheme, bool codeMode)
        : TSchemeOperation(scheme), m_codeMode(codeMode)
    {
    }

    bool TargetCodeMode() const { return m_codeMode; }
    unsigned Flags() const override { return 0; }

protected:
    void DoIt() override;
    void UndoIt() override;

private:
    bool m_codeMode;
    TKnot m_after;
    TKnot m_before;
    TElementId m_focusedBefore = 0;
};

// Disables or enables a visual element.
class TVisualElementDisableOperation : public TElementOperation
{
public:
    TVisualElementDisableOperation(TVisualElement& element, bool disabled);

    QString Caption() const override;

protected:
    void Apply(TElement& element) override;
    void Unapply(TElement& element) override;

private:
    bool m_disabled;
    bool m_oldDisabled = false;
};
