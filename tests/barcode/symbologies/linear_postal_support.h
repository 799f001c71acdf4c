#pragma once
// Helpers for the discrete linear and postal symbology tests: build a symbol through the
// option record, read it back with independent decoders, and compare module patterns and
// four-state bar letters with libzint.

#include "barcode/bar_dump.h"
#include "barcode/barcode_factory.h"
#include "support/barcode_check.h"

#include <ZXing/ReadBarcode.h>
#include <zint.h>

#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <ostream>
#include <string>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace strellis::testing {

// Module width used by the tests: a whole number of pixels at the render scale.
inline constexpr double kModule = 0.01;

struct BuiltSymbol {
    barcode::TBars bars;
    QString text; // the option record's human-readable text
};

// Builds `code` through the option record with `kModule` bars and integer ratio 2 (unless the
// configuration changes them).
inline BuiltSymbol
BuildSymbol(barcode::TBarcodeSymbology symbology, const QString& code,
            const std::function<void(barcode::TBarcodeFactory&)>& configure = {}) {
    barcode::TBarcodeFactory factory;
    factory.BarcodeSymbology = symbology;
    factory.Code = code;
    factory.RealEncodingCode = code;
    factory.BarWidth = kModule;
    factory.BarRatio = 2;
    factory.BarHeight = 0.3;
    if (configure)
        configure(factory);
    factory.Update();
    return {factory.Bars, factory.DefaultHumanReadableText};
}

// The single module row of a linear symbol ("" when empty or not one row).
inline QString ModuleRow(const barcode::TBars& bars, double module = kModule) {
    const QStringList rows = barcode::DumpModules(bars, module);
    return rows.size() == 1 ? rows.first() : QString();
}

inline QString ZintRow(int symbology, const std::string& data,
                       const zint_symbol_config& config = {}) {
    // zint may count a light module after the last bar; it is not part of the bars.
    const QStringList rows = ZintModules(symbology, data, config);
    QString row = rows.isEmpty() ? QString() : rows.first();
    while (row.endsWith(QLatin1Char('0')))
        row.chop(1);
    return row;
}

// Decodes with zxing-cpp; Code 39 full ASCII is read as such when `extended` is set.
inline Decoded DecodeLinear(const QImage& source, const std::string& formats,
                            bool extended = false) {
    const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                          static_cast<int>(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setFormats(ZXing::BarcodeFormatsFromString(formats));
    hints.setTryCode39ExtendedMode(extended);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Decoded decoded;
    decoded.ok = result.isValid();
    if (decoded.ok) {
        decoded.format = ZXing::ToString(result.format());
        decoded.text = result.text();
    }
    return decoded;
}

// Reads a saved picture with zbarimg; returns "" when zbarimg is missing or reads nothing.
inline QString ZbarRead(const QString& path) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

inline bool HaveZbar() {
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// Four-state letters of our bars, in bar order: "F" full, "A" ascender, "D" descender,
// "T" tracker, judged from each bar's top and bottom against the thirds of `height`.
inline QString FourStateLetters(const barcode::TBars& bars, double height) {
    QString letters;
    const double eps = height / 100;
    for (const auto& bar : bars.BarList) {
        if (!bar.FIsBlackBar)
            continue;
        const bool ascender = bar.FOffsetY < height / 3 - eps;
        const bool descender = bar.FOffsetY + bar.FBarHeight > 2 * height / 3 + eps;
        letters += ascender ? (descender ? QLatin1Char('F') : QLatin1Char('A'))
                            : (descender ? QLatin1Char('D') : QLatin1Char('T'));
    }
    return letters;
}

// The same letters from libzint's three rows (ascender, tracker, descender).
inline QString ZintFourState(int symbology, const std::string& data,
                             const zint_symbol_config& config = {}) {
    const QStringList rows = ZintModules(symbology, data, config);
    if (rows.size() != 3)
        return {};
    QString letters;
    for (int c = 0; c < rows[1].size(); ++c) {
        if (rows[1][c] != QLatin1Char('1'))
            continue;
        const bool ascender = rows[0][c] == QLatin1Char('1');
        const bool descender = rows[2][c] == QLatin1Char('1');
        letters += ascender ? (descender ? QLatin1Char('F') : QLatin1Char('A'))
                            : (descender ? QLatin1Char('D') : QLatin1Char('T'));
    }
    return letters;
}

} // namespace strellis::testing
