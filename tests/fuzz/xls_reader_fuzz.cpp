// Fuzzes the .xls reader: the bytes are written as a workbook file and every sheet is read.
#include "data/sources/data_source.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.xls"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    try {
        for (const QString& sheet : strellis::data::ListSourceNames(path)) {
            strellis::data::TDataTable table;
            strellis::data::LoadSourceFile(path, sheet, table);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
