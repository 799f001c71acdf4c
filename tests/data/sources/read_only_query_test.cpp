// A data source only reads: a query is one reading statement, run in a read-only transaction
// that is rolled back, within a time and a row limit. Checked on SQLite files made here and on
// the real PostgreSQL test server (scripts/with-postgres.sh sets STRELLIS_TEST_PG_*), through
// the reader and through the strellis executable.
#include "data/sources/data_source.h"
#include "data/sources/database_source.h"
#include "support/process_run.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis::data;
using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

namespace {

// Sets the process's query limits for the length of a test.
class LimitsScope {
public:
    // Saves the current default limits before setting new ones, and the destructor puts the saved
    // limits back. Because of this, a test that leaves early through a failed assertion still
    // restores the defaults. The limits are given as {seconds, rows}: {60, 5000} allows 60 seconds
    // and 5000 rows.
    explicit LimitsScope(const QueryLimits& limits) : FSaved(DefaultQueryLimits()) {
        SetDefaultQueryLimits(limits);
    }
    ~LimitsScope() { SetDefaultQueryLimits(FSaved); }

private:
    // The limits that were in effect before this scope, restored when it ends.
    QueryLimits FSaved;
};

// Runs the code and returns the message of a DataSourceError, or "<no error>" if nothing is
// thrown. Exceptions of any other type still propagate.
QString Message(const std::function<void()>& run) {
    try {
        run();
    } catch (const DataSourceError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("<no error>");
}

TEST(ReadingStatement, OneStatementThatReadsIsTakenWithoutItsSemicolon) {
    // Quoting and comment rules differ by driver. A backslash escapes a quote in MySQL strings, so
    // "SELECT 'a\'; DROP TABLE t; #'" is a single statement for QMYSQL. For QPSQL the same text
    // ends the string early and is refused.
    const struct {
        const char* driver;
        QString sql;
        QString statement; // empty: refused
    } cases[] = {
        {"QPSQL", "SELECT 1", "SELECT 1"},
        {"QPSQL", "  select a FROM t;  \n-- done\n", "select a FROM t"},
        {"QPSQL", "SELECT 1;;", "SELECT 1"},
        {"QPSQL", "(SELECT 1) UNION (SELECT 2)", "(SELECT 1) UNION (SELECT 2)"},
        {"QPSQL", "/* note; */ WITH x AS (SELECT 1) SELECT * FROM x", ""},
        {"QPSQL", "VALUES (1), (2)", "VALUES (1), (2)"},
        {"QPSQL", "TABLE items", "TABLE items"},
        {"QPSQL", "SELECT ';' AS \"a;b\" -- ; x\nFROM t", ""},
        {"QPSQL", "SELECT 'it''s; fine', $$ ; $$, $q$ ' ; $q$", ""},
        {"QPSQL", "SELECT E'\\'; DROP TABLE t; --'", ""},
        // Where the database ends a string earlier than a naive reading, the rest is a
        // second statement.
        {"QPSQL", "SELECT 'a\\'; DROP TABLE t; --'", "refused"},
        {"QPSQL", "SELECT $$ ' $$; DROP TABLE t; --'", "refused"},
        {"QPSQL", "SELECT 1; DROP TABLE t", "refused"},
        {"QPSQL", "SELECT 1; -- x\n DELETE FROM t", "refused"},
        {"QPSQL", "DELETE FROM t RETURNING *", "refused"},
        {"QPSQL", "delete from t", "refused"},
        {"QPSQL", "  /* c */ (  DROP TABLE t)", "refused"},
        {"QPSQL", "UPDATE t SET a = 1", "refused"},
        {"QPSQL", "COPY t TO '/tmp/x'", "refused"},
        {"QPSQL", "SELECT ARRAY[']'] ; DROP TABLE t", "refused"},
        {"QSQLITE", "SELECT [a;b] FROM t", ""},
        {"QSQLITE", "VACUUM INTO '/tmp/copy.db'", "refused"},
        {"QSQLITE", "ATTACH DATABASE 'x.db' AS x", "refused"},
        {"QMYSQL", "SELECT 'a\\'; DROP TABLE t; #'", ""},
        {"QMYSQL", "SELECT 1 # ; DROP\n", "SELECT 1 # ; DROP"},
        {"QODBC", "EXEC wipe_all", "refused"},
        {"QPSQL", " ; ", "no query"},
        {"QPSQL", "-- only a comment", "no query"},
    };
    for (const auto& c : cases) {
        const QString driver = QString::fromLatin1(c.driver);
        // An empty statement means the trimmed input itself is expected. For example, the WITH
        // query whose semicolon sits inside a comment is accepted whole. "refused" and "no query"
        // mark cases where an error is expected.
        const QString expected = c.statement.isEmpty() ? c.sql.trimmed() : c.statement;
        // The EXPECT_EQ inside only runs when no error is thrown. For refused input the throw
        // skips it, and the message is checked below instead.
        const QString what = Message([&] {
            const QString statement = SingleReadingStatement(c.sql, driver, QStringLiteral("db"));
            EXPECT_EQ(statement, expected) << c.driver << ": " << c.sql.toStdString();
        });
        // Every refusal must say that only one SELECT statement is allowed, whatever the driver.
        if (expected == QLatin1String("refused")) {
            EXPECT_TRUE(what.contains(QStringLiteral("one SELECT statement")))
                << c.driver << ": " << c.sql.toStdString() << ": " << what.toStdString();
        } else if (expected == QLatin1String("no query")) {
            EXPECT_TRUE(what.contains(QStringLiteral("No query is given")))
                << c.sql.toStdString() << ": " << what.toStdString();
        } else {
            // Accepted statements must not throw at all.
            EXPECT_EQ(what, QStringLiteral("<no error>")) << c.sql.toStdString();
        }
    }
}

// Fixture: a SQLite file whose items table holds A1 and B2. It is made through a connection that
// is removed once its handle is gone, so the reader opens the file on its own.
class ReadOnlySqlite : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("shop.sqlite"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ro-setup"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            for (const char* sql :
                 {"CREATE TABLE items (code TEXT)", "INSERT INTO items VALUES ('A1'), ('B2')"})
                ASSERT_TRUE(QSqlQuery(db).exec(QString::fromLatin1(sql)));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ro-setup"));
    }
    // Reads the items table as a source and subtracts the header row, so 2 means both rows that
    // were set up are still there.
    int Rows() {
        TDataTable table;
        LoadSourceFile(path, QStringLiteral("items"), table);
        return table.RowCount() - 1;
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(ReadOnlySqlite, WritesAreRefusedAndTheTableStays) {
    const QString connection = QStringLiteral("QSQLITE:") + path;
    const struct {
        QString sql;
        QString says;
    } cases[] = {
        {"DELETE FROM items RETURNING *", "only reads"},
        {"DELETE FROM items", "only reads"},
        {"SELECT 1; DROP TABLE items", "more than one statement"},
        {"WITH gone AS (SELECT 1) DELETE FROM items", "only reads"},
        {"WITH gone AS (SELECT 1) INSERT INTO items SELECT 'C3' RETURNING *", "only reads"},
        {"VACUUM INTO '" + dir.filePath("copy.db") + "'", "only reads"},
    };
    for (const auto& c : cases) {
        TDataTable table;
        // The table is filled before each load, so a refusal can be shown to leave it untouched.
        table.SetCell(1, 1, QStringLiteral("keep"));
        const QString what = Message([&] { LoadFromDatabase(connection, c.sql, table); });
        EXPECT_TRUE(what.contains(c.says)) << c.sql.toStdString() << ": " << what.toStdString();
        EXPECT_EQ(table.Cell(1, 1), QStringLiteral("keep"));
        // The file is read again after each case to show that the refused statement removed
        // nothing.
        EXPECT_EQ(Rows(), 2) << c.sql.toStdString();
    }
    // VACUUM INTO would have created copy.db, so its absence shows the statement never ran.
    EXPECT_FALSE(QFile::exists(dir.filePath("copy.db")));
}

// Through ODBC (the SQLite ODBC driver) a write that gets past the statement check runs in
// a transaction that is rolled back.
TEST_F(ReadOnlySqlite, OdbcWritesAreNeverKept) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        GTEST_SKIP() << "the Qt ODBC driver (libqt6sql6-odbc) is not installed";
    const QString connection = QStringLiteral("QODBC:DRIVER={SQLite3};Database=") + path;
    // None of these three may succeed, and Rows() afterwards shows that nothing was deleted or
    // added.
    for (const QString& sql :
         {QStringLiteral("WITH gone AS (SELECT 1) DELETE FROM items"),
          QStringLiteral("WITH gone AS (SELECT 1) INSERT INTO items SELECT 'C3'"),
          QStringLiteral("DELETE FROM items; SELECT 1")}) {
        TDataTable table;
        EXPECT_THROW(LoadFromDatabase(connection, sql, table), DataSourceError)
            << sql.toStdString();
        EXPECT_EQ(Rows(), 2) << sql.toStdString();
    }
    TDataTable table;
    LoadFromDatabase(connection, QStringLiteral("SELECT code FROM items ORDER BY code"), table);
    // Reading still works over ODBC: the header plus the two codes.
    EXPECT_EQ(table.RowCount(), 3);
}

TEST_F(ReadOnlySqlite, EndlessQueriesStopAtTheTimeAndRowLimits) {
    const QString connection = QStringLiteral("QSQLITE:") + path;
    const QString endless = QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x FROM n");
    {
        // The recursive query never ends, so only the 5000-row limit can stop it. The message must
        // point to the --max-rows option.
        LimitsScope limits({60, 5000});
        TDataTable table;
        const QString what = Message([&] { LoadFromDatabase(connection, endless, table); });
        EXPECT_TRUE(what.contains(QStringLiteral("returns more than 5,000 rows")) &&
                    what.contains(QStringLiteral("--max-rows")))
            << what.toStdString();
        // Exactly at the limit is fine.
        LoadFromDatabase(connection, endless + QStringLiteral(" LIMIT 5000"), table);
        // The limit refuses only more than 5000 rows, so exactly 5000 rows load, giving 5001
        // counting the header.
        EXPECT_EQ(table.RowCount(), 5001);
    }
    {
        // A query that never hands back a row is stopped inside SQLite.
        LimitsScope limits({1, 1'000'000});
        TDataTable table;
        QElapsedTimer clock;
        clock.start();
        const QString what = Message([&] {
            // count(*) over an endless recursion returns no row until it finishes, so only the
            // one-second time limit can stop it. The 30-second bound shows that it did stop.
            LoadFromDatabase(connection,
                             QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x "
                                            "+ 1 FROM n) SELECT count(*) FROM n"),
                             table);
        });
        EXPECT_TRUE(what.contains(QStringLiteral("ran longer than 1 second")) &&
                    what.contains(QStringLiteral("--query-timeout")))
            << what.toStdString();
        EXPECT_LT(clock.elapsed(), 30000);
    }
}

