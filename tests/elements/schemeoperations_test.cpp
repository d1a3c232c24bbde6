/*
 * Tests undoable operations on the elements of a scheme. Adding an operation to the undo stack
 * runs it at once; undo and redo then look the element up by its ID, so it may have been replaced
 * or deleted meanwhile. Most tests take the markup of the whole scheme before and after a change
 * and expect undo and redo to reproduce it, with snapshot mode covering IDs as well. The sheet
 * hooks are global state, so both fixtures clear them when a test ends. The last tests treat
 * switches in and out of code mode as operations of the same kind.
 */
#include "elements/schemeoperations.h"

#include "foundation/undoredo.h"
#include "testelements.h"
#include "testsupport/qtprinters.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A field that takes its value from the knots of the operations it depends on.
class WatcherField : public TElement_TestField
{
public:
    explicit WatcherField(TScheme* scheme) : TElement_TestField(scheme) {}
    // Logs the calls in order with the value taken from each, for example "undo(w) redo(x') ".
    std::string heard;

    void RedoDependent(TKnot& knot) override { Take("redo", knot); }
    void UndoDependent(TKnot& knot) override { Take("undo", knot); }

private:
    // Sets the value first and logs the field afterwards, so the log shows what the element really
    // holds.
    void Take(const char* what, TKnot& knot)
    {
        SetValue(knot.ReadString(u"Value"));
        heard += std::string(what) + "(" + value.toStdString() + ") ";
    }
};

// Sets a field's value. With a watcher, the watcher's value follows (suffixed
// with "'") and is restored on undo and redo through dependents. With merging,
// a following operation on the same field folds into the previous one.
class SetValueOperation : public TElementOperation
{
public:
    // The watcher is kept as an ID, like the element itself, and looked up when the operation
    // runs. ID 0 stands for no watcher.
    SetValueOperation(TElement_TestField& field, QString value, WatcherField* watcher = nullptr,
                      bool merges = false)
        : TElementOperation(field, TBracketMessages::No), m_new(std::move(value)),
          m_watcherId(watcher ? watcher->ID() : 0), m_merges(merges)
    {
    }

    // Stays at -1 until Apply has run, which tells "never applied" from "applied outside a sheet
    // update" (0).
    int sheetDepthAtApply = -1;
    // Shared by all operations and changed by the sheetUpdate hook; it must be back at 0 after
    // each run.
    static inline int sheetDepth = 0;

protected:
    // Runs for the first time and again on redo. Only the first run, in state Doing, records the
    // old value and the dependents; on redo the watcher gets its value through RedoDependent
    // instead.
    void Apply(TElement& element) override
    {
        TElementOperation::Apply(element);
        sheetDepthAtApply = sheetDepth;
        auto& field = static_cast<TElement_TestField&>(element);
        if (State() == TState::Doing) {
            m_old = field.value;
            if (auto* watcher =
                    static_cast<WatcherField*>(Scheme()->FindElementByID(m_watcherId))) {
                // The order matters: the value for undo is stored before the watcher changes, the
                // one for redo after it. With the watcher at "w" and the new value "x", undo gets
                // "w" and redo gets "x'".
                DependentsForUndo().AddDependent(*watcher).WriteString("Value", watcher->value);
                watcher->SetValue(m_new + u'\'');
                DependentsForRedo().AddDependent(*watcher).WriteString("Value", watcher->value);
            }
        }
        field.SetValue(m_new);
    }
    void Unapply(TElement& element) override
    {
        TElementOperation::Unapply(element);
        static_cast<TElement_TestField&>(element).SetValue(m_old);
    }
    // Called on the newer operation. The earlier one takes over its new value but keeps its own
    // old value: after "a" to "1" and "1" to "2", one undo leads back to "a" and one redo to "2".
    // False keeps the two apart.
    bool TryMerge(TOperation* previous) override
    {
        auto* earlier = dynamic_cast<SetValueOperation*>(previous);
        // The cast gives null for an operation of another kind, and also when there is no previous
        // one.
        if (!m_merges || !earlier || earlier->ElementId() != ElementId())
            return false;
        earlier->m_new = m_new;
        // Without this the watcher's values recorded by the newer operation would be lost with it,
        // and redo would bring back "1'" instead of "2'".
        MoveDependentsTo(*earlier);
        return true;
    }

private:
    QString m_new;
    QString m_old;
    TElementId m_watcherId;
    bool m_merges;
};

