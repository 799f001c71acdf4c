#pragma once
// The 10-byte x87 extended-precision float of the binary stream. On x86-64 the compiler's
// long double is that format, so conversion is a copy of the first ten bytes.

#include <cstdint>
#include <limits>

namespace strellis::stream {

static_assert(std::numeric_limits<long double>::is_iec559 &&
                  std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  sizeof(long double) >= 10,
              "long double must be the x87 80-bit extended format");

void EncodeExtended(long double value, std::uint8_t out[10]);
// Unnormal encodings (exponent set, integer bit clear), which the FPU refuses, give NaN.
long double DecodeExtended(const std::uint8_t in[10]);

} // namespace strellis::stream
