#pragma once
// Read-only view model of the project's data table: records from row 1, data columns from
// column 1, column names from row 0 as headers.

#include <QAbstractTableModel>

namespace strellis::data {
class TDataTable;
}

namespace strellis::design {

class TDataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    // The table shown (not owned); null shows nothing.
    void SetTable(const data::TDataTable* table);
    // The table changed behind the model's back.
    void Reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const data::TDataTable* FTable = nullptr;
};

} // namespace strellis::design
