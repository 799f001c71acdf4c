// Progress of the long table operations: reports that climb to the end, and a stop that leaves
// the table as it was.
#include "data/progress.h"

#include "data/data_table.h"
#include "data/sources/data_source.h"
#include "data/sources/text_source.h"

#include <QBuffer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace strellis::data;

namespace {

// Large enough that a load, a sort and a find each report more than once.
constexpr int kRows = 30000;

// Rows "Code,Name" with codes counting down, so a sort has work to do.
QByteArray Csv() {
    QByteArray csv = "Code,Name\n";
    for (int i = kRows; i > 0; --i)
        csv += QByteArray::number(i) + ",item " + QByteArray::number(i % 97) + '\n';
    return csv;
}

TDataTable Loaded() {
    QByteArray bytes = Csv();
    // The text is read from memory through a QBuffer, so no file is needed; without a
    // ProgressScope no reports are made.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TDataTable table;
    LoadDelimitedStream(buffer, QStringLiteral("big.csv"), table, false);
    return table;
}

// Records the reports; stops at the `stopAt`-th one (0: never).
struct Listener {
    explicit Listener(int stop = 0) : stopAt(stop) {}
    int stopAt;
    QList<std::pair<qint64, qint64>> reports;
    ProgressCallback Callback() {
        // The callback refuses the stopAt-th report: with stopAt 2, the first call sees one report
        // and returns true, the second sees two and returns false, which makes the running
        // operation throw OperationCancelled.
        return [this](qint64 done, qint64 total) {
            reports.append({done, total});
            return stopAt == 0 || reports.size() < stopAt;
        };
    }
    // Done never goes back and never passes a known total.
    void ExpectClimbing() const {
        ASSERT_FALSE(reports.isEmpty());
        for (qsizetype i = 0; i < reports.size(); ++i) {
            const auto [done, total] = reports[i];
            // A total of zero or less counts as unknown, so only the climb is checked for it.
            if (total > 0) {
                EXPECT_LE(done, total) << i;
            }
            if (i > 0) {
                EXPECT_GE(done, reports[i - 1].first) << i;
            }
        }
    }
};

TEST(Progress, TextLoadReportsBytesAndAStopKeepsTheTable) {
    const QByteArray csv = Csv();
    Listener listener;
    TDataTable table;
    {
        // The scope installs the callback for its own lifetime, so only the load inside the braces
        // reports to it.
        ProgressScope scope(listener.Callback());
        table = Loaded();
    }
    ASSERT_EQ(table.RowCount(), kRows + 1);
    listener.ExpectClimbing();
    // The last report gives the full byte count as both done and total.
    EXPECT_EQ(listener.reports.last(), std::make_pair(qint64(csv.size()), qint64(csv.size())));

    // Stopped part-way: the table keeps what it held.
    TDataTable kept;
    kept.SetCell(1, 1, QStringLiteral("keep"));
    const TDataTable before = kept;
    Listener stopper(2);
    QByteArray bytes = csv;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // This scope lasts to the end of the test, so the stopper hears the load below.
    ProgressScope scope(stopper.Callback());
    EXPECT_THROW(LoadDelimitedStream(buffer, QStringLiteral("big.csv"), kept, false),
                 OperationCancelled);
    // Exactly two reports: the operation stopped at the first refused one and made no more.
    EXPECT_EQ(stopper.reports.size(), 2);
    EXPECT_TRUE(kept == before);
}

TEST(Progress, SortAndFindReportAndAStopKeepsTheTable) {
    // Codes count down in column 1, so an ascending sort reverses every row.
    TDataTable table = Loaded();
    table.SetCurrent(1, 1);
    const TDataTable before = table;

    struct Case {
        const char* name;
        std::function<void(TDataTable&)> run;
    };
    const QList<Case> cases{
        {"sort", [](TDataTable& t) { t.SortAscending(); }},
        {"find", [](TDataTable& t) { t.Find(QStringLiteral("no such text"), 1, 1); }},
    };
    for (const Case& c : cases) {
        Listener stopper(2);
        {
            // The scope is closed before the comparison so the next case starts with a new
            // listener.
            ProgressScope scope(stopper.Callback());
            EXPECT_THROW(c.run(table), OperationCancelled) << c.name;
        }
        EXPECT_TRUE(table == before) << c.name;
    }
    // A stopped sort leaves nothing to unsort.
    EXPECT_FALSE(table.SortNone());

    // Run to the end with a listener, the results are those without one.
    Listener listener;
    {
        ProgressScope scope(listener.Callback());
        ASSERT_TRUE(table.SortAscending());
    }
    listener.ExpectClimbing();
    // After an ascending sort row 1 holds the smallest code and the last row kRows; the codes
    // compare as numbers.
    EXPECT_EQ(table.Cell(1, 1), QStringLiteral("1"));
    EXPECT_EQ(table.Cell(1, kRows), QString::number(kRows));
    Listener finder;
    std::optional<std::pair<int, int>> found;
    {
        ProgressScope scope(finder.Callback());
        // Find starts at column 1, row 1 and returns the column and row of the match, here the
        // last row.
        found = table.Find(QString::number(kRows), 1, 1);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, std::make_pair(1, kRows));
    finder.ExpectClimbing();
    ASSERT_TRUE(table.SortNone());
    // SortNone restores the load order, so the table equals the one taken before any sort.
    EXPECT_TRUE(table == before);
}

TEST(Progress, DatabaseQueryStopKeepsTheTable) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.db"));
    {
        // The setup uses its own connection name, and the block ends its handles before
        // removeDatabase, which Qt needs once no handle uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("p"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (n INTEGER)")));
        // A recursive query inserts the numbers 1 to 5000.
        ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                          "FROM c WHERE n < 5000) INSERT INTO t SELECT n FROM c")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("p"));
    TDataTable table;
    table.SetCell(1, 1, QStringLiteral("keep"));
    const TDataTable before = table;
    // Stops at the third report, part-way through the 5000 rows.
    Listener stopper(3);
    {
        ProgressScope scope(stopper.Callback());
        EXPECT_THROW(LoadSourceFile(file, QStringLiteral("t"), table), OperationCancelled);
    }
    EXPECT_EQ(stopper.reports.size(), 3);
    EXPECT_TRUE(table == before);
    Listener listener;
    {
        ProgressScope scope(listener.Callback());
        LoadSourceFile(file, QStringLiteral("t"), table);
    }
    // 5001 rows: the header row and one row for each of the 5000 numbers.
    EXPECT_EQ(table.RowCount(), 5001);
    listener.ExpectClimbing();
    EXPECT_EQ(listener.reports.size(), 4); // every 1024 rows
}

// The innermost scope listens; the outer one listens again when it ends; none: no reports.
TEST(Progress, ScopesNest) {
    int outer = 0, inner = 0;
    EXPECT_FALSE(ProgressListened());
    // With no scope open ReportProgress reports to nobody and never throws.
    EXPECT_NO_THROW(ReportProgress(1, 2));
    {
        // The comma expression counts the call and then returns true.
        ProgressScope a([&](qint64, qint64) { return ++outer, true; });
        {
            // This listener refuses, so a report made while it is innermost throws.
            ProgressScope b([&](qint64, qint64) { return ++inner, false; });
            EXPECT_THROW(ReportProgress(1, 2), OperationCancelled);
        }
        // Once b has ended, a listens again and accepts, so this report neither throws nor reaches
        // b.
        ReportProgress(1, 2);
    }
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
    EXPECT_FALSE(ProgressListened());
}

} // namespace
