/*
 * Loads projects for the commands and moves data between a project's table and print jobs.
 * OpenProject checks the input path, or spools standard input once into a temporary file, then
 * opens it and turns exceptions into message text. The table keeps headers in row 0 and data from
 * column 1 and row 1 onward. BoundColumns and MissingColumns compare the document's table bindings
 * with those headers. ApplyColumnSettings and SetTableRecords write into the table, while
 * RecordsOfRows, JobOptionsJson and LoggedJob read it back to describe a print job.
 */
#include "app/cli/cli_project.h"

#include "app/cli/cli_options.h"
#include "app/cli/commands.h"
#include "app/project/label_project.h"
#include "app/project/project_file.h"
#include "barcode/barcode_x.h"
#include "data/binding.h"
#include "data/data_table.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/root_graph.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <exception>

namespace strellis::cli {

namespace {

// Compared with the first eight bytes of files whose suffix is .kzt7.
const QByteArray kCompoundSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");

// A file shorter than eight bytes, or one that cannot be opened, does not match.
bool StartsAsProject(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(8) == kCompoundSignature;
}

} // namespace

// Returns an error text, or an empty text when the path may be opened. Only .kzt7 files get their
// signature checked; any other file is left for the readers to judge.
QString CheckInputFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("the file %1 does not exist").arg(path);
    if (info.isDir())
        return QStringLiteral("%1 is a folder; give a project file (.kzt7) or a document file")
            .arg(path);
    if (info.suffix().compare(QLatin1String("kzt7"), Qt::CaseInsensitive) == 0 &&
        !StartsAsProject(path))
        return QStringLiteral("%1: %2").arg(path, app::UnsupportedProjectFormat().what());
    return {};
}

QString OpenProject(const QString& path, app::TLabelProject& project) {
    QString file = path;
    QString name = path; // for messages
    // The spool is static, so standard input is read at most once per run. A later call sees the
    // file already open and reuses its contents instead of reading standard input again.
    if (IsStandardStream(path)) {
        // The readers take a file: standard input is kept in one for the rest of the run.
        static QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/strellis-input-XXXXXX"));
        if (!spool.isOpen()) {
            if (const QString error = SpoolStandardInput(spool); !error.isEmpty())
                return error;
        }
        // An empty standard input is refused here, before any reader is tried on a zero-byte file.
        if (spool.size() == 0)
            return QStringLiteral("standard input is empty; give a project or document there, "
                                  "or a file name instead of -");
        file = spool.fileName();
        name = QStringLiteral("standard input");
    } else if (const QString error = CheckInputFile(path); !error.isEmpty()) {
        return error;
    }
    try {
        project.Open(file);
    } catch (const app::UnsupportedProjectFormat&) {
        // The signature was there, so the compound file itself is broken.
        return QStringLiteral("the project file %1 is damaged (cut short or corrupt) and cannot "
                              "be read")
            .arg(name);
    } catch (const std::exception& error) {
        // The temporary file's path in the reader's message is replaced by "standard input", so
        // messages name what the user gave instead of the spool file.
        return QStringLiteral("cannot read %1: %2")
            .arg(name, QString::fromUtf8(error.what()).replace(file, name));
    }
    return {};
}

// Each column name appears once, in the order it is first bound. A barcode's supplement column is
// added only when the barcode has a supplement and that supplement is bound to the table.
QStringList BoundColumns(const TDocument& document) {
    QStringList columns;
    auto add = [&columns](const QString& name) {
        if (!columns.contains(name))
            columns.append(name);
    };
    for (TDataGraph* element : data::DataElements(document)) {
        if (element->DataType() == dtDataTable)
            add(element->DataExpression());
        if (const auto* barcode = dynamic_cast<const TBarcodeGraph*>(element);
            barcode && barcode->SuppDataType() == dtDataTable &&
            barcode->BarCode().EanUpcSupplement() != barcode::spNone)
            add(barcode->SuppDataExpression());
    }
    return columns;
}

// ColumnOfHeader results of 0 or below count as missing, since data columns start at 1.
QStringList MissingColumns(const TDocument& document, const data::TDataTable& table) {
    QStringList missing;
    for (const QString& column : BoundColumns(document))
        if (table.ColumnOfHeader(column) <= 0)
            missing.append(column);
    return missing;
}

// When the symbology has no caption, its name is used with the first two characters dropped.
QString SymbologyTitle(barcode::TBarcodeSymbology symbology) {
    const QString caption = barcode::SymbologyCaption(symbology);
    return caption.isEmpty() ? barcode::SymbologyName(symbology).mid(2) : caption;
}

// With limit 10, a 25-character value becomes its first 10 characters followed by "... (25
// characters)".
QString Elided(const QString& value, int limit) {
    if (value.size() <= limit)
        return value;
    return QStringLiteral("%1... (%2 characters)").arg(value.left(limit)).arg(value.size());
}

// CheckLabels fills the data graphs row by row through the callback. Afterwards the graphs are
// reset to the table's current row with copy "1", so the document shows the current record again.
// Each finding goes to standard error. The return value is the report's Total(), which the caller
// can compare with zero.
int ReportPreflight(const QString& command, app::TLabelProject& project,
                    const output::OutputPlan& plan, const output::PreflightOptions& options) {
    data::TDataTable& table = project.Table();
    const output::PreflightReport report = output::CheckLabels(
        project.Document(), table, output::RowsOfPlan(plan, table.CurrentRow()),
        [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); }, options);
    project.UpdateDataGraphs(table.CurrentRow(), QStringLiteral("1"));
    for (const output::PreflightFinding& finding : report.Findings)
        PrintErr(QStringLiteral("strellis %1: %2\n").arg(command, output::FindingText(finding)));
    if (report.Uncounted > 0)
        PrintErr(QStringLiteral("strellis %1: ... and %2 more problems\n")
                     .arg(command)
                     .arg(report.Uncounted));
    return report.Total();
}

