/*
 * Keeps the check states of a tree of tables and fields, plus three grids of terms, and turns them
 * into a SELECT statement. SetTables fills FTables. ClickNode, GetNodeStat and SetNodeStat read
 * and change a table's Selected flag, its select-all state and one flag per field, addressed by
 * table index and field node (-1 the table, 0 the pseudo-field, 1 and up the fields). DropField
 * writes "Table.Field" names into the Joins, Where and Sort rows and marks the table selected.
 * GetSQL reads all of this, and FieldSql with QuoteName writes names that match a known field as
 * quoted identifiers.
 */
#include "data/sources/sql_builder.h"

#include <QRegularExpression>

namespace strellis::data {

namespace {
// Every line of the statement GetSQL builds ends with this.
const QString kCrLf = QStringLiteral("\r\n");
}

// Each grid starts with one empty Term, and DeleteRow never removes the last one.
TSqlBuilder::TSqlBuilder() : Joins(1), Where(1), Sort(1) {}

void TSqlBuilder::SetTables(const QVector<QPair<QString, QStringList>>& tables) {
    FTables.clear();
    for (const auto& t : tables) {
        TableNode node;
        node.Name = t.first;
        node.Fields = t.second;
        // One flag per field; field node n reads index n - 1, since node 0 is the select-all
        // pseudo-field.
        node.FieldSelected = QVector<bool>(t.second.size(), false);
        FTables.append(node);
    }
}

QString TSqlBuilder::TableName(int table) const {
    return table >= 0 && table < FTables.size() ? FTables[table].Name : QString();
}

QStringList TSqlBuilder::FieldNodes(int table) const {
    if (table < 0 || table >= FTables.size())
        return {};
    // Node 0 is the pseudo-field, so field node n names Fields[n - 1].
    return QStringList{QString::fromLatin1(kSelectAllField)} + FTables[table].Fields;
}

void TSqlBuilder::RecomputeAll(TableNode& node) {
    // No flags set gives nsNotSelected, all set gives nsSelected, and anything else gives
    // nsPartly. For example, 2 of 3 set gives nsPartly. A table without fields counts 0 of 0 and
    // gets nsNotSelected.
    const qsizetype selected = node.FieldSelected.count(true);
    node.AllState = selected == 0                           ? nsNotSelected
                    : selected == node.FieldSelected.size() ? nsSelected
                                                            : nsPartly;
}

void TSqlBuilder::ClickNode(int table, int field) {
    if (table < 0 || table >= FTables.size())
        return;
    TableNode& node = FTables[table];
    // A click on the table node toggles the table, and all of its fields follow it.
    if (field < 0) {
        if (node.Selected) {
            node.Selected = false;
            node.AllState = nsNotSelected;
            node.FieldSelected.fill(false);
        } else {
            node.Selected = true;
            node.AllState = nsSelected;
            node.FieldSelected.fill(true);
        }
        return;
    }
    if (field == 0) {
        // Select-all turns every field on unless all are already on, so one click from nsPartly
        // selects all.
        const bool on = node.AllState != nsSelected;
        node.AllState = on ? nsSelected : nsNotSelected;
        node.FieldSelected.fill(on);
    } else if (field <= node.FieldSelected.size()) {
        node.FieldSelected[field - 1] = !node.FieldSelected[field - 1];
        RecomputeAll(node);
    }
    // Selecting any field also selects its table. Clearing fields never deselects it; only a click
    // on the table node does.
    if (node.AllState != nsNotSelected)
        node.Selected = true;
}

int TSqlBuilder::GetNodeStat(int table, int field) const {
    if (table < 0 || table >= FTables.size())
        return nsNotSelected;
    const TableNode& node = FTables[table];
    if (field < 0)
        return node.Selected ? nsTableSelected : nsNotSelected;
    if (field == 0)
        return node.AllState;
    // Field nodes out of range read as not selected.
    return field <= node.FieldSelected.size() && node.FieldSelected[field - 1] ? nsSelected
                                                                               : nsNotSelected;
}

void TSqlBuilder::SetNodeStat(int table, int field, int state) {
    if (table < 0 || table >= FTables.size())
        return;
    TableNode& node = FTables[table];
    // Unlike ClickNode, nothing cascades here: the table flag, the select-all state and the field
    // flags are each set alone.
    if (field < 0)
        node.Selected = state == nsTableSelected;
    else if (field == 0)
        node.AllState = state;
    else if (field <= node.FieldSelected.size())
        node.FieldSelected[field - 1] = state == nsSelected;
}

QVector<TSqlBuilder::Term>& TSqlBuilder::GridRows(Grid grid) {
    return grid == Grid::Joins ? Joins : grid == Grid::Where ? Where : Sort;
}

QString TSqlBuilder::FieldName(int table, int field) const {
    // There is no range check here; callers pass a valid table and a field node from 1 up.
    return FTables[table].Name + QLatin1Char('.') + FTables[table].Fields[field - 1];
}

void TSqlBuilder::DropField(Grid grid, int table, int field) {
    // The pseudo-field 0 and out-of-range nodes are not dropped.
    if (table < 0 || table >= FTables.size() || field < 1 || field > FTables[table].Fields.size())
        return;
    QVector<Term>& rows = GridRows(grid);
    // The grids are public members, so one may be empty; a row is added to write into.
    if (rows.isEmpty())
        rows.append(Term{});
    const QString name = FieldName(table, field);
    if (grid == Grid::Joins) {
        // A join row fills its left side first, then its right. Once both are set, the next drop
        // starts a new row. For example, dropping A.id and then B.aid gives one row A.id = B.aid.
        if (!rows.last().Left.isEmpty() && !rows.last().Right.isEmpty())
            rows.append(Term{});
        Term& row = rows.last();
        if (row.Left.isEmpty())
            row.Left = name;
        else if (row.Right.isEmpty())
            row.Right = name;
        if (row.Equate.isEmpty())
            row.Equate = QStringLiteral("=");
    } else {
        // Where and Sort take one field per row. A drop goes into the last row only while the
        // first row is empty; otherwise a new row is appended.
        if (!rows.first().IsEmpty())
            rows.append(Term{});
        Term& row = rows.last();
        if (grid == Grid::Where) {
            row.Left = name;
            row.Equate = QStringLiteral("=");
        } else {
            row.Right = name;
            // Sort rows hold the order in Left and the field in Right, and a drop starts as
            // ascending.
            row.Left = QStringLiteral("ASC");
        }
    }
    // The row before the new one gets AND when it has no connective, so GetSQL links the two
    // terms. Sort rows have no connective.
    if (grid != Grid::Sort && rows.size() > 1 && rows[rows.size() - 2].AndOr.isEmpty())
        rows[rows.size() - 2].AndOr = QStringLiteral("AND");
    // Dropping a field selects its table, so the table appears in FROM.
    FTables[table].Selected = true;
}

void TSqlBuilder::DeleteRow(Grid grid, int row) {
    QVector<Term>& rows = GridRows(grid);
    if (row < 0 || row >= rows.size())
        return;
    // The last row is blanked rather than removed, so each grid keeps at least one row.
    if (rows.size() == 1)
        rows[0] = Term{};
    else
        rows.removeAt(row);
}

QStringList TSqlBuilder::GetAvailableFields() const {
    QStringList fields;
    // Only selected tables offer their fields, as the same Table.Field names DropField writes.
    for (int t = 0; t < FTables.size(); ++t)
        if (FTables[t].Selected)
            for (int f = 1; f <= FTables[t].Fields.size(); ++f)
                fields.append(FieldName(t, f));
    return fields;
}

QStringList TSqlBuilder::GetSelectedFields() const {
    QStringList entries;
    for (const TableNode& node : FTables) {
        if (!node.Selected)
            continue;
        // A fully selected table becomes Table.*, and a partly selected one lists its chosen
        // fields. A table selected with no field chosen adds nothing here but still appears in
        // FROM.
        if (node.AllState == nsSelected) {
            entries.append(QuoteName(node.Name) + QStringLiteral(".* "));
        } else if (node.AllState == nsPartly) {
            for (int f = 0; f < node.Fields.size(); ++f)
                if (node.FieldSelected[f])
                    entries.append(QuoteName(node.Name) + QLatin1Char('.') +
                                   QuoteName(node.Fields[f]));
        }
    }
    return entries;
}

int TSqlBuilder::GetSelectedTabCount() const {
    int count = 0;
    for (const TableNode& node : FTables)
        count += node.Selected ? 1 : 0;
    return count;
}

QString TSqlBuilder::QuoteName(const QString& name) {
    // A name of letters, digits and underscores that does not start with a digit passes as it is.
    // Any other name is quoted: order date gives "order date", and a"b gives "a""b".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString quoted = name;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TSqlBuilder::FieldSql(const QString& text) const {
    // Trimmed text that matches a known Table.Field becomes its quoted form, so my table.id gives
    // "my table".id. Any other text passes on untouched, surrounding spaces included.
    const QString trimmed = text.trimmed();
    for (const TableNode& node : FTables)
        for (const QString& field : node.Fields)
            if (trimmed == node.Name + QLatin1Char('.') + field)
                return QuoteName(node.Name) + QLatin1Char('.') + QuoteName(field);
    return text; // typed by the user as SQL
}

QStringList TSqlBuilder::Operators() {
    return {QStringLiteral("="),          QStringLiteral("<>"),       QStringLiteral("<"),
            QStringLiteral("<="),         QStringLiteral(">"),        QStringLiteral(">="),
            QStringLiteral("LIKE"),       QStringLiteral("NOT LIKE"), QStringLiteral("IS NULL"),
            QStringLiteral("IS NOT NULL")};
}

QStringList TSqlBuilder::Connectives() {
    return {QStringLiteral("AND"), QStringLiteral("OR")};
}

QStringList TSqlBuilder::SortOrders() {
    return {QStringLiteral("ASC"), QStringLiteral("DESC")};
}

namespace {
// A comparison between its two sides: a word (LIKE, IS NULL) needs spaces to stay apart.
QString OperatorSql(const QString& equate, const QString& right) {
    const QString op = equate.trimmed();
    // Symbol operators such as <= are returned as typed, with no spaces added. A word operator
    // gets a leading space, plus a trailing one only when a right side follows. So IS NULL with
    // empty criteria gives " IS NULL", and LIKE with 'a%' gives " LIKE ".
    if (op.isEmpty() || !op.front().isLetter())
        return equate;
    return QLatin1Char(' ') + op + (right.trimmed().isEmpty() ? QString() : QStringLiteral(" "));
}
} // namespace

QString TSqlBuilder::GetSQL() const {
    QString sql = Distinct ? QStringLiteral("SELECT DISTINCT") : QStringLiteral("SELECT ");
    sql += QLatin1Char(' ') + GetSelectedFields().join(QStringLiteral(", ")) + QLatin1Char(' ') +
           kCrLf;
    QStringList tables;
    for (const TableNode& node : FTables)
        if (node.Selected)
            tables.append(QuoteName(node.Name));
    // Every selected table is listed, whether or not any of its fields are chosen.
    sql += QStringLiteral("FROM ") + tables.join(QStringLiteral(", ")) + kCrLf;

    // Writes each non-empty row as ( left op right ), followed by the row's connective unless it
    // is the grid's last row. With quoteRight, right sides are matched as field names (joins);
    // otherwise they pass as typed SQL (where criteria).
    auto terms = [this](const QVector<Term>& rows, bool quoteRight) {
        QString text;
        for (int r = 0; r < rows.size(); ++r) {
            const Term& row = rows[r];
            if (row.IsEmpty())
                continue;
            text += QStringLiteral(" (") + FieldSql(row.Left) + OperatorSql(row.Equate, row.Right) +
                    (quoteRight ? FieldSql(row.Right) : row.Right) + QStringLiteral(") ");
            if (r != rows.size() - 1)
                text += row.AndOr;
        }
        return text;
    };
    const QString joinText = terms(Joins, true);
    const QString whereText = terms(Where, false);
    // A grid whose rows are all empty gives blank text, so WHERE is written only when a join or
    // where term exists.
    const bool hasJoin = !joinText.trimmed().isEmpty();
    const bool hasWhere = !whereText.trimmed().isEmpty();
    if (hasJoin || hasWhere) {
        sql += QStringLiteral("WHERE (") + kCrLf;
        if (hasJoin)
            sql += joinText + kCrLf;
        // Join and where terms are linked with AND inside one WHERE ( ... ) block.
        if (hasJoin && hasWhere)
            sql += QStringLiteral(" AND ") + whereText + kCrLf;
        else if (hasWhere)
            sql += whereText + kCrLf;
        sql += QStringLiteral(")") + kCrLf;
    }
    // ORDER BY is written only while the first sort row holds something. Rows without a field are
    // skipped, and only DESC, in any letter case, is written out; ascending is left implicit.
    if (!Sort.isEmpty() && !Sort.first().IsEmpty()) {
        QStringList entries;
        for (const Term& row : Sort) {
            if (row.Right.trimmed().isEmpty())
                continue;
            entries.append(FieldSql(row.Right) +
                           (row.Left.trimmed().toUpper() == QLatin1String("DESC")
                                ? QStringLiteral(" DESC")
                                : QString()));
        }
        sql += QStringLiteral("ORDER BY ") + entries.join(QStringLiteral(", ")) + kCrLf;
    }
    return sql;
}

} // namespace strellis::data
