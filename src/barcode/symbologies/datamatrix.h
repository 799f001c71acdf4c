#pragma once
// Data Matrix ECC 200: every encodation mode chosen by the standard's look-ahead, GS1 mode,
// Reed-Solomon error correction with interleaving and the 30 symbol sizes.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

#include <QVector>

namespace strellis::barcode {

struct TDataMatrixSize {
    int rows;
    int cols;
    int dataCodewords;
    int blockData;  // data codewords per interleaved block
    int blockEcc;   // error-correction codewords per block
    int regionRows; // data regions vertically
    int regionCols; // data regions horizontally
    bool rectangular;
};

class TDataMatrix : public TAbstractBarcode {
public:
    static constexpr int kSizeCount = 30;
    static constexpr int kMaxCodewords = 2200;
    static const TDataMatrixSize kSizes[kSizeCount];

    TDataMatrix();

    // The data text is used as it stands: each character by its code.
    QString GetValidCode(const QString& code) override { return code; }
    void Encode() override;

    // Size index (into kSizes) of a format option value, or -1 for automatic.
    static int FormatIndex(TDataMatrixFormat format);
    // Data codewords of `code` (no padding); empty when the data cannot be encoded.
    QVector<int> EncodeData(const QString& code) const;
    // Size index for a number of data codewords with a preferred size index (-1 = none).
    static int ChooseSize(int codewordCount, int preferredIndex);

    int PreferredSizeIndex = -1;
    bool ForceSquare = true;
    bool GS1Mode = false;
    bool ReaderInitialisation = false;
    TDataMatrixEncoding CurrentEncoding = dmtxASCII;
    TDataMatrixEncoding NextEncoding = dmtxASCII;
    TDataMatrixEncoding LastEncoding = dmtxASCII;

    // Results of the last build.
    QVector<int> Codewords; // data, padding and error correction, in symbol order
    int SizeIndex = -1;
    QVector<QVector<bool>> Matrix;
};

} // namespace strellis::barcode
