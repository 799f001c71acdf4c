#include "barcode/symbologies/rs_galois.h"

#include <algorithm>

namespace strellis::barcode {

TGaloisField::TGaloisField(int primitive) {
    int top = 1;
    while ((top << 1) <= primitive)
        top <<= 1;
    FSize = top;
    FExp.resize(FSize);
    FLog.fill(0, FSize);
    int value = 1;
    for (int i = 0; i < FSize - 1; ++i) {
        FExp[i] = value;
        FLog[value] = i;
        value <<= 1;
        if (value & FSize)
            value ^= primitive;
    }
    FExp[FSize - 1] = 1;
}

int TGaloisField::Multiply(int a, int b) const {
    if (a == 0 || b == 0)
        return 0;
    const int power = FLog[a] + FLog[b]; // below twice the period
    return FExp[power >= FSize - 1 ? power - (FSize - 1) : power];
}

QVector<int> TGaloisField::CheckWords(const QVector<int>& data, int checkCount,
                                      int firstRoot) const {
    if (checkCount <= 0)
        return {};
    // generator[i] is the coefficient of x^i; the leading coefficient (x^checkCount) is 1.
    QVector<int> generator(checkCount + 1, 0);
    generator[0] = 1;
    for (int i = 0; i < checkCount; ++i) {
        const int root = Exp(firstRoot + i);
        // multiply by (x + root)
        for (int j = i + 1; j > 0; --j)
            generator[j] = generator[j - 1] ^ Multiply(generator[j], root);
        generator[0] = Multiply(generator[0], root);
    }
    // Long division of data(x) * x^checkCount by the generator; remainder[k] holds x^(n-1-k).
    // term[k] is the logarithm of the generator coefficient that meets remainder[k] (-1 for 0).
    const int period = FSize - 1;
    QVector<int> term(checkCount);
    for (int k = 0; k < checkCount; ++k) {
        const int g = generator[checkCount - 1 - k];
        term[k] = g == 0 ? -1 : FLog[g];
    }
    QVector<int> remainder(checkCount, 0);
    int* r = remainder.data();
    const int* exp = FExp.constData();
    for (int value : data) {
        const int feedback = value ^ r[0];
        if (feedback == 0) {
            std::copy(r + 1, r + checkCount, r);
            r[checkCount - 1] = 0;
            continue;
        }
        const int feedbackLog = FLog[feedback];
        auto product = [&](int k) {
            if (term[k] < 0)
                return 0;
            const int power = feedbackLog + term[k];
            return exp[power >= period ? power - period : power];
        };
        for (int k = 0; k + 1 < checkCount; ++k)
            r[k] = r[k + 1] ^ product(k);
        r[checkCount - 1] = product(checkCount - 1);
    }
    return remainder;
}

} // namespace strellis::barcode
