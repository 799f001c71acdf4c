/*
 * Renders one page of a label print plan as an image for the preview, at a given zoom and in the
 * document's page layout. For each cell, Render loads the plan's record into the document through
 * the LoadRecord callback and paints the document there. Afterwards it loads the current row again
 * if it has changed it.
 */
#include "design/dialogs/output/preview_page.h"

#include "graphics/gp.h"
#include "graphics/units.h"
#include "layout/page_options.h"
#include "model/document.h"
#include "output/label_renderer.h"
#include "output/output_job.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace strellis::design {

int TPreviewJob::PerPage() const {
    const TPageOptions& page = *Document->PageOptions();
    // A layout with no cells still counts as one, so PageCount always gets at least one cell per
    // page.
    return std::max(page.Rows() * page.Cols(), 1);
}

int TPreviewJob::Pages() const {
    return output::PageCount(Start, Plan.Count, PerPage());
}

QSizeF TPreviewJob::PaperPixels() const {
    const TPageOptions& page = *Document->PageOptions();
    const TUnitType unit = Document->UnitType();
    return {ConvertUnit(unit, Pixel, static_cast<float>(page.PaperWidth())),
            ConvertUnit(unit, Pixel, static_cast<float>(page.PaperHeight()))};
}

QImage TPreviewJob::Render(int pageNumber, double zoom, int* labels) const {
    const TPageOptions& page = *Document->PageOptions();
    const TUnitType unit = Document->UnitType();
    const QSizeF paper = PaperPixels();
    QImage image(std::max(1, static_cast<int>(std::lround(paper.width() * zoom))),
                 std::max(1, static_cast<int>(std::lround(paper.height() * zoom))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const float scale = static_cast<float>(zoom);
    const int perPage = PerPage();
    // Cells before Start stay empty on the first page. With 24 cells per page, Start 5 and 50
    // labels: skip is 4 and total is 54. Page 1 draws cells 4 to 23, page 2 draws 24 to 47 and
    // page 3 draws 48 to 53. Each cell s takes plan entry s - 4.
    const int skip = std::max(Start, 1) - 1;
    const int total = skip + Plan.Count;
    pageNumber = std::clamp(pageNumber, 1, Pages());
    const int first = pageNumber == 1 ? skip : perPage * (pageNumber - 1);
    const int end = std::min(perPage * pageNumber, total);
    const QPointF origin(ConvertUnit(Millimeter, unit, static_cast<float>(AdjustXmm)),
                         ConvertUnit(Millimeter, unit, static_cast<float>(AdjustYmm)));
    int drawn = 0;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (page.PrintCropMark()) {
        painter.save();
        TGPGraphics g(&painter);
        g.SetPageUnit(GdiPageUnit(unit));
        g.SetPageScale(scale);
        output::DrawCropMarks(painter, page, origin, ConvertUnit(Pixel, unit, 1));
        painter.restore();
    }
    if (page.PrintPageHeader())
        page.PaintPageHeader(painter, output::WithPageNumber(page.PageHeader(), pageNumber),
                             QPointF(0, 0), scale, 0xFF000000u);
    if (page.PrintPageFooter())
        page.PaintPageFooter(painter, output::WithPageNumber(page.PageFooter(), pageNumber),
                             QPointF(0, 0), scale, 0xFF000000u);
    const bool identical = Plan.Mode == output::OutputMode::IdenticalCopies;
    // Identical copies put the current record in every cell, so it is loaded once before the loop.
    if (identical && LoadRecord)
        LoadRecord(CurrentRow, QStringLiteral("1"));
    for (int s = first; s < end; ++s) {
        const QPointF cell = page.GetLabelPosByIndex(s) + origin;
        if (!identical) {
            const output::PlanEntry entry = Plan.EntryAt(s - skip, CurrentRow);
            // Entries without a row leave their cell blank and are not counted in labels.
            if (entry.Row <= 0)
                continue;
            if (LoadRecord)
                LoadRecord(entry.Row, entry.Copy);
        }
        PaintDocumentToCanvas(*Document, painter, cell.x(), cell.y(), scale);
        ++drawn;
    }
    painter.end();
    // The loop loaded other records, so the current one is loaded again for the document.
    if (!identical && LoadRecord)
        LoadRecord(CurrentRow, QStringLiteral("1"));
    if (labels)
        *labels = drawn;
    return image;
}

} // namespace strellis::design
