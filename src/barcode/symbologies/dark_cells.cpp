#include "barcode/symbologies/dark_cells.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

namespace strellis::barcode {

void AddDarkSquares(TBarList& bars, const char* cells, int rows, int columns, double moduleWidth) {
    if (rows <= 0 || columns <= 0)
        return;
    // Dark cells as (row << 16 | column), found 16 cells at a time through a bit mask rather
    // than tested one by one; then every square is built in place in the list.
    const size_t cellCount = static_cast<size_t>(rows) * columns;
    const std::unique_ptr<quint32[]> dark(new quint32[cellCount]);
    size_t count = 0;
    for (int r = 0; r < rows; ++r) {
        const char* row = cells + static_cast<size_t>(r) * columns;
        for (int c0 = 0; c0 < columns; c0 += 16) {
            unsigned mask = NonZeroMask16(row + c0, std::min(16, columns - c0));
            while (mask) {
                dark[count++] = static_cast<quint32>(r) << 16 |
                                static_cast<quint32>(c0 + std::countr_zero(mask));
                mask &= mask - 1;
            }
        }
    }
    std::vector<double> edge(static_cast<size_t>(std::max(rows, columns)));
    for (size_t k = 0; k < edge.size(); ++k)
        edge[k] = static_cast<int>(k) * moduleWidth; // the same product as column × width
    const quint32* at = dark.get();
    const double* edges = edge.data();
    bars.AppendGenerated(count, [&](size_t i) {
        return TBar{edges[at[i] & 0xFFFF], edges[at[i] >> 16], moduleWidth, moduleWidth, true};
    });
}

} // namespace strellis::barcode
