// Fuzzes the .xls format scan (compound file and BIFF records, read in this process); FreeXL
// itself runs in a child process that a fault there only ends, so it is left out: a fork per
// input would make the run far too slow to find anything.
#include "data/sources/data_source.h"
#include "data/sources/xls_formats.h"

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
    // Sheet names of the seed workbooks.
    for (const char* sheet : {"Products", "Other", "Prices"}) {
        try {
            const strellis::data::XlsNumberFormats formats(path, QString::fromLatin1(sheet));
            for (quint32 row = 0; row < 8; ++row)
                for (quint32 col = 0; col < 8; ++col)
                    (void)formats.Format(1.5 + row - col * 1000.25, row, col);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
