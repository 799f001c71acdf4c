/*
 * Turns an output request and the data table into a plan of label cells, and answers which record
 * and copy fills each cell. MakeOutputPlan counts each row's quantity into runs with running end
 * totals, so EntryAt finds a cell's row by binary search instead of listing every copy.
 * GetQtyCtrlRows instead spells out every entry as text, which ParsePlanEntry reads back. Both
 * widen a bad row range the same way.
 */
#include "output/output_plan.h"

#include "data/data_table.h"

#include <algorithm>

namespace strellis::output {

QStringList GetQtyCtrlRows(const data::TDataTable& table, int quantityCol, int from, int to) {
    const int last = table.RowCount() - 1;
    // A start of 0 or below, a reversed range, or an end past the last row falls back to rows
    // 1..last; e.g. from 3, to 99 on 10 table rows gives rows 1..9.
    const int first = (from <= 0 || to < from || to > last) ? 1 : from;
    const int end = (to <= 0 || to < from || to > last) ? last : to;
    QStringList entries;
    for (int r = first; r <= end; ++r) {
        if (quantityCol < 0) {
            entries.append(QString::number(r));
            continue;
        }
        const QString cell = table.Cell(quantityCol, r).trimmed();
        if (cell.isEmpty())
            continue;
        bool ok = false;
        int n = cell.toInt(&ok);
        if (!ok)
            n = 1;
        // A positive quantity n adds n copies "r,1".."r,n"; a negative one adds none here but -n
        // empty cells below.
        for (int k = 1; k <= n; ++k)
            entries.append(QStringLiteral("%1,%2").arg(r).arg(k));
        for (int k = 0; k < -static_cast<qint64>(n); ++k)
            entries.append(QStringLiteral("-1"));
    }
    return entries;
}

PlanEntry ParsePlanEntry(const QString& entry) {
    const QStringList parts = entry.split(QLatin1Char(','));
    PlanEntry result;
    bool ok = false;
    const int row = parts.value(0).trimmed().toInt(&ok);
    // An unreadable row number becomes row 1.
    result.Row = ok ? row : 1;
    if (parts.size() > 1)
        result.Copy = parts[1];
    return result;
}

PlanEntry OutputPlan::EntryAt(int index, int currentRow) const {
    if (Mode == OutputMode::IdenticalCopies)
        return PlanEntry{currentRow, QStringLiteral("1")};
    if (index < 0 || index >= Count)
        return PlanEntry{0, QStringLiteral("1")};
    if (!PerRowQuantity)
        return PlanEntry{FirstRow + index, QStringLiteral("1")};
    // Finds the first run ending after the index. E.g. quantities 2, -1, 3 on rows 4, 5, 6 give
    // RunEnds 2, 3, 6, and index 4 falls in the third run (start 3), so row 6, copy "2".
    const auto run = std::upper_bound(RunEnds.cbegin(), RunEnds.cend(), qint64(index));
    if (run == RunEnds.cend())
        return PlanEntry{0, QStringLiteral("1")};
    const auto i = run - RunEnds.cbegin();
    if (RunQuantities[i] < 0)
        return PlanEntry{-1, QStringLiteral("1")};
    const qint64 runStart = i == 0 ? 0 : RunEnds[i - 1];
    return PlanEntry{RunRows[i], QString::number(index - runStart + 1)};
}

namespace {

// The rows from..to after the widening rules of GetQtyCtrlRows, counted into the plan.
void CountRows(OutputPlan& plan, const data::TDataTable& table, int quantityCol, int from, int to) {
    const int last = table.RowCount() - 1;
    const int first = (from <= 0 || to < from || to > last) ? 1 : from;
    const int end = (to <= 0 || to < from || to > last) ? last : to;
    plan.FirstRow = first;
    if (quantityCol < 0) {
        plan.Total = std::max(end - first + 1, 0);
        return;
    }
    plan.PerRowQuantity = true;
    qint64 total = 0;
    for (int r = first; r <= end; ++r) {
        const QString cell = table.Cell(quantityCol, r).trimmed();
        if (cell.isEmpty())
            continue;
        bool ok = false;
        qint64 n = cell.toLongLong(&ok);
        // Text or a value outside int range counts as one copy and is reported.
        if (!ok || n < -2147483647 || n > 2147483647) {
            n = 1;
            plan.NonNumericQuantityRows.append(r);
        } else if (n < 0) {
            plan.NegativeQuantityRows.append(r);
        }
        // A zero quantity makes no run, so its row takes no cells.
        if (n == 0)
            continue;
        // A negative quantity still occupies its absolute number of cells, left empty.
        total += n < 0 ? -n : n;
        plan.RunEnds.append(total);
        plan.RunRows.append(r);
        plan.RunQuantities.append(static_cast<int>(n));
    }
    plan.Total = total;
}

} // namespace

OutputPlan MakeOutputPlan(const OutputRequest& request, const data::TDataTable& table,
                          int quantityCol) {
    OutputPlan plan;
    plan.Mode = request.Mode;
    switch (request.Mode) {
    case OutputMode::IdenticalCopies:
        plan.Total = std::max(request.Quantity, 0);
        break;
    case OutputMode::AllRows:
        CountRows(plan, table, quantityCol, -1, -1);
        break;
    case OutputMode::RowRange:
        CountRows(plan, table, quantityCol, request.From, request.To);
        break;
    }
    // Total keeps the asked-for count.
    plan.Count = static_cast<int>(std::min<qint64>(plan.Total, kMaxPlanLabels));
    return plan;
}

int PageCount(int start, int count, int perPage) {
    if (perPage <= 0)
        return 1;
    // The start cell's offset counts as occupied cells: start 3, count 10, 4 per page gives 12
    // cells, so 3 pages.
    const qint64 cells = static_cast<qint64>(std::max(start, 1)) - 1 + std::max(count, 0);
    return static_cast<int>(std::max<qint64>(1, (cells + perPage - 1) / perPage));
}

QString WithPageNumber(const QString& text, int page) {
    QString result = text;
    result.replace(QStringLiteral("%p%"), QString::number(page), Qt::CaseInsensitive);
    return result;
}

} // namespace strellis::output
