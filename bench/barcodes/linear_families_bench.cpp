// Code 39, EAN-13 and GS1 DataBar: building the bar list with our encoders against libzint
// encoding the same data.
#include "barcode/symbologies/code39.h"
#include "barcode/symbologies/databar.h"
#include "barcode/symbologies/ean_upc.h"
#include "zint_run.h"

using namespace strellis::barcode;
using strellis::bench::ZintEncode;

namespace {

const std::string kCode39Data = "STRELLIS-12345 $/+%";
const std::string kEan13Data = "400638133393"; // the check digit is added
const std::string kDataBarData = "0401234567890";
const std::string kDataBarExpandedData = "(01)98898765432106(3202)012345(15)991231";
const std::string kDataBarExpandedZint = "[01]98898765432106[3202]012345[15]991231";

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

void OursCode39(benchmark::State& state) {
    Ours<TCode39>(state, kCode39Data, [](TCode39& e) { e.Extended = false; });
}
void ZintCode39(benchmark::State& state) {
    ZintEncode(state, BARCODE_CODE39, kCode39Data);
}
void OursEan13(benchmark::State& state) {
    Ours<TEan13>(state, kEan13Data, [](TEan13&) {});
}
void ZintEan13(benchmark::State& state) {
    ZintEncode(state, BARCODE_EANX, kEan13Data);
}
void OursDataBar(benchmark::State& state) {
    Ours<TRss14>(state, kDataBarData, [](TRss14&) {});
}
void ZintDataBar(benchmark::State& state) {
    ZintEncode(state, BARCODE_DBAR_OMN, kDataBarData);
}
void OursDataBarExpanded(benchmark::State& state) {
    Ours<TRssExpanded>(state, kDataBarExpandedData, [](TRssExpanded&) {});
}
void ZintDataBarExpanded(benchmark::State& state) {
    ZintEncode(state, BARCODE_DBAR_EXP, kDataBarExpandedZint, -1, 0, GS1_MODE);
}

} // namespace

BENCHMARK(OursCode39);
BENCHMARK(ZintCode39);
BENCHMARK(OursEan13);
BENCHMARK(ZintEan13);
BENCHMARK(OursDataBar);
BENCHMARK(ZintDataBar);
BENCHMARK(OursDataBarExpanded);
BENCHMARK(ZintDataBarExpanded);
