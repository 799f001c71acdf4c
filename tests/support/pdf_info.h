#pragma once
// What pdfinfo says of a PDF file: its pages and the size of its first page.

#include <QString>

namespace strellis::testing {

struct PdfInfo {
    bool Read = false; // pdfinfo ran and read the file
    int Pages = 0;
    double WidthPt = 0;
    double HeightPt = 0;
    QString Output; // its report, for messages
};

PdfInfo ReadPdfInfo(const QString& file);

} // namespace strellis::testing
