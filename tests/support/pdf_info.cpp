#include "support/pdf_info.h"

#include "support/process_run.h"

#include <QRegularExpression>

namespace strellis::testing {

PdfInfo ReadPdfInfo(const QString& file) {
    const ProcessResult run = RunProgram(QStringLiteral("pdfinfo"), {file});
    PdfInfo info;
    info.Output = run.out + run.err;
    info.Read = run.status == 0 && !run.err.contains(QLatin1String("Error"));
    const auto pages = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(run.out);
    if (pages.hasMatch())
        info.Pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))
                          .match(run.out);
    if (size.hasMatch()) {
        info.WidthPt = size.captured(1).toDouble();
        info.HeightPt = size.captured(2).toDouble();
    }
    return info;
}

} // namespace strellis::testing
