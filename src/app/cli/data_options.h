#pragma once
// The data options of the commands that output labels: --data FILE (delimited text, Excel,
// Access, SQLite, or "-" for delimited text on standard input) with --sheet, --table or
// --query; --database CONNECTION --query SQL; --db-password-file FILE; the limits of a query,
// --max-rows N and --query-timeout SECONDS.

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

// The help lines of the query limits, for the commands' usage texts.
extern const char* const kQueryLimitsHelp;

// Why the data options do not go together (such as --sheet without --data, or --sheet on
// delimited text), or a bad limit: a usage error. Empty when they are fine. `listing`: the
// command lists tables, so --database needs no --query.
QString DataOptionsUsageError(const QMap<QString, QString>& options, bool listing = false);

// Sets the limits of every query of this run from --max-rows and --query-timeout (checked by
// DataOptionsUsageError).
void ApplyQueryLimits(const QMap<QString, QString>& options);

// The database password: the first line of --db-password-file FILE, else the environment
// variable STRELLIS_DB_PASSWORD, else none. `error` is set when the file cannot be read.
data::PasswordProvider CommandLinePassword(const QMap<QString, QString>& options, QString& error);

// Fills the opened project's table as the options say, or, without them, reads the project's
// own linked file or query again with the command line's password when opening could not.
// Returns an error text naming the source; empty on success. With `head`, a --data file or
// --database query fills only the first rows of the table and counts the others, and the
// project's source setting is left alone (for a command that only shows rows).
QString ApplyDataOptions(const QMap<QString, QString>& options, app::TLabelProject& project,
                         data::HeadRows* head = nullptr);

// Loads a data file into the project as its inner data ("-": standard input). `name` is the
// sheet or table; when empty and the file holds exactly one, that one is read.
QString LoadDataFileOption(const QString& file, const QString& name, const QString& query,
                           app::TLabelProject& project, data::HeadRows* head = nullptr);

} // namespace strellis::cli
