#pragma once
// Loading one record of the data table into the data elements of a document.

#include <QString>

#include <vector>

namespace strellis {
class TDataGraph;
class TDocument;
} // namespace strellis

namespace strellis::data {

class TDataTable;

// Copies record `row` into every data element (descending into groups): elements bound to a
// column take its cell ("#IDX#" becomes `copy`), date/time elements the current date or time;
// EAN/UPC barcodes with a bound add-on take its cell too. A missing column leaves the value.
void UpdateDataGraphs(TDocument& document, const TDataTable& table, int row, const QString& copy);

// The data elements of the document (descending into groups), in drawing order.
std::vector<TDataGraph*> DataElements(const TDocument& document);

// True when some data element of the document is bound to a column.
bool HasDataFromGrid(const TDocument& document);

// Text of a date/time function (FUN_DATE_MDY, ...) for the current moment; empty for an
// unknown name.
QString DateTimeFunctionValue(const QString& name);

} // namespace strellis::data
