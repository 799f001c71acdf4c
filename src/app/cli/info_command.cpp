// strellis info FILE: the element tree and page layout of a project or document file.
#include "app/cli/cli_options.h"
#include "app/cli/cli_project.h"
#include "app/cli/commands.h"
#include "app/legacy/legacy_label.h"
#include "app/project/project_file.h"
#include "barcode/barcode_x.h"
#include "layout/page_options.h"
#include "model/barcode_graph.h"
#include "model/data_graph.h"
#include "model/document.h"
#include "model/graph.h"
#include "model/root_graph.h"
#include "model/stream/document_stream.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cmath>
#include <exception>

namespace strellis::cli {

namespace {

// Indexed by the unit's enum value. UnitName and UnitSuffix fall back to "?" and an empty suffix
// outside Inch through Pixel, so an unexpected value never indexes past the arrays.
const char* const kUnitNames[] = {"Inch", "Millimeter", "Centimeter", "Pt", "Pixel"};
const char* const kUnitSuffixes[] = {"in", "mm", "mm", "pt", "px"};

QString UnitName(TUnitType unit) {
    return QString::fromLatin1(unit >= Inch && unit <= Pixel ? kUnitNames[unit] : "?");
}

QString UnitSuffix(TUnitType unit) {
    return QString::fromLatin1(unit >= Inch && unit <= Pixel ? kUnitSuffixes[unit] : "");
}

QString Number(double value) {
    // Lengths are shown to a thousandth of their unit: stored values carry conversion noise
    // (19.99995995), and zero margins and gaps are stored as a tiny positive value.
    const double rounded = std::round(value * 1000.0) / 1000.0;
    // A rounded value equal to zero, including -0.0, prints as 0 so no "-0" appears; the pattern
    // then strips trailing zeros and a bare decimal point. Example: 19.99995995 rounds to 20.000
    // and prints as "20", 1.25 as "1.25" and 0.0000001 as "0".
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 3)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Example: Plural(1, "row", "rows") gives "1 row", and Plural(0, "row", "rows") gives "0 rows".
QString Plural(qint64 n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// A text as one line: quoted, with line breaks and other controls shown as escapes.
QString Quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar ch : text) {
        // Quotes and backslashes get a backslash in front so the quoting stays unambiguous. Other
        // code units below 32 become two-digit hex escapes, so a line feed shows as \x0a.
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            out += QLatin1Char('\\') + ch;
        else if (ch.unicode() < 32)
            out += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out + QLatin1Char('"');
}

// Writes one line per element, indented two spaces per level, and recurses into the children one
// level deeper, so the tree's depth shows as indentation. Each line carries the class, the
// optional name, the quoted display name, the box in document units, the angle and flags. Barcodes
// add their symbology, and bound elements add the column or date/time expression.
void DescribeGraph(const TGraph& graph, int level, QString& out) {
    QString line = QString(2 * level, QLatin1Char(' ')) + graph.ClassName();
    if (!graph.Name().isEmpty())
        line += QStringLiteral(" ") + graph.Name();
    line += QStringLiteral(" ") + Quoted(graph.GraphName());
    line += QStringLiteral("  box (%1, %2) %3 x %4")
                .arg(Number(graph.Left()), Number(graph.Top()), Number(graph.Width()),
                     Number(graph.Height()));
    line += QStringLiteral("  angle %1").arg(graph.Angle());
    if (graph.Locked())
        line += QStringLiteral("  locked");
    if (graph.Grouped())
        line += QStringLiteral("  grouped");
    // The casts yield null for every other class, so only barcode and data elements get these
    // extra parts.
    if (const auto* barcode = dynamic_cast<const TBarcodeGraph*>(&graph))
        line += QStringLiteral("  ") + barcode::SymbologyName(barcode->BarCode().Symbology());
    const QString data = graph.GetDataValue();
    if (!data.isEmpty())
        line += QStringLiteral("  data ") + Quoted(data);
    if (const auto* element = dynamic_cast<const TDataGraph*>(&graph)) {
        if (element->DataType() == dtDataTable)
            line += QStringLiteral("  bound to column ") + Quoted(element->DataExpression());
        else if (element->DataType() == dtScript)
            line += QStringLiteral("  date/time ") + element->DataExpression();
    }
    // The add-on column is shown only when the barcode's supplementary data, not just its main
    // data, comes from the table.
    if (const auto* barcode = dynamic_cast<const TBarcodeGraph*>(&graph);
        barcode && barcode->SuppDataType() == dtDataTable)
        line += QStringLiteral("  add-on bound to column ") + Quoted(barcode->SuppDataExpression());
    out += line + QLatin1Char('\n');
    for (const TGraph* member : graph.GetChildren())
        DescribeGraph(*member, level + 1, out);
}

// Prints the header lines first, with each length followed by the document's unit suffix, then the
// element tree. The project and legacy paths append their data lines after this text.
QString Describe(const TDocument& doc, const QString& kind) {
    const TPageOptions& page = *doc.PageOptions();
    const QString unit = UnitSuffix(doc.UnitType());
    QString out;
    out += QStringLiteral("%1, unit %2\n").arg(kind, UnitName(doc.UnitType()));
    out += QStringLiteral("Paper: %1 %2 x %3 %4, %5%6\n")
               .arg(page.PaperName().isEmpty() ? QStringLiteral("(custom)") : page.PaperName(),
                    Number(page.PaperWidth()), Number(page.PaperHeight()), unit,
                    page.Orientation() == poLandscape ? QStringLiteral("landscape")
                                                      : QStringLiteral("portrait"),
                    page.IsPaperRoll() ? QStringLiteral(", roll") : QString());
    out += QStringLiteral("Margins: left %1, top %2, right %3, bottom %4 %5\n")
               .arg(Number(page.MarginLeft()), Number(page.MarginTop()), Number(page.MarginRight()),
                    Number(page.MarginBottom()), unit);
    // The first arg call fills %1 to %5 and the second fills the remaining %6 to %8, since each
    // arg call replaces the lowest numbered placeholders left.
    out += QStringLiteral("Labels: %1 x %2 %3, %4 x %5, gaps %6 x %7, order %8\n")
               .arg(Number(page.LabelWidth()), Number(page.LabelHeight()), unit,
                    Plural(page.Rows(), "row", "rows"), Plural(page.Cols(), "column", "columns"))
               .arg(Number(page.HorizGap()), Number(page.VertGap()),
                    OutputOrderIdent(page.OutputOrder()));
    if (!page.TemplateName().isEmpty())
        out +=
            QStringLiteral("Template: %1 / %2\n").arg(page.TemplateCategory(), page.TemplateName());
    const TRootGraph& root = *doc.GraphRoot();
    // The count comes from the root's element list, while the tree below walks the root's children
    // starting at level 1.
    out += QStringLiteral("Elements: %1\n").arg(root.Graphs().Count());
    for (const TGraph* graph : root.GetChildren())
        DescribeGraph(*graph, 1, out);
    return out;
}

// The data source of a project and the size of its stored table.
QString DescribeData(const app::ProjectContents& contents) {
    // Without a recorded source the table is not described at all.
    if (!contents.DataFrom)
        return QStringLiteral("Data: unknown source (no data are loaded)\n");
    switch (*contents.DataFrom) {
    case data::dfLink:
        return QStringLiteral("Data: linked file %1%2\n")
            .arg(Quoted(contents.Setting.FileName),
                 contents.Setting.ExFileName.isEmpty()
                     ? QString()
                     : QStringLiteral(", sheet or table ") + Quoted(contents.Setting.ExFileName));
    case data::dfDatabase:
        return QStringLiteral("Data: database query %1\n").arg(Quoted(contents.Setting.SQL));
    // Only inner data falls through to describe the table stored in the project; linked files and
    // queries are named by their settings and returned above.
    case data::dfInner:
        break;
    }
    const data::TDataTable& table = contents.Table;
    // One is taken off both counts. Row 0 holds the headers, as the quantity column's name read
    // from Cell(column, 0) shows, and the first entry of GetDataColumns is left out of the list as
    // it is of the count.
    QString out = QStringLiteral("Data: table in the project, %1 x %2")
                      .arg(Plural(table.RowCount() - 1, "row", "rows"),
                           Plural(table.ColCount() - 1, "column", "columns"));
    // A quantity column index above 0 names a real column, and its header is printed beside the
    // number.
    if (contents.QuantityCtrlCol > 0)
        out += QStringLiteral(", quantity column %1 (%2)")
                   .arg(contents.QuantityCtrlCol)
                   .arg(Quoted(table.Cell(contents.QuantityCtrlCol, 0)));
    out += QStringLiteral("\nColumns: %1\n")
               .arg(table.GetDataColumns().mid(1).join(QStringLiteral(", ")));
    return out;
}

// What the import of a label of the previous version read besides the elements.
QString DescribeLegacyData(const app::TLegacyImportReport& report, const data::TDataTable& table) {
    QString out;
    if (report.TableSource.isEmpty())
        out = QStringLiteral("Data: none read\n");
    else
        out = QStringLiteral("Data: table %1, %2 x %3\nColumns: %4\n")
                  .arg(report.TableSource, Plural(table.RowCount() - 1, "row", "rows"),
                       Plural(table.ColCount() - 1, "column", "columns"),
                       table.GetDataColumns().mid(1).join(QStringLiteral(", ")));
    for (const QString& message : report.Texts())
        out += QStringLiteral("Skipped: %1\n").arg(message);
    return out;
}

} // namespace

int RunInfo(const QStringList& args) {
    const char* const usage = "Usage: strellis info FILE\n\n"
                              "Shows the page layout and the element tree of a project file\n"
                              "(.kzt7) or of a document stream file (binary or text form).\n"
                              "FILE '-' reads a project or document from standard input.\n";
    // The empty option list means info accepts no options besides help.
    const ParsedOptions a = ParseOptions(args, {});
    if (a.help) {
        PrintOut(QString::fromLatin1(usage) + ExitStatusHelp());
        return kExitOk;
    }
    if (!a.error.isEmpty())
        return UsageError(QStringLiteral("info"), a.error, usage);
    if (a.positional.size() != 1)
        return UsageError(QStringLiteral("info"),
                          a.positional.isEmpty() ? QStringLiteral("no file given")
                                                 : QStringLiteral("give one file only"),
                          usage);
    // Standard input is kept in a temporary file: the readers take a file.
    QString path = a.positional.first();
    QString name = path; // for messages
    // The temporary file lives to the end of the function, so the path taken from it stays valid
    // while the readers use it.
    QTemporaryFile spooled;
    if (IsStandardStream(path)) {
        if (const QString error = SpoolStandardInput(spooled); !error.isEmpty())
            return Fail(QStringLiteral("info"), error);
        path = spooled.fileName();
        name = QStringLiteral("standard input");
        // An empty stream is refused here rather than being handed to one of the readers.
        if (spooled.size() == 0)
            return Fail(QStringLiteral("info"), QStringLiteral("standard input is empty"));
    } else if (const QString error = CheckInputFile(path); !error.isEmpty()) {
        return Fail(QStringLiteral("info"), error);
    }
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(
                QStringLiteral("info"),
                QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
        // Only the first eight bytes are read, to pick a reader; the file is closed again because
        // each reader opens the path itself.
        const QByteArray head = file.read(8);
        file.close();
        TDocument doc;
        QString kind;
        QString dataSource;
        // The tests run in order: the eight-byte signature selects a project file, then the file
        // name alone selects a legacy label, then the four-byte prefix TPF0 selects the binary
        // stream. Anything else is tried as the text form, and any exception from the readers
        // lands in the outer catch.
        if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) {
            app::ProjectContents contents;
            try {
                contents = app::ReadProjectFile(path);
            } catch (const app::UnsupportedProjectFormat&) {
                return Fail(QStringLiteral("info"),
                            QStringLiteral("the project file %1 is damaged (cut short or "
                                           "corrupt) and cannot be read")
                                .arg(name));
            }
            // The project keeps its document as text, which is loaded into the same TDocument the
            // other branches fill.
            LoadDocumentFromText(doc, contents.DocumentText);
            kind = QStringLiteral("Project file (version %1)").arg(contents.VersionText);
            dataSource = DescribeData(contents);
        } else if (app::IsLegacyLabelFileName(path)) {
            data::TDataTable table;
            // The table is reset before the import fills it, and the report collects what was read
            // besides the elements.
            table.Reset();
            app::TLegacyImportReport report;
            app::ImportLegacyLabel(doc, table, {}, path, &report);
            kind = QStringLiteral("Label of the previous version, imported as a new document");
            dataSource = DescribeLegacyData(report, table);
        } else if (head.startsWith("TPF0")) {
            LoadFromBinFile(doc, path);
            kind = QStringLiteral("Document stream, binary form");
        } else {
            LoadFromTextFile(doc, path);
            kind = QStringLiteral("Document stream, text form");
        }
        // dataSource stays empty for the two stream forms, which carry no data source.
        PrintOut(Describe(doc, kind) + dataSource);
        return kExitOk;
    } catch (const std::exception& error) {
        return Fail(QStringLiteral("info"),
                    QStringLiteral("%1: %2").arg(name, QString::fromUtf8(error.what())));
    }
}

} // namespace strellis::cli
