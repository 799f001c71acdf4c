// strellis export / strellis print: batch output of a project's labels.
#include "app/cli/commands.h"
#include "app/project/label_project.h"
#include "app/project/project_file.h"
#include "data/binding.h"
#include "data/delimited_text.h"
#include "model/document.h"
#include "output/layout/page_options.h"
#include "output/layout/printers.h"
#include "output/output_job.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace strellis::cli {

namespace {

struct Arguments {
    QString project;
    QMap<QString, QString> options; // last value of each option
    QString error;
};

// Parses "PROJECT --name value ..." with the options that take a value.
Arguments ParseArguments(const QStringList& args, const QStringList& withValue) {
    Arguments parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg.startsWith(QLatin1String("-")) && arg != QLatin1String("-")) {
            if (!withValue.contains(arg)) {
                parsed.error = QStringLiteral("unknown option '%1'").arg(arg);
                return parsed;
            }
            if (i + 1 >= args.size()) {
                parsed.error = QStringLiteral("option '%1' needs a value").arg(arg);
                return parsed;
            }
            parsed.options[arg] = args[++i];
        } else if (parsed.project.isEmpty()) {
            parsed.project = arg;
        } else {
            parsed.error = QStringLiteral("unexpected argument '%1'").arg(arg);
            return parsed;
        }
    }
    if (parsed.project.isEmpty() && parsed.error.isEmpty())
        parsed.error = QStringLiteral("no project file given");
    return parsed;
}

int Fail(const QString& command, const QString& message, int status = 1) {
    PrintErr(QStringLiteral("strellis %1: %2\n").arg(command, message));
    return status;
}

bool ParsePositive(const QString& text, int& value, int minimum = 1) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < minimum)
        return false;
    value = v;
    return true;
}

// The label set from --quantity / --rows; defaults to all rows when elements are bound to
// the table, else one label.
std::optional<output::OutputRequest> LabelSet(const Arguments& a, app::TLabelProject& project,
                                              QString& error) {
    output::OutputRequest request;
    const bool bound = data::HasDataFromGrid(project.Document());
    if (a.options.contains(QStringLiteral("--quantity")) &&
        a.options.contains(QStringLiteral("--rows"))) {
        error = QStringLiteral("give either --quantity or --rows, not both");
        return std::nullopt;
    }
    if (a.options.contains(QStringLiteral("--quantity"))) {
        request.Mode = output::OutputMode::IdenticalCopies;
        if (!ParsePositive(a.options[QStringLiteral("--quantity")], request.Quantity)) {
            error = QStringLiteral("--quantity needs a whole number of 1 or more");
            return std::nullopt;
        }
    } else if (a.options.contains(QStringLiteral("--rows"))) {
        const QString rows = a.options[QStringLiteral("--rows")].trimmed();
        if (rows == QLatin1String("all")) {
            request.Mode = output::OutputMode::AllRows;
        } else {
            const QStringList parts = rows.split(QLatin1Char('-'));
            if (parts.size() != 2 || !ParsePositive(parts[0], request.From) ||
                !ParsePositive(parts[1], request.To)) {
                error = QStringLiteral("--rows needs 'all' or FROM-TO, such as 2-10");
                return std::nullopt;
            }
            request.Mode = output::OutputMode::RowRange;
        }
    } else {
        request.Mode = bound ? output::OutputMode::AllRows : output::OutputMode::IdenticalCopies;
    }
    return request;
}

// Opens the project and applies --data. Returns an error text, empty on success.
QString LoadProject(const Arguments& a, app::TLabelProject& project) {
    if (!QFileInfo(a.project).isFile())
        return QStringLiteral("the file %1 does not exist").arg(a.project);
    try {
        project.Open(a.project);
        if (a.options.contains(QStringLiteral("--data"))) {
            const QString file = a.options[QStringLiteral("--data")];
            if (!QFileInfo(file).isFile())
                return QStringLiteral("the data file %1 does not exist").arg(file);
            const int quantityCol = project.QuantityCtrlCol();
            const QString quantityHeader =
                quantityCol > 0 ? project.Table().Cell(quantityCol, 0) : QString();
            data::LoadDelimitedFile(file, project.Table(), false);
            // The quantity column follows its header name into the new table.
            project.SetQuantityCtrlCol(
                quantityHeader.isEmpty() ? -1 : project.Table().ColumnOfHeader(quantityHeader));
            project.SetDataFrom(data::dfInner);
            // Opening bound the project's own table; bind the new one.
            project.UpdateDataGraphs(project.Table().CurrentRow(), QStringLiteral("1"));
        }
    } catch (const std::exception& error) {
        return QStringLiteral("cannot read %1: %2").arg(a.project, QString::fromUtf8(error.what()));
    }
    return {};
}

