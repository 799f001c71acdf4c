// ZPL output read back the way a printer reads it: graphic fields checked, inflated and turned
// into dots, then the symbols on them decoded with zxing-cpp and their modules measured.
#include "output/zpl_writer.h"

#include "barcode/dot_grid.h"
#include "layout/page_options.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/rect_shapes.h"
#include "model/root_graph.h"
#include "support/barcode_check.h"
#include "support/zpl_reader.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cmath>

using namespace strellis;
using namespace strellis::output;
using strellis::testing::ReadZpl;
using strellis::testing::ZplStream;

namespace {

// A `w` x `h` inch label on a roll.
void SetLabel(TDocument& document, double w, double h) {
    document.SetUnitTypeDirect(Inch);
    TPageOptions& page = *document.PageOptions();
    page.SetAutoCalcLayout(false);
    page.SetCustomPaper(true);
    page.SetPaperType(kPaperUser);
    page.SetPaperWidth(w);
    page.SetPaperHeight(h);
    page.SetLabelWidth(w);
    page.SetLabelHeight(h);
    page.SetMarginLeft(0);
    page.SetMarginTop(0);
    page.SetMarginRight(0);
    page.SetMarginBottom(0);
    page.SetCols(1);
    page.SetRows(1);
}

TBarcodeGraph* AddBarcode(TDocument& document, barcode::TBarcodeSymbology symbology,
                          const QString& value, double x, double y, double w, double h) {
    auto* code = new TBarcodeGraph();
    document.AddGraph(code);
    code->InitializeForInsertion(symbology);
    if (!value.isEmpty())
        code->SetDataValue(value);
    code->SetGraphBounds(true, x, y, w, h, 0);
    return code;
}

// The whole job as ZPL text.
QByteArray Zpl(TDocument& document, const ZplOptions& options, int labels = 1) {
    OutputPlan plan;
    plan.Mode = OutputMode::IdenticalCopies;
    plan.Count = labels;
    plan.Total = labels;
    QByteArray zpl;
    WriteZpl(document, plan, options, [&zpl](const QByteArray& bytes) { zpl += bytes; }, {});
    return zpl;
}

struct Runs {
    QList<int> dark;
    QList<int> light;
};

// Runs of dark and light pixels of row `y` between the first and the last dark pixel of
// columns [x0, x1).
Runs RunsOfRow(const QImage& image, int y, int x0, int x1) {
    Runs runs;
    auto dark = [&](int x) { return qGray(image.pixel(x, y)) < 128; };
    int first = x0;
    while (first < x1 && !dark(first))
        ++first;
    int last = x1 - 1;
    while (last > first && !dark(last))
        --last;
    int x = first;
    while (x <= last) {
        const bool d = dark(x);
        int end = x;
        while (end <= last && dark(end) == d)
            ++end;
        (d ? runs.dark : runs.light).append(end - x);
        x = end;
    }
    return runs;
}

// True when every pixel of row `y` in [x0, x1) is pure black or pure white.
bool RowIsBlackAndWhite(const QImage& image, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
        const QRgb p = image.pixel(x, y) & 0xFFFFFF;
        if (p != 0 && p != 0xFFFFFF)
            return false;
    }
    return true;
}

TEST(Zpl, Crc16XmodemMatchesTheStandardCheckValue) {
    // The published check value of CRC-16/XMODEM over "123456789".
    EXPECT_EQ(Crc16Xmodem("123456789"), 0x31C3);
    EXPECT_EQ(Crc16Xmodem(""), 0);
}

