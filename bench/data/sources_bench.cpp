// Loading 100 000 rows x 10 columns into the data table from CSV, .xlsx and SQLite: rows per
// second and peak memory, beside copying the same file with cp as the floor; and a small .xls.
#include "data/sources/data_source.h"
#include "data/sources/xlsx_writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "../bench_main.h"

#include <benchmark/benchmark.h>

using namespace strellis;

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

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

bool ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

QString Cell(int row, int col) {
    return col == 0 ? QStringLiteral("%1").arg(4006381000000LL + row) // EAN-like digits
                    : QStringLiteral("r%1c%2 text").arg(row).arg(col);
}

// The three source files, written once.
struct Sources {
    QTemporaryDir dir;
    QString csv, xlsx, sqlite;
    Sources() {
        csv = dir.filePath(QStringLiteral("rows.csv"));
        QFile file(csv);
        file.open(QIODevice::WriteOnly);
        QByteArray sheet = "<row r=\"1\">";
        QByteArray header;
        for (int c = 0; c < kCols; ++c) {
            header += (c ? "," : "") + QByteArray("Col") + QByteArray::number(c);
            sheet += "<c t=\"inlineStr\"><is><t>Col" + QByteArray::number(c) + "</t></is></c>";
        }
        sheet += "</row>";
        file.write(header + "\r\n");
        for (int r = 0; r < kRows; ++r) {
            QByteArray line;
            sheet += "<row r=\"" + QByteArray::number(r + 2) + "\">";
            for (int c = 0; c < kCols; ++c) {
                const QByteArray v = Cell(r, c).toUtf8();
                line += (c ? "," : "") + v;
                sheet += c == 0 ? "<c><v>" + v + "</v></c>"
                                : "<c t=\"inlineStr\"><is><t>" + v + "</t></is></c>";
            }
            sheet += "</row>";
            file.write(line + "\r\n");
        }
        file.close();
        xlsx = dir.filePath(QStringLiteral("rows.xlsx"));
        strellis::testing::WriteXlsx(
            xlsx, {{QStringLiteral("Rows"), strellis::testing::WorksheetXml(sheet)}});
        sheet.clear();
        sqlite = dir.filePath(QStringLiteral("rows.sqlite"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
            db.setDatabaseName(sqlite);
            db.open();
            QStringList columns;
            for (int c = 0; c < kCols; ++c)
                columns.append(QStringLiteral("Col%1 TEXT").arg(c));
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE rows (%1)").arg(columns.join(',')));
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO rows VALUES (?,?,?,?,?,?,?,?,?,?)"));
            for (int r = 0; r < kRows; ++r) {
                for (int c = 0; c < kCols; ++c)
                    insert.bindValue(c, Cell(r, c));
                insert.exec();
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    }
};

Sources& Files() {
    static Sources sources;
    return sources;
}

void Report(benchmark::State& state, const QString& file, long rssBefore, bool peakReset) {
    const long peak = StatusKb("VmHWM");
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
    state.counters["peak_over_start_MiB"] = static_cast<double>(peak - rssBefore) / 1024.0;
    state.counters["peak_reset"] = peakReset ? 1 : 0;
}

void Load(benchmark::State& state, const QString& file, const QString& name) {
    const long rssBefore = StatusKb("VmRSS");
    const bool peakReset = ResetPeak();
    for (auto _ : state) {
        data::TDataTable table;
        data::LoadSourceFile(file, name, table);
        if (table.RowCount() != kRows + 1)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(table);
    }
    Report(state, file, rssBefore, peakReset);
}

// The floor: copying the file with cp.
void Copy(benchmark::State& state, const QString& file) {
    const QString target = Files().dir.filePath(QStringLiteral("copy"));
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("cp"), {file, target}) != 0)
            state.SkipWithError("cp failed");
    }
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
}

void LoadCsv(benchmark::State& state) {
    Load(state, Files().csv, {});
}
void LoadXlsx(benchmark::State& state) {
    Load(state, Files().xlsx, QStringLiteral("Rows"));
}
void LoadSqlite(benchmark::State& state) {
    Load(state, Files().sqlite, QStringLiteral("rows"));
}
void CopyCsv(benchmark::State& state) {
    Copy(state, Files().csv);
}
void CopyXlsx(benchmark::State& state) {
    Copy(state, Files().xlsx);
}
void CopySqlite(benchmark::State& state) {
    Copy(state, Files().sqlite);
}

// A small .xls (401 rows): mostly the cost of starting the reading process.
void LoadXlsSmall(benchmark::State& state) {
    const QString file = QStringLiteral(STRELLIS_SOURCE_DIR "/tests/data/sources/products.xls");
    for (auto _ : state) {
        data::TDataTable table;
        data::LoadSourceFile(file, QStringLiteral("Other"), table);
        if (table.RowCount() != 401)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(table);
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(401, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(CopyCsv)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCsv)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CopyXlsx)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadXlsx)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CopySqlite)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSqlite)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadXlsSmall)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return strellis::bench::RunBenchmarksInQt<QCoreApplication>(argc, argv);
}
