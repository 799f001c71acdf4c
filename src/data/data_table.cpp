/*
 * Holds a grid of text cells: row 0 holds the headers and column 0 is the fixed column. Each row
 * keeps only its cells up to its last text, so a missing cell reads as empty. Row cells, row ids
 * and row heights are parallel lists that every row change keeps the same length, so sorting can
 * move ids and heights with the cells and later restore the order by id. Editing commands ask the
 * host first. Saving writes a binary record stream with numbers in neutral form, and loading reads
 * that stream or an older UTF-16 text layout.
 */
#include "data/data_table.h"

#include "data/progress.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace strellis::data {

namespace {

// Header that a fresh or reset table gives column 1.
const QString kDefaultHeader = QStringLiteral("Data1");

// Upper bound on cells a stored table may declare; far above any real label job, low enough
// that a corrupt count cannot exhaust memory.
constexpr qint64 kMaxStoredCells = 20'000'000;
// Column cap for a stored table, checked together with the cell cap before anything is allocated.
constexpr int kMaxStoredCols = 65536;

// Drops the empty cells at the end of a row: a row keeps only up to its last text.
void TrimRow(QStringList& row) {
    // Example: ["a", "", ""] becomes ["a"], and a row of only empty cells becomes an empty list.
    qsizetype n = row.size();
    while (n > 0 && row[n - 1].isEmpty())
        --n;
    if (n < row.size())
        row.resize(n);
}

// The key is read as Latin-1 and the English fallback text as UTF-8.
TableMessage Msg(const char* key, const char* english) {
    return {QString::fromLatin1(key), QString::fromUtf8(english)};
}

// A number as the grid's number test sees it, in the current locale.
bool IsLocaleNumber(const QString& text, const QLocale& locale) {
    // The pattern accepts an optional sign, an integer part that is either plain digits or digits
    // grouped by threes, an optional decimal part and an optional exponent. With "," as the group
    // separator, "1,234.5" matches but "1,23" does not. The compiled expression is cached per
    // thread and rebuilt only when the separators change.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    QString pattern = QStringLiteral("^[+-]?(\\d+(%1\\d{3})*|\\d*)(%2\\d+)?([eE][+-]?\\d+)?$")
                          .arg(QRegularExpression::escape(group), QRegularExpression::escape(dec));
    static thread_local QString cachedPattern;
    static thread_local QRegularExpression cached;
    if (pattern != cachedPattern) {
        cachedPattern = pattern;
        cached = QRegularExpression(pattern);
    }
    const auto match = cached.match(trimmed);
    if (!match.hasMatch())
        return false;
    // At least one digit somewhere.
    return std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); });
}

// Only text the current locale reads as a number is changed. Group separators are dropped and the
// decimal point becomes ".", so with "." grouping and "," decimals, "1.234,5" becomes "1234.5".
QString ToNeutralNumber(const QString& text) {
    const QLocale locale;
    if (!IsLocaleNumber(text, locale))
        return text;
    QString result = text;
    // When the group separator equals the decimal point, removing it would also erase the decimal
    // point, so removal is skipped.
    if (!locale.groupSeparator().isEmpty() && locale.groupSeparator() != locale.decimalPoint())
        result.remove(locale.groupSeparator());
    if (locale.decimalPoint() != QLatin1String("."))
        result.replace(locale.decimalPoint(), QStringLiteral("."));
    return result;
}

// Turns a neutral number back into the locale's form by swapping only the decimal point, with no
// grouping added: "1234.5" becomes "1234,5" in a "," locale. Text that is not a plain neutral
// number is returned unchanged.
QString FromNeutralNumber(const QString& text) {
    static const QRegularExpression neutral(
        QStringLiteral("^\\s*[+-]?(\\d+|\\d*\\.\\d+|\\d+\\.\\d*)([eE][+-]?\\d+)?\\s*$"));
    const QLocale locale;
    if (locale.decimalPoint() == QLatin1String(".") || !neutral.match(text).hasMatch())
        return text;
    QString result = text;
    result.replace(QLatin1Char('.'), locale.decimalPoint());
    return result;
}

// ---- Component-record writing and reading for the grid stream ----

