/*
 * Runs operations and files them as children of two root nodes. The newest undo entry is the last
 * child of m_undoRoot, and the next one to redo is the first child of m_redoRoot. m_running is the
 * stack of operations in progress, and its top becomes the parent of whatever Add runs meanwhile.
 * An open group sits on that stack too, so Undo and Redo do nothing until it is closed.
 */
#include "foundation/undoredo.h"

#include <algorithm>
#include <utility>

TUndoRedo::~TUndoRedo()
{
    // An open group hangs under neither root until EndGroup, so the roots would not free it.
    delete m_openGroup;
}

void TUndoRedo::RunTracked(TOperation* operation, TRunKind kind)
{
    m_running.push_back(operation);
    try {
        switch (kind) {
        case TRunKind::FirstTime:
            operation->Execute(true);
            break;
        case TRunKind::Undo:
            operation->Revert();
            break;
        case TRunKind::Redo:
            operation->Execute(false);
            break;
        }
    } catch (...) {
        // Popped before the delete, so the stack holds no pointer to a freed operation.
        m_running.pop_back();
        delete operation; // also takes it out of whichever list held it
        throw;
    }
    m_running.pop_back();
    // Undoing counts as a change as well: an undo after ClearModified sets the flag again.
    if (operation->Flags() & TOperation::ofModifies)
        SetModified(true);
}

// Searches the whole stack, because the replayed operation may have others running above it.
bool TUndoRedo::Replaying() const
{
    return std::any_of(m_running.begin(), m_running.end(), [](const TOperation* running) {
        return running->State() == TOperation::TState::Undoing ||
               running->State() == TOperation::TState::Redoing;
    });
}

void TUndoRedo::Add(std::unique_ptr<TOperation> operation)
{
    TOperation* added = operation.release();
    // Run before it is linked anywhere. If it throws, RunTracked has freed it and the rest of this
    // method is skipped.
    RunTracked(added, TRunKind::FirstTime);
    // An operation started while another one is undone or redone is part of
    // replaying that one, not a new action: what is left to redo stays, the
    // replayed operation among it.
    if (!Replaying())
        m_redoRoot.Clear();
    TNode* parent = m_running.empty() ? &m_undoRoot : static_cast<TNode*>(m_running.back());
    // Appended last, so PrevSibling is the operation done just before it under the same parent.
    added->SetParent(parent);
    if (auto* previous = static_cast<TOperation*>(added->PrevSibling());
        previous && added->TryMerge(previous)) {
        delete added; // its effect is part of the previous operation now
        added = previous;
    }
    Notify(unAdded, reinterpret_cast<TNotifyParam>(added));
}

void TUndoRedo::Undo()
{
    TOperation* operation = UndoTop();
    if (!operation || !m_running.empty())
        return;
    RunTracked(operation, TRunKind::Undo);
    // Put in front to keep the order: after undoing 3 and then 2, the redo list is 2, 3 and Redo
    // takes 2 first.
    operation->MoveTo(&m_redoRoot, m_redoRoot.FirstChild());
    Notify(unUndone, reinterpret_cast<TNotifyParam>(operation));
}

void TUndoRedo::Redo()
{
    TOperation* operation = RedoTop();
    if (!operation || !m_running.empty())
        return;
    RunTracked(operation, TRunKind::Redo);
    operation->SetParent(&m_undoRoot);
    Notify(unRedone, reinterpret_cast<TNotifyParam>(operation));
}

void TUndoRedo::BeginGroup(std::unique_ptr<TGroupingOperation> group)
{
    // The depth is counted for inner groups too, so each needs its own EndGroup: two begins and
    // two ends go 1, 2, 1, 0, and the last one closes the entry.
    const bool outermost = m_groupDepth++ == 0 && m_running.empty();
    if (!outermost)
        return; // the group is freed
    m_openGroup = group.release();
    m_running.push_back(m_openGroup);
    // Set by hand, as this run lasts from BeginGroup to EndGroup and no scoped TRun can span both.
    m_openGroup->SetState(TOperation::TState::Doing);
    m_openGroup->BeginRun();
}

void TUndoRedo::EndGroup()
{
    if (m_groupDepth == 0)
        return;
    if (--m_groupDepth > 0 || !m_openGroup)
        return;
    TGroupingOperation* group = std::exchange(m_openGroup, nullptr);
    group->EndRun();
    group->SetState(TOperation::TState::Idle);
    m_running.erase(std::find(m_running.begin(), m_running.end(), group));
    // A group in which nothing was kept leaves no entry and sends no unAdded.
    if (!group->HasChildren()) {
        delete group;
        return;
    }
    group->SetParent(&m_undoRoot);
    Notify(unAdded, reinterpret_cast<TNotifyParam>(group));
}

void TUndoRedo::SetModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    Notify(unModifiedChanged, modified);
}

// Leaves the modified flag as it is.
void TUndoRedo::Clear()
{
    m_undoRoot.Clear();
    m_redoRoot.Clear();
    Notify(unCleared);
}
