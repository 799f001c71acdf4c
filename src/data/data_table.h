#pragma once
// The data table behind variable labels: a grid of text cells whose row 0 holds the column
// names and column 0 the row numbers; rows from 1 are records. The table's commands ask
// their confirmations and report their errors through a host the GUI (or a test) answers.

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace strellis::data {

enum TGridDataFrom { dfInner, dfLink, dfDatabase };

// Where the table's rows come from.
struct TDataSetting {
    TGridDataFrom DataFrom = dfInner;
    QString FileName;
    QString ExFileName;
    QString Connection;
    QString SQL;
};

QString GridDataFromName(TGridDataFrom from); // "dfInner", ...
// Case-insensitive lookup; nullopt for an unknown name.
std::optional<TGridDataFrom> GridDataFromByName(const QString& name);

// A user-visible message: its language-table key and its English text.
struct TableMessage {
    QString key;
    QString english;
};

// Answers the table's questions. Confirm returns true for Yes; AskText returns nullopt on
// Cancel.
class TDataTableHost {
public:
    virtual ~TDataTableHost() = default;
    virtual bool Confirm(const TableMessage& message) = 0;
    virtual std::optional<QString> AskText(const TableMessage& title, const TableMessage& prompt,
                                           const QString& defaultText) = 0;
    virtual void ShowError(const TableMessage& message) = 0;
};

// Parameters of a generated run of numbered texts.
struct SequenceParameters {
    int From = 1;
    int To = 10;
    QString ToText; // the To field as typed: its length is the padding width
    int Step = 1;
    int Repeat = 1;
    QString Prefix;
    QString Suffix;
    int Width = 0; // digits, zeros in front; 0: as many as ToText has
};

// The values a sequence produces, in order; at most `limit` of them when it is not negative.
QStringList GenerateSequence(const SequenceParameters& parameters, qsizetype limit = -1);
// The first values of a sequence, to show before it is made.
QStringList SequencePreview(const SequenceParameters& parameters, int count = 3);

// Orders cell texts as the user's language does: accented and special letters among their
// base letters (or where the language puts them), numbers by value. The "C" locale has no
// order of its own, so it orders as English does instead of by character codes.
class TCellOrder {
public:
    explicit TCellOrder(const QLocale& locale = QLocale());
    // Negative, zero or positive as `a` comes before, with or after `b`.
    int Compare(const QString& a, const QString& b) const;
    // The same for texts known not to be both numbers.
    int CompareTexts(const QString& a, const QString& b) const;

private:
    QLocale FLocale;
    QCollator FCollator;
};

// Read-only summary rows shown in the property panel.
struct TableSummary {
    QString Source;   // "Inner", "Link" or "Database"
    int Rows = 0;     // RowCount - 1
    int Cols = 0;     // ColCount - 1
    QString ReadOnly; // "True"
    QString QtyCol;   // index or "None"
};

class TDataTable {
public:
    static constexpr int kDefaultFixedWidth = 50;
    static constexpr int kImportedFixedWidth = 60;
    static constexpr int kDefaultColumnWidth = 64;
    static constexpr int kDefaultRowHeight = 24;

    TDataTable();

    // Size and cells. Cells outside the table read as empty; writes outside are ignored. A row
    // holds its cells up to its last text only, so empty cells (a wide header over short rows,
    // blank rows) take no memory.
    int RowCount() const { return static_cast<int>(FCells.size()); }
    int ColCount() const { return FColCount; }
    void SetRowCount(int rows);
    void SetColCount(int cols);
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    // Adds a row holding `cells` from column 0, widening the table when they reach further.
    void AppendRow(QStringList cells);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);

    // Cursor of the grid, used by the commands.
    int CurrentRow() const { return FCurrentRow; }
    int CurrentCol() const { return FCurrentCol; }
    void SetCurrent(int col, int row);

    int QuantityCtrlCol = -1;
    bool Editable = true;
    bool Modified = false;

    // Whole-table operations.
    void Reset();                         // 2 x 2, header "Data1"
    void ResetDataGrid(bool keepColumns); // one empty data row (and one column)
    void AddFixedCol();                   // new column 0, width 60
    QStringList GetDataColumns() const;   // every header, column 0 included
    bool IsColNameExist(const QString& name) const;
    int ColumnOfHeader(const QString& header) const; // first exact match, or -1
    TableSummary Summary(TGridDataFrom source) const;

    // Commands; each returns true when it changed the table. Sorting and Find report their
    // progress (data/progress.h); stopped, they raise OperationCancelled with the table as it was.
    bool AddRow();
    bool DeleteRow(TDataTableHost& host);
    bool AddColumn(TDataTableHost& host);
    bool DeleteColumn(TDataTableHost& host);
    bool EmptyRow(TDataTableHost& host);
    bool EmptyColumn(TDataTableHost& host);
    bool RenameColumn(TDataTableHost& host);
    bool SortAscending();
    bool SortDescending();
    bool SortNone();
    bool ToggleQuantityColumn();
    bool IsCurrentQuantityColumn() const;
    bool AddImagePaths(const QStringList& files);
    bool FillSequence(const SequenceParameters& parameters);
    // Next cell after (col,row) in row-major order whose text contains `text`; nullopt when none.
    std::optional<std::pair<int, int>> Find(const QString& text, int fromCol, int fromRow,
                                            Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    // The "Data.dat" grid stream (uncompressed) and the older UTF-16 text layout.
    QByteArray SaveGridStream() const;
    // Throws std::runtime_error with a readable message on a malformed stream.
    void LoadGridStream(const QByteArray& bytes);
    void LoadOldTextLayout(const QByteArray& bytes);

    bool operator==(const TDataTable& other) const;

private:
    // The cell, the row lengthened to reach it (col and row inside the table).
    QString& At(int col, int row);
    void ClearCell(int col, int row);
    // Empties the cells of `row` from column `fromCol` on.
    void ClearRow(int row, int fromCol);
    void InsertRowAt(int row);
    void RemoveRowAt(int row);
    void InsertColAt(int col);
    void RemoveColAt(int col);
    bool Sort(bool ascending);
    // Puts the data rows in `order` (row indices from 1), the header row staying first.
    void ReorderRows(const QVector<int>& order);
    void ClampCurrent();

    QVector<QStringList> FCells; // FCells[row][col], each row up to its last text
    QVector<int> FRowIds;        // identity of each row, for restoring the unsorted order
    QVector<int> FUnsortedOrder; // row ids in their order before the first sort
    int FNextRowId = 0;
    int FColCount = 0;
    QVector<int> FColWidths;
    QVector<int> FRowHeights;
    int FCurrentRow = 1;
    int FCurrentCol = 1;
};

} // namespace strellis::data
