#pragma once
// Periodic recovery copies of the open project. Each running designer writes its own copy,
// guarded by a lock file; a copy whose lock is no longer held was left by a run that did not
// end normally and can be offered for restoring.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QLockFile;

namespace strellis::design {

struct TRecoveryFile {
    QString Path;         // the recovery copy (a project file)
    QString OriginalName; // the project's own file name, empty for an unsaved one
    QDateTime Written;
};

class TAutoSave : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 3 * 60 * 1000;

    // `folder` empty: "<AppDataLocation>/recovery".
    explicit TAutoSave(const QString& folder = QString(), QObject* parent = nullptr);
    ~TAutoSave() override;

    // Whether there is unsaved work, and how to write the project to a file (may throw).
    std::function<bool()> NeedsSaving;
    std::function<void(const QString& path)> Write;
    std::function<QString()> OriginalName;

    void SetInterval(int milliseconds);
    int Interval() const { return FTimer.interval(); }
    // Writes the recovery copy now when there is unsaved work; otherwise removes it.
    void SaveNow();
    // The work was saved or deliberately dropped: the recovery copy goes.
    void Discard();
    QString RecoveryPath() const { return FPath; }
    QString Folder() const { return FFolder; }

    // The newest copy left by another run that ended abnormally.
    std::optional<TRecoveryFile> FindOrphan() const;
    // Removes an orphaned copy and its companions.
    static void Remove(const TRecoveryFile& file);

private:
    QString FFolder;
    QString FPath;
    QTimer FTimer;
    std::unique_ptr<QLockFile> FLock;
};

} // namespace strellis::design
