// Fuzzes the streamed delimited-text reader, with and without the kept headers.
#include "data/sources/text_source.h"

#include <QBuffer>

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool keepHeaders : {false, true}) {
        QBuffer buffer;
        buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        buffer.open(QIODevice::ReadOnly);
        try {
            strellis::data::TDataTable table;
            strellis::data::LoadDelimitedStream(buffer, QStringLiteral("fuzz.csv"), table,
                                                keepHeaders);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
