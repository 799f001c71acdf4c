// Small hostile files must not take the machine's memory: a table holds the cells that exist,
// an .xlsx part stops unpacking past its limits, and sources past the stated limits are
// refused with a message naming them.
#include "data/progress.h"
#include "data/sources/data_source.h"
#include "data/sources/text_source.h"
#include "data/sources/xlsx_reader.h"
#include "data/sources/xlsx_writer.h"
#include "support/process_run.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis::data;
using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

namespace {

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

// Peak memory of `run` above the memory in use before it, in MiB; -1 when the peak cannot be
// reset on this system.
double PeakMiB(const std::function<void()>& run) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const long before = StatusKb("VmRSS");
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
        run();
        return -1;
    }
    clear.close();
    run();
    return (StatusKb("VmHWM") - before) / 1024.0;
}

QString Message(const std::function<void()>& run) {
    try {
        run();
    } catch (const DataSourceError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("<no error>");
}

QByteArray Sheet(const QByteArray& rows) {
    return strellis::testing::WorksheetXml(rows);
}

TEST(HostileSources, OneCellAtTheLastCellOfASheetReadsQuicklyInLittleMemory) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("far.xlsx"));
    strellis::testing::WriteXlsx(
        path, {{QStringLiteral("S"),
                Sheet("<row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>")}});
    TDataTable table;
    QElapsedTimer clock;
    clock.start();
    const double peak = PeakMiB([&] { LoadSourceFile(path, QStringLiteral("S"), table); });
    EXPECT_LT(clock.elapsed(), 20000);
    if (peak >= 0) {
        EXPECT_LT(peak, 400) << "MiB";
    }
    ASSERT_EQ(table.RowCount(), 1048576); // the empty header row and 1 048 575 data rows
    ASSERT_EQ(table.ColCount(), 16385);
    EXPECT_EQ(table.Cell(16384, 1048575), QStringLiteral("7"));
    EXPECT_EQ(table.Cell(16384, 1048574), QString());
    EXPECT_EQ(table.Cell(1, 1048575), QString());

    const ProcessResult shown = RunStrellis({"data", path, "--head", "1"});
    ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains(QStringLiteral("Columns (16384)")))
        << shown.out.left(200).toStdString();
    EXPECT_TRUE(shown.out.contains(QStringLiteral("\nRows: 1048575\n")));
}

