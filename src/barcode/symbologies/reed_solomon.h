#pragma once
// Reed-Solomon error correction over GF(2^m) for the two-dimensional symbologies.

#include <QVector>

namespace strellis::barcode {

class TReedSolomon {
public:
    // `poly` is the field polynomial with its highest bit set, for example 301 for
    // x^8 + x^5 + x^3 + x^2 + 1; the symbol size is its bit count minus one.
    explicit TReedSolomon(int poly);

    // Generator polynomial with the roots alpha^index ... alpha^(index + nsym - 1).
    void InitCode(int nsym, int index);
    // The nsym check symbols of `len` data symbols; res[nsym - 1] is the first check symbol
    // (the one sent right after the data).
    void ReedEncode(int len, const unsigned char* data, unsigned char* res) const;
    // The same for symbol values wider than a byte.
    void ReedEncodeLong(int len, const unsigned int* data, unsigned int* res) const;

    // Convenience: check symbols of `data` in transmission order.
    QVector<int> Checks(const QVector<int>& data) const;

    int SymbolSize() const { return FSymbolSize; }
    int Multiply(int a, int b) const;

private:
    int FSymbolSize = 0;
    int FFieldSize = 0; // 2^symbol size - 1
    QVector<int> FLog;
    QVector<int> FAlog;
    QVector<int> FGenerator;    // FGenerator[i] is the coefficient of x^i; FGenerator[nsym] = 1
    QVector<int> FGeneratorLog; // logarithms of FGenerator (-1 for a zero coefficient)
    int FNsym = 0;
};

} // namespace strellis::barcode
