#pragma once
// PDF417 (ISO/IEC 15438) and its MicroPDF417 form (ISO/IEC 24728).

#include "barcode/abstract_barcode.h"

#include <QVector>

#include <vector>

namespace strellis::barcode {

class TPDF417 : public TAbstractBarcode {
public:
    TPDF417();

    void Encode() override;
    QString GetValidCode(const QString& code) override;

    int Pdf417Columns = 0; // data columns, 0 = automatic
    int Pdf417Rows = 0;    // rows of the built symbol
    bool Pdf417Truncated = false;
    int Pdf417CompactionType = 0;
    int Pdf417ErrorCorrectionLevel = -1; // 0-8; below 0 = chosen from the data size
    bool PDF417Micro = false;

    // Run of bytes of one compaction mode.
    enum TSegmentMode { smText, smByte, smNumeric };
    struct TSegment {
        int Length;
        TSegmentMode Mode;
    };

    // Segments of the data after both smoothing passes.
    static QVector<TSegment> Segments(const QByteArray& data);
    // Data codewords of the whole data (without length descriptor or padding); empty when the
    // data is empty or exceeds the codeword buffer.
    static QVector<int> DataCodewords(const QByteArray& data);
    // Reed-Solomon check codewords over GF(929) for `count` check codewords.
    static QVector<int> ErrorCorrection(const QVector<int>& codewords, int count);
    // The level chosen when none is set: the recommended minimum for the data size.
    static int AutomaticLevel(int dataCodewords);

    // Codewords of the last PDF417 build (length descriptor, data, padding, check codewords).
    QVector<int> SymbolCodewords;
    int MicroVariant = 0; // 1-34 after a MicroPDF417 build

private:
    void EncodePdf417(const QVector<int>& data);
    void EncodeMicro(const QVector<int>& data);
    // Adds the dark modules of one row given as bar-space widths starting with a bar.
    void AddRowModules(const std::vector<int>& widths, int row, int rowCount);
};

} // namespace strellis::barcode
