#pragma once

#include "foundation/operation.h"

#include <memory>
#include <vector>

// The undo and redo lists of one document. It runs operations, nests those
// started while another runs (or while a group is open) below it, tracks the
// modified flag and notifies its listeners with the codes below.
class TUndoRedo : public TItfObject
{
public:
    enum TNotification : TNotifyCode {
        unAdded = 1,           // param1: the operation
        unUndone = 2,          // param1: the operation
        unRedone = 3,          // param1: the operation
        unModifiedChanged = 4, // param1: the new value
        unCleared = 6,
    };

    TUndoRedo() = default;
    ~TUndoRedo() override;

    // Runs the operation for the first time and keeps it, below the operation
    // running now (also one being undone or redone), else as a new entry that
    // empties the redo list. When running throws, the operation is freed and the
    // error passes on.
    void Add(std::unique_ptr<TOperation> operation);
    void Undo();
    void Redo();

    bool CanUndo() const { return m_undoRoot.HasChildren(); }
    bool CanRedo() const { return m_redoRoot.HasChildren(); }
    TOperation* UndoTop() const { return static_cast<TOperation*>(m_undoRoot.LastChild()); }
    TOperation* RedoTop() const { return static_cast<TOperation*>(m_redoRoot.FirstChild()); }
    TOperation* Running() const { return m_running.empty() ? nullptr : m_running.back(); }
    int UndoCount() const { return m_undoRoot.ChildCount(); }
    int RedoCount() const { return m_redoRoot.ChildCount(); }

    // Groups nest by depth; only the outermost one, opened while nothing runs,
    // becomes an entry. Inner groups are freed at once.
    void BeginGroup(std::unique_ptr<TGroupingOperation> group);
    void EndGroup();
    int GroupDepth() const { return m_groupDepth; }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified);
    void ClearModified() { SetModified(false); }

    void Clear();

private:
    enum class TRunKind { FirstTime, Undo, Redo };
    // Runs with the operation on the running list; frees it when the run throws.
    void RunTracked(TOperation* operation, TRunKind kind);
    // Whether an operation on the running list is being undone or redone.
    bool Replaying() const;

    TNode m_undoRoot;
    TNode m_redoRoot;
    bool m_modified = false;
    int m_groupDepth = 0;
    TGroupingOperation* m_openGroup = nullptr;
    std::vector<TOperation*> m_running;
};
