/*
 * Runs an operation together with its nested children, forwards or backwards. Execute takes the
 * children before its own DoIt, and Revert mirrors that order exactly. A TRun bracket sets the
 * state for either run and closes it through FinishRun.
 */
#include "foundation/operation.h"

#include "foundation/undoredo.h"

void TOperation::Run(std::unique_ptr<TOperation> operation, TUndoRedo* undoRedo)
{
    if (undoRedo) {
        undoRedo->Add(std::move(operation));
        return;
    }
    operation->Execute(true); // freed by the unique_ptr, also when this throws
}

void TOperation::Execute(bool firstTime)
{
    const TRun run(this, firstTime ? TState::Doing : TState::Redoing);
    BeginRun();
    for (TOperation* child = FirstChildOperation(); child; child = child->NextOperation())
        child->Execute(firstTime);
    DoIt();
}

void TOperation::Revert()
{
    const TRun run(this, TState::Undoing);
    BeginRun();
    UndoIt();
    for (TOperation* child = LastChildOperation(); child; child = child->PreviousOperation())
        child->Revert();
}

void TOperation::FinishRun()
{
    // EndRun still sees the state of the run, since Idle is set after it.
    EndRun();
    m_state = TState::Idle;
}

bool TOperation::TryMerge(TOperation*)
{
    return false;
}

QString TGroupingOperation::Caption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    if (const TOperation* first = FirstChildOperation())
        return first->Caption();
    return QString();
}

// A group counts as modifying as soon as one child does: child flags 0, 1 and 0 give 1.
unsigned TGroupingOperation::Flags() const
{
    unsigned flags = 0;
    for (TOperation* child = FirstChildOperation(); child; child = child->NextOperation())
        flags |= child->Flags();
    return flags;
}
