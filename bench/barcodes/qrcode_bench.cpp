// QR Code and Data Matrix: building the module squares with our encoders against libzint
// encoding the same data.
#include "barcode/symbologies/datamatrix.h"
#include "barcode/symbologies/qrcode.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

using namespace strellis::barcode;

namespace {

const std::string kShortUrl = "https://example.org/label?gtin=04006381333931&lot=A12B";
const std::string kLongText = [] {
    std::string text;
    for (int i = 0; text.size() < 1000; ++i)
        text += "Strellis label " + std::to_string(i * 7919) + "; ";
    return text.substr(0, 1000);
}();
const std::string kDataMatrixText = "Lot 12345678 EXP 2026-12 SERIAL ABCDEFGHIJ 0123456789";

void OursQR(benchmark::State& state, const std::string& data, int level) {
    const QString text = QString::fromStdString(data);
    for (auto _ : state) {
        TQRCode encoder;
        encoder.QRCodeErrorCorrectionLevel = level;
        encoder.SetCode(text);
        encoder.MakeBarcode();
        benchmark::DoNotOptimize(encoder.Bars.BarList.data());
    }
}

void Zint(benchmark::State& state, int symbology, const std::string& data, int option1) {
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = symbology;
        symbol->option_1 = option1;
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
        benchmark::DoNotOptimize(symbol->width);
        ZBarcode_Delete(symbol);
    }
}

void OursDataMatrix(benchmark::State& state, const std::string& data) {
    const QString text = QString::fromStdString(data);
    for (auto _ : state) {
        TDataMatrix encoder;
        encoder.SetCode(text);
        encoder.MakeBarcode();
        benchmark::DoNotOptimize(encoder.Bars.BarList.data());
    }
}

void OursQRShortM(benchmark::State& state) {
    OursQR(state, kShortUrl, 1);
}
void ZintQRShortM(benchmark::State& state) {
    Zint(state, BARCODE_QRCODE, kShortUrl, 2);
}
void OursQRLongL(benchmark::State& state) {
    OursQR(state, kLongText, 0);
}
void ZintQRLongL(benchmark::State& state) {
    Zint(state, BARCODE_QRCODE, kLongText, 1);
}
void OursDataMatrixShort(benchmark::State& state) {
    OursDataMatrix(state, kDataMatrixText);
}
void ZintDataMatrixShort(benchmark::State& state) {
    Zint(state, BARCODE_DATAMATRIX, kDataMatrixText, -1);
}
void OursDataMatrixLong(benchmark::State& state) {
    OursDataMatrix(state, kLongText);
}
void ZintDataMatrixLong(benchmark::State& state) {
    Zint(state, BARCODE_DATAMATRIX, kLongText, -1);
}

} // namespace

BENCHMARK(OursQRShortM);
BENCHMARK(ZintQRShortM);
BENCHMARK(OursQRLongL);
BENCHMARK(ZintQRLongL);
BENCHMARK(OursDataMatrixShort);
BENCHMARK(ZintDataMatrixShort);
BENCHMARK(OursDataMatrixLong);
BENCHMARK(ZintDataMatrixLong);
