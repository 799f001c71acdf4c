/*
 * Hosts the query builder dialog: a tree of the connected database's tables and fields, three term
 * grids for joins, where and sort, and a result area holding the statement memo and a read-only
 * preview grid. All query state lives in FBuilder, and the tree and grids only show it;
 * RefreshChecks and RefreshGrids redraw them from the builder after each change. Cell edits write
 * back through OnCellEdited, with FFilling muting that path while the grids are refilled. Connect
 * opens a DatabaseSession with the password provider and loads every table's fields into the
 * builder. RunSQL needs that session and runs the memo's text into FPreview.
 */
#include "design/datapage/sql_maker_dialog.h"

#include "data/sources/database_source.h"
#include "design/widgets/data_table_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace strellis::design {

using Grid = data::TSqlBuilder::Grid;
using Term = data::TSqlBuilder::Term;

namespace {

// Cells that take one of a list of values edit through a pick list of them; other cells
// (criteria) are typed.
class TPickListDelegate : public QStyledItemDelegate {
public:
    // The choices function is called on each edit, so the pick lists follow the builder's current
    // tables and fields.
    TPickListDelegate(std::function<QStringList(int column)> choices, QObject* parent)
        : QStyledItemDelegate(parent), FChoices(std::move(choices)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // An empty list falls back to the default line editor, so the cell can be typed freely.
        const QStringList choices = FChoices(index.column());
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("CBox_Choice"));
        box->addItems(choices);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Matching is case-insensitive (MatchFixedString) on the trimmed cell text; a value
            // not in the list makes findText return -1, and the first choice is selected instead.
            const int at =
                box->findText(index.data(Qt::EditRole).toString().trimmed(), Qt::MatchFixedString);
            box->setCurrentIndex(std::max(at, 0));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::function<QStringList(int column)> FChoices;
};

// Creates an empty term grid with one column per header; its rows come only from RefreshGrids.
QTableWidget* NewTermGrid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* grid = new QTableWidget(0, headers.size(), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Cells of a term in grid column order.
QStringList TermCells(Grid grid, const Term& term) {
    // Sort terms have two columns: Left holds the order (ASC/DESC, per the header and CellChoices)
    // and Right holds the field. The other grids use four columns.
    if (grid == Grid::Sort)
        return {term.Left, term.Right};
    return {term.Left, term.Equate, term.Right, term.AndOr};
}

void SetTermCell(Grid grid, Term& term, int column, const QString& text) {
    if (grid == Grid::Sort) {
        (column == 0 ? term.Left : term.Right) = text;
        return;
    }
    QString* cells[] = {&term.Left, &term.Equate, &term.Right, &term.AndOr};
    // Columns outside 0..3 are ignored.
    if (column >= 0 && column < 4)
        *cells[column] = text;
}

// Maps a builder node state to a tree check: a selected table or field is checked, a partly chosen
// table is partly checked, and anything else is unchecked.
Qt::CheckState CheckOf(int state) {
    switch (state) {
    case data::TSqlBuilder::nsTableSelected:
    case data::TSqlBuilder::nsSelected:
        return Qt::Checked;
    case data::TSqlBuilder::nsPartly:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

} // namespace

TForm_SQLMaker::TForm_SQLMaker(const data::PasswordProvider& password, QWidget* parent)
    : QDialog(parent), FPassword(password) {
    setObjectName(QStringLiteral("Form_SQLMaker"));
    setWindowTitle(QStringLiteral("SQL Maker"));
    setModal(true);
    resize(820, 560);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);

    FTree = new QTreeWidget(splitter);
    FTree->setObjectName(QStringLiteral("Tree_Tabels"));
    FTree->setHeaderHidden(true);
    connect(FTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OnTreeClicked(item); });
    connect(FTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnTreeDoubleClicked(item); });

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    FDistinct = new QCheckBox(QStringLiteral("DISTINCT"), right);
    FDistinct->setObjectName(QStringLiteral("CHK_DISTINCT"));
    // The box writes straight into the builder; nothing here sets the box back from the builder.
    connect(FDistinct, &QCheckBox::toggled, this, [this](bool on) { FBuilder.Distinct = on; });
    rightLayout->addWidget(FDistinct);

