#pragma once
// How one printer really prints: its resolution, the offsets and scale that put the print where
// the label is, and the settings label printers take. Kept per printer (a print-system queue or
// a raw address such as socket://host:9100), never per design.

#include <QString>

namespace strellis {

// How the printer finds the next label.
enum class TMediaKind { Gap, BlackMark, Continuous };

// What the printer is sent: a PDF through the print system, or ZPL II (a 1-bit picture of
// each label) through a raw socket, a raw queue or a file.
enum class TPrinterLanguage { Driver, Zpl };

struct TPrinterProfile {
    QString Printer;      // queue name or raw address the profile belongs to
    double OffsetXmm = 0; // moves the print right (negative: left)
    double OffsetYmm = 0; // moves the print down (negative: up)
    double ScaleX = 1.0;  // scale correction, 1 = none
    double ScaleY = 1.0;
    int Dpi = 0;                   // native resolution; 0 when unknown (vector output)
    static constexpr int kPrinterDefault = -1000;
    int Darkness = kPrinterDefault; // ZPL ^MD, -30..30; kPrinterDefault leaves the printer's own
    int Speed = kPrinterDefault;    // ZPL ^PR, inches a second 1..14; kPrinterDefault as above
    int BarReductionDots = 0;       // dots taken off every dark bar (print gain)
    TMediaKind Media = TMediaKind::Gap;
    TPrinterLanguage Language = TPrinterLanguage::Driver;
    QString DefaultStock; // catalogue name of the stock loaded in the printer, empty if none

    bool operator==(const TPrinterProfile&) const = default;
};

} // namespace strellis
