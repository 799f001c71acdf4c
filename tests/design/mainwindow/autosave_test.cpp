// Recovery copies: what a new run finds in the recovery folder and what it cleans up.

#include "design/mainwindow/autosave.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace strellis::design {
namespace {

// A lock file as QLockFile writes it, of a process that no longer runs.
void WriteDeadLock(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(4194303) + "\nstrellis-designer\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
}

void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(AutoSave, LeftoversOfDeadRunsGoAndLiveOrRestorableOnesStay) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // A run that died with nothing to restore: its lock and information file go.
    WriteDeadLock(folder.filePath("session-101-1.lock"));
    Touch(folder.filePath("session-101-1.ini"));
    // A run that died with unsaved work: everything stays, the copy is offered.
    WriteDeadLock(folder.filePath("session-102-1.lock"));
    Touch(folder.filePath("session-102-1.kzt7"));
    Touch(folder.filePath("session-102-1.ini"));
    // A designer that is still running keeps its lock.
    QLockFile running(folder.filePath("session-103-1.lock"));
    ASSERT_TRUE(running.tryLock(0));

    TAutoSave autoSave(dir.path());
    EXPECT_FALSE(QFile::exists(folder.filePath("session-101-1.lock")));
    EXPECT_FALSE(QFile::exists(folder.filePath("session-101-1.ini")));
    EXPECT_TRUE(QFile::exists(folder.filePath("session-102-1.lock")));
    EXPECT_TRUE(QFile::exists(folder.filePath("session-102-1.kzt7")));
    EXPECT_TRUE(QFile::exists(folder.filePath("session-102-1.ini")));
    EXPECT_TRUE(QFile::exists(folder.filePath("session-103-1.lock")));
    const auto orphan = autoSave.FindOrphan();
    ASSERT_TRUE(orphan.has_value());
    EXPECT_EQ(QFileInfo(orphan->Path).fileName(), QStringLiteral("session-102-1.kzt7"));
}

} // namespace
} // namespace strellis::design
