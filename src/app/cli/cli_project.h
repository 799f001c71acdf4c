#pragma once
// What the output commands share: opening a project with messages that name the file, the
// check of bound columns against the data, and refused barcode values found while labels are
// drawn.
#include "barcode/barcode_defines.h"
#include "output/output_job.h"
#include "output/output_plan.h"
#include "output/preflight.h"
#include "output/print_log.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace strellis {
class TDocument;
namespace app {
class TLabelProject;
}
namespace data {
class TDataTable;
}
} // namespace strellis

namespace strellis::cli {

// Why `path` cannot be opened as a project or document file (missing, a folder, a ".kzt7"
// file that is not a project), or empty when it can be tried.
QString CheckInputFile(const QString& path);

// Opens a project or document file ("-": read from standard input); returns the error,
// naming the file, or empty.
QString OpenProject(const QString& path, app::TLabelProject& project);

// The distinct data columns the document's elements are bound to, in element order.
QStringList BoundColumns(const TDocument& document);

// Bound columns the table lacks.
QStringList MissingColumns(const TDocument& document, const data::TDataTable& table);

// The caption of a symbology, or its identifier without "bs" where it has no caption.
QString SymbologyTitle(barcode::TBarcodeSymbology symbology);

// A value shortened for a message: at most `limit` characters, with its length when cut.
QString Elided(const QString& value, int limit = 60);

// Runs the pre-flight check on the records of `plan`, prints each finding on standard error
// ("strellis COMMAND: record 3, element …: reason") and loads the current record again.
// Returns the number of findings.
int ReportPreflight(const QString& command, app::TLabelProject& project,
                    const output::OutputPlan& plan, const output::PreflightOptions& options);

// Applies "COLUMN=VALUE" settings to every record of the table, adding a column the table lacks.
// Returns an error text for a setting that is not of that form, empty on success.
QString ApplyColumnSettings(const QStringList& settings, data::TDataTable& table);

// The data columns of the table (without the fixed column) and the values of `rows` in them.
void RecordsOfRows(const data::TDataTable& table, const QList<int>& rows, QStringList& columns,
                   QList<QStringList>& records);

// The column that gives each record its number of labels for a job that asked for copies of
// every record; the log keeps the number, not the column.
inline const QString kCopiesColumn = QStringLiteral("#copies");

// How a job laid its labels out, kept in the print log so that a reprint lays them out again.
QString JobOptionsJson(const output::OutputRequest& request, const output::PrintOptions& options,
                       const app::TLabelProject& project);

// The print log's record of a job: the project file (a path, or "-" for standard input), where
// the labels went and the records printed (their values unless `keepValues` is off).
output::PrintJob LoggedJob(const QString& projectPath, const app::TLabelProject& project,
                           const output::OutputPlan& plan, const output::OutputRequest& request,
                           const output::PrintOptions& options, output::JobSource source,
                           bool keepValues, const QString& printerName);

// Replaces the project's table with `records` under `columns` (inner data); the quantity
// column is the one headed `quantityHeader`, when given and present.
void SetTableRecords(app::TLabelProject& project, const QStringList& columns,
                     const QList<QStringList>& records, const QString& quantityHeader = {});

} // namespace strellis::cli
