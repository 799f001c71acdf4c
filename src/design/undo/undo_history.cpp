/*
 * Implements two undo histories behind one interface: a bounded list of whole-document snapshots
 * driven through the Capture and Restore callbacks, and a thin wrapper over a QUndoStack. Both
 * report through NotifyChanges, which compares against cached flags so a signal fires only when
 * its value really changes. In the snapshot list, FPointer + 1 indexes the snapshot equal to the
 * current state, and FPointer indexes the one an undo restores.
 */
#include "design/undo/undo_history.h"

#include <QUndoStack>

namespace strellis::design {

void TUndoHistory::NotifyChanges() {
    const bool canUndo = CanUndo(), canRedo = CanRedo(), clean = IsClean();
    if (canUndo != FCanUndo) {
        FCanUndo = canUndo;
        emit CanUndoChanged(canUndo);
    }
    if (canRedo != FCanRedo) {
        FCanRedo = canRedo;
        emit CanRedoChanged(canRedo);
    }
    if (clean != FClean) {
        FClean = clean;
        emit CleanChanged(clean);
    }
}

// --- snapshots ----------------------------------------------------------------------------------

int TSnapshotHistory::Position() const {
    const int size = int(FList.size());
    // Example: with [s0, s1], pointer 1 and unsaved live state, Position is 2 (the live state);
    // after one undo the list is [s0, s1, live], pointer 0, Position 1.
    return FPointer == size - 1 && FLiveUnsaved ? size : FPointer + 1;
}

void TSnapshotHistory::Push(QByteArray snapshot) {
    FList.push_back(std::move(snapshot));
    // Dropping the oldest shifts every index down by one, so the clean position follows.
    while (int(FList.size()) > kMaxSnapshots) {
        FList.erase(FList.begin());
        if (FCleanPosition >= 0)
            --FCleanPosition; // -1 once the saved state drops out
    }
    FPointer = int(FList.size()) - 1;
}

bool TSnapshotHistory::Merges(const QString& mergeKey) const {
    return !mergeKey.isEmpty() && mergeKey == FMergeKey && FLiveUnsaved &&
           FPointer == int(FList.size()) - 1;
}

void TSnapshotHistory::Record(QByteArray before, const QString& mergeKey) {
    // The merged run's first snapshot already holds the state before it, so nothing is stored.
    if (Merges(mergeKey))
        return;
    // Redo steps above the current state are gone, and the saved state with them.
    if (FCleanPosition > FPointer + 1)
        FCleanPosition = -1;
    // Discards every snapshot past the current state, including a captured live one; a clean
    // position equal to FPointer + 1 stays valid because `before` lands at that index.
    FList.erase(FList.begin() + (FPointer + 1), FList.end());
    Push(std::move(before));
    FLiveUnsaved = true;
    FMergeKey = mergeKey;
    NotifyChanges();
}

void TSnapshotHistory::Clear() {
    FList.clear();
    FPointer = -1;
    FLiveUnsaved = false;
    // Position() is 0 for an empty list with pointer -1, so the emptied history counts as saved.
    FCleanPosition = 0;
    FMergeKey.clear();
    NotifyChanges();
}

bool TSnapshotHistory::CanUndo() const {
    return FPointer >= 0 && FPointer < int(FList.size());
}

bool TSnapshotHistory::CanRedo() const {
    // The entry at FPointer + 1 is the current state, so a redo target must lie two above the
    // pointer.
    return FList.size() > 1 && FPointer < int(FList.size()) - 2;
}

bool TSnapshotHistory::IsClean() const {
    return FCleanPosition == Position();
}

void TSnapshotHistory::Undo() {
    // An edit after undo or redo must start its own step.
    FMergeKey.clear();
    // Without Capture the live state is not kept and redo cannot come back to it.
    if (FPointer == int(FList.size()) - 1 && FLiveUnsaved && Capture) {
        // Keep the live state so that Redo can come back to it.
        Push(Capture());
        FLiveUnsaved = false;
        --FPointer;
    }
    if (!CanUndo())
        return;
    if (Restore)
        Restore(FList.at(size_t(FPointer)));
    --FPointer;
    NotifyChanges();
}

void TSnapshotHistory::Redo() {
    FMergeKey.clear();
    if (!CanRedo())
        return;
    // Restores the entry after the current one, then leaves the pointer one below it.
    FPointer += 2;
    if (Restore)
        Restore(FList.at(size_t(FPointer)));
    --FPointer;
    NotifyChanges();
}

void TSnapshotHistory::SetClean() {
    FCleanPosition = Position();
    FMergeKey.clear(); // an edit after saving starts a step of its own
    NotifyChanges();
}

const QByteArray* TSnapshotHistory::Latest() const {
    // Null after any undo, since the pointer then sits below the top.
    if (FList.empty() || FPointer != int(FList.size()) - 1)
        return nullptr;
    return &FList.back();
}

void TSnapshotHistory::DropLatest(bool liveUnsaved) {
    if (!Latest())
        return;
    FList.pop_back();
    FPointer = int(FList.size()) - 1;
    FLiveUnsaved = liveUnsaved;
    FMergeKey.clear();
    // The dropped snapshot equals the live state: a saved state there is the same one.
    FCleanPosition = std::min(FCleanPosition, Position());
    NotifyChanges();
}

// --- the data page's stack ----------------------------------------------------------------------

TUndoStackHistory::TUndoStackHistory(QUndoStack* stack, QObject* parent)
    : TUndoHistory(parent), FStack(stack) {
    // Each stack change re-evaluates all three flags, so the combined signals stay in step.
    connect(stack, &QUndoStack::canUndoChanged, this, [this] { NotifyChanges(); });
    connect(stack, &QUndoStack::canRedoChanged, this, [this] { NotifyChanges(); });
    connect(stack, &QUndoStack::cleanChanged, this, [this] { NotifyChanges(); });
    // Aligns the cached flags with the stack's initial state.
    NotifyChanges();
}

bool TUndoStackHistory::CanUndo() const {
    return FStack->canUndo();
}

bool TUndoStackHistory::CanRedo() const {
    return FStack->canRedo();
}

bool TUndoStackHistory::IsClean() const {
    return FStack->isClean();
}

void TUndoStackHistory::Undo() {
    if (!FStack->canUndo())
        return;
    FStack->undo();
    if (AfterStep)
        AfterStep();
}

void TUndoStackHistory::Redo() {
    if (!FStack->canRedo())
        return;
    FStack->redo();
    if (AfterStep)
        AfterStep();
}

void TUndoStackHistory::SetClean() {
    FStack->setClean();
}

} // namespace strellis::design
