// Fuzzes every encoder through the option record, as a label builds its symbols: the first
// bytes choose the symbology and the options a user can set, the rest is the data (UTF-8, so
// characters beyond Latin-1 reach the Kanji, Chinese and byte paths). A symbol whose bars are
// not finite rectangles of non-negative size is a finding.
#include "barcode/barcode_factory.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>

using namespace strellis::barcode;

namespace {

// A setter may refuse a value (it raises and keeps the old one); the build goes on.
template <typename Set> void Try(Set set) {
    try {
        set();
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6)
        return 0;
    const uint8_t* o = data;
    TBarcodeFactory factory;
    Try([&] {
        factory.SetBarcodeSymbology(static_cast<TBarcodeSymbology>(o[0] % kSymbologyCount));
    });
    Try([&] { factory.SetAddChecksum(o[1] & 1); });
    Try([&] { factory.SetExtended(o[1] & 2); });
    Try([&] { factory.SetEncodeCtrlCode(o[1] & 4); });
    Try([&] { factory.SetMaxiCodeProcessTilde(o[1] & 8); });
    Try([&] { factory.SetDataMatrixProcessTilde(o[1] & 16); });
    Try([&] { factory.SetDataMatrixGS1Mode(o[1] & 32); });
    Try([&] { factory.SetPdf417Truncated(o[1] & 64); });
    Try([&] { factory.SetPdf417Micro(o[1] & 128); });
    Try([&] {
        factory.SetQRCodeErrorCorrectionLevel(static_cast<TQRCodeErrorCorrectionLevel>(o[2] % 4));
    });
    Try([&] { factory.SetQRCodeEncoding(static_cast<TQRCodeEncoding>((o[2] >> 2) % 5)); });
    Try([&] { factory.SetCode128CharSet(static_cast<TCode128CodeSet>((o[2] >> 5) % 4)); });
    Try([&] { factory.SetQRCodeVersion(static_cast<TQRCodeVersion>(o[3] % 41)); });
    Try([&] { factory.SetDataMatrixFormat(static_cast<TDataMatrixFormat>(o[3] % 31)); });
    Try([&] { factory.SetAztecCodeFormat(static_cast<TAztecCodeFormat>(o[3] % 37)); });
    Try([&] { factory.SetMicroPdf417Version(static_cast<TMicroPdf417Version>(o[3] % 35)); });
    Try([&] { factory.SetPdf417Columns(o[4] % 31); });
    Try([&] { factory.SetPdf417ErrorCorrection(static_cast<TPdf417ErrorCorrection>(o[4] % 9)); });
    Try([&] { factory.SetDataMatrixEncoding(static_cast<TDataMatrixEncoding>(o[4] % 9)); });
    Try([&] { factory.SetAztecCodeErrorCorrection(o[4] % 100); });
    Try([&] { factory.SetMaxiCodeMode(static_cast<TMaxiCodeModes>(o[5] % 5)); });
    Try([&] { factory.SetCode16kMode(static_cast<TCode16kMode>((o[5] >> 3) % 3)); });
    Try([&] { factory.SetEanUpcSupplement(static_cast<TSupplement>((o[5] >> 5) % 3)); });
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data + 6),
                                           static_cast<qsizetype>(size - 6));
    Try([&] { factory.SetCode(code); });
    factory.Update();
    for (const TBar& bar : factory.Bars.BarList)
        if (!std::isfinite(bar.FOffsetX) || !std::isfinite(bar.FOffsetY) ||
            !std::isfinite(bar.FBarWidth) || !std::isfinite(bar.FBarHeight) || bar.FBarWidth < 0 ||
            bar.FBarHeight < 0)
            std::abort();
    return 0;
}
