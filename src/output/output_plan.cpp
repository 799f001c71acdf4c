#include "output/output_plan.h"

#include "data/data_table.h"

#include <algorithm>

namespace strellis::output {

QStringList GetQtyCtrlRows(const data::TDataTable& table, int quantityCol, int from, int to) {
    const int last = table.RowCount() - 1;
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
    result.Row = ok ? row : 1;
    if (parts.size() > 1)
        result.Copy = parts[1];
    return result;
}

PlanEntry OutputPlan::EntryAt(int index, int currentRow) const {
    if (Mode == OutputMode::IdenticalCopies)
        return PlanEntry{currentRow, QStringLiteral("1")};
    if (index < 0 || index >= Entries.size())
        return PlanEntry{0, QStringLiteral("1")};
    return ParsePlanEntry(Entries[index]);
}

OutputPlan MakeOutputPlan(const OutputRequest& request, const data::TDataTable& table,
                          int quantityCol) {
    OutputPlan plan;
    plan.Mode = request.Mode;
    switch (request.Mode) {
    case OutputMode::IdenticalCopies:
        plan.Count = std::max(request.Quantity, 0);
        break;
    case OutputMode::AllRows:
        plan.Entries = GetQtyCtrlRows(table, quantityCol, -1, -1);
        plan.Count = static_cast<int>(plan.Entries.size());
        break;
    case OutputMode::RowRange:
        plan.Entries = GetQtyCtrlRows(table, quantityCol, request.From, request.To);
        plan.Count = static_cast<int>(plan.Entries.size());
        break;
    }
    return plan;
}

int PageCount(int start, int count, int perPage) {
    if (perPage <= 0)
        return 1;
    const qint64 cells = static_cast<qint64>(std::max(start, 1)) - 1 + std::max(count, 0);
    return static_cast<int>(std::max<qint64>(1, (cells + perPage - 1) / perPage));
}

QString WithPageNumber(const QString& text, int page) {
    QString result = text;
    result.replace(QStringLiteral("%p%"), QString::number(page), Qt::CaseInsensitive);
    return result;
}

} // namespace strellis::output
