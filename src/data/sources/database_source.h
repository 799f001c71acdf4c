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
    void LoadQuery(const QString& sql, TDataTable& table) const;

private:
    QString FConnectionName;
    QString FDisplay;
};

// Opens the connection, runs the query and fills the table (one call for project loading).
void LoadFromDatabase(const QString& connection, const QString& sql, TDataTable& table,
                      const PasswordProvider& password = {});

} // namespace strellis::data
