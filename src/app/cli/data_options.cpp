/*
 * Turns the command line's data options into a loaded data table for an output command.
 * DataOptionsUsageError checks how the options combine before anything is read. ApplyDataOptions
 * is the entry point and runs in a fixed order: it installs the password provider on the project,
 * rejects bad combinations and sets the process-wide query limits. It then loads the --data file
 * through LoadDataFileOption, or the --database query, or reads the project's own source again
 * when opening it had failed. Each step reports failure as an error text, and both loaders keep
 * the quantity column attached to its header name across the reload.
 */
#include "app/cli/data_options.h"

#include "app/project/label_project.h"
#include "data/sources/database_source.h"
#include "data/sources/text_source.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace strellis::cli {

namespace {

// The option names as the parser spells them; DataOptionNames hands this same set to the commands
// so that each is accepted with a value.
const QString kData = QStringLiteral("--data");
const QString kSheet = QStringLiteral("--sheet");
const QString kTable = QStringLiteral("--table");
const QString kQuery = QStringLiteral("--query");
const QString kDatabase = QStringLiteral("--database");
const QString kPasswordFile = QStringLiteral("--db-password-file");
const QString kMaxRows = QStringLiteral("--max-rows");
const QString kQueryTimeout = QStringLiteral("--query-timeout");

// Upper bounds accepted for --max-rows and --query-timeout; 86'400 seconds is one day.
constexpr qint64 kMostRows = 2'000'000'000;
constexpr qint64 kMostSeconds = 86'400;

QString What(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Trims the text, parses it as a whole number and accepts it only from 1 to most; value is written
// even when the answer is false. An absent option's empty text fails to parse, so callers may pass
// options.value() of a missing key. Example: " 500 " gives 500 and true; "0" or "12abc" give
// false.
bool ParseLimit(const QString& text, qint64 most, qint64& value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok && value >= 1 && value <= most;
}

} // namespace

// Printed after the usage text by export and print.
const char* const kQueryLimitsHelp =
    "--max-rows N and --query-timeout SECONDS limit every database query (and SQLite\n"
    "table) this run reads: at most N rows (default 1000000) and SECONDS seconds\n"
    "(default 60); a query past them stops with an error. A query only reads: one\n"
    "SELECT statement, run in a read-only transaction.\n";

QStringList DataOptionNames() {
    return {kData, kSheet, kTable, kQuery, kDatabase, kPasswordFile, kMaxRows, kQueryTimeout};
}

// The checks run in a fixed order and the first failing one is returned, so a run with --data,
// --database and --sheet reports only the --data/--database clash.
QString DataOptionsUsageError(const QMap<QString, QString>& options, bool listing) {
    const bool hasData = options.contains(kData);
    const bool hasDatabase = options.contains(kDatabase);
    const bool chooses = options.contains(kSheet) || options.contains(kTable);
    if (hasData && hasDatabase)
        return QStringLiteral("give either --data or --database, not both");
    if (chooses && !hasData)
        return QStringLiteral("--sheet and --table choose inside a --data file; give --data too");
    if (options.contains(kSheet) && options.contains(kTable))
        return QStringLiteral("give either --sheet or --table, not both");
    // --data is present at this point. "-" is always read as delimited text, so a sheet or table
    // cannot be chosen in it. The message names --sheet when it was given, else --table; both
    // together were refused above.
    if (chooses) {
        const QString file = options.value(kData);
        if (file == QLatin1String("-") ||
            data::SourceKindOfFile(file) == data::SourceKind::DelimitedText)
            return QStringLiteral("%1 is delimited text, which has no sheets or tables: leave "
                                  "out %2")
                .arg(file == QLatin1String("-") ? QStringLiteral("standard input") : file,
                     options.contains(kSheet) ? kSheet : kTable);
    }
    // --query may pair with a SQLite --data file, so it is refused only when neither source is
    // given; whether the file really is SQLite is checked when it is loaded.
    if (options.contains(kQuery) && !hasData && !hasDatabase)
        return QStringLiteral("--query needs --database CONNECTION (or --data FILE.sqlite)");
    // A listing command reads a database's table names and so runs without a query.
    if (hasDatabase && !listing && !options.contains(kQuery))
        return QStringLiteral("--database needs --query SQL");
    // Only the range checks matter here; the parsed value is discarded, and ApplyQueryLimits
    // parses the options again.
    qint64 value = 0;
    if (options.contains(kMaxRows) && !ParseLimit(options.value(kMaxRows), kMostRows, value))
        return QStringLiteral("--max-rows needs a whole number from 1 to %1, not '%2'")
            .arg(kMostRows)
            .arg(options.value(kMaxRows));
    if (options.contains(kQueryTimeout) &&
        !ParseLimit(options.value(kQueryTimeout), kMostSeconds, value))
        return QStringLiteral("--query-timeout needs a whole number of seconds from 1 to %1, "
                              "not '%2'")
            .arg(kMostSeconds)
            .arg(options.value(kQueryTimeout));
    return {};
}

// Starts from the library defaults and overrides only the limits whose option parses, so a missing
// or invalid option leaves the default. DataOptionsUsageError must run first to report bad values.
// The result becomes the default for every later query of the process.
void ApplyQueryLimits(const QMap<QString, QString>& options) {
    data::QueryLimits limits = data::DefaultQueryLimits();
    qint64 value = 0;
    if (ParseLimit(options.value(kMaxRows), kMostRows, value))
        limits.Rows = value;
    if (ParseLimit(options.value(kQueryTimeout), kMostSeconds, value))
        limits.Seconds = static_cast<int>(value);
    data::SetDefaultQueryLimits(limits);
}

// On an unreadable file the returned provider is empty and error is set; otherwise error is left
// untouched.
data::PasswordProvider CommandLinePassword(const QMap<QString, QString>& options, QString& error) {
    QString password;
    if (options.contains(kPasswordFile)) {
        QFile file(options.value(kPasswordFile));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read the password file %1: %2")
                        .arg(file.fileName(), file.errorString());
            return {};
        }
        // Only the first line counts, and its trailing carriage returns and line feeds are
        // chopped, so "secret\r\n" becomes "secret".
        password = QString::fromUtf8(file.readLine(4096));
        while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
            password.chop(1);
    } else {
        password = qEnvironmentVariable("STRELLIS_DB_PASSWORD");
    }
    // The provider ignores the connection it is asked about and returns the captured text for each
    // one. That text is empty when neither the file nor the variable gives a password.
    return [password](const QString&) { return password; };
}

