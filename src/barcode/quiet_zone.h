#pragma once
// The clear space a symbology needs around its bars, in module widths: the default margin of
// a drawn symbol and what the pre-flight check keeps free of other ink.
#include "barcode/barcode_defines.h"

namespace strellis::barcode {

// The widest quiet zone the symbology needs on any side, in module widths.
int QuietZoneModules(TBarcodeSymbology symbology);

// The quiet zones before the first bar and after the last, in module widths (EAN and UPC
// need less after their bars than before).
struct TQuietZones {
    int Before = 10;
    int After = 10;
};
TQuietZones QuietZonesOf(TBarcodeSymbology symbology);

// True for the matrix and stacked symbologies that need the quiet zone above and below too;
// linear symbols need it only before and after the bars.
bool QuietZoneOnAllSides(TBarcodeSymbology symbology);

} // namespace strellis::barcode
