// The printing layer with a fake print system: printer
// choice, device settings from the page layout, paper lists, and jobs written as PDF and read
// back by pdfinfo.

#include "layout/page_options.h"
#include "layout/paper_list.h"
#include "layout/printers.h"
#include "support/fake_printers.h"
#include "support/pdf_info.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace strellis {
namespace {

// A print system with two printers; the second cannot report its papers, a third has no
// device settings. Submitted jobs are kept for inspection.
std::unique_ptr<testing::TFakePrinters> OfficePrinters() {
    auto fake = std::make_unique<testing::TFakePrinters>();
    // Papers: height, then width, in millimetres; A4 is reported turned, A5 a little off.
    fake->Installed = {
        {{"Office Laser", "Acme LaserJet", "ipp://office"},
         testing::ModeWithPaper(1), // Letter
         TPaperList{{false, 1, "Letter", poPortrait, 279.4, 215.9},
                    {false, 9, "A4", poPortrait, 210.0, 297.0},
                    {false, 11, "A5", poPortrait, 209.96, 148.04}},
         300},
        {{"Label Printer", "Acme Label 300", "usb://label"}, testing::ModeWithPaper(9), {}, 0},
        {{"Broken", "", ""}, {}, {}, 0},
    };
    fake->DefaultName = "Label Printer";
    return fake;
}

testing::PdfInfo ReadPdfInfo(const QString& file) {
    const testing::PdfInfo info = testing::ReadPdfInfo(file);
    EXPECT_TRUE(info.Read) << info.Output.toStdString();
    return info;
}

constexpr double kPtPerMM = 72 / 25.4;

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = OfficePrinters();
        printers = fake.get();
        SetPrinterBackend(std::move(fake));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { SetPrinterBackend(nullptr); }

    // Draws a frame and a number on each page of a running job.
    static void DrawPages(TAdvPrinter& printer, int pages) {
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                printer.NewPage();
            EXPECT_EQ(printer.PageNumber(), p);
            QPainter* canvas = printer.Canvas();
            ASSERT_NE(canvas, nullptr);
            canvas->drawRect(10, 10, printer.PageWidth() - 20, printer.PageHeight() - 20);
            canvas->drawText(100, 200, QString("Page %1").arg(p));
        }
    }

    testing::TFakePrinters* printers = nullptr;
    QTemporaryDir dir;
};

TEST_F(PrintingTest, PrinterListSelectionAndDefault) {
    TAdvPrinter printer;
    EXPECT_EQ(printer.Printers(), QStringList({"Office Laser", "Label Printer", "Broken"}));
    EXPECT_EQ(printer.PrinterIndex(), 1) << "the system's default printer";
    EXPECT_EQ(printer.IndexOfPrinter("  office LASER "), 0);
    EXPECT_EQ(printer.IndexOfPrinter("Nowhere"), -1);
    printer.SetPrinterIndex(0);
    TPrinterDevice device;
    ASSERT_TRUE(printer.GetPrinter(device));
    EXPECT_EQ(device.Driver, "Acme LaserJet");
    EXPECT_EQ(device.Port, "ipp://office");
    EXPECT_THROW(printer.SetPrinterIndex(3), TPrinterError);
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.PrinterIndex(), 1);

    // New page options name the selected printer.
    TPageOptions options;
    EXPECT_EQ(options.CurPrinterName(), "Label Printer");
}

TEST_F(PrintingTest, PageOptionsGoToTheNamedPrinter) {
    TAdvPrinter printer;
    TPageOptions o;
    o.SetCurPrinterName("office laser");
    o.SetPaperType(11); // A5
    o.SetOrientation(poLandscape);
    o.SaveOptionsToPrinter(printer);
    EXPECT_EQ(printer.PrinterIndex(), 0);
    TDeviceMode mode;
    ASSERT_TRUE(printer.GetDeviceMode(mode));
    EXPECT_EQ(mode.PaperSize, 11);
    EXPECT_EQ(mode.Orientation, poLandscape);
    EXPECT_TRUE(mode.Fields & TDeviceMode::fmPaperSize);
    EXPECT_TRUE(mode.Fields & TDeviceMode::fmOrientation);

    // A user-defined size goes in tenths of a millimetre; an unknown name picks the default.
    o.SetCurPrinterName("Gone Printer");
    o.ChangeUnit(Inch, Millimeter);
    o.SetPaperType(kPaperUser);
    o.SetOrientation(poPortrait);
    o.SetPaperWidth(100);
    o.SetPaperHeight(62.35);
    o.SaveOptionsToPrinter(printer);
    EXPECT_EQ(printer.PrinterIndex(), 1);
    ASSERT_TRUE(printer.GetDeviceMode(mode));
    EXPECT_EQ(mode.PaperSize, kPaperUser);
    EXPECT_EQ(mode.PaperWidth, 1000);
    EXPECT_EQ(mode.PaperLength, 624);
    EXPECT_EQ(mode.Orientation, poPortrait);
    EXPECT_TRUE(mode.Fields & TDeviceMode::fmPaperWidth);
    EXPECT_TRUE(mode.Fields & TDeviceMode::fmPaperLength);

    // A printer without device settings is left alone.
    o.SetCurPrinterName("Broken");
    o.SaveOptionsToPrinter(printer);
    EXPECT_EQ(printer.PrinterIndex(), 2);
    EXPECT_FALSE(printer.GetDeviceMode(mode));
}