class RecordWriter {
public:
    // A record is the signature, the class name as a short string, an empty object name, the
    // properties, and then the two zero bytes that End writes. Each property is its name as a
    // short string, then a type byte and the value.
    void Begin(const char* className) {
        bytes.append("TPF0", 4);
        ShortString(QByteArray(className));
        bytes.append('\0'); // empty object name
    }
    void End() {
        bytes.append('\0'); // end of properties
        bytes.append('\0'); // end of children
    }
    void Integer(const char* name, qint32 value) {
        ShortString(QByteArray(name));
        // Takes the smallest width that holds the value, as little-endian bytes: 100 is type 2
        // with one byte, and 200 is type 3 with the bytes C8 00.
        if (value >= -128 && value <= 127) {
            bytes.append('\x02');
            bytes.append(static_cast<char>(static_cast<qint8>(value)));
        } else if (value >= -32768 && value <= 32767) {
            bytes.append('\x03');
            AppendLE(static_cast<quint16>(static_cast<qint16>(value)), 2);
        } else {
            bytes.append('\x04');
            AppendLE(static_cast<quint32>(value), 4);
        }
    }
    void Boolean(const char* name, bool value) {
        ShortString(QByteArray(name));
        bytes.append(value ? '\x09' : '\x08');
    }
    void String(const char* name, const QString& value) {
        ShortString(QByteArray(name));
        const bool ascii =
            std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 128; });
        // Picks among four encodings: type 6 for ASCII under 256 characters with a one-byte
        // length, type 12 for longer ASCII with a four-byte length, type 20 for UTF-8 when that
        // takes fewer than two bytes per unit, and type 18 for raw UTF-16 units otherwise. For
        // example, "aé" is 3 UTF-8 bytes against 2 units and goes as UTF-8, while "é" alone is 2
        // bytes against 1 unit and goes as UTF-16.
        if (ascii && value.size() < 256) {
            bytes.append('\x06');
            bytes.append(static_cast<char>(value.size()));
            bytes.append(value.toLatin1());
            return;
        }
        if (ascii) {
            bytes.append('\x0C');
            AppendLE(static_cast<quint32>(value.size()), 4);
            bytes.append(value.toLatin1());
            return;
        }
        const QByteArray utf8 = value.toUtf8();
        if (utf8.size() < 2 * value.size()) {
            bytes.append('\x14');
            AppendLE(static_cast<quint32>(utf8.size()), 4);
            bytes.append(utf8);
            return;
        }
        bytes.append('\x12');
        AppendLE(static_cast<quint32>(value.size()), 4);
        for (QChar c : value)
            AppendLE(c.unicode(), 2);
    }

    // The output so far, which the caller takes after the last End.
    QByteArray bytes;

private:
    void ShortString(const QByteArray& text) {
        bytes.append(static_cast<char>(text.size()));
        bytes.append(text);
    }
    void AppendLE(quint32 value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
};

// Only the member that matches kind is set; integers keep the default kind.
struct StreamValue {
    enum Kind { Int, Bool, Str } kind = Int;
    qint64 integer = 0;
    bool boolean = false;
    QString text;
};

// Reads the records that RecordWriter writes. It holds a reference to the data, so the data must
// outlive the reader. Every read goes through Need, which throws runtime_error giving the byte
// offset when the data runs out.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& data) : bytes(data) {}

    qsizetype Remaining() const { return bytes.size() - pos; }

    // Reads one record: returns its class name and fills `properties` in order.
    QString Read(QVector<QPair<QString, StreamValue>>& properties) {
        if (Remaining() < 4 || std::memcmp(bytes.constData() + pos, "TPF0", 4) != 0)
            Fail("a record does not start with its signature");
        pos += 4;
        const QString className = QString::fromUtf8(ShortString());
        ShortString(); // object name
        properties.clear();
        while (true) {
            // Peeks at the next length byte. Zero ends the property list; otherwise the position
            // steps back so that ShortString reads the same byte as the name's length.
            const int length = Byte();
            if (length == 0)
                break;
            pos -= 1;
            const QString name = QString::fromUtf8(ShortString());
            properties.append({name, Value()});
        }
        // The second zero byte that RecordWriter::End writes.
        if (Byte() != 0)
            Fail("a record has child records, which a data table never holds");
        return className;
    }

private:
    [[noreturn]] void Fail(const char* what) const {
        throw std::runtime_error(
            QStringLiteral("The data table stream is damaged: %1 (at byte %2).")
                .arg(QLatin1String(what))
                .arg(pos)
                .toStdString());
    }
    void Need(qint64 count) const {
        if (count < 0 || count > Remaining())
            Fail("it ends in the middle of a value");
    }
    int Byte() {
        Need(1);
        return static_cast<unsigned char>(bytes[pos++]);
    }
    // Little-endian: the bytes C8 00 read as 200.
    quint32 LE(int count) {
        Need(count);
        quint32 value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<quint32>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
        pos += count;
        return value;
    }
    QByteArray Raw(qint64 count) {
        Need(count);
        QByteArray result = bytes.mid(pos, count);
        pos += count;
        return result;
    }
    QByteArray ShortString() { return Raw(Byte()); }
    StreamValue Value() {
        StreamValue value;
        const int type = Byte();
        switch (type) {
        case 2:
            // The casts sign-extend, so the single byte FF reads as -1.
            value.integer = static_cast<qint8>(LE(1));
            break;
        case 3:
            value.integer = static_cast<qint16>(LE(2));
            break;
        case 4:
            value.integer = static_cast<qint32>(LE(4));
            break;
        case 8:
        case 9:
            value.kind = StreamValue::Bool;
            value.boolean = type == 9;
            break;
        case 6:
            value.kind = StreamValue::Str;
            value.text = QString::fromLatin1(ShortString());
            break;
        case 12:
            value.kind = StreamValue::Str;
            value.text = QString::fromLatin1(Raw(LE(4)));
            break;
        case 20:
            value.kind = StreamValue::Str;
            value.text = QString::fromUtf8(Raw(LE(4)));
            break;
        case 18: {
            value.kind = StreamValue::Str;
            const qint64 units = LE(4);
            // Reads twice the unit count in bytes and takes them as that many UTF-16 units.
            const QByteArray raw = Raw(units * 2);
            value.text = QString(reinterpret_cast<const QChar*>(raw.constData()), units);
            break;
        }
        default:
            Fail("a value has an unknown type");
        }
        return value;
    }

    const QByteArray& bytes;
    qsizetype pos = 0;
};