output::ProgressReport ProgressOnStderr() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto last = std::make_shared<qint64>(0);
    return [timer, last](int done, int total) {
        if (total >= 100 && (timer->elapsed() - *last >= 1000 || done == total)) {
            *last = timer->elapsed();
            PrintErr(QStringLiteral("%1 of %2 labels\r").arg(done).arg(total));
            if (done == total)
                PrintErr(QStringLiteral("\n"));
        }
        return true;
    };
}

const char* kExportUsage =
    "Usage: strellis export PROJECT -o FOLDER [--format pdf|png|jpg|tif|bmp|gif]\n"
    "                       [--mode label|page|all] [--dpi N]\n"
    "                       [--quantity N | --rows all | --rows FROM-TO]\n"
    "                       [--name-column NAME] [--data FILE.csv]\n"
    "Writes the project's labels to files: one per label (Label<n>[-<name>]), one per\n"
    "page (Page<n>) or all pages in ExportedPages.pdf. PROJECT is a .kzt7 project or a\n"
    "document file. --data replaces the data table for this run (first line = headers).\n";

const char* kPrintUsage =
    "Usage: strellis print PROJECT [--printer NAME | --to-file FILE.pdf] [--copies N]\n"
    "                      [--start N] [--quantity N | --rows all | --rows FROM-TO]\n"
    "                      [--data FILE.csv]\n"
    "Prints the project's labels on the sheet layout of the project, to a printer or into\n"
    "a PDF file.\n";

} // namespace

int RunExport(const QStringList& args) {
    if (args.contains(QStringLiteral("--help"))) {
        PrintOut(QString::fromLatin1(kExportUsage));
        return 0;
    }
    const Arguments a = ParseArguments(args, {"-o", "--format", "--mode", "--dpi", "--quantity",
                                              "--rows", "--name-column", "--data"});
    if (!a.error.isEmpty())
        return Fail(QStringLiteral("export"),
                    a.error + QStringLiteral("\n") + QString::fromLatin1(kExportUsage), 2);
    if (!a.options.contains(QStringLiteral("-o")))
        return Fail(QStringLiteral("export"),
                    QStringLiteral("give the output folder with -o FOLDER"), 2);

    output::ExportOptions options;
    if (!output::ExportFormatByName(
            a.options.value(QStringLiteral("--format"), QStringLiteral("pdf")), options.Format))
        return Fail(QStringLiteral("export"),
                    QStringLiteral("unknown format '%1' (use pdf, png, jpg, tif, bmp or gif)")
                        .arg(a.options[QStringLiteral("--format")]),
                    2);
    const bool pdf = options.Format == output::ExportFormat::Pdf;
    const QString mode = a.options.value(QStringLiteral("--mode"),
                                         pdf ? QStringLiteral("all") : QStringLiteral("label"));
    if (mode == QLatin1String("label"))
        options.Mode = output::ExportMode::LabelPerFile;
    else if (mode == QLatin1String("page"))
        options.Mode = output::ExportMode::PagePerFile;
    else if (mode == QLatin1String("all") && pdf)
        options.Mode = output::ExportMode::AllPagesOneFile;
    else if (mode == QLatin1String("all"))
        return Fail(
            QStringLiteral("export"),
            QStringLiteral("--mode all writes one PDF file; use --format pdf, or --mode page"), 2);
    else
        return Fail(QStringLiteral("export"),
                    QStringLiteral("unknown mode '%1' (use label, page or all)").arg(mode), 2);
    options.Dpi = 300;
    if (a.options.contains(QStringLiteral("--dpi")) &&
        (!ParsePositive(a.options[QStringLiteral("--dpi")], options.Dpi, 20) || options.Dpi > 2400))
        return Fail(QStringLiteral("export"), QStringLiteral("--dpi must be between 20 and 2400"),
                    2);

    app::TLabelProject project;
    if (const QString error = LoadProject(a, project); !error.isEmpty())
        return Fail(QStringLiteral("export"), error);
    QString error;
    const auto request = LabelSet(a, project, error);
    if (!request)
        return Fail(QStringLiteral("export"), error, 2);

    if (a.options.contains(QStringLiteral("--name-column"))) {
        const QString name = a.options[QStringLiteral("--name-column")];
        options.NameColumn = project.Table().ColumnOfHeader(name);
        if (options.NameColumn <= 0)
            return Fail(
                QStringLiteral("export"),
                QStringLiteral("the data table has no column named '%1' (columns: %2)")
                    .arg(name, project.Table().GetDataColumns().mid(1).join(QStringLiteral(", "))));
        const int column = options.NameColumn;
        const data::TDataTable* table = &project.Table();
        options.NameOfRow = [table, column](int row) { return table->Cell(column, row); };
    }

    const QString folder = a.options[QStringLiteral("-o")];
    if (!QDir().mkpath(folder))
        return Fail(QStringLiteral("export"),
                    QStringLiteral("cannot create the folder %1").arg(folder));
    options.Folder = folder;
    options.CurrentRow = project.Table().CurrentRow();

    const output::OutputPlan plan =
        output::MakeOutputPlan(*request, project.Table(), project.QuantityCtrlCol());
    try {
        const output::JobResult result = output::ExportLabels(
            project.Document(), plan, options,
            [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); },
            ProgressOnStderr());
        PrintOut(QStringLiteral("Exported %1 labels on %2 pages into %3 files in %4\n")
                     .arg(result.Labels)
                     .arg(result.Pages)
                     .arg(result.Files.size())
                     .arg(QDir(folder).absolutePath()));
    } catch (const std::exception& e) {
        return Fail(QStringLiteral("export"), QString::fromUtf8(e.what()));
    }
    return 0;
}

