// Databases through Qt SQL: a SQLite file made here and a real PostgreSQL server (started by
// scripts/with-postgres.sh, which sets STRELLIS_TEST_PG_*).
#include "data/sources/data_source.h"
#include "data/sources/database_source.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis::data;

namespace {

// Runs statements on a connection of the test's own.
void Exec(const QString& connectionName, const QStringList& statements) {
    // Looks up the connection by name; the caller has opened it already.
    QSqlDatabase db = QSqlDatabase::database(connectionName);
    for (const QString& sql : statements) {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql))
            << sql.toStdString() << ": " << query.lastError().text().toStdString();
    }
}

// Row B2 has NULL qty and note, and the second table's name holds a space and double quotes,
// written in SQL with the quotes doubled.
const QStringList kRows = {
    "CREATE TABLE items (code TEXT, ean TEXT, price REAL, qty INTEGER, note TEXT)",
    QString::fromUtf8("INSERT INTO items VALUES ('A1', '4006381333931', 1.5, 3, 'Grüße 東京')"),
    "INSERT INTO items VALUES ('B2', '5901234123457', 12.25, NULL, NULL)",
    "CREATE TABLE \"odd \"\"name\"\"\" (x TEXT)",
    "INSERT INTO \"odd \"\"name\"\"\" VALUES ('quoted')",
};

class SqliteSource : public ::testing::Test {
protected:
    void SetUp() override {
        // The file lives in the fixture's temporary directory, which is removed with the fixture.
        path = dir.filePath(QStringLiteral("shop.sqlite"));
        {
            // A connection named for setup only, closed and removed before the test opens its own.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            Exec(QStringLiteral("setup"), kRows);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(SqliteSource, TablesAndQueriesFillTheTable) {
    // Table names are listed as stored, with no SQL quoting around the odd name.
    EXPECT_EQ(ListSourceNames(path), (QStringList{"items", "odd \"name\""}));
    TDataTable table;
    LoadSourceFile(path, QStringLiteral("items"), table);
    // 3 rows: the header row and the two items.
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.GetDataColumns(), (QStringList{"", "code", "ean", "price", "qty", "note"}));
    // The EAN column is TEXT, so the digits come back as written.
    EXPECT_EQ(table.Cell(2, 1), QStringLiteral("4006381333931"));
    EXPECT_EQ(table.Cell(3, 1), QStringLiteral("1.5"));
    EXPECT_EQ(table.Cell(5, 1), QString::fromUtf8("Grüße 東京"));
    // NULL columns load as empty cells.
    EXPECT_EQ(table.Cell(4, 2), QString()); // NULL
    EXPECT_EQ(table.Cell(5, 2), QString());

    // A name that would change the statement stays one identifier.
    LoadSourceFile(path, QStringLiteral("odd \"name\""), table);
    EXPECT_EQ(table.Cell(1, 1), QStringLiteral("quoted"));

    // The connection text is a driver name, a colon and the rest, here the SQLite file path;
    // headers come from the query's column names and aliases.
    LoadFromDatabase(QStringLiteral("QSQLITE:") + path,
                     QStringLiteral("SELECT code, qty * 2 AS twice FROM items ORDER BY code DESC"),
                     table);
    EXPECT_EQ(table.GetDataColumns(), (QStringList{"", "code", "twice"}));
    // ORDER BY code DESC puts B2 in row 1 and A1 in row 2, whose qty of 3 doubles to "6".
    EXPECT_EQ(table.Cell(1, 2), QStringLiteral("A1"));
    EXPECT_EQ(table.Cell(2, 2), QStringLiteral("6"));
}

TEST_F(SqliteSource, ErrorsNameTheSourceAndKeepTheTable) {
    TDataTable table;
    table.SetCell(1, 1, QStringLiteral("keep"));
    try {
        // An unknown table is refused with a DataSourceError whose Names lists the tables that
        // exist.
        LoadSourceFile(path, QStringLiteral("nope"), table);
        FAIL();
    } catch (const DataSourceError& error) {
        EXPECT_EQ(error.Names, (QStringList{"items", "odd \"name\""}));
    }
    const struct {
        QString connection;
        QString sql;
        QString says;
    } cases[] = {
        {QStringLiteral("QSQLITE:") + path, QStringLiteral("SELECT nothing FROM items"),
         "The query on"},
        {QStringLiteral("QSQLITE:") + dir.filePath("missing.db"), "SELECT 1", "does not exist"},
        {QStringLiteral("QNOSUCH:x"), "SELECT 1", "not installed"},
        {QStringLiteral("QPSQL:host=127.0.0.1;password=secret"), "SELECT 1",
         "must not hold a password"},
        {QStringLiteral("shop"), "SELECT 1", "names no driver"},
    };
    for (const auto& c : cases) {
        try {
            LoadFromDatabase(c.connection, c.sql, table);
            FAIL() << c.connection.toStdString();
        } catch (const DataSourceError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(c.says)) << error.what();
            // No message may repeat the password text from the connection.
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("secret")));
        }
        // After each failure the table still holds its earlier cell.
        EXPECT_EQ(table.Cell(1, 1), QStringLiteral("keep"));
    }
}

