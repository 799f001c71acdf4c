/*
 * Fills paper lists from a printer object, finds a paper by its size and draws a page setup
 * preview into an image. Each function works on its own, and the first two use only what they are
 * given.
 */
#include "layout/paper_list.h"

#include "layout/printers.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace strellis {

void LoadPrinterPapers(TPaperList& list, int printerIndex) {
    // Uses the shared printer object, so its selected printer stays changed afterwards.
    LoadPrinterPapers(list, printerIndex, Printer());
}

void LoadPrinterPapers(TPaperList& list, int printerIndex, TAdvPrinter& printer) {
    printer.SetPrinterIndex(printerIndex);
    TPaperList papers;
    // The query fills a local list first, so a failed query throws before the caller's list is
    // cleared.
    if (!printer.GetPapers(papers))
        throw TPrinterError(QStringLiteral("DevCap Error"));
    list.clear();
    for (TPaperInfo paper : papers) {
        // Each paper is marked portrait whatever it held, because sizes are given as the paper
        // lies in portrait.
        paper.Orientation = poPortrait;
        list.append(paper);
    }
}

int FindPaperBySize(const TPaperList& list, double widthMM, double heightMM) {
    // Rounds to 0.1 mm so that near values compare equal: 209.96 and 210.04 both become 210.0.
    const auto tenth = [](double v) { return std::round(v * 10.0) / 10.0; };
    const double w = tenth(widthMM);
    const double h = tenth(heightMM);
    for (int i = 0; i < list.size(); ++i) {
        const double pw = tenth(list[i].Width);
        const double ph = tenth(list[i].Height);
        if ((pw == w && ph == h) || (ph == w && pw == h))
            return i;
    }
    return -1;
}

void PaintPreviewToImage(const TPageOptions& options, QImage& image, QColor backColor, bool shadow,
                         TPreviewHints hints) {
    // A null image has no paint device, so nothing is drawn.
    if (image.isNull())
        return;
    QPainter painter(&image);
    options.PaintPreview(painter, QRectF(image.rect()), backColor, shadow, hints);
}

} // namespace strellis
