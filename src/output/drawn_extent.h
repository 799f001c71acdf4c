#pragma once
// Exact device-space bounds of a drawing, learnt by drawing it onto a paint device that only
// records: used to place a symbol so that its whole extent fits and its module edges fall on
// pixel edges.
#include <QRectF>
#include <QRgb>

#include <functional>

class QPainter;

namespace strellis::output {

struct DrawnExtent {
    QRectF All;  // everything drawn, text included (device pixels)
    QRectF Bars; // the rectangles filled with the bar colour (device pixels)
    // The narrowest and the lowest of those rectangles (device pixels; 0 when there are none):
    // a bar or module is never thinner than one module.
    double MinBarWidth = 0;
    double MinBarHeight = 0;
};

// Runs `draw` on a recording device of `dpi` dots per inch and returns what it covered.
// Rectangles filled with `barColor` are gathered separately as the bars.
DrawnExtent MeasureDrawing(double dpi, QRgb barColor, const std::function<void(QPainter&)>& draw);

} // namespace strellis::output
