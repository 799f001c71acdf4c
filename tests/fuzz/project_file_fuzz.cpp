// Fuzzes the project reader: arbitrary bytes as a ".kzt7" file must give a clear error or a
// project, never a crash or unbounded memory.
#include "app/project/project_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.kzt7"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        strellis::app::ReadProjectFile(path, 16 * 1024 * 1024);
    } catch (const std::exception&) {
    }
    return 0;
}