TEST_F(PrintingTest, JobWrittenToFileHasThePaperOfThePageOptions) {
    struct Case {
        const char* name;
        std::uint16_t paperType;
        double width, height; // mm, as the paper lies
        TPrinterOrientation orientation;
        int pages;
    };
    const Case cases[] = {
        {"a5-portrait", 11, 148, 210, poPortrait, 3},
        {"a4-landscape", 9, 297, 210, poLandscape, 2},
        {"custom-portrait", kPaperUser, 100, 150, poPortrait, 1},
        // A custom landscape paper keeps the width it was given.
        {"custom-landscape", kPaperUser, 150, 100, poLandscape, 4},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        TAdvPrinter printer;
        TPageOptions o;
        o.ChangeUnit(Inch, Millimeter);
        o.SetCurPrinterName("Office Laser");
        o.SetPaperType(tc.paperType);
        if (tc.orientation == poLandscape) {
            o.SetPaperWidth(tc.height);
            o.SetPaperHeight(tc.width);
            o.SetOrientation(poLandscape); // turns the paper to width x height
        } else {
            o.SetPaperWidth(tc.width);
            o.SetPaperHeight(tc.height);
        }
        ASSERT_DOUBLE_EQ(o.PaperWidth(), tc.width);
        o.SaveOptionsToPrinter(printer);
        printer.SetCopies(2);

        const QString file = dir.filePath(QString(tc.name) + ".pdf");
        printer.SetPrintToFile(true);
        printer.SetOutputFilename(file);
        printer.SetTitle("Labels");
        printer.BeginDoc();
        EXPECT_EQ(printer.Metrics().DpiX, 300);
        EXPECT_NEAR(printer.PageWidth(), tc.width / 25.4 * 300, 2);
        EXPECT_NEAR(printer.PageHeight(), tc.height / 25.4 * 300, 2);
        DrawPages(printer, tc.pages);
        printer.EndDoc();
        EXPECT_FALSE(printer.Printing());

        const testing::PdfInfo info = ReadPdfInfo(file);
        EXPECT_EQ(info.Pages, tc.pages);
        EXPECT_NEAR(info.WidthPt, tc.width * kPtPerMM, 1);
        EXPECT_NEAR(info.HeightPt, tc.height * kPtPerMM, 1);
        // The pages are written once; the copy count travels as the file's print preset.
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.readAll().contains("/ViewerPreferences << /NumCopies 2 >>"));
    }
    EXPECT_TRUE(printers->Jobs.isEmpty()) << "a job with an output file goes to no printer";
}

TEST_F(PrintingTest, JobToAPrinterCarriesCopiesAndPaper) {
    TAdvPrinter printer;
    TPageOptions o;
    o.SetCurPrinterName("Office Laser");
    o.SetPaperType(9);
    o.SetOrientation(poLandscape);
    o.SaveOptionsToPrinter(printer);
    printer.SetCopies(3);
    printer.SetTitle("Shipping labels");
    printer.BeginDoc();
    DrawPages(printer, 2);
    printer.EndDoc();

    ASSERT_EQ(printers->Jobs.size(), 1);
    const testing::TFakePrinters::TJob& job = printers->Jobs.first();
    EXPECT_EQ(job.Printer, "Office Laser");
    EXPECT_EQ(job.Title, "Shipping labels");
    EXPECT_EQ(job.Mode.Copies, 3);
    EXPECT_EQ(job.Mode.PaperSize, 9);
    EXPECT_EQ(job.Mode.Orientation, poLandscape);
    EXPECT_FALSE(QFile::exists(job.SpoolFile)) << "the spool file is removed";

    // The pages themselves are drawn once: the print system makes the copies.
    const QString copy = dir.filePath("received.pdf");
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(job.Pdf);
    out.close();
    const testing::PdfInfo info = ReadPdfInfo(copy);
    EXPECT_EQ(info.Pages, 2);
    EXPECT_NEAR(info.WidthPt, 297 * kPtPerMM, 1);
    EXPECT_NEAR(info.HeightPt, 210 * kPtPerMM, 1);
}

