#pragma once
// Model of the data table for table views: records from row 1, data columns from column 1,
// column names from row 0 as headers. Cells are read on demand, so large tables stay fluid.
// A read-only model never edits; an editable one edits a table that allows it.

#include <QAbstractTableModel>

#include <functional>

namespace strellis::data {
class TDataTable;
}

namespace strellis::design {

class TDataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TAccess { ReadOnly, Editable };
    explicit TDataTableModel(TAccess access, QObject* parent = nullptr)
        : QAbstractTableModel(parent), FReadOnly(access == ReadOnly) {}
    bool IsReadOnly() const { return FReadOnly; }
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
    bool CanEdit() const;

    data::TDataTable* FTable = nullptr;
    const bool FReadOnly;
};

} // namespace strellis::design
