#pragma once
// The data page of the designer: the editable grid over the project's data table, the
// table's commands answered by message boxes, undo of grid edits, the current record shown on
// the label, sequences, import, link, refresh and export.

#include "data/data_table.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTableView;
class QUndoStack;

namespace strellis::design {

class TForm_Main;
class TDataTableModel;
class TForm_SequenceData;
class TForm_SQLMaker;
class TUndoStackHistory;

class TDataPage : public QWidget {
    Q_OBJECT
public:
    explicit TDataPage(TForm_Main& main, QWidget* parent = nullptr);

    QTableView* Grid() const { return FGrid; }
    TDataTableModel* Model() const { return FModel; }
    QUndoStack* UndoStack() const { return FUndo; }
    // The undo stack as the window's Undo and Redo see it.
    TUndoStackHistory* History() const { return FHistory; }
    // Runs a data command by its action name ("Act_DataAddRow" ...); false when unknown.
    bool RunCommand(const QString& name);
    static QStringList CommandNames();

    // CSV export writes every cell as it stands instead of guarding cells a spreadsheet
    // would run as formulas; the export's file prompt has the switch.
    bool ExportRawCells = false;
    // The database steps; replaceable for tests. ChooseConnection returns the connection text
    // (empty: cancelled); EditQuery shows the query builder on it and returns false on Cancel.
    std::function<QString(const QString& current)> ChooseConnection;
    std::function<bool(TForm_SQLMaker& maker)> EditQuery;
    // Asks for a database password; never stored.
    QString AskPassword(const QString& connection);

    // The project's table changed as a whole (another project, an import): shows it again and
    // forgets the undo steps of the old one.
    void Reload();
    // Shows the table again after the page comes back into view (undo steps kept).
    void ShowTable();
    // Undo and redo of grid edits and table commands.
    void Undo();
    void Redo();
    // Applies a whole-table state (undo and redo of commands).
    void ApplyTable(const data::TDataTable& table);
    // The table with where it came from: what an import, link, query or refresh replaces.
    struct TSourceState {
        data::TDataTable Table;
        data::TDataSetting Setting;
        QString ReadTime;
    };
    // Applies a table with its source (undo and redo of an import, link, query or refresh).
    void ApplySource(const TSourceState& state);

    // Runs a long operation (reading a source, sorting, finding) with a progress window
    // ("Dlg_Progress") whose Cancel stops it; false when stopped, the operation having changed
    // nothing. Other errors pass through.
    bool RunWithProgress(const QString& label, const std::function<void()>& operation);
    // Milliseconds an operation runs before its progress window shows.
    int ProgressDelay = 400;

    // Why the rows cannot be edited and how to change them; empty when they can.
    QString ReadOnlyReason();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    data::TDataTable& Table();
    // Shows ReadOnlyReason and returns true when the rows cannot be edited.
    bool RefuseEdit();
    // Runs a table command, recording it for undo when it changed the table; true then.
    bool RunTableCommand(const QString& text,
                         const std::function<bool(data::TDataTable&)>& command);
    void AfterChange();
    void FitColumns();
    TSourceState CurrentSource();
    // After a source was read: the read time, the grid and the label follow it, and the
    // replaced table with its source can be brought back by Undo.
    void SourceLoaded(const QString& text, TSourceState before);
    void SyncCursorFromTable();
    void OnCurrentChanged();
    void OnHeaderClicked(int section);
    void Find();
    void AddImagePath();
    void Sequence();
    // Import (link = false) or link of a data file, the sheet or table chosen when needed.
    void ReadDataFile(bool link);
    void Refresh();
    void Export();
    void Database();
    void ShowSourceInfo();
    void ShowError(const QString& text);

    TForm_Main& FMain;
    QLabel* FSourceInfo = nullptr;
    QTableView* FGrid = nullptr;
    TDataTableModel* FModel = nullptr;
    QUndoStack* FUndo = nullptr;
    TUndoStackHistory* FHistory = nullptr;
    TForm_SequenceData* FSequence = nullptr;
    QString FReadTime; // when the linked source was last read
    bool FSyncing = false;
    bool FFitPending = false; // new rows whose columns are fitted when the grid shows
};

// Creates the data page, puts it in the window and connects every data command.
void InstallDataPage(TForm_Main& main);

} // namespace strellis::design
