#pragma once
// Undo histories the main window binds its Undo and Redo commands and its modified mark to,
// whichever page is shown: the label's snapshot list and the data page's undo stack. No
// widgets here.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QUndoStack;

namespace strellis::design {

class TUndoHistory : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    // Whether the state is the one last marked clean (saved).
    virtual bool IsClean() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The current state is the saved one.
    virtual void SetClean() = 0;

signals:
    void CanUndoChanged(bool canUndo);
    void CanRedoChanged(bool canRedo);
    void CleanChanged(bool clean);

protected:
    // Emits the signals of the values that changed since the last call.
    void NotifyChanges();

private:
    bool FCanUndo = false;
    bool FCanRedo = false;
    bool FClean = true;
};

// Whole-document snapshots (compressed document streams, opaque here). Each edit records the
// state before it; the live state is kept as an extra snapshot when the first undo leaves it,
// so that redo comes back to it. At most kMaxSnapshots are held; the oldest go first.
class TSnapshotHistory : public TUndoHistory {
    Q_OBJECT
public:
    static constexpr int kMaxSnapshots = 18;

    explicit TSnapshotHistory(QObject* parent = nullptr) : TUndoHistory(parent) {}

    // The live state, taken when an undo leaves it; and the restoring of a snapshot.
    std::function<QByteArray()> Capture;
    std::function<void(const QByteArray&)> Restore;

    // Whether an edit under `mergeKey` would join the last step: the same non-empty key as
    // the step just recorded, with nothing undone, saved or recorded since.
    bool Merges(const QString& mergeKey) const;
    // Records `before`, the state before an edit; an edit that Merges() records nothing (its
    // step's snapshot already holds the state before the run of edits).
    void Record(QByteArray before, const QString& mergeKey = QString());
    void Clear();
    int Count() const { return int(FList.size()); }

    bool CanUndo() const override;
    bool CanRedo() const override;
    bool IsClean() const override;
    void Undo() override;
    void Redo() override;
    void SetClean() override;

    // The snapshot just recorded, when nothing was undone since (null otherwise); a gesture
    // that changed nothing takes it back with DropLatest, restoring whether the live state
    // was unsaved before it.
    const QByteArray* Latest() const;
    bool LiveUnsaved() const { return FLiveUnsaved; }
    void DropLatest(bool liveUnsaved);

private:
    // Index of the snapshot equal to the current state (the list's size for the live state).
    int Position() const;
    void Push(QByteArray snapshot);

    std::vector<QByteArray> FList;
    int FPointer = -1;
    bool FLiveUnsaved = false; // the live state differs from every snapshot
    int FCleanPosition = 0;    // -1: the saved state is no longer in the list
    QString FMergeKey;
};

// The data page's QUndoStack behind the same interface; `AfterStep` runs after an undo or
// redo step was applied.
class TUndoStackHistory : public TUndoHistory {
    Q_OBJECT
public:
    explicit TUndoStackHistory(QUndoStack* stack, QObject* parent = nullptr);
    std::function<void()> AfterStep;

    bool CanUndo() const override;
    bool CanRedo() const override;
    bool IsClean() const override;
    void Undo() override;
    void Redo() override;
    void SetClean() override;

private:
    QUndoStack* FStack;
};

} // namespace strellis::design
