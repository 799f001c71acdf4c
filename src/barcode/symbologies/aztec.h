#pragma once
// Aztec Code (ISO/IEC 24778): compact and full-range symbols and Aztec runes.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

#include <QByteArray>
#include <QVector>

#include <optional>

namespace strellis::barcode {

// One built Aztec symbol as a square of modules (true = dark), row by row.
struct TAztecSymbol {
    bool Compact = true;
    int Layers = 0;        // 0 for a rune
    int DataCodewords = 0; // data codewords after bit stuffing
    int CodewordSize = 0;  // bits per codeword
    int Size = 0;          // side in modules
    QVector<QVector<bool>> Modules;
};

class TAztecCode : public TAbstractBarcode {
public:
    TAztecCode();

    int AztecCorrectionLevel = 1;
    TAztecCodeFormat AztecFormat = aztkAuto;
    int CodeRune = -1;
    double AztecModuleSize = 0.0417;
    int InputMode = 1;
    int Rows = 0; // side of the last built symbol in modules (0 = none)

    QString GetValidCode(const QString& code) override;
    void Encode() override;

    // Data bytes of a text: input mode 1 reads the UTF-8 lead pairs 194/195 + x as one
    // Latin-1 character, other characters up to 255 as they are. Empty when a character
    // cannot be taken.
    std::optional<QByteArray> ReadData(const QString& text) const;
    // The encoded bit string of some bytes ('0'/'1'), or empty when the data is too long.
    static QString EncodeBits(const QByteArray& data);
    // Builds the symbol of a bit string, or nothing when it does not fit.
    std::optional<TAztecSymbol> BuildSymbol(const QString& bits) const;
    // An Aztec rune (11 x 11) for a value 0-255.
    static TAztecSymbol BuildRune(int value);

    // Data capacity in bits of a symbol at an error-correction level 1-4.
    static int CapacityBits(bool compact, int layers, int level);
    // Layers and compactness named by a preferred size (nothing for aztkAuto).
    static std::optional<std::pair<bool, int>> FormatSize(TAztecCodeFormat format);
};

} // namespace strellis::barcode