TEST(Zpl, DotsAreThresholdedNeverDithered) {
    // Mid greys either side of the threshold, and a 50 % grey field that dithering would
    // speckle: each becomes one solid colour.
    QImage image(16, 3, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int x = 0; x < 16; ++x) {
        image.setPixel(x, 0, qRgb(127, 127, 127));
        image.setPixel(x, 1, qRgb(129, 129, 129));
        image.setPixel(x, 2, x < 9 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const DotRows dots = ThresholdToDots(image);
    EXPECT_EQ(dots.BytesPerRow, 2);
    EXPECT_EQ(dots.Bits, QByteArray("\xFF\xFF\x00\x00\xFF\x80", 6));
}

// Every format field the printer settings ask for, read back from the stream.
TEST(Zpl, LabelFormatCarriesSizeCopiesAndPrinterSettings) {
    TDocument document;
    SetLabel(document, 4, 6);
    struct Case {
        int dpi;
        int darkness, speed;
        double offsetXmm, offsetYmm;
        int copies;
        int pw, ll, homeX, homeY, md, pr;
    } cases[] = {
        {203, TPrinterProfile::kPrinterDefault, TPrinterProfile::kPrinterDefault, 0, 0, 1, 812,
         1218, 0, 0, -1000, -1000},
        {203, 12, 4, 2, 1, 5, 812, 1218, 16, 8, 12, 4},
        {300, -30, 14, 10, 0, 250, 1200, 1800, 118, 0, -30, 14},
        // Out of range settings are kept to what the printer takes.
        {600, 45, 20, 0, 0, 2, 2400, 3600, 0, 0, 30, 14},
    };
    for (const Case& c : cases) {
        ZplOptions options;
        options.Dpi = c.dpi;
        options.Profile.Darkness = c.darkness;
        options.Profile.Speed = c.speed;
        options.Profile.OffsetXmm = c.offsetXmm;
        options.Profile.OffsetYmm = c.offsetYmm;
        const ZplStream read = ReadZpl(Zpl(document, options, c.copies));
        ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
        ASSERT_EQ(read.Formats.size(), 1u) << c.dpi;
        const auto& f = read.Formats[0];
        EXPECT_EQ(f.PrintWidth, c.pw) << c.dpi;
        EXPECT_EQ(f.LabelLength, c.ll) << c.dpi;
        EXPECT_EQ(f.Dots.size(), QSize(c.pw, c.ll)) << c.dpi;
        EXPECT_EQ(f.HomeX, c.homeX) << c.dpi;
        EXPECT_EQ(f.HomeY, c.homeY) << c.dpi;
        EXPECT_EQ(f.Darkness, c.md) << c.dpi;
        EXPECT_EQ(f.Speed, c.pr) << c.dpi;
        EXPECT_EQ(f.Quantity, c.copies) << c.dpi;
        EXPECT_EQ(f.Graphics, 1) << c.dpi;
    }
}

// A record's quantity becomes one format with a print quantity, a negative quantity's empty
// cells are left out, and each format holds its own record's symbol.
TEST(Zpl, RecordQuantitiesBecomePrintQuantities) {
    TDocument document;
    SetLabel(document, 3, 1.5);
    TBarcodeGraph* code =
        AddBarcode(document, barcode::bsCode128, QStringLiteral("ROW-0"), 0.3, 0.2, 2.2, 0.9);
    OutputPlan plan;
    plan.Mode = OutputMode::AllRows;
    plan.PerRowQuantity = true;
    plan.RunEnds = {3, 5, 7, 8};
    plan.RunRows = {1, 2, 4, 6};
    plan.RunQuantities = {3, -2, 2, 1};
    plan.Count = 8;
    plan.Total = 8;
    ZplOptions options;
    options.JobCopies = 2;
    options.CurrentRow = 9;
    QList<int> loaded;
    QByteArray zpl;
    const JobResult result = WriteZpl(
        document, plan, options, [&zpl](const QByteArray& bytes) { zpl += bytes; },
        [&](int row, const QString& copy) {
            loaded.append(row);
            EXPECT_EQ(copy, "1");
            code->SetDataValue(QStringLiteral("ROW-%1").arg(row));
        });
    EXPECT_EQ(result.Labels, 12);
    // The current record is loaded again at the end.
    EXPECT_EQ(loaded, QList<int>({1, 4, 6, 1, 4, 6, 9}));
    const ZplStream read = ReadZpl(zpl);
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    ASSERT_EQ(read.Formats.size(), 6u);
    const struct {
        int quantity;
        const char* text;
    } expected[] = {{3, "ROW-1"}, {2, "ROW-4"}, {1, "ROW-6"}};
    for (size_t i = 0; i < read.Formats.size(); ++i) {
        const auto& e = expected[i % 3];
        EXPECT_EQ(read.Formats[i].Quantity, e.quantity) << i;
        EXPECT_EQ(strellis::testing::DecodeImage(read.Formats[i].Dots, "Code128").text, e.text)
            << i;
    }
}

// ZPL has no negative label home: a move left or up moves the picture instead.
TEST(Zpl, NegativeOffsetsShiftThePicture) {
    TDocument document;
    SetLabel(document, 2, 1);
    auto* box = new TRectangle();
    document.AddGraph(box);
    box->SetGraphBounds(true, 0.5, 0.5, 0.5, 0.25, 0);
    box->Fill().Color = 0x000000;
    auto leftEdge = [](const QImage& dots) {
        for (int x = 0; x < dots.width(); ++x)
            if (qGray(dots.pixel(x, dots.height() * 5 / 8)) < 128)
                return x;
        return -1;
    };
    ZplOptions options;
    const ZplStream straight = ReadZpl(Zpl(document, options));
    options.Profile.OffsetXmm = -2;
    const ZplStream moved = ReadZpl(Zpl(document, options));
    ASSERT_TRUE(straight.Error.isEmpty() && moved.Error.isEmpty());
    EXPECT_EQ(moved.Formats[0].HomeX, 0);
    const int before = leftEdge(straight.Formats[0].Dots);
    EXPECT_GT(before, 90);
    EXPECT_EQ(leftEdge(moved.Formats[0].Dots), before - 16);
}

// The symbols of the table printed at 203 and 300 dpi, read back from the ZPL: each decodes,
// its bar rows are pure black and white before the threshold, and every bar and space of a
// scan line is a whole number of modules of one width in dots.
TEST(Zpl, SymbolsAreDotExactAndDecode) {
    struct Case {
        barcode::TBarcodeSymbology symbology;
        const char* value; // empty: the element's sample
        const char* format;
        double w, h; // element size (inches): module widths that are not whole dots
    } cases[] = {
        {barcode::bsCode128, "STRELLIS-0042", "Code128", 2.37, 0.8},
        {barcode::bsEan13, "400638133393", "EAN-13", 1.23, 0.9},
        {barcode::bsUccEan128, "", "Code128", 2.71, 0.8},
        {barcode::bsQRCode, "https://example.org/label/0042", "QRCode", 1.13, 1.13},
        {barcode::bsDataMatrix, "STRELLIS 0042", "DataMatrix", 0.77, 0.77},
        {barcode::bsPdf417, "STRELLIS PDF417 0042", "PDF417", 2.61, 0.93},
    };
    for (const int dpi : {203, 300}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.format) + " (" + std::to_string(c.symbology) +
                                     ") at " + std::to_string(dpi) + " dpi";
            TDocument document;
            SetLabel(document, 3.5, 1.6);
            TBarcodeGraph* code =
                AddBarcode(document, c.symbology, QString::fromLatin1(c.value), 0.3, 0.3, c.w, c.h);
            ZplOptions options;
            options.Dpi = dpi;
            const ZplStream read = ReadZpl(Zpl(document, options));
            ASSERT_TRUE(read.Error.isEmpty()) << what << ": " << read.Error.toStdString();
            ASSERT_EQ(read.Formats.size(), 1u) << what;
            const QImage& dots = read.Formats[0].Dots;
            const auto decoded = strellis::testing::DecodeImage(dots, c.format);
            EXPECT_TRUE(decoded.ok) << what;
            if (decoded.ok && c.value[0] != '\0' && c.symbology != barcode::bsEan13) {
                EXPECT_EQ(decoded.text, c.value) << what;
            }
            strellis::testing::SaveArtifact(
                dots, QStringLiteral("zpl-%1-%2.png").arg(int(c.symbology)).arg(dpi));

            // Scan lines through the upper half of the element (below it may be text).
            const QImage grey = RenderLabelDots(document, dpi);
            const int x0 = static_cast<int>(0.3 * dpi) - 2;
            // Whole-dot modules may make the symbol a little larger than its element.
            const int x1 = static_cast<int>((0.4 + c.w) * dpi);
            const int top = static_cast<int>(0.3 * dpi);
            const int rows = static_cast<int>(c.h * dpi / 2);
            const double module = barcode::ModuleWidthOf(code->BarCode().Options());
            const int unit = barcode::ModuleDots(module, dpi);
            QSet<int> seenRuns;
            int lines = 0;
            for (int y = top; y < top + rows; y += 3) {
                const Runs runs = RunsOfRow(dots, y, x0, x1);
                if (runs.dark.isEmpty())
                    continue;
                ++lines;
                EXPECT_TRUE(RowIsBlackAndWhite(grey, y, x0, x1)) << what << " row " << y;
                for (const QList<int>* list : {&runs.dark, &runs.light})
                    for (int run : *list) {
                        seenRuns.insert(run);
                        EXPECT_EQ(run % unit, 0) << what << ": a run of " << run << " dots in row "
                                                 << y << " with modules of " << unit << " dots";
                    }
            }
            EXPECT_GT(lines, 5) << what;
            // One module wide is among the runs: the unit is the module, not a multiple.
            EXPECT_TRUE(seenRuns.contains(unit)) << what << " unit " << unit;
        }
    }
}

