#include "barcode/symbologies/rs_galois.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace strellis::barcode {

namespace {

// Tables and generators are shared by every encoder on every thread: built under the lock,
// never changed or removed afterwards, so a reference stays valid once handed out.
std::mutex& CacheMutex() {
    static std::mutex mutex;
    return mutex;
}

const TGaloisField::Tables* FieldTables(int primitive) {
    static std::map<int, std::unique_ptr<TGaloisField::Tables>> cache;
    const std::lock_guard lock(CacheMutex());
    auto& slot = cache[primitive];
    if (!slot) {
        auto tables = std::make_unique<TGaloisField::Tables>();
        int top = 1;
        while ((top << 1) <= primitive)
            top <<= 1;
        const int size = top;
        const int period = size - 1;
        tables->size = size;
        tables->exp.assign(3 * static_cast<size_t>(period) + 1, 0);
        tables->log.assign(size, 0);
        int value = 1;
        for (int i = 0; i < period; ++i) {
            tables->exp[i] = value;
            tables->exp[i + period] = value;
            tables->log[value] = i;
            value <<= 1;
            if (value & size)
                value ^= primitive;
        }
        tables->exp[period] = 1;
        slot = std::move(tables);
    }
    return slot.get();
}

} // namespace

TGaloisField::TGaloisField(int primitive)
    : FPrimitive(primitive), FTables(FieldTables(primitive)) {}

int TGaloisField::Multiply(int a, int b) const {
    if (a == 0 || b == 0)
        return 0;
    return FTables->exp[FTables->log[a] + FTables->log[b]]; // below twice the period
}

const std::vector<int>& TGaloisField::GeneratorTerms(int checkCount, int firstRoot) const {
    static std::map<std::tuple<int, int, int>, std::unique_ptr<const std::vector<int>>> cache;
    const std::lock_guard lock(CacheMutex());
    auto& slot = cache[{FPrimitive, checkCount, firstRoot}];
    if (!slot) {
        // generator[i] is the coefficient of x^i; the leading coefficient (x^checkCount) is 1.
        std::vector<int> generator(checkCount + 1, 0);
        generator[0] = 1;
        for (int i = 0; i < checkCount; ++i) {
            const int root = Exp(firstRoot + i);
            // multiply by (x + root)
            for (int j = i + 1; j > 0; --j)
                generator[j] = generator[j - 1] ^ Multiply(generator[j], root);
            generator[0] = Multiply(generator[0], root);
        }
        // term[k] meets remainder word k, which holds x^(checkCount - 1 - k).
        const int zero = 2 * (FTables->size - 1);
        auto terms = std::make_unique<std::vector<int>>(checkCount);
        for (int k = 0; k < checkCount; ++k) {
            const int g = generator[checkCount - 1 - k];
            (*terms)[k] = g == 0 ? zero : FTables->log[g];
        }
        slot = std::move(terms);
    }
    return *slot;
}

void TGaloisField::CheckWords(const int* data, int count, int checkCount, int* checks,
                              int firstRoot) const {
    if (checkCount <= 0)
        return;
    // Long division of data(x) * x^checkCount by the generator; checks[k] holds x^(n-1-k).
    const int* term = GeneratorTerms(checkCount, firstRoot).data();
    const int* exp = FTables->exp.data();
    const int* log = FTables->log.data();
    int* r = checks;
    std::fill(r, r + checkCount, 0);
    const int last = checkCount - 1;
    for (int i = 0; i < count; ++i) {
        const int feedback = data[i] ^ r[0];
        if (feedback == 0) {
            std::copy(r + 1, r + checkCount, r);
            r[last] = 0;
            continue;
        }
        const int* product = exp + log[feedback];
        for (int k = 0; k < last; ++k)
            r[k] = r[k + 1] ^ product[term[k]];
        r[last] = product[term[last]];
    }
}

QVector<int> TGaloisField::CheckWords(const QVector<int>& data, int checkCount,
                                      int firstRoot) const {
    if (checkCount <= 0)
        return {};
    QVector<int> remainder(checkCount);
    CheckWords(data.constData(), static_cast<int>(data.size()), checkCount, remainder.data(),
               firstRoot);
    return remainder;
}

} // namespace strellis::barcode