// A snapshot includes the IDs, so equal snapshots mean the same elements; the document mode gives
// what a file would hold.
QString Markup(TScheme& scheme, TFilerMode mode)
{
    TKnot knot;
    scheme.SaveRoot(*scheme.Root(), mode, knot, 0);
    return knot.AsMarkup();
}

// The document written as a file loads into a fresh scheme and saves the same.
void ExpectFileRoundTrip(TScheme& scheme)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    scheme.SaveToStream(buffer);
    TKnot knot;
    knot.LoadFromBytes(buffer.data());
    TestScheme copy;
    copy.scheme.LoadRoot(*copy.scheme.Root(), TFilerMode::Document, knot);
    // No messages means that the loader read every node and attribute the save had written.
    EXPECT_EQ(copy.SinkTexts(), QStringList());
    EXPECT_EQ(Markup(copy.scheme, TFilerMode::Document), Markup(scheme, TFilerMode::Document));
}

class SchemeOperationsTest : public testing::Test
{
protected:
    // Field(0) is the enabled field "a" and Field(1) the disabled field "b"; the tests rely on
    // this layout.
    SchemeOperationsTest()
    {
        s.scheme.SetUndoRedo(&undo);
        s.Load("<TestDoc><Title Value=\"t\"/><TestField Value=\"a\"/>"
               "<TestField Disabled=\"1\" Value=\"b\"/></TestDoc>");
    }
    // The hooks are global and capture this fixture, so they must not stay behind for the next
    // test.
    ~SchemeOperationsTest() override { SetOperationSheetHooks({}); }

    // Walks the siblings after the title anew on each call, so it finds the present object after a
    // field was replaced. The index is not checked and must name an existing field.
    TElement_TestField& Field(int index)
    {
        TNode* node = s.Doc().title->NextSibling();
        while (index-- > 0)
            node = node->NextSibling();
        return *static_cast<TElement_TestField*>(node);
    }
    WatcherField& AddWatcher()
    {
        auto* watcher = new WatcherField(&s.scheme);
        // With no next sibling given, the watcher goes to the end, and Field(0) and Field(1) still
        // name the loaded fields.
        watcher->MoveTo(&s.Doc(), nullptr);
        return *watcher;
    }
    // Focus kept by ID, as a sheet would keep it, with its update bracket counted.
    void InstallSheetHooks()
    {
        TOperationSheetHooks hooks;
        hooks.isFocused = [this](const TElement& e) { return e.ID() == focusedId; };
        hooks.focus = [this](TElement& e) { focusedId = e.ID(); };
        hooks.focusedElementId = [this](const TScheme&) { return focusedId; };
        // Opening adds 1 and closing takes 1 away, so an operation can see in Apply whether it
        // runs inside the bracket.
        hooks.sheetUpdate = [](TElement&, bool open) {
            SetValueOperation::sheetDepth += open ? 1 : -1;
        };
        SetOperationSheetHooks(std::move(hooks));
    }

    // Declared before the scheme, which keeps a pointer to it, and so destroyed after it.
    TUndoRedo undo;
    TestScheme s;
    TElementId focusedId = 0;
};

TEST_F(SchemeOperationsTest, ElementOperationAppliesUndoesAndRedoesByID)
{
    const QString before = Markup(s.scheme, TFilerMode::Snapshot);
    undo.Add(std::make_unique<SetValueOperation>(Field(0), QStringLiteral("changed")));
    EXPECT_EQ(Field(0).value, QStringLiteral("changed"));
    EXPECT_TRUE(undo.Modified());
    const QString after = Markup(s.scheme, TFilerMode::Snapshot);

    undo.Undo();
    EXPECT_EQ(Markup(s.scheme, TFilerMode::Snapshot), before);
    undo.Redo();
    EXPECT_EQ(Markup(s.scheme, TFilerMode::Snapshot), after);
    ExpectFileRoundTrip(s.scheme);

    // The field is replaced by one restored from its snapshot, with the same ID:
    // the operation finds the new object.
    TKnot snapshot;
    Field(0).SaveToKnot(snapshot, TFilerMode::Snapshot, 0);
    delete &Field(0);
    auto* restored = new TElement_TestField(&s.scheme);
    // Puts the new field in front of the remaining one, where the deleted field stood; the
    // comparison with the first snapshot depends on the position too.
    restored->MoveTo(&s.Doc(), s.Doc().title->NextSibling());
    TSchemeLoader loader(&s.scheme, nullptr, &snapshot, 0, TFilerMode::Snapshot);
    restored->LoadFrom(loader, snapshot);
    // Ends the load now. The loader itself lives until the end of the test, and the undo below
    // must not run inside its update.
    loader.Finish();
    undo.Undo();
    EXPECT_EQ(Markup(s.scheme, TFilerMode::Snapshot), before);
}

