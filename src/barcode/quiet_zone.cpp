#include "barcode/quiet_zone.h"

namespace strellis::barcode {

int QuietZoneModules(TBarcodeSymbology symbology) {
    switch (symbology) {
    case bsEan13:
    case bsIsbn:
        return 11;
    case bsUpcA:
    case bsUpcE:
        return 9;
    case bsEan8:
        return 7;
    case bsEanUpcAddOn2:
    case bsEanUpcAddOn5:
        return 5;
    case bsQRCode:
        return 4;
    case bsPdf417:
    case bsAztec:
    case bsDataMatrix:
    case bsSemacode:
    case bsMaxiCode:
    case bsGridMatrix:
        return 2;
    case bsGS1DataBar:
    case bsGS1DataBarStacked:
    case bsGS1DataBarStackedOmnidirectional:
    case bsGS1DataBarLimited:
    case bsGS1DataBarExpanded:
    case bsGS1DataBarExpandedStacked:
        return 1;
    default:
        return 10;
    }
}

TQuietZones QuietZonesOf(TBarcodeSymbology symbology) {
    switch (symbology) {
    case bsEan13:
    case bsIsbn:
        return {11, 7};
    case bsUpcE:
        return {9, 7};
    default: {
        const int modules = QuietZoneModules(symbology);
        return {modules, modules};
    }
    }
}

bool QuietZoneOnAllSides(TBarcodeSymbology symbology) {
    switch (symbology) {
    case bsPdf417:
    case bsAztec:
    case bsDataMatrix:
    case bsSemacode:
    case bsQRCode:
    case bsMaxiCode:
    case bsGridMatrix:
        return true;
    default:
        return false;
    }
}

} // namespace strellis::barcode
