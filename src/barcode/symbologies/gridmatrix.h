#pragma once
// Grid Matrix (GB/T 27766, AIMD014): Chinese-capable matrix symbol of 6 x 6 macromodules.

#include "barcode/abstract_barcode.h"

#include <QVector>

#include <optional>
#include <vector>

namespace strellis::barcode {

class TGridMatrix : public TAbstractBarcode {
public:
    TGridMatrix();

    int InputMode = 0;
    // Version (1-13) and error-correction level (1-5) to use instead of the automatic
    // choice; 0 = automatic.
    int FixedVersion = 0;
    int FixedLevel = 0;

    // Results of the last build (0 when nothing was built).
    int UsedVersion = 0;
    int UsedLevel = 0;
    int Side = 0;

    QString GetValidCode(const QString& code) override;
    void Encode() override;

    // Input values of a text: characters below 256 give their byte, others their GB 2312
    // double-byte value. Nothing when a character is not in GB 2312.
    static std::optional<QVector<int>> InputValues(const QString& text);
    // The data bit string ('0'/'1', padded to whole 7-bit codewords).
    static QString EncodeBits(const QVector<int>& values);
    // Data codeword capacity of a version (1-13) at a level (1-5).
    static int DataCapacity(int version, int level);
    // Module rows (true = dark) of a symbol for a bit string, or nothing when it does not fit.
    std::optional<QVector<QVector<bool>>> BuildGrid(const QString& bits);

private:
    // The same from bits as 0/1 bytes into `cells` (Side x Side, row by row, 1 = dark).
    bool BuildCells(const std::vector<char>& bits, std::vector<char>& cells);
};

} // namespace strellis::barcode
