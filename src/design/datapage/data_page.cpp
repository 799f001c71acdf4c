/*
 * The data page of the main window: a grid over the project's data table, a label above it saying
 * where the rows come from, and the handlers of the data commands (row and column edits, sorting,
 * find, sequence, image path, import, link, refresh, export, database query). Every change is
 * pushed on one QUndoStack as a typed cell (TCellEditCommand), a whole-table snapshot
 * (TTableCommand) or a table-plus-source snapshot (TSourceCommand). The two snapshot commands are
 * pushed after the change is made, so their first redo does nothing. Long work runs inside
 * RunWithProgress, and AfterChange brings the main window up to date after each change.
 * InstallDataPage creates the page, routes the command names to RunCommand, sets the project's
 * password hook and reloads the page when the project is replaced.
 */
#include "design/datapage/data_page.h"

#include "app/language/language.h"
#include "app/project/label_project.h"
#include "data/progress.h"
#include "data/sources/data_source.h"
#include "design/datapage/choose_table_dialog.h"
#include "design/datapage/connection_dialog.h"
#include "design/datapage/sequence_dialog.h"
#include "design/datapage/sql_maker_dialog.h"
#include "design/mainwindow/commands.h"
#include "design/mainwindow/main_window.h"
#include "design/undo/undo_history.h"
#include "design/widgets/data_table_model.h"
#include "design/widgets/prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace strellis::design {

namespace {

// File dialog filters for Import, as Qt expects them: entries separated by ";;", each a label
// followed by its patterns in parentheses.
const char* const kImportFilter =
    "All Supported Files (*.txt *.csv *.xls *.xlsx *.xlsm *.mdb *.mde);;"
    "ASCII Data Files ( *.txt; *.csv ) (*.txt *.csv);;"
    "Microsoft Excel Files ( *.xls;*.xlsx;*.xlsm ) (*.xls *.xlsx *.xlsm);;"
    "Microsoft Access Database ( *.mdb ,*.mde) (*.mdb *.mde)";
const char* const kLinkFilter =
    "All Supported Files (*.txt *.csv *.xls *.mdb *.mde);;"
    "ASCII Data Files ( *.txt; *.csv ) (*.txt *.csv);;"
    "Microsoft Excel Files ( *.xls;*.xlsx;*.xlsm ) (*.xls *.xlsx *.xlsm);;"
    "Microsoft Access Database ( *.mdb ,*.mde) (*.mdb *.mde)";
// Export writes CSV only; Export adds ".csv" when the chosen name has no suffix.
const char* const kExportFilter = "CSV Text file (*.csv)";

// Answers the table's questions with message boxes in the interface language.
class TDataPageHost : public data::TDataTableHost {
public:
    // Neither the main form nor the parent widget is owned; RunCommand creates the host on its
    // stack for the length of one command.
    TDataPageHost(TForm_Main& main, QWidget* parent) : FMain(main), FParent(parent) {}

