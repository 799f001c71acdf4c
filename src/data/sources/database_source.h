#pragma once
// Databases through Qt SQL. A connection is one line of text, kept as it stands in projects:
//   "QSQLITE:/path/labels.db"  (or just the path of a .sqlite/.db file)
//   "QPSQL:host=127.0.0.1;port=5432;dbname=shop;user=labels"  (other keys: connect options)
//   "QODBC:DSN=shop;UID=labels"  (the ODBC connection text as it stands)
// A password is never part of it: it is asked for when the connection opens.

#include "data/data_table.h"
#include "data/sources/data_source.h"

#include <QString>
#include <QStringList>

namespace strellis::data {

// A connection text taken apart.
struct DatabaseConnection {
    QString Driver;       // "QSQLITE", "QPSQL", "QODBC", ...
    QString DatabaseName; // file, dbname or ODBC text
    QString Host;
    int Port = -1;
    QString User;
    QString ConnectOptions; // the remaining key=value pairs, ';'-separated
};

// Parses a connection text. Raises DataSourceError for an unknown form, a driver that is not
// installed, or a password written into the text.
DatabaseConnection ParseConnection(const QString& connection);

// Qt SQL drivers present on this system.
QStringList AvailableDatabaseDrivers();

// Limits of every query a data source runs: reading stops with an error naming them.
struct QueryLimits {
    int Seconds = 60;        // time the query may run
    qint64 Rows = 1'000'000; // rows it may return
};
// The limits queries run with in this process (the command line's options change them).
QueryLimits DefaultQueryLimits();
void SetDefaultQueryLimits(const QueryLimits& limits);

// The one statement of a query text, without a final ';'. A data source only reads, so the
// text must hold a single statement that starts with SELECT, WITH, VALUES or TABLE; strings,
// quoted names and comments are skipped in the way the driver's database reads them (a ';'
// inside them ends nothing). Raises DataSourceError naming `display` otherwise.
QString SingleReadingStatement(const QString& sql, const QString& driver, const QString& display);

// An open connection for the length of one task (listing, loading); closed and removed when
// destroyed. Raises DataSourceError naming the connection (without any password) when it
// cannot open.
class DatabaseSession {
public:
    DatabaseSession(const QString& connection, const PasswordProvider& password = {});
    ~DatabaseSession();
    DatabaseSession(const DatabaseSession&) = delete;
    DatabaseSession& operator=(const DatabaseSession&) = delete;

    // User tables (system tables left out), sorted by name.
    QStringList Tables() const;
    // Field names of a table, in table order.
    QStringList Fields(const QString& table) const;
    // The table's name quoted for SQL by the driver (so any name stays one identifier).
    QString QuoteIdentifier(const QString& name) const;
    // Runs a query and fills `table`: field names as headers, values as text, NULL as an
    // empty cell, a fixed column before them. On error the table is left as it was.
    // The query runs read-only, whatever it says: one reading statement (see
    // SingleReadingStatement) inside a read-only transaction that is rolled back afterwards
    // (PostgreSQL: SET TRANSACTION READ ONLY and a cursor, which takes only a SELECT or
    // VALUES; SQLite: a read-only connection; ODBC: the read-only access mode), within the
    // default QueryLimits. With `head`, only the first rows are kept and the others counted.
    void LoadQuery(const QString& sql, TDataTable& table, HeadRows* head = nullptr) const;

private:
    QString FConnectionName;
    QString FDisplay;
};

// Opens the connection, runs the query and fills the table (one call for project loading).
void LoadFromDatabase(const QString& connection, const QString& sql, TDataTable& table,
                      const PasswordProvider& password = {}, HeadRows* head = nullptr);

} // namespace strellis::data
