#pragma once
// The query builder: the tables and fields of a database to tick, the join, where and sort
// terms, the SELECT statement built from them (shown and editable) and a preview of its rows.

#include "data/data_table.h"
#include "data/sources/data_source.h"
#include "data/sources/sql_builder.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace strellis::data {
class DatabaseSession;
}

namespace strellis::design {

class TDataTableModel;

class TForm_SQLMaker : public QDialog {
    Q_OBJECT
public:
    TForm_SQLMaker(const data::PasswordProvider& password, QWidget* parent = nullptr);
    ~TForm_SQLMaker() override;

    // Opens the connection and lists its tables; shows the error and returns false on failure.
    bool Connect(const QString& connection);
    QString Connection() const { return FConnection; }
    // The statement as the memo holds it (built there on OK when it was blank).
    QString SQL() const;
    void SetSQL(const QString& sql);
    data::TSqlBuilder& Builder() { return FBuilder; }
    QString GetSQL(); // the statement of the ticked tree and the term grids
    // Chooses another connection (the connection dialog); replaceable for tests.
    std::function<QString(const QString& current)> ChooseConnection;
    // Runs the memo's statement into the preview; false (and the error shown) when it fails.
    bool RunSQL();
    const data::TDataTable& Preview() const { return FPreview; }

    void accept() override;

private:
    void RebuildTree();
    void RefreshChecks();
    void RefreshGrids();
    QTableWidget* GridWidget(data::TSqlBuilder::Grid grid) const;
    // The values a term grid's cell may take (empty: typed freely).
    QStringList CellChoices(data::TSqlBuilder::Grid grid, int column) const;
    data::TSqlBuilder::Grid VisibleGrid() const;
    void OnTreeClicked(QTreeWidgetItem* item);
    void OnTreeDoubleClicked(QTreeWidgetItem* item);
    void OnCellEdited(data::TSqlBuilder::Grid grid, int row, int column);
    void AddRow();
    void DeleteRow();

    data::PasswordProvider FPassword;
    QString FConnection;
    std::unique_ptr<data::DatabaseSession> FSession;
    data::TSqlBuilder FBuilder;
    data::TDataTable FPreview;
    bool FFilling = false;

    QTreeWidget* FTree = nullptr;
    QCheckBox* FDistinct = nullptr;
    QTabWidget* FTerms = nullptr;
    QTableWidget* FJoins = nullptr;
    QTableWidget* FWhere = nullptr;
    QTableWidget* FSort = nullptr;
    QTabWidget* FResult = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    QTableView* FPreviewView = nullptr;
    TDataTableModel* FPreviewModel = nullptr;
};

} // namespace strellis::design