    // Cancel is the default button, so Enter or Escape declines; only an explicit Yes returns
    // true.
    bool Confirm(const data::TableMessage& message) override {
        return QMessageBox::warning(FParent, Title(), Text(message),
                                    QMessageBox::Yes | QMessageBox::Cancel,
                                    QMessageBox::Cancel) == QMessageBox::Yes;
    }
    // A dismissed dialog gives nullopt, while an accepted empty field gives an empty string, so
    // the table can tell a cancel from a blank answer.
    std::optional<QString> AskText(const data::TableMessage& title,
                                   const data::TableMessage& prompt,
                                   const QString& defaultText) override {
        bool ok = false;
        const QString text = QInputDialog::getText(FParent, Text(title), Text(prompt),
                                                   QLineEdit::Normal, defaultText, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }
    void ShowError(const data::TableMessage& message) override {
        QMessageBox::critical(FParent, Title(), Text(message));
    }

private:
    QString Title() const { return FMain.Language().SoftwareName(); }
    // The message key is looked up as a TDlgMessage of the interface language; an unknown key or
    // an empty translation falls back to the English text carried in the message.
    QString Text(const data::TableMessage& message) const {
        TDlgMessage id;
        if (DlgMessageFromName(message.key, id)) {
            const QString text = FMain.Language().Message(id);
            if (!text.isEmpty())
                return text;
        }
        return message.english;
    }
    TForm_Main& FMain;
    QWidget* FParent;
};

// Undo step of one typed cell.
class TCellEditCommand : public QUndoCommand {
public:
    // The model is not owned. Column and row are table coordinates, exactly as the model passes
    // them to OnEdit.
    TCellEditCommand(TDataTableModel* model, int col, int row, QString before, QString after)
        : QUndoCommand(QStringLiteral("Edit cell")), FModel(model), FCol(col), FRow(row),
          FBefore(std::move(before)), FAfter(std::move(after)) {}
    void undo() override { FModel->WriteCell(FCol, FRow, FBefore); }
    // QUndoStack::push calls redo at once, and that first redo is what writes the typed text: the
    // model hands the edit to OnEdit instead of writing it.
    void redo() override { FModel->WriteCell(FCol, FRow, FAfter); }

private:
    TDataTableModel* FModel;
    int FCol, FRow;
    QString FBefore, FAfter;
};

// Undo step of a table command: the whole table before and after. The copies share their
// unchanged rows, so even a large table costs little.
class TTableCommand : public QUndoCommand {
public:
    // Both tables are taken by value and moved in; RunTableCommand passes a copy made before the
    // command and the table as it stands after it.
    TTableCommand(TDataPage* page, const QString& text, data::TDataTable before,
                  data::TDataTable after)
        : QUndoCommand(text), FPage(page), FBefore(std::move(before)), FAfter(std::move(after)) {}
    void undo() override { FPage->ApplyTable(FBefore); }
    // QUndoStack::push calls redo immediately, but the command has already changed the table, so
    // the first call is skipped. Later redos, after an undo, put FAfter back.
    void redo() override {
        if (FFirst) {
            FFirst = false; // already done when recorded
            return;
        }
        FPage->ApplyTable(FAfter);
    }

private:
    TDataPage* FPage;
    data::TDataTable FBefore, FAfter;
    bool FFirst = true;
};

// Undo step of a table read from a source: the table and its source before and after.
class TSourceCommand : public QUndoCommand {
public:
    // Snapshots from CurrentSource: the table, the project's data setting and the read time shown
    // in the label.
    TSourceCommand(TDataPage* page, const QString& text, TDataPage::TSourceState before,
                   TDataPage::TSourceState after)
        : QUndoCommand(text), FPage(page), FBefore(std::move(before)), FAfter(std::move(after)) {}
    void undo() override { FPage->ApplySource(FBefore); }
    // As with TTableCommand, the import, link, refresh or query has already been applied when the
    // command is pushed, so only redos after an undo apply FAfter.
    void redo() override {
        if (FFirst) {
            FFirst = false; // already done when recorded
            return;
        }
        FPage->ApplySource(FAfter);
    }

private:
    TDataPage* FPage;
    TDataPage::TSourceState FBefore, FAfter;
    bool FFirst = true;
};

} // namespace

// Builds the source label above the grid, the editable model, the undo stack and its history, the
// edit-refusing event filters and the default dialogs. It ends with Reload so the page starts on
// the current project's table.
TDataPage::TDataPage(TForm_Main& main, QWidget* parent) : QWidget(parent), FMain(main) {
    setObjectName(QStringLiteral("Pnl_DataPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FSourceInfo = new QLabel(this);
    FSourceInfo->setObjectName(QStringLiteral("Lbl_DataSource"));
    FSourceInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FSourceInfo->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(FSourceInfo);

    FGrid = new QTableView(this);
    FGrid->setObjectName(QStringLiteral("Grid_Data"));
    FGrid->setAlternatingRowColors(true);
    FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    FGrid->setTabKeyNavigation(true);
    FGrid->horizontalHeader()->setSectionsClickable(true);
    // Columns start 36 pixels wider than the table's default column width; FitColumns later sizes
    // them to their contents.
    FGrid->horizontalHeader()->setDefaultSectionSize(data::TDataTable::kDefaultColumnWidth + 36);
    FGrid->verticalHeader()->setDefaultSectionSize(data::TDataTable::kDefaultRowHeight);
    FGrid->verticalHeader()->setMinimumWidth(data::TDataTable::kDefaultFixedWidth);
    FGrid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FModel = new TDataTableModel(TDataTableModel::Editable, this);
    FGrid->setModel(FModel);
    layout->addWidget(FGrid);

    FUndo = new QUndoStack(this);
    // QUndoStack drops its oldest step once more than 20 are kept.
    FUndo->setUndoLimit(20);
    FHistory = new TUndoStackHistory(FUndo, this);
    // Undo and redo made through the history refresh the main window like any other change.
    FHistory->AfterStep = [this] { AfterChange(); };
    // A cell typed in the grid becomes an undo step; pushing it runs its redo, which writes the
    // cell.
    FModel->OnEdit = [this](int col, int row, const QString& before, const QString& after) {
        FUndo->push(new TCellEditCommand(FModel, col, row, before, after));
        AfterChange();
    };
    // An edit begun on rows that cannot be edited says why.
    FGrid->installEventFilter(this);
    // Key presses reach the grid itself but mouse events reach its viewport, so both are filtered
    // to catch every way an edit begins.
    FGrid->viewport()->installEventFilter(this);
    // The selection model exists only once a model is set, so this connection must follow
    // setModel.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TDataPage::OnCurrentChanged);
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TDataPage::OnHeaderClicked);

    // A member so that it can be replaced. It returns an empty string when the dialog is
    // cancelled. `last` refers to the stored setting, so an accepted connection is remembered for
    // the next call.
    ChooseConnection = [this](const QString& current) {
        // Without a connection of its own the dialog starts from the last one chosen.
        QString& last = FMain.Settings().LastConnection;
        TForm_DataLink dialog(current.isEmpty() ? last : current, this);
        dialog.Password = [this](const QString& c) { return AskPassword(c); };
        FMain.RegisterDialog(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        last = dialog.Connection();
        return last;
    };
    // A member so that it can be replaced; true when the query builder was accepted.
    EditQuery = [this](TForm_SQLMaker& maker) {
        FMain.RegisterDialog(&maker);
        return maker.exec() == QDialog::Accepted;
    };
    Reload();
}

// A cancelled prompt gives an empty string, just like an empty password. Only the connection text
// appears in the prompt.
QString TDataPage::AskPassword(const QString& connection) {
    bool ok = false;
    const QString password = QInputDialog::getText(
        this, QStringLiteral("Database password"),
        QStringLiteral("Password for %1:").arg(connection), QLineEdit::Password, QString(), &ok);
    return ok ? password : QString();
}

data::TDataTable& TDataPage::Table() {
    return FMain.Project().Table();
}

// Empty when the rows may be edited. Otherwise the text depends on where the rows come from, and a
// read-only table of inner data gets the generic text at the end.
QString TDataPage::ReadOnlyReason() {
    if (Table().Editable)
        return QString();
    switch (FMain.Project().Setting().DataFrom) {
    case data::dfDatabase:
        return QStringLiteral(
            "These rows are the result of a database query and are read again each time the "
            "project opens, so they cannot be changed here. To change them, edit the query "
            "(Database), or import the data to keep an editable copy in the project.");
    case data::dfLink:
        return QStringLiteral(
            "These rows are read from the linked file each time the project opens, so they "
            "cannot be changed here. To change them, edit the file and choose Refresh, or "
            "import the file to keep an editable copy in the project.");
    case data::dfInner:
        break;
    }
    return QStringLiteral("These rows cannot be changed here.");
}

// True means the edit was refused and the user has been told why.
bool TDataPage::RefuseEdit() {
    const QString reason = ReadOnlyReason();
    if (reason.isEmpty())
        return false;
    PromptsFor(this).ShowMessage(this, FMain.Language().SoftwareName(), reason);
    return true;
}

// A printable key without Ctrl or Alt (what AnyKeyPressed would start an editor on) or F2 counts
// as beginning an edit, so shortcuts such as Ctrl+C still pass. A double-click counts only on a
// cell. On a refused edit, returning true swallows the event, so no editor opens.
bool TDataPage::eventFilter(QObject* watched, QEvent* event) {
    bool editBegun = false;
    if (watched == FGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        editBegun = typed || key->key() == Qt::Key_F2;
    } else if (watched == FGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        editBegun = FGrid->indexAt(mouse->position().toPoint()).isValid();
    }
    if (editBegun && FGrid->currentIndex().isValid() && RefuseEdit())
        return true;
    return QWidget::eventFilter(watched, event);
}

QStringList TDataPage::CommandNames() {
    return DataPageCommandNames();
}

// Returns false only for a name it does not know; a refused, cancelled or unchanged command still
// counts as handled. The grid's current cell is copied into the table first because several
// commands act on it.
bool TDataPage::RunCommand(const QString& name) {
    // Commands act on the cell the grid shows as current.
    OnCurrentChanged();
    // The command lambdas capture `host` by reference, which holds because RunTableCommand runs
    // them before returning.
    TDataPageHost host(FMain, this);
    using T = data::TDataTable;
    // Commands that change cells are refused on rows that are read again from their source;
    // sorting and the quantity column only change how the rows are used.
    static const QStringList changingCells{
        QStringLiteral("Act_DataAddRow"),   QStringLiteral("Act_DataDelRow"),
        QStringLiteral("Act_DataEmptyRow"), QStringLiteral("Act_DataAddCol"),
        QStringLiteral("Act_DataDelCol"),   QStringLiteral("Act_DataEmptyCol"),
        QStringLiteral("Act_RenameCol"),    QStringLiteral("Act_DataImagePath"),
        QStringLiteral("Act_DataSequence")};
    // A refusal shows the reason and counts as handled.
    if (changingCells.contains(name) && RefuseEdit())
        return true;
    if (name == QLatin1String("Act_DataAddRow"))
        RunTableCommand(QStringLiteral("Insert row"), [](T& t) { return t.AddRow(); });
    else if (name == QLatin1String("Act_DataDelRow"))
        RunTableCommand(QStringLiteral("Delete row"), [&](T& t) { return t.DeleteRow(host); });
    else if (name == QLatin1String("Act_DataEmptyRow"))
        RunTableCommand(QStringLiteral("Clear row"), [&](T& t) { return t.EmptyRow(host); });
    else if (name == QLatin1String("Act_DataAddCol"))
        RunTableCommand(QStringLiteral("Insert column"), [&](T& t) { return t.AddColumn(host); });
    else if (name == QLatin1String("Act_DataDelCol"))
        RunTableCommand(QStringLiteral("Delete column"),
                        [&](T& t) { return t.DeleteColumn(host); });
    else if (name == QLatin1String("Act_DataEmptyCol"))
        RunTableCommand(QStringLiteral("Clear column"), [&](T& t) { return t.EmptyColumn(host); });
    else if (name == QLatin1String("Act_RenameCol"))
        RunTableCommand(QStringLiteral("Rename column"),
                        [&](T& t) { return t.RenameColumn(host); });
    else if (name == QLatin1String("Act_DataAmountCol"))
        RunTableCommand(QStringLiteral("Quantity column"),
                        [](T& t) { return t.ToggleQuantityColumn(); });
    else if (name == QLatin1String("Act_DataSortAsce"))
        RunTableCommand(QStringLiteral("Sort"), [](T& t) { return t.SortAscending(); });
    else if (name == QLatin1String("Act_DataSortDesc"))
        RunTableCommand(QStringLiteral("Sort"), [](T& t) { return t.SortDescending(); });
    else if (name == QLatin1String("Act_DataSortNone"))
        RunTableCommand(QStringLiteral("Unsort"), [](T& t) { return t.SortNone(); });
    else if (name == QLatin1String("Act_DataFind"))
        Find();
    else if (name == QLatin1String("Act_DataImagePath"))
        AddImagePath();
    else if (name == QLatin1String("Act_DataSequence"))
        Sequence();
    else if (name == QLatin1String("Act_DataImport"))
        ReadDataFile(false);
    else if (name == QLatin1String("Act_DataLink"))
        ReadDataFile(true);
    else if (name == QLatin1String("Act_DataRefresh"))
        Refresh();
    else if (name == QLatin1String("Act_DataExport"))
        Export();
    else if (name == QLatin1String("Act_DataSQL"))
        Database();
    else
        return false;
    return true;
}

// Runs `operation` with a modal progress dialog that appears only after ProgressDelay
// milliseconds. It returns false when the operation ended with data::OperationCancelled; any other
// exception passes through to the caller.
bool TDataPage::RunWithProgress(const QString& label, const std::function<void()>& operation) {
    QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("Dlg_Progress"));
    progress.setWindowTitle(FMain.Language().SoftwareName());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.reset(); // shown here when the operation takes long, not by its own timer
    QElapsedTimer clock;
    clock.start();
    qint64 lastShown = -1;
    // The callback returns false once Cancel is pressed. Before ProgressDelay, or within 40 ms of
    // the last update, it only checks for a cancel, so a fast loop pays for no repaint.
    const data::ProgressScope scope([&](qint64 done, qint64 total) {
        const qint64 now = clock.elapsed();
        if (now < ProgressDelay || (lastShown >= 0 && now - lastShown < 40))
            return !progress.wasCanceled();
        lastShown = now;
        const int maximum = total > 0 ? 1000 : 0; // 0: busy, the size is not known
        if (progress.maximum() != maximum)
            progress.setRange(0, maximum);
        if (total > 0)
            progress.setValue(static_cast<int>(std::min(done, total) * 1000 / total));
        if (!progress.isVisible() && !progress.wasCanceled())
            progress.show();
        // Without this the dialog would never repaint and its Cancel button could not be clicked
        // while the operation runs.
        QCoreApplication::processEvents(); // the dialog is modal: only its Cancel is live
        return !progress.wasCanceled();
    });
    try {
        operation();
    } catch (const data::OperationCancelled&) {
        return false;
    }
    return true;
}

// The copy taken first becomes the undo state. When the command is cancelled or reports no change,
// no undo step is pushed and the table is not marked modified. Returns true only for a change that
// was recorded.
bool TDataPage::RunTableCommand(const QString& text,
                                const std::function<bool(data::TDataTable&)>& command) {
    data::TDataTable before = Table();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool changed = false;
    const bool done =
        RunWithProgress(text + QStringLiteral("..."), [&] { changed = command(Table()); });
    QApplication::restoreOverrideCursor();
    if (!done || !changed)
        return false;
    Table().Modified = true;
    // Pushed after the change; TTableCommand skips its first redo, so the command is not applied
    // twice.
    FUndo->push(new TTableCommand(this, text, before, Table()));
    FModel->Reload();
    SyncCursorFromTable();
    AfterChange();
    return true;
}

void TDataPage::Undo() {
    FHistory->Undo();
}

void TDataPage::Redo() {
    FHistory->Redo();
}

// Undo and redo of TTableCommand: the whole table is replaced, then the grid, cursor and main
// window follow.
void TDataPage::ApplyTable(const data::TDataTable& table) {
    Table() = table;
    FModel->Reload();
    SyncCursorFromTable();
    AfterChange();
}

TDataPage::TSourceState TDataPage::CurrentSource() {
    return {Table(), FMain.Project().Setting(), FReadTime};
}

// Undo and redo of TSourceCommand. Unlike ApplyTable it also refits the columns and rewrites the
// source label, because the columns may be entirely different.
void TDataPage::ApplySource(const TSourceState& state) {
    app::TLabelProject& project = FMain.Project();
    project.Table() = state.Table;
    project.SetDataFrom(state.Setting.DataFrom);
    project.Setting() = state.Setting;
    FReadTime = state.ReadTime;
    FModel->Reload();
    FitColumns();
    SyncCursorFromTable();
    ShowSourceInfo();
    AfterChange();
}

// Called when another project is loaded. Its undo steps belong to the old project and are dropped.
// The read time is "now" only for linked or database rows that were read without an error;
// otherwise it is empty and the label shows no "(read ...)".
void TDataPage::Reload() {
    FUndo->clear();
    // Another project: its rows were read from their source just now, or could not be.
    app::TLabelProject& project = FMain.Project();
    FReadTime = project.Setting().DataFrom != data::dfInner && project.DataLoadError().isEmpty()
                    ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    : QString();
    FFitPending = true;
    ShowTable();
}

// Points the model at the project's current table; also called when the page is shown, so a fit
// put off while the grid was hidden happens then.
void TDataPage::ShowTable() {
    FModel->SetTable(&Table());
    if (FFitPending)
        FitColumns();
    SyncCursorFromTable();
    ShowSourceInfo();
}

void TDataPage::FitColumns() {
    // Each column as wide as what it shows (the rows in view and the header), within limits
    // that keep a long text from pushing the others out of sight. A hidden grid has no rows
    // in view: it is fitted when it shows.
    FFitPending = !FGrid->isVisible();
    if (FFitPending)
        return;
    // Limits of the fit: a column whose contents need 500 pixels gets 360, and one that needs 20
    // gets 40.
    constexpr int kNarrowest = 40;
    constexpr int kWidest = 360;
    for (int c = 0; c < FModel->columnCount(); ++c) {
        FGrid->resizeColumnToContents(c);
        FGrid->setColumnWidth(c, std::clamp(FGrid->columnWidth(c), kNarrowest, kWidest));
    }
}

// Runs after every change, including undo and redo, to refresh the summary, the modified flag, the
// label's record, the graph properties and the Quantity check mark.
void TDataPage::AfterChange() {
    ShowSourceInfo(); // the summary
    FMain.SetDocumentModified(true);
    FMain.ReloadCurrentRecord();
    FMain.UpdateGraphProperties(); // the table summary
    if (QAction* qty = FMain.Action(QStringLiteral("Act_DataAmountCol"))) {
        qty->setCheckable(true);
        qty->setChecked(Table().IsCurrentQuantityColumn());
    }
}

// Table rows and columns count from 1 (row 0 holds the column names), while grid indexes count
// from 0: table row 3, column 2 is grid index (2, 1). FSyncing keeps OnCurrentChanged from
// reacting to the grid move made here. An invalid index, such as current row 0 or an empty table,
// leaves the grid as it is.
void TDataPage::SyncCursorFromTable() {
    FSyncing = true;
    const QModelIndex index = FModel->index(Table().CurrentRow() - 1, Table().CurrentCol() - 1);
    if (index.isValid()) {
        FGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        FGrid->scrollTo(index);
    }
    FSyncing = false;
}

// Copies the grid's current cell to the table, adding 1 to each coordinate. The label record is
// reloaded only when the row changed, since one row is one record; a column change only updates
// the Quantity check mark.
void TDataPage::OnCurrentChanged() {
    if (FSyncing)
        return;
    const QModelIndex current = FGrid->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row() + 1;
    const bool rowChanged = row != Table().CurrentRow();
    Table().SetCurrent(current.column() + 1, row);
    if (rowChanged)
        FMain.ReloadCurrentRecord(); // the label shows the current record
    if (QAction* qty = FMain.Action(QStringLiteral("Act_DataAmountCol"))) {
        qty->setCheckable(true);
        qty->setChecked(Table().IsCurrentQuantityColumn());
    }
}

// The last sort is kept as dynamic properties on the grid. A first click on section 2 compares
// sortColumn (unset, 0) with 3 and sorts ascending; a second click finds 3 with sortDescending
// false and sorts descending; a third sorts ascending again.
void TDataPage::OnHeaderClicked(int section) {
    // A click sorts by the column; a second click on the same column reverses the order.
    const bool descending = FGrid->property("sortColumn").toInt() == section + 1 &&
                            !FGrid->property("sortDescending").toBool();
    // The clicked column becomes current before the sort, since the sort commands work on the
    // current column; the row is raised to at least 1.
    Table().SetCurrent(section + 1, std::max(Table().CurrentRow(), 1));
    if (!RunTableCommand(QStringLiteral("Sort"), [descending](data::TDataTable& t) {
            return descending ? t.SortDescending() : t.SortAscending();
        }))
        return;
    // Stored only when the sort changed the table, so a cancelled or empty sort does not flip the
    // next click.
    FGrid->setProperty("sortColumn", section + 1);
    FGrid->setProperty("sortDescending", descending);
}

// The last text searched for is kept on the grid and offered again. A cancelled prompt or an empty
// text does nothing.
void TDataPage::Find() {
    const std::optional<QString> asked =
        PromptsFor(this).AskText(this, QStringLiteral("Find"), QStringLiteral("Find what:"),
                                 FGrid->property("findText").toString());
    if (!asked || asked->isEmpty())
        return;
    const QString text = *asked;
    FGrid->setProperty("findText", text);
    std::optional<std::pair<int, int>> found;
    if (!RunWithProgress(QStringLiteral("Finding..."), [&] {
            // The search starts at the current cell; a hit comes back as (column, row), the order
            // SetCurrent takes.
            found = Table().Find(text, Table().CurrentCol(), Table().CurrentRow());
        }))
        return; // stopped: the cursor stays
    if (!found) {
        QMessageBox::information(this, FMain.Language().SoftwareName(),
                                 QStringLiteral("\"%1\" was not found in the table.").arg(text));
        return;
    }
    Table().SetCurrent(found->first, found->second);
    SyncCursorFromTable();
    FMain.ReloadCurrentRecord();
}

// The chosen file is added as one path, made absolute first.
void TDataPage::AddImagePath() {
    const QString file = PromptsFor(this).ChooseOpenFile(
        this, QString(), QString(),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.svg);;"
                       "All files (*)"));
    if (file.isEmpty())
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    RunTableCommand(QStringLiteral("Image path"),
                    [&](data::TDataTable& t) { return t.AddImagePaths({path}); });
}