// A part that does not parse becomes 0 so later positions stay aligned: "10,x,30" gives 10, 0, 30.
// Empty text gives an empty list, not a single 0.
QVector<int> ParseIntList(const QString& text) {
    QVector<int> values;
    if (text.isEmpty())
        return values;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        values.append(ok ? v : 0);
    }
    return values;
}

QString JoinInts(const QVector<int>& values) {
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(','));
}

} // namespace

// Any value other than dfLink or dfDatabase is named "dfInner".
QString GridDataFromName(TGridDataFrom from) {
    switch (from) {
    case dfLink:
        return QStringLiteral("dfLink");
    case dfDatabase:
        return QStringLiteral("dfDatabase");
    default:
        return QStringLiteral("dfInner");
    }
}

// Trims the name and ignores case, so " DFLINK " gives dfLink; an unknown name gives nullopt.
std::optional<TGridDataFrom> GridDataFromByName(const QString& name) {
    for (TGridDataFrom from : {dfInner, dfLink, dfDatabase})
        if (GridDataFromName(from).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return from;
    return std::nullopt;
}

// Returns an empty list when To is below From or limit is 0. The padding width is Width when that
// is positive, otherwise the length of ToText, otherwise the digit count of To: From 1 To 12 pads
// to 2, giving "01" to "12". Each value is repeated Repeat times, at least once, and generation
// stops as soon as limit values exist.
QStringList GenerateSequence(const SequenceParameters& p, qsizetype limit) {
    QStringList values;
    if (p.To < p.From || limit == 0)
        return values;
    const int width = p.Width > 0          ? p.Width
                      : p.ToText.isEmpty() ? static_cast<int>(QString::number(p.To).size())
                                           : static_cast<int>(p.ToText.size());
    const qint64 n = static_cast<qint64>(p.To) - p.From + 1;
    qint64 v = p.From;
    // The count n bounds the loop, so a Step of zero or below still stops after n values.
    for (qint64 made = 0; made < n && v <= p.To; ++made) {
        QString t = QString::number(v);
        if (t.size() < width)
            t = QString(width - t.size(), QLatin1Char('0')) + t;
        for (int r = 0; r < std::max(p.Repeat, 1); ++r) {
            values.append(p.Prefix + t + p.Suffix);
            if (values.size() == limit)
                return values;
        }
        v += p.Step;
    }
    return values;
}

QStringList SequencePreview(const SequenceParameters& parameters, int count) {
    return GenerateSequence(parameters, count);
}

namespace {
// The C locale is swapped for US English for collating only; numbers are still read with the given
// locale.
QLocale CollatingLocale(const QLocale& locale) {
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}
} // namespace

TCellOrder::TCellOrder(const QLocale& locale)
    : FLocale(locale), FCollator(CollatingLocale(locale)) {}

// When both trimmed cells read as numbers they compare as numbers, so "10" comes after "9".
// Otherwise both are collated as text.
int TCellOrder::Compare(const QString& a, const QString& b) const {
    bool numberA = false, numberB = false;
    const double x = FLocale.toDouble(a.trimmed(), &numberA);
    const double y = FLocale.toDouble(b.trimmed(), &numberB);
    if (numberA && numberB)
        return x < y ? -1 : (x > y ? 1 : 0);
    return CompareTexts(a, b);
}

int TCellOrder::CompareTexts(const QString& a, const QString& b) const {
    return FCollator.compare(a, b);
}

TDataTable::TDataTable() {
    Reset();
}

// Leaves a 2 x 2 table: a header row, one empty data row, the fixed column 0 and column 1 headed
// "Data1", with (1, 1) as the current cell. Column count and widths are cleared first so
// SetColCount rebuilds every width at its default.
void TDataTable::Reset() {
    FCells.clear();
    FRowIds.clear();
    FUnsortedOrder.clear();
    FColCount = 0;
    FColWidths.clear();
    FRowHeights.clear();
    SetColCount(2);
    SetRowCount(2);
    FColWidths[0] = kDefaultFixedWidth;
    At(1, 0) = kDefaultHeader;
    FCurrentRow = 1;
    FCurrentCol = 1;
    QuantityCtrlCol = -1;
}

// New rows are empty and each gets a fresh id from FNextRowId, so ids are never reused. Shrinking
// drops rows from the end.
void TDataTable::SetRowCount(int rows) {
    rows = std::max(rows, 0);
    while (RowCount() < rows) {
        FCells.append(QStringList()); // rows hold no empty cells
        FRowIds.append(FNextRowId++);
        FRowHeights.append(kDefaultRowHeight);
    }
    FCells.resize(rows);
    FRowIds.resize(rows);
    FRowHeights.resize(rows);
    ClampCurrent();
}

void TDataTable::SetColCount(int cols) {
    cols = std::max(cols, 0);
    // Rows are cut to the new width and trimmed again, since the cut can leave empty cells at
    // their end. A quantity column beyond the new width is dropped.
    if (cols < FColCount)
        for (QStringList& row : FCells)
            if (row.size() > cols) {
                row.resize(cols);
                TrimRow(row);
            }
    while (FColWidths.size() < cols)
        FColWidths.append(kDefaultColumnWidth);
    FColWidths.resize(cols);
    FColCount = cols;
    if (QuantityCtrlCol >= cols)
        QuantityCtrlCol = -1;
    ClampCurrent();
}

// A position outside the table, or past a row's stored cells, reads as empty.
QString TDataTable::Cell(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount)
        return {};
    const QStringList& cells = FCells[row];
    return col < cells.size() ? cells[col] : QString();
}

