#pragma once
// Paper lists of printers, paper lookup by size, and the setup preview drawn into an image.

#include "layout/page_options.h"
#include "layout/printer_types.h"

#include <QColor>

class QImage;

namespace strellis {

class TAdvPrinter;

// Selects the printer at printerIndex on printer (the shared printer object by default) and
// fills list with its papers in driver order. Raises TPrinterError "DevCap Error" when the
// paper query fails.
void LoadPrinterPapers(TPaperList& list, int printerIndex);
void LoadPrinterPapers(TPaperList& list, int printerIndex, TAdvPrinter& printer);

// Index of the first paper of that size in millimetres, in either orientation, after rounding
// both to 0.1 mm; -1 when there is none.
int FindPaperBySize(const TPaperList& list, double widthMM, double heightMM);

// Draws the setup preview of options over the whole image.
void PaintPreviewToImage(const TPageOptions& options, QImage& image, QColor backColor, bool shadow,
                         TPreviewHints hints);

} // namespace strellis