// ---- The PostgreSQL test server ----

QString PostgresConnection() {
    // Without a port there is no server, and the empty result makes the fixture skip its tests.
    const QString port = qEnvironmentVariable("STRELLIS_TEST_PG_PORT");
    if (port.isEmpty())
        return {};
    // The password is not in the connection text; it is supplied separately through a
    // PasswordProvider.
    return QStringLiteral("QPSQL:host=127.0.0.1;port=%1;dbname=%2;user=%3;connect_timeout=5")
        .arg(port, qEnvironmentVariable("STRELLIS_TEST_PG_DB"),
             qEnvironmentVariable("STRELLIS_TEST_PG_USER"));
}

// Runs statements on the server with a connection of the test's own, which may write.
void ServerExec(const QStringList& statements) {
    {
        // A connection of its own named "rw", removed only after the block has destroyed its
        // handle. An ASSERT here returns from this function only, and the calling test goes on.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("rw"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(qEnvironmentVariable("STRELLIS_TEST_PG_PORT").toInt());
        db.setDatabaseName(qEnvironmentVariable("STRELLIS_TEST_PG_DB"));
        db.setUserName(qEnvironmentVariable("STRELLIS_TEST_PG_USER"));
        db.setPassword(qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const QString& sql : statements) {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(sql))
                << sql.toStdString() << ": " << query.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rw"));
}

// The returned provider ignores its argument and always gives the password read from the
// environment when the provider was made.
PasswordProvider ServerPassword() {
    const QString password = qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD");
    return [password](const QString&) { return password; };
}

// Rows of the table "Weird Name" as the reader sees them.
int WeirdRows(const QString& connection) {
    TDataTable table;
    LoadFromDatabase(connection, QStringLiteral("SELECT * FROM \"Weird Name\""), table,
                     ServerPassword());
    // The header row is not counted, so 2 means both inserted rows remain.
    return table.RowCount() - 1;
}

class ReadOnlyPostgres : public ::testing::Test {
protected:
    // Every test starts from the same state: two rows, a fresh sequence, and a function that
    // deletes all rows yet is called like a read.
    void SetUp() override {
        connection = PostgresConnection();
        if (connection.isEmpty())
            GTEST_SKIP() << "no test server: run through scripts/with-postgres.sh (make test does)";
        ServerExec({"DROP TABLE IF EXISTS \"Weird Name\"",
                    "CREATE TABLE \"Weird Name\" (code TEXT, n INT)",
                    "INSERT INTO \"Weird Name\" VALUES ('A1', 1), ('B2', 2)",
                    "DROP SEQUENCE IF EXISTS ro_numbers", "CREATE SEQUENCE ro_numbers",
                    "CREATE OR REPLACE FUNCTION ro_wipe() RETURNS int LANGUAGE sql AS "
                    "'DELETE FROM \"Weird Name\"; SELECT 1'"});
    }
    QString connection;
};

TEST_F(ReadOnlyPostgres, TheCommandLineRefusesWritesAndTheTableStays) {
    const QString password = qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD");
    QTemporaryDir dir;
    const QString passwordFile = dir.filePath(QStringLiteral("pw"));
    {
        QFile pw(passwordFile);
        ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
        // The password goes into a file for --db-password-file, followed by a newline.
        pw.write(password.toUtf8() + "\n");
    }
    const struct {
        QString sql;
        QString says;
    } cases[] = {
        {"DELETE FROM \"Weird Name\" RETURNING *", "only reads"},
        {"DELETE FROM \"Weird Name\"", "only reads"},
        {"SELECT 1; DROP TABLE \"Weird Name\"", "more than one statement"},
        {"SELECT 1;DROP TABLE \"Weird Name\";", "more than one statement"},
        // The server itself refuses these inside the read-only transaction.
        {"WITH gone AS (DELETE FROM \"Weird Name\" RETURNING *) SELECT * FROM gone", "only reads"},
        {"SELECT ro_wipe()", "only reads"},
        {"SELECT nextval('ro_numbers')", "only reads"},
        {"SELECT * FROM \"Weird Name\" FOR UPDATE", "only reads"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = RunStrellis({"data", "--database", connection, "--query", c.sql,
                                             "--db-password-file", passwordFile});
        // Each refused query must exit with status 1, name its reason on stderr and print none of
        // the table's data.
        EXPECT_EQ(r.status, 1) << c.sql.toStdString() << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << c.sql.toStdString() << ": " << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("A1"))) << r.out.toStdString();
        // After each case the table is read through the reader to show that both rows survived.
        EXPECT_EQ(WeirdRows(connection), 2) << "after " << c.sql.toStdString();
    }
    // A reading query still reads.
    const ProcessResult read = RunStrellis({"data", "--database", connection, "--query",
                                            "SELECT code FROM \"Weird Name\" ORDER BY n;",
                                            "--db-password-file", passwordFile});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    // A trailing semicolon is accepted, and the rows are printed in the order the query sets.
    EXPECT_TRUE(read.out.contains(QStringLiteral("Rows: 2\n1: A1\n2: B2\n")))
        << read.out.toStdString();
}