TEST_F(PrintingTest, JobFailuresAreReported) {
    TAdvPrinter printer;
    // Refused by the print system: the error reaches the caller and the job is over.
    printers->FailSubmit = true;
    printer.BeginDoc();
    DrawPages(printer, 1);
    try {
        printer.EndDoc();
        ADD_FAILURE() << "no error";
    } catch (const TPrinterError& e) {
        EXPECT_EQ(e.text, "Printer is out of paper");
    }
    EXPECT_FALSE(printer.Printing());

    // An output file that cannot be written.
    printer.SetPrintToFile(true);
    printer.SetOutputFilename(dir.filePath("no/such/folder/out.pdf"));
    EXPECT_THROW(printer.BeginDoc(), TPrinterError);
    EXPECT_FALSE(printer.Printing());
    printer.SetOutputFilename("  ");
    EXPECT_THROW(printer.BeginDoc(), TPrinterError);

    // New page and end without a job.
    EXPECT_THROW(printer.NewPage(), TPrinterError);
    EXPECT_THROW(printer.EndDoc(), TPrinterError);

    // An aborted job leaves no file behind.
    const QString file = dir.filePath("aborted.pdf");
    printer.SetOutputFilename(file);
    printer.BeginDoc();
    DrawPages(printer, 2);
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PrintingTest, PaperListOfAPrinter) {
    TAdvPrinter printer;
    TPaperList list;
    list.append(TPaperInfo{}); // replaced by the load
    LoadPrinterPapers(list, 0, printer);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].PaperName, "Letter");
    EXPECT_EQ(list[2].PaperType, 11);

    // The driver reports A4 turned; the lookup matches either way, to 0.1 mm.
    EXPECT_EQ(FindPaperBySize(list, 210, 297), 1);
    EXPECT_EQ(FindPaperBySize(list, 297, 210), 1);
    EXPECT_EQ(FindPaperBySize(list, 148, 210), 2);
    EXPECT_EQ(FindPaperBySize(list, 215.9, 279.4), 0);
    EXPECT_EQ(FindPaperBySize(list, 100, 150), -1);

    // A printer whose paper query fails.
    try {
        LoadPrinterPapers(list, 1, printer);
        ADD_FAILURE() << "no error";
    } catch (const TPrinterError& e) {
        EXPECT_EQ(e.text, "DevCap Error");
    }
    EXPECT_EQ(list.size(), 3) << "the list is kept on failure";
}

TEST_F(PrintingTest, PaperCodes) {
    EXPECT_EQ(PaperCodeOfSize(210, 297), 9);
    EXPECT_EQ(PaperCodeOfSize(297, 210), 9);
    EXPECT_EQ(PaperCodeOfSize(215.9, 279.4), 1);
    EXPECT_EQ(PaperCodeOfSize(101.6, 57.3), kPaperUser);
    TDeviceMode mode;
    mode.PaperSize = 11;
    EXPECT_NEAR(PageSizeOf(mode).size(QPageSize::Millimeter).width(), 148, 0.5);
    mode.PaperSize = 5000; // no such paper
    EXPECT_NEAR(PageSizeOf(mode).size(QPageSize::Millimeter).width(), 210, 0.5);
}

// The shared printer objects see no printers until a program installs its print system, and
// then the printers of that one.
TEST(PrinterBackendChoice, NoPrintersUntilAPrintSystemIsInstalled) {
    SetSystemPrinterBackendFactory(nullptr);
    EXPECT_TRUE(Printer().Printers().isEmpty());
    EXPECT_THROW(PrinterBackend().SubmitPdf("Any", "/dev/null", "x", TDeviceMode{}), TPrinterError);
    SetSystemPrinterBackendFactory(
        []() -> std::unique_ptr<TPrinterBackend> { return OfficePrinters(); });
    EXPECT_EQ(Printer().Printers(), QStringList({"Office Laser", "Label Printer", "Broken"}));
    EXPECT_EQ(AdvPrinter().Printers().size(), 3);
    SetSystemPrinterBackendFactory(nullptr);
    EXPECT_TRUE(Printer().Printers().isEmpty());
}

} // namespace
} // namespace strellis