QString LoadDataFileOption(const QString& file, const QString& name, const QString& query,
                           app::TLabelProject& project, data::HeadRows* head) {
    // The header is read before loading because loading replaces the table. An index of 0 or less
    // means the project has no quantity column.
    const int quantityCol = project.QuantityCtrlCol();
    const QString quantityHeader =
        quantityCol > 0 ? project.Table().Cell(quantityCol, 0) : QString();
    try {
        if (file == QLatin1String("-")) {
            QFile input;
            // DontCloseHandle keeps the process's standard input open after this QFile goes away.
            if (!input.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
                return QStringLiteral("cannot read the data from standard input");
            data::LoadDelimitedStream(input, QStringLiteral("standard input"), project.Table(),
                                      false, head);
            project.SetDataFrom(data::dfInner);
        } else {
            const QFileInfo info(file);
            if (!info.exists())
                return QStringLiteral("the data file %1 does not exist").arg(file);
            if (info.isDir())
                return QStringLiteral("the data file %1 is a folder").arg(file);
            const data::SourceKind kind = data::SourceKindOfFile(file);
            if (!query.isEmpty()) {
                if (kind != data::SourceKind::SQLite)
                    return QStringLiteral("--query with --data needs a SQLite file (.sqlite, "
                                          ".db); for a server use --database");
                // A SQLite file is queried through the database loader, with a connection string
                // made of the driver prefix and the file's absolute path.
                const QString connection = QStringLiteral("QSQLITE:") + info.absoluteFilePath();
                // With head only the table is filled and the project's source setting stays as it
                // was; without it the project's own method does the load.
                if (head)
                    data::LoadFromDatabase(connection, query, project.Table(), {}, head);
                else
                    project.LoadFromDatabase(connection, query);
            } else {
                QString chosen = name;
                // A workbook or database with exactly one sheet or table needs no --sheet or
                // --table. With several, chosen stays empty and the loader gets it as is; a
                // DataSourceError carrying the names is handled below.
                if (chosen.isEmpty() && data::SourceHasNames(kind)) {
                    const QStringList names = data::ListSourceNames(file);
                    if (names.size() == 1)
                        chosen = names.first();
                }
                if (head)
                    data::LoadSourceFile(file, chosen, project.Table(), false, head);
                else
                    project.ImportDataFile(file, chosen, false);
            }
        }
    } catch (const data::DataSourceError& error) {
        QString text = QStringLiteral("the data file %1: %2").arg(file, What(error));
        // The names are appended only when the loader's message does not already contain them
        // joined the same way, so the list is not printed twice.
        if (!error.Names.isEmpty() && !text.contains(error.Names.join(QStringLiteral(", "))))
            text +=
                QStringLiteral(" (choose one of: %1)").arg(error.Names.join(QStringLiteral(", ")));
        return text;
    } catch (const std::exception& error) {
        return QStringLiteral("the data file %1: %2").arg(file, What(error));
    }
    // The quantity column follows its header name into the new table.
    project.SetQuantityCtrlCol(
        quantityHeader.isEmpty() ? -1 : project.Table().ColumnOfHeader(quantityHeader));
    return {};
}

QString ApplyDataOptions(const QMap<QString, QString>& options, app::TLabelProject& project,
                         data::HeadRows* head) {
    QString error;
    // The provider is set before any load, so a --database query and the second reading of the
    // project's source below can both ask for it.
    project.AskDatabasePassword = CommandLinePassword(options, error);
    if (!error.isEmpty())
        return error;
    if (const QString usage = DataOptionsUsageError(options); !usage.isEmpty())
        return usage;
    ApplyQueryLimits(options);
    // --sheet wins over --table in this lookup, but DataOptionsUsageError has already refused both
    // together, so at most one of them is given.
    if (options.contains(kData))
        return LoadDataFileOption(options.value(kData),
                                  options.value(kSheet, options.value(kTable)),
                                  options.value(kQuery), project, head);
    // Keeps the quantity column by its header name, as LoadDataFileOption does for files.
    if (options.contains(kDatabase)) {
        const int quantityCol = project.QuantityCtrlCol();
        const QString quantityHeader =
            quantityCol > 0 ? project.Table().Cell(quantityCol, 0) : QString();
        try {
            if (head)
                data::LoadFromDatabase(options.value(kDatabase), options.value(kQuery),
                                       project.Table(), project.AskDatabasePassword, head);
            else
                project.LoadFromDatabase(options.value(kDatabase), options.value(kQuery));
        } catch (const std::exception& e) {
            // Database errors are returned as their own text, without the "the data file" prefix
            // used for files.
            return What(e);
        }
        project.SetQuantityCtrlCol(
            quantityHeader.isEmpty() ? -1 : project.Table().ColumnOfHeader(quantityHeader));
        return {};
    }
    // The project's own source: read again now that the password is known.
    if (!project.DataLoadError().isEmpty()) {
        try {
            project.RefreshData();
        } catch (const std::exception& e) {
            return QStringLiteral("the project's data source cannot be read: %1").arg(What(e));
        }
    }
    return {};
}

} // namespace strellis::cli
