// Printer profiles on the command line: a stored profile moves and scales what "print" puts on
// the page, and "calibrate" draws its square where the profile says. Measured on the pages as
// poppler renders them.
#include "app/project/label_project.h"
#include "app/settings/printer_profiles.h"
#include "graphics/stored_zero.h"
#include "layout/page_options.h"
#include "model/document.h"
#include "model/rect_shapes.h"
#include "support/pdf_info.h"
#include "support/process_run.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace strellis;

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::ReadPdfInfo;
using strellis::testing::RunProgram;
using strellis::testing::RunStrellis;

constexpr int kDpi = 600;
constexpr double kDotsPerMm = kDpi / 25.4;

// Where the dark pixels of one row or column begin and end (the first and last dark pixel
// from `from` on); none when there is none.
struct Span {
    int first = -1, last = -1;
};
Span DarkSpan(const QImage& image, bool row, int at, int from) {
    Span span;
    const int length = row ? image.width() : image.height();
    for (int i = std::max(from, 0); i < length; ++i) {
        const QRgb p = row ? image.pixel(i, at) : image.pixel(at, i);
        if (qGray(p) < 100) {
            if (span.first < 0)
                span.first = i;
            span.last = i;
        }
    }
    return span;
}

class ProfileCommandLine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString SettingsFile() const {
        return QDir(dir.filePath("config")).filePath("Tavik/Strellis 7 Linux Edition.conf");
    }
    void Store(const TPrinterProfile& profile) {
        QSettings store(SettingsFile(), QSettings::IniFormat);
        ASSERT_EQ(app::SavePrinterProfile(store, profile), QString());
    }
    ProcessResult Run(const QStringList& args) {
        return RunStrellis(args, {QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath("config")});
    }
    // The first page of a PDF at kDpi.
    QImage Render(const QString& pdf) {
        const QString base = dir.filePath(QFileInfo(pdf).completeBaseName());
        EXPECT_EQ(RunProgram("pdftoppm", {"-r", QString::number(kDpi), "-png", "-singlefile", "-f",
                                          "1", "-l", "1", pdf, base})
                      .status,
                  0);
        return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
};

// A 4 x 3 inch label filling its page, with a black box from (1, 0.5) to (2.5, 1.5) inches.
QString WriteBoxProject(const QString& path) {
    app::TLabelProject project;
    project.New();
    TDocument& document = project.Document();
    TPageOptions& page = *document.PageOptions();
    page.SetAutoCalcLayout(false);
    page.SetCustomPaper(true);
    page.SetPaperType(kPaperUser);
    page.SetPaperWidth(4);
    page.SetPaperHeight(3);
    // Zero margins as the designer stores them (an exact 0 reads back as the default).
    for (auto set : {&TPageOptions::SetMarginLeft, &TPageOptions::SetMarginTop,
                     &TPageOptions::SetMarginRight, &TPageOptions::SetMarginBottom})
        (page.*set)(stream::StoredZero(0));
    page.SetLabelWidth(4);
    page.SetLabelHeight(3);
    page.SetRows(1);
    page.SetCols(1);
    auto* box = new TRectangle();
    document.AddGraph(box);
    box->SetGraphBounds(true, 1, 0.5, 1.5, 1, 0);
    box->Fill().Color = 0;
    box->Fill().Style = FillSolid;
    project.SaveProjectToFile(path);
    return path;
}