void TDataPage::Sequence() {
    // Created on first use as a child of the page and kept, so the next run starts from the values
    // entered last time.
    if (!FSequence) {
        FSequence = new TForm_SequenceData(this); // created once: it keeps its values
        FMain.RegisterDialog(FSequence);
    }
    if (FSequence->exec() != QDialog::Accepted)
        return;
    const data::SequenceParameters parameters = FSequence->Parameters();
    RunTableCommand(QStringLiteral("Sequence"),
                    [&](data::TDataTable& t) { return t.FillSequence(parameters); });
}

// Import copies the file's rows into the project; link reads them from the file each time the
// project opens. Both first confirm the replacement and choose the file; only an import of
// delimited text asks whether to keep the current column names.
void TDataPage::ReadDataFile(bool link) {
    // Both replace the project's table; Undo brings it back.
    QString question;
    if (link) {
        question = QStringLiteral("The table will be replaced by the rows of the linked file, "
                                  "read again each time the project opens. Undo brings the "
                                  "current table back. Continue?");
    } else {
        question = FMain.Language().Message(pmConf_ReplaceGridData);
        if (question.isEmpty())
            question = QStringLiteral("All existing data will be replaced, Continue?");
    }
    if (QMessageBox::warning(this, FMain.Language().SoftwareName(), question,
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString file = PromptsFor(this).ChooseOpenFile(
        this, QString(), QString(), QString::fromLatin1(link ? kLinkFilter : kImportFilter));
    if (file.isEmpty())
        return;
    bool keepHeaders = false;
    if (!link && data::SourceKindOfFile(file) == data::SourceKind::DelimitedText)
        keepHeaders = QMessageBox::question(this, FMain.Language().SoftwareName(),
                                            QStringLiteral("Do you want to keep current columns "
                                                           "header?"),
                                            QMessageBox::Yes | QMessageBox::No,
                                            QMessageBox::No) == QMessageBox::Yes;
    // Taken after the questions and before anything is read, so Undo restores the table and source
    // as they were.
    TSourceState before = CurrentSource();
    QString name;
    // Tried once without a sheet or table name. When the source reports that it needs one and
    // offers names, the user picks one and the read is tried again. A second failure, with a name
    // set, is shown as an error. The wait cursor is restored on every path out.
    for (;;) {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool done = RunWithProgress(QStringLiteral("Reading %1...").arg(file), [&] {
                if (link)
                    FMain.Project().LinkDataFile(file, name);
                else
                    FMain.Project().ImportDataFile(file, name, keepHeaders);
            });
            QApplication::restoreOverrideCursor();
            if (!done)
                return; // stopped: the table is as it was
            break;
        } catch (const data::DataSourceError& error) {
            QApplication::restoreOverrideCursor();
            if (name.isEmpty() && !error.Names.isEmpty()) {
                // A sheet or table is needed: the user picks one of those on offer.
                TForm_ChooseAccessTable chooser(error.Names, this);
                FMain.RegisterDialog(&chooser);
                if (chooser.exec() != QDialog::Accepted || chooser.Chosen().isEmpty())
                    return; // nothing changed
                name = chooser.Chosen();
                continue;
            }
            ShowError(QString::fromStdString(error.what()));
            return;
        } catch (const std::exception& error) {
            QApplication::restoreOverrideCursor();
            ShowError(QString::fromStdString(error.what()));
            return;
        }
    }
    // Reached only after a read that finished without error or cancel.
    SourceLoaded(link ? QStringLiteral("Link") : QStringLiteral("Import"), std::move(before));
}

// Common end of import, link, refresh and database query: the rows were just read, so the read
// time is now. The source command is pushed after the change and skips its first redo. The user is
// told when the former quantity column is absent from the new rows.
void TDataPage::SourceLoaded(const QString& text, TSourceState before) {
    FReadTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    Table().Modified = true;
    FUndo->push(new TSourceCommand(this, text, std::move(before), CurrentSource()));
    FFitPending = true;
    ShowTable();
    AfterChange();
    const QString lost = FMain.Project().LostQuantityColumn();
    if (!lost.isEmpty())
        PromptsFor(this).ShowMessage(
            this, FMain.Language().SoftwareName(),
            QStringLiteral("The new data have no column \"%1\", the quantity column until now, so "
                           "no column sets the number of copies. To set one, click a column "
                           "and choose Quantity.")
                .arg(lost));
}

// Inner data has no source to read again, so nothing happens. Any failure is shown and the table
// stays unchanged.
void TDataPage::Refresh() {
    const data::TDataSetting& setting = FMain.Project().Setting();
    if (setting.DataFrom == data::dfInner)
        return;
    TSourceState before = CurrentSource();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool done = RunWithProgress(QStringLiteral("Reading the data again..."),
                                          [this] { FMain.Project().RefreshData(); });
        QApplication::restoreOverrideCursor();
        if (!done)
            return;
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        ShowError(QString::fromStdString(error.what()));
        return;
    }
    SourceLoaded(QStringLiteral("Refresh"), std::move(before));
}

