#pragma once
// Internal: lays a string out at a reference font size and places its lines in a box.

#include "graphics/gp.h"

#include <QTextLayout>

#include <memory>
#include <vector>

namespace strellis::detail {

// Font pixel size at which text is laid out; results are scaled to the em size asked for.
constexpr double kTextReferenceSize = 100.0;

struct TextBlock {
    QString text; // line breaks turned into line separators
    std::unique_ptr<QTextLayout> layout;
    std::vector<QTextLine> lines;
    std::vector<QPointF> offsets; // top-left of each line, reference units, relative to the box
    double height = 0;
    double width = 0; // widest line
    double boxW = 0;
    double boxH = 0;
};

// Lays `text` out for a box of `boxW` x `boxH` reference units (0 = unbounded).
TextBlock LayoutText(const QString& text, const QFont& font, double boxW, double boxH,
                     const TGPStringFormat& format);

} // namespace strellis::detail
