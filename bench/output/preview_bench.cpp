// Opening the print preview of a data-bound job until its first page is shown: the plan over
// all rows of the table, the preview window built and page 1 drawn, for 100 and 10 000 labels.
// Only the shown page is drawn, so the time must stay flat as the job grows.

#include "app/project/label_project.h"
#include "data/data_table.h"
#include "design/dialogs/output/preview_dialog.h"
#include "model/document.h"
#include "output/output_plan.h"

#include <QApplication>

#include "../bench_main.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace strellis;

namespace {

// The address-label example with its table grown to `rows` data rows by repeating its records.
struct Job {
    app::TLabelProject project;
    explicit Job(int rows) {
        project.OpenProjectFile(
            QStringLiteral(STRELLIS_SOURCE_DIR "/examples/address-labels.kzt7"));
        data::TDataTable& table = project.Table();
        const int given = table.RowCount() - 1;
        table.SetRowCount(rows + 1);
        for (int r = given + 1; r <= rows; ++r)
            for (int c = 0; c < table.ColCount(); ++c)
                table.SetCell(c, r, table.Cell(c, 1 + (r - 1) % given));
    }
};

// Builds the plan over all rows, opens the preview and lets it show page 1; returns the pages.
int OpenPreview(app::TLabelProject& project) {
    output::OutputRequest request;
    request.Mode = output::OutputMode::AllRows;
    design::TPreviewJob preview;
    preview.Document = &project.Document();
    preview.Plan = output::MakeOutputPlan(request, project.Table(), project.QuantityCtrlCol());
    preview.CurrentRow = project.Table().CurrentRow();
    preview.LoadRecord = [&project](int row, const QString& copy) {
        project.UpdateDataGraphs(row, copy);
    };
    design::TForm_Preview window(std::move(preview));
    window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.PageImage().constBits());
    return window.Pages();
}

void BM_PreviewFirstPage(benchmark::State& state) {
    Job job(static_cast<int>(state.range(0)));
    int pages = OpenPreview(job.project); // fonts and caches warmed outside the timing
    for (auto _ : state)
        pages = OpenPreview(job.project);
    state.counters["labels"] = static_cast<double>(state.range(0));
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return strellis::bench::RunBenchmarksInQt<QApplication>(argc, argv);
}