// ExportRawCells is passed to the save dialog's option and then picks the cell mode: Raw writes
// cells as they stand, Guarded puts an apostrophe before cells a spreadsheet would run as
// formulas. A name such as "labels" becomes "labels.csv", while "labels.txt" is kept.
void TDataPage::Export() {
    QString file = PromptsFor(this).ChooseSaveFileWithOption(
        this, QStringLiteral("Export the data as CSV"), QString(),
        QString::fromLatin1(kExportFilter),
        QStringLiteral("Write cells as they stand (no apostrophe before cells that a "
                       "spreadsheet would run as formulas)"),
        ExportRawCells);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    try {
        data::ExportCsvFile(FMain.Project().Table(), file,
                            ExportRawCells ? data::CsvCells::Raw : data::CsvCells::Guarded);
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
}

// Edits the query of a database source in the query builder and reads its rows. Without a stored
// connection it first asks for one, and a cancel stops. Nothing is read when the builder is
// cancelled, the connection or the query is empty, or both are unchanged on a project that already
// reads from the database.
void TDataPage::Database() {
    app::TLabelProject& project = FMain.Project();
    const QString oldConnection = project.Setting().Connection;
    const QString oldSql = project.Setting().SQL;
    QString connection = oldConnection;
    if (connection.trimmed().isEmpty()) {
        connection = ChooseConnection ? ChooseConnection(QString()) : QString();
        if (connection.isEmpty())
            return;
    }
    // The password that opened the builder's connection also serves the load after it, so
    // the command asks once; it lives only as long as this command.
    QString askedFor, answer;
    // On leaving, by any path, the remembered password is overwritten with spaces.
    const auto forget = qScopeGuard([&] { answer.fill(QLatin1Char(' ')); });
    TForm_SQLMaker maker(
        [&](const QString& c) {
            askedFor = c;
            return answer = AskPassword(c);
        },
        this);
    maker.ChooseConnection = ChooseConnection;
    // A failed connection ends the command only when there is no earlier connection; otherwise the
    // builder still opens, so the query or the connection can be changed.
    if (!maker.Connect(connection) && oldConnection.isEmpty())
        return;
    maker.SetSQL(oldSql);
    if (!EditQuery || !EditQuery(maker))
        return;
    const QString sql = maker.SQL().trimmed();
    if (maker.Connection().isEmpty() || sql.isEmpty())
        return;
    if (maker.Connection() == oldConnection && sql == oldSql.trimmed() &&
        project.Setting().DataFrom == data::dfDatabase)
        return; // nothing changed
    TSourceState before = CurrentSource();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // For the duration of the load, the project's password hook returns the builder's answer
        // when the connection text is the one asked for, and otherwise defers to the earlier hook.
        // The scope guard puts the earlier hook back even when the load throws.
        const auto ask = project.AskDatabasePassword;
        const auto restore = qScopeGuard([&] { project.AskDatabasePassword = ask; });
        project.AskDatabasePassword = [&](const QString& c) {
            return c == askedFor ? answer : (ask ? ask(c) : QString());
        };
        const bool done = RunWithProgress(QStringLiteral("Running the query..."), [&] {
            project.LoadFromDatabase(maker.Connection(), sql);
        });
        QApplication::restoreOverrideCursor();
        if (!done)
            return;
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        ShowError(QString::fromStdString(error.what()));
        return;
    }
    SourceLoaded(QStringLiteral("Database query"), std::move(before));
}

