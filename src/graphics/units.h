#pragma once
// Document units and their conversion. Lengths convert through device pixels in single
// precision: 1 inch = 25.4 mm = 72 pt = ScreenPixelsPerInch() pixels. A Centimeter document
// holds millimetres.

namespace strellis {

enum TUnitType { Inch, Millimeter, Centimeter, Pt, Pixel };

// Pixels per inch of the screen; 96 when no screen tells otherwise, so headless runs agree.
float ScreenPixelsPerInch();
void SetScreenPixelsPerInch(float pixelsPerInch);

// Converts a length between units in single precision; equal units return the value unchanged.
// A unit value outside the five counts as Inch.
float ConvertUnit(TUnitType from, TUnitType to, float value);

} // namespace strellis
