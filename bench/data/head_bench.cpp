// Peak memory of showing the head of a large delimited file: `strellis data FILE --head 2` on a
// 1 000 000-row CSV, run as its own process (its peak resident size from the kernel), and the
// head read alone inside this process. Reading the head keeps two rows and only counts the
// others, so both stay far below the file's size (the aim: under 50 MB).
#include "data/sources/data_source.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "../bench_main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace strellis;

namespace {

constexpr int kRows = 1000000;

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

// The CSV, written once: an EAN-like code, a name and a quantity per row.
struct Rows {
    QTemporaryDir dir;
    QString csv;
    Rows() {
        csv = dir.filePath(QStringLiteral("rows.csv"));
        QFile file(csv);
        file.open(QIODevice::WriteOnly);
        file.write("Code,Name,Qty\r\n");
        QByteArray chunk;
        for (int r = 0; r < kRows; ++r) {
            chunk += QByteArray::number(4006381000000LL + r) + ",Item " + QByteArray::number(r) +
                     "," + QByteArray::number(r % 12 + 1) + "\r\n";
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
    }
};

Rows& File() {
    static Rows rows;
    return rows;
}

// Runs the command and returns its peak resident size in KiB (-1 when it failed).
long RunAndMeasure(const QStringList& args, QByteArray& out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const QByteArray program = QByteArrayLiteral(STRELLIS_BINARY_DIR "/src/app/strellis");
    QList<QByteArray> storage;
    for (const QString& arg : args)
        storage.append(arg.toLocal8Bit());
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (QByteArray& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(program.constData(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss; // KiB on Linux
}

void DataHeadCommand(benchmark::State& state) {
    const QString csv = File().csv;
    long peak = 0;
    for (auto _ : state) {
        QByteArray out;
        peak = std::max(peak, RunAndMeasure({"data", csv, "--head", "2"}, out));
        if (peak < 0 || !out.contains("Rows: 1000000\n")) {
            state.SkipWithError("strellis data failed or counted wrongly");
            return;
        }
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["under_50MB"] = peak * 1024.0 < 50e6 ? 1 : 0;
    state.counters["file_MB"] = static_cast<double>(QFileInfo(csv).size()) / 1e6;
}

void HeadRead(benchmark::State& state) {
    const QString csv = File().csv;
    const long before = StatusKb("VmRSS");
    const bool reset = ResetPeak();
    for (auto _ : state) {
        data::TDataTable table;
        data::HeadRows head{2, 0};
        data::LoadSourceFile(csv, QString(), table, false, &head);
        if (head.Total != kRows || table.RowCount() != 3)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(table);
    }
    state.counters["peak_over_start_MiB"] =
        static_cast<double>(StatusKb("VmHWM") - before) / 1024.0;
    state.counters["peak_reset"] = reset ? 1 : 0;
    state.counters["rows_per_s"] =
        benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(DataHeadCommand)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HeadRead)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return strellis::bench::RunBenchmarksInQt<QCoreApplication>(argc, argv);
}