// The label's first part depends on the source. Linked and database rows that failed to load say
// what went wrong and what to do, rather than showing an empty table. The summary follows in every
// case.
void TDataPage::ShowSourceInfo() {
    const data::TDataSetting& setting = FMain.Project().Setting();
    const QString loadError = FMain.Project().DataLoadError();
    QString text;
    switch (setting.DataFrom) {
    case data::dfInner:
        text = QStringLiteral("Data kept in the project");
        break;
    case data::dfLink:
        if (!loadError.isEmpty()) {
            // Opened without its rows: what is wrong and what to do, not an empty table.
            const QString file = QDir::toNativeSeparators(setting.FileName);
            if (!QFileInfo::exists(setting.FileName))
                text = QStringLiteral("The linked file %1 is missing, so the table is empty. Put "
                                      "the file back and choose Refresh, or link or import "
                                      "another file.")
                           .arg(file);
            else
                text = QStringLiteral("The linked file %1 could not be read: %2\nMend the file "
                                      "and choose Refresh, or link or import another file.")
                           .arg(file, loadError);
            break;
        }
        text = QStringLiteral("Linked file: %1").arg(setting.FileName);
        if (!setting.ExFileName.isEmpty())
            text += QStringLiteral(" [%1]").arg(setting.ExFileName);
        if (!FReadTime.isEmpty())
            text += QStringLiteral(" (read %1)").arg(FReadTime);
        text += QStringLiteral("\nRead-only: to change the rows, edit the file and choose "
                               "Refresh, or import it instead.");
        break;
    case data::dfDatabase:
        if (!loadError.isEmpty()) {
            text = QStringLiteral("The database query could not be run: %1\nCheck the database "
                                  "and choose Refresh, or change the query (Database).")
                       .arg(loadError);
            break;
        }
        text = QStringLiteral("Database: %1").arg(setting.Connection);
        if (!FReadTime.isEmpty())
            text += QStringLiteral(" (read %1)").arg(FReadTime);
        text += QStringLiteral("\nRead-only: to change the rows, edit the query (Database), or "
                               "import the data instead.");
        break;
    }
    // The summary: how much there is and which column sets the number of copies.
    const data::TDataTable& table = Table();
    // Row 0 holds the column names and column 0 is not a data column, so a table of RowCount 4 and
    // ColCount 3 reads "3 rows, 2 columns"; an empty table gives 0 rather than -1.
    const int rows = std::max(table.RowCount() - 1, 0);
    const int cols = std::max(table.ColCount() - 1, 0);
    const int quantity = table.QuantityCtrlCol;
    text += QStringLiteral("\n%1 %2, %3 %4; ")
                .arg(rows)
                .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                .arg(cols)
                .arg(cols == 1 ? QStringLiteral("column") : QStringLiteral("columns"));
    // A quantity column is named only when it is a data column, from 1 to ColCount - 1; its name
    // comes from row 0.
    text += quantity >= 1 && quantity < table.ColCount()
                ? QStringLiteral("quantity column: %1").arg(table.Cell(quantity, 0))
                : QStringLiteral("no quantity column");
    FSourceInfo->setText(text);
}

void TDataPage::ShowError(const QString& text) {
    QMessageBox::critical(this, FMain.Language().SoftwareName(), text);
}

// Each command name gets a handler that captures the page and the name by value.
void InstallDataPage(TForm_Main& main) {
    auto* page = new TDataPage(main);
    main.SetDataPageWidget(page);
    for (const QString& name : TDataPage::CommandNames())
        main.SetCommandHandler(name, [page, name] { page->RunCommand(name); });
    main.SetDataPageHistory(page->History());
    // A database project asks its password when it is read (opened, refreshed); the answer is
    // never kept.
    main.PrepareProjectHook = [page](app::TLabelProject& project) {
        project.AskDatabasePassword = [page](const QString& c) { return page->AskPassword(c); };
    };
    // The hook is stored for later projects and applied at once to the project already open.
    main.PrepareProjectHook(main.Project());
    QObject::connect(&main, &TForm_Main::ProjectReplaced, page, [page] { page->Reload(); });
    // The pending column fit and the cursor are brought up to date only when the page becomes
    // visible.
    QObject::connect(&main, &TForm_Main::DataPageShownChanged, page, [page](bool shown) {
        if (shown)
            page->ShowTable();
    });
}

} // namespace strellis::design
