#pragma once
// The folders where a test program and the programs it starts keep settings, logs and data:
// one of this run, never the user's own (print log, printer profiles, recent files).
#include <QByteArray>
#include <QTemporaryDir>

inline void UseTestHomes(const QTemporaryDir& homes) {
    qputenv("XDG_DATA_HOME", homes.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", homes.filePath(QStringLiteral("config")).toUtf8());
}
