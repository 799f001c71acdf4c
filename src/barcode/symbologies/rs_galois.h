#pragma once
// Reed-Solomon check words over a binary Galois field GF(2^m), as used by the Aztec,
// MaxiCode and Grid Matrix symbologies. The generator polynomial has the roots
// alpha^first ... alpha^(first + checkCount - 1).

#include <QVector>

#include <vector>

namespace strellis::barcode {

class TGaloisField {
public:
    // primitive: the field's primitive polynomial including the x^m term (e.g. 0x43 for
    // GF(64)). The tables are built once per polynomial and shared, so a field is cheap to
    // construct.
    explicit TGaloisField(int primitive);

    int Size() const { return FTables->size; }
    int Exp(int power) const { return FTables->exp[power % (FTables->size - 1)]; }
    int Log(int value) const { return FTables->log[value]; }
    int Multiply(int a, int b) const;

    // Check words (highest-order first) of `data` with `checkCount` check words.
    QVector<int> CheckWords(const QVector<int>& data, int checkCount, int firstRoot = 1) const;
    // The same into `checks` (checkCount words) for `count` data words.
    void CheckWords(const int* data, int count, int checkCount, int* checks,
                    int firstRoot = 1) const;

    struct Tables {
        int size = 0;
        // exp[i] = alpha^(i mod period) for i below twice the period, then a run of zeros
        // that the logarithm of a zero coefficient points into.
        std::vector<int> exp;
        std::vector<int> log;
    };

    // The generator of a check count: the logarithms of its coefficients that meet the
    // remainder words in order (a zero coefficient points into the zero run of the exp
    // table) and, for small fields, every field value times those coefficients.
    struct Generator {
        std::vector<int> terms;
        // products[value * checkCount + k], for fields up to GF(256) as bytes; empty for big
        // fields
        std::vector<int> products;
        std::vector<unsigned char> byteProducts;
    };

private:
    // Built once per (field, check count, first root) and kept.
    const Generator& GeneratorOf(int checkCount, int firstRoot) const;

    int FPrimitive;
    const Tables* FTables;
};

} // namespace strellis::barcode