void TDataTable::SetCell(int col, int row, const QString& text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= FColCount)
        return;
    QStringList& cells = FCells[row];
    // An empty value written past the stored cells stores nothing. An empty value in the last
    // stored cell trims the row. An empty value earlier in the row is kept as an empty string.
    if (col < cells.size()) {
        cells[col] = text;
        if (text.isEmpty() && col == cells.size() - 1)
            TrimRow(cells);
    } else if (!text.isEmpty()) {
        At(col, row) = text;
    }
}

void TDataTable::AppendRow(QStringList cells) {
    TrimRow(cells);
    if (cells.size() > FColCount)
        SetColCount(static_cast<int>(cells.size()));
    SetRowCount(RowCount() + 1);
    FCells.last() = std::move(cells);
}

// No bounds check is made on row; the row is padded with empty cells up to col.
QString& TDataTable::At(int col, int row) {
    QStringList& cells = FCells[row];
    if (cells.size() <= col)
        cells.resize(col + 1);
    return cells[col];
}

void TDataTable::ClearCell(int col, int row) {
    SetCell(col, row, QString());
}

// Keeps the cells before fromCol; fromCol 1 keeps the fixed column's cell.
void TDataTable::ClearRow(int row, int fromCol) {
    QStringList& cells = FCells[row];
    if (cells.size() > fromCol) {
        cells.resize(fromCol);
        TrimRow(cells);
    }
}

int TDataTable::ColWidth(int col) const {
    return col >= 0 && col < FColWidths.size() ? FColWidths[col] : 0;
}
void TDataTable::SetColWidth(int col, int width) {
    if (col >= 0 && col < FColWidths.size())
        FColWidths[col] = width;
}
int TDataTable::RowHeight(int row) const {
    return row >= 0 && row < FRowHeights.size() ? FRowHeights[row] : 0;
}
void TDataTable::SetRowHeight(int row, int height) {
    if (row >= 0 && row < FRowHeights.size())
        FRowHeights[row] = height;
}

void TDataTable::SetCurrent(int col, int row) {
    FCurrentCol = col;
    FCurrentRow = row;
    ClampCurrent();
}

void TDataTable::ClampCurrent() {
    // Keeps the current row off the header whenever a data row exists: with 5 rows it lies in
    // 1..4, with 1 row it is 0.
    FCurrentRow = std::clamp(FCurrentRow, std::min(1, RowCount() - 1), std::max(RowCount() - 1, 0));
    FCurrentCol = std::clamp(FCurrentCol, 0, std::max(FColCount - 1, 0));
}

// Row is clamped to 0..RowCount, so RowCount appends. The current cell and Modified are left
// unchanged.
void TDataTable::InsertRowAt(int row) {
    row = std::clamp(row, 0, RowCount());
    FCells.insert(row, QStringList());
    FRowIds.insert(row, FNextRowId++);
    FRowHeights.insert(row, kDefaultRowHeight);
}

void TDataTable::RemoveRowAt(int row) {
    if (row < 0 || row >= RowCount())
        return;
    FCells.removeAt(row);
    FRowIds.removeAt(row);
    FRowHeights.removeAt(row);
    ClampCurrent();
}

void TDataTable::InsertColAt(int col) {
    col = std::clamp(col, 0, FColCount);
    // Rows that end before col need nothing, because their cells from col on already read as
    // empty. A quantity column at or right of col moves one place right.
    for (QStringList& row : FCells)
        if (col < row.size())
            row.insert(col, QString());
    FColWidths.insert(col, kDefaultColumnWidth);
    ++FColCount;
    if (QuantityCtrlCol >= col)
        ++QuantityCtrlCol;
}

