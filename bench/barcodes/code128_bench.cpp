// Code 128 and GS1-128: building the bar list with our encoders against libzint encoding the
// same data.
#include "barcode/barcode_factory.h"
#include "barcode/symbologies/code128.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>

using namespace strellis::barcode;

namespace {

const char kCode128Data[] = "Strellis-Label-12345"; // 20 characters
const char kGs1Data[] = "(01)12345678901231(10)ABC123(21)XYZ";
const char kGs1ZintData[] = "[01]12345678901231[10]ABC123[21]XYZ";

void OursCode128(benchmark::State& state) {
    const QString data = QString::fromLatin1(kCode128Data);
    for (auto _ : state) {
        TCode128 encoder;
        encoder.SetCode(data);
        encoder.MakeBarcode();
        benchmark::DoNotOptimize(encoder.Bars.BarList.data());
    }
}
BENCHMARK(OursCode128);

// The whole option-record build, as the component runs it before drawing.
void OursCode128Factory(benchmark::State& state) {
    TBarcodeFactory factory;
    factory.SetBarcodeSymbology(bsCode128);
    factory.SetCode(QString::fromLatin1(kCode128Data));
    for (auto _ : state) {
        factory.Update();
        benchmark::DoNotOptimize(factory.Bars.BarList.data());
    }
}
BENCHMARK(OursCode128Factory);

void ZintCode128(benchmark::State& state) {
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_CODE128;
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(kCode128Data),
                        static_cast<int>(std::strlen(kCode128Data)));
        benchmark::DoNotOptimize(symbol->width);
        ZBarcode_Delete(symbol);
    }
}
BENCHMARK(ZintCode128);

void OursGs1_128(benchmark::State& state) {
    const QString data = QString::fromLatin1(kGs1Data);
    for (auto _ : state) {
        TUccEan128 encoder;
        encoder.SetCode(data);
        encoder.MakeBarcode();
        benchmark::DoNotOptimize(encoder.Bars.BarList.data());
    }
}
BENCHMARK(OursGs1_128);

void ZintGs1_128(benchmark::State& state) {
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_GS1_128;
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(kGs1ZintData),
                        static_cast<int>(std::strlen(kGs1ZintData)));
        benchmark::DoNotOptimize(symbol->width);
        ZBarcode_Delete(symbol);
    }
}
BENCHMARK(ZintGs1_128);

} // namespace
