// strellis data: shows what Strellis reads from a data source (a project's linked file or
// query, a data file, or a database), lists sheets and tables, writes the table as CSV, and
// re-reads a project's linked source into a saved copy.
#include "app/cli/cli_options.h"
#include "app/cli/cli_project.h"
#include "app/cli/commands.h"
#include "app/cli/data_options.h"
#include "app/project/label_project.h"
#include "data/sources/database_source.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace strellis::cli {

namespace {

// Printed with the query-limit and exit-status help for --help, and handed to UsageError on wrong
// arguments.
const char* const kUsage =
    "Usage: strellis data PROJECT|FILE [--sheet NAME | --table NAME | --query SQL]\n"
    "                     [--list-sheets | --list-tables] [--to-csv OUT.csv [--raw-csv]]\n"
    "                     [--head N] [--max-rows N] [--query-timeout SECONDS]\n"
    "       strellis data --database CONNECTION (--query SQL | --list-tables) [...]\n"
    "       strellis data PROJECT --refresh -o OUT.kzt7\n"
    "\n"
    "Shows the columns, the number of rows and the first N rows (default 5) that Strellis\n"
    "reads from a data source: a .kzt7 project's own data (its linked file or database query\n"
    "is read again), or a data file (.csv .txt .xls .xlsx .xlsm .mdb .mde .sqlite .db; '-' is\n"
    "delimited text on standard input). A data file or query is read row by row and only\n"
    "the rows shown are kept.\n"
    "--to-csv writes the whole table as CSV (UTF-8; '-' writes it to standard output and\n"
    "nothing else). A cell that is not a plain number and starts with =, +, -, @, a tab or a\n"
    "carriage return is written with a leading apostrophe, so that a spreadsheet shows it\n"
    "as text instead of running it as a formula; --raw-csv writes every cell as it stands.\n"
    "--refresh reads a project's linked file or query again and saves the project with the\n"
    "table kept inside it to OUT.kzt7.\n"
    "CONNECTION is DRIVER:SETTINGS, e.g. \"QPSQL:host=127.0.0.1;port=5432;dbname=shop;user=me\"\n"
    "or QSQLITE:/path/file.db. The password comes from --db-password-file FILE or the\n"
    "environment variable STRELLIS_DB_PASSWORD, never from the command line.\n";

// Every failure of this command goes through here with the "data" prefix; the exit status defaults
// to kExitFailed.
int DataFail(const QString& message, int status = kExitFailed) {
    return Fail(QStringLiteral("data"), message, status);
}

// Decided by the extension alone, in any letter case; the content is not looked at.
bool IsProjectFile(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("kzt7"), Qt::CaseInsensitive) == 0;
}

// `rows` is passed separately because a streamed table holds only the rows shown, while the count
// must cover all of them. Column 0 and row 0 are skipped: the headers drop the first column and
// the rows are numbered from 1, so with head 5 and a table of 100 rows, rows 1 to 5 are printed,
// and head 0 prints the counts alone.
void PrintTable(const data::TDataTable& table, int head, qint64 rows) {
    const QStringList headers = table.GetDataColumns().mid(1);
    PrintOut(QStringLiteral("Columns (%1): %2\n")
                 .arg(headers.size())
                 .arg(headers.join(QStringLiteral(", "))));
    PrintOut(QStringLiteral("Rows: %1\n").arg(rows));
    for (int r = 1; r < table.RowCount() && r <= head; ++r) {
        QStringList cells;
        for (int c = 1; c < table.ColCount(); ++c)
            cells.append(table.Cell(c, r));
        PrintOut(QStringLiteral("%1: %2\n").arg(r).arg(cells.join(QStringLiteral(" | "))));
    }
}

// Writes the table as CSV to the file, or to standard output for "-".
void WriteTableCsv(const data::TDataTable& table, const QString& out, data::CsvCells cells) {
    // A file name is handed to ExportCsvFile; only "-" takes the standard-output path below.
    if (out != QLatin1String("-")) {
        data::ExportCsvFile(table, out, cells);
        return;
    }
    QFile standardOutput;
    // Failures to open or flush standard output throw DataSourceError, which RunData turns into a
    // failure message.
    if (!standardOutput.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw data::DataSourceError(QStringLiteral("Cannot write to standard output."));
    data::WriteCsv(table, standardOutput, QStringLiteral("on standard output"), cells);
    if (!standardOutput.flush() || std::fflush(stdout) != 0)
        throw data::DataSourceError(QStringLiteral("Cannot write to standard output."));
}

} // namespace

