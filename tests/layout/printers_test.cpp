// The printing layer with a fake print system: printer
// choice, device settings from the page layout, paper lists, and jobs written as PDF and read
// back by pdfinfo.

#include "layout/page_options.h"
#include "layout/paper_list.h"
#include "layout/printers.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace strellis {
namespace {

// A print system with two printers; the second cannot report its papers, a third has no
// device settings. Submitted jobs are kept for inspection.
class FakePrinters : public TPrinterBackend {
public:
    struct Job {
        QString printer;
        QString title;
        TDeviceMode mode;
        QByteArray pdf;
    };

    QList<TPrinterDevice> Printers() override {
        return {{"Office Laser", "Acme LaserJet", "ipp://office"},
                {"Label Printer", "Acme Label 300", "usb://label"},
                {"Broken", "", ""}};
    }
    QString DefaultPrinterName() override { return "Label Printer"; }
    bool DefaultDeviceMode(const QString& printer, TDeviceMode& mode) override {
        if (printer == "Broken")
            return false;
        mode = TDeviceMode{};
        mode.PaperSize = printer == "Office Laser" ? 1 : 9; // Letter, A4
        return true;
    }
    bool Papers(const QString& printer, TPaperList& papers) override {
        if (printer != "Office Laser")
            return false;
        // Height, then width, in millimetres; A4 is reported turned, A5 a little off.
        papers = {{false, 1, "Letter", poPortrait, 279.4, 215.9},
                  {false, 9, "A4", poPortrait, 210.0, 297.0},
                  {false, 11, "A5", poPortrait, 209.96, 148.04}};
        return true;
    }
    int Resolution(const QString& printer) override { return printer == "Office Laser" ? 300 : 0; }
    void SubmitPdf(const QString& printer, const QString& pdfFile, const QString& title,
                   const TDeviceMode& mode) override {
        if (failSubmit)
            throw TPrinterError("Printer is out of paper");
        QFile f(pdfFile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        jobs.append({printer, title, mode, f.readAll()});
        lastSpoolFile = pdfFile;
    }

    QList<Job> jobs;
    QString lastSpoolFile;
    bool failSubmit = false;
};

struct PdfInfo {
    int pages = 0;
    double widthPt = 0;
    double heightPt = 0;
};

PdfInfo ReadPdfInfo(const QString& file) {
    QProcess p;
    p.start("pdfinfo", {file});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << err.toStdString();
    EXPECT_FALSE(err.contains("Error")) << err.toStdString();
    PdfInfo info;
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    if (size.hasMatch()) {
        info.widthPt = size.captured(1).toDouble();
        info.heightPt = size.captured(2).toDouble();
    }
    return info;
}

constexpr double kPtPerMM = 72 / 25.4;

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<FakePrinters>();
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

    FakePrinters* printers = nullptr;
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

        const PdfInfo info = ReadPdfInfo(file);
        EXPECT_EQ(info.pages, tc.pages);
        EXPECT_NEAR(info.widthPt, tc.width * kPtPerMM, 1);
        EXPECT_NEAR(info.heightPt, tc.height * kPtPerMM, 1);
        // The pages are written once; the copy count travels as the file's print preset.
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.readAll().contains("/ViewerPreferences << /NumCopies 2 >>"));
    }
    EXPECT_TRUE(printers->jobs.isEmpty()) << "a job with an output file goes to no printer";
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

    ASSERT_EQ(printers->jobs.size(), 1);
    const FakePrinters::Job& job = printers->jobs.first();
    EXPECT_EQ(job.printer, "Office Laser");
    EXPECT_EQ(job.title, "Shipping labels");
    EXPECT_EQ(job.mode.Copies, 3);
    EXPECT_EQ(job.mode.PaperSize, 9);
    EXPECT_EQ(job.mode.Orientation, poLandscape);
    EXPECT_FALSE(QFile::exists(printers->lastSpoolFile)) << "the spool file is removed";

    // The pages themselves are drawn once: the print system makes the copies.
    const QString copy = dir.filePath("received.pdf");
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(job.pdf);
    out.close();
    const PdfInfo info = ReadPdfInfo(copy);
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.widthPt, 297 * kPtPerMM, 1);
    EXPECT_NEAR(info.heightPt, 210 * kPtPerMM, 1);
}

TEST_F(PrintingTest, JobFailuresAreReported) {
    TAdvPrinter printer;
    // Refused by the print system: the error reaches the caller and the job is over.
    printers->failSubmit = true;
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
        []() -> std::unique_ptr<TPrinterBackend> { return std::make_unique<FakePrinters>(); });
    EXPECT_EQ(Printer().Printers(), QStringList({"Office Laser", "Label Printer", "Broken"}));
    EXPECT_EQ(AdvPrinter().Printers().size(), 3);
    SetSystemPrinterBackendFactory(nullptr);
    EXPECT_TRUE(Printer().Printers().isEmpty());
}

} // namespace
} // namespace strellis
