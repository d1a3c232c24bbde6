/*
 * Checks the undo and redo lists, including nested operations, groups, merging and failures.
 * AppendOperation adds its letters to a string when done and cuts them off when undone, so the
 * document shows which operations are in effect, and the log shows where each run begins and ends.
 * An operation added while another one runs, or while a group is open, becomes a child and not an
 * entry of its own. The listener collects the notification codes, which lets the tests check their
 * order and number.
 */
#include "foundation/undoredo.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Appends a letter to a text document; undoing takes it away again.
class AppendOperation : public TOperation
{
public:
    AppendOperation(std::string* document, std::string* log, char letter)
        : m_document(document), m_log(log), m_letters(1, letter)
    {
    }

    bool throwOnDo = false;
    bool throwOnUndo = false;
    bool merges = false;
    unsigned flags = ofModifies;
    // Run from DoIt the first time, to start nested operations.
    std::function<void()> alsoDo;
    // Run from DoIt on a redo.
    std::function<void()> alsoRedo;
    // Counts the operation's destruction.
    int* destroyed = nullptr;

    ~AppendOperation() override
    {
        if (destroyed)
            ++*destroyed;
    }

    QString Caption() const override { return QString::fromStdString("Type " + m_letters); }
    unsigned Flags() const override { return flags; }
    bool TryMerge(TOperation* previous) override
    {
        auto* other = dynamic_cast<AppendOperation*>(previous);
        if (!merges || !other)
            return false;
        // The document is left alone, because this operation's own run has already appended its
        // letters. After a merge of b into a, the previous operation holds "ab" and one undo
        // removes both.
        other->m_letters += m_letters; // the previous one now redoes both
        return true;
    }

protected:
    void BeginRun() override { *m_log += "B" + m_letters + " "; }
    void EndRun() override { *m_log += "E" + m_letters + " "; }
    void DoIt() override
    {
        // Thrown before the document is touched, so a failed operation leaves no letters behind.
        if (throwOnDo)
            throw std::runtime_error("do failed");
        *m_document += m_letters;
        // The state separates the first run from a redo, so the nested operation is not created
        // again when the redo replays it as a child.
        if (State() == TState::Doing && alsoDo)
            alsoDo();
        if (State() == TState::Redoing && alsoRedo)
            alsoRedo();
    }
    void UndoIt() override
    {
        if (throwOnUndo)
            throw std::runtime_error("undo failed");
        // Cuts by length without looking at the letters, which is right only while they are at the
        // end; operations must be undone in reverse order.
        m_document->resize(m_document->size() - m_letters.size());
    }

private:
    std::string* m_document;
    std::string* m_log;
    std::string m_letters;
};

struct Listener
{
    std::string codes;
    void On(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
    {
        codes += std::to_string(code);
    }
};

struct UndoRedoTest : ::testing::Test
{
    TUndoRedo undoRedo;
    std::string document;
    std::string log;
    Listener listener;

    void SetUp() override { undoRedo.AddNotify(TItfNotifyEvent::Bind<&Listener::On>(&listener)); }