// Each setting is split at its first '=', so the value may contain further '='. A setting with
// nothing before '=' is refused, and settings already applied stay applied. An unknown column is
// appended; max(ColCount, 1) keeps column 0 out of use even in an empty table. The value goes into
// every data row, so a table with only a header row gains the column but no values.
QString ApplyColumnSettings(const QStringList& settings, data::TDataTable& table) {
    for (const QString& setting : settings) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        const QString column = equals > 0 ? setting.left(equals).trimmed() : QString();
        if (column.isEmpty())
            return QStringLiteral("--set needs COLUMN=VALUE, such as --set Price=1.99, not '%1'")
                .arg(Elided(setting));
        const QString value = setting.mid(equals + 1);
        int col = table.ColumnOfHeader(column);
        if (col <= 0) {
            col = std::max(table.ColCount(), 1);
            table.SetColCount(col + 1);
            table.SetCell(col, 0, column);
        }
        for (int row = 1; row < table.RowCount(); ++row)
            table.SetCell(col, row, value);
    }
    return {};
}

// Headers come from row 0 and data from column 1 onward. One record is built per listed row, in
// the given order, and a repeated row is repeated.
void RecordsOfRows(const data::TDataTable& table, const QList<int>& rows, QStringList& columns,
                   QList<QStringList>& records) {
    columns.clear();
    records.clear();
    for (int col = 1; col < table.ColCount(); ++col)
        columns.append(table.Cell(col, 0));
    for (int row : rows) {
        QStringList values;
        for (int col = 1; col < table.ColCount(); ++col)
            values.append(table.Cell(col, row));
        records.append(values);
    }
}

// Shrinking to the header row first drops every old record. The table is then regrown to one row
// per record, with at least one data row even when there are no records. The current cell is set
// to row 1, column 1 (column 0 if there are no columns). The quantity column is found by header;
// an empty header leaves it at -1.
void SetTableRecords(app::TLabelProject& project, const QStringList& columns,
                     const QList<QStringList>& records, const QString& quantityHeader) {
    data::TDataTable& table = project.Table();
    table.SetRowCount(1);
    table.SetColCount(columns.size() + 1);
    table.SetRowCount(std::max<int>(records.size(), 1) + 1);
    table.SetCell(0, 0, QString());
    for (int col = 0; col < columns.size(); ++col)
        table.SetCell(col + 1, 0, columns[col]);
    for (int row = 0; row < records.size(); ++row)
        for (int col = 0; col < columns.size(); ++col)
            table.SetCell(col + 1, row + 1, records[row].value(col));
    table.SetCurrent(std::min(1, table.ColCount() - 1), 1);
    project.SetDataFrom(data::dfInner);
    project.SetQuantityCtrlCol(quantityHeader.isEmpty() ? -1
                                                        : table.ColumnOfHeader(quantityHeader));
}

// "quantity" is written only for identical copies. When the quantity column's header is
// kCopiesColumn, its row-1 value is written as "label_copies"; any other quantity header is
// written by name.
QString JobOptionsJson(const output::OutputRequest& request, const output::PrintOptions& options,
                       const app::TLabelProject& project) {
    QJsonObject object;
    object.insert(QStringLiteral("mode"), request.Mode == output::OutputMode::IdenticalCopies
                                              ? QStringLiteral("copies")
                                              : QStringLiteral("rows"));
    if (request.Mode == output::OutputMode::IdenticalCopies)
        object.insert(QStringLiteral("quantity"), request.Quantity);
    object.insert(QStringLiteral("copies"), options.Copies);
    object.insert(QStringLiteral("start"), options.Start);
    const int quantityCol = project.QuantityCtrlCol();
    const QString header = quantityCol > 0 ? project.Table().Cell(quantityCol, 0) : QString();
    if (header == kCopiesColumn)
        object.insert(QStringLiteral("label_copies"), project.Table().Cell(quantityCol, 1).toInt());
    else if (!header.isEmpty())
        object.insert(QStringLiteral("quantity_column"), header);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A job read from standard input records "standard input" as its path and carries no file hash.
output::PrintJob LoggedJob(const QString& projectPath, const app::TLabelProject& project,
                           const output::OutputPlan& plan, const output::OutputRequest& request,
                           const output::PrintOptions& options, output::JobSource source,
                           bool keepValues, const QString& printerName) {
    output::PrintJob job;
    job.Template = QFileInfo(projectPath).completeBaseName();
    const bool fromFile = !IsStandardStream(projectPath);
    job.TemplatePath =
        fromFile ? QFileInfo(projectPath).absoluteFilePath() : QStringLiteral("standard input");
    job.TemplateSha256 = fromFile ? output::FileSha256(projectPath) : QString();
    job.Printer = printerName;
    RecordsOfRows(project.Table(), output::RowsOfPlan(plan, options.CurrentRow), job.Columns,
                  job.Records);
    // The copies column is left out of the logged columns and records only when it is the quantity
    // column. Table columns start at 1, hence copies + 1. For example, with columns [Name,
    // kCopiesColumn], copies is 1 and the quantity column is 2, so the column is removed.
    if (const qsizetype copies = job.Columns.indexOf(kCopiesColumn);
        copies >= 0 && project.QuantityCtrlCol() == copies + 1) {
        job.Columns.removeAt(copies);
        for (QStringList& record : job.Records)
            record.removeAt(copies);
    }
    job.ValuesKept = keepValues;
    job.Options = JobOptionsJson(request, options, project);
    job.Source = source;
    return job;
}

} // namespace strellis::cli