int RunData(const QStringList& args) {
    QList<OptionSpec> specs = ValueOptions(DataOptionNames());
    specs += ValueOptions({QStringLiteral("--to-csv"), QStringLiteral("--head")});
    // -o and --output are two names of one value option; the last four are plain flags.
    specs += {{{QStringLiteral("-o"), QStringLiteral("--output")}, true},
              {{QStringLiteral("--list-sheets")}, false},
              {{QStringLiteral("--list-tables")}, false},
              {{QStringLiteral("--refresh")}, false},
              {{QStringLiteral("--raw-csv")}, false}};
    const ParsedOptions a = ParseOptions(args, specs);
    if (a.help) {
        PrintOut(QString::fromLatin1(kUsage) + QString::fromLatin1(kQueryLimitsHelp) +
                 ExitStatusHelp());
        return kExitOk;
    }
    if (!a.error.isEmpty())
        return UsageError(QStringLiteral("data"), a.error, kUsage);
    QMap<QString, QString> options = a.LastValues();
    const bool list =
        a.Has(QStringLiteral("--list-sheets")) || a.Has(QStringLiteral("--list-tables"));
    const bool database = a.Has(QStringLiteral("--database"));
    // At most one positional file, and none only when --database names the source.
    if (a.positional.size() > 1 || (a.positional.isEmpty() && !database))
        return UsageError(QStringLiteral("data"),
                          QStringLiteral("give one project or data file, or --database"), kUsage);
    if (!a.positional.isEmpty() && database)
        return UsageError(QStringLiteral("data"),
                          QStringLiteral("give either a file or --database, not both"), kUsage);
    // Five rows unless --head gives a whole number from 0 to 1000000000.
    int headRows = 5;
    if (a.Has(QStringLiteral("--head")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--head")), 0, 1000000000, headRows))
        return UsageError(QStringLiteral("data"),
                          QStringLiteral("--head needs a whole number of 0 or more"), kUsage);
    const bool refresh = a.Has(QStringLiteral("--refresh"));
    // --refresh without -o, or -o without --refresh, is refused.
    if (refresh != a.Has(QStringLiteral("-o")))
        return UsageError(QStringLiteral("data"),
                          QStringLiteral("--refresh and -o OUT.kzt7 go together"), kUsage);
    const bool toCsv = a.Has(QStringLiteral("--to-csv"));
    if (a.Has(QStringLiteral("--raw-csv")) && !toCsv)
        return UsageError(QStringLiteral("data"),
                          QStringLiteral("--raw-csv goes with --to-csv OUT.csv"), kUsage);
    {
        // A copy, so the data file can be checked as --data without touching `options`; a project
        // file is left out because it is not a data source itself.
        QMap<QString, QString> given = options;
        if (!a.positional.isEmpty() && !IsProjectFile(a.positional.first()))
            given.insert(QStringLiteral("--data"), a.positional.first());
        if (const QString error = DataOptionsUsageError(given, list); !error.isEmpty())
            return UsageError(QStringLiteral("data"), error, kUsage);
    }
    // The query limits are applied only after every usage check has passed.
    ApplyQueryLimits(options);

    const QString input = a.positional.value(0);
    app::TLabelProject project;
    QString passwordError;
    // Set before any source is opened, so the listing, the database session and the project's own
    // query all ask for the password the same way.
    project.AskDatabasePassword = CommandLinePassword(options, passwordError);
    if (!passwordError.isEmpty())
        return DataFail(passwordError);

    if (list) {
        try {
            QStringList names;
            if (database) {
                names = data::DatabaseSession(options.value(QStringLiteral("--database")),
                                              project.AskDatabasePassword)
                            .Tables();
            } else {
                // "-" is not a file, so standard input cannot be listed and gets this message.
                if (!QFileInfo(input).isFile())
                    return DataFail(QStringLiteral("the data file %1 does not exist").arg(input));
                names = data::ListSourceNames(input);
                // An empty list is an error only for a kind of source that has no names; a
                // workbook or database with no sheets or tables prints nothing and succeeds.
                if (names.isEmpty() && !data::SourceHasNames(data::SourceKindOfFile(input)))
                    return DataFail(
                        QStringLiteral("%1 is delimited text: it has no sheets or tables")
                            .arg(input));
            }
            for (const QString& name : names)
                PrintOut(name + QLatin1Char('\n'));
        } catch (const std::exception& e) {
            return DataFail(QString::fromUtf8(e.what()));
        }
        return kExitOk;
    }

    QString source;
    // A data file or query is streamed when only its head is shown.
    data::HeadRows head{headRows, 0};
    // Left null when the whole table must be kept.
    data::HeadRows* streamed = nullptr;
    if (!input.isEmpty() && IsProjectFile(input)) {
        if (const QString error = OpenProject(input, project); !error.isEmpty())
            return DataFail(error);
        const auto from = project.DataFrom();
        // Only a linked file or a database query can be read again; a project whose data is inside
        // it is refused.
        if (refresh && from != data::dfLink && from != data::dfDatabase)
            return DataFail(QStringLiteral("%1 keeps its data inside: it has no linked file or "
                                           "query to read again")
                                .arg(input));
        // The project's own source, or a replacement given by the data options.
        options.remove(QStringLiteral("--to-csv"));
        // No head is passed here, so a project's linked source is read in full even when only its
        // head is shown.
        if (const QString error = ApplyDataOptions(options, project); !error.isEmpty())
            return DataFail(error);
        if (!project.DataLoadError().isEmpty())
            return DataFail(project.DataLoadError());
        const data::TDataSetting& setting = project.Setting();
        // For example "linked file shop.xlsx (Sheet1)", or "linked file list.csv" when no sheet is
        // named.
        source =
            from == data::dfLink
                ? QStringLiteral("linked file %1%2")
                      .arg(setting.FileName, setting.ExFileName.isEmpty()
                                                 ? QString()
                                                 : QStringLiteral(" (%1)").arg(setting.ExFileName))
            : from == data::dfDatabase ? QStringLiteral("database %1").arg(setting.Connection)
                                       : QStringLiteral("the project's own table");
    } else {
        if (refresh)
            return UsageError(QStringLiteral("data"),
                              QStringLiteral("--refresh needs a .kzt7 project"), kUsage);
        if (!input.isEmpty())
            options.insert(QStringLiteral("--data"), input);
        // CSV output needs every row, so the source is streamed only when no CSV is written.
        if (!toCsv)
            streamed = &head;
        if (const QString error = ApplyDataOptions(options, project, streamed); !error.isEmpty())
            return DataFail(error);
        source =
            database
                ? QStringLiteral("database %1").arg(options.value(QStringLiteral("--database")))
            : input == QLatin1String("-") ? QStringLiteral("standard input")
                                          : input;
    }

    const QString csv = a.Value(QStringLiteral("--to-csv"));
    const bool csvToStdout = toCsv && csv == QLatin1String("-");
    if (!csvToStdout) { // standard output holds the CSV alone
        PrintOut(QStringLiteral("Source: %1\n").arg(source));
        // A streamed source reports the total it counted; a full table has one row less than
        // RowCount(), since row 0 is not a record.
        PrintTable(project.Table(), headRows,
                   streamed ? streamed->Total : project.Table().RowCount() - 1);
    }

    if (toCsv) {
        try {
            WriteTableCsv(project.Table(), csv,
                          a.Has(QStringLiteral("--raw-csv")) ? data::CsvCells::Raw
                                                             : data::CsvCells::Guarded);
        } catch (const std::exception& e) {
            return DataFail(QString::fromUtf8(e.what()));
        }
        if (!csvToStdout)
            PrintOut(QStringLiteral("Wrote %1 rows to %2\n")
                         .arg(project.Table().RowCount() - 1)
                         .arg(csv));
    }
    if (refresh) {
        const QString out = a.Value(QStringLiteral("-o"));
        try {
            // The table just read is kept inside the saved copy, so OUT.kzt7 no longer reads the
            // linked file or query.
            project.SetDataFrom(data::dfInner);
            project.SaveProjectToFile(out);
        } catch (const std::exception& e) {
            return DataFail(QString::fromUtf8(e.what()));
        }
        PrintOut(QStringLiteral("Saved %1 with the %2 rows read\n")
                     .arg(out)
                     .arg(project.Table().RowCount() - 1));
    }
    return kExitOk;
}

} // namespace strellis::cli