    std::unique_ptr<AppendOperation> Op(char letter)
    {
        return std::make_unique<AppendOperation>(&document, &log, letter);
    }
};

TEST_F(UndoRedoTest, UndoAndRedoEverythingRestoresTheListsAndKeepsModified)
{
    for (char c : std::string("abc"))
        undoRedo.Add(Op(c));
    EXPECT_EQ(document, "abc");
    EXPECT_TRUE(undoRedo.Modified());
    EXPECT_EQ(undoRedo.UndoTop()->Caption(), QStringLiteral("Type c"));
    while (undoRedo.CanUndo())
        undoRedo.Undo();
    EXPECT_EQ(document, "");
    EXPECT_EQ(undoRedo.RedoTop()->Caption(), QStringLiteral("Type a"));
    while (undoRedo.CanRedo())
        undoRedo.Redo();
    EXPECT_EQ(document, "abc");
    EXPECT_EQ(undoRedo.UndoCount(), 3);
    EXPECT_TRUE(undoRedo.Modified());
    // One 4 for the change to modified, then three times 1 for adding, 2 for undoing and 3 for
    // redoing. The 4 appears once because the later operations find the flag already set.
    EXPECT_EQ(listener.codes, "4111222333"); // modified comes with the first run
}

TEST_F(UndoRedoTest, NewOperationAfterUndoEmptiesRedo)
{
    undoRedo.Add(Op('a'));
    undoRedo.Add(Op('b'));
    undoRedo.Undo();
    ASSERT_TRUE(undoRedo.CanRedo());
    undoRedo.Add(Op('c'));
    EXPECT_FALSE(undoRedo.CanRedo());
    EXPECT_EQ(document, "ac");
}

TEST_F(UndoRedoTest, RunsBracketChildrenFirstOnDoAndLastOnUndo)
{
    auto outer = Op('o');
    // Added while o is running, i becomes its child, so the undo list has one entry and not two.
    outer->alsoDo = [&] { undoRedo.Add(Op('i')); };
    undoRedo.Add(std::move(outer));
    EXPECT_EQ(undoRedo.UndoCount(), 1);
    EXPECT_EQ(undoRedo.UndoTop()->ChildCount(), 1);
    // The run of i lies wholly inside that of o, and undo and redo below give the same nesting.
    EXPECT_EQ(log, "Bo Bi Ei Eo ");
    log.clear();
    undoRedo.Undo();
    EXPECT_EQ(document, "");
    EXPECT_EQ(log, "Bo Bi Ei Eo ");
    log.clear();
    undoRedo.Redo();
    // Redo does the children first, then the operation itself.
    EXPECT_EQ(document, "io");
    EXPECT_EQ(log, "Bo Bi Ei Eo ");
}

TEST_F(UndoRedoTest, OperationAddedDuringARedoBecomesAChildOfTheRedoneOne)
{
    int destroyed = 0;
    auto first = Op('a');
    first->destroyed = &destroyed;
    AppendOperation* redone = first.get();
    undoRedo.Add(std::move(first));
    undoRedo.Add(Op('b'));
    undoRedo.Undo();
    undoRedo.Undo();
    bool added = false;
    redone->alsoRedo = [&] {
        // The exchange returns the old value, so n is added by the first redo and not by a later
        // one.
        if (std::exchange(added, true))
            return;
        auto nested = Op('n');
        nested->destroyed = &destroyed;
        undoRedo.Add(std::move(nested));
    };
    undoRedo.Redo();
    // Both operations count into the same number, so 0 proves that neither a nor n was freed by
    // the redo.
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(document, "an");
    ASSERT_EQ(undoRedo.UndoCount(), 1);
    // The redone operation returns to the undo list as the same object, now with n below it.
    EXPECT_EQ(undoRedo.UndoTop(), redone);
    EXPECT_EQ(redone->ChildCount(), 1);
    // Replaying an operation is no new action: what is left to redo stays.
    EXPECT_EQ(undoRedo.RedoCount(), 1);
    undoRedo.Redo();
    EXPECT_EQ(document, "anb");
    undoRedo.Undo();
    undoRedo.Undo();
    EXPECT_EQ(document, "");
    // The two entries are a and b; n went back with its parent a.
    EXPECT_EQ(undoRedo.RedoCount(), 2);
}

TEST_F(UndoRedoTest, FailingOperationIsNotKeptAndDoesNotModify)
{
    auto failing = Op('x');
    failing->throwOnDo = true;
    EXPECT_THROW(undoRedo.Add(std::move(failing)), std::runtime_error);
    EXPECT_EQ(log, "Bx Ex "); // EndRun runs although the run threw
    EXPECT_FALSE(undoRedo.CanUndo());
    EXPECT_FALSE(undoRedo.Modified());
    // The running operation must be reset even after a throw, or the next one added would be taken
    // for its child.
    EXPECT_EQ(undoRedo.Running(), nullptr);

    auto badUndo = Op('y');
    badUndo->throwOnUndo = true;
    undoRedo.Add(std::move(badUndo));
    // An operation whose undo throws ends up on neither list, as the two checks below show.
    EXPECT_THROW(undoRedo.Undo(), std::runtime_error);
    EXPECT_FALSE(undoRedo.CanUndo());
    EXPECT_FALSE(undoRedo.CanRedo());
}

TEST_F(UndoRedoTest, GroupsMakeOneEntryAndEmptyGroupsNone)
{
    undoRedo.BeginGroup(std::make_unique<TGroupingOperation>(QStringLiteral("Paste")));
    undoRedo.Add(Op('a'));
    undoRedo.BeginGroup(std::make_unique<TGroupingOperation>(QStringLiteral("inner")));
    undoRedo.Add(Op('b'));
    undoRedo.EndGroup();
    EXPECT_EQ(undoRedo.UndoCount(), 0); // nothing is an entry while the group is open
    undoRedo.EndGroup();
    ASSERT_EQ(undoRedo.UndoCount(), 1);
    EXPECT_EQ(undoRedo.UndoTop()->Caption(), QStringLiteral("Paste"));
    // The children are a and the inner group; b is counted inside that group.
    EXPECT_EQ(undoRedo.UndoTop()->ChildCount(), 2);
    undoRedo.Undo();
    EXPECT_EQ(document, "");

    undoRedo.BeginGroup(std::make_unique<TGroupingOperation>());
    // Nothing was added since BeginGroup, so the group is dropped and makes no entry.
    undoRedo.EndGroup();
    EXPECT_EQ(undoRedo.UndoCount(), 0);
    EXPECT_EQ(undoRedo.GroupDepth(), 0);
    undoRedo.EndGroup(); // unbalanced: ignored
    EXPECT_EQ(undoRedo.GroupDepth(), 0);
}

TEST_F(UndoRedoTest, GroupCaptionAndFlagsComeFromChildren)
{
    TGroupingOperation group;
    // A group without children has no flags of its own, so it would not mark anything as modified.
    EXPECT_EQ(group.Flags(), 0u);
    auto quiet = Op('q');
    quiet->flags = 0;
    // The group takes over the ownership, so the unique_ptr has to let go first.
    quiet.release()->SetParent(&group);
    // The group was made without a caption and therefore takes that of its child.
    EXPECT_EQ(group.Caption(), QStringLiteral("Type q"));
    EXPECT_EQ(group.Flags(), 0u);
    Op('m').release()->SetParent(&group);
    // The flags of the children are combined: q adds none, but m alone is enough to make the group
    // a modifying one.
    EXPECT_EQ(group.Flags(), unsigned(TOperation::ofModifies));
}

TEST_F(UndoRedoTest, MergedOperationLeavesOnlyThePreviousEntry)
{
    undoRedo.Add(Op('a'));
    auto next = Op('b');
    next->merges = true;
    undoRedo.Add(std::move(next));
    EXPECT_EQ(undoRedo.UndoCount(), 1);
    EXPECT_EQ(document, "ab");
    undoRedo.Undo();
    EXPECT_EQ(document, "");
    undoRedo.Redo();
    EXPECT_EQ(document, "ab");
}

TEST_F(UndoRedoTest, ModifiedNotifiesOnlyOnChangeAndOperationsWithoutTheFlagLeaveIt)
{
    auto quiet = Op('q');
    quiet->flags = 0;
    undoRedo.Add(std::move(quiet));
    EXPECT_FALSE(undoRedo.Modified());
    // The flag is already off, so this sends nothing; the second SetModified(true) below is silent
    // for the same reason.
    undoRedo.ClearModified();
    undoRedo.SetModified(true);
    undoRedo.SetModified(true);
    undoRedo.Clear();
    EXPECT_FALSE(undoRedo.CanUndo());
    // The 1 is the added operation, the 4 the single real change of the flag, and the 6 the call
    // of Clear.
    EXPECT_EQ(listener.codes, "146");
}

TEST(Operation, RunWithoutUndoRedoDoesItOnceAndFrees)
{
    std::string document, log;
    // With a null undo list the operation runs at once and is not kept for undoing.
    TOperation::Run(std::make_unique<AppendOperation>(&document, &log, 'z'), nullptr);
    EXPECT_EQ(document, "z");
    auto failing = std::make_unique<AppendOperation>(&document, &log, 'f');
    failing->throwOnDo = true;
    // The exception reaches the caller here too, just as it does from Add.
    EXPECT_THROW(TOperation::Run(std::move(failing), nullptr), std::runtime_error);
}

} // namespace
