// Batch output end to end: projects exported to files and printed into PDF files, checked with
// poppler and zxing-cpp.
#include "app/examples/example_projects.h"
#include "app/project/label_project.h"
#include "data/binding.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/stream/document_stream.h"
#include "model/text_graph.h"
#include "output/output_job.h"
#include "support/barcode_check.h"
#include "support/pdf_info.h"
#include "support/process_run.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace strellis;
using namespace strellis::output;

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::RunProgram;
using strellis::testing::RunStrellis;

using strellis::testing::ReadPdfInfo;

// One field of pdfinfo's report on a file ("Title", "Creator"); empty when absent.
QString PdfInfo(const QString& file, const QString& key) {
    // Only the first line starting with the key plus a colon counts, and the value is the rest of
    // that line, trimmed. The colon in the prefix keeps "Title" from matching a longer key that
    // begins with the same word.
    const ProcessResult r = RunProgram(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : r.out.split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// A 2 x 1 inch label on a 2 x 5 sheet with one text bound to "Name".
void MakeSmallProject(app::TLabelProject& project, const QStringList& names) {
    // New() resets the project first, so each caller starts from the same document whatever it
    // held before.
    project.New();
    TDocument& document = project.Document();
    TPageOptions& page = *document.PageOptions();
    // Automatic layout is off so the sizes below stand as given. The 5 × 6 inch paper minus
    // 0.5-inch margins leaves 4 × 5 inches: two columns of 2-inch labels and five rows of 1-inch
    // labels, with no gaps.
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
    // The text box is inset 0.1 inch inside the 2 × 1 inch label.
    text->SetGraphBounds(true, 0.1, 0.1, 1.8, 0.8, 0);
    text->SetDataType(dtDataTable);
    text->SetDataExpression(QStringLiteral("Name"));
    data::TDataTable& table = project.Table();
    // Row 0 of the table holds the column headers, so the names fill rows 1 to n and the row count
    // is names.size() + 1.
    table.SetCell(1, 0, QStringLiteral("Name"));
    table.SetRowCount(static_cast<int>(names.size()) + 1);
    for (int i = 0; i < names.size(); ++i)
        table.SetCell(1, i + 1, names[i]);
}

class BatchOutput : public ::testing::Test {
protected:
    QTemporaryDir dir;
    app::TLabelProject project;
    // The jobs call this with a record row and a copy; it passes both to UpdateDataGraphs, so the
    // bound graphs show that record.
    RecordLoader Loader() {
        return [this](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); };
    }
};

TEST_F(BatchOutput, LabelFilesHaveTheirSizeAndSafeNames) {
    // The names hold path separators, parent-folder steps and control characters. Each file must
    // still land directly in the chosen folder, and the first one is named from its index and the
    // "A100" record.
    MakeSmallProject(project, {"A100", "../../x", "a/b", QString("c\x01\x1f")});
    ExportOptions options;
    options.Format = ExportFormat::Png;
    options.Mode = ExportMode::LabelPerFile;
    options.Dpi = 300;
    options.Folder = dir.path();
    // NameOfRow takes the file-name part from column 1 of the record's row.
    options.NameOfRow = [this](int row) { return project.Table().Cell(1, row); };
    // -1 is given where the example tests pass the quantity column, so each row gives one label.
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
        // A 2 × 1 inch label at 300 dpi is 600 × 300 pixels.
        EXPECT_EQ(image.size(), QSize(600, 300)) << file.toStdString();
    }
    // Exactly four files in the folder means the odd names produced no extra file beside the
    // expected ones.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(BatchOutput, PageFilesAndAllFormats) {
    MakeSmallProject(project, {"x"});
    // 25 copies on a 10-cell sheet fill pages of 10, 10 and 5, hence three files for each format.
    const OutputPlan plan = MakeOutputPlan({OutputMode::IdenticalCopies, 25}, project.Table(), -1);
    for (ExportFormat format : {ExportFormat::Png, ExportFormat::Jpg, ExportFormat::Bmp,
                                ExportFormat::Tif, ExportFormat::Gif, ExportFormat::Pdf}) {
        // Each format writes into its own folder named after its extension without the dot,
        // because every format names its pages Page1 to Page3 the same way.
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
            EXPECT_EQ(ReadPdfInfo(result.Files[0]).Pages, 1);
        } else {
            const QImage image(result.Files[0]);
            // The whole 5 × 6 inch page at 40 dpi is 200 × 240 pixels.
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
    // Nine labels starting at cell 3 of a 10-cell sheet do not all fit on the first page, so the
    // job takes two pages.
    options.Start = 3;
    const OutputPlan plan = MakeOutputPlan({OutputMode::IdenticalCopies, 9}, project.Table(), -1);
    const JobResult result = PrintPages(project.Document(), plan, options, printer, Loader());
    EXPECT_EQ(result.Labels, 9);
    EXPECT_EQ(result.Pages, 2);
    EXPECT_EQ(ReadPdfInfo(file).Pages, 2);
    // 5 × 6 inches at 72 points an inch is 360 × 432 points.
    EXPECT_DOUBLE_EQ(ReadPdfInfo(file).WidthPt, 360);
    EXPECT_DOUBLE_EQ(ReadPdfInfo(file).HeightPt, 432);
    const ProcessResult text = RunProgram("pdftotext", {file, "-"});
    // The footer's %P% becomes the page number, so each page carries its own "Sheet n end".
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
    // The written file holds that single page too.
    EXPECT_EQ(ReadPdfInfo(dir.filePath("empty.pdf")).Pages, 1);
    (void)empty;
}

TEST_F(BatchOutput, CropMarksFollowTheGaps) {
    MakeSmallProject(project, {"x"});
    TPageOptions& page = *project.Document().PageOptions();
    // 2 columns x 5 rows without gaps: outer edges only besides each row/column start.
    EXPECT_EQ(CropMarkLines(page, {}).size(), (5 + 1) * 2 + (2 + 1) * 2);
    page.SetVertGap(0.1);
    page.SetHorizGap(0.1);
    // With gaps of 0.1 inch the paper must grow to fit: 5 rows of 1 inch + 4 gaps + 1 inch of
    // margins = 6.4, and 2 × 2 + 0.1 + 1 = 5.1. Every row and column now has its own two edges:
    // 5×2×2 + 2×2×2 = 28 marks.
    page.SetPaperHeight(6.4);
    page.SetPaperWidth(5.1);
    EXPECT_EQ(CropMarkLines(page, {}).size(), 5 * 2 * 2 + 2 * 2 * 2);
    // Marks sit in the margins, a fifth of the margin long.
    const QLineF first = CropMarkLines(page, {}).first();
    // The first mark runs from the margin edge at 0.5 inch out to 0.4: 0.1 inch, a fifth of the
    // 0.5-inch margin.
    EXPECT_DOUBLE_EQ(first.x1(), 0.5);
    EXPECT_DOUBLE_EQ(first.x2(), 0.4);
}

TEST_F(BatchOutput, ExamplePdfCarriesEachRecordsBarcode) {
    // The example is built from its sources first, and the shipped file replaces it only where it
    // exists, so the test runs either way.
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
    EXPECT_EQ(ReadPdfInfo(pdf).Pages, 1);
    // The page must be A4 wide, about 595.3 points.
    EXPECT_GE(ReadPdfInfo(pdf).WidthPt, 595);
    EXPECT_LT(ReadPdfInfo(pdf).WidthPt, 596);

    // Rasterise and read every label's EAN-13 from its own cell.
    ASSERT_EQ(
        RunProgram("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("page")})
            .status,
        0);
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    const TPageOptions& layout = *project.Document().PageOptions();
    // The layout of this example is measured in millimetres; at 300 dpi a millimetre is 300 / 25.4
    // ≈ 11.81 pixels.
    const double pxPerMm = 300 / 25.4;
    for (int i = 0; i < plan.Count; ++i) {
        // Each label is cut out of the page at its own cell, so a symbol can only be read from the
        // label it belongs to.
        const QPointF cell = layout.GetLabelPosByIndex(i);
        const QRect rect(qRound(cell.x() * pxPerMm), qRound(cell.y() * pxPerMm),
                         qRound(layout.LabelWidth() * pxPerMm),
                         qRound(layout.LabelHeight() * pxPerMm));
        const auto decoded = strellis::testing::DecodeImage(page.copy(rect), "EAN-13");
        const int row = plan.EntryAt(i, 1).Row;
        // Column 3 holds the 12 digits of the record's EAN. The decoder also returns the check
        // digit, hence left(12) on the decoded text.
        const QString ean = project.Table().Cell(3, row);
        ASSERT_TRUE(decoded.ok) << "label " << i;
        EXPECT_EQ(QString::fromStdString(decoded.text).left(12), ean) << "label " << i;
    }
}

// A page picture at a low resolution, where a module is 1.6 pixels: every record's EAN-13 still
// reads (symbols grown to whole pixels ran past their labels into the next one and read no
// more).
TEST_F(BatchOutput, ExamplePagePictureAtLowResolutionReads) {
    const QString file = QDir(STRELLIS_SOURCE_DIR "/examples").filePath("price-labels.kzt7");
    // Unlike the test above, this one needs the shipped file and does not build the example.
    ASSERT_TRUE(QFileInfo::exists(file));
    project.Open(file);
    ExportOptions options;
    options.Format = ExportFormat::Png;
    options.Mode = ExportMode::PagePerFile;
    options.Dpi = 150;
    options.Folder = dir.path();
    const OutputPlan plan =
        MakeOutputPlan({OutputMode::AllRows}, project.Table(), project.QuantityCtrlCol());
    const JobResult result = ExportLabels(project.Document(), plan, options, Loader());
    ASSERT_EQ(result.Files.size(), 1);
    // zbarimg -q prints one "EAN-13:" line per symbol it finds in the page. Each record's 12
    // digits must appear there, as the start of a 13-digit code, for rows 1 onward, since row 0
    // holds headers.
    const ProcessResult read = RunProgram("zbarimg", {"-q", result.Files.first()});
    for (int row = 1; row < project.Table().RowCount(); ++row) {
        const QString ean = project.Table().Cell(3, row).trimmed();
        EXPECT_TRUE(read.out.contains(QStringLiteral("EAN-13:") + ean))
            << ean.toStdString() << ": " << read.out.toStdString();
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
    // The CSV uses ';' between fields. Its first name holds parent-folder steps, which must not
    // leave the output folder.
    csv.write("Name;Other\n../../evil;1\nb;2\nc;3\n");
    csv.close();

    const ProcessResult exported =
        RunStrellis({"export", projectFile, "-o", dir.filePath("out"), "--format", "png", "--dpi",
                     "100", "--data", dir.filePath("names.csv"), "--name-column", "Name"});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains("Exported 3 labels")) << exported.out.toStdString();
    const QStringList files = QDir(dir.filePath("out")).entryList(QDir::Files, QDir::Name);
    // All three files lie in out, and the path-like name becomes the plain file name shown.
    EXPECT_EQ(files, QStringList({"Label1-___.._evil.png", "Label2-b.png", "Label3-c.png"}));

    const ProcessResult badColumn =
        RunStrellis({"export", projectFile, "-o", dir.filePath("out2"), "--name-column", "Nope"});
    // An unknown --name-column is a usage error (2), while a missing project file below fails with
    // 1.
    EXPECT_EQ(badColumn.status, 2); // a usage error
    EXPECT_TRUE(badColumn.err.contains("no column named 'Nope'")) << badColumn.err.toStdString();

    const ProcessResult missing =
        RunStrellis({"export", dir.filePath("none.kzt7"), "-o", dir.path()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("does not exist"));

    const ProcessResult printed =
        RunStrellis({"print", projectFile, "--to-file", dir.filePath("p.pdf"), "--quantity", "12"});
    EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
    // 12 labels on a 10-cell sheet take two pages.
    EXPECT_EQ(ReadPdfInfo(dir.filePath("p.pdf")).Pages, 2);

    // The tests' print system does not run: printing says so instead of choosing a printer.
    const ProcessResult noPrinter = RunStrellis({"print", projectFile});
    EXPECT_EQ(noPrinter.status, 1);
    EXPECT_TRUE(noPrinter.err.contains("the print system (CUPS) is not running"))
        << noPrinter.err.toStdString();
}

// Runs strellis with files limited to `maxBytes`, as on a nearly full disk.
ProcessResult RunStrellisWithFileLimit(const QStringList& args, rlim_t maxBytes) {
    QProcess process;
    // The modifier runs in the child before strellis starts. RLIMIT_FSIZE caps every file it
    // writes at maxBytes. Ignoring SIGXFSZ makes a write past the cap fail with an error instead
    // of killing the process, so strellis can report the failure itself.
    process.setChildProcessModifier([maxBytes] {
        const rlimit limit{maxBytes, maxBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    });
    process.start(QStringLiteral(STRELLIS_BINARY_DIR "/src/app/strellis"), args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Writes a project with one text bound to "Name" and an EAN-13 bound to "EAN".
QString WriteBoundProject(const QString& folder) {
    app::TLabelProject project;
    MakeSmallProject(project, {"one"});
    // The name above the symbol, clear of its bars and quiet zone.
    project.Document().GraphRoot()->Graphs()[0]->SetGraphBounds(true, 0.1, 0.05, 1.8, 0.3, 0);
    auto* code = new TBarcodeGraph();
    project.Document().AddGraph(code);
    code->InitializeForInsertion(barcode::bsEan13);
    code->SetGraphBounds(true, 0.1, 0.4, 1.5, 0.55, 0);
    code->SetDataType(dtDataTable);
    code->SetDataExpression(QStringLiteral("EAN"));
    // A third column holds the EAN header and the 12-digit value the symbol is bound to.
    project.Table().SetColCount(3);
    project.Table().SetCell(2, 0, QStringLiteral("EAN"));
    project.Table().SetCell(2, 1, QStringLiteral("400638133393"));
    const QString path = QDir(folder).filePath(QStringLiteral("bound.kzt7"));
    project.SaveProjectToFile(path);
    return path;
}

QString WriteCsv(const QString& path, const QByteArray& text) {
    QFile file(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void. The QFile closes when it goes out of scope, so the text is written by the time
    // the path is returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// A PDF printed into a file says what made it exactly as an exported one does.
TEST(BatchCommandLine, PrintedAndExportedPdfsCarryTheSameDocumentInformation) {
    QTemporaryDir dir;
    app::TLabelProject project;
    MakeSmallProject(project, {"one"});
    const QString projectFile = dir.filePath("small.kzt7");
    project.SaveProjectToFile(projectFile);
    const ProcessResult exported =
        RunStrellis({"export", projectFile, "-o", dir.filePath("out"), "--format", "pdf"});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    const ProcessResult printed =
        RunStrellis({"print", projectFile, "--to-file", dir.filePath("printed.pdf")});
    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    const QString exportedFile = dir.filePath("out/ExportedPages.pdf");
    // Both fields must be set in the exported file and equal in the printed one.
    for (const char* field : {"Title", "Creator"}) {
        EXPECT_FALSE(PdfInfo(exportedFile, field).isEmpty()) << field;
        EXPECT_EQ(PdfInfo(dir.filePath("printed.pdf"), field), PdfInfo(exportedFile, field))
            << field;
    }
}

TEST(BatchCommandLine, AFullDiskFailsTheRunAndLeavesNoBrokenFile) {
    QTemporaryDir dir;
    const QString project = WriteBoundProject(dir.path());
    app::TLabelProject document;
    document.Open(project);
    const QString docFile = dir.filePath("doc.bin");
    // The binary document file is the input of the convert case below.
    SaveToBinFile(document.Document(), docFile);
    struct Case {
        QStringList args;
        QString target; // the file that must not be left behind
        QString named;  // the file the message names, when not the target: the first one that
                        // could not be written
    } cases[] = {
        {{"export", project, "-o", dir.filePath("png"), "--format", "png"},
         dir.filePath("png/Label1.png"),
         {}},
        {{"export", project, "-o", dir.filePath("pdf")}, dir.filePath("pdf/ExportedPages.pdf"), {}},
        {{"export", project, "-o", dir.filePath("gif"), "--format", "GIF", "--mode", "Page"},
         dir.filePath("gif/Page1.gif"),
         {}},
        // A print job is recorded in the print log before anything is printed.
        {{"print", project, "--to-file", dir.filePath("print.pdf")},
         dir.filePath("print.pdf"),
         "print-log.sqlite"},
        {{"barcode", "--symbology", "QRCode", "--data", QString(300, 'x'), "-o",
          dir.filePath("qr.png")},
         dir.filePath("qr.png"),
         {}},
        {{"barcode", "--data", "STRELLIS", "-o", dir.filePath("c39.pdf")},
         dir.filePath("c39.pdf"),
         {}},
        {{"convert", "--to-text", docFile, dir.filePath("doc.txt")}, dir.filePath("doc.txt"), {}},
    };
    for (const Case& c : cases) {
        // 256 bytes is far less than any of these outputs needs. Each run must fail with 1, write
        // nothing to standard output, name the file it could not write and leave no target behind.
        const ProcessResult r = RunStrellisWithFileLimit(c.args, 256);
        const std::string what = c.args.join(' ').left(90).toStdString();
        EXPECT_EQ(r.status, 1) << what << "\n" << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << what << ": " << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.named.isEmpty() ? QFileInfo(c.target).fileName() : c.named))
            << what << ": " << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.target)) << what;
        // Without the limit the same run succeeds.
        EXPECT_EQ(RunStrellis(c.args).status, 0) << what;
        EXPECT_TRUE(QFileInfo::exists(c.target)) << what;
    }
}

TEST(BatchCommandLine, AnInterruptedRunLeavesNoFile) {
    QTemporaryDir dir;
    const QString project = WriteBoundProject(dir.path());
    // Jobs far too long to finish before the interrupt.
    const QStringList jobs[] = {
        {"export", project, "-o", dir.filePath("all"), "--quantity", "400000"},
        {"export", project, "-o", dir.filePath("page"), "--mode", "page", "--format", "png",
         "--dpi", "600", "--quantity", "400000"},
        {"print", project, "--to-file", dir.filePath("print/p.pdf"), "--quantity", "400000"},
    };
    // The print job writes into a folder of its own, so everything left in it comes from that job.
    QDir().mkpath(dir.filePath("print"));
    for (const QStringList& args : jobs) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess process;
        process.start(QStringLiteral(STRELLIS_BINARY_DIR "/src/app/strellis"), args);
        ASSERT_TRUE(process.waitForStarted());
        // Long enough to be drawing and writing pages.
        process.waitForFinished(3000);
        ASSERT_EQ(process.state(), QProcess::Running) << "the job ended before the interrupt";
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        ASSERT_TRUE(process.waitForFinished(60000));
        // QProcess reports a process ended by a signal as CrashExit, so the interrupt must end the
        // run rather than let it finish normally.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        // For export, args[3] is the folder given after -o.
        const QString folder = args[0] == "print" ? dir.filePath("print") : args[3];
        const QStringList left =
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        // At most whole pictures written before the interrupt; never a PDF or a partial file.
        for (const QString& name : left) {
            EXPECT_TRUE(name.endsWith(".png")) << name.toStdString();
            EXPECT_FALSE(QImage(QDir(folder).filePath(name)).isNull()) << name.toStdString();
        }
    }
}

// The print system itself: the throw-away scheduler of scripts/with-cups.sh when it runs, and
// one that does not run.
TEST(BatchCommandLine, PrintNamesItsPrinterOrSaysWhyNot) {
    QTemporaryDir dir;
    const QString project = WriteBoundProject(dir.path());
    const ProcessResult stopped = RunStrellis(
        {"print", project}, {QStringLiteral("CUPS_SERVER=") + dir.filePath("no-scheduler.sock")});
    EXPECT_EQ(stopped.status, 1) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.contains("the print system (CUPS) is not running"))
        << stopped.err.toStdString();

    const QString server = qEnvironmentVariable("STRELLIS_TEST_CUPS_SERVER");
    // The rest needs the test scheduler, whose address comes from STRELLIS_TEST_CUPS_SERVER.
    if (server.isEmpty())
        GTEST_SKIP() << "no test scheduler (run the tests through scripts/with-cups.sh)";
    const QStringList env{QStringLiteral("CUPS_SERVER=") + server};
    // No printer given and none is the default: refused, with the printers to choose from.
    const ProcessResult unnamed = RunStrellis({"print", project}, env);
    // With no printer given and no default, the refusal is a usage error (2) that lists the
    // printers to choose from.
    EXPECT_EQ(unnamed.status, 2) << unnamed.err.toStdString();
    EXPECT_TRUE(unnamed.err.contains("no default printer") &&
                unnamed.err.contains("strellis-test-pdf"))
        << unnamed.err.toStdString();
    const ProcessResult printed =
        RunStrellis({"print", project, "--printer", "strellis-test-pdf"}, env);
    EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
    EXPECT_TRUE(printed.out.contains("Printed 1 label on 1 page to strellis-test-pdf"))
        << printed.out.toStdString();
}

TEST(BatchCommandLine, PrintIntoAFileHoldsEveryCopy) {
    QTemporaryDir dir;
    const QString project = WriteBoundProject(dir.path());
    // 12 labels take 2 pages a copy, so the file holds 2 pages for one copy and 6 for three, and
    // the summary counts 12 × copies labels.
    for (const int copies : {1, 3}) {
        const QString file = dir.filePath(QStringLiteral("copies-%1.pdf").arg(copies));
        const ProcessResult r = RunStrellis({"print", project, "--to-file", file, "--copies",
                                             QString::number(copies), "--quantity", "12"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // Twelve labels fill one sheet of ten and two cells of the next: two pages a copy.
        EXPECT_EQ(ReadPdfInfo(file).Pages, 2 * copies) << copies;
        EXPECT_TRUE(r.out.contains(QStringLiteral("Printed %1 labels").arg(12 * copies)))
            << r.out.toStdString();
    }
}

TEST(BatchCommandLine, BoundColumnsMustExistInTheData) {
    QTemporaryDir dir;
    const QString project = WriteBoundProject(dir.path());
    const QString csv =
        WriteCsv(dir.filePath("data.csv"), "name, EAN\nAcme,400638133393\nBeta,590123412345\n");
    const ProcessResult refused =
        RunStrellis({"export", project, "-o", dir.filePath("a"), "--data", csv});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("no column \"Name\", \"EAN\"") &&
                refused.err.contains("the columns are \"name\", \" EAN\""))
        << refused.err.toStdString();
    // The refusal comes before anything is written, so the output folder is never created.
    EXPECT_FALSE(QDir(dir.filePath("a")).exists());

    const ProcessResult allowed = RunStrellis({"export", project, "-o", dir.filePath("b"), "--data",
                                               csv, "--allow-missing-columns", "--keep-going"});
    EXPECT_EQ(allowed.status, 0) << allowed.err.toStdString();
    // With both flags the run succeeds but warns on standard error about the missing columns.
    EXPECT_TRUE(allowed.err.contains("warning")) << allowed.err.toStdString();

    // A picture is not data.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("picture.png")));
    const ProcessResult png = RunStrellis({"print", project, "--to-file", dir.filePath("p.pdf"),
                                           "--data", dir.filePath("picture.png")});
    // A PNG given as data fails with 1, and the message names the file.
    EXPECT_EQ(png.status, 1);
    EXPECT_TRUE(png.err.contains("picture.png") && png.err.contains("not a"))
        << png.err.toStdString();
}

TEST(BatchCommandLine, RefusedBarcodeValuesAreReported) {
    QTemporaryDir dir;
    const QString project = WriteBoundProject(dir.path());
    const QString csv =
        WriteCsv(dir.filePath("data.csv"),
                 "Name,EAN\nGood,400638133393\nBad,ABCDEFGHIJKL\nAlso,590123412345\n");
    const QStringList args{"export",   project, "-o",    dir.filePath("out"),
                           "--format", "png",   "--dpi", "100",
                           "--data",   csv};
    const ProcessResult strict = RunStrellis(args);
    // The second record's twelve letters are refused for EAN-13. Status 3 and "nothing was output"
    // show that without --keep-going a bad record stops every label.
    EXPECT_EQ(strict.status, 3) << strict.err.toStdString();
    EXPECT_TRUE(strict.err.contains("record 2") && strict.err.contains("\"ABCDEFGHIJKL\"") &&
                strict.err.contains("Ean 13"))
        << strict.err.toStdString();
    // The valid first record must not be reported.
    EXPECT_FALSE(strict.err.contains("record 1,")) << strict.err.toStdString();
    EXPECT_TRUE(strict.err.contains("1 problem found, nothing was output"))
        << strict.err.toStdString();
    EXPECT_TRUE(QDir(dir.filePath("out")).entryList(QDir::Files).isEmpty());

    // --keep-going outputs every label, and the run still reports the problem.
    const ProcessResult lenient = RunStrellis(args + QStringList{"--keep-going"});
    EXPECT_EQ(lenient.status, 3) << lenient.err.toStdString();
    EXPECT_TRUE(lenient.err.contains("record 2")) << lenient.err.toStdString();
    // All three records give files, the refused one included, while the status stays 3.
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files).size(), 3);
}

TEST(BatchCommandLine, RowRangesAreCheckedAgainstTheTable) {
    QTemporaryDir dir;
    app::TLabelProject project;
    MakeSmallProject(project, {"a", "b", "c"});
    const QString file = dir.filePath("rows.kzt7");
    project.SaveProjectToFile(file);
    struct Case {
        const char* rows;
        int status;
        int labels; // or the message of a refused range
    } cases[] = {
        {"2", 0, 1},   {"2-3", 0, 2}, {"all", 0, 3}, {"1-3", 0, 3}, {"99998-100001", 2, 0},
        {"3-2", 2, 0}, {"0-2", 2, 0}, {"4", 2, 0},   {"x", 2, 0},
    };
    for (const Case& c : cases) {
        const ProcessResult r =
            RunStrellis({"print", file, "--to-file", dir.filePath("r.pdf"), "--rows", c.rows});
        EXPECT_EQ(r.status, c.status) << c.rows << ": " << r.err.toStdString();
        if (c.status == 0) {
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("Printed %1 label%2 on 1 page ")
                                             .arg(c.labels)
                                             .arg(c.labels == 1 ? "" : "s")))
                << c.rows << ": " << r.out.toStdString();
        } else {
            EXPECT_TRUE(r.err.contains("--rows")) << c.rows << ": " << r.err.toStdString();
            if (QString(c.rows) != "x") {
                EXPECT_TRUE(r.err.contains("from 1 to 3")) << c.rows << ": " << r.err.toStdString();
            }
        }
    }
    const ProcessResult huge = RunStrellis(
        {"print", file, "--to-file", dir.filePath("q.pdf"), "--quantity", "99999999999"});
    EXPECT_EQ(huge.status, 2);
    EXPECT_TRUE(huge.err.contains("from 1 to")) << huge.err.toStdString();
}

