#pragma once
// MaxiCode (ISO/IEC 16023): modes 2 to 6 on the fixed 33 x 30 hexagon grid. The encoder
// stores one rectangle per module (dark and light); the painter draws the dark ones as
// hexagons and adds the bullseye.

#include "barcode/abstract_barcode.h"

#include <QVector>

#include <array>

namespace strellis::barcode {

class TMaxiCode : public TAbstractBarcode {
public:
    static constexpr int kRows = 33;
    static constexpr int kColumns = 30;
    static constexpr double kRowOffset = 0.01732283465; // odd rows are shifted right
    static constexpr double kModuleHeight = 0.0401574803;

    TMaxiCode();

    quint8 Mode = 4;
    QString ZipCode = QStringLiteral("B1050");
    QString CountryCode = QStringLiteral("056");
    QString ServiceClass = QStringLiteral("999");
    bool HandleTilde = false;

    quint8 GetSymbolCount() const { return FSymbolCount; }
    void SetSymbolCount(int value);
    quint8 GetSymbolIndex() const { return FSymbolIndex; }
    void SetSymbolIndex(int value);
    double GetRatio() const { return FRatio; }
    void SetRatio(double value);

    QString GetValidCode(const QString& code) override;
    void Encode() override;

    // The 144 codewords of the last build (primary data and check words, then the two
    // interleaved secondary blocks), empty when nothing was built.
    QVector<int> Codewords;
    // Mode actually used by the last build (2 becomes 3 for a non-numeric postal code).
    int UsedMode = 0;
    // Primary message fields used by the last build of mode 2 or 3.
    QString UsedPostalCode, UsedCountry, UsedService;
    // Module grid of the last build: 1 dark, 0 light, -1 no module there; empty when
    // nothing was built.
    QVector<QVector<int>> Grid() const;

    // What the module at (row, column) holds: a message bit number (codeword * 6 + bit,
    // most significant first), -1 fixed light, -2 fixed dark, -3 no module.
    static int ModuleContent(int row, int column);
    // Replaces "~dNNN" escapes by the character NNN (0 for values over 255).
    static QString ProcessTilde(const QString& text);
    // 6-bit values of the secondary encodation (without terminator and padding), or
    // nothing when a character cannot be encoded.
    static QVector<int> EncodeText(const QString& text);

private:
    quint8 FSymbolCount = 5;
    quint8 FSymbolIndex = 1;
    double FRatio = 1.0;
    std::array<qint8, 144 * 6 + 2> FBits{}; // message bits, then a light and a dark one
};

} // namespace strellis::barcode
