/*
 * Builds four sample label projects by name. For each one it sets the sheet geometry, adds text
 * and barcode graphs bound to columns of the project's own table, and fills that table from a CSV
 * file, from literal cells or from a generated sequence. BuildExample resets the project, runs one
 * builder, switches data to the inner table and binds record 1. It then puts every barcode back
 * into the box recorded by AddBarcode and paints once to a throwaway image. gBarcodeBoxes is
 * shared between AddBarcode and BuildExample and holds pointers only for the length of one build.
 */
#include "app/examples/example_projects.h"

#include "app/project/label_project.h"
#include "barcode/barcode_x.h"
#include "data/delimited_text.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/rect_shapes.h"
#include "model/text_graph.h"
#include "output/label_renderer.h"
#include "layout/page_options.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <vector>

#include <QDir>

namespace strellis::app {

namespace {

// Barcodes with the box they were laid out in: binding a record sizes a barcode to its
// symbol, so the finished example puts each back into its box and lets drawing fit the
// modules to it, as the editor does after a resize.
std::vector<std::pair<TBarcodeGraph*, QRectF>> gBarcodeBoxes;

// Writes sheet geometry in millimetres onto the document's page options, with automatic layout off
// so the given label size, gaps and counts are kept as they are rather than recalculated.
void SetSheet(TDocument& document, double paperW, double paperH, int cols, int rows, double labelW,
              double labelH, double marginLeft, double marginTop, double hGap, double vGap,
              TLabelShape shape, int paperType, const QString& paperName) {
    document.SetUnitType(Millimeter);
    // Set up on a copy and assigned back, as the label setup does, so that zero margins and
    // gaps survive saving.
    TPageOptions page;
    page.Assign(*document.PageOptions());
    page.SetAutoCalcLayout(false);
    // Custom paper is flagged only for kPaperUser; any other paper type is passed through
    // unchanged, with paperName as given.
    page.SetCustomPaper(paperType == kPaperUser);
    page.SetPaperType(static_cast<std::uint16_t>(paperType));
    page.SetPaperName(paperName);
    page.SetPaperWidth(paperW);
    page.SetPaperHeight(paperH);
    page.SetLabelShape(shape);
    page.SetLabelWidth(labelW);
    page.SetLabelHeight(labelH);
    page.SetMarginLeft(marginLeft);
    page.SetMarginTop(marginTop);
    // The right and bottom margins are whatever is left after the labels and gaps: for the address
    // sheet, 210 - 7.2 - 3*63.5 - 2*2.5 = 7.3 mm, and for the bottom, 297 - 15.15 - 7*38.1 = 15.15
    // mm.
    page.SetMarginRight(paperW - marginLeft - cols * labelW - (cols - 1) * hGap);
    page.SetMarginBottom(paperH - marginTop - rows * labelH - (rows - 1) * vGap);
    page.SetHorizGap(hGap);
    page.SetVertGap(vGap);
    page.SetCols(cols);
    page.SetRows(rows);
    document.PageOptions()->Assign(page);
}

// Adds a paragraph text graph at a box in label millimetres. With an empty column the value is
// fixed text; otherwise the value is only shown until a record is bound through the column named
// as the data expression.
TTextGraph* AddText(TDocument& document, double x, double y, double w, double h,
                    const QString& value, const QString& column = {}, int pointSize = 10,
                    bool bold = false) {
    auto* text = new TTextGraph();
    // The graph goes into the document before it is configured; AddText hands back the same
    // pointer for further changes.
    document.AddGraph(text);
    text->SetDrawStyle(ttParagraph);
    QFont font(QStringLiteral("DejaVu Sans"), pointSize);
    font.setBold(bold);
    text->SetFont(font);
    text->SetGraphBounds(true, x, y, w, h, 0);
    text->SetDataValue(value);
    if (!column.isEmpty()) {
        text->SetDataType(dtDataTable);
        text->SetDataExpression(column);
    }
    return text;
}

TBarcodeGraph* AddBarcode(TDocument& document, barcode::TBarcodeSymbology symbology, double x,
                          double y, double w, double h, const QString& value,
                          const QString& column = {}) {
    auto* code = new TBarcodeGraph();
    document.AddGraph(code);
    code->InitializeForInsertion(symbology);
    // The box is set both before and after the value, so whatever setting the value does to the
    // size, the barcode leaves here in the requested box.
    code->SetGraphBounds(true, x, y, w, h, 0);
    code->SetDataValue(value);
    code->SetGraphBounds(true, x, y, w, h, 0);
    // Recorded so BuildExample can restore this box after record binding has resized the barcode.
    gBarcodeBoxes.emplace_back(code, QRectF(x, y, w, h));
    if (!column.isEmpty()) {
        code->SetDataType(dtDataTable);
        code->SetDataExpression(column);
    }
    return code;
}

void BuildAddressLabels(TLabelProject& project, const QString& dataFolder) {
    TDocument& document = project.Document();
    // A4 sheet of 3 x 7 address labels, 63.5 x 38.1 mm.
    SetSheet(document, 210, 297, 3, 7, 63.5, 38.1, 7.2, 15.15, 2.5, 0, lsRoundRect, 9,
             QStringLiteral("A4"));
    // The Name line is larger and bold; the text boxes stack down the label 7 mm apart, within the
    // 38.1 mm label height.
    AddText(document, 4, 4, 55, 8, QStringLiteral("Name"), QStringLiteral("Name"), 11, true);
    AddText(document, 4, 13, 55, 7, QStringLiteral("Street"), QStringLiteral("Street"));
    AddText(document, 4, 20, 55, 7, QStringLiteral("City"), QStringLiteral("City"));
    AddText(document, 4, 27, 55, 7, QStringLiteral("Country"), QStringLiteral("Country"));
    // The address records come from addresses.csv in dataFolder instead of being typed in here.
    data::LoadDelimitedFile(QDir(dataFolder).filePath(QStringLiteral("addresses.csv")),
                            project.Table(), false);
}

void BuildShippingLabel(TLabelProject& project) {
    TDocument& document = project.Document();
    // One 4 x 6 inch label per page.
    SetSheet(document, 101.6, 152.4, 1, 1, 101.6, 152.4, 0, 0, 0, 0, lsRectangle, kPaperUser,
             QStringLiteral("4 x 6 in"));
    AddText(document, 5, 4, 90, 8, QStringLiteral("SHIP TO"), {}, 9, true);
    AddText(document, 5, 12, 90, 22, QStringLiteral("Consignee"), QStringLiteral("Consignee"), 11);
    AddText(document, 5, 40, 90, 6, QStringLiteral("(420) Ship to postal code"), {}, 8);
    // Both symbols keep their quiet zones (ten modules) inside the label, with modules of
    // about 0.5 to 0.7 mm as logistics labels take them.
    AddBarcode(document, barcode::bsGS1128, 20, 47, 61.6, 28, QStringLiteral("42012345"),
               QStringLiteral("PostalCode"))
        ->SetDataValue(QStringLiteral("(420)12345"));
    AddText(document, 5, 82, 90, 6, QStringLiteral("SSCC"), {}, 8);
    AddBarcode(document, barcode::bsSscc18, 10, 89, 81.6, 40, QStringLiteral("0037612345000000001"),
               QStringLiteral("SSCC"));
    // Column 0 and row 0 hold headers, so records are rows 1 and 2 and the three data columns are
    // 1 to 3; the four header entries match SetColCount(4).
    data::TDataTable& table = project.Table();
    table.SetColCount(4);
    table.SetRowCount(3);
    const QStringList headers{
        {}, QStringLiteral("Consignee"), QStringLiteral("PostalCode"), QStringLiteral("SSCC")};
    for (int c = 0; c < headers.size(); ++c)
        table.SetCell(c, 0, headers[c]);
    table.SetCell(1, 1, QStringLiteral("Northwind Traders, 12 Harbour Road, Portsmouth"));
    table.SetCell(2, 1, QStringLiteral("(420)12345"));
    table.SetCell(3, 1, QStringLiteral("0037612345000000001"));
    table.SetCell(1, 2, QStringLiteral("Contoso Ltd, 4 Mill Lane, Leeds"));
    table.SetCell(2, 2, QStringLiteral("(420)54321"));
    table.SetCell(3, 2, QStringLiteral("0037612345000000002"));
}

void BuildPriceLabels(TLabelProject& project) {
    TDocument& document = project.Document();
    // A4 sheet of 4 x 10 shelf labels, 48.5 x 25.4 mm.
    SetSheet(document, 210, 297, 4, 10, 48.5, 25.4, 8, 21.5, 0, 0, lsRectangle, 9,
             QStringLiteral("A4"));
    AddText(document, 2, 1, 44, 6, QStringLiteral("Product"), QStringLiteral("Product"), 8, true);
    AddText(document, 1, 8, 13, 7, QStringLiteral("Price"), QStringLiteral("Price"), 10, true);
    // Wide enough for modules of at least 0.264 mm (80 % magnification), which a 203 dpi
    // label printer draws as whole dots, with the quiet zones inside the label.
    AddBarcode(document, barcode::bsEan13, 15, 6.5, 31, 18, QStringLiteral("400638133393"),
               QStringLiteral("EAN"));
    data::TDataTable& table = project.Table();
    table.SetColCount(5);
    table.SetRowCount(4);
    const QStringList headers{{},
                              QStringLiteral("Product"),
                              QStringLiteral("Price"),
                              QStringLiteral("EAN"),
                              QStringLiteral("Qty")};
    for (int c = 0; c < headers.size(); ++c)
        table.SetCell(c, 0, headers[c]);
    const QStringList rows[] = {
        {QStringLiteral("Green tea 100 g"), QStringLiteral("3.49"), QStringLiteral("400638133393"),
         QStringLiteral("3")},
        {QStringLiteral("Oat biscuits"), QStringLiteral("2.19"), QStringLiteral("590123412345"),
         QStringLiteral("2")},
        {QStringLiteral("Olive oil 0.5 l"), QStringLiteral("6.95"), QStringLiteral("871234567890"),
         QStringLiteral("4")},
    };
    // Fills three records into rows 1 to 3 and columns 1 to 4, leaving the header row and column 0
    // as written above.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            table.SetCell(c + 1, r + 1, rows[r][c]);
    // QuantityCtrlCol points at column 4, which holds the Qty values.
    table.QuantityCtrlCol = 4;
}

void BuildAssetTags(TLabelProject& project) {
    TDocument& document = project.Document();
    // Letter sheet of 3 x 10 asset tags, 2.625 x 1 inch.
    SetSheet(document, 215.9, 279.4, 3, 10, 66.675, 25.4, 4.7625, 12.7, 3.175, 0, lsRoundRect, 1,
             QStringLiteral("Letter"));
    AddText(document, 3, 3, 38, 6, QStringLiteral("PROPERTY OF"), {}, 7);
    AddText(document, 3, 9, 38, 7, QStringLiteral("Tavik Labs"), {}, 10, true);
    AddText(document, 3, 16, 38, 7, QStringLiteral("Asset"), QStringLiteral("Asset"), 10);
    // Four modules of quiet zone all round stay inside the tag.
    AddBarcode(document, barcode::bsQRCode, 46.5, 4.7, 16, 16, QStringLiteral("A0001"),
               QStringLiteral("Asset"));
    data::TDataTable& table = project.Table();
    table.SetCell(1, 0, QStringLiteral("Asset"));
    // The cursor is put on the first record cell of the Asset column before the sequence is
    // filled.
    table.SetCurrent(1, 1);
    data::SequenceParameters sequence;
    sequence.From = 1;
    sequence.To = 30;
    // ToText is given as "0030" rather than "30", alongside the numeric To value of 30.
    sequence.ToText = QStringLiteral("0030");
    sequence.Prefix = QStringLiteral("TL-");
    table.FillSequence(sequence);
}

} // namespace

// Each name here is one BuildExample accepts, so adding an example means changing both functions.
QStringList ExampleNames() {
    return {QStringLiteral("address-labels"), QStringLiteral("shipping-label"),
            QStringLiteral("price-labels"), QStringLiteral("asset-tags")};
}

bool BuildExample(const QString& name, TLabelProject& project, const QString& dataFolder) {
    // The project is reset before the name is checked, so an unknown name still leaves the project
    // emptied and returns false.
    project.New();
    // Drops any boxes left over from an earlier build so that only this build's barcodes are
    // restored.
    gBarcodeBoxes.clear();
    if (name == QLatin1String("address-labels"))
        BuildAddressLabels(project, dataFolder);
    else if (name == QLatin1String("shipping-label"))
        BuildShippingLabel(project);
    else if (name == QLatin1String("price-labels"))
        BuildPriceLabels(project);
    else if (name == QLatin1String("asset-tags"))
        BuildAssetTags(project);
    else
        return false;
    project.SetDataFrom(data::dfInner);
    project.Table().SetCurrent(1, 1);
    // Binds record 1 into every data graph, which resizes the barcodes to their symbols.
    project.UpdateDataGraphs(1, QStringLiteral("1"));
    // Puts each barcode back into its laid-out box after binding, in the order the barcodes were
    // added.
    for (const auto& [code, box] : gBarcodeBoxes)
        code->SetGraphBounds(true, box.x(), box.y(), box.width(), box.height(), 0);
    // The painted image is thrown away; painting once makes the barcodes fit their modules to the
    // restored boxes. The inner scope ends the painter before the image goes.
    QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&scratch);
        PaintDocumentToCanvas(project.Document(), painter, 0, 0, 1.0f);
    }
    // The barcode pointers are not kept past the build.
    gBarcodeBoxes.clear();
    return true;
}

} // namespace strellis::app