TEST_F(ProfileCommandLine, PrintedBoxMovesByTheOffsetAndGrowsByTheScale) {
    const QString project = WriteBoxProject(dir.filePath("box.kzt7"));
    TPrinterProfile moved;
    moved.Printer = QStringLiteral("Moved");
    moved.OffsetXmm = 2;
    moved.OffsetYmm = -1.5;
    Store(moved);
    TPrinterProfile scaled;
    scaled.Printer = QStringLiteral("socket://10.0.0.7:9100");
    scaled.ScaleX = 1.01;
    scaled.ScaleY = 0.98;
    Store(scaled);

    struct Measured {
        Span x, y;
    };
    const auto print = [&](const QString& name, const QStringList& extra) -> Measured {
        const QString pdf = dir.filePath(name + ".pdf");
        const ProcessResult r = Run(QStringList{"print", project, "--to-file", pdf} + extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QImage page = Render(pdf);
        EXPECT_FALSE(page.isNull());
        if (page.isNull())
            return {};
        // Through the middle of the box, whose middle does not move far.
        const int midX = int(1.75 * kDpi), midY = int(1.0 * kDpi);
        return {DarkSpan(page, true, midY, 0), DarkSpan(page, false, midX, 0)};
    };
    const Measured plain = print("plain", {});
    ASSERT_GT(plain.x.first, 0);
    ASSERT_GT(plain.y.first, 0);
    EXPECT_NEAR(plain.x.first, 1.0 * kDpi, 8); // the box where it was drawn, its border aside
    EXPECT_NEAR(plain.y.first, 0.5 * kDpi, 8);

    const Measured m = print("moved", {"--printer-profile", "moved"});
    EXPECT_NEAR(m.x.first - plain.x.first, 2 * kDotsPerMm, 1.5);
    EXPECT_NEAR(m.x.last - plain.x.last, 2 * kDotsPerMm, 1.5);
    EXPECT_NEAR(m.y.first - plain.y.first, -1.5 * kDotsPerMm, 1.5);
    EXPECT_NEAR(m.y.last - plain.y.last, -1.5 * kDotsPerMm, 1.5);

    // Scaled about the page's corner: both edges move in proportion to their distance from it.
    const Measured s = print("scaled", {"--printer-profile", "SOCKET://10.0.0.7:9100"});
    EXPECT_NEAR(s.x.first, plain.x.first * 1.01, 1.5);
    EXPECT_NEAR(s.x.last, plain.x.last * 1.01, 1.5);
    EXPECT_NEAR(s.y.first, plain.y.first * 0.98, 1.5);
    EXPECT_NEAR(s.y.last, plain.y.last * 0.98, 1.5);
}

// The test scheduler takes jobs but does not run them, so what is checked here is which
// profile the run chose; how a profile moves the print is measured on PDF files above.
TEST_F(ProfileCommandLine, PrintingOnAPrinterTakesItsStoredProfile) {
    const QString server = qEnvironmentVariable("STRELLIS_TEST_CUPS_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "no test scheduler (run the tests through scripts/with-cups.sh)";
    const QString project = WriteBoxProject(dir.filePath("box.kzt7"));
    TPrinterProfile queue;
    queue.Printer = QStringLiteral("STRELLIS-TEST-PDF"); // queue names ignore case
    queue.OffsetXmm = 2;
    Store(queue);
    TPrinterProfile other;
    other.Printer = QStringLiteral("Other");
    other.ScaleX = 1.02;
    Store(other);
    const QStringList env{QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath("config"),
                          QStringLiteral("CUPS_SERVER=") + server};

    const ProcessResult own =
        RunStrellis({"print", project, "--printer", "strellis-test-pdf"}, env);
    ASSERT_EQ(own.status, 0) << own.err.toStdString();
    EXPECT_TRUE(own.out.contains("with the printer profile 'STRELLIS-TEST-PDF': offset 2, 0 mm"))
        << own.out.toStdString();
    // Another printer's profile when asked for.
    const ProcessResult asked = RunStrellis(
        {"print", project, "--printer", "strellis-test-pdf", "--printer-profile", "other"}, env);
    ASSERT_EQ(asked.status, 0) << asked.err.toStdString();
    EXPECT_TRUE(asked.out.contains("with the printer profile 'Other': offset 0, 0 mm, scale 1.02"))
        << asked.out.toStdString();
    // Without a stored profile nothing is corrected.
    {
        QSettings store(SettingsFile(), QSettings::IniFormat);
        ASSERT_TRUE(app::RemovePrinterProfile(store, QStringLiteral("strellis-test-pdf")));
    }
    const ProcessResult none =
        RunStrellis({"print", project, "--printer", "strellis-test-pdf"}, env);
    ASSERT_EQ(none.status, 0) << none.err.toStdString();
    EXPECT_FALSE(none.out.contains("printer profile")) << none.out.toStdString();
}

TEST_F(ProfileCommandLine, AnUnknownProfileStopsThePrintAndSaysWhichThereAre) {
    const QString project = WriteBoxProject(dir.filePath("box.kzt7"));
    TPrinterProfile known;
    known.Printer = QStringLiteral("Zebra");
    Store(known);
    const QString pdf = dir.filePath("none.pdf");
    const ProcessResult r =
        Run({"print", project, "--to-file", pdf, "--printer-profile", "Brother"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("no printer profile is stored for 'Brother'"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("stored: Zebra")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ProfileCommandLine, CalibrationLabelHasTheLabelSizeAndItsSquareWhereTheProfilePutsIt) {
    TPrinterProfile label;
    label.Printer = QStringLiteral("Label");
    label.OffsetXmm = 1.5;
    label.OffsetYmm = 2;
    Store(label);
    TPrinterProfile stretched;
    stretched.Printer = QStringLiteral("Stretched");
    stretched.ScaleX = 1.02;
    stretched.ScaleY = 1.0;
    Store(stretched);

    struct Case {
        const char* name;
        QStringList printer;
        double offsetX, offsetY, scaleX;
    } cases[] = {
        {"none", {}, 0, 0, 1},
        {"offset", {"--printer", "label"}, 1.5, 2, 1},
        {"scale", {"--printer", "Stretched"}, 0, 0, 1.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = dir.filePath(QStringLiteral("cal-%1.pdf").arg(c.name));
        const ProcessResult r = Run(
            QStringList{"calibrate", "--width", "100", "--height", "60", "-o", pdf} + c.printer);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const auto info = ReadPdfInfo(pdf);
        EXPECT_NEAR(info.WidthPt, 100 / 25.4 * 72, 0.5);
        EXPECT_NEAR(info.HeightPt, 60 / 25.4 * 72, 0.5);
        const QImage page = Render(pdf);
        ASSERT_FALSE(page.isNull());
        // The 20 mm square 10 mm from the origin; a row through its lower part (clear of the
        // caption and the grid) and a column through its left part.
        const int row = int((25.5 + c.offsetY) * kDotsPerMm);
        const Span across = DarkSpan(page, true, row, int((5 + c.offsetX) * kDotsPerMm));
        const Span down = DarkSpan(page, false, int((12.5 * c.scaleX + c.offsetX) * kDotsPerMm),
                                   int((6 + c.offsetY) * kDotsPerMm));
        EXPECT_NEAR(across.first / kDotsPerMm, 10 * c.scaleX + c.offsetX, 0.1);
        EXPECT_NEAR(down.first / kDotsPerMm, 10 + c.offsetY, 0.1);
        // Its far side: the outer edge of the outline's right stroke in that row.
        int right = DarkSpan(page, true, row, across.first + int(kDotsPerMm)).first;
        ASSERT_GT(right, 0);
        while (right + 1 < page.width() && qGray(page.pixel(right + 1, row)) < 100)
            ++right;
        EXPECT_NEAR((right - across.first + 1) / kDotsPerMm, 20 * c.scaleX, 0.1);
    }
}

TEST_F(ProfileCommandLine, CalibrateExplainsWhatItNeeds) {
    TPrinterProfile noStock;
    noStock.Printer = QStringLiteral("Bare");
    Store(noStock);
    struct Case {
        QStringList args;
        int status;
        const char* says;
    } cases[] = {
        {{"--width", "50", "--height", "30"}, 2, "give the printer with --printer"},
        {{"-o", "x.pdf", "--width", "50"}, 2, "give both --width and --height"},
        {{"-o", "x.pdf", "--width", "5", "--height", "30"}, 2, "millimetres from 10 to 1000"},
        {{"-o", "x.pdf", "--width", "abc", "--height", "30"}, 2, "millimetres from 10 to 1000"},
        {{"-o", "x.png", "--width", "50", "--height", "30"}, 2, "ending in .pdf"},
        {{"-o", "x.pdf", "--stock", "Nobody/Nothing"}, 2, "no label stock 'Nobody/Nothing'"},
        {{"-o", "x.pdf", "--stock", "Other/Full sheet - A4", "--width", "50", "--height", "30"},
         2,
         "not both"},
        {{"-o", "x.pdf", "--printer", "Bare"}, 2, "the printer's profile names no stock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessResult r = Run(QStringList{"calibrate"} + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
}

TEST_F(ProfileCommandLine, CalibrationLabelTakesTheSizeOfTheProfilesStock) {
    TPrinterProfile withStock;
    withStock.Printer = QStringLiteral("Sheets");
    withStock.DefaultStock = QStringLiteral("Avery/L7160 - Mailing labels");
    Store(withStock);
    const QString pdf = dir.filePath("stock.pdf");
    const ProcessResult r = Run({"calibrate", "--printer", "Sheets", "-o", pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // L7160: 2.519444 x 1.5 inch labels.
    const auto info = ReadPdfInfo(pdf);
    EXPECT_NEAR(info.WidthPt, 2.519444 * 72, 0.5);
    EXPECT_NEAR(info.HeightPt, 1.5 * 72, 0.5);
}

} // namespace
