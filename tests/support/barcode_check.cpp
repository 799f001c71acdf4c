#include "support/barcode_check.h"

#include <QDir>
#include <QPainter>

#include <ZXing/ReadBarcode.h>
#include <zint.h>

#include <cmath>
#include <cstring>

namespace strellis::testing {

QImage RenderBars(const barcode::TBars& bars, double moduleWidth, int pixelsPerModule,
                  int quietModules) {
    const barcode::TGPSizeF size = bars.BarsSize();
    const double scale = pixelsPerModule / moduleWidth; // pixels per inch
    double left = 0, top = 0;
    if (!bars.BarList.isEmpty()) {
        left = bars.BarList.first().FOffsetX;
        top = bars.BarList.first().FOffsetY;
        for (const auto& bar : bars.BarList) {
            left = std::min(left, bar.FOffsetX);
            top = std::min(top, bar.FOffsetY);
        }
    }
    const int quiet = quietModules * pixelsPerModule;
    const int width = static_cast<int>(std::ceil(size.Width * scale)) + 2 * quiet;
    const int height = static_cast<int>(std::ceil(size.Height * scale)) + 2 * quiet;
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const auto& bar : bars.BarList) {
        if (!bar.FIsBlackBar)
            continue;
        const double x0 = std::round((bar.FOffsetX - left) * scale) + quiet;
        const double y0 = std::round((bar.FOffsetY - top) * scale) + quiet;
        const double x1 = std::round((bar.FOffsetX - left + bar.FBarWidth) * scale) + quiet;
        const double y1 = std::round((bar.FOffsetY - top + bar.FBarHeight) * scale) + quiet;
        painter.drawRect(QRectF(x0, y0, x1 - x0, y1 - y0));
    }
    return image;
}

Decoded DecodeImage(const QImage& source, const std::string& formats) {
    const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                          static_cast<int>(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    if (!formats.empty())
        hints.setFormats(ZXing::BarcodeFormatsFromString(formats));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Decoded decoded;
    decoded.ok = result.isValid();
    if (decoded.ok) {
        decoded.format = ZXing::ToString(result.format());
        decoded.text = result.text();
        const auto& bytes = result.bytes();
        decoded.bytes.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return decoded;
}

QStringList ZintModules(int zintSymbology, const std::string& data,
                        const zint_symbol_config& config) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = zintSymbology;
    symbol->option_1 = config.option1;
    symbol->option_2 = config.option2;
    symbol->option_3 = config.option3;
    symbol->input_mode = config.input_mode;
    symbol->show_hrt = config.show_hrt;
    QStringList rows;
    const int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                                   static_cast<int>(data.size()));
    if (rc < ZINT_ERROR) {
        for (int r = 0; r < symbol->rows; ++r) {
            QString row;
            for (int c = 0; c < symbol->width; ++c) {
                const int byte = symbol->encoded_data[r][c / 8];
                row += ((byte >> (c % 8)) & 1) ? QLatin1Char('1') : QLatin1Char('0');
            }
            rows.append(row);
        }
    }
    ZBarcode_Delete(symbol);
    return rows;
}

QString SaveArtifact(const QImage& image, const QString& name) {
    QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
    const QString path = QStringLiteral(STRELLIS_TEST_ARTIFACTS "/") + name;
    image.save(path);
    return path;
}

} // namespace strellis::testing
