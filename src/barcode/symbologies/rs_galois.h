#pragma once
// Reed-Solomon check words over a binary Galois field GF(2^m), as used by the Aztec,
// MaxiCode and Grid Matrix symbologies. The generator polynomial has the roots
// alpha^first ... alpha^(first + checkCount - 1).

#include <QVector>

namespace strellis::barcode {

class TGaloisField {
public:
    // primitive: the field's primitive polynomial including the x^m term (e.g. 0x43 for
    // GF(64)).
    explicit TGaloisField(int primitive);

    int Size() const { return FSize; }
    int Exp(int power) const { return FExp[power % (FSize - 1)]; }
    int Log(int value) const { return FLog[value]; }
    int Multiply(int a, int b) const;

    // Check words (highest-order first) of `data` with `checkCount` check words.
    QVector<int> CheckWords(const QVector<int>& data, int checkCount, int firstRoot = 1) const;

private:
    int FSize = 0;
    QVector<int> FExp;
    QVector<int> FLog;
};

} // namespace strellis::barcode
