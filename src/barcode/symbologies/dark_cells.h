#pragma once
// Square modules of a matrix symbol: the dark cells of a byte grid, in reading order, as
// bars of one module width.

#include "barcode/abstract_barcode.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace strellis::barcode {

// Bit k set when cells[k] is not zero, for the first `count` (at most 16) cells.
inline unsigned NonZeroMask16(const char* cells, int count) {
#if defined(__SSE2__)
    if (count == 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
        return ~static_cast<unsigned>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) &
               0xFFFFu;
    }
#endif
    unsigned mask = 0;
    for (int k = 0; k < count; ++k)
        mask |= static_cast<unsigned>(cells[k] != 0) << k;
    return mask;
}

// Appends a square of `moduleWidth` at (column × width, row × width) for every non-zero cell
// of the row-major grid `cells` (rows × columns, each below 65 536), row by row, left to
// right.
void AddDarkSquares(TBarList& bars, const char* cells, int rows, int columns, double moduleWidth);

} // namespace strellis::barcode