TEST_F(SchemeOperationsTest, OperationOnDeletedElementDoesNothing)
{
    undo.Add(std::make_unique<SetValueOperation>(Field(0), QStringLiteral("changed")));
    // The operation stays on the stack without its element. Undo and redo must find nothing under
    // the ID and leave the rest of the tree as it is.
    delete &Field(0);
    const QString without = Markup(s.scheme, TFilerMode::Snapshot);
    undo.Undo();
    EXPECT_EQ(Markup(s.scheme, TFilerMode::Snapshot), without);
    undo.Redo();
    EXPECT_EQ(Markup(s.scheme, TFilerMode::Snapshot), without);
}

TEST_F(SchemeOperationsTest, DependentsAreRestoredOnUndoAndRedoOnly)
{
    WatcherField& watcher = AddWatcher();
    watcher.SetValue(QStringLiteral("w"));
    undo.Add(std::make_unique<SetValueOperation>(Field(0), QStringLiteral("x"), &watcher));
    EXPECT_EQ(watcher.value, QStringLiteral("x'"));
    EXPECT_EQ(watcher.heard, ""); // the first run makes the change itself

    undo.Undo();
    EXPECT_EQ(watcher.heard, "undo(w) ");
    undo.Redo();
    EXPECT_EQ(watcher.heard, "undo(w) redo(x') ");
    EXPECT_EQ(Field(0).value, QStringLiteral("x"));
}

// The watcher goes from "w" to "1'" to "2'". Undoing the merged operation must pass over the
// middle value and end at "w", and redo must end at "2'".
TEST_F(SchemeOperationsTest, MergedOperationRestoresDependentsOfBoth)
{
    WatcherField& watcher = AddWatcher();
    watcher.SetValue(QStringLiteral("w"));
    const QString before = Markup(s.scheme, TFilerMode::Snapshot);
    undo.Add(std::make_unique<SetValueOperation>(Field(0), QStringLiteral("1"), &watcher, true));
    undo.Add(std::make_unique<SetValueOperation>(Field(0), QStringLiteral("2"), &watcher, true));
    ASSERT_EQ(undo.UndoCount(), 1);
    const QString after = Markup(s.scheme, TFilerMode::Snapshot);

    undo.Undo();
    EXPECT_EQ(watcher.value, QStringLiteral("w"));
    EXPECT_EQ(Markup(s.scheme, TFilerMode::Snapshot), before);
    undo.Redo();
    EXPECT_EQ(watcher.value, QStringLiteral("2'"));
    EXPECT_EQ(Markup(s.scheme, TFilerMode::Snapshot), after);
}

TEST_F(SchemeOperationsTest, ElementOperationRunsInSheetUpdateAndRestoresFocus)
{
    InstallSheetHooks();
    focusedId = Field(0).ID();
    auto operation = std::make_unique<SetValueOperation>(Field(0), QStringLiteral("x"));
    // The object stays where it is when its unique_ptr moves into the stack, so the reference can
    // still be read after Add.
    SetValueOperation& added = *operation;
    undo.Add(std::move(operation));
    // Depth 1 shows that Apply ran inside one open sheet update; the 0 below shows that it was
    // closed again.
    EXPECT_EQ(added.sheetDepthAtApply, 1);
    EXPECT_EQ(SetValueOperation::sheetDepth, 0);

    // Moves the focus elsewhere, so that only the operation's own record can bring it back to the
    // first field.
    focusedId = Field(1).ID();
    undo.Undo();
    EXPECT_EQ(focusedId, Field(0).ID());
    focusedId = 0;
    undo.Redo();
    EXPECT_EQ(focusedId, Field(0).ID());
    EXPECT_EQ(SetValueOperation::sheetDepth, 0);
}

