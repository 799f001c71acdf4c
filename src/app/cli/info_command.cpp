// strellis info FILE: the element tree and page layout of a project or document file.
#include "app/cli/commands.h"
#include "app/project/project_file.h"
#include "barcode/barcode_x.h"
#include "model/barcode_graph.h"
#include "model/data_graph.h"
#include "model/document.h"
#include "model/graph.h"
#include "model/root_graph.h"
#include "model/stream/document_stream.h"
#include "output/layout/page_options.h"

#include <QFile>

#include <cmath>
#include <exception>

namespace strellis::cli {

namespace {

const char* const kUnitNames[] = {"Inch", "Millimeter", "Centimeter", "Pt", "Pixel"};
const char* const kUnitSuffixes[] = {"in", "mm", "mm", "pt", "px"};

QString UnitName(TUnitType unit) {
    return QString::fromLatin1(unit >= Inch && unit <= Pixel ? kUnitNames[unit] : "?");
}

QString UnitSuffix(TUnitType unit) {
    return QString::fromLatin1(unit >= Inch && unit <= Pixel ? kUnitSuffixes[unit] : "");
}

QString Number(double value) {
    // Zero margins and gaps are stored as a tiny positive value; show them as 0.
    return QString::number(std::abs(value) < 1e-9 ? 0.0 : value, 'g', 10);
}

// A text as one line: quoted, with line breaks and other controls shown as escapes.
QString Quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            out += QLatin1Char('\\') + ch;
        else if (ch.unicode() < 32)
            out += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out + QLatin1Char('"');
}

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
    if (const auto* barcode = dynamic_cast<const TBarcodeGraph*>(&graph);
        barcode && barcode->SuppDataType() == dtDataTable)
        line += QStringLiteral("  add-on bound to column ") + Quoted(barcode->SuppDataExpression());
    out += line + QLatin1Char('\n');
    for (const TGraph* member : graph.GetChildren())
        DescribeGraph(*member, level + 1, out);
}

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
    out += QStringLiteral("Labels: %1 x %2 %3, %4 rows x %5 columns, gaps %6 x %7, order %8\n")
               .arg(Number(page.LabelWidth()), Number(page.LabelHeight()), unit)
               .arg(page.Rows())
               .arg(page.Cols())
               .arg(Number(page.HorizGap()), Number(page.VertGap()),
                    OutputOrderIdent(page.OutputOrder()));
    if (!page.TemplateName().isEmpty())
        out +=
            QStringLiteral("Template: %1 / %2\n").arg(page.TemplateCategory(), page.TemplateName());
    const TRootGraph& root = *doc.GraphRoot();
    out += QStringLiteral("Elements: %1\n").arg(root.Graphs().Count());
    for (const TGraph* graph : root.GetChildren())
        DescribeGraph(*graph, 1, out);
    return out;
}

// The data source of a project and the size of its stored table.
QString DescribeData(const app::ProjectContents& contents) {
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
    case data::dfInner:
        break;
    }
    const data::TDataTable& table = contents.Table;
    QString out = QStringLiteral("Data: table in the project, %1 rows x %2 columns")
                      .arg(table.RowCount() - 1)
                      .arg(table.ColCount() - 1);
    if (contents.QuantityCtrlCol > 0)
        out += QStringLiteral(", quantity column %1 (%2)")
                   .arg(contents.QuantityCtrlCol)
                   .arg(Quoted(table.Cell(contents.QuantityCtrlCol, 0)));
    out += QStringLiteral("\nColumns: %1\n")
               .arg(table.GetDataColumns().mid(1).join(QStringLiteral(", ")));
    return out;
}

} // namespace

int RunInfo(const QStringList& args) {
    if (args.size() == 1 &&
        (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        PrintOut(QStringLiteral("Usage: strellis info FILE\n\n"
                                "Shows the page layout and the element tree of a project file\n"
                                "(.kzt7) or of a document stream file (binary or text form).\n"));
        return 0;
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        PrintErr(QStringLiteral("Usage: strellis info FILE\n"));
        return 2;
    }
    const QString path = args[0];
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                         .arg(path, file.errorString())
                                         .toStdString());
        const QByteArray head = file.read(8);
        file.close();
        TDocument doc;
        QString kind;
        QString dataSource;
        if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) {
            const app::ProjectContents contents = app::ReadProjectFile(path);
            LoadDocumentFromText(doc, contents.DocumentText);
            kind = QStringLiteral("Project file (version %1)").arg(contents.VersionText);
            dataSource = DescribeData(contents);
        } else if (head.startsWith("TPF0")) {
            LoadFromBinFile(doc, path);
            kind = QStringLiteral("Document stream, binary form");
        } else {
            LoadFromTextFile(doc, path);
            kind = QStringLiteral("Document stream, text form");
        }
        PrintOut(Describe(doc, kind) + dataSource);
        return 0;
    } catch (const std::exception& error) {
        PrintErr(QStringLiteral("strellis info: %1\n").arg(QString::fromUtf8(error.what())));
        return 1;
    }
}

} // namespace strellis::cli
