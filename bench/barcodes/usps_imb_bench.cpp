// USPS Intelligent Mail barcode: building the 65 bars from a 31-digit tracking and routing
// code with our encoder against libzint encoding the same data.
#include "barcode/symbologies/usps_imb.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>

using namespace strellis::barcode;

namespace {

const char kImbData[] = "0123456709498765432101234567891";
const char kImbZintData[] = "01234567094987654321-01234567891";

void OursUspsImb(benchmark::State& state) {
    const QString data = QString::fromLatin1(kImbData);
    for (auto _ : state) {
        TUspsOneCode4CB encoder;
        encoder.SetCode(data);
        encoder.MakeBarcode();
        benchmark::DoNotOptimize(encoder.Bars.BarList.data());
    }
}
BENCHMARK(OursUspsImb);

void ZintUspsImb(benchmark::State& state) {
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_USPS_IMAIL;
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(kImbZintData),
                        static_cast<int>(std::strlen(kImbZintData)));
        benchmark::DoNotOptimize(symbol->width);
        ZBarcode_Delete(symbol);
    }
}
BENCHMARK(ZintUspsImb);

} // namespace
