// The data page on a 100 000-row table: reading a CSV into the grid (model reset and the first
// screen painted), sorting by a column and finding a value through the page's commands, beside
// the same operations on the bare data table, so the window's share shows.

#include "app/project/label_project.h"
#include "data/data_table.h"
#include "data/sources/data_source.h"
#include "design/datapage/data_page.h"
#include "design/mainwindow/main_window.h"
#include "design/mainwindow/ribbon.h"
#include "design/widgets/data_table_model.h"
#include "design/widgets/prompts.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include "../bench_main.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace strellis;

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

// A CSV of kRows records in random order: a numeric code, a name, and filler columns; the
// last record holds the value the find looks for.
QString WriteCsv(const QString& path) {
    std::mt19937 random(7);
    const char* words[] = {"apple", "pear", "plum", "fig", "quince", "cherry", "lime", "kiwi"};
    QByteArray csv = "Code,Name";
    for (int c = 2; c < kCols; ++c)
        csv += ",Field" + QByteArray::number(c);
    csv += '\n';
    for (int r = 0; r < kRows; ++r) {
        csv += QByteArray::number(random() % 1000000) + ',';
        csv += QByteArray(words[random() % 8]) + ' ' + words[random() % 8];
        for (int c = 2; c < kCols; ++c)
            csv += ',' + QByteArray::number(random() % 100000);
        if (r == kRows - 1)
            csv += ",needle";
        csv += '\n';
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

const QString& CsvPath() {
    static const QString path = WriteCsv(Dir().filePath(QStringLiteral("rows.csv")));
    return path;
}

const data::TDataTable& Loaded() {
    static const data::TDataTable table = [] {
        data::TDataTable t;
        data::LoadSourceFile(CsvPath(), QString(), t);
        return t;
    }();
    return table;
}

// One designer window on its data page, kept for every benchmark.
struct Window {
    Window() : main(Dir().filePath(QStringLiteral("settings.conf"))) {
        design::InstallDataPage(main);
        main.resize(1280, 800);
        main.show();
        main.Ribbon()->SetCurrentIndex(2);
        page = main.findChild<design::TDataPage*>();
        QApplication::processEvents();
    }
    // Paints what the grid shows now, as the screen would.
    void Paint() {
        page->Grid()->viewport()->repaint();
        QApplication::processEvents();
    }
    design::TForm_Main main;
    design::TDataPage* page = nullptr;
};

Window& TheWindow() {
    static Window* window = new Window; // left to the end of the program with the application
    return *window;
}

void Rows(benchmark::State& state) {
    state.counters["rows_per_s"] =
        benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Load_Table(benchmark::State& state) {
    CsvPath();
    for (auto _ : state) {
        data::TDataTable table;
        data::LoadSourceFile(CsvPath(), QString(), table);
        benchmark::DoNotOptimize(table.RowCount());
    }
    Rows(state);
}

void BM_Load_Grid(benchmark::State& state) {
    Window& w = TheWindow();
    for (auto _ : state) {
        // What the import command does after its questions: read, reset the grid, paint.
        w.page->RunWithProgress(QStringLiteral("Reading"),
                                [&] { w.main.Project().ImportDataFile(CsvPath(), QString()); });
        w.page->Reload();
        w.main.ReloadCurrentRecord();
        w.Paint();
    }
    if (w.page->Model()->rowCount() != kRows)
        state.SkipWithError("the grid does not show every row");
    Rows(state);
}

void BM_Sort_Table(benchmark::State& state) {
    data::TDataTable table;
    for (auto _ : state) {
        state.PauseTiming();
        table = Loaded();
        table.SetCurrent(1, 1);
        state.ResumeTiming();
        table.SortAscending();
    }
    Rows(state);
}

void BM_Sort_Grid(benchmark::State& state) {
    Window& w = TheWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w.page->ApplyTable(Loaded());
        w.main.Project().Table().SetCurrent(1, 1);
        w.page->Grid()->setCurrentIndex(w.page->Model()->index(0, 0));
        w.Paint();
        state.ResumeTiming();
        w.page->RunCommand(QStringLiteral("Act_DataSortAsce")); // with its undo step
        w.Paint();
    }
    Rows(state);
}

void BM_Find_Table(benchmark::State& state) {
    const data::TDataTable& table = Loaded();
    for (auto _ : state) {
        const auto found = table.Find(QStringLiteral("needle"), 1, 1);
        if (!found)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
    Rows(state);
}

// Answers the find command's question with the value looked for.
class FindNeedle : public design::TPrompts {
public:
    std::optional<QString> AskText(QWidget*, const QString&, const QString&,
                                   const QString&) override {
        return QStringLiteral("needle");
    }
};

void BM_Find_Grid(benchmark::State& state) {
    Window& w = TheWindow();
    w.page->ApplyTable(Loaded());
    static FindNeedle prompts;
    design::SetPrompts(w.page, &prompts);
    for (auto _ : state) {
        state.PauseTiming();
        w.page->Grid()->setCurrentIndex(w.page->Model()->index(0, 0));
        w.Paint();
        state.ResumeTiming();
        w.page->RunCommand(QStringLiteral("Act_DataFind")); // moves to the cell and shows it
        w.Paint();
    }
    if (w.page->Grid()->currentIndex().row() != kRows - 1)
        state.SkipWithError("the grid did not move to the found cell");
    Rows(state);
}

BENCHMARK(BM_Load_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find_Grid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return strellis::bench::RunBenchmarksInQt<QApplication>(argc, argv);
}
