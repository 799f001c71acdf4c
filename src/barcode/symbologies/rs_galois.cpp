#include "barcode/symbologies/rs_galois.h"

#include "barcode/symbologies/scratch_buffer.h"

#include <algorithm>
#include <array>
#include <iterator>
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

const TGaloisField::Generator& TGaloisField::GeneratorOf(int checkCount, int firstRoot) const {
    // Generators are never freed, so each thread remembers the few it used last and skips
    // the lock and the map: a symbol asks for the same one or two generators per block.
    struct Recent {
        int primitive, checkCount, firstRoot;
        const Generator* generator;
    };
    thread_local std::array<Recent, 4> recent{};
    thread_local unsigned nextRecent = 0;
    for (const Recent& entry : recent)
        if (entry.generator && entry.checkCount == checkCount && entry.firstRoot == firstRoot &&
            entry.primitive == FPrimitive)
            return *entry.generator;

    static std::map<std::tuple<int, int, int>, std::unique_ptr<const Generator>> cache;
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
        // term k meets remainder word k, which holds x^(checkCount - 1 - k).
        auto made = std::make_unique<Generator>();
        const int size = FTables->size;
        const int zero = 2 * (size - 1);
        made->terms.resize(checkCount);
        for (int k = 0; k < checkCount; ++k) {
            const int g = generator[checkCount - 1 - k];
            made->terms[k] = g == 0 ? zero : FTables->log[g];
        }
        // A table of every product saves the lookups per word; kept small (at most 64 KiB).
        if (static_cast<long long>(size) * checkCount <= 16384) {
            made->products.assign(static_cast<size_t>(size) * checkCount, 0);
            for (int value = 1; value < size; ++value) {
                const int* product = FTables->exp.data() + FTables->log[value];
                int* row = made->products.data() + static_cast<size_t>(value) * checkCount;
                for (int k = 0; k < checkCount; ++k)
                    row[k] = product[made->terms[k]];
            }
            if (size <= 256) { // byte-sized values: the division runs on bytes instead
                made->byteProducts.assign(made->products.begin(), made->products.end());
                made->products = {};
            }
        }
        slot = std::move(made);
    }
    recent[nextRecent++ % recent.size()] = {FPrimitive, checkCount, firstRoot, slot.get()};
    return *slot;
}

namespace {

// Long division of data(x) * x^checkCount through a table of every product of a field value
// and the generator's terms, on words of type Word: each data word's multiple of the generator
// is added to the words after it, and the last checkCount words are the remainder. Adding in
// place instead of shifting a register keeps the stores from feeding the next loads; bytes let
// one step cover many words.
template <typename Word, std::size_t Local>
void DivideByTable(const int* data, int count, int checkCount, int valueMask, const Word* products,
                   int* checks) {
    const size_t length = static_cast<size_t>(count) + checkCount;
    TScratchBuffer<Word, Local> scratch(length);
    Word* buffer = scratch.data();
    for (int i = 0; i < count; ++i)
        buffer[i] = static_cast<Word>(data[i] & valueMask);
    std::fill(buffer + count, buffer + length, Word(0));
    for (int i = 0; i < count; ++i) {
        const Word* row = products + static_cast<size_t>(buffer[i]) * checkCount;
        Word* target = buffer + i + 1;
        for (int k = 0; k < checkCount; ++k)
            target[k] ^= row[k];
    }
    std::copy(buffer + count, buffer + length, checks);
}

} // namespace

void TGaloisField::CheckWords(const int* data, int count, int checkCount, int* checks,
                              int firstRoot) const {
    if (checkCount <= 0)
        return;
    if (count < 0)
        count = 0;
    // checks[k] holds x^(checkCount - 1 - k) of the remainder.
    const Generator& generator = GeneratorOf(checkCount, firstRoot);
    const int valueMask = FTables->size - 1; // data words are field values
    if (!generator.byteProducts.empty())
        return DivideByTable<unsigned char, 2048>(data, count, checkCount, valueMask,
                                                  generator.byteProducts.data(), checks);
    if (!generator.products.empty())
        return DivideByTable<int, 1024>(data, count, checkCount, valueMask,
                                        generator.products.data(), checks);
    // Big fields: each product through the logarithm tables.
    const size_t length = static_cast<size_t>(count) + checkCount;
    TScratchBuffer<int, 1024> scratch(length);
    int* buffer = scratch.data();
    for (int i = 0; i < count; ++i)
        buffer[i] = data[i] & valueMask;
    std::fill(buffer + count, buffer + length, 0);
    const int* term = generator.terms.data();
    const int* exp = FTables->exp.data();
    const int* log = FTables->log.data();
    for (int i = 0; i < count; ++i) {
        const int coefficient = buffer[i];
        if (coefficient == 0)
            continue;
        const int* product = exp + log[coefficient];
        int* target = buffer + i + 1;
        for (int k = 0; k < checkCount; ++k)
            target[k] ^= product[term[k]];
    }
    std::copy(buffer + count, buffer + length, checks);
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
