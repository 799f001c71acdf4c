#include "barcode/symbologies/reed_solomon.h"

#include "barcode/abstract_barcode.h"
#include "barcode/symbologies/scratch_buffer.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace strellis::barcode {

TReedSolomon::TReedSolomon(int poly) {
    int bits = 0;
    for (int p = poly; p > 0; p >>= 1)
        ++bits;
    FSymbolSize = bits - 1;
    FFieldSize = (1 << FSymbolSize) - 1;
    FLog.fill(0, FFieldSize + 1);
    // Twice the period, so that a sum of two logarithms needs no reduction.
    FAlog.fill(0, 2 * FFieldSize);
    // Antilog table by repeated doubling reduced by the field polynomial.
    int value = 1;
    for (int i = 0; i < FFieldSize; ++i) {
        FAlog[i] = value;
        FLog[value] = i;
        value <<= 1;
        if (value & (1 << FSymbolSize))
            value ^= poly;
    }
    for (int i = 0; i < FFieldSize; ++i)
        FAlog[FFieldSize + i] = FAlog[i];
}

int TReedSolomon::Multiply(int a, int b) const {
    if (a == 0 || b == 0)
        return 0;
    return FAlog[FLog[a] + FLog[b]];
}

void TReedSolomon::InitCode(int nsym, int index) {
    if (nsym <= 0)
        throw BarcodeError(QStringLiteral("Invalid number of check symbols"));
    FNsym = nsym;
    FGenerator.fill(0, nsym + 1);
    FGenerator[0] = 1;
    // Multiply by (x + alpha^k) for every root.
    for (int i = 0; i < nsym; ++i) {
        const int root = FAlog[(index + i) % FFieldSize];
        FGenerator[i + 1] = FGenerator[i];
        for (int k = i; k > 0; --k)
            FGenerator[k] = FGenerator[k - 1] ^ Multiply(FGenerator[k], root);
        FGenerator[0] = Multiply(FGenerator[0], root);
    }
    FGeneratorLog.resize(nsym + 1);
    for (int i = 0; i <= nsym; ++i)
        FGeneratorLog[i] = FGenerator[i] == 0 ? -1 : FLog[FGenerator[i]];
}

void TReedSolomon::ReedEncodeLong(int len, const unsigned int* data, unsigned int* res) const {
    // Remainder of data(x) * x^nsym divided by the generator, by long division in one buffer:
    // each word's multiple of the generator is added to the words after it (in place, so no
    // register is shifted per word); the last nsym words are the remainder, first check first.
    if (FNsym <= 0)
        return;
    if (len < 0)
        len = 0;
    const size_t length = static_cast<size_t>(len) + FNsym;
    TScratchBuffer<unsigned int, 2048> scratch(length);
    unsigned int* buffer = scratch.data();
    std::copy(data, data + len, buffer);
    std::fill(buffer + len, buffer + length, 0u);
    // generatorLog[last - j]: logarithm of the generator coefficient that meets the j-th word
    // after the current one (the coefficient of x^(nsym - 1 - j)); -1 for a zero coefficient.
    const int* generatorLog = FGeneratorLog.constData();
    const int* alog = FAlog.constData();
    const int last = FNsym - 1;
    for (int i = 0; i < len; ++i) {
        const unsigned int coefficient = buffer[i];
        if (coefficient == 0)
            continue;
        const int coefficientLog = FLog[static_cast<int>(coefficient)];
        unsigned int* target = buffer + i + 1;
        for (int j = 0; j < FNsym; ++j) {
            const int g = generatorLog[last - j];
            if (g >= 0)
                target[j] ^= static_cast<unsigned int>(alog[coefficientLog + g]);
        }
    }
    for (int j = 0; j < FNsym; ++j)
        res[last - j] = buffer[len + j];
}

void TReedSolomon::ReedEncode(int len, const unsigned char* data, unsigned char* res) const {
    QVector<unsigned int> wide(len);
    for (int i = 0; i < len; ++i)
        wide[i] = data[i];
    QVector<unsigned int> checks(FNsym);
    ReedEncodeLong(len, wide.constData(), checks.data());
    for (int i = 0; i < FNsym; ++i)
        res[i] = static_cast<unsigned char>(checks[i]);
}

QVector<int> TReedSolomon::Checks(const QVector<int>& data) const {
    QVector<unsigned int> wide(data.size());
    for (int i = 0; i < data.size(); ++i)
        wide[i] = static_cast<unsigned int>(data[i]);
    QVector<unsigned int> checks(FNsym);
    ReedEncodeLong(static_cast<int>(wide.size()), wide.constData(), checks.data());
    QVector<int> result(FNsym);
    for (int i = 0; i < FNsym; ++i)
        result[i] = static_cast<int>(checks[FNsym - 1 - i]);
    return result;
}

} // namespace strellis::barcode
