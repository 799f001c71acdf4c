/*
 * Copies one record of a data table into a document's data elements and reports whether any
 * element is bound to the table. DataElements flattens the graph tree into its data elements.
 * UpdateDataGraphs then walks them: a bound element finds its cell by matching its expression
 * against the header row, and a date/time element gets text from DateTimeFormatPattern and
 * FormatMoment. EAN/UPC barcodes with a bound add-on take it from the same row.
 */
#include "data/binding.h"

#include "barcode/barcode_x.h"
#include "data/data_table.h"
#include "model/barcode_graph.h"
#include "model/data_graph.h"
#include "model/document.h"

#include <QDateTime>

namespace strellis::data {

namespace {

// Our own pattern letters: mm month, dd day, yyyy year, hh hour, nn minute, ss second.
QString FormatMoment(const QString& pattern, const QDateTime& now) {
    const QDate date = now.date();
    const QTime time = now.time();
    QString text = pattern;
    text.replace(QLatin1String("yyyy"), QString::number(date.year()).rightJustified(4, '0'));
    text.replace(QLatin1String("mm"), QString::number(date.month()).rightJustified(2, '0'));
    text.replace(QLatin1String("dd"), QString::number(date.day()).rightJustified(2, '0'));
    text.replace(QLatin1String("hh"), QString::number(time.hour()).rightJustified(2, '0'));
    text.replace(QLatin1String("nn"), QString::number(time.minute()).rightJustified(2, '0'));
    text.replace(QLatin1String("ss"), QString::number(time.second()).rightJustified(2, '0'));
    return text;
}

bool IsEanUpc(barcode::TBarcodeSymbology symbology) {
    return symbology == barcode::bsUpcA || symbology == barcode::bsUpcE ||
           symbology == barcode::bsEan8 || symbology == barcode::bsEan13 ||
           symbology == barcode::bsIsbn;
}

} // namespace

std::vector<TDataGraph*> DataElements(const TDocument& document) {
    std::vector<TGraph*> graphs;
    // GetAllChildDataGraphs fills the list; only entries that are TDataGraph objects are kept, in
    // the list's order.
    document.GraphRoot()->GetAllChildDataGraphs(&graphs);
    std::vector<TDataGraph*> elements;
    for (TGraph* graph : graphs)
        if (auto* data = dynamic_cast<TDataGraph*>(graph))
            elements.push_back(data);
    return elements;
}

QString DateTimeFunctionValue(const QString& name) {
    const QString pattern = DateTimeFormatPattern(name.trimmed());
    if (pattern.isEmpty())
        return {};
    return FormatMoment(pattern, QDateTime::currentDateTime());
}

void UpdateDataGraphs(TDocument& document, const TDataTable& table, int row, const QString& copy) {
    for (TDataGraph* element : DataElements(document)) {
        switch (element->DataType()) {
        case dtDataTable: {
            // Column 0 is never matched. A header found only there, or not found at all (-1),
            // leaves the element's value as it was.
            const int col = table.ColumnOfHeader(element->DataExpression());
            if (col > 0) {
                element->SetDataValue(table.Cell(col, row));
                // The marker is tested after the cell is copied, so a cell holding exactly "#IDX#"
                // ends up as copy.
                if (element->GetDataValue() == QLatin1String("#IDX#"))
                    element->SetDataValue(copy);
            }
            break;
        }
        case dtScript:
            if (!element->DataExpression().trimmed().isEmpty()) {
                // An expression that names no date/time function gives empty text, which leaves
                // the value unchanged.
                const QString value = DateTimeFunctionValue(element->DataExpression());
                if (!value.isEmpty())
                    element->SetDataValue(value);
            }
            break;
        case dtConstant:
            break;
        }
        if (auto* barcode = dynamic_cast<TBarcodeGraph*>(element)) {
            // The add-on is filled only for these symbologies, when a supplement is set and the
            // add-on has its own table binding; its header is matched the same way, with column 0
            // excluded.
            if (IsEanUpc(barcode->BarCode().Symbology()) &&
                barcode->BarCode().EanUpcSupplement() != barcode::spNone &&
                barcode->SuppDataType() == dtDataTable) {
                const int col = table.ColumnOfHeader(barcode->SuppDataExpression());
                if (col > 0)
                    barcode->SetSuppDataValue(table.Cell(col, row));
            }
        }
    }
}

bool HasDataFromGrid(const TDocument& document) {
    for (TDataGraph* element : DataElements(document))
        if (element->DataType() == dtDataTable)
            return true;
    return false;
}

} // namespace strellis::data