int RunPrint(const QStringList& args) {
    if (args.contains(QStringLiteral("--help"))) {
        PrintOut(QString::fromLatin1(kPrintUsage));
        return 0;
    }
    const Arguments a = ParseArguments(
        args, {"--printer", "--to-file", "--copies", "--start", "--quantity", "--rows", "--data"});
    if (!a.error.isEmpty())
        return Fail(QStringLiteral("print"),
                    a.error + QStringLiteral("\n") + QString::fromLatin1(kPrintUsage), 2);
    if (a.options.contains(QStringLiteral("--printer")) &&
        a.options.contains(QStringLiteral("--to-file")))
        return Fail(QStringLiteral("print"),
                    QStringLiteral("give either --printer or --to-file, not both"), 2);

    output::PrintOptions options;
    if (a.options.contains(QStringLiteral("--copies")) &&
        !ParsePositive(a.options[QStringLiteral("--copies")], options.Copies))
        return Fail(QStringLiteral("print"),
                    QStringLiteral("--copies needs a whole number of 1 or more"), 2);

    app::TLabelProject project;
    if (const QString error = LoadProject(a, project); !error.isEmpty())
        return Fail(QStringLiteral("print"), error);
    QString error;
    const auto request = LabelSet(a, project, error);
    if (!request)
        return Fail(QStringLiteral("print"), error, 2);
    const TPageOptions& page = *project.Document().PageOptions();
    const int cells = std::max(page.Rows() * page.Cols(), 1);
    if (a.options.contains(QStringLiteral("--start")) &&
        (!ParsePositive(a.options[QStringLiteral("--start")], options.Start) ||
         options.Start > cells))
        return Fail(QStringLiteral("print"),
                    QStringLiteral("--start must be a cell between 1 and %1").arg(cells), 2);

    const bool toFile = a.options.contains(QStringLiteral("--to-file"));
    TAdvPrinter& printer = toFile ? AdvPrinter() : Printer();
    if (toFile) {
        const QString file = a.options[QStringLiteral("--to-file")];
        if (file.trimmed().isEmpty())
            return Fail(QStringLiteral("print"),
                        QStringLiteral("Please specify the filename for print!"));
        printer.SetPrintToFile(true);
        printer.SetOutputFilename(QFileInfo(file).absoluteFilePath());
    } else {
        if (!printer.HasPrinters())
            return Fail(QStringLiteral("print"), QStringLiteral("No printers are installed!"));
        QString name = a.options.value(QStringLiteral("--printer"), page.CurPrinterName());
        int index = name.trimmed().isEmpty() ? -1 : printer.IndexOfPrinter(name);
        if (index < 0 && a.options.contains(QStringLiteral("--printer")))
            return Fail(QStringLiteral("print"),
                        QStringLiteral("no printer named '%1' (installed: %2)")
                            .arg(name, printer.Printers().join(QStringLiteral(", "))));
        printer.SetPrinterIndex(index);
        printer.SetPrintToFile(false);
        if (index >= 0)
            project.Document().PageOptions()->SetCurPrinterName(printer.Printers()[index]);
    }
    printer.SetTitle(QFileInfo(a.project).completeBaseName());
    options.CurrentRow = project.Table().CurrentRow();
    const output::OutputPlan plan =
        output::MakeOutputPlan(*request, project.Table(), project.QuantityCtrlCol());
    try {
        const output::JobResult result = output::PrintPages(
            project.Document(), plan, options, printer,
            [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); },
            ProgressOnStderr());
        PrintOut(QStringLiteral("Printed %1 labels on %2 pages%3\n")
                     .arg(result.Labels)
                     .arg(result.Pages)
                     .arg(toFile ? QStringLiteral(" into ") + printer.OutputFilename()
                                 : QStringLiteral(" to ") +
                                       printer.Printers().value(printer.PrinterIndex())));
    } catch (const TPrinterError& e) {
        return Fail(QStringLiteral("print"), e.text);
    } catch (const std::exception& e) {
        return Fail(QStringLiteral("print"), QString::fromUtf8(e.what()));
    }
    return 0;
}

} // namespace strellis::cli
