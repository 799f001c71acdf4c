// Aztec Code: building a symbol of 200 bytes of text with our encoder against libzint.
#include "barcode/symbologies/aztec.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

using namespace strellis::barcode;

namespace {

const std::string kAztecText = [] {
    std::string text;
    for (int i = 0; text.size() < 200; ++i)
        text += "Aztec label " + std::to_string(i * 104729) + ", lot A" + std::to_string(i) + "; ";
    return text.substr(0, 200);
}();

void OursAztec200(benchmark::State& state) {
    const QString text = QString::fromStdString(kAztecText);
    for (auto _ : state) {
        TAztecCode encoder;
        encoder.AztecCorrectionLevel = 2;
        encoder.SetCode(text);
        encoder.MakeBarcode();
        benchmark::DoNotOptimize(encoder.Bars.BarList.data());
    }
}

void ZintAztec200(benchmark::State& state) {
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_AZTEC;
        symbol->option_1 = 2; // 23 % + 3 check words, the nearest to our level 2
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(kAztecText.data()),
                        static_cast<int>(kAztecText.size()));
        benchmark::DoNotOptimize(symbol->width);
        ZBarcode_Delete(symbol);
    }
}

} // namespace

BENCHMARK(OursAztec200);
BENCHMARK(ZintAztec200);