// Includes requests for the state a field already has: there too, undo must give the earlier
// snapshot and redo the later one.
TEST_F(SchemeOperationsTest, DisablingIsUndoneAndRedone)
{
    struct Case
    {
        const char* name;
        int field; // field 0 starts enabled, field 1 disabled
        bool disable;
    };
    const Case cases[] = {
        {"enabled to disabled", 0, true},
        {"disabled to enabled", 1, false},
        {"disabled stays disabled", 1, true},
        {"enabled stays enabled", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TElement_TestField& field = Field(c.field);
        const bool wasDisabled = field.IsDisabled();
        const QString before = Markup(s.scheme, TFilerMode::Snapshot);

        field.SetDisabledUndoable(c.disable);
        EXPECT_EQ(field.IsDisabled(), c.disable);
        const QString saved = Markup(s.scheme, TFilerMode::Document);
        // Counts this field and the other one, which 1 - c.field selects. Disabling field 0 gives
        // 2, as field 1 is disabled already; enabling field 1 gives 0.
        EXPECT_EQ(saved.count(QStringLiteral("Disabled=\"1\"")),
                  int(c.disable) + int(Field(1 - c.field).IsDisabled()));
        const QString after = Markup(s.scheme, TFilerMode::Snapshot);
        ExpectFileRoundTrip(s.scheme);

        undo.Undo();
        EXPECT_EQ(field.IsDisabled(), wasDisabled);
        EXPECT_EQ(Markup(s.scheme, TFilerMode::Snapshot), before);
        undo.Redo();
        EXPECT_EQ(Markup(s.scheme, TFilerMode::Snapshot), after);
        // Puts the document back for the next case, which expects field 0 enabled and field 1
        // disabled.
        undo.Undo();
    }
    EXPECT_EQ(undo.UndoTop(), nullptr);
    EXPECT_EQ(undo.RedoTop()->Caption(), QStringLiteral("Disabled"));
}

TEST_F(SchemeOperationsTest, BracketingOperationsClearMessagesOnlyAtTheOutermostRun)
{
    // Starts a child operation from its run, as an operation that triggers
    // further changes does; both bracket the messages.
    class Noting : public TSchemeOperation
    {
    public:
        // The child gets a null undo stack, which ends the nesting after one level.
        Noting(TestScheme& s, TUndoRedo* undo, std::string& seen)
            : TSchemeOperation(&s.scheme, TBracketMessages::Yes), m_s(s), m_undo(undo), m_seen(seen)
        {
        }

    protected:
        void DoIt() override
        {
            // Notes the count before adding its own message, so it shows what the bracket left in
            // the sink at the start of this run.
            m_seen += std::to_string(m_s.sink.Count()) + " ";
            m_s.sink.AddText(TMessageLevel::Warning, QStringLiteral("run"));
            if (m_undo)
                m_undo->Add(std::make_unique<Noting>(m_s, nullptr, m_seen));
        }

    private:
        TestScheme& m_s;
        TUndoRedo* m_undo;
        std::string& m_seen;
    };

    std::string seen;
    s.sink.AddText(TMessageLevel::Warning, QStringLiteral("old"));
    undo.Add(std::make_unique<Noting>(s, &undo, seen));
    // The outer run clears "old" and sees 0, then adds a message. The inner run must not clear and
    // so sees 1; with its own message the sink holds 2.
    EXPECT_EQ(seen, "0 1 ");
    EXPECT_EQ(s.sink.Count(), 2);
    undo.Undo();
    // Undo is an outermost run too: it clears the sink and adds nothing new.
    EXPECT_EQ(s.sink.Count(), 0);

    // A group of a bracketing kind clears when it opens; kind 0 does not.
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        s.sink.AddText(TMessageLevel::Warning, QStringLiteral("old"));
        s.scheme.BeginOperationGroup(kind, QStringLiteral("group"));
        EXPECT_EQ(s.sink.Count(), kind ? 0 : 1);
        s.scheme.EndOperationGroup();
        // Empties the sink for the next kind, since the message left by kind 0 would otherwise be
        // counted again.
        s.sink.Clear();
    }
}

