#include "barcode/bar_dump.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace strellis::barcode {

QStringList DumpModules(const TBars& bars, double moduleWidth) {
    QVector<TBar> dark;
    for (const TBar& bar : bars.BarList)
        if (bar.FIsBlackBar && bar.FBarWidth > 0 && bar.FBarHeight > 0)
            dark.append(bar);
    if (dark.isEmpty() || moduleWidth <= 0)
        return {};

    // Positions are compared after rounding to a small fraction of a module, so that
    // accumulated floating-point error does not create hairline bands.
    const double quantum = moduleWidth / 1000.0;
    auto snap = [quantum](double v) { return std::llround(v / quantum); };

    double left = dark.first().FOffsetX;
    double right = left;
    std::set<long long> edges;
    for (const TBar& bar : dark) {
        left = std::min(left, bar.FOffsetX);
        right = std::max(right, bar.FOffsetX + bar.FBarWidth);
        edges.insert(snap(bar.FOffsetY));
        edges.insert(snap(bar.FOffsetY + bar.FBarHeight));
    }
    const int columns = static_cast<int>(std::lround((right - left) / moduleWidth));
    const std::vector<long long> ys(edges.begin(), edges.end());

    QStringList rows;
    for (size_t band = 0; band + 1 < ys.size(); ++band) {
        const double middleY = (ys[band] + ys[band + 1]) * quantum / 2.0;
        QString row(columns, QLatin1Char('0'));
        for (const TBar& bar : dark) {
            if (middleY < bar.FOffsetY || middleY > bar.FOffsetY + bar.FBarHeight)
                continue;
            // A column is dark when its centre lies inside the bar.
            const int first =
                static_cast<int>(std::ceil((bar.FOffsetX - left) / moduleWidth - 0.5 + 1e-6));
            const int last = static_cast<int>(
                std::floor((bar.FOffsetX + bar.FBarWidth - left) / moduleWidth - 0.5 - 1e-6));
            for (int c = std::max(first, 0); c <= std::min(last, columns - 1); ++c)
                row[c] = QLatin1Char('1');
        }
        rows.append(row);
    }
    return rows;
}

} // namespace strellis::barcode
