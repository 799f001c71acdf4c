/*
 * Keeps one recovery file per window in a recovery folder and finds copies left by runs whose lock
 * is no longer held. Each window gets a session-<pid>-<n>.kzt7 path; it holds the .lock companion
 * for its lifetime, and the .ini companion records the project's original name. The timer calls
 * SaveNow, which writes through the Write callback or discards the copy when nothing needs saving.
 * Construction first clears away lock and info files that have no copy, and FindOrphan later picks
 * the newest copy whose lock can be taken.
 */
#include "design/mainwindow/autosave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace strellis::design {
namespace {

// Swaps the five-character ".kzt7" ending for ".ini", so "session-12-1.kzt7" becomes
// "session-12-1.ini". The path must end in that extension.
QString InfoPath(const QString& copy) {
    return copy.left(copy.size() - 5) + QStringLiteral(".ini");
}

QString LockPath(const QString& copy) {
    return copy.left(copy.size() - 5) + QStringLiteral(".lock");
}

// Lock and information files of runs that ended without leaving a copy to restore: nothing
// reads them again, so they go. A lock still held belongs to a running designer.
void RemoveLeftovers(const QString& folder) {
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(
             {QStringLiteral("session-*.lock"), QStringLiteral("session-*.ini")}, QDir::Files)) {
        // For "session-12-1.lock" the complete base name is "session-12-1", so the copy checked is
        // "session-12-1.kzt7" in the same folder.
        const QString base = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
        const QString copy = base + QStringLiteral(".kzt7");
        if (QFile::exists(copy))
            continue; // offered for restoring
        QLockFile lock(LockPath(copy));
        // tryLock(0) does not wait; a failure is taken to mean another designer still holds the
        // lock, so its files are left alone.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock(); // removes the lock file
        QFile::remove(InfoPath(copy));
    }
}

} // namespace

TAutoSave::TAutoSave(const QString& folder, QObject* parent) : QObject(parent) {
    FFolder = folder.isEmpty()
                  ? QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                        .filePath(QStringLiteral("recovery"))
                  : folder;
    QDir().mkpath(FFolder);
    RemoveLeftovers(FFolder);
    // One copy per window: the process id and a running number.
    static int instances = 0;
    FPath = QDir(FFolder).filePath(QStringLiteral("session-%1-%2.kzt7")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(++instances));
    FLock = std::make_unique<QLockFile>(LockPath(FPath));
    FLock->setStaleLockTime(0);
    // The lock is held for this object's whole life, marking the copy as belonging to a live run.
    FLock->tryLock(0);
    FTimer.setInterval(kDefaultIntervalMs);
    connect(&FTimer, &QTimer::timeout, this, &TAutoSave::SaveNow);
    FTimer.start();
}

TAutoSave::~TAutoSave() {
    // Releasing the lock removes its file. The copy and its info file stay where they are, so a
    // copy still on disk is what a later FindOrphan finds.
    FLock.reset();
}

void TAutoSave::SetInterval(int milliseconds) {
    // start() with a value restarts the timer from zero at the new period.
    FTimer.start(milliseconds);
}

void TAutoSave::SaveNow() {
    // A callback that is not set counts as nothing to save, and the copy is removed.
    if (!NeedsSaving || !Write || !NeedsSaving()) {
        Discard();
        return;
    }
    try {
        Write(FPath);
    } catch (const std::exception&) {
        return; // the next round tries again; the previous copy stays
    }
    // The info file is written only after a successful write, so it always describes the copy
    // beside it.
    QSettings info(InfoPath(FPath), QSettings::IniFormat);
    info.setValue(QStringLiteral("OriginalName"), OriginalName ? OriginalName() : QString());
    info.sync();
}

void TAutoSave::Discard() {
    QFile::remove(FPath);
    QFile::remove(InfoPath(FPath));
}

std::optional<TRecoveryFile> TAutoSave::FindOrphan() const {
    std::optional<TRecoveryFile> newest;
    const QDir dir(FFolder);
    for (const QFileInfo& file :
         dir.entryInfoList({QStringLiteral("session-*.kzt7")}, QDir::Files)) {
        const QString path = file.absoluteFilePath();
        // Skips this window's own copy, compared as files rather than as path strings.
        if (QFileInfo(path) == QFileInfo(FPath))
            continue;
        QLockFile lock(LockPath(path));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue; // its designer is still running
        // Released at once; the lock was taken only to test whether its owner is gone.
        lock.unlock();
        // Keeps the most recently written copy, and reads the info file only when a copy takes the
        // lead.
        if (!newest || file.lastModified() > newest->Written) {
            QSettings info(InfoPath(path), QSettings::IniFormat);
            newest = TRecoveryFile{path, info.value(QStringLiteral("OriginalName")).toString(),
                                   file.lastModified()};
        }
    }
    return newest;
}

// Static because it needs only the paths. The lock file is removed too, since no owner holds it.
void TAutoSave::Remove(const TRecoveryFile& file) {
    QFile::remove(file.Path);
    QFile::remove(InfoPath(file.Path));
    QFile::remove(LockPath(file.Path));
}

} // namespace strellis::design
