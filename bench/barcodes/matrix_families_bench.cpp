// MaxiCode, Grid Matrix and MicroPDF417: building the symbol with our encoders against
// libzint encoding the same data.
#include "barcode/symbologies/gridmatrix.h"
#include "barcode/symbologies/maxicode.h"
#include "barcode/symbologies/pdf417.h"
#include "zint_run.h"

using namespace strellis::barcode;
using strellis::bench::ZintEncode;

namespace {

const std::string kMaxiCodeData = "Strellis shipping label 0123456789 ABCDEFGHIJ parcel 42";
const std::string kGridMatrixData =
    "Strellis Grid Matrix label 2026-12 LOT 12345678 SERIAL ABCDEFGH";
const std::string kMicroPdf417Data = "Lot 12345678 EXP 2026-12 SERIAL ABCDEFGHIJ";

template <typename Encoder, typename Setup>
void Ours(benchmark::State& state, const std::string& data, Setup setup) {
    const QString text = QString::fromStdString(data);
    for (auto _ : state) {
        Encoder encoder;
        setup(encoder);
        encoder.SetCode(text);
        encoder.MakeBarcode();
        benchmark::DoNotOptimize(encoder.Bars.BarList.data());
    }
}

void OursMaxiCodeMode4(benchmark::State& state) {
    Ours<TMaxiCode>(state, kMaxiCodeData, [](TMaxiCode& e) { e.Mode = 4; });
}
void ZintMaxiCodeMode4(benchmark::State& state) {
    ZintEncode(state, BARCODE_MAXICODE, kMaxiCodeData, 4);
}
void OursGridMatrix(benchmark::State& state) {
    Ours<TGridMatrix>(state, kGridMatrixData, [](TGridMatrix&) {});
}
void ZintGridMatrix(benchmark::State& state) {
    ZintEncode(state, BARCODE_GRIDMATRIX, kGridMatrixData);
}
void OursMicroPdf417(benchmark::State& state) {
    Ours<TPDF417>(state, kMicroPdf417Data, [](TPDF417& e) { e.PDF417Micro = true; });
}
void ZintMicroPdf417(benchmark::State& state) {
    ZintEncode(state, BARCODE_MICROPDF417, kMicroPdf417Data);
}

} // namespace

BENCHMARK(OursMaxiCodeMode4);
BENCHMARK(ZintMaxiCodeMode4);
BENCHMARK(OursGridMatrix);
BENCHMARK(ZintGridMatrix);
BENCHMARK(OursMicroPdf417);
BENCHMARK(ZintMicroPdf417);
