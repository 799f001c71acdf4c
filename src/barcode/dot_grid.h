#pragma once
// Symbols on a printer's dot grid. While a TDotGridScope lives on a thread, symbols drawn there
// are laid on the device's pixels, as for a raster picture or a label printer whose dots are
// those pixels: every module is a whole number of dots (the symbol grows or shrinks a little to
// make it so), module edges fall on dot edges, quiet zones are whole modules, bars are filled
// without smoothing, and each dark bar of a linear symbol is `barReductionDots` dots narrower
// (print gain).

namespace strellis::barcode {

class TBarcodeFactory;
class TBarList;

class TDotGridScope {
public:
    explicit TDotGridScope(int barReductionDots = 0);
    ~TDotGridScope();
    TDotGridScope(const TDotGridScope&) = delete;
    TDotGridScope& operator=(const TDotGridScope&) = delete;

private:
    bool FWasActive;
    int FWasReduction;
};
bool DotGridActive();
// Dots taken off each dark bar while the grid is active.
int DotGridBarReduction();

// Whole dots a module `moduleInch` wide takes on a `dpi` grid: the nearest, at least one.
int ModuleDots(double moduleInch, double dpi);

// The module width (X dimension) of a built symbol, in inches.
double ModuleWidthOf(const TBarcodeFactory& factory);

// The narrowest module of a bar list (inches; its narrowest bar or space, 0 when empty) and
// its lowest one.
double NarrowestModule(const TBarList& bars);
double LowestModule(const TBarList& bars);

} // namespace strellis::barcode
