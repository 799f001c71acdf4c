// PDF417: building a symbol of 500 bytes of text at error-correction level 5 with our encoder
// against libzint.
#include "barcode/symbologies/pdf417.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

using namespace strellis::barcode;

namespace {

const std::string kPdf417Text = [] {
    std::string text;
    for (int i = 0; text.size() < 500; ++i)
        text += "Shipment " + std::to_string(i * 7919) + " to Dock " + std::to_string(i % 12) +
                ", Pallet-" + std::to_string(i) + "; ";
    return text.substr(0, 500);
}();

void OursPdf417Level5(benchmark::State& state) {
    const QString text = QString::fromStdString(kPdf417Text);
    for (auto _ : state) {
        TPDF417 encoder;
        encoder.Pdf417ErrorCorrectionLevel = 5;
        encoder.SetCode(text);
        encoder.MakeBarcode();
        benchmark::DoNotOptimize(encoder.Bars.BarList.data());
    }
}

void ZintPdf417Level5(benchmark::State& state) {
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_PDF417;
        symbol->option_1 = 5; // error-correction level
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(kPdf417Text.data()),
                        static_cast<int>(kPdf417Text.size()));
        benchmark::DoNotOptimize(symbol->width);
        ZBarcode_Delete(symbol);
    }
}

} // namespace

BENCHMARK(OursPdf417Level5);
BENCHMARK(ZintPdf417Level5);
