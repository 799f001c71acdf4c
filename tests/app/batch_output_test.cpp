// Batch output end to end: projects exported to files and printed into PDF files, checked with
// poppler and zxing-cpp.
#include "app/examples/example_projects.h"
#include "app/project/label_project.h"
#include "data/binding.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/text_graph.h"
#include "output/layout/page_options.h"
#include "output/layout/printers.h"
#include "output/output_job.h"
#include "support/barcode_check.h"
#include "support/process_run.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::output;

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::RunProgram;
using strellis::testing::RunStrellis;

// pdfinfo's "Pages" and "Page size" lines.
QString PdfInfo(const QString& file, const QString& key) {
    const ProcessResult r = RunProgram(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : r.out.split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// A 2 x 1 inch label on a 2 x 5 sheet with one text bound to "Name".
void MakeSmallProject(app::TLabelProject& project, const QStringList& names) {
    project.New();
    TDocument& document = project.Document();
    TPageOptions& page = *document.PageOptions();
    page.SetAutoCalcLayout(false);
    page.SetCustomPaper(true);
    page.SetPaperType(kPaperUser);
    page.SetPaperWidth(5);
    page.SetPaperHeight(6);
    page.SetLabelWidth(2);
    page.SetLabelHeight(1);
    page.SetMarginLeft(0.5);
    page.SetMarginTop(0.5);
    page.SetMarginRight(0.5);
    page.SetMarginBottom(0.5);
    page.SetCols(2);
    page.SetRows(5);
    auto* text = new TTextGraph();
    document.AddGraph(text);
    text->SetGraphBounds(true, 0.1, 0.1, 1.8, 0.8, 0);
    text->SetDataType(dtDataTable);
    text->SetDataExpression(QStringLiteral("Name"));
    data::TDataTable& table = project.Table();
    table.SetCell(1, 0, QStringLiteral("Name"));
    table.SetRowCount(static_cast<int>(names.size()) + 1);
    for (int i = 0; i < names.size(); ++i)
        table.SetCell(1, i + 1, names[i]);
}

class BatchOutput : public ::testing::Test {
protected:
    QTemporaryDir dir;
    app::TLabelProject project;
    RecordLoader Loader() {
        return [this](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); };
    }
};

TEST_F(BatchOutput, LabelFilesHaveTheirSizeAndSafeNames) {
    MakeSmallProject(project, {"A100", "../../x", "a/b", QString("c\x01\x1f")});
    ExportOptions options;
    options.Format = ExportFormat::Png;
    options.Mode = ExportMode::LabelPerFile;
    options.Dpi = 300;
    options.Folder = dir.path();
    options.NameOfRow = [this](int row) { return project.Table().Cell(1, row); };
    const OutputPlan plan = MakeOutputPlan({OutputMode::AllRows}, project.Table(), -1);
    const JobResult result = ExportLabels(project.Document(), plan, options, Loader());
    EXPECT_EQ(result.Labels, 4);
    ASSERT_EQ(result.Files.size(), 4);
    EXPECT_EQ(QFileInfo(result.Files[0]).fileName(), "Label1-A100.png");
    for (const QString& file : result.Files) {
        // Every file lies directly in the chosen folder.
        EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(dir.path()).absolutePath())
            << file.toStdString();
        const QImage image(file);
        EXPECT_EQ(image.size(), QSize(600, 300)) << file.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(BatchOutput, PageFilesAndAllFormats) {
    MakeSmallProject(project, {"x"});
    const OutputPlan plan = MakeOutputPlan({OutputMode::IdenticalCopies, 25}, project.Table(), -1);
    for (ExportFormat format : {ExportFormat::Png, ExportFormat::Jpg, ExportFormat::Bmp,
                                ExportFormat::Tif, ExportFormat::Gif, ExportFormat::Pdf}) {
        const QString folder = dir.filePath(ExtensionOf(format).mid(1));
        QDir().mkpath(folder);
        ExportOptions options;
        options.Format = format;
        options.Mode = ExportMode::PagePerFile;
        options.Dpi = 40;
        options.Folder = folder;
        const JobResult result = ExportLabels(project.Document(), plan, options, Loader());
        EXPECT_EQ(result.Labels, 25);
        ASSERT_EQ(result.Files.size(), 3) << ExtensionOf(format).toStdString();
        EXPECT_TRUE(result.Files[2].endsWith("Page3" + ExtensionOf(format)));
        if (format == ExportFormat::Pdf) {
            EXPECT_EQ(PdfInfo(result.Files[0], "Pages"), "1");
        } else {
            const QImage image(result.Files[0]);
            EXPECT_EQ(image.size(), QSize(200, 240)) << ExtensionOf(format).toStdString();
        }
    }
}

TEST_F(BatchOutput, PrintToFileStartsAtTheStartCell) {
    MakeSmallProject(project, {"x"});
    TPageOptions& page = *project.Document().PageOptions();
    page.SetPageFooter(QStringLiteral("Sheet %P% end"));
    page.SetPrintPageFooter(true);
    page.SetPrintCropMark(true);
    TAdvPrinter printer;
    printer.SetPrintToFile(true);
    const QString file = dir.filePath("job.pdf");
    printer.SetOutputFilename(file);
    PrintOptions options;
    options.Start = 3;
    const OutputPlan plan = MakeOutputPlan({OutputMode::IdenticalCopies, 9}, project.Table(), -1);
    const JobResult result = PrintPages(project.Document(), plan, options, printer, Loader());
    EXPECT_EQ(result.Labels, 9);
    EXPECT_EQ(result.Pages, 2);
    EXPECT_EQ(PdfInfo(file, "Pages"), "2");
    EXPECT_TRUE(PdfInfo(file, "Page size").startsWith("360 x 432 pts"))
        << PdfInfo(file, "Page size").toStdString();
    const ProcessResult text = RunProgram("pdftotext", {file, "-"});
    EXPECT_TRUE(text.out.contains("Sheet 1 end"));
    EXPECT_TRUE(text.out.contains("Sheet 2 end"));

    // An empty job still gives one page.
    const OutputPlan empty = MakeOutputPlan({OutputMode::AllRows}, project.Table(), 1);
    project.Table().SetCell(1, 1, QString());
    printer.SetOutputFilename(dir.filePath("empty.pdf"));
    EXPECT_EQ(PrintPages(project.Document(),
                         MakeOutputPlan({OutputMode::IdenticalCopies, 0}, project.Table(), -1),
                         options, printer, Loader())
                  .Pages,
              1);
    EXPECT_EQ(PdfInfo(dir.filePath("empty.pdf"), "Pages"), "1");
    (void)empty;
}

TEST_F(BatchOutput, CropMarksFollowTheGaps) {
    MakeSmallProject(project, {"x"});
    TPageOptions& page = *project.Document().PageOptions();
    // 2 columns x 5 rows without gaps: outer edges only besides each row/column start.
    EXPECT_EQ(CropMarkLines(page, {}).size(), (5 + 1) * 2 + (2 + 1) * 2);
    page.SetVertGap(0.1);
    page.SetHorizGap(0.1);
    page.SetPaperHeight(6.4);
    page.SetPaperWidth(5.1);
    EXPECT_EQ(CropMarkLines(page, {}).size(), 5 * 2 * 2 + 2 * 2 * 2);
    // Marks sit in the margins, a fifth of the margin long.
    const QLineF first = CropMarkLines(page, {}).first();
    EXPECT_DOUBLE_EQ(first.x1(), 0.5);
    EXPECT_DOUBLE_EQ(first.x2(), 0.4);
}

TEST_F(BatchOutput, ExamplePdfCarriesEachRecordsBarcode) {
    ASSERT_TRUE(app::BuildExample("price-labels", project, STRELLIS_SOURCE_DIR "/examples"));
    const QString file = QDir(STRELLIS_SOURCE_DIR "/examples").filePath("price-labels.kzt7");
    if (QFileInfo::exists(file))
        project.Open(file); // the shipped file, made by Strellis itself
    ExportOptions options;
    options.Format = ExportFormat::Pdf;
    options.Mode = ExportMode::AllPagesOneFile;
    options.Folder = dir.path();
    const OutputPlan plan =
        MakeOutputPlan({OutputMode::AllRows}, project.Table(), project.QuantityCtrlCol());
    ASSERT_EQ(plan.Count, 9); // quantities 3, 2 and 4
    const JobResult result = ExportLabels(project.Document(), plan, options, Loader());
    const QString pdf = dir.filePath("ExportedPages.pdf");
    ASSERT_EQ(result.Files, QStringList{pdf});
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
    EXPECT_TRUE(PdfInfo(pdf, "Page size").startsWith("595"))
        << PdfInfo(pdf, "Page size").toStdString();

    // Rasterise and read every label's EAN-13 from its own cell.
    ASSERT_EQ(
        RunProgram("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("page")})
            .status,
        0);
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    const TPageOptions& layout = *project.Document().PageOptions();
    const double pxPerMm = 300 / 25.4;
    for (int i = 0; i < plan.Count; ++i) {
        const QPointF cell = layout.GetLabelPosByIndex(i);
        const QRect rect(qRound(cell.x() * pxPerMm), qRound(cell.y() * pxPerMm),
                         qRound(layout.LabelWidth() * pxPerMm),
                         qRound(layout.LabelHeight() * pxPerMm));
        const auto decoded = strellis::testing::DecodeImage(page.copy(rect), "EAN-13");
        const int row = ParsePlanEntry(plan.Entries[i]).Row;
        const QString ean = project.Table().Cell(3, row);
        ASSERT_TRUE(decoded.ok) << "label " << i;
        EXPECT_EQ(QString::fromStdString(decoded.text).left(12), ean) << "label " << i;
    }
}

TEST(BatchCommandLine, ExportAndPrintFromTheCommandLine) {
    QTemporaryDir dir;
    // A bare document file and a CSV given for this run.
    app::TLabelProject project;
    MakeSmallProject(project, {"one"});
    const QString projectFile = dir.filePath("small.kzt7");
    project.SaveProjectToFile(projectFile);
    QFile csv(dir.filePath("names.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Name;Other\n../../evil;1\nb;2\nc;3\n");
    csv.close();

    const ProcessResult exported =
        RunStrellis({"export", projectFile, "-o", dir.filePath("out"), "--format", "png", "--dpi",
                     "100", "--data", dir.filePath("names.csv"), "--name-column", "Name"});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains("Exported 3 labels")) << exported.out.toStdString();
    const QStringList files = QDir(dir.filePath("out")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"Label1-___.._evil.png", "Label2-b.png", "Label3-c.png"}));

    const ProcessResult badColumn =
        RunStrellis({"export", projectFile, "-o", dir.filePath("out2"), "--name-column", "Nope"});
    EXPECT_EQ(badColumn.status, 1);
    EXPECT_TRUE(badColumn.err.contains("no column named 'Nope'")) << badColumn.err.toStdString();

    const ProcessResult missing =
        RunStrellis({"export", dir.filePath("none.kzt7"), "-o", dir.path()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("does not exist"));

    const ProcessResult printed =
        RunStrellis({"print", projectFile, "--to-file", dir.filePath("p.pdf"), "--quantity", "12"});
    EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
    EXPECT_EQ(PdfInfo(dir.filePath("p.pdf"), "Pages"), "2");

    if (TAdvPrinter().Printers().isEmpty()) {
        const ProcessResult noPrinter = RunStrellis({"print", projectFile});
        EXPECT_NE(noPrinter.status, 0);
        EXPECT_TRUE(noPrinter.err.contains("No printers are installed!"));
    }
}

} // namespace