void TDataTable::RemoveColAt(int col) {
    if (col < 0 || col >= FColCount)
        return;
    for (QStringList& row : FCells)
        if (col < row.size()) {
            row.removeAt(col);
            TrimRow(row);
        }
    FColWidths.removeAt(col);
    --FColCount;
    // Removing the quantity column clears it, and one to its right moves left with its data.
    if (QuantityCtrlCol == col)
        QuantityCtrlCol = -1;
    else if (QuantityCtrlCol > col)
        --QuantityCtrlCol;
    ClampCurrent();
}

// Keeps the header row and one data row, cleared from column 0. With keepColumns the headers and
// widths stay; otherwise column 1 gets the default header back. Any saved unsorted order is
// dropped.
void TDataTable::ResetDataGrid(bool keepColumns) {
    // Remove rows 1 .. RowCount-2, keeping one data row.
    while (RowCount() > 2)
        RemoveRowAt(1);
    if (RowCount() < 2)
        SetRowCount(2);
    if (!keepColumns) {
        SetColCount(2);
        At(1, 0) = kDefaultHeader;
    }
    ClearRow(1, 0);
    FUnsortedOrder.clear();
}

void TDataTable::AddFixedCol() {
    // Every existing column, the old fixed one included, moves one place right.
    InsertColAt(0);
    FColWidths[0] = kImportedFixedWidth;
}

QStringList TDataTable::GetDataColumns() const {
    QStringList headers;
    for (int c = 0; c < FColCount; ++c)
        headers.append(Cell(c, 0));
    return headers;
}

bool TDataTable::IsColNameExist(const QString& name) const {
    return ColumnOfHeader(name.trimmed()) >= 0;
}

// Headers compare exactly and case-sensitively, column 0 included, and the first match wins.
// IsColNameExist trims the name it looks for but not the headers.
int TDataTable::ColumnOfHeader(const QString& header) const {
    if (RowCount() == 0)
        return -1;
    for (int c = 0; c < FColCount; ++c)
        if (Cell(c, 0) == header)
            return c;
    return -1;
}

TableSummary TDataTable::Summary(TGridDataFrom source) const {
    TableSummary summary;
    // The first two characters of the name are dropped, so dfLink shows as "Link". Rows and Cols
    // leave out the header row and the fixed column.
    summary.Source = GridDataFromName(source).mid(2);
    summary.Rows = RowCount() - 1;
    summary.Cols = FColCount - 1;
    summary.ReadOnly = QStringLiteral("True");
    summary.QtyCol =
        QuantityCtrlCol == -1 ? QStringLiteral("None") : QString::number(QuantityCtrlCol);
    return summary;
}

bool TDataTable::AddRow() {
    // Inserts above the current row, and never above row 1, so the header stays first.
    InsertRowAt(std::max(FCurrentRow, 1));
    Modified = true;
    return true;
}

bool TDataTable::DeleteRow(TDataTableHost& host) {
    if (!host.Confirm(Msg("pmConf_DelGridRow", "Are you sure you want to delete this row?")))
        return false;
    // The table never drops below one data row; when only one is left it is cleared, column 0
    // included, instead of removed.
    if (RowCount() <= 2) {
        if (RowCount() < 2)
            SetRowCount(2);
        ClearRow(1, 0);
    } else if (FCurrentRow >= 1) {
        RemoveRowAt(FCurrentRow);
    }
    Modified = true;
    return true;
}

bool TDataTable::AddColumn(TDataTableHost& host) {
    const auto answer =
        host.AskText(Msg("pmInfo_Input", "Input"),
                     Msg("pmInfo_InputGridColName", "Please input the column name:"), QString());
    if (!answer)
        return false;
    const QString name = answer->trimmed();
    // A null answer means the prompt was cancelled. The new column goes in at the current column,
    // never left of column 1.
    if (name.isEmpty() || IsColNameExist(name)) {
        host.ShowError(
            Msg("pmErr_WrongColName", "You input a blank name or this name has been exist!"));
        return false;
    }
    const int col = std::max(FCurrentCol, 1);
    InsertColAt(col);
    SetCell(col, 0, name);
    Modified = true;
    return true;
}

bool TDataTable::DeleteColumn(TDataTableHost& host) {
    if (!host.Confirm(Msg("pmConf_DelGridCol", "Are you sure you want to delete this column?")))
        return false;
    // When only the fixed column and one data column are left, the table is cut back to one data
    // row, that row is cleared from column 1 and the header gets its default text back.
    if (FColCount <= 2) {
        SetColCount(2);
        while (RowCount() > 2)
            RemoveRowAt(RowCount() - 1);
        if (RowCount() < 2)
            SetRowCount(2);
        ClearRow(1, 1);
        SetCell(1, 0, kDefaultHeader);
    } else if (FCurrentCol >= 1) {
        RemoveColAt(FCurrentCol);
    }
    Modified = true;
    return true;
}

