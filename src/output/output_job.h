#pragma once
// The page loop behind printing and export: labels drawn one by one at their cell positions,
// with page breaks, headers, footers and cut marks; and the three export modes (label per
// file, page per file, all pages in one PDF).

#include "output/export_names.h"
#include "output/output_plan.h"

#include <QLineF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector>

#include <functional>
#include <stdexcept>

class QImage;
class QPainter;
class QPointF;

namespace strellis {
class TAdvPrinter;
class TDocument;
class TPageOptions;
struct TPrinterProfile;
} // namespace strellis

namespace strellis::output {

// Loads record `row` into the document's data elements as copy `copy` of that record.
using RecordLoader = std::function<void(int row, const QString& copy)>;
// Told after every label; returning false stops the job after that label.
using ProgressReport = std::function<bool(int done, int total)>;

class OutputError : public std::runtime_error {
public:
    explicit OutputError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct JobResult {
    int Labels = 0;    // labels drawn
    int Pages = 0;     // pages begun (printing) or files/pages written (export)
    QStringList Files; // files written (export)
    bool Stopped = false;
};

// Cut marks of one page at `origin` (document units): short strokes in the margins at every
// label edge of the block's outline.
QVector<QLineF> CropMarkLines(const TPageOptions& page, const QPointF& origin);
// Draws them; the painter's coordinates are document units.
void DrawCropMarks(QPainter& canvas, const TPageOptions& page, const QPointF& origin,
                   double penWidth);

struct PrintOptions {
    int Start = 1;        // first cell of the first page (1-based)
    int Copies = 1;       // copies of the whole job, made by the print system
    double AdjustXmm = 0; // print position adjustment (moves right and down)
    double AdjustYmm = 0;
    double ScaleX = 1.0; // size correction of the printer, about its origin; 1 = none
    double ScaleY = 1.0;
    int CurrentRow = 1; // the record of identical copies
};

// The correction of the options on a page of dpiX x dpiY dots an inch: sizes scaled about the
// page's top-left corner, then everything moved by the adjustment. A scale that is not a
// positive number counts as none.
QTransform PrintCorrection(const PrintOptions& options, int dpiX, int dpiY);

// Adds a printer's own correction (its profile) to the options: its offsets to the
// adjustment, its scale to the scale.
void AddPrinterCorrection(PrintOptions& options, const TPrinterProfile& profile);

// Prints the plan on the printer's running settings: begins the job, draws every label and
// ends it. A job of no labels still gives one page with header, footer and cut marks.
JobResult PrintPages(TDocument& document, const OutputPlan& plan, const PrintOptions& options,
                     TAdvPrinter& printer, const RecordLoader& loadRecord,
                     const ProgressReport& progress = {});

enum class ExportMode { LabelPerFile, PagePerFile, AllPagesOneFile };

struct ExportOptions {
    ExportFormat Format = ExportFormat::Pdf;
    ExportMode Mode = ExportMode::LabelPerFile;
    int Dpi = 72;        // 20..2400, raster formats
    QString Folder;      // output folder (must exist and be writable)
    int NameColumn = -1; // data column whose value is added to label file names
    int CurrentRow = 1;  // the record of identical copies
    // File name of the one PDF of AllPagesOneFile; blank means AllPagesFileName().
    QString AllPagesName;
    // Reads the name column's cell of a row (trimmed by the export).
    std::function<QString(int row)> NameOfRow;
};

// Writes the plan's labels to files (ZPL: every label in one file, whatever the mode). Raster
// formats cannot use AllPagesOneFile (page per file is used instead). Raises OutputError when a
// file cannot be written.
JobResult ExportLabels(TDocument& document, const OutputPlan& plan, const ExportOptions& options,
                       const RecordLoader& loadRecord, const ProgressReport& progress = {});

// Document information written into every exported PDF.
inline constexpr const char* kPdfKeywords = "Tavik Strellis";
inline constexpr const char* kPdfTitle = "Tavik Strellis 7.0 - Barcode Label Designer";
inline constexpr const char* kPdfAuthor = "https://www.strellis.org";

// Saves an image in the format of the file's extension (GIF through giflib); false when the
// name is blank, the extension unknown or the file cannot be written completely (`error`
// then says why, and nothing half-written is left behind).
bool SaveImageFile(const QImage& image, const QString& fileName, QString* error = nullptr);

} // namespace strellis::output
