#pragma once

#include "foundation/bracket.h"
#include "foundation/node.h"

#include <QString>

#include <memory>

class TUndoRedo;

// One change of a document that can do, undo and redo itself. Its children are
// the operations it started while it ran, in the order they were done.
class TOperation : public TNode
{
public:
    enum class TState : quint8 { Idle = 0, Doing = 1, Undoing = 2, Redoing = 3 };
    enum TFlag : unsigned { ofModifies = 1 };

    TState State() const { return m_state; }

    // With an undo/redo object the operation is added to it; without, it is done
    // once and freed, also when doing it throws.
    static void Run(std::unique_ptr<TOperation> operation, TUndoRedo* undoRedo);

    // Doing (first time or redo): the children first to last, then DoIt.
    void Execute(bool firstTime);
    // Undoing: UndoIt, then the children last to first.
    void Revert();

    virtual QString Caption() const { return QString(); }
    virtual unsigned Flags() const { return ofModifies; }
    // True when this operation's effect has been folded into previous, which then
    // stands for both: redoing previous alone must redo this one too.
    virtual bool TryMerge(TOperation* previous);

    TOperation* FirstChildOperation() const { return static_cast<TOperation*>(FirstChild()); }
    TOperation* LastChildOperation() const { return static_cast<TOperation*>(LastChild()); }
    TOperation* NextOperation() const { return static_cast<TOperation*>(NextSibling()); }
    TOperation* PreviousOperation() const { return static_cast<TOperation*>(PrevSibling()); }

protected:
    // BeginRun comes first in every run, EndRun last, also when the run throws.
    virtual void BeginRun() {}
    virtual void EndRun() {}
    virtual void DoIt() {}
    virtual void UndoIt() {}

private:
    friend class TUndoRedo;
    void SetState(TState state) { m_state = state; }
    void FinishRun();
    // One run from its state to FinishRun, which comes also when BeginRun throws.
    using TRun = TBracket<&TOperation::SetState, &TOperation::FinishRun>;

    TState m_state = TState::Idle;
};

// The operations of one user action, undone in one step.
class TGroupingOperation : public TOperation
{
public:
    explicit TGroupingOperation(QString caption = QString()) : m_caption(std::move(caption)) {}

    // The own caption, else the first child's.
    QString Caption() const override;
    // The children's flags together; nothing without children.
    unsigned Flags() const override;

private:
    QString m_caption;
};
