// The undo histories without any widget: the label's snapshot list over a plain text state
// (its step rules, its limit, merged runs, the clean mark) and the data page's QUndoStack
// behind the same interface.

#include "design/undo/undo_history.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace strellis::design {
namespace {

// A document whose state is a text; each edit records the state before it, as the editor does.
struct Document {
    QByteArray state = "0";
    TSnapshotHistory history;
    Document() {
        history.Capture = [this] { return state; };
        history.Restore = [this](const QByteArray& s) { state = s; };
    }
    void Edit(const QByteArray& next, const QString& mergeKey = QString()) {
        history.Record(state, mergeKey);
        state = next;
    }
};

TEST(SnapshotHistory, UndoAndRedoWalkTheEditsBothWays) {
    Document d;
    EXPECT_FALSE(d.history.CanUndo());
    EXPECT_FALSE(d.history.CanRedo());
    for (const char* s : {"1", "2", "3"})
        d.Edit(s);
    EXPECT_EQ(d.history.Count(), 3);
    EXPECT_TRUE(d.history.CanUndo());
    d.history.Undo();
    EXPECT_EQ(d.state, "2");
    EXPECT_EQ(d.history.Count(), 4) << "the live state is kept for redo";
    d.history.Undo();
    d.history.Undo();
    EXPECT_EQ(d.state, "0");
    EXPECT_FALSE(d.history.CanUndo());
    d.history.Undo(); // nothing left: no change
    EXPECT_EQ(d.state, "0");
    for (const char* s : {"1", "2", "3"}) {
        ASSERT_TRUE(d.history.CanRedo());
        d.history.Redo();
        EXPECT_EQ(d.state, s);
    }
    EXPECT_FALSE(d.history.CanRedo());
    // An edit after an undo drops the redo steps.
    d.history.Undo();
    d.Edit("x");
    EXPECT_FALSE(d.history.CanRedo());
    d.history.Undo();
    EXPECT_EQ(d.state, "2");
    d.history.Redo();
    EXPECT_EQ(d.state, "x");
}

TEST(SnapshotHistory, HoldsAtMostTheLimitOldestFirstOut) {
    Document d;
    const int edits = TSnapshotHistory::kMaxSnapshots + 5;
    for (int i = 1; i <= edits; ++i)
        d.Edit(QByteArray::number(i));
    EXPECT_EQ(d.history.Count(), TSnapshotHistory::kMaxSnapshots);
    int undos = 0;
    while (d.history.CanUndo()) {
        d.history.Undo();
        ++undos;
    }
    // The live state took one place: the oldest states reachable are the last ones kept.
    EXPECT_EQ(undos, TSnapshotHistory::kMaxSnapshots - 1);
    EXPECT_EQ(d.state, QByteArray::number(edits - TSnapshotHistory::kMaxSnapshots + 1));
}

TEST(SnapshotHistory, RunsUnderOneKeyMergeIntoOneStep) {
    Document d;
    d.Edit("a");
    d.Edit("a1", QStringLiteral("nudge:A"));
    d.Edit("a2", QStringLiteral("nudge:A"));
    d.Edit("a3", QStringLiteral("nudge:A"));
    EXPECT_EQ(d.history.Count(), 2);
    d.Edit("b1", QStringLiteral("nudge:B")); // another selection: a step of its own
    d.Edit("b2", QStringLiteral("nudge:B"));
    EXPECT_EQ(d.history.Count(), 3);
    d.history.Undo();
    EXPECT_EQ(d.state, "a3");
    // After an undo, the same key starts a new step.
    d.Edit("a4", QStringLiteral("nudge:A"));
    d.Edit("a5", QStringLiteral("nudge:A"));
    d.history.Undo();
    EXPECT_EQ(d.state, "a3");
    d.history.Undo();
    EXPECT_EQ(d.state, "a");
    d.history.Undo();
    EXPECT_EQ(d.state, "0");
    // Any other edit between two runs parts them.
    Document e;
    e.Edit("1", QStringLiteral("k"));
    e.Edit("2");
    e.Edit("3", QStringLiteral("k"));
    EXPECT_EQ(e.history.Count(), 3);
    // So does saving.
    e.history.SetClean();
    e.Edit("4", QStringLiteral("k"));
    EXPECT_EQ(e.history.Count(), 4);
}

TEST(SnapshotHistory, SignalsFollowTheStateAndTheSavedPoint) {
    Document d;
    QSignalSpy canUndo(&d.history, &TUndoHistory::CanUndoChanged);
    QSignalSpy canRedo(&d.history, &TUndoHistory::CanRedoChanged);
    QSignalSpy clean(&d.history, &TUndoHistory::CleanChanged);
    EXPECT_TRUE(d.history.IsClean());
    d.Edit("1");
    ASSERT_EQ(canUndo.count(), 1);
    EXPECT_TRUE(canUndo.last().at(0).toBool());
    ASSERT_EQ(clean.count(), 1);
    EXPECT_FALSE(clean.last().at(0).toBool());
    d.Edit("2");
    EXPECT_EQ(canUndo.count(), 1) << "only changes are told";
    EXPECT_EQ(clean.count(), 1);
    d.history.SetClean(); // saved at "2"
    EXPECT_TRUE(clean.last().at(0).toBool());
    d.history.Undo();
    EXPECT_EQ(d.state, "1");
    EXPECT_FALSE(d.history.IsClean());
    EXPECT_TRUE(canRedo.last().at(0).toBool());
    d.history.Redo();
    EXPECT_EQ(d.state, "2");
    EXPECT_TRUE(d.history.IsClean());
    EXPECT_FALSE(canRedo.last().at(0).toBool());
    // Undoing below the saved state and editing there loses it for good.
    d.history.Undo();
    d.Edit("y");
    d.history.Undo();
    EXPECT_EQ(d.state, "1");
    EXPECT_FALSE(d.history.IsClean());
    d.history.Redo();
    EXPECT_FALSE(d.history.IsClean());
    d.history.Clear();
    EXPECT_TRUE(d.history.IsClean());
    EXPECT_FALSE(d.history.CanUndo());
    EXPECT_FALSE(canUndo.last().at(0).toBool());
}

TEST(SnapshotHistory, AGestureThatChangedNothingIsTakenBack) {
    Document d;
    d.Edit("1");
    const bool unsaved = d.history.LiveUnsaved();
    d.history.Record(d.state); // a press that moved nothing
    ASSERT_NE(d.history.Latest(), nullptr);
    EXPECT_EQ(*d.history.Latest(), d.state);
    d.history.DropLatest(unsaved);
    EXPECT_EQ(d.history.Count(), 1);
    d.history.Undo();
    EXPECT_EQ(d.state, "0") << "one undo goes back past the edit";
    EXPECT_EQ(d.history.Latest(), nullptr) << "after an undo nothing is latest";
}

// An undo step of the data page's kind: sets a value.
class SetValue : public QUndoCommand {
public:
    SetValue(int& target, int value) : FTarget(target), FBefore(target), FAfter(value) {}
    void undo() override { FTarget = FBefore; }
    void redo() override { FTarget = FAfter; }

private:
    int& FTarget;
    int FBefore, FAfter;
};

TEST(UndoStackHistory, PresentsTheStackThroughTheSameInterface) {
    QUndoStack stack;
    TUndoStackHistory history(&stack);
    int value = 0, steps = 0;
    history.AfterStep = [&steps] { ++steps; };
    QSignalSpy canUndo(&history, &TUndoHistory::CanUndoChanged);
    QSignalSpy clean(&history, &TUndoHistory::CleanChanged);
    TUndoHistory& h = history;
    EXPECT_FALSE(h.CanUndo());
    stack.push(new SetValue(value, 5));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(h.CanUndo());
    EXPECT_TRUE(canUndo.last().at(0).toBool());
    EXPECT_FALSE(clean.last().at(0).toBool());
    h.SetClean();
    EXPECT_TRUE(h.IsClean());
    h.Undo();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(h.IsClean());
    EXPECT_TRUE(h.CanRedo());
    h.Redo();
    EXPECT_EQ(value, 5);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(h.IsClean());
    h.Redo(); // nothing to redo: no step
    EXPECT_EQ(steps, 2);
}

} // namespace
} // namespace strellis::design