// Print gain: each dark bar of a linear symbol loses the profile's dots, each space gains them.
TEST(Zpl, BarReductionThinsEveryBarByWholeDots) {
    TDocument document;
    SetLabel(document, 3, 1.2);
    TBarcodeGraph* code =
        AddBarcode(document, barcode::bsCode128, QStringLiteral("REDUCED 17"), 0.3, 0.2, 2.2, 0.7);
    ZplOptions options;
    options.Dpi = 300;
    options.Profile.BarReductionDots = 1;
    const ZplStream read = ReadZpl(Zpl(document, options));
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    const QImage& dots = read.Formats[0].Dots;
    EXPECT_TRUE(strellis::testing::DecodeImage(dots, "Code128").ok);
    const int unit =
        barcode::ModuleDots(barcode::ModuleWidthOf(code->BarCode().Options()), options.Dpi);
    ASSERT_GE(unit, 2);
    const Runs runs = RunsOfRow(dots, static_cast<int>(0.4 * 300), 0, dots.width());
    ASSERT_FALSE(runs.dark.isEmpty());
    for (int run : runs.dark)
        EXPECT_EQ((run + 1) % unit, 0) << "dark run " << run;
    for (int run : runs.light)
        EXPECT_EQ((run - 1) % unit, 0) << "light run " << run;
}

} // namespace