// The same SQLite file through ODBC: the SQLite ODBC driver (libsqliteodbc) named in a
// connection text without a DSN.
TEST_F(SqliteSource, OdbcConnectionReadsTablesAndQueries) {
    // Skipped rather than failed when Qt has no ODBC driver.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        GTEST_SKIP() << "the Qt ODBC driver (libqt6sql6-odbc) is not installed";
    // The ODBC driver is named in braces with the database path, with no DSN.
    const QString connection = QStringLiteral("QODBC:DRIVER={SQLite3};Database=") + path;
    EXPECT_TRUE(DatabaseSession(connection).Tables().contains(QStringLiteral("items")));
    TDataTable table;
    LoadFromDatabase(connection,
                     QStringLiteral("SELECT code, ean, price, note FROM items ORDER BY code"),
                     table);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.GetDataColumns(), (QStringList{"", "code", "ean", "price", "note"}));
    EXPECT_EQ(table.Cell(2, 1), QStringLiteral("4006381333931"));
    // The price is compared as a number rather than as text.
    EXPECT_EQ(table.Cell(3, 1).toDouble(), 1.5);
    EXPECT_EQ(table.Cell(4, 1), QString::fromUtf8("Grüße 東京"));
    EXPECT_EQ(table.Cell(1, 2), QStringLiteral("B2"));
    EXPECT_EQ(table.Cell(4, 2), QString()); // NULL

    table.SetCell(1, 1, QStringLiteral("keep"));
    // A PWD entry in an ODBC text is refused like a password, and an unknown ODBC driver must fail
    // too; neither message may contain the password.
    const QString refused[] = {
        QStringLiteral("QODBC:DRIVER={SQLite3};Database=%1;PWD=secret").arg(path),
        QStringLiteral("QODBC:DRIVER={No Such Driver};Database=") + path,
    };
    for (const QString& bad : refused) {
        try {
            LoadFromDatabase(bad, QStringLiteral("SELECT 1"), table);
            FAIL() << bad.toStdString();
        } catch (const DataSourceError& error) {
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("secret")));
        }
        EXPECT_EQ(table.Cell(1, 1), QStringLiteral("keep"));
    }
}

// Connection text of the test server, or empty when none was started.
QString PostgresConnection() {
    // The port variable decides whether a server was started; empty means the PostgreSQL tests
    // skip.
    const QString port = qEnvironmentVariable("STRELLIS_TEST_PG_PORT");
    if (port.isEmpty())
        return {};
    // The text carries no password, which comes from the provider; connect_timeout=5 bounds the
    // wait for a server.
    return QStringLiteral("QPSQL:host=127.0.0.1;port=%1;dbname=%2;user=%3;connect_timeout=5")
        .arg(port, qEnvironmentVariable("STRELLIS_TEST_PG_DB"),
             qEnvironmentVariable("STRELLIS_TEST_PG_USER"));
}