bool TDataTable::EmptyRow(TDataTableHost& host) {
    if (!host.Confirm(
            Msg("pmConf_EmptyGridRow", "Are you sure you want to clear the data in this row?")))
        return false;
    // The question is asked before the range check, so a confirmed clear can still return false.
    if (FCurrentRow < 1 || FCurrentRow >= RowCount())
        return false;
    ClearRow(FCurrentRow, 1);
    Modified = true;
    return true;
}

bool TDataTable::EmptyColumn(TDataTableHost& host) {
    if (!host.Confirm(
            Msg("pmConf_EmptyGridCol", "Are you sure you want to clear the data in this column?")))
        return false;
    if (FCurrentCol < 1 || FCurrentCol >= FColCount)
        return false;
    for (int r = 1; r < RowCount(); ++r)
        ClearCell(FCurrentCol, r);
    Modified = true;
    return true;
}

bool TDataTable::RenameColumn(TDataTableHost& host) {
    if (FCurrentCol < 1 || FCurrentCol >= FColCount || RowCount() == 0)
        return false;
    const QString current = Cell(FCurrentCol, 0);
    const auto answer =
        host.AskText(Msg("pmInfo_Input", "Input"),
                     Msg("pmInfo_InputGridColName", "Please input the column name:"), current);
    if (!answer)
        return false;
    const QString name = answer->trimmed();
    // An unchanged name returns false with no error. The duplicate test runs before the empty-name
    // test.
    if (name == current.trimmed())
        return false;
    if (IsColNameExist(name)) {
        host.ShowError(Msg("pmErr_DupeGridCol", "The column already exists!"));
        return false;
    }
    if (name.isEmpty())
        return false;
    SetCell(FCurrentCol, 0, name);
    Modified = true;
    return true;
}

// Order lists data rows by their current index. Row 0 stays first, and ids and heights move with
// their cells. Each data row must appear exactly once in order.
void TDataTable::ReorderRows(const QVector<int>& order) {
    QVector<QStringList> cells{FCells[0]};
    QVector<int> ids{FRowIds[0]};
    QVector<int> heights{FRowHeights[0]};
    for (int r : order) {
        cells.append(FCells[r]);
        ids.append(FRowIds[r]);
        heights.append(FRowHeights[r]);
    }
    FCells = cells;
    FRowIds = ids;
    FRowHeights = heights;
}

bool TDataTable::Sort(bool ascending) {
    const int col = FCurrentCol;
    // Needs at least two data rows. Progress has two halves: reading the numbers, then comparisons
    // measured against rows times bit_width(rows). For 100000 rows that is 1700000 comparisons, so
    // the first report, after 65536 comparisons, sits at 103855 of 200000.
    if (col < 1 || col >= FColCount || RowCount() < 3)
        return false;
    const int rows = RowCount() - 1;
    // Each cell is read as a number once, not at every comparison.
    const QLocale locale;
    const TCellOrder cellOrder(locale);
    QVector<std::optional<double>> numbers(RowCount());
    for (int r = 1; r <= rows; ++r) {
        bool ok = false;
        const double value = locale.toDouble(Cell(col, r).trimmed(), &ok);
        if (ok)
            numbers[r] = value;
        if (r % 4096 == 0)
            ReportProgress(r, 2 * qint64(rows));
    }
    QVector<int> order(rows);
    std::iota(order.begin(), order.end(), 1);
    auto compare = [&](int a, int b) {
        if (numbers[a] && numbers[b])
            return *numbers[a] < *numbers[b] ? -1 : (*numbers[a] > *numbers[b] ? 1 : 0);
        return cellOrder.CompareTexts(Cell(col, a), Cell(col, b));
    };
    // Progress by comparisons against n log n; a stop leaves the rows as they were, since
    // only the order list is being sorted.
    const qint64 expected = std::max<qint64>(1, qint64(rows) * std::bit_width(unsigned(rows)));
    const bool listened = ProgressListened();
    qint64 comparisons = 0;
    // A stable sort keeps tied rows in their current order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (listened && ++comparisons % 65536 == 0)
            ReportProgress(rows + std::min(comparisons * rows / expected, qint64(rows)),
                           2 * qint64(rows));
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    // The order is saved only on the first sort since the last restore, so SortNone returns to the
    // order that existed before any sort.
    if (FUnsortedOrder.isEmpty())
        FUnsortedOrder = FRowIds.mid(1);
    ReorderRows(order);
    return true;
}

bool TDataTable::SortAscending() {
    return Sort(true);
}
bool TDataTable::SortDescending() {
    return Sort(false);
}

