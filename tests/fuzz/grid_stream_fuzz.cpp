// Fuzzes the readers of the stored data table: the grid stream and the older text layout.
#include "data/data_table.h"

#include <QByteArray>

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        strellis::data::TDataTable table;
        table.LoadGridStream(bytes);
    } catch (const std::exception&) {
    }
    try {
        strellis::data::TDataTable table;
        table.LoadOldTextLayout(bytes);
    } catch (const std::exception&) {
    }
    return 0;
}