TEST(PostgresSource, QueryResultWithThePasswordFromTheHost) {
    const QString connection = PostgresConnection();
    if (connection.isEmpty())
        GTEST_SKIP() << "no test server: run through scripts/with-postgres.sh (make test does)";
    const QString password = qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD");
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pgsetup"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(qEnvironmentVariable("STRELLIS_TEST_PG_PORT").toInt());
        db.setDatabaseName(qEnvironmentVariable("STRELLIS_TEST_PG_DB"));
        db.setUserName(qEnvironmentVariable("STRELLIS_TEST_PG_USER"));
        db.setPassword(password);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // The table is dropped first so a rerun against the same server starts from the same rows.
        Exec(QStringLiteral("pgsetup"),
             {"DROP TABLE IF EXISTS source_items",
              "CREATE TABLE source_items (code TEXT, ean TEXT, price NUMERIC(8,2), made DATE, n "
              "INT)",
              QString::fromUtf8("INSERT INTO source_items VALUES ('A1', '4006381333931', 1.50, "
                                "'2024-03-05', 3), ('Ö2', NULL, 12.25, NULL, NULL)")});
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pgsetup"));

    QStringList asked;
    // The provider records each connection text it is asked for and returns the password from the
    // environment.
    const PasswordProvider provider = [&](const QString& c) {
        asked.append(c);
        return password;
    };
    TDataTable table;
    LoadFromDatabase(
        connection, QStringLiteral("SELECT code, ean, price, made, n FROM source_items ORDER BY n"),
        table, provider);
    // The password is asked for exactly once, with the full connection text.
    EXPECT_EQ(asked, QStringList{connection});
    // ORDER BY n in PostgreSQL puts the NULL n last, so A1 is row 1 and Ö2 row 2.
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.GetDataColumns(), (QStringList{"", "code", "ean", "price", "made", "n"}));
    EXPECT_EQ(table.Cell(1, 1), QStringLiteral("A1"));
    EXPECT_EQ(table.Cell(2, 1), QStringLiteral("4006381333931"));
    // NUMERIC(8,2) keeps two decimals, so the price reads "1.50".
    EXPECT_EQ(table.Cell(3, 1), QStringLiteral("1.50"));
    // The DATE column loads as ISO text.
    EXPECT_EQ(table.Cell(4, 1), QStringLiteral("2024-03-05"));
    EXPECT_EQ(table.Cell(1, 2), QString::fromUtf8("Ö2"));
    EXPECT_EQ(table.Cell(2, 2), QString());
    EXPECT_EQ(table.Cell(5, 2), QString());
    // A session given the same provider lists tables, and Fields gives the columns in table order.
    DatabaseSession session(connection, provider);
    EXPECT_TRUE(session.Tables().contains(QStringLiteral("source_items")));
    EXPECT_EQ(session.Fields(QStringLiteral("source_items")),
              (QStringList{"code", "ean", "price", "made", "n"}));
}

TEST(PostgresSource, WrongPasswordRefusedConnectionAndFailingQueryAreErrors) {
    const QString connection = PostgresConnection();
    if (connection.isEmpty())
        GTEST_SKIP() << "no test server: run through scripts/with-postgres.sh (make test does)";
    const QString password = qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD");
    // Port 1 in place of the server's port, so the connection is refused.
    const QString refused =
        QString(connection)
            .replace(QStringLiteral("port=") + qEnvironmentVariable("STRELLIS_TEST_PG_PORT"),
                     QStringLiteral("port=1"));
    const struct {
        QString connection;
        QString password;
        QString sql;
    } cases[] = {
        {connection, QStringLiteral("wrong-password"), QStringLiteral("SELECT 1")},
        {refused, password, QStringLiteral("SELECT 1")},
        {connection, password, QStringLiteral("SELECT * FROM no_such_table")},
    };
    // Each case is a wrong password, a refused connection or a failing query; each error must name
    // the connection text without the password, and the table keeps its cell.
    for (const auto& c : cases) {
        TDataTable table;
        table.SetCell(1, 1, QStringLiteral("keep"));
        try {
            LoadFromDatabase(c.connection, c.sql, table,
                             [&](const QString&) { return c.password; });
            FAIL() << c.connection.toStdString() << " " << c.sql.toStdString();
        } catch (const DataSourceError& error) {
            const QString message = QString::fromUtf8(error.what());
            EXPECT_TRUE(message.contains(c.connection)) << error.what();
            EXPECT_FALSE(message.contains(c.password)) << error.what();
        }
        EXPECT_EQ(table.Cell(1, 1), QStringLiteral("keep"));
    }
}

} // namespace
