#include "graphics/units.h"

namespace strellis {

namespace {

float gPixelsPerInch = 96.0f;

// Device pixels per one unit of the given page unit.
float PixelsPerUnit(TUnitType unit) {
    switch (unit) {
    case Millimeter:
    case Centimeter:
        return gPixelsPerInch / 25.4f;
    case Pt:
        return gPixelsPerInch / 72.0f;
    case Pixel:
        return 1.0f;
    case Inch:
    default:
        return gPixelsPerInch;
    }
}

} // namespace

float ScreenPixelsPerInch() {
    return gPixelsPerInch;
}

void SetScreenPixelsPerInch(float pixelsPerInch) {
    if (pixelsPerInch > 0)
        gPixelsPerInch = pixelsPerInch;
}

float ConvertUnit(TUnitType from, TUnitType to, float value) {
    if (from == to)
        return value;
    const float device = value * PixelsPerUnit(from);
    return device / PixelsPerUnit(to);
}

} // namespace strellis
