#pragma once
// The data options of the commands that output labels: --data FILE (delimited text, Excel,
// Access, SQLite, or "-" for delimited text on standard input) with --sheet, --table or
// --query; --database CONNECTION --query SQL; --db-password-file FILE.

#include "data/sources/data_source.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace strellis::app {
class TLabelProject;
}

namespace strellis::cli {

// The options above (each takes a value).
QStringList DataOptionNames();

// The database password: the first line of --db-password-file FILE, else the environment
// variable STRELLIS_DB_PASSWORD, else none. `error` is set when the file cannot be read.
data::PasswordProvider CommandLinePassword(const QMap<QString, QString>& options, QString& error);

// Fills the opened project's table as the options say, or, without them, reads the project's
// own linked file or query again with the command line's password when opening could not.
// Returns an error text naming the source; empty on success.
QString ApplyDataOptions(const QMap<QString, QString>& options, app::TLabelProject& project);

// Loads a data file into the project as its inner data ("-": standard input). `name` is the
// sheet or table; when empty and the file holds exactly one, that one is read.
QString LoadDataFileOption(const QString& file, const QString& name, const QString& query,
                           app::TLabelProject& project);

} // namespace strellis::cli