// Sorts the rows by each id's position in the saved order. Rows added since then have no position
// and go last in their present order, and deleted rows are simply absent. The saved order is then
// dropped.
bool TDataTable::SortNone() {
    if (FUnsortedOrder.isEmpty() || RowCount() < 2)
        return false;
    QVector<int> order(RowCount() - 1);
    std::iota(order.begin(), order.end(), 1);
    // Rank of each row id in the order before sorting (rows added since go last).
    QHash<int, qsizetype> ranks;
    ranks.reserve(FUnsortedOrder.size());
    for (qsizetype i = 0; i < FUnsortedOrder.size(); ++i)
        ranks.insert(FUnsortedOrder[i], i);
    auto rank = [&](int row) {
        return ranks.value(FRowIds[row], std::numeric_limits<qsizetype>::max());
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    ReorderRows(order);
    FUnsortedOrder.clear();
    return true;
}

bool TDataTable::ToggleQuantityColumn() {
    if (FCurrentCol < 1)
        return false;
    // Toggling the quantity column again clears it; toggling another column moves it there.
    QuantityCtrlCol = QuantityCtrlCol == FCurrentCol ? -1 : FCurrentCol;
    return true;
}

bool TDataTable::IsCurrentQuantityColumn() const {
    return QuantityCtrlCol >= 0 && QuantityCtrlCol == FCurrentCol;
}

bool TDataTable::AddImagePaths(const QStringList& files) {
    if (files.isEmpty() || FCurrentCol < 0)
        return false;
    // Paths go down the current column, starting at the current row (never the header), and the
    // table grows to hold them all.
    const int start = std::max(FCurrentRow, 1);
    if (RowCount() < start + files.size())
        SetRowCount(start + static_cast<int>(files.size()));
    for (int i = 0; i < files.size(); ++i)
        SetCell(FCurrentCol, start + i, files[i]);
    Modified = true;
    return true;
}

bool TDataTable::FillSequence(const SequenceParameters& parameters) {
    const QStringList values = GenerateSequence(parameters);
    if (values.isEmpty())
        return false;
    // Writes down the current column from the current row, never the header, and grows the table
    // as needed.
    const int row = std::max(FCurrentRow, 1);
    const int col = FCurrentCol;
    if (RowCount() < row + values.size())
        SetRowCount(row + static_cast<int>(values.size()));
    for (int i = 0; i < values.size(); ++i)
        SetCell(col, row + i, values[i]);
    Modified = true;
    return true;
}

std::optional<std::pair<int, int>> TDataTable::Find(const QString& text, int fromCol, int fromRow,
                                                    Qt::CaseSensitivity cs) const {
    if (text.isEmpty())
        return std::nullopt;
    // Searches row by row from the cell after (fromCol, fromRow) and never looks in column 0 or
    // the header. From (2, 5) it checks (3, 5) and on, then (1, 6). Empty text finds nothing.
    const int first = std::max(fromRow, 1);
    for (int r = first; r < RowCount(); ++r) {
        if ((r - first) % 4096 == 4095)
            ReportProgress(r - first, RowCount() - first);
        for (int c = (r == fromRow ? fromCol + 1 : 1); c < FColCount; ++c)
            if (c >= 1 && Cell(c, r).contains(text, cs))
                return std::make_pair(c, r);
    }
    return std::nullopt;
}

// Writes one table record and then one cell record for every position, empty cells included; only
// non-empty cells carry a Cell property, and numbers are written in neutral form.
QByteArray TDataTable::SaveGridStream() const {
    RecordWriter writer;
    writer.Begin("TGridPropIO");
    writer.Integer("ColCount", FColCount);
    writer.Integer("RowCount", RowCount());
    if (const QString widths = JoinInts(FColWidths); !widths.isEmpty())
        writer.String("ColWidths", widths);
    if (const QString heights = JoinInts(FRowHeights); !heights.isEmpty())
        writer.String("RowHeights", heights);
    writer.Boolean("FullGrid", true);
    writer.Integer("ID", 0);
    writer.End();
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < FColCount; ++c) {
            writer.Begin("TGridCellIO");
            writer.Integer("Col", c);
            writer.Integer("Row", r);
            const QString text = Cell(c, r);
            if (!text.isEmpty())
                writer.String("Cell", ToNeutralNumber(text));
            writer.Boolean("HasProp", false);
            writer.End();
        }
    }
    return writer.bytes;
}

