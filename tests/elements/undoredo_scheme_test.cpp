/*
 * Checks undo and redo by comparing whole documents. Random edits go through the undo list and the
 * saved text is kept after each step; then the list is walked back to the start and forward to the
 * end, with a comparison at every stop. Operations remember IDs and snapshots, not pointers,
 * because a field that was deleted and restored is a new object under its old ID.
 */
#include "foundation/undoredo.h"
#include "testelements.h"
#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Operations on the free fields of a test document. They find their elements by
// ID every time and restore deleted ones from snapshots, so IDs survive undo and
// redo exactly.
class FieldOperation : public TOperation
{
public:
    explicit FieldOperation(TScheme& scheme) : m_scheme(scheme) {}

protected:
    TElement_TestDoc& Doc() { return *static_cast<TElement_TestDoc*>(m_scheme.Root()); }
    TElement_TestField* Field(TElementId id)
    {
        // The cast is unchecked, so the ID must belong to a test field. DeleteField and
        // ChangeField also use the result without a null test.
        return static_cast<TElement_TestField*>(m_scheme.FindElementByID(id));
    }
    // Puts a field made from the snapshot at child position index.
    void Restore(TKnot& snapshot, int index)
    {
        auto* field = static_cast<TElement_TestField*>(TElement_TestField::Class().Create(&m_scheme));
        TSchemeLoader loader(&m_scheme, nullptr, &snapshot, 0, TFilerMode::Snapshot);
        // The field goes in front of the child now at index, which moves up by one: with three
        // children, index 1 makes it the second of four.
        field->MoveTo(&Doc(), ChildAt(index));
        field->LoadFrom(loader, snapshot);
    }
    // Gives null when index reaches the number of children, so MoveTo then gets no sibling to go
    // in front of.
    TNode* ChildAt(int index)
    {
        TNode* child = Doc().FirstChild();
        while (child && index-- > 0)
            child = child->NextSibling();
        return child;
    }
    // Must outlive the operation.
    TScheme& m_scheme;
};

// The first run creates the field; a redo rebuilds it from the snapshot instead. A newly created
// field could get another ID, and later operations in the list would no longer find it.
class InsertField : public FieldOperation
{
public:
    InsertField(TScheme& scheme, int index, QString value)
        : FieldOperation(scheme), m_index(index), m_value(std::move(value))
    {
    }

protected:
    void DoIt() override
    {
        if (State() == TState::Redoing) {
            Restore(m_snapshot, m_index);
            return;
        }
        auto* field = new TElement_TestField(&m_scheme);
        field->MoveTo(&Doc(), ChildAt(m_index));
        field->SetValue(m_value);
        m_id = field->ID();
        // Saved after SetValue, so that a redo brings the value back too.
        TSchemeSaver saver(m_snapshot, TFilerMode::Snapshot, 0);
        field->SaveTo(saver, m_snapshot);
    }
    void UndoIt() override { delete Field(m_id); }

private:
    int m_index;
    QString m_value;
    TElementId m_id = 0;
    TKnot m_snapshot;
};

// A redo runs the same code as the first run and reads position and content afresh, both before
// the field is deleted.
class DeleteField : public FieldOperation
{
public:
    DeleteField(TScheme& scheme, TElementId id) : FieldOperation(scheme), m_id(id) {}

protected:
    void DoIt() override
    {
        TElement_TestField* field = Field(m_id);
        m_index = field->SiblingIndex();
        // On a redo the snapshot of the previous run is still here; it must not mix with the new
        // one.
        m_snapshot.Clear();
        TSchemeSaver saver(m_snapshot, TFilerMode::Snapshot, 0);
        field->SaveTo(saver, m_snapshot);
        delete field;
    }
    void UndoIt() override { Restore(m_snapshot, m_index); }

private:
    TElementId m_id;
    int m_index = 0;
    TKnot m_snapshot;
};

class ChangeField : public FieldOperation
{
public:
    ChangeField(TScheme& scheme, TElementId id, QString value)
        : FieldOperation(scheme), m_id(id), m_value(std::move(value))
    {
    }

protected:
    void DoIt() override
    {
        TElement_TestField* field = Field(m_id);
        // Read before SetValue overwrites it; undo has no other source for the old value.
        m_old = field->value;
        field->SetValue(m_value);
    }
    void UndoIt() override { Field(m_id)->SetValue(m_old); }

private:
    TElementId m_id;
    QString m_value;
    QString m_old;
};

TEST(UndoRedoOnScheme, RandomEditsUndoAndRedoToTheSameDocuments)
{
    TestScheme s;
    TUndoRedo undoRedo;
    // The fixed seed repeats the same edits on every run, so a failing step can be reproduced.
    std::mt19937 random(20261218);
    // Gives 0 to n - 1; n is a divisor and must be above zero.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto freeFields = [&] {
        std::vector<TElementId> ids;
        for (TNode* node = s.Doc().FirstChild(); node; node = node->NextSibling())
            if (auto* field = dynamic_cast<TElement_TestField*>(node); field && !field->IsPart())
                ids.push_back(field->ID());
        return ids;
    };

    // states[i] is the document after i steps, with the untouched one at index 0.
    std::vector<QString> states{s.Saved(TFilerMode::Snapshot)};
    for (int step = 0; step < 300; ++step) {
        const std::vector<TElementId> ids = freeFields();
        const QString value = QString::number(step);
        // About one step in eight becomes a group of two operations. The group counts as one undo
        // entry, so there is still one state per step.
        const bool grouped = pick(8) == 0;
        if (grouped)
            undoRedo.BeginGroup(std::make_unique<TGroupingOperation>(QStringLiteral("group")));
        const int kind = ids.empty() ? 0 : pick(3);
        // Positions start at 1, so the document's first child stays in front. With two free fields
        // the choice is 1, 2 or 3.
        if (kind == 0)
            undoRedo.Add(std::make_unique<InsertField>(s.scheme, 1 + pick(int(ids.size()) + 1), value));
        else if (kind == 1)
            undoRedo.Add(std::make_unique<DeleteField>(s.scheme, ids[size_t(pick(int(ids.size())))]));
        else
            undoRedo.Add(std::make_unique<ChangeField>(s.scheme, ids[size_t(pick(int(ids.size())))], value));
        if (grouped) {
            // Makes the undo order inside a group matter. If x and y stand at 1 and 2, y is
            // deleted and this field goes in at 1, then undoing the deletion first would put y
            // back in front of x.
            undoRedo.Add(std::make_unique<InsertField>(s.scheme, 1, value + u'g'));
            undoRedo.EndGroup();
        }
        states.push_back(s.Saved(TFilerMode::Snapshot));
    }
    ASSERT_EQ(size_t(undoRedo.UndoCount()) + 1, states.size());

    // The comparison sees i before it is lowered, so the body runs from 299 down to 0. A test for
    // i >= 0 would never fail, as size_t is unsigned.
    for (size_t i = states.size() - 1; i-- > 0;) {
        undoRedo.Undo();
        ASSERT_EQ(s.Saved(TFilerMode::Snapshot), states[i]) << "after undoing to step " << i;
    }
    EXPECT_FALSE(undoRedo.CanUndo());
    for (size_t i = 1; i < states.size(); ++i) {
        undoRedo.Redo();
        ASSERT_EQ(s.Saved(TFilerMode::Snapshot), states[i]) << "after redoing step " << i;
    }
    EXPECT_FALSE(undoRedo.CanRedo());
    EXPECT_TRUE(undoRedo.Modified());
    undoRedo.Clear(); // the operations go before the scheme they refer to
}

} // namespace
