#include "model/stream/extended_float.h"

#include <cstring>

namespace strellis::stream {

void EncodeExtended(long double value, std::uint8_t out[10]) {
    std::memcpy(out, &value, 10);
}

long double DecodeExtended(const std::uint8_t in[10]) {
    std::uint64_t mantissa = 0;
    std::memcpy(&mantissa, in, 8);
    const unsigned exponent = (unsigned(in[8]) | unsigned(in[9]) << 8) & 0x7FFFu;
    if (exponent != 0 && (mantissa >> 63) == 0)
        return std::numeric_limits<long double>::quiet_NaN();
    long double value = 0;
    std::memcpy(&value, in, 10);
    return value;
}

} // namespace strellis::stream