void TDataTable::LoadGridStream(const QByteArray& bytes) {
    RecordReader reader(bytes);
    QVector<QPair<QString, StreamValue>> properties;
    if (reader.Read(properties) != QLatin1String("TGridPropIO"))
        throw std::runtime_error("The data table stream is damaged: it does not begin with the "
                                 "table record.");
    qint64 cols = 0, rows = 0;
    bool fullGrid = false;
    QString widths, heights;
    for (const auto& [name, value] : properties) {
        if (name == QLatin1String("ColCount"))
            cols = value.integer;
        else if (name == QLatin1String("RowCount"))
            rows = value.integer;
        else if (name == QLatin1String("ColWidths"))
            widths = value.text;
        else if (name == QLatin1String("RowHeights"))
            heights = value.text;
        else if (name == QLatin1String("FullGrid"))
            fullGrid = value.boolean;
    }
    // The size is checked before anything is allocated. Without FullGrid the table keeps its size
    // and the cell records are written into it.
    if (cols < 0 || rows < 0 || cols > kMaxStoredCols || cols * rows > kMaxStoredCells)
        throw std::runtime_error(QStringLiteral("The data table stream is damaged: it declares "
                                                "%1 columns and %2 rows.")
                                     .arg(cols)
                                     .arg(rows)
                                     .toStdString());
    if (fullGrid) {
        FCells.clear();
        FRowIds.clear();
        FRowHeights.clear();
        FUnsortedOrder.clear();
        FColCount = 0;
        FColWidths.clear();
        SetColCount(static_cast<int>(cols));
        SetRowCount(static_cast<int>(rows));
        const QVector<int> w = ParseIntList(widths);
        // A widths or heights list that is too short leaves the default values, and entries past
        // the table are ignored.
        for (int c = 0; c < std::min<qsizetype>(w.size(), FColCount); ++c)
            FColWidths[c] = w[c];
        const QVector<int> h = ParseIntList(heights);
        for (int r = 0; r < std::min<qsizetype>(h.size(), RowCount()); ++r)
            FRowHeights[r] = h[r];
    }
    // Records that are not cell records are skipped, and fewer than two trailing bytes end the
    // loop.
    while (reader.Remaining() >= 2) {
        if (reader.Read(properties) != QLatin1String("TGridCellIO"))
            continue;
        qint64 col = -1, row = -1;
        QString text;
        for (const auto& [name, value] : properties) {
            if (name == QLatin1String("Col"))
                col = value.integer;
            else if (name == QLatin1String("Row"))
                row = value.integer;
            else if (name == QLatin1String("Cell"))
                text = value.text;
        }
        // Throws on the first cell outside the table; cells already written stay in the table.
        if (col < 0 || row < 0 || col >= FColCount || row >= RowCount())
            throw std::runtime_error(
                QStringLiteral("The data table stream is damaged: cell (%1, %2) lies outside "
                               "the %3 x %4 table.")
                    .arg(col)
                    .arg(row)
                    .arg(FColCount)
                    .arg(RowCount())
                    .toStdString());
        SetCell(static_cast<int>(col), static_cast<int>(row), FromNeutralNumber(text));
    }
    FCurrentRow = 1;
    FCurrentCol = 1;
    ClampCurrent();
}

// The bytes are UTF-16 text in lines ending CR LF. The first line is "cols,rows", and a "cw
// col,width" line sets a width. Every other line is "col,row,text", where everything after the
// second comma is the text, so "3,2,a,b" puts "a,b" at column 3, row 2. Lines that do not fit are
// skipped, and cells outside the table are ignored by SetCell.
void TDataTable::LoadOldTextLayout(const QByteArray& bytes) {
    if (bytes.size() % 2 != 0)
        throw std::runtime_error("The data table of this older project is damaged: its text has "
                                 "an odd number of bytes.");
    const QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.isEmpty())
        throw std::runtime_error("The data table of this older project is empty.");
    const QStringList size = lines[0].split(QLatin1Char(','));
    bool okCols = false, okRows = false;
    const qint64 cols = size.value(0).toLongLong(&okCols);
    const qint64 rows = size.value(1).toLongLong(&okRows);
    if (!okCols || !okRows || cols < 0 || rows < 0 || cols > kMaxStoredCols ||
        cols * rows > kMaxStoredCells)
        throw std::runtime_error("The data table of this older project is damaged: its size "
                                 "line is not valid.");
    FCells.clear();
    FRowIds.clear();
    FRowHeights.clear();
    FUnsortedOrder.clear();
    FColCount = 0;
    FColWidths.clear();
    SetColCount(static_cast<int>(cols));
    SetRowCount(static_cast<int>(rows));
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("cw "))) {
            const QStringList parts = line.mid(3).split(QLatin1Char(','));
            SetColWidth(parts.value(0).toInt(), parts.value(1).toInt());
            continue;
        }
        const int first = static_cast<int>(line.indexOf(QLatin1Char(',')));
        const int second =
            first < 0 ? -1 : static_cast<int>(line.indexOf(QLatin1Char(','), first + 1));
        if (second < 0)
            continue;
        bool okC = false, okR = false;
        const int col = line.left(first).toInt(&okC);
        const int row = line.mid(first + 1, second - first - 1).toInt(&okR);
        if (!okC || !okR)
            continue;
        QString cell = line.mid(second + 1);
        // Each escaped character in the stored text is turned back into its control character: tab
        // to CR, backspace to LF and 0x01 to NUL.
        cell.replace(QChar(0x0009), QChar(0x000D));
        cell.replace(QChar(0x0008), QChar(0x000A));
        cell.replace(QChar(0x0001), QChar(0x0000));
        SetCell(col, row, cell);
    }
    FCurrentRow = 1;
    FCurrentCol = 1;
    ClampCurrent();
}

// Column widths, row heights, row ids and the current cell are not compared.
bool TDataTable::operator==(const TDataTable& other) const {
    // Rows keep no empty cells at their end, so equal tables hold equal lists.
    return FCells == other.FCells && FColCount == other.FColCount &&
           QuantityCtrlCol == other.QuantityCtrlCol;
}

} // namespace strellis::data