TEST(BatchCommandLine, ConventionsOfTheOutputCommands) {
    QTemporaryDir dir;
    app::TLabelProject project;
    MakeSmallProject(project, {"a", "b"});
    const QString file = dir.filePath("c.kzt7");
    project.SaveProjectToFile(file);

    // --name=value, any case in values, '--' before a file name.
    const ProcessResult exported = RunStrellis({"export", "--format=PNG", "--mode=Label",
                                                "--dpi=50", "-o", dir.filePath("x"), "--", file});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    // Only the text before " in " is compared.
    EXPECT_EQ(exported.out.left(exported.out.indexOf(" in ")), "Exported 2 labels into 2 files");
    EXPECT_TRUE(exported.err.isEmpty()) << exported.err.toStdString(); // no progress, no noise

    const ProcessResult onePage = RunStrellis(
        {"export", file, "-o", dir.filePath("y"), "--format", "pdf", "--quantity", "1"});
    EXPECT_TRUE(onePage.out.startsWith("Exported 1 label on 1 page into 1 file"))
        << onePage.out.toStdString();

    const ProcessResult png = RunStrellis({"print", file, "--to-file", dir.filePath("x.png")});
    EXPECT_EQ(png.status, 2);
    EXPECT_TRUE(png.err.contains("writes PDF")) << png.err.toStdString();

    // "-" writes the PDF to standard output, so the summary goes to standard error and the PDF
    // stays whole, from %PDF to %%EOF.
    const ProcessResult piped = RunStrellis({"print", file, "--to-file", "-"});
    EXPECT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_TRUE(piped.out.startsWith("%PDF")) << piped.out.left(20).toStdString();
    EXPECT_TRUE(piped.out.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(piped.err.contains("Printed 2 labels on 1 page to standard output"))
        << piped.err.toStdString();

    const ProcessResult bigPage = RunStrellis({"export", file, "-o", dir.filePath("z"), "--format",
                                               "bmp", "--mode", "page", "--dpi", "2400"});
    EXPECT_EQ(bigPage.status, 1);
    EXPECT_TRUE(bigPage.err.contains("megapixels")) << bigPage.err.toStdString();
    EXPECT_TRUE(QDir(dir.filePath("z")).entryList(QDir::Files).isEmpty());
}

TEST(BatchCommandLine, QuantityCellsThatAreNotCountsAreNamed) {
    QTemporaryDir dir;
    app::TLabelProject project;
    MakeSmallProject(project, {"a", "b", "c"});
    project.Table().SetColCount(3);
    project.Table().SetCell(2, 0, "Qty");
    project.Table().SetCell(2, 1, "2");
    project.Table().SetCell(2, 2, "many");
    project.Table().SetCell(2, 3, "-1");
    // Column 2 is the quantity column. Its cells "many" and "-1" are each named on standard error,
    // while the run still ends with 0.
    project.SetQuantityCtrlCol(2);
    const QString file = dir.filePath("q.kzt7");
    project.SaveProjectToFile(file);
    const ProcessResult r = RunStrellis({"print", file, "--to-file", dir.filePath("q.pdf")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("row 2 has the quantity \"many\"")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("row 3 has the negative quantity -1")) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Printed 3 labels")) << r.out.toStdString();
}

TEST(BatchCommandLine, EveryExampleReadsAt203Dpi) {
    struct Case {
        const char* example;
        const char* format;
        int barcodes; // per label
    } cases[] = {{"price-labels", "EAN-13", 1},
                 {"asset-tags", "QRCode", 1},
                 {"shipping-label", "Code128", 2}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const ProcessResult r = RunStrellis(
            {"export", QStringLiteral(STRELLIS_SOURCE_DIR "/examples/%1.kzt7").arg(c.example), "-o",
             dir.path(), "--format", "png", "--dpi", "203", "--rows", "1-2"});
        ASSERT_EQ(r.status, 0) << c.example << ": " << r.err.toStdString();
        const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        ASSERT_FALSE(files.isEmpty()) << c.example;
        for (const QString& name : files) {
            const QImage label(dir.filePath(name));
            if (c.barcodes == 1) {
                EXPECT_TRUE(strellis::testing::DecodeImage(label, c.format).ok)
                    << c.example << " " << name.toStdString();
                continue;
            }
            // The shipping label stacks its two symbols: read each half.
            const int half = label.height() / 2;
            for (const QImage& part : {label.copy(0, 0, label.width(), half),
                                       label.copy(0, half, label.width(), label.height() - half)})
                EXPECT_TRUE(strellis::testing::DecodeImage(part, c.format).ok)
                    << c.example << " " << name.toStdString();
        }
    }
}

} // namespace
