// The CUPS backend with no scheduler to reach: no printers, no waiting, and printing to a file
// still works.

#include "layout/page_options.h"
#include "layout/paper_list.h"
#include "layout/printers.h"
#include "printing/system_print_service.h"
#include "support/process_run.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cups/cups.h>

namespace strellis {
namespace {

// With no print service to reach there are no printers, and nothing waits.
TEST(PrintingWithoutPrinter, EmptyListAndNoJob) {
    cupsSetServer("/nonexistent/strellis-test/cups.sock");
    UseSystemPrintService();
    auto system = CreateSystemPrinterBackend();
    EXPECT_TRUE(system->Printers().isEmpty());
    EXPECT_TRUE(system->DefaultPrinterName().isEmpty());
    TPaperList papers;
    EXPECT_FALSE(system->Papers("Any", papers));
    EXPECT_THROW(system->SubmitPdf("Any", "/dev/null", "x", TDeviceMode{}), TPrinterError);

    TAdvPrinter printer;
    EXPECT_FALSE(printer.HasPrinters());
    EXPECT_EQ(printer.PrinterIndex(), -1);
    EXPECT_THROW(printer.BeginDoc(), TPrinterError);

    TPageOptions options;
    EXPECT_EQ(options.CurPrinterName(), "None");
    options.SaveOptionsToPrinter(printer); // does nothing
    TDeviceMode mode;
    EXPECT_FALSE(printer.GetDeviceMode(mode));
    EXPECT_THROW(LoadPrinterPapers(papers, -1, printer), TPrinterError);

    // Printing to a file still works without a printer.
    QTemporaryDir dir;
    printer.SetPrintToFile(true);
    printer.SetOutputFilename(dir.filePath("out.pdf"));
    printer.BeginDoc();
    printer.Canvas()->drawText(100, 100, "no printer");
    printer.EndDoc();
    const testing::ProcessResult info = testing::RunProgram("pdfinfo", {dir.filePath("out.pdf")});
    EXPECT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(R"(Pages:\s+1\n)"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(R"(Page size:\s+595(\.\d+)? x 842)")))
        << info.out.toStdString();
    QFile pdf(dir.filePath("out.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_FALSE(pdf.readAll().contains("/NumCopies")) << "one copy needs no preset";
    cupsSetServer(nullptr);
    SetPrinterBackend(nullptr);
}

} // namespace
} // namespace strellis
