#pragma once
// Drawing a document for the element tests: the label on white at a given resolution and zoom.

#include "model/document.h"
#include "layout/page_options.h"

#include <QImage>

#include <optional>

namespace strellis::testing {

inline QImage RenderDocument(TDocument& doc, double width, double height, double dpi = 96,
                             float zoom = 1.0f) {
    const double perInch = ConvertUnit(doc.UnitType(), Inch, 1.0f);
    const int w = int(width * perInch * dpi * zoom + 0.5),
              h = int(height * perInch * dpi * zoom + 0.5);
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    doc.PageOptions()->SetLabelWidth(width);
    doc.PageOptions()->SetLabelHeight(height);
    TGPGraphics g(&image);
    g.SetPageUnit(GdiPageUnit(doc.UnitType()));
    g.SetPageScale(zoom);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    doc.Draw(g);
    return image;
}

// Bounding box of the pixels darker than mid grey, or nothing when there are none.
inline std::optional<QRect> InkBounds(const QImage& image, QRect within = QRect()) {
    if (within.isNull())
        within = image.rect();
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    if (r < 0)
        return std::nullopt;
    return QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace strellis::testing
