#pragma once
// One page of an output job drawn on demand: the labels of that page at their cells, with cut
// marks, header and footer, as printing puts them on paper (without the printer's own offset).

#include "output/output_job.h"

#include <QImage>
#include <QSizeF>

namespace strellis {
class TDocument;
}

namespace strellis::design {

struct TPreviewJob {
    TDocument* Document = nullptr;
    output::OutputPlan Plan;
    int Start = 1;      // first cell of the first page (1-based)
    int CurrentRow = 1; // the record of identical copies
    double AdjustXmm = 0;
    double AdjustYmm = 0;
    output::RecordLoader LoadRecord;

    int PerPage() const;
    int Pages() const;
    // Paper size in screen pixels (zoom 1).
    QSizeF PaperPixels() const;
    // Draws page `page` (from 1) at `zoom` and returns it; labels drawn on it in `labels`.
    QImage Render(int page, double zoom, int* labels = nullptr) const;
};

} // namespace strellis::design
