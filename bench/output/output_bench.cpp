// Batch output: data-bound label sheets (text, EAN-13, QR Code and a picture on every label)
// exported into one PDF and as 300 dpi PNG pages, 1 000 and 10 000 labels; the same labels at
// 4 x 6 in on a roll as ZPL for a 203 dpi label printer. Reports labels per second and the
// process's memory, so growth with the job size shows.
#include "app/project/label_project.h"
#include "barcode/barcode_defines.h"
#include "data/data_table.h"
#include "layout/page_options.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/image_graph.h"
#include "model/root_graph.h"
#include "model/text_graph.h"
#include "output/output_job.h"
#include "output/output_plan.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "../bench_main.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace strellis;

namespace {

// A "Vm...:" line of /proc/self/status in kB; -1 when it cannot be read.
long StatusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// CPU seconds of the whole process, every thread included.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Resets the peak resident size (VmHWM) to the current one, so each run reports its own peak.
bool ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A small opaque PNG: a frame and a diagonal, 64 x 64 pixels.
QByteArray LogoPng() {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setPen(QPen(Qt::darkBlue, 4));
        p.drawRect(2, 2, 60, 60);
        p.drawLine(4, 60, 60, 4);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Appends the EAN-13 check digit to 12 digits.
QString WithEanCheckDigit(const QString& digits) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return digits + QString::number((10 - sum % 10) % 10);
}

// A4 sheet of 4 x 10 labels of 48.5 x 25.4 mm; every label: product name, EAN-13, QR Code and
// the logo. The table has `rows` generated records.
void BuildJob(app::TLabelProject& project, int rows) {
    project.New();
    TDocument& document = project.Document();
    document.SetUnitType(Millimeter);
    TPageOptions& page = *document.PageOptions();
    page.SetUnitType(Millimeter);
    page.SetAutoCalcLayout(false);
    page.SetPaperWidth(210);
    page.SetPaperHeight(297);
    page.SetLabelShape(lsRectangle);
    page.SetLabelWidth(48.5);
    page.SetLabelHeight(25.4);
    page.SetMarginLeft(8);
    page.SetMarginTop(21.5);
    page.SetMarginRight(210 - 8 - 4 * 48.5);
    page.SetMarginBottom(297 - 21.5 - 10 * 25.4);
    page.SetHorizGap(0);
    page.SetVertGap(0);
    page.SetCols(4);
    page.SetRows(10);

    auto* text = new TTextGraph();
    document.AddGraph(text);
    text->SetDrawStyle(ttParagraph);
    text->SetFont(QFont(QStringLiteral("DejaVu Sans"), 7));
    text->SetGraphBounds(true, 1.5, 1, 30, 5, 0);
    text->SetDataValue(QStringLiteral("Product"));
    text->SetDataType(dtDataTable);
    text->SetDataExpression(QStringLiteral("Product"));

    auto* ean = new TBarcodeGraph();
    document.AddGraph(ean);
    ean->InitializeForInsertion(barcode::bsEan13);
    ean->SetGraphBounds(true, 1.5, 7, 28, 17, 0);
    ean->SetDataValue(QStringLiteral("400638133393"));
    ean->SetGraphBounds(true, 1.5, 7, 28, 17, 0);
    ean->SetDataType(dtDataTable);
    ean->SetDataExpression(QStringLiteral("EAN"));

    auto* qr = new TBarcodeGraph();
    document.AddGraph(qr);
    qr->InitializeForInsertion(barcode::bsQRCode);
    qr->SetGraphBounds(true, 32, 8, 15, 15, 0);
    qr->SetDataValue(QStringLiteral("QR"));
    qr->SetGraphBounds(true, 32, 8, 15, 15, 0);
    qr->SetDataType(dtDataTable);
    qr->SetDataExpression(QStringLiteral("QR"));

    auto* logo = new TImageGraph();
    document.AddGraph(logo);
    logo->LoadPictureStream(LogoPng());
    logo->SetGraphBounds(true, 40, 1, 6, 6, 0);

    data::TDataTable& table = project.Table();
    table.SetColCount(4);
    table.SetRowCount(rows + 1);
    table.SetCell(1, 0, QStringLiteral("Product"));
    table.SetCell(2, 0, QStringLiteral("EAN"));
    table.SetCell(3, 0, QStringLiteral("QR"));
    for (int r = 1; r <= rows; ++r) {
        table.SetCell(1, r, QStringLiteral("Article %1 - size %2").arg(r).arg(36 + r % 12));
        table.SetCell(2, r, QStringLiteral("4006381%1").arg(r, 5, 10, QLatin1Char('0')));
        table.SetCell(
            3, r,
            QStringLiteral("https://example.org/item?sku=%1&lot=L%2")
                .arg(WithEanCheckDigit(QStringLiteral("4006381%1").arg(r, 5, 10, QLatin1Char('0'))))
                .arg(r * 7919 % 100000));
    }
    project.SetDataFrom(data::dfInner);
    table.SetCurrent(1, 1);
    project.UpdateDataGraphs(1, QStringLiteral("1"));
}

// The job's labels made 4 x 6 in shipping labels on a roll, the elements enlarged to fill them.
void MakeShippingLabels(app::TLabelProject& project) {
    TDocument& document = project.Document();
    TPageOptions& page = *document.PageOptions();
    page.SetPaperWidth(101.6);
    page.SetPaperHeight(152.4);
    page.SetLabelWidth(101.6);
    page.SetLabelHeight(152.4);
    page.SetMarginLeft(0);
    page.SetMarginTop(0);
    page.SetMarginRight(0);
    page.SetMarginBottom(0);
    page.SetCols(1);
    page.SetRows(1);
    const TGraphList& elements = document.GraphRoot()->Graphs();
    const double bounds[][4] = {{5, 5, 90, 12}, {5, 22, 70, 45}, {5, 75, 50, 50}, {80, 5, 16, 16}};
    for (int i = 0; i < elements.Count() && i < 4; ++i)
        elements[i]->SetGraphBounds(true, bounds[i][0], bounds[i][1], bounds[i][2], bounds[i][3],
                                    0);
    project.UpdateDataGraphs(1, QStringLiteral("1"));
}

void ExportBatch(benchmark::State& state, output::ExportFormat format, output::ExportMode mode,
                 int dpi = 300) {
    const int labels = static_cast<int>(state.range(0));
    app::TLabelProject project;
    BuildJob(project, labels);
    if (format == output::ExportFormat::Zpl)
        MakeShippingLabels(project);
    output::OutputRequest request;
    request.Mode = output::OutputMode::AllRows;
    const output::OutputPlan plan =
        output::MakeOutputPlan(request, project.Table(), project.QuantityCtrlCol());
    if (plan.Count != labels) {
        state.SkipWithError("the plan does not hold one label per row");
        return;
    }
    output::ExportOptions options;
    options.Format = format;
    options.Mode = mode;
    options.Dpi = dpi;
    const auto load = [&project](int row, const QString& copy) {
        project.UpdateDataGraphs(row, copy);
    };

    const bool peakReset = ResetPeak();
    const long rssBefore = StatusKb("VmRSS");
    long drawn = 0;
    long files = 0;
    qint64 bytes = 0;
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        QTemporaryDir folder;
        if (!folder.isValid()) {
            state.SkipWithError("no temporary folder");
            return;
        }
        options.Folder = folder.path();
        try {
            const output::JobResult result =
                output::ExportLabels(project.Document(), plan, options, load);
            drawn += result.Labels;
            files += result.Files.size();
            for (const QString& file : result.Files)
                bytes += QFileInfo(file).size();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        // The folder and its files are removed here, inside the timing: part of the job's I/O.
    }
    const double wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
    const long rssAfter = StatusKb("VmRSS");
    const long peak = StatusKb("VmHWM");

    state.counters["labels_per_s"] =
        benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate);
    // The rate above is per second of this thread's CPU time (the machine may be shared); this
    // one is per second of elapsed time, the writing of the files included.
    state.counters["labels_per_wall_s"] = static_cast<double>(drawn) / wallSeconds;
    // CPU seconds of all threads (files are written on worker threads).
    state.counters["process_cpu_s"] = cpuSeconds;
    state.counters["files"] =
        benchmark::Counter(static_cast<double>(files), benchmark::Counter::kAvgIterations);
    state.counters["output_MB"] =
        benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kAvgIterations);
    // Memory in MiB: the peak of this run (the process peak when it could not be reset),
    // the resident size before and how much it grew.
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["peak_reset"] = peakReset ? 1 : 0;
    state.counters["rss_before_MiB"] = static_cast<double>(rssBefore) / 1024.0;
    state.counters["rss_growth_MiB"] = static_cast<double>(rssAfter - rssBefore) / 1024.0;
    state.counters["peak_over_start_MiB"] = static_cast<double>(peak - rssBefore) / 1024.0;
}

void AllPagesOnePdf(benchmark::State& state) {
    ExportBatch(state, output::ExportFormat::Pdf, output::ExportMode::AllPagesOneFile);
}
void PngPages300Dpi(benchmark::State& state) {
    ExportBatch(state, output::ExportFormat::Png, output::ExportMode::PagePerFile);
}

void ZplShippingLabels203Dpi(benchmark::State& state) {
    ExportBatch(state, output::ExportFormat::Zpl, output::ExportMode::LabelPerFile, 203);
}

// Elapsed time is the measure: raster files are written on several threads.
BENCHMARK(AllPagesOnePdf)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(PngPages300Dpi)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

BENCHMARK(ZplShippingLabels203Dpi)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return strellis::bench::RunBenchmarksInQt<QGuiApplication>(argc, argv);
}
