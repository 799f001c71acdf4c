// strellis export / strellis print: batch output of a project's labels.
#include "app/cli/cli_options.h"
#include "app/cli/cli_project.h"
#include "app/cli/commands.h"
#include "app/cli/data_options.h"
#include "app/cli/log_options.h"
#include "app/project/label_project.h"
#include "app/settings/app_settings.h"
#include "app/settings/printer_profiles.h"
#include "data/binding.h"
#include "data/delimited_text.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "model/document.h"
#include "output/output_job.h"
#include "output/print_log.h"
#include "output/raw_printer.h"
#include "output/zpl_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace strellis::cli {

namespace {

// Largest raster page or label the export draws (4 bytes a pixel while it is drawn).
constexpr qint64 kMaxRasterPixels = 150LL * 1000 * 1000;

// Example: Plural(3, "file", "files") gives "3 files".
QString Plural(qint64 n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// The label set from --quantity / --rows; defaults to all rows when elements are bound to
// the table, else one label. A row range must lie inside the table.
std::optional<output::OutputRequest> LabelSet(const ParsedOptions& a, app::TLabelProject& project,
                                              QString& error) {
    output::OutputRequest request;
    // Whether any element takes its value from the table decides the default below: bound labels
    // output every row, unbound ones identical copies.
    const bool bound = data::HasDataFromGrid(project.Document());
    if (a.Has(QStringLiteral("--quantity")) && a.Has(QStringLiteral("--rows"))) {
        error = QStringLiteral("give either --quantity or --rows, not both");
        return std::nullopt;
    }
    // Row 0 of the table is the header, so lastRow is also the number of records; a table of
    // headers only gives 0.
    const int lastRow = project.Table().RowCount() - 1;
    if (a.Has(QStringLiteral("--quantity"))) {
        request.Mode = output::OutputMode::IdenticalCopies;
        const QString text = a.Value(QStringLiteral("--quantity"));
        // On a parse failure Elided shortens the echoed value for the message.
        if (!ParseWholeNumber(text, 1, output::kMaxPlanLabels, request.Quantity)) {
            error = QStringLiteral("--quantity needs a whole number from 1 to %1, not '%2'")
                        .arg(output::kMaxPlanLabels)
                        .arg(Elided(text));
            return std::nullopt;
        }
    } else if (a.Has(QStringLiteral("--rows"))) {
        const QString rows = a.Value(QStringLiteral("--rows")).trimmed();
        if (rows.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
            request.Mode = output::OutputMode::AllRows;
        } else {
            // "N" splits into one part and becomes From = To = N through value(1, parts[0]);
            // "2-10" gives From 2 and To 10. "1-2-3" has three parts and "-3" an empty first part,
            // so both are refused as bad syntax. Zero passes this parse so that the range check
            // below reports it with the table's bounds.
            const QStringList parts = rows.split(QLatin1Char('-'));
            if (parts.size() > 2 || !ParseWholeNumber(parts[0], 0, 2147483647, request.From) ||
                !ParseWholeNumber(parts.value(1, parts[0]), 0, 2147483647, request.To)) {
                error = QStringLiteral("--rows needs 'all', a row N or FROM-TO such as 2-10, "
                                       "not '%1'")
                            .arg(Elided(rows));
                return std::nullopt;
            }
            if (lastRow < 1) {
                error = QStringLiteral("--rows %1: the data table has no rows").arg(rows);
                return std::nullopt;
            }
            // Example: with 5 records, "4-7" fails on To > 5 and "6-3" on From > To, while "2-5"
            // passes.
            if (request.From < 1 || request.From > request.To || request.To > lastRow) {
                error = QStringLiteral("--rows %1 is not a range of the data table: give rows "
                                       "from 1 to %2, the first not after the last")
                            .arg(rows)
                            .arg(lastRow);
                return std::nullopt;
            }
            request.Mode = output::OutputMode::RowRange;
        }
    } else {
        request.Mode = bound ? output::OutputMode::AllRows : output::OutputMode::IdenticalCopies;
    }
    return request;
}

// Standard input holds one thing: the project or the data of the run.
QString StandardInputUsageError(const ParsedOptions& a) {
    // Callers first check that there is exactly one positional argument, so first() has an element
    // here.
    if (IsStandardStream(a.positional.first()) && a.Has(QStringLiteral("--data")) &&
        IsStandardStream(a.Value(QStringLiteral("--data"))))
        return QStringLiteral("standard input can give the project or the data, not both: give "
                              "one of them as a file");
    return {};
}

// Replaces the project's table with the --data file or --database query for this run, or
// reads the project's own source again with the password. Returns an error text, empty on
// success.
QString ApplyDataFile(const ParsedOptions& a, app::TLabelProject& project) {
    return ApplyDataOptions(a.LastValues(), project);
}

// Opens the project, applies --data and checks the bound columns. Returns an error text,
// empty on success.
QString LoadProject(const ParsedOptions& a, const QString& path, app::TLabelProject& project) {
    // The steps run in order: the data options replace the table before --set changes its columns,
    // and the missing-column check comes after both, so a column that --set adds counts as
    // present.
    if (const QString error = OpenProject(path, project); !error.isEmpty())
        return error;
    if (const QString error = ApplyDataFile(a, project); !error.isEmpty())
        return error;
    if (const QString error =
            ApplyColumnSettings(a.Values(QStringLiteral("--set")), project.Table());
        !error.isEmpty())
        return error;
    // The message lists the table's columns, leaving out the first entry of GetDataColumns, so a
    // misspelled name can be compared with them.
    const QStringList missing = MissingColumns(project.Document(), project.Table());
    if (!missing.isEmpty()) {
        const QString columns =
            project.Table().GetDataColumns().mid(1).join(QStringLiteral("\", \""));
        const QString text =
            QStringLiteral("the data have no column %1 (bound in the label); the columns are "
                           "\"%2\"")
                .arg(QStringLiteral("\"") + missing.join(QStringLiteral("\", \"")) +
                         QStringLiteral("\""),
                     columns);
        // Without --allow-missing-columns the run stops; with it the same text becomes a warning
        // on standard error and the label's own values stand in.
        if (!a.Has(QStringLiteral("--allow-missing-columns")))
            return text + QStringLiteral(". Names must match exactly; "
                                         "--allow-missing-columns prints the label's own values");
        PrintErr(
            QStringLiteral("strellis: warning: %1; the label's own values are used\n").arg(text));
    }
    // Bind the current record of the table the run uses.
    project.UpdateDataGraphs(project.Table().CurrentRow(), QStringLiteral("1"));
    return {};
}

// Warning lines for quantity cells that are not whole numbers or are negative.
void WarnAboutQuantities(const QString& command, const output::OutputPlan& plan,
                         const app::TLabelProject& project) {
    // The plan holds the row numbers, and the cell text is read again from the quantity column for
    // the message. Non-numbers are elided because they may be long.
    const int column = project.QuantityCtrlCol();
    for (int row : plan.NonNumericQuantityRows)
        PrintErr(QStringLiteral("strellis %1: warning: row %2 has the quantity \"%3\", which is "
                                "not a whole number; it is output once\n")
                     .arg(command)
                     .arg(row)
                     .arg(Elided(project.Table().Cell(column, row).trimmed())));
    for (int row : plan.NegativeQuantityRows)
        PrintErr(QStringLiteral("strellis %1: warning: row %2 has the negative quantity %3; "
                                "that many cells are left empty\n")
                     .arg(command)
                     .arg(row)
                     .arg(project.Table().Cell(column, row).trimmed()));
}

// Progress on a terminal only, redrawn in place; log files get no progress lines.
output::ProgressReport ProgressOnStderr() {
    // An empty ProgressReport is returned when standard error is not a terminal, so log files get
    // no carriage-return lines.
    if (!StderrIsTerminal())
        return {};
    // The timer and the time of the last drawing are shared pointers, so every copy of the
    // returned function shares one state.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto last = std::make_shared<qint64>(0);
    return [timer, last](int done, int total) {
        // Jobs under 100 labels draw nothing. Larger ones redraw at most once a second and always
        // at the end, and the last line adds the newline. The first line therefore appears only
        // after a second has passed. The function always answers true.
        if (total >= 100 && (timer->elapsed() - *last >= 1000 || done == total)) {
            *last = timer->elapsed();
            PrintErr(QStringLiteral("%1 of %2 labels\r").arg(done).arg(total));
            if (done == total)
                PrintErr(QStringLiteral("\n"));
        }
        return true;
    };
}

// Loads a record into the document.
output::RecordLoader Loader(app::TLabelProject& project) {
    // The function holds a reference to the project, so the project must outlive the job call it
    // is passed to.
    return [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); };
}

// The pre-flight check before any output. Returns the exit status when the run must stop
// (problems found and no --keep-going), else -1; `problems` gets the number found.
int PreflightGate(const QString& command, const ParsedOptions& a, app::TLabelProject& project,
                  const output::OutputPlan& plan, double dpi, int& problems,
                  bool wholeDots = false) {
    // A dpi of 0 leaves the dot-size check out; wholeDots is passed as true for ZPL output.
    output::PreflightOptions options;
    options.DotsPerInch = dpi;
    options.WholeDotModules = wholeDots;
    // Missing columns count as problems unless --allow-missing-columns already let them through.
    options.ReportMissingColumns = !a.Has(QStringLiteral("--allow-missing-columns"));
    problems = ReportPreflight(command, project, plan, options);
    if (problems == 0)
        return -1;
    // With --keep-going the gate lets the run go on, but problems stays non-zero, so the caller
    // still ends with kExitPartial.
    if (a.Has(QStringLiteral("--keep-going"))) {
        PrintErr(QStringLiteral("strellis %1: %2 found; the labels are output anyway "
                                "(--keep-going)\n")
                     .arg(command, Plural(problems, "problem", "problems")));
        return -1;
    }
    PrintErr(QStringLiteral("strellis %1: %2 found, nothing was output: correct the data or the "
                            "label, or give --keep-going to output the labels anyway\n")
                 .arg(command, Plural(problems, "problem", "problems")));
    return kExitPartial;
}

// The usage text of export; --help appends the query-limit lines and the exit status help.
const char* kExportUsage =
    "Usage: strellis export PROJECT -o FOLDER [--format pdf|png|jpg|tif|bmp|gif|zpl]\n"
    "                       [--mode label|page|all] [--dpi N]\n"
    "                       [--quantity N | --rows all | --rows N | --rows FROM-TO]\n"
    "                       [--name-column NAME] [--data FILE.csv]\n"
    "                       [--sheet NAME | --table NAME | --query SQL]\n"
    "                       [--database CONNECTION --query SQL] [--db-password-file FILE]\n"
    "                       [--allow-missing-columns] [--keep-going]\n"
    "                       [--set COLUMN=VALUE]...\n"
    "Writes the project's labels to files: one per label (Label<n>[-<name>]), one per\n"
    "page (Page<n>) or all pages in ExportedPages.pdf. PROJECT is a .kzt7 project or a\n"
    "document file ('-' = standard input). --data replaces the data table for this run (first line "
    "= headers):\n"
    "a .csv/.txt file ('-' = standard input), an Excel sheet (.xls .xlsx .xlsm, --sheet),\n"
    "an Access or SQLite table (.mdb .mde .sqlite .db, --table; SQLite also --query).\n"
    "--database \"QPSQL:host=H;port=P;dbname=D;user=U\" --query SQL reads a server; the\n"
    "password comes from --db-password-file FILE or STRELLIS_DB_PASSWORD.\n"
    "--dpi is 20 to 2400 (raster formats; default 300); a raster page may have at most\n"
    "150 megapixels. --format zpl writes every label into ExportedLabels.zpl for a label\n"
    "printer (ZPL II, a 1-bit picture per label) at --dpi (default 203); it takes no --mode.\n"
    "Pictures and ZPL put every module of a symbol on whole dots. Options and values: --name=value "
    "works too; case does not matter\n"
    "in --format and --mode; '--' ends the options.\n"
    "Every column a label element is bound to must exist in the data (exact name);\n"
    "--allow-missing-columns prints the label's own values instead.\n"
    "--set COLUMN=VALUE gives the column that value in every record (a column the data\n"
    "lack is added); it may be given more than once.\n"
    "Before anything is written every label is checked (see 'strellis check'): each\n"
    "problem is reported (record, element, value, reason) and the run ends with\n"
    "status 3 without output; --keep-going outputs the labels anyway (still status 3).\n";

// The usage text of print; --help appends the print log lines, the query-limit lines and the exit
// status help.
const char* kPrintUsage =
    "Usage: strellis print PROJECT [--printer NAME | --to-file FILE.pdf|-] [--copies N]\n"
    "                      [--start N] [--quantity N | --rows all | --rows N | --rows FROM-TO]\n"
    "                      [--printer-profile NAME]\n"
    "                      [--data FILE.csv] [--allow-missing-columns] [--keep-going]\n"
    "       strellis print PROJECT --printer socket://HOST[:PORT] | --printer file:FILE.zpl\n"
    "                      [--dpi N] [--timeout SECONDS] [--copies N] [label and data options]\n"
    "                      [--set COLUMN=VALUE]... [--log LOCATION] [--no-log-values]\n"
    "Prints the project's labels on the sheet layout of the project, to a printer or into\n"
    "a PDF file ('-' writes the PDF to standard output). PROJECT '-' is read from\n"
    "standard input. The data options work as for 'strellis export'.\n"
    "A label printer is sent ZPL II, one 1-bit picture per label at --dpi (default 203):\n"
    "socket://HOST:PORT sends it straight over the network (port 9100 when left out;\n"
    "--timeout, default 10, is how long to wait for the printer to answer or take data),\n"
    "file:FILE writes it into a file.\n"
    "The printer's profile (offsets and scale, see 'strellis calibrate') is applied when\n"
    "one is stored for it; --printer-profile NAME applies the profile stored for the\n"
    "printer NAME instead, also when printing into a file.\n";

// The profile stored for a printer in the user's settings; none when there is none.
// "no printer profile for NAME": what there is, and how to make one.
QString NoProfileMessage(const QString& name) {
    // Opens the user's settings in INI form only to list the stored profile names for the message.
    QSettings store(app::DefaultSettingsPath(), QSettings::IniFormat);
    const QStringList names = app::PrinterProfileNames(store);
    return QStringLiteral("no printer profile is stored for '%1' (%2); make one in the "
                          "designer's printer profile dialog")
        .arg(name, names.isEmpty() ? QStringLiteral("none is stored")
                                   : QStringLiteral("stored: ") + names.join(QStringLiteral(", ")));
}

// The correction of a profile in words, for the run's summary.
QString ProfileSummary(const TPrinterProfile& p) {
    // Each arg call fills the lowest placeholder left, so the five values land in %1 to %5 in the
    // order given.
    return QStringLiteral("printer profile '%1': offset %2, %3 mm, scale %4 x %5")
        .arg(p.Printer)
        .arg(p.OffsetXmm)
        .arg(p.OffsetYmm)
        .arg(p.ScaleX)
        .arg(p.ScaleY);
}

// The usage error of an output command's arguments (one project, data options that fit
// together, standard input used once), or -1 when they are right.
int ProjectArgumentsError(const QString& command, const ParsedOptions& a, const char* usage) {
    // The checks run in order and the first failure wins. The one-positional check comes before
    // StandardInputUsageError, which reads the first positional; with extras, positional[1] names
    // the first unexpected one. Callers treat any result of 0 or more as a status to exit with.
    if (!a.error.isEmpty())
        return UsageError(command, a.error, usage);
    if (a.positional.size() != 1)
        return UsageError(command,
                          a.positional.isEmpty()
                              ? QStringLiteral("no project file given")
                              : QStringLiteral("unexpected argument '%1'").arg(a.positional[1]),
                          usage);
    if (const QString problem = DataOptionsUsageError(a.LastValues()); !problem.isEmpty())
        return UsageError(command, problem, usage);
    if (const QString problem = StandardInputUsageError(a); !problem.isEmpty())
        return UsageError(command, problem, usage);
    return -1;
}

// The options export and print share: the label set, strictness and the data source.
QList<OptionSpec> SharedOutputOptions() {
    // An entry with false takes no value and the others take one; every data option is added as a
    // value option.
    return QList<OptionSpec>{{{"--quantity"}},
                             {{"--rows"}},
                             {{"--allow-missing-columns"}, false},
                             {{"--keep-going"}, false},
                             {{"--set"}}} +
           ValueOptions(DataOptionNames());
}

// A label printer's address: "socket://HOST[:PORT]" or "file:PATH".
bool IsLabelPrinterTarget(const QString& printer) {
    // The file: prefix is matched after trimming and in any case, so FILE:out.zpl counts too.
    return output::IsSocketAddress(printer) ||
           printer.trimmed().startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

} // namespace

// Checks the arguments, then loads the project, chooses the label set, checks the raster size and
// the label count, and creates the folder. It then checks the labels before anything is written.
int RunExport(const QStringList& args) {
    const QString command = QStringLiteral("export");
    // -o and --output name the same option, which later lookups test as -o.
    const ParsedOptions a = ParseOptions(
        args,
        QList<OptionSpec>{
            {{"-o", "--output"}}, {{"--format"}}, {{"--mode"}}, {{"--dpi"}}, {{"--name-column"}}} +
            SharedOutputOptions());
    if (a.help) {
        PrintOut(QString::fromLatin1(kExportUsage) + QString::fromLatin1(kQueryLimitsHelp) +
                 ExitStatusHelp());
        return kExitOk;
    }
    // Argument and data-option errors end the run before any file is read.
    if (const int status = ProjectArgumentsError(command, a, kExportUsage); status >= 0)
        return status;
    if (!a.Has(QStringLiteral("-o")))
        return UsageError(command, QStringLiteral("give the output folder with -o FOLDER"),
                          kExportUsage);
    const QString projectPath = a.positional.first();

    output::ExportOptions options;
    // Format defaults to pdf, and the default mode depends on it: all pages in one file for PDF, a
    // file per label otherwise. Example: --format png without --mode exports one file per label,
    // and --format png --mode all is refused.
    const QString formatName = a.Value(QStringLiteral("--format"), QStringLiteral("pdf"));
    if (!output::ExportFormatByName(formatName, options.Format))
        return UsageError(command,
                          QStringLiteral("unknown format '%1' (use pdf, png, jpg, tif, bmp, gif or "
                                         "zpl)")
                              .arg(formatName),
                          kExportUsage);
    const bool pdf = options.Format == output::ExportFormat::Pdf;
    const QString mode =
        a.Value(QStringLiteral("--mode"), pdf ? QStringLiteral("all") : QStringLiteral("label"))
            .trimmed()
            .toLower();
    if (mode == QLatin1String("label"))
        options.Mode = output::ExportMode::LabelPerFile;
    else if (mode == QLatin1String("page"))
        options.Mode = output::ExportMode::PagePerFile;
    else if (mode == QLatin1String("all") && pdf)
        options.Mode = output::ExportMode::AllPagesOneFile;
    else if (mode == QLatin1String("all"))
        return UsageError(
            command,
            QStringLiteral("--mode all writes one PDF file; use --format pdf, or --mode page"),
            kExportUsage);
    else
        return UsageError(command,
                          QStringLiteral("unknown mode '%1' (use label, page or all)")
                              .arg(a.Value(QStringLiteral("--mode"))),
                          kExportUsage);
    // ZPL has already gone through the mode choice above with its default, label, so only an
    // explicit --mode is refused here. An explicit --mode all with zpl is caught earlier by the
    // PDF-only check.
    const bool zpl = options.Format == output::ExportFormat::Zpl;
    if (zpl && a.Has(QStringLiteral("--mode")))
        return UsageError(command,
                          QStringLiteral("--format zpl writes every label into one file; leave "
                                         "out --mode"),
                          kExportUsage);
    // The defaults differ: 203 dpi for ZPL and 300 for pictures; --dpi replaces either within
    // kMinDpi to kMaxDpi.
    options.Dpi = zpl ? 203 : 300;
    if (a.Has(QStringLiteral("--dpi")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--dpi")), kMinDpi, kMaxDpi, options.Dpi))
        return UsageError(command,
                          QStringLiteral("--dpi needs a whole number from %1 to %2, not '%3'")
                              .arg(kMinDpi)
                              .arg(kMaxDpi)
                              .arg(Elided(a.Value(QStringLiteral("--dpi")))),
                          kExportUsage);

    app::TLabelProject project;
    // LoadProject applies the data options and --set and checks the columns before the label set
    // is chosen, because a row range is checked against the loaded table.
    if (const QString error = LoadProject(a, projectPath, project); !error.isEmpty())
        return Fail(command, error);
    QString error;
    // A bad label set is reported as a usage error, even though it is checked against the loaded
    // table.
    const auto request = LabelSet(a, project, error);
    if (!request)
        return UsageError(command, error, kExportUsage);

    if (a.Has(QStringLiteral("--name-column"))) {
        const QString name = a.Value(QStringLiteral("--name-column"));
        // A header that is not found gives 0 or less, which is refused together with the column
        // list.
        options.NameColumn = project.Table().ColumnOfHeader(name);
        if (options.NameColumn <= 0)
            return Fail(
                command,
                QStringLiteral("the data table has no column named '%1' (columns: %2)")
                    .arg(name, project.Table().GetDataColumns().mid(1).join(QStringLiteral(", "))),
                kExitUsage);
        const int column = options.NameColumn;
        const data::TDataTable* table = &project.Table();
        // The function keeps a pointer to the project's table, which stays valid while project
        // lives.
        options.NameOfRow = [table, column](int row) { return table->Cell(column, row); };
    }

    // Raster pages are drawn whole in memory: refuse sizes beyond the stated limit.
    if (!pdf) {
        const TPageOptions& page = *project.Document().PageOptions();
        const TUnitType unit = project.Document().UnitType();
        // ZPL and files per label draw one label at a time, so the label's size is measured; page
        // and all-pages output draw whole pages.
        const bool labels = zpl || options.Mode == output::ExportMode::LabelPerFile;
        const double w = ConvertUnit(
            unit, Inch, static_cast<float>(labels ? page.LabelWidth() : page.PaperWidth()));
        const double h = ConvertUnit(
            unit, Inch, static_cast<float>(labels ? page.LabelHeight() : page.PaperHeight()));
        // Each side is rounded to whole pixels before multiplying. Example: an 8.5 x 11 inch page
        // at 2400 dpi is 20400 x 26400, about 538.6 million pixels, which is over the limit.
        const qint64 pixels = std::llround(w * options.Dpi) * std::llround(h * options.Dpi);
        if (pixels > kMaxRasterPixels) {
            // The suggestion is the largest dpi for which w times h times dpi squared stays within
            // the limit; for that page sqrt(150000000 / 93.5) is about 1266.6, suggested as 1266.
            // The max guards against a zero area.
            const int most = static_cast<int>(std::sqrt(kMaxRasterPixels / std::max(w * h, 1e-9)));
            return Fail(command,
                        QStringLiteral("at --dpi %1 a %2 would be %3 x %4 pixels, more than the "
                                       "%5 megapixels a picture may have: use --dpi %6 or lower, "
                                       "or --format pdf")
                            .arg(options.Dpi)
                            .arg(labels ? QStringLiteral("label") : QStringLiteral("page"))
                            .arg(std::llround(w * options.Dpi))
                            .arg(std::llround(h * options.Dpi))
                            .arg(kMaxRasterPixels / 1000000)
                            .arg(most));
        }
    }

    // The plan expands the request through the quantity column; a Total above Count means more
    // labels than one run may hold, and the run is refused before any output.
    const output::OutputPlan plan =
        output::MakeOutputPlan(*request, project.Table(), project.QuantityCtrlCol());
    WarnAboutQuantities(command, plan, project);
    if (plan.Total > plan.Count)
        return Fail(command,
                    QStringLiteral("the job would have %1 labels; at most %2 fit in one run")
                        .arg(plan.Total)
                        .arg(output::kMaxPlanLabels));

    const QString folder = a.Value(QStringLiteral("-o"));
    // An existing file of that name is refused; mkpath creates missing parent folders and also
    // succeeds when the folder already exists.
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        return Fail(command, QStringLiteral("%1 is a file; -o needs a folder").arg(folder));
    if (!QDir().mkpath(folder))
        return Fail(command, QStringLiteral("cannot create the folder %1").arg(folder));
    options.Folder = folder;
    options.CurrentRow = project.Table().CurrentRow();

    // Pictures are often made small for a screen: their resolution is not a printer's dot.
    // ZPL is for a printer of that resolution.
    int problems = 0;
    if (const int stop =
            PreflightGate(command, a, project, plan, zpl ? options.Dpi : 0, problems, zpl);
        stop >= 0)
        return stop;
    try {
        const output::JobResult result = output::ExportLabels(project.Document(), plan, options,
                                                              Loader(project), ProgressOnStderr());
        // The picture and PDF summaries name the absolute folder. The ZPL summary names the first
        // file in the result, or nothing when the list is empty.
        const QString where = QDir(folder).absolutePath();
        if (zpl)
            PrintOut(QStringLiteral("Exported %1 into %2\n")
                         .arg(Plural(result.Labels, "label", "labels"), result.Files.value(0)));
        else if (options.Mode == output::ExportMode::LabelPerFile)
            PrintOut(QStringLiteral("Exported %1 into %2 in %3\n")
                         .arg(Plural(result.Labels, "label", "labels"),
                              Plural(result.Files.size(), "file", "files"), where));
        else
            PrintOut(QStringLiteral("Exported %1 on %2 into %3 in %4\n")
                         .arg(Plural(result.Labels, "label", "labels"),
                              Plural(result.Pages, "page", "pages"),
                              Plural(result.Files.size(), "file", "files"), where));
    } catch (const std::exception& e) {
        return Fail(command, QString::fromUtf8(e.what()));
    }
    // Problems let through by --keep-going still end with kExitPartial, although the labels were
    // written.
    return problems > 0 ? kExitPartial : kExitOk;
}

namespace {

// A reprint: the logged job it repeats and why.
struct Reprint {
    // The log entry of the job repeated, with its options JSON, records and project path.
    output::PrintJob Original;
    QString Reason;
};

// The label set of a reprint: the logged records, all or --rows N / FROM-TO of them.
std::optional<output::OutputRequest> ReprintLabelSet(const ParsedOptions& a, const Reprint& reprint,
                                                     int count, QString& error) {
    // Invalid or missing JSON gives an empty object, so each lookup below falls back to its
    // default.
    const QJsonObject options = QJsonDocument::fromJson(reprint.Original.Options.toUtf8()).object();
    output::OutputRequest request;
    // A job that printed copies of one record is repeated as copies; every other logged mode is
    // repeated as rows.
    if (options.value(QStringLiteral("mode")).toString() == QLatin1String("copies")) {
        request.Mode = output::OutputMode::IdenticalCopies;
        // A missing quantity reads as 1, and anything below 1 is raised to 1.
        request.Quantity = std::max(options.value(QStringLiteral("quantity")).toInt(1), 1);
        if (a.Has(QStringLiteral("--rows"))) {
            error = QStringLiteral("job %1 printed copies of one record: --rows does not apply")
                        .arg(reprint.Original.Id);
            return std::nullopt;
        }
        return request;
    }
    request.Mode = output::OutputMode::AllRows;
    // The rows the job chose among the project's own data, unless --rows chooses again.
    const QString rows =
        a.Value(QStringLiteral("--rows"), options.value(QStringLiteral("rows")).toString())
            .trimmed();
    // An empty value, meaning the job kept all rows, and "all" both keep AllRows.
    if (rows.isEmpty() || rows.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return request;
    const QStringList parts = rows.split(QLatin1Char('-'));
    // Here the numbers run from 1 to count, the records of the job. Example: with 8 records "3-5"
    // gives From 3 and To 5, while "9", "0" and "5-3" are refused.
    if (parts.size() > 2 || !ParseWholeNumber(parts[0], 1, count, request.From) ||
        !ParseWholeNumber(parts.value(1, parts[0]), 1, count, request.To) ||
        request.From > request.To) {
        error = QStringLiteral("--rows needs 'all', a record N or FROM-TO of the %1 records of "
                               "job %2 (from 1 to %1), not '%3'")
                    .arg(count)
                    .arg(reprint.Original.Id)
                    .arg(Elided(rows));
        return std::nullopt;
    }
    request.Mode = output::OutputMode::RowRange;
    return request;
}

// Sends the labels of `request` to a label printer (`target`: socket://HOST:PORT or
// file:FILE) as ZPL, recorded in the print log; a reprint repeats a logged job.
int SendZpl(const QString& command, const ParsedOptions& a, app::TLabelProject& project,
            const output::OutputRequest& request, const QString& projectPath, const QString& target,
            const Reprint* reprint) {
    QString host;
    // The raw print port is the default, replaced when the socket address names a port.
    int port = output::kRawPrintPort;
    QString zplFile;
    const bool socket = output::IsSocketAddress(target);
    if (socket) {
        QString error;
        if (!output::ParseSocketAddress(target, host, port, error))
            return UsageError(command, error, kPrintUsage);
    } else {
        zplFile = target.mid(5);
        if (zplFile.startsWith(QLatin1String("//")))
            zplFile = QUrl(target).toLocalFile();
        if (zplFile.trimmed().isEmpty())
            return UsageError(command,
                              QStringLiteral("give the file to write with --printer file:FILE"),
                              kPrintUsage);
        if (QFileInfo(zplFile).isDir())
            return Fail(
                command,
                QStringLiteral("%1 is a folder; --printer file: needs a file").arg(zplFile));
    }
    // --start is refused only after the target itself has been accepted.
    if (a.Has(QStringLiteral("--start")))
        return UsageError(command,
                          QStringLiteral("--start chooses a cell of a sheet; a label printer "
                                         "prints from the next label on its roll"),
                          kPrintUsage);
    // The ZPL options start from their own defaults, and only the options given replace them.
    output::ZplOptions zpl;
    if (a.Has(QStringLiteral("--dpi")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--dpi")), kMinDpi, kMaxDpi, zpl.Dpi))
        return UsageError(command,
                          QStringLiteral("--dpi needs a whole number from %1 to %2, not '%3'")
                              .arg(kMinDpi)
                              .arg(kMaxDpi)
                              .arg(Elided(a.Value(QStringLiteral("--dpi")))),
                          kPrintUsage);
    // The timeout is given in seconds, from 1 to 3600, and is passed to the link in milliseconds.
    int timeout = 10;
    if (a.Has(QStringLiteral("--timeout")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--timeout")), 1, 3600, timeout))
        return UsageError(command,
                          QStringLiteral("--timeout needs a whole number of seconds from 1 to "
                                         "3600, not '%1'")
                              .arg(Elided(a.Value(QStringLiteral("--timeout")))),
                          kPrintUsage);
    // --copies sets the job's copy count in the ZPL options, and the log records the same number
    // as Copies.
    if (a.Has(QStringLiteral("--copies")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--copies")), 1, 2147483647, zpl.JobCopies))
        return UsageError(command,
                          QStringLiteral("--copies needs a whole number from 1 to 2147483647, "
                                         "not '%1'")
                              .arg(Elided(a.Value(QStringLiteral("--copies")))),
                          kPrintUsage);

    const output::OutputPlan plan =
        output::MakeOutputPlan(request, project.Table(), project.QuantityCtrlCol());
    WarnAboutQuantities(command, plan, project);
    if (plan.Total > plan.Count)
        return Fail(command,
                    QStringLiteral("the job would have %1 labels; at most %2 fit in one run")
                        .arg(plan.Total)
                        .arg(output::kMaxPlanLabels));
    zpl.CurrentRow = project.Table().CurrentRow();
    // The profile asked for, else the one stored for this address: offsets, darkness, speed,
    // bar reduction and, unless --dpi says otherwise, the resolution.
    std::optional<TPrinterProfile> profile;
    if (a.Has(QStringLiteral("--printer-profile"))) {
        const QString name = a.Value(QStringLiteral("--printer-profile"));
        profile = app::StoredPrinterProfile(name);
        if (!profile)
            return Fail(command, NoProfileMessage(name));
    } else {
        profile = app::StoredPrinterProfile(target);
    }
    output::UsePrinterProfile(zpl, profile, a.Has(QStringLiteral("--dpi")));
    // The profile's printer field is set to this target after the profile is applied, whichever
    // name the profile was looked up by.
    zpl.Profile.Printer = target;
    int problems = 0;
    // Whole-dot modules are checked at the ZPL resolution, which by now may come from the profile.
    if (const int stop = PreflightGate(command, a, project, plan, zpl.Dpi, problems, true);
        stop >= 0)
        return stop;
    // The log is opened before anything is sent: a job that cannot be recorded is not run.
    QString logError;
    const std::unique_ptr<output::PrintLog> log = OpenPrintLog(a, logError);
    if (!log)
        return Fail(command, logError);
    output::PrintOptions logged;
    logged.Copies = zpl.JobCopies;
    logged.CurrentRow = zpl.CurrentRow;
    // The destination recorded is the socket address as given, or file: followed by the absolute
    // path. A reprint without a new destination sends again to a socket address and refuses a
    // file: entry.
    output::PrintJob job = LoggedJob(
        projectPath, project, plan, request, logged, output::JobSource::Cli,
        !a.Has(QStringLiteral("--no-log-values")),
        socket ? target : QStringLiteral("file:") + QFileInfo(zplFile).absoluteFilePath());
    // A reprint is recorded against the original job's number, with the reason given.
    if (reprint) {
        job.ReprintOf = reprint->Original.Id;
        job.ReprintReason = reprint->Reason;
    }
    try {
        // If Begin fails, the run stops before a byte is sent.
        log->Begin(job);
    } catch (const output::PrintLogError& e) {
        return Fail(command, e.text + QStringLiteral(" Nothing was printed."));
    }
    // sent is set only after the writer returns, so a job that fails partway is logged with 0
    // labels.
    int sent = 0;
    try {
        output::JobResult result;
        if (socket) {
            // The link waits up to the timeout for the printer. Each chunk of ZPL is written to it
            // as the writer produces it, and the link is closed only after the whole job is
            // written.
            const auto link = output::OpenRawLink(host, port, timeout * 1000);
            result = output::WriteZpl(
                project.Document(), plan, zpl,
                [&link](const QByteArray& bytes) { link->Write(bytes); }, Loader(project),
                ProgressOnStderr());
            link->Close();
        } else {
            result = output::WriteZplFile(project.Document(), plan, zpl,
                                          QFileInfo(zplFile).absoluteFilePath(), Loader(project),
                                          ProgressOnStderr());
        }
        sent = result.Labels;
        // A log failure at this point is only a warning, because the labels have already gone out.
        try {
            log->Finish(job.Id, result.Labels);
        } catch (const output::PrintLogError& e) {
            PrintErr(QStringLiteral("strellis %1: warning: %2\n").arg(command, e.text));
        }
        PrintOut(
            QStringLiteral("Printed %1 to %2%3 (job %4)\n")
                .arg(Plural(result.Labels, "label", "labels"),
                     socket ? QStringLiteral("%1:%2").arg(host).arg(port)
                            : QFileInfo(zplFile).absoluteFilePath(),
                     profile ? QStringLiteral(" with the ") + ProfileSummary(*profile) : QString())
                .arg(job.Id));
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        try {
            // The failure text is recorded with the labels counted so far. If the log fails too,
            // that is reported as a warning, and the write error decides the exit.
            log->Fail(job.Id, text, sent);
        } catch (const output::PrintLogError& logFailure) {
            PrintErr(QStringLiteral("strellis %1: warning: %2\n").arg(command, logFailure.text));
        }
        return Fail(command, text);
    }
    return problems > 0 ? kExitPartial : kExitOk;
}

// strellis print to a label printer: ZPL over a raw socket or into a file.
int PrintZpl(const QString& command, const ParsedOptions& a, const QString& projectPath) {
    // Serves plain print only: the project is loaded with its data options and the label set
    // chosen before SendZpl.
    app::TLabelProject project;
    if (const QString error = LoadProject(a, projectPath, project); !error.isEmpty())
        return Fail(command, error);
    QString error;
    const auto request = LabelSet(a, project, error);
    if (!request)
        return UsageError(command, error, kPrintUsage);
    // The --printer value is trimmed before it is taken apart as an address.
    return SendZpl(command, a, project, *request, projectPath,
                   a.Value(QStringLiteral("--printer")).trimmed(), nullptr);
}

// Print and reprint: the project (or the logged job's project and records) onto a printer or
// into a PDF file, recorded in the print log.
int PrintRun(const QString& command, const ParsedOptions& a, const char* usage,
             const QString& projectPath, const Reprint* reprint) {
    // PrintRun serves both print and reprint; reprint is null for print.
    if (a.Has(QStringLiteral("--printer")) && a.Has(QStringLiteral("--to-file")))
        return UsageError(command, QStringLiteral("give either --printer or --to-file, not both"),
                          usage);
    // A label printer target on plain print leaves here. A reprint reaches SendZpl later, after
    // its logged records are loaded.
    if (!reprint && IsLabelPrinterTarget(a.Value(QStringLiteral("--printer"))))
        return PrintZpl(command, a, projectPath);
    QString printerName = a.Value(QStringLiteral("--printer"));
    bool toFile = a.Has(QStringLiteral("--to-file"));
    const bool printerGiven = a.Has(QStringLiteral("--printer"));
    // Without a destination, a reprint goes to the printer the log recorded. A job whose
    // destination began with file: or was empty needs a new destination.
    if (reprint && !toFile && !printerGiven) {
        if (reprint->Original.Printer.startsWith(QLatin1String("file:")) ||
            reprint->Original.Printer.isEmpty())
            return UsageError(command,
                              QStringLiteral("job %1 was written into a file: give --printer NAME "
                                             "or --to-file FILE.pdf")
                                  .arg(reprint->Original.Id),
                              usage);
        printerName = reprint->Original.Printer;
    }
    // Only a reprint whose printer, given or logged, is a label printer address and that is not
    // written to a PDF counts as a label printer job. --dpi and --timeout are refused on every
    // other path.
    const bool labelPrinter = reprint && !toFile && IsLabelPrinterTarget(printerName);
    for (const char* option : {"--dpi", "--timeout"})
        if (!labelPrinter && a.Has(QString::fromLatin1(option)))
            return UsageError(command,
                              QStringLiteral("%1 is for label printers (--printer socket://HOST "
                                             "or --printer file:FILE)")
                                  .arg(QString::fromLatin1(option)),
                              usage);
    const QString file = a.Value(QStringLiteral("--to-file"));
    // "-" writes the PDF to standard output through a temporary file.
    const bool toStdout = toFile && file == QLatin1String("-");
    if (toFile && file.trimmed().isEmpty())
        return Fail(command, QStringLiteral("Please specify the filename for print!"), kExitUsage);
    // The .pdf suffix is compared in any case; standard output needs none.
    if (toFile && !toStdout &&
        QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return UsageError(command,
                          QStringLiteral("--to-file writes PDF: give a file name ending in .pdf, "
                                         "or - for standard output, not '%1'")
                              .arg(file),
                          usage);

    // For plain print the object is empty, so copies and start fall back to 1.
    const QJsonObject logged =
        reprint ? QJsonDocument::fromJson(reprint->Original.Options.toUtf8()).object()
                : QJsonObject();
    output::PrintOptions options;
    // The job's logged copies are the starting value, and --copies replaces them.
    options.Copies = std::max(logged.value(QStringLiteral("copies")).toInt(1), 1);
    if (a.Has(QStringLiteral("--copies")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--copies")), 1, 2147483647, options.Copies))
        return UsageError(command,
                          QStringLiteral("--copies needs a whole number from 1 to 2147483647, "
                                         "not '%1'")
                              .arg(Elided(a.Value(QStringLiteral("--copies")))),
                          usage);

    // The log is opened before anything is printed: a job that cannot be recorded is not run.
    QString logError;
    const std::unique_ptr<output::PrintLog> log = OpenPrintLog(a, logError);
    if (!log)
        return Fail(command, logError);

    app::TLabelProject project;
    std::optional<output::OutputRequest> request;
    QString error;
    if (reprint) {
        // A reprint opens the project without LoadProject, so no data options apply and missing
        // columns do not stop it. The table is replaced with the logged columns and records when
        // the log has any.
        if (const QString e = OpenProject(projectPath, project); !e.isEmpty())
            return Fail(command, e);
        // Without logged records the job printed the project's own data (its hash is checked).
        if (!reprint->Original.Columns.isEmpty() || !reprint->Original.Records.isEmpty())
            SetTableRecords(project, reprint->Original.Columns, reprint->Original.Records,
                            logged.value(QStringLiteral("quantity_column")).toString());
        data::TDataTable& table = project.Table();
        QStringList settings;
        // The logged --set values are rebuilt as COLUMN=VALUE strings and applied again to the
        // table.
        const QJsonObject set = logged.value(QStringLiteral("set")).toObject();
        for (auto it = set.begin(); it != set.end(); ++it)
            settings.append(it.key() + QLatin1Char('=') + it.value().toString());
        ApplyColumnSettings(settings, table);
        // Labels of each record, as a job of the label service asked for them.
        if (const int copies = logged.value(QStringLiteral("label_copies")).toInt(1); copies > 1) {
            // A new last column headed kCopiesColumn gets the copy count in every record and
            // becomes the quantity column. Example: three records with label_copies 2 give a
            // column whose rows 1 to 3 all read 2.
            const int col = table.ColCount();
            table.SetColCount(col + 1);
            table.SetCell(col, 0, kCopiesColumn);
            for (int row = 1; row < table.RowCount(); ++row)
                table.SetCell(col, row, QString::number(copies));
            project.SetQuantityCtrlCol(col);
        }
        // The current record is bound before the label set is chosen, as LoadProject does for
        // print.
        project.UpdateDataGraphs(table.CurrentRow(), QStringLiteral("1"));
        // The record count passed leaves out the header row.
        request = ReprintLabelSet(a, *reprint, table.RowCount() - 1, error);
    } else {
        if (const QString e = LoadProject(a, projectPath, project); !e.isEmpty())
            return Fail(command, e);
        request = LabelSet(a, project, error);
    }
    if (!request)
        return UsageError(command, error, usage);
    if (labelPrinter) // a reprint on the label printer the job went to
        return SendZpl(command, a, project, *request, projectPath, printerName, reprint);
    const TPageOptions& page = *project.Document().PageOptions();
    // A layout that reports zero rows or columns still gives one cell, so the clamp below has a
    // valid range. Example: 3 x 8 gives cells 1 to 24, and a logged start of 30 becomes 24.
    const int cells = std::max(page.Rows() * page.Cols(), 1);
    options.Start = std::clamp(logged.value(QStringLiteral("start")).toInt(1), 1, cells);
    if (a.Has(QStringLiteral("--start")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--start")), 1, cells, options.Start))
        return UsageError(command,
                          QStringLiteral("--start must be a cell from 1 to %1, not '%2'")
                              .arg(cells)
                              .arg(Elided(a.Value(QStringLiteral("--start")))),
                          usage);

    // A file destination goes through AdvPrinter and a device through Printer; both are used
    // through the same calls below.
    TAdvPrinter& printer = toFile ? AdvPrinter() : Printer();
    // Standard output gets the PDF once it is complete.
    QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/strellis-print-XXXXXX.pdf"));
    if (toStdout) {
        // The temporary file is opened only to create its name, then closed so the printer can
        // write into it. It is removed when spool goes out of scope at the end of the function.
        if (!spool.open())
            return Fail(command, QStringLiteral("cannot create a temporary file in %1: %2")
                                     .arg(QDir::tempPath(), spool.errorString()));
        spool.close();
        printer.SetPrintToFile(true);
        printer.SetOutputFilename(spool.fileName());
    } else if (toFile) {
        if (QFileInfo(file).isDir())
            return Fail(command,
                        QStringLiteral("%1 is a folder; --to-file needs a file").arg(file));
        printer.SetPrintToFile(true);
        printer.SetOutputFilename(QFileInfo(file).absoluteFilePath());
    } else {
        // With no printers installed, the message tells whether the print system is not running or
        // simply has no printers.
        if (!printer.HasPrinters()) {
            if (!PrinterBackend().Running())
                return Fail(command, QStringLiteral("the print system (CUPS) is not running: "
                                                    "start it, or print into a file with "
                                                    "--to-file FILE.pdf"));
            return Fail(command, QStringLiteral("No printers are installed!"));
        }
        // The printer asked for, else the one the label names, else the system's default;
        // never one picked at random.
        const bool named = printerGiven || reprint;
        QString name = named ? printerName : page.CurPrinterName();
        // A blank name is not looked up; an unknown name gives a negative index.
        int index = name.trimmed().isEmpty() ? -1 : printer.IndexOfPrinter(name);
        // A name that the user or the log gave must exist; only the label's stored name may fall
        // back to the system's default.
        if (index < 0 && named)
            return Fail(command, QStringLiteral("no printer named '%1' (installed: %2)")
                                     .arg(name, printer.Printers().join(QStringLiteral(", "))));
        // Without a usable name the system's default printer is looked up, and an empty default
        // counts as none.
        if (index < 0) {
            const QString fallback = PrinterBackend().DefaultPrinterName();
            index = fallback.isEmpty() ? -1 : printer.IndexOfPrinter(fallback);
        }
        if (index < 0)
            return UsageError(command,
                              QStringLiteral("the print system has no default printer: give "
                                             "--printer NAME (installed: %1) or --to-file FILE.pdf")
                                  .arg(printer.Printers().join(QStringLiteral(", "))),
                              usage);
        printer.SetPrinterIndex(index);
        printer.SetPrintToFile(false);
        // The chosen printer's name is stored in the document's page options.
        if (index >= 0)
            project.Document().PageOptions()->SetCurPrinterName(printer.Printers()[index]);
    }
    // The profile asked for, else the one of the printer printed on (a file has none).
    std::optional<TPrinterProfile> profile;
    if (a.Has(QStringLiteral("--printer-profile"))) {
        const QString name = a.Value(QStringLiteral("--printer-profile"));
        // An empty profile name is a usage error; a name with no stored profile fails with the
        // list of stored names.
        if (name.trimmed().isEmpty())
            return UsageError(command,
                              QStringLiteral("--printer-profile needs the name of a printer"),
                              kPrintUsage);
        profile = app::StoredPrinterProfile(name);
        if (!profile)
            return Fail(command, NoProfileMessage(name));
    } else if (!toFile) {
        // A device uses the profile stored under the selected printer's name when there is one; a
        // file gets a profile only through --printer-profile.
        profile = app::StoredPrinterProfile(printer.Printers().value(printer.PrinterIndex()));
    }
    if (profile)
        output::AddPrinterCorrection(options, *profile);
    // The job title is the project's file name without its last suffix. Example: shelf.v2.kzt7
    // gives "shelf.v2".
    printer.SetTitle(QFileInfo(projectPath).completeBaseName());
    options.CurrentRow = project.Table().CurrentRow();
    const output::OutputPlan plan =
        output::MakeOutputPlan(*request, project.Table(), project.QuantityCtrlCol());
    WarnAboutQuantities(command, plan, project);
    if (plan.Total > plan.Count)
        return Fail(command,
                    QStringLiteral("the job would have %1 labels; at most %2 fit in one run")
                        .arg(plan.Total)
                        .arg(output::kMaxPlanLabels));
    // A printer's own resolution, where the print system tells it, is the dot a module must
    // not be thinner than.
    const double dpi =
        toFile ? 0 : PrinterBackend().Resolution(printer.Printers().value(printer.PrinterIndex()));
    int problems = 0;
    // A file destination passes 0 as dpi, which leaves the dot-size check out.
    if (const int stop = PreflightGate(command, a, project, plan, dpi, problems); stop >= 0)
        return stop;

    // The logged destination is file:- for standard output, file: followed by the absolute PDF
    // path, or the printer's name. A later reprint refuses the file: forms unless it is given a
    // new destination.
    output::PrintJob job =
        LoggedJob(projectPath, project, plan, *request, options, output::JobSource::Cli,
                  !a.Has(QStringLiteral("--no-log-values")),
                  toStdout ? QStringLiteral("file:-")
                  : toFile ? QStringLiteral("file:") + printer.OutputFilename()
                           : printer.Printers().value(printer.PrinterIndex()));
    if (reprint) {
        job.ReprintOf = reprint->Original.Id;
        job.ReprintReason = reprint->Reason;
    }
    try {
        log->Begin(job);
    } catch (const output::PrintLogError& e) {
        return Fail(command, e.text + QStringLiteral(" Nothing was printed."));
    }
    // Records the end of the job; a log that fails now is reported, the labels are out.
    auto record = [&](const QString& failure, int labels) {
        try {
            // Empty failure text marks success; otherwise the job is marked failed, with the
            // labels already out.
            if (failure.isEmpty())
                log->Finish(job.Id, labels);
            else
                log->Fail(job.Id, failure, labels);
        } catch (const output::PrintLogError& e) {
            PrintErr(QStringLiteral("strellis %1: warning: %2\n").arg(command, e.text));
        }
    };
    try {
        const output::JobResult result = output::PrintPages(
            project.Document(), plan, options, printer, Loader(project), ProgressOnStderr());
        QString target =
            toStdout ? QStringLiteral(" to standard output")
            : toFile ? QStringLiteral(" into ") + printer.OutputFilename()
                     : QStringLiteral(" to ") + printer.Printers().value(printer.PrinterIndex());
        if (toStdout) {
            QFile pdfFile(spool.fileName());
            QFile out;
            // DontCloseHandle leaves the process's standard output open after this QFile goes
            // away.
            if (!pdfFile.open(QIODevice::ReadOnly) ||
                !out.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
                const QString text =
                    QStringLiteral("cannot read back the PDF written to %1").arg(spool.fileName());
                record(text, result.Labels);
                return Fail(command, text);
            }
            const QByteArray bytes = pdfFile.readAll();
            // The whole PDF is read into memory. A short write or a failed flush of either the
            // QFile or the C stream is reported and logged as a failure, with the labels counted
            // as printed.
            if (out.write(bytes) != bytes.size() || !out.flush() || std::fflush(stdout) != 0) {
                const QString text = QStringLiteral("cannot write the PDF to standard output");
                record(text, result.Labels);
                return Fail(command, text);
            }
        }
        // The job is recorded as finished only after the PDF has reached standard output.
        record({}, result.Labels);
        // With the PDF on standard output the summary goes to standard error.
        if (profile)
            target += QStringLiteral(" with the ") + ProfileSummary(*profile);
        const QString summary = QStringLiteral("Printed %1 on %2%3 (job %4)\n")
                                    .arg(Plural(result.Labels, "label", "labels"),
                                         Plural(result.Pages, "page", "pages"), target)
                                    .arg(job.Id);
        if (toStdout)
            PrintErr(summary);
        else
            PrintOut(summary);
    } catch (const TPrinterError& e) {
        // TPrinterError is caught first for its own text; both catches record 0 labels in the log.
        record(e.text, 0);
        return Fail(command, e.text);
    } catch (const std::exception& e) {
        record(QString::fromUtf8(e.what()), 0);
        return Fail(command, QString::fromUtf8(e.what()));
    }
    return problems > 0 ? kExitPartial : kExitOk;
}

// The usage text of reprint; --help appends the print log lines and the exit status help.
const char* kReprintUsage =
    "Usage: strellis reprint JOB --reason TEXT [--rows all | --rows N | --rows FROM-TO]\n"
    "                        [--printer NAME | --to-file FILE.pdf|-] [--copies N]\n"
    "                        [--start N] [--log LOCATION] [--keep-going]\n"
    "                        [--dpi N] [--timeout SECONDS]   (label printers)\n"
    "Prints a job of the print log again ('strellis log' lists them): the same project,\n"
    "which must not have changed since (its sha256 is compared), with the records the\n"
    "log kept; --rows chooses some of them (numbered from 1 in the job's order). The\n"
    "job goes to the same printer unless --printer or --to-file says otherwise, and is\n"
    "recorded as a reprint of JOB with the reason. A job that went to a label printer\n"
    "(socket://HOST:PORT or file:FILE) goes there again as ZPL.\n";

} // namespace

int RunPrint(const QStringList& args) {
    const QString command = QStringLiteral("print");
    // print takes the shared label and data options and the log options besides its own.
    const ParsedOptions a = ParseOptions(args, QList<OptionSpec>{{{"--printer"}},
                                                                 {{"--to-file"}},
                                                                 {{"--copies"}},
                                                                 {{"--start"}},
                                                                 {{"--dpi"}},
                                                                 {{"--timeout"}},
                                                                 {{"--printer-profile"}}} +
                                                   SharedOutputOptions() + PrintLogOptions());
    if (a.help) {
        PrintOut(QString::fromLatin1(kPrintUsage) + QString::fromLatin1(kPrintLogHelp) +
                 QString::fromLatin1(kQueryLimitsHelp) + ExitStatusHelp());
        return kExitOk;
    }
    if (const int status = ProjectArgumentsError(command, a, kPrintUsage); status >= 0)
        return status;
    // ProjectArgumentsError has ensured there is exactly one positional argument, so first() is
    // the project.
    return PrintRun(command, a, kPrintUsage, a.positional.first(), nullptr);
}

int RunReprint(const QStringList& args) {
    const QString command = QStringLiteral("reprint");
    // reprint takes no data options and no --printer-profile; its records come from the log.
    const ParsedOptions a = ParseOptions(args, QList<OptionSpec>{{{"--printer"}},
                                                                 {{"--to-file"}},
                                                                 {{"--copies"}},
                                                                 {{"--start"}},
                                                                 {{"--rows"}},
                                                                 {{"--reason"}},
                                                                 {{"--keep-going"}, false},
                                                                 {{"--set"}},
                                                                 {{"--dpi"}},
                                                                 {{"--timeout"}}} +
                                                   PrintLogOptions());
    if (a.help) {
        PrintOut(QString::fromLatin1(kReprintUsage) + QString::fromLatin1(kPrintLogHelp) +
                 ExitStatusHelp());
        return kExitOk;
    }
    if (!a.error.isEmpty())
        return UsageError(command, a.error, kReprintUsage);
    if (a.positional.size() != 1)
        return UsageError(command,
                          a.positional.isEmpty()
                              ? QStringLiteral("no job given: 'strellis log' lists the jobs")
                              : QStringLiteral("unexpected argument '%1'").arg(a.positional[1]),
                          kReprintUsage);
    bool ok = false;
    // The job number must parse as a whole number above 0.
    const qint64 id = a.positional.first().toLongLong(&ok);
    if (!ok || id <= 0)
        return UsageError(command,
                          QStringLiteral("JOB is the number of a job in the print log, not '%1'")
                              .arg(Elided(a.positional.first())),
                          kReprintUsage);
    // A reason of only spaces counts as missing.
    const QString reason = a.Value(QStringLiteral("--reason")).trimmed();
    if (reason.isEmpty())
        return UsageError(command,
                          QStringLiteral("say why the job is printed again with --reason "
                                         "TEXT"),
                          kReprintUsage);
    Reprint reprint;
    reprint.Reason = reason;
    {
        // The log object read here is destroyed at the end of the block; PrintRun opens the log
        // again for the new job.
        QString error;
        const std::unique_ptr<output::PrintLog> log = OpenPrintLog(a, error);
        if (!log)
            return Fail(command, error);
        std::optional<output::PrintJob> job;
        try {
            job = log->Job(id);
        } catch (const output::PrintLogError& e) {
            return Fail(command, e.text);
        }
        if (!job)
            return Fail(
                command,
                QStringLiteral("the print log %1 has no job %2").arg(log->Display()).arg(id));
        reprint.Original = *job;
    }
    const output::PrintJob& original = reprint.Original;
    // A job logged without values but with records and columns cannot rebuild its table. A job
    // with no logged columns printed the project's own data and passes this check.
    if (!original.ValuesKept && original.RecordCount > 0 && !original.Columns.isEmpty())
        return Fail(command, QStringLiteral("job %1 was logged without its records' values (only "
                                            "their hash), so its labels cannot be printed again: "
                                            "print the project anew with 'strellis print'")
                                 .arg(id));
    // The project must still be a file at the logged path and must hash to the logged sha256, so
    // the reprint draws the same labels.
    if (!QFileInfo(original.TemplatePath).isFile())
        return Fail(command, QStringLiteral("the project of job %1, %2, is no longer there")
                                 .arg(id)
                                 .arg(original.TemplatePath));
    if (output::FileSha256(original.TemplatePath) != original.TemplateSha256)
        return Fail(command, QStringLiteral("the project %1 has changed since job %2 was printed, "
                                            "so a reprint would not give the same labels: print "
                                            "it anew with 'strellis print'")
                                 .arg(original.TemplatePath)
                                 .arg(id));
    // The logged project path is passed as the project; reprint takes no project argument.
    return PrintRun(command, a, kReprintUsage, original.TemplatePath, &reprint);
}

namespace {

// The usage text of check; --help appends the exit status help.
const char* kCheckUsage =
    "Usage: strellis check PROJECT [--quantity N | --rows all | --rows N | --rows FROM-TO]\n"
    "                      [--dpi N] [--data FILE] [data options as for 'strellis export']\n"
    "                      [--allow-missing-columns] [--set COLUMN=VALUE]...\n"
    "Checks every label the project would output, without output: each barcode value\n"
    "with its symbology's own data check (check digits, lengths, fixed prefixes, GS1\n"
    "application identifiers), columns the elements are bound to, picture files, symbols\n"
    "that do not fit their element or the label, elements or the label edge inside a\n"
    "symbol's quiet zone, and with --dpi N modules thinner than one dot of an N dpi\n"
    "printer. Each problem names the record, the element, the value and the reason.\n"
    "PROJECT '-' is read from standard input.\n";

} // namespace

// Runs the same loading, label set and pre-flight check as export and print, but writes no labels.
int RunCheck(const QStringList& args) {
    const QString command = QStringLiteral("check");
    const ParsedOptions a =
        ParseOptions(args, QList<OptionSpec>{{{"--dpi"}}} + SharedOutputOptions());
    if (a.help) {
        PrintOut(QString::fromLatin1(kCheckUsage) + ExitStatusHelp());
        return kExitOk;
    }
    if (const int status = ProjectArgumentsError(command, a, kCheckUsage); status >= 0)
        return status;
    // --keep-going is accepted by the shared options but refused here, since check outputs
    // nothing.
    if (a.Has(QStringLiteral("--keep-going")))
        return UsageError(command, QStringLiteral("--keep-going is for export and print"),
                          kCheckUsage);
    // 0 stands for no --dpi, which leaves the dot-size check out.
    int dpi = 0;
    if (a.Has(QStringLiteral("--dpi")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--dpi")), kMinDpi, kMaxDpi, dpi))
        return UsageError(command,
                          QStringLiteral("--dpi needs a whole number from %1 to %2, not '%3'")
                              .arg(kMinDpi)
                              .arg(kMaxDpi)
                              .arg(Elided(a.Value(QStringLiteral("--dpi")))),
                          kCheckUsage);

    app::TLabelProject project;
    // Missing columns are findings here, not a reason to stop.
    if (const QString error = OpenProject(a.positional.first(), project); !error.isEmpty())
        return Fail(command, error);
    if (const QString error = ApplyDataFile(a, project); !error.isEmpty())
        return Fail(command, error);
    // Here a bad --set is a usage error rather than a plain failure.
    if (const QString error =
            ApplyColumnSettings(a.Values(QStringLiteral("--set")), project.Table());
        !error.isEmpty())
        return UsageError(command, error, kCheckUsage);
    // The current record is bound as LoadProject would bind it.
    project.UpdateDataGraphs(project.Table().CurrentRow(), QStringLiteral("1"));
    QString error;
    const auto request = LabelSet(a, project, error);
    if (!request)
        return UsageError(command, error, kCheckUsage);
    const output::OutputPlan plan =
        output::MakeOutputPlan(*request, project.Table(), project.QuantityCtrlCol());
    WarnAboutQuantities(command, plan, project);

    output::PreflightOptions options;
    options.DotsPerInch = dpi;
    options.ReportMissingColumns = !a.Has(QStringLiteral("--allow-missing-columns"));
    // The record count printed is the number of rows the plan covers, reckoned with the current
    // row.
    const int rows =
        static_cast<int>(output::RowsOfPlan(plan, project.Table().CurrentRow()).size());
    // Any problem ends with kExitPartial, and a clean check with kExitOk.
    const int problems = ReportPreflight(command, project, plan, options);
    if (problems == 0) {
        PrintOut(QStringLiteral("Checked %1: no problems found\n")
                     .arg(Plural(rows, "record", "records")));
        return kExitOk;
    }
    PrintOut(QStringLiteral("Checked %1: %2 found\n")
                 .arg(Plural(rows, "record", "records"), Plural(problems, "problem", "problems")));
    return kExitPartial;
}

} // namespace strellis::cli
