// Fuzzes the import of labels of the previous version: any bytes as a ".kzt" file must give a
// clear error or a document, never a crash, a hang or unbounded memory.
#include "app/legacy/legacy_label.h"
#include "model/document.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.kzt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    strellis::TDocument document;
    strellis::data::TDataTable table;
    table.Reset();
    try {
        strellis::app::ImportLegacyLabel(document, table, {}, path);
    } catch (const strellis::app::LegacyImportError&) {
    }
    return 0;
}
