// Imported labels printed to images and read back by a barcode decoder, saved as projects and
// opened again, and handled by the command line.
#include "app/legacy/legacy_label.h"
#include "app/project/label_project.h"
#include "legacy_writer.h"
#include "model/document.h"
#include "model/stream/document_stream.h"
#include "layout/page_options.h"
#include "output/output_job.h"
#include "support/barcode_check.h"
#include "support/process_run.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::app;
using strellis::testing::AnsiLines;
using strellis::testing::LegacyLabel;

namespace {

// Every pixel size below is at these dots per inch. Positions in the label description are in
// points, 72 to the inch, so one point becomes 300 / 72 = 4.17 pixels.
constexpr int kDpi = 300;

// A 4 x 2 inch label: a frame (first, as it is filled), a Code 128 bound to the table, an
// EAN-13, a caption and a line.
QByteArray ShippingLabel() {
    // LegacyLabel puts the description and the table behind the 513-byte header, each preceded by
    // its length. After import the table has three rows. One holds "Code", the name the Code 128's
    // DataExpression refers to. The other two hold LEGACY-42 and Abc-7, which the exported labels
    // must carry in that order.
    return LegacyLabel(AnsiLines({
                           "LABELSIZE 288,144",
                           "PAPERWIDTH 2159",
                           "PAPERLENGTH 2794",
                           "ROWS 2",
                           "COLS 1",
                           "MT 1",
                           "ML 1",
                           "DATAEMBED 1",
                           "OBJECT Rectangle",
                           "X1=2",
                           "Y1=2",
                           "X2=286",
                           "Y2=142",
                           "PenWidth=1",
                           "End",
                           "OBJECT Barcode",
                           "X1=18",
                           "Y1=8",
                           "X2=270",
                           "Y2=68",
                           "BarType=6",
                           "DataOrigin=1",
                           "DataExpression=Code",
                           "DataValue=LEGACY-1",
                           "ShowText=1",
                           "FontName=Arial",
                           "FontSize=8",
                           "End",
                           "OBJECT Barcode",
                           "X1=60",
                           "Y1=76",
                           "X2=200",
                           "Y2=136",
                           "BarType=14",
                           "DataValue=501234567890",
                           "CheckSum=-1",
                           "End",
                           "OBJECT Text",
                           "X1=210",
                           "Y1=80",
                           "X2=282",
                           "Y2=100",
                           "DataValue=Ship to",
                           "FontSize=9",
                           "End",

                           "OBJECT Line",
                           "X1=210",
                           "Y1=130",
                           "X2=282",
                           "Y2=104",
                           "End",
                       }),
                       AnsiLines({"2,3", "1,0,Code", "1,1,LEGACY-42", "1,2,Abc-7"}));
}

// The part of a label image under a document rectangle (inches), with a light margin.
QImage Crop(const QImage& label, double left, double top, double width, double height) {
    // A margin of 0.1 inch on every side, so the decoder sees blank space around the bars. For the
    // Code 128 at 18,8 to 270,68 points: left (0.25 - 0.1) * 300 = 45 px, width (3.5 + 0.2) * 300
    // = 1110 px.
    const double m = 0.1;
    return label.copy(QRect(qRound((left - m) * kDpi), qRound((top - m) * kDpi),
                            qRound((width + 2 * m) * kDpi), qRound((height + 2 * m) * kDpi)));
}

// Imports the legacy label from disk, exports one PNG per label and decodes both barcodes in each
// image.
TEST(LegacyOutput, ExportedBarcodesReadBack) {
    QTemporaryDir dir;
    const QString file = dir.filePath("ship.kzt");
    ASSERT_TRUE(strellis::testing::WriteFile(file, ShippingLabel()));
    TLabelProject project;
    project.Open(file);
    // An import that produced any message stops the test here and prints those messages, because
    // the later checks need every element to have come over.
    ASSERT_TRUE(project.LastLegacyImport.Messages.isEmpty())
        << project.LastLegacyImport.Texts().join('\n').toStdString();
    // Three rows in the table, but the export below gives two files, whose Code 128 values are
    // those of the two value rows.
    ASSERT_EQ(project.Table().RowCount(), 3);

    output::ExportOptions options;
    options.Format = output::ExportFormat::Png;
    options.Mode = output::ExportMode::LabelPerFile;
    options.Dpi = kDpi;
    options.Folder = dir.path();
    // Plans output over all rows of the table. The options ask for one PNG file per label, at 300
    // dpi, in the temporary folder.
    const output::OutputPlan plan =
        output::MakeOutputPlan({output::OutputMode::AllRows}, project.Table(), -1);
    const output::JobResult result =
        output::ExportLabels(project.Document(), plan, options, [&](int row, const QString& copy) {
            project.UpdateDataGraphs(row, copy);
        });
    ASSERT_EQ(result.Files.size(), 2);
    const QStringList codes{"LEGACY-42", "Abc-7"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QImage label(result.Files[i]);
        ASSERT_FALSE(label.isNull());
        // Keeps each image as a test artifact, so a failed decode can be inspected.
        strellis::testing::SaveArtifact(label, QStringLiteral("legacy-label-%1.png").arg(i));
        // 288 x 144 points is 4 x 2 inches, so 1200 x 600 pixels at 300 dpi, allowing two pixels
        // for rounding.
        EXPECT_NEAR(label.width(), 4 * kDpi, 2);
        EXPECT_NEAR(label.height(), 2 * kDpi, 2);
        // The barcode's point coordinates divided by 72 give inches: 18/72 = 0.25 inch from the
        // left edge, 252/72 = 3.5 inches wide.
        const auto code128 = strellis::testing::DecodeImage(
            Crop(label, 18 / 72.0, 8 / 72.0, 252 / 72.0, 60 / 72.0), "Code128");
        ASSERT_TRUE(code128.ok);
        // The decoded text is the row's value, not the DataValue LEGACY-1 stored in the
        // description.
        EXPECT_EQ(QString::fromStdString(code128.text), codes[i]);
        const auto ean = strellis::testing::DecodeImage(
            Crop(label, 60 / 72.0, 76 / 72.0, 140 / 72.0, 60 / 72.0), "EAN-13");
        ASSERT_TRUE(ean.ok);
        // The 12 given digits plus the EAN-13 check digit. Weights 1,3,1,3,... applied to
        // 5,0,1,2,3,4,5,6,7,8,9,0 sum to 90, so the check digit is 0.
        EXPECT_EQ(ean.text, "5012345678900");
    }
}

// Imports a label with text, barcode, picture, line and ellipse elements plus label-level options.
// It saves the label in the project format and compares the reopened document's text form with the
// imported one.
TEST(LegacyOutput, SavedProjectReopensWithTheSameDocument) {
    QTemporaryDir dir;
    // A 6 x 6 blue PNG built in memory and stored in the description as hex in the Graphic field.
    QImage picture(6, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const QString file = dir.filePath("every.kzq");
    ASSERT_TRUE(strellis::testing::WriteFile(
        file, LegacyLabel(AnsiLines({
                              "LABELSIZE 216,108",
                              "LABELCR 2",
                              "CUTMARK 1",
                              "PAGENUMBER 1",
                              "MB 1",
                              "OBJECT Text",
                              "X1=5",
                              "Y1=5",
                              "X2=100",
                              "Y2=30",
                              "DataOrigin=1",
                              "DataExpression=Name",
                              "DataValue=Ann",
                              "Style=BI",
                              "FontSize=11",
                              "Alignment=Right",
                              "End",
                              "OBJECT Barcode",
                              "X1=5",
                              "Y1=40",
                              "X2=150",
                              "Y2=100",
                              "BarType=9",
                              "DataValue=CODE 93",
                              "Modul=5",
                              "ShowText=0",
                              "End",
                              "OBJECT Picture",
                              "X1=160",
                              "Y1=40",
                              "X2=210",
                              "Y2=90",
                              "Graphic=" + QString::fromLatin1(png.toHex()),
                              "End",
                              "OBJECT Line",
                              "X1=0",
                              "Y1=104",
                              "X2=216",
                              "Y2=104",
                              "PenStyle=1",
                              "End",
                              "OBJECT Ellipse",
                              "X1=150",
                              "Y1=2",
                              "X2=210",
                              "Y2=30",
                              "BrushColor=Teal",
                              "ReadOnly=True",
                              "End",
                          }),
                          AnsiLines({"2,2", "1,0,Name", "1,1,Ann"}))));
    TLabelProject imported;
    imported.Open(file);
    // The text form is taken before saving, so the later comparison is against the import itself.
    const QByteArray importedText = SaveDocumentToText(imported.Document());
    const QString saved = dir.filePath("every.kzt7");
    imported.SaveProjectToFile(saved);
    // Saving moves the project onto the new file name and clears the modified flag.
    EXPECT_EQ(imported.CurrentFileName(), saved);
    EXPECT_FALSE(imported.DocumentModified);

    TLabelProject reopened;
    reopened.Open(saved);
    // Compared as std::string so a mismatch prints both texts.
    EXPECT_EQ(SaveDocumentToText(reopened.Document()).toStdString(), importedText.toStdString());
    EXPECT_TRUE(reopened.Table() == imported.Table());
    // Five OBJECT blocks in the description must still give five graphs after the round trip.
    EXPECT_EQ(reopened.Document().GraphRoot()->Graphs().Count(), 5);
}

// Runs the strellis executable on the upper-case-named legacy file with info, convert and export,
// then hands it a damaged file.
TEST(LegacyOutput, CommandLineConvertsShowsAndExports) {
    QTemporaryDir dir;
    const QString file = dir.filePath("SHIP.KZT");
    ASSERT_TRUE(strellis::testing::WriteFile(file, ShippingLabel()));

    // info must recognise the old format and report five elements, the Code 128 type name and the
    // two-by-one arrangement.
    const auto info = strellis::testing::RunStrellis({"info", file});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("Label of the previous version")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("Elements: 5")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("bsCode128")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("2 rows x 1 column")) << info.out.toStdString();

    const QString project = dir.filePath("ship.kzt7");
    // convert writes a project that TLabelProject opens with the same five elements and the
    // table's Abc-7 cell.
    const auto convert = strellis::testing::RunStrellis({"convert", file, project});
    ASSERT_EQ(convert.status, 0) << convert.err.toStdString();
    TLabelProject converted;
    converted.Open(project);
    EXPECT_EQ(converted.Document().GraphRoot()->Graphs().Count(), 5);
    EXPECT_EQ(converted.Table().Cell(1, 2), "Abc-7");

    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    // The first test's export through the command line: one PNG per label at 300 dpi, two in all.
    const auto exported = strellis::testing::RunStrellis(
        {"export", file, "-o", out, "--format", "png", "--mode", "label", "--dpi", "300"});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_EQ(QDir(out).entryList({"*.png"}, QDir::Files).size(), 2);

    // A damaged file: a clear message and a failure status.
    const QString broken = dir.filePath("broken.kzt");
    // 100 bytes cannot hold the 513-byte header plus the 4-byte description length. Those 517
    // bytes are the minimum the error message names.
    ASSERT_TRUE(strellis::testing::WriteFile(broken, QByteArray(100, 'x')));
    const auto refused = strellis::testing::RunStrellis({"convert", broken, project});
    // The command exits with status 1 rather than writing a project.
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("at least 517")) << refused.err.toStdString();
}

} // namespace