TEST(HostileSources, SheetsPastTheLimitsAreRefusedNamingTheFile) {
    QTemporaryDir dir;
    QByteArray thin; // a value at column XFD in each of 300 rows: 4.9 million empty cells
    for (int r = 1; r <= 300; ++r)
        thin += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
                "\"><v>1</v></c></row>";
    // 20 MiB of one letter packs a thousand times.
    const QByteArray letters(20 << 20, 'A');
    const QByteArray bigCell =
        "<row r=\"1\"><c t=\"inlineStr\"><is><t>" + letters + "</t></is></c></row>";
    const QByteArray bigStrings = "<sst><si><t>" + letters + "</t></si></sst>";
    const struct {
        const char* file;
        QByteArray sheet;
        QByteArray sharedStrings;
        QString says;
    } cases[] = {
        {"thin.xlsx", Sheet(thin), {}, "spreads its values too thinly"},
        {"bomb.xlsx", Sheet(bigCell), {}, "xl/worksheets/sheet1.xml unpacks to more than 16 MB"},
        {"strings.xlsx", Sheet("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>"), bigStrings,
         "xl/sharedStrings.xml unpacks to more than 16 MB"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        strellis::testing::WriteXlsx(path, {{QStringLiteral("S"), c.sheet}}, c.sharedStrings);
        EXPECT_LT(QFileInfo(path).size(), 200000) << c.file;
        TDataTable table;
        table.SetCell(1, 1, QStringLiteral("keep"));
        const double peak = PeakMiB([&] {
            const QString what = Message([&] { LoadSourceFile(path, QStringLiteral("S"), table); });
            EXPECT_TRUE(what.contains(c.says) && what.contains(QString::fromLatin1(c.file)))
                << what.toStdString();
        });
        if (peak >= 0) {
            EXPECT_LT(peak, 300) << c.file;
        }
        EXPECT_EQ(table.Cell(1, 1), QStringLiteral("keep"));
    }
}

// Two copies of a workbook whose sheet holds 4 rows by 5 columns but states a far bigger size:
// one within what a sheet can hold, one beyond it.
TEST(HostileSources, AnXlsSheetIsReadUpToItsLastCellWhateverSizeItStates) {
    const struct {
        const char* file;
        QString says; // the refusal, empty when the sheet is read
    } cases[] = {
        {"stated-size.xls", QString()},
        {"stated-width.xls", QStringLiteral("states a size of 65535 rows by 65535 columns")},
    };
    for (const auto& c : cases) {
        const QString path = QStringLiteral(STRELLIS_TEST_DATA "/sources/") + c.file;
        TDataTable table;
        table.SetCell(1, 1, QStringLiteral("keep"));
        qint64 mostRows = 0; // the largest total the read announced
        const ProgressScope watch([&](qint64, qint64 total) {
            mostRows = std::max(mostRows, total);
            return true;
        });
        QElapsedTimer clock;
        clock.start();
        const QString what =
            Message([&] { LoadSourceFile(path, QStringLiteral("Products"), table); });
        EXPECT_LT(clock.elapsed(), 10000) << c.file;
        if (c.says.isEmpty()) {
            EXPECT_EQ(what, QStringLiteral("<no error>")) << c.file;
            EXPECT_EQ(table.RowCount(), 4) << c.file;
            EXPECT_EQ(table.ColCount(), 6) << c.file;
            EXPECT_EQ(table.Cell(5, 3), QStringLiteral("last")) << c.file;
            EXPECT_LE(mostRows, 4) << c.file;
        } else {
            EXPECT_TRUE(what.contains(c.says) && what.contains(QString::fromLatin1(c.file)))
                << what.toStdString();
            EXPECT_EQ(table.Cell(1, 1), QStringLiteral("keep")) << c.file;
        }
    }
}

TEST(HostileSources, AnXlsxPartStopsAtItsAbsoluteLimit) {
    // Digits that pack only a few times: the ratio allows them, the size does not.
    QByteArray rows;
    QRandomGenerator random(29);
    for (int r = 1; r <= 2000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" +
                QByteArray::number(random.generate64()) + "</v></c></row>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("digits.xlsx"));
    strellis::testing::WriteXlsx(path, {{QStringLiteral("S"), Sheet(rows)}});
    XlsxLimits limits;
    limits.MaxPartBytes = 32 << 10;
    limits.RatioFloorBytes = 16 << 10;
    TableBuilder builder;
    const QString what = Message([&] { XlsxWorkbook(path, limits).ReadSheet("S", builder); });
    EXPECT_TRUE(
        what.contains(QStringLiteral("digits.xlsx cannot be read: its part "
                                     "xl/worksheets/sheet1.xml unpacks to more than 32 KB")))
        << what.toStdString();
    // Within the default limits the same file reads.
    TDataTable table;
    LoadSourceFile(path, QStringLiteral("S"), table);
    EXPECT_EQ(table.RowCount(), 2000);
}

TEST(HostileSources, DelimitedTextHoldsOnlyTheCellsThatExist) {
    // A header of 16 384 columns over 300 000 blank lines and a last short record: the rows
    // take no room for the empty cells under the header.
    QByteArray text = QByteArray(16383, ',') + "\n" + QByteArray(300000, '\n') + "x\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    TDataTable table;
    QElapsedTimer clock;
    clock.start();
    const double peak =
        PeakMiB([&] { LoadDelimitedStream(buffer, QStringLiteral("wide.csv"), table, false); });
    EXPECT_LT(clock.elapsed(), 20000);
    if (peak >= 0) {
        EXPECT_LT(peak, 300) << "MiB";
    }
    EXPECT_EQ(table.ColCount(), 16385);
    EXPECT_EQ(table.RowCount(), 300002);
    EXPECT_EQ(table.Cell(1, 300001), QStringLiteral("x"));

    // One field more than the columns a source may have.
    const struct {
        QByteArray text;
        QString says;
    } cases[] = {
        {"a,b\n" + QByteArray(16384, ',') + "\n",
         "wide.csv has 16,385 fields in its row 2, more than the 16,384 columns"},
        {QByteArray(16384, ';') + "\n", "wide.csv has 16,385 fields in its row 1"},
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.text;
        QBuffer wide(&bytes);
        wide.open(QIODevice::ReadOnly);
        TDataTable kept;
        const QString what =
            Message([&] { LoadDelimitedStream(wide, QStringLiteral("wide.csv"), kept, false); });
        EXPECT_TRUE(what.contains(c.says)) << what.toStdString();
    }
}

} // namespace
