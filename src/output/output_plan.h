#pragma once
// Which label goes into which cell: the quantity expansion of the data table, the three
// output modes and the page arithmetic shared by printing, preview and export.

#include <QList>
#include <QString>
#include <QStringList>

namespace strellis::data {
class TDataTable;
}

namespace strellis::output {

// The plan entries of rows from..to (-1, -1 for all rows): "r" draws row r, "r,k" draws row r
// as its k-th copy, "-1" leaves a cell empty.
QStringList GetQtyCtrlRows(const data::TDataTable& table, int quantityCol, int from, int to);

// One parsed plan entry: Row <= 0 means an empty cell.
struct PlanEntry {
    int Row = 1;
    QString Copy = QStringLiteral("1");
};
PlanEntry ParsePlanEntry(const QString& entry);

enum class OutputMode {
    IdenticalCopies, // the current row, Quantity times
    AllRows,
    RowRange,
};

struct OutputRequest {
    OutputMode Mode = OutputMode::IdenticalCopies;
    int Quantity = 1;
    int From = 1;
    int To = 1;
    int Start = 1; // first cell of the first page (1-based)
};

// Labels a job may hold: room is left so that start cell + count stays an int.
inline constexpr int kMaxPlanLabels = 2147483647 - 65536;

// The resolved job. The plan is walked lazily: rows and their copies are counted, not listed,
// so its memory depends on the number of rows, never on the quantities.
struct OutputPlan {
    OutputMode Mode = OutputMode::IdenticalCopies;
    int Count = 0;    // labels of the job (cells filled or left empty), at most kMaxPlanLabels
    qint64 Total = 0; // labels the request asked for, before that limit
    // Rows whose quantity cell is not a whole number (drawn once) or is negative (cells left
    // empty), in table order.
    QList<int> NonNumericQuantityRows;
    QList<int> NegativeQuantityRows;

    // The entry drawn in the i-th label cell of the job (0-based). In IdenticalCopies mode
    // every label is the current row with copy number "1"; outside the plan Row is 0.
    PlanEntry EntryAt(int index, int currentRow) const;

    // Without a quantity column: rows FirstRow, FirstRow + 1, ... one label each.
    int FirstRow = 1;
    // With one: a run of cells per row, ending (exclusive) at RunEnds[i]; RunQuantities[i] > 0
    // draws row RunRows[i] as copies 1..n, < 0 leaves the cells empty.
    bool PerRowQuantity = false;
    QList<qint64> RunEnds;
    QList<int> RunRows;
    QList<int> RunQuantities;
};

OutputPlan MakeOutputPlan(const OutputRequest& request, const data::TDataTable& table,
                          int quantityCol);

// Pages a job of `count` labels needs when it starts at cell `start` (1-based) on sheets of
// `perPage` cells; a job of no labels still has one page.
int PageCount(int start, int count, int perPage);

// Replaces every "%p%" (any case) with the page number.
QString WithPageNumber(const QString& text, int page);

} // namespace strellis::output