    FTerms = new QTabWidget(right);
    FTerms->setObjectName(QStringLiteral("Pages_Terms"));
    FJoins = NewTermGrid(FTerms, "lbJoins",
                         {QStringLiteral("Left Field"), QStringLiteral("Equate"),
                          QStringLiteral("Right Field"), QStringLiteral("AND/OR")});
    FWhere = NewTermGrid(FTerms, "lbWhere",
                         {QStringLiteral("Field"), QStringLiteral("Equate"),
                          QStringLiteral("Criteria"), QStringLiteral("AND/OR")});
    FSort = NewTermGrid(FTerms, "lbSort", {QStringLiteral("ASC/DESC"), QStringLiteral("Field")});
    FTerms->addTab(FJoins, QStringLiteral("JOINS"));
    FTerms->addTab(FWhere, QStringLiteral("WHERE"));
    FTerms->addTab(FSort, QStringLiteral("SORTING"));
    // Each grid gets its own edit hook and pick-list delegate, both capturing which grid they
    // serve; the delegate is parented to that grid.
    for (Grid grid : {Grid::Joins, Grid::Where, Grid::Sort}) {
        connect(GridWidget(grid), &QTableWidget::cellChanged, this,
                [this, grid](int row, int column) { OnCellEdited(grid, row, column); });
        GridWidget(grid)->setItemDelegate(new TPickListDelegate(
            [this, grid](int column) { return CellChoices(grid, column); }, GridWidget(grid)));
    }
    rightLayout->addWidget(FTerms, 1);

    auto* termButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add"), right);
    add->setObjectName(QStringLiteral("Btn_Add"));
    auto* del = new QPushButton(QStringLiteral("Delete"), right);
    del->setObjectName(QStringLiteral("Btn_Del"));
    termButtons->addWidget(add);
    termButtons->addWidget(del);
    termButtons->addStretch();
    rightLayout->addLayout(termButtons);
    connect(add, &QPushButton::clicked, this, &TForm_SQLMaker::AddRow);
    connect(del, &QPushButton::clicked, this, &TForm_SQLMaker::DeleteRow);

    FResult = new QTabWidget(right);
    FResult->setObjectName(QStringLiteral("Pages_Result"));
    FMemo = new QPlainTextEdit(FResult);
    FMemo->setObjectName(QStringLiteral("Memo_SQL"));
    FPreviewView = new QTableView(FResult);
    FPreviewView->setObjectName(QStringLiteral("Grid_Preview"));
    // The preview model reads FPreview in place, so RunSQL only has to refill that table and call
    // Reload.
    FPreviewModel = new TDataTableModel(TDataTableModel::ReadOnly, this);
    FPreview.Editable = false;
    FPreviewModel->SetTable(&FPreview);
    FPreviewView->setModel(FPreviewModel);
    FResult->addTab(FMemo, QStringLiteral("SQL"));
    FResult->addTab(FPreviewView, QStringLiteral("Browse Preview"));
    rightLayout->addWidget(FResult, 1);
    splitter->setStretchFactor(1, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* connectButton = button("Btn_Connect", QStringLiteral("Connect"));
    QPushButton* build = button("Btn_GetSql", QStringLiteral("Build SQL"));
    QPushButton* run = button("Btn_RunSQL", QStringLiteral("Test SQL"));
    buttons->addStretch();
    QPushButton* ok = button("Btn_OK", QStringLiteral("OK"));
    QPushButton* cancel = button("Btn_Cancel", QStringLiteral("Cancel"));
    ok->setDefault(true);
    layout->addLayout(buttons);
    connect(build, &QPushButton::clicked, this, [this] { FMemo->setPlainText(GetSQL()); });
    connect(run, &QPushButton::clicked, this, [this] { RunSQL(); });
    connect(ok, &QPushButton::clicked, this, &TForm_SQLMaker::accept);
    connect(cancel, &QPushButton::clicked, this, &TForm_SQLMaker::reject);
    // Without a ChooseConnection function the button does nothing; an empty answer counts as
    // cancelled and leaves the current session open.
    connect(connectButton, &QPushButton::clicked, this, [this] {
        if (!ChooseConnection)
            return;
        const QString connection = ChooseConnection(FConnection);
        if (!connection.isEmpty())
            Connect(connection);
    });
    // Draws the three grids, still empty, before any connection exists.
    RefreshGrids();
}

TForm_SQLMaker::~TForm_SQLMaker() = default;

bool TForm_SQLMaker::Connect(const QString& connection) {
    // The old session and connection are dropped first, so a failed attempt leaves the dialog
    // unconnected rather than still on the previous database.
    FSession.reset();
    FConnection.clear();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Every table's field list is read before the builder sees any of them, and the session is
        // kept only after all reads succeed; an exception from any read goes to the catch below.
        auto session = std::make_unique<data::DatabaseSession>(connection, FPassword);
        QVector<QPair<QString, QStringList>> tables;
        for (const QString& table : session->Tables())
            tables.append({table, session->Fields(table)});
        QApplication::restoreOverrideCursor();
        FBuilder.SetTables(tables);
        FSession = std::move(session);
        FConnection = connection;
    } catch (const std::exception& e) {
        // The wait cursor is pushed before any call that can throw, so it is restored on this path
        // too.
        QApplication::restoreOverrideCursor();
        // On failure the builder gets an empty table list and the tree is cleared to match before
        // the error text is shown.
        FBuilder.SetTables({});
        RebuildTree();
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
        return false;
    }
    RebuildTree();
    return true;
}

