#pragma once
// Test helpers for barcodes: draw a bar list to an image, decode images with zxing-cpp, and
// get a reference module pattern from libzint.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_x.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>

namespace strellis::testing {

// Draws the dark bars of `bars` black on white, `pixelsPerModule` pixels per `moduleWidth`
// (inches), with `quietModules` light modules on every side.
QImage RenderBars(const barcode::TBars& bars, double moduleWidth, int pixelsPerModule = 4,
                  int quietModules = 10);

struct Decoded {
    bool ok = false;
    std::string format; // zxing-cpp's format name, e.g. "Code128"
    std::string text;   // decoded text (UTF-8)
    std::string bytes;  // raw bytes of the content
};

// Decodes one barcode of the image with zxing-cpp (formats: zxing-cpp names joined by '|',
// empty = any). Uses the "try harder" settings.
Decoded DecodeImage(const QImage& image, const std::string& formats = {});

// Module rows of a libzint symbol (1 dark, 0 light), or an empty list when zint fails.
// `configure` may set further fields of the zint_symbol before encoding.
struct zint_symbol_config {
    int option1 = -1;
    int option2 = 0;
    int option3 = 0;
    int input_mode = 0; // DATA_MODE
    int show_hrt = 0;
};
QStringList ZintModules(int zintSymbology, const std::string& data,
                        const zint_symbol_config& config = {});

// Writes an image to the test artifact folder (for a person to look at) and returns its path.
QString SaveArtifact(const QImage& image, const QString& name);

// Draws a barcode component as DrawOnCanvas draws it, at `dpi`, on white with `quietInches`
// of light margin on every side (inline so that only users of the component link it).
inline QImage RenderComponent(barcode::TBarcodeX& component, double dpi = 300,
                              double quietInches = 0.25, double scale = 1.0) {
    const QSizeF size = component.GetFullDrawingSize() * scale;
    const int width =
        std::max(1, static_cast<int>(std::ceil((size.width() + 2 * quietInches) * dpi)));
    const int height =
        std::max(1, static_cast<int>(std::ceil((size.height() + 2 * quietInches) * dpi)));
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    const double unit = component.Options().ToInch(1.0); // inches per BarcodeUnit
    const QPointF pos(quietInches / unit, quietInches / unit);
    component.DrawWhole(&painter, pos, scale);
    painter.end();
    return image;
}

} // namespace strellis::testing
