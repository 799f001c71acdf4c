#pragma once
// The point-and-click query builder behind the database dialog: a tree of tables and their
// fields with check states, the join, where and sort term grids, and the SELECT statement
// they make. Table and field names are written as quoted identifiers whenever they are not
// plain words, so no name can change the statement around it.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace strellis::data {

class TSqlBuilder {
public:
    // Check states of the tree's nodes.
    enum NodeState { nsTableSelected = 1, nsNotSelected = 2, nsSelected = 3, nsPartly = 4 };

    // One row of a term grid. Joins: left field, equate, right field, AND/OR. Where: field,
    // equate, criteria (free SQL text), AND/OR. Sort: Left = "ASC"/"DESC", Right = field.
    struct Term {
        QString Left;
        QString Equate;
        QString Right;
        QString AndOr;
        bool IsEmpty() const {
            return Left.trimmed().isEmpty() && Equate.trimmed().isEmpty() &&
                   Right.trimmed().isEmpty() && AndOr.trimmed().isEmpty();
        }
    };
    enum class Grid { Joins, Where, Sort };

    static constexpr const char* kSelectAllField = "* [Select all fields]";

    TSqlBuilder();

    // Rebuilds the tree: every table with its fields, all not selected; the grids keep their rows.
    void SetTables(const QVector<QPair<QString, QStringList>>& tables);
    int TableCount() const { return static_cast<int>(FTables.size()); }
    QString TableName(int table) const;
    // Field nodes of a table: 0 is the select-all pseudo-field, 1.. the fields.
    QStringList FieldNodes(int table) const;

    // Click on a node's check icon (field -1: the table node itself).
    void ClickNode(int table, int field = -1);
    int GetNodeStat(int table, int field = -1) const;
    void SetNodeStat(int table, int field, int state);

    bool Distinct = false;
    QVector<Term> Joins; // each grid starts with one empty row
    QVector<Term> Where;
    QVector<Term> Sort;

    // Dropping a field node (not the pseudo-field) onto a grid.
    void DropField(Grid grid, int table, int field);
    // Removes a grid row; the last remaining row is emptied instead.
    void DeleteRow(Grid grid, int row);
    // The joins page shows while more than one table is selected.
    bool JoinsVisible() const { return GetSelectedTabCount() > 1; }

    // "Table.Field" of every field of the selected tables.
    QStringList GetAvailableFields() const;
    // Field list entries of the SELECT line, in tree order.
    QStringList GetSelectedFields() const;
    int GetSelectedTabCount() const;
    // The statement, one clause per line, each line ended by CR LF.
    QString GetSQL() const;

    // What the term grids' cells may hold, for their pick lists: comparisons (a word
    // comparison such as LIKE is written with spaces around it; IS NULL takes no right side),
    // the links between terms and the sort orders.
    static QStringList Operators();
    static QStringList Connectives();
    static QStringList SortOrders();

    // A name as SQL: plain words as they stand, anything else in double quotes (doubled inside).
    static QString QuoteName(const QString& name);

private:
    struct TableNode {
        QString Name;
        QStringList Fields;
        bool Selected = false;
        int AllState = nsNotSelected;
        QVector<bool> FieldSelected;
    };
    QVector<Term>& GridRows(Grid grid);
    QString FieldName(int table, int field) const; // "Table.Field" as shown
    // A field as the grids show it, written as SQL (quoted when it names a known field).
    QString FieldSql(const QString& text) const;
    void RecomputeAll(TableNode& node);

    QVector<TableNode> FTables;
};

} // namespace strellis::data