// The undo stack and the sink are declared before the scheme and so outlive it. The document is
// loaded through the scheme directly, which leaves the undo stack empty.
struct CodeModeSchemeTest : testing::Test
{
    CodeModeSchemeTest()
    {
        scheme.SetMessageSink(&sink);
        scheme.SetUndoRedo(&undo);
        TKnot knot;
        knot.ParseText(u"<TestDoc><Title Value=\"t\"/><TestField Value=\"a\"/></TestDoc>");
        scheme.LoadRoot(*scheme.Root(), TFilerMode::Document, knot);
    }
    ~CodeModeSchemeTest() override { SetOperationSheetHooks({}); }
    // Null while the scheme is not in code mode, so it also serves to test which root is in place.
    TElement_TestCode* Code() { return dynamic_cast<TElement_TestCode*>(scheme.Root()); }

    TUndoRedo undo;
    TElementMessages sink;
    TScheme scheme{&TElement_TestDoc::Class(), QStringLiteral("TestDoc"),
                   &TElement_TestCode::Class()};
};

TEST_F(CodeModeSchemeTest, SwitchesAreUndoneAndRedoneWithTheSameTrees)
{
    const QString tree = Markup(scheme, TFilerMode::Snapshot);
    const QString document = Markup(scheme, TFilerMode::Document);

    scheme.SetCodeMode(true);
    ASSERT_TRUE(Code());
    EXPECT_EQ(Code()->Text(), document);
    EXPECT_EQ(undo.UndoCount(), 1);
    // A switch can be undone but does not change the document, so it must not mark it as modified.
    EXPECT_FALSE(undo.Modified());

    undo.Undo();
    EXPECT_FALSE(scheme.CodeMode());
    EXPECT_EQ(Markup(scheme, TFilerMode::Snapshot), tree); // same IDs
    undo.Redo();
    ASSERT_TRUE(scheme.CodeMode() && Code());
    EXPECT_EQ(Code()->Text(), document);

    // An edit of the code text is kept by the switch back out.
    Code()->SetText(
        QString(document).replace(QStringLiteral("\"a\""), QStringLiteral("\"edited\"")));
    const QString code = Markup(scheme, TFilerMode::Snapshot);
    scheme.SetCodeMode(false);
    ASSERT_FALSE(scheme.CodeMode());
    const QString edited = Markup(scheme, TFilerMode::Snapshot);
    EXPECT_TRUE(edited.contains(u"edited"));
    ExpectFileRoundTrip(scheme);

    // The text was edited directly and not through an operation, so there are only two steps. The
    // first undo brings back the edited text, not the one generated on entry, and the second the
    // original tree with its IDs.
    undo.Undo();
    EXPECT_EQ(Markup(scheme, TFilerMode::Snapshot), code);
    undo.Undo();
    EXPECT_EQ(Markup(scheme, TFilerMode::Snapshot), tree);
    undo.Redo();
    undo.Redo();
    EXPECT_EQ(Markup(scheme, TFilerMode::Snapshot), edited);
    EXPECT_FALSE(undo.Modified());
    EXPECT_EQ(sink.Count(), 0);
}

TEST_F(CodeModeSchemeTest, UndoingTheSwitchRestoresTheFocus)
{
    TElementId focusedId = 0;
    TOperationSheetHooks hooks;
    // Only two of the hooks are set; the switch has to manage without the others.
    hooks.focus = [&](TElement& e) { focusedId = e.ID(); };
    hooks.focusedElementId = [&](const TScheme&) { return focusedId; };
    SetOperationSheetHooks(std::move(hooks));
    // The last child of the root is the field "a", as the fixture loads it after the title.
    const TElementId fieldId = static_cast<TElement*>(scheme.Root()->LastChild())->ID();
    focusedId = fieldId;

    scheme.SetCodeMode(true);
    focusedId = 0; // the switch moved the focus into the code text
    // The focus has to come from what the switch recorded when it first ran, because the hook now
    // reports 0.
    undo.Undo();
    EXPECT_EQ(focusedId, fieldId);
}

// This scheme has no root class for code mode, so the request must be ignored without leaving an
// empty step on the undo stack.
TEST(SchemeCodeModeOperation, WithoutCodeModeClassNothingIsAdded)
{
    TUndoRedo undo;
    TestScheme s;
    s.scheme.SetUndoRedo(&undo);
    s.scheme.SetCodeMode(true);
    EXPECT_FALSE(s.scheme.CodeMode());
    EXPECT_FALSE(undo.CanUndo());
}

} // namespace
