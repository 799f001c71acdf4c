#pragma once
// Editable model of the data table for the grid: records from row 1, data columns from column 1,
// column names from row 0 as headers. Cells are read on demand, so large tables stay fluid.

#include <QAbstractTableModel>

#include <functional>

namespace strellis::data {
class TDataTable;
}

namespace strellis::design {

class TDataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    // The table shown and edited (not owned); null shows nothing.
    void SetTable(data::TDataTable* table);
    data::TDataTable* Table() const { return FTable; }
    // The table changed behind the model's back (a command, an import, an undo).
    void Reload();
    // Writes a cell (table coordinates) and tells the views.
    void WriteCell(int col, int row, const QString& text);
    // Called for an edit typed in the grid instead of writing it, so it can be undone;
    // without it the edit is written directly. Table coordinates.
    std::function<void(int col, int row, const QString& before, const QString& after)> OnEdit;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    data::TDataTable* FTable = nullptr;
};

} // namespace strellis::design
