#pragma once
// Draws the whole label onto any canvas at a position and scale, as printed: clipped to the
// label outline, optionally with the outline stroked, without design decorations.

class QPainter;

namespace strellis {

class TDocument;

// (x, y) is where the label's top-left corner goes, in the document's unit; `scale` is the
// page scale (1 = true size; dpi / screen dpi for bitmaps drawn at that resolution). The
// painter's own transform is the device space.
void PaintDocumentToCanvas(TDocument& document, QPainter& canvas, double x, double y, float scale);

} // namespace strellis