QString TForm_SQLMaker::SQL() const {
    return FMemo->toPlainText();
}
void TForm_SQLMaker::SetSQL(const QString& sql) {
    FMemo->setPlainText(sql);
}
QString TForm_SQLMaker::GetSQL() {
    return FBuilder.GetSQL();
}

bool TForm_SQLMaker::RunSQL() {
    const QString sql = FMemo->toPlainText().trimmed();
    // Nothing runs without statement text or an open session; the method returns false then,
    // without a message.
    if (sql.isEmpty() || !FSession)
        return false;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FSession->LoadQuery(sql, FPreview);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
        return false;
    }
    // Editable is set to false again after each load, keeping the preview rows read-only whatever
    // the load left in the table; the preview tab is then brought forward.
    FPreview.Editable = false;
    FPreviewModel->Reload();
    FResult->setCurrentWidget(FPreviewView);
    return true;
}

void TForm_SQLMaker::accept() {
    // OK with a blank memo first builds the statement from the builder, so SQL() afterwards
    // returns that built text.
    if (FMemo->toPlainText().trimmed().isEmpty())
        FMemo->setPlainText(GetSQL());
    QDialog::accept();
}

void TForm_SQLMaker::RebuildTree() {
    // Tree items are recreated from the builder's tables by position; the click handlers pass
    // those item positions back to the builder as table and field indexes.
    FTree->clear();
    for (int t = 0; t < FBuilder.TableCount(); ++t) {
        auto* table = new QTreeWidgetItem(FTree, {FBuilder.TableName(t)});
        for (const QString& field : FBuilder.FieldNodes(t))
            new QTreeWidgetItem(table, {field});
    }
    RefreshChecks();
}

void TForm_SQLMaker::RefreshChecks() {
    for (int t = 0; t < FTree->topLevelItemCount(); ++t) {
        QTreeWidgetItem* table = FTree->topLevelItem(t);
        // Check marks come only from the builder's node states, so after any click the tree shows
        // what the builder decided rather than the toggle the click made.
        table->setCheckState(0, CheckOf(FBuilder.GetNodeStat(t)));
        for (int f = 0; f < table->childCount(); ++f)
            table->child(f)->setCheckState(0, CheckOf(FBuilder.GetNodeStat(t, f)));
    }
    // The joins page only means something with more than one table.
    FTerms->setTabVisible(0, FBuilder.JoinsVisible());
}

void TForm_SQLMaker::OnTreeClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    QTreeWidgetItem* parent = item->parent();
    if (!parent) {
        const int t = FTree->indexOfTopLevelItem(item);
        // The builder decides what a table click means; the item is expanded only when the click
        // leaves the table fully selected.
        FBuilder.ClickNode(t);
        if (FBuilder.GetNodeStat(t) == data::TSqlBuilder::nsTableSelected)
            item->setExpanded(true);
    } else {
        FBuilder.ClickNode(FTree->indexOfTopLevelItem(parent), parent->indexOfChild(item));
    }
    RefreshChecks();
}

