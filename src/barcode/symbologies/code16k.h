#pragma once
// Code 16K: a stacked symbol of 2 to 16 rows of five Code 128 symbol characters.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

namespace strellis::barcode {

class TCode16k : public TAbstractBarcode {
public:
    TCode16k();

    void Encode() override;
    bool IsCodeValid(const QString& code) const override;
    QString GetValidCode(const QString& code) override;

    // Finishes row `line` (draws its separator) and starts the next; returns line + 1.
    int AddNewLine(int line);

    TCode16kMode Code16kMode = c16kMode0;
    int Lines = 0;            // rows built
    double LineHeight = 0.02; // separator bar thickness, inch
    // Symbol character values of the last build: mode character, data, pads, two checks.
    QVector<int> Values;

    static constexpr int kMaxRows = 16;

private:
    double FCurrentBottom = 0;
    double FRowStartX = 0.1;
};

} // namespace strellis::barcode