TEST_F(ReadOnlyPostgres, QueriesStopAtTheTimeAndRowLimits) {
    {
        // One second against a 30-second sleep: the query must be stopped well inside 20 seconds.
        LimitsScope limits({1, 1'000'000});
        TDataTable table;
        QElapsedTimer clock;
        clock.start();
        const QString what = Message([&] {
            LoadFromDatabase(connection, QStringLiteral("SELECT pg_sleep(30)"), table,
                             ServerPassword());
        });
        EXPECT_TRUE(what.contains(QStringLiteral("ran longer than 1 second")))
            << what.toStdString();
        EXPECT_LT(clock.elapsed(), 20000);
    }
    {
        // Rows come through a cursor a batch at a time: an endless result stops at the limit.
        LimitsScope limits({60, 2500});
        TDataTable table;
        const QString what = Message([&] {
            LoadFromDatabase(connection,
                             QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + "
                                            "1 FROM n) SELECT x FROM n"),
                             table, ServerPassword());
        });
        EXPECT_TRUE(what.contains(QStringLiteral("returns more than 2,500 rows")))
            << what.toStdString();
        // Exactly 2500 rows is within the limit. That gives 2501 rows counting the header, with
        // the last value in column 1 of row 2500.
        LoadFromDatabase(connection, QStringLiteral("SELECT generate_series(1, 2500) AS n"), table,
                         ServerPassword());
        EXPECT_EQ(table.RowCount(), 2501);
        EXPECT_EQ(table.Cell(1, 2500), QStringLiteral("2500"));
    }
    // The command line's options set the limits.
    QTemporaryDir dir;
    const QString passwordFile = dir.filePath(QStringLiteral("pw"));
    {
        QFile pw(passwordFile);
        ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
        pw.write(qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD").toUtf8() + "\n");
    }
    const ProcessResult rows =
        RunStrellis({"data", "--database", connection, "--query", "SELECT generate_series(1, 11)",
                     "--max-rows", "10", "--db-password-file", passwordFile});
    // 11 rows against --max-rows 10 must fail with status 1.
    EXPECT_EQ(rows.status, 1);
    EXPECT_TRUE(rows.err.contains(QStringLiteral("more than 10 rows"))) << rows.err.toStdString();
    // A one-second --query-timeout must stop a ten-second sleep.
    const ProcessResult time =
        RunStrellis({"data", "--database", connection, "--query", "SELECT pg_sleep(10)",
                     "--query-timeout", "1", "--db-password-file", passwordFile});
    EXPECT_EQ(time.status, 1);
    EXPECT_TRUE(time.err.contains(QStringLiteral("ran longer than 1 second")))
        << time.err.toStdString();
}

} // namespace