void TForm_SQLMaker::OnTreeDoubleClicked(QTreeWidgetItem* item) {
    // A double-clicked field goes into the term grid on show, as a drop would.
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    // Double-clicks on a table, and on the first child of a table, are ignored.
    if (!parent || parent->indexOfChild(item) == 0)
        return;
    // The field is dropped into the grid whose tab is showing, as VisibleGrid reports it.
    FBuilder.DropField(VisibleGrid(), FTree->indexOfTopLevelItem(parent),
                       parent->indexOfChild(item));
    RefreshChecks();
    RefreshGrids();
}

QStringList TForm_SQLMaker::CellChoices(Grid grid, int column) const {
    if (grid == Grid::Sort)
        return column == 0 ? data::TSqlBuilder::SortOrders() : FBuilder.GetAvailableFields();
    switch (column) {
    case 0:
        return FBuilder.GetAvailableFields();
    case 1:
        // Joins offer only the six comparison signs; the where grid offers the builder's full
        // operator list.
        return grid == Grid::Joins
                   ? QStringList{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                 QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")}
                   : data::TSqlBuilder::Operators();
    case 2:
        // A join's right side is a field; a criterion is typed.
        return grid == Grid::Joins ? FBuilder.GetAvailableFields() : QStringList();
    default:
        // Column 3, and any column beyond it, holds the AND/OR connective.
        return data::TSqlBuilder::Connectives();
    }
}

QTableWidget* TForm_SQLMaker::GridWidget(Grid grid) const {
    switch (grid) {
    case Grid::Joins:
        return FJoins;
    case Grid::Where:
        return FWhere;
    // Grid::Sort and any other value give the sort grid.
    default:
        return FSort;
    }
}

Grid TForm_SQLMaker::VisibleGrid() const {
    QWidget* page = FTerms->currentWidget();
    // The joins page counts only while the builder shows it; if a hidden joins tab is still
    // current, the answer falls back to Where.
    if (page == FJoins && FBuilder.JoinsVisible())
        return Grid::Joins;
    return page == FSort ? Grid::Sort : Grid::Where;
}

void TForm_SQLMaker::RefreshGrids() {
    // FFilling stops the cellChanged signals raised by setItem from writing half-filled cells back
    // into the builder.
    FFilling = true;
    for (Grid grid : {Grid::Joins, Grid::Where, Grid::Sort}) {
        const QVector<Term>& rows = grid == Grid::Joins   ? FBuilder.Joins
                                    : grid == Grid::Where ? FBuilder.Where
                                                          : FBuilder.Sort;
        QTableWidget* widget = GridWidget(grid);
        // Setting the row count also drops rows left over from a longer list, such as after
        // DeleteRow.
        widget->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = TermCells(grid, rows[r]);
            for (int c = 0; c < cells.size(); ++c)
                widget->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
    FFilling = false;
}

void TForm_SQLMaker::OnCellEdited(Grid grid, int row, int column) {
    // Edits made by RefreshGrids itself are skipped here.
    if (FFilling)
        return;
    QVector<Term>& rows = grid == Grid::Joins   ? FBuilder.Joins
                          : grid == Grid::Where ? FBuilder.Where
                                                : FBuilder.Sort;
    // Rows that the builder's list does not have are ignored.
    if (row < 0 || row >= rows.size())
        return;
    // The text is read back from the grid item, where the delegate has already stored either the
    // pick-list choice or the typed text.
    SetTermCell(grid, rows[row], column, GridWidget(grid)->item(row, column)->text());
}

void TForm_SQLMaker::AddRow() {
    const Grid grid = VisibleGrid();
    QVector<Term>& rows = grid == Grid::Joins   ? FBuilder.Joins
                          : grid == Grid::Where ? FBuilder.Where
                                                : FBuilder.Sort;
    // Appends an empty term to the builder's list for the shown grid, then redraws all the grids
    // from the builder.
    rows.append(Term{});
    RefreshGrids();
}

void TForm_SQLMaker::DeleteRow() {
    const Grid grid = VisibleGrid();
    // Nothing happens without a current row; otherwise the deletion waits for Yes, with Cancel as
    // the default button.
    const int row = GridWidget(grid)->currentRow();
    if (row < 0)
        return;
    if (QMessageBox::warning(this, windowTitle(), QStringLiteral("Are you sure delete this row?"),
                             QMessageBox::Yes | QMessageBox::Cancel,
                             QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    // The builder removes the term, and the grids are then rebuilt from it, so the row numbers
    // stay in step with the builder's list.
    FBuilder.DeleteRow(grid, row);
    RefreshGrids();
}

} // namespace strellis::design
