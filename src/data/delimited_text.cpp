/*
 * Reads delimited text files into a TDataTable and writes the table back out as CSV.
 * LoadDelimitedFile reads the bytes, DecodeTextFile picks the encoding, and text holding control
 * characters is refused. LoadDelimitedText then guesses the delimiter from the first two lines
 * with DetectDelimiter, splits the whole text into records with ParseDelimited, and fills the
 * table. ExportCsv goes the other way, passing each cell through CsvCell.
 */
#include "data/delimited_text.h"

#include "graphics/code_page.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace strellis::data {

namespace {

// Candidate delimiters in order of preference: on equal counts the earlier one wins, since only a
// strictly greater count replaces the best so far.
const QChar kCandidates[] = {
    QLatin1Char(','), QLatin1Char(';'), QLatin1Char('#'), QLatin1Char('\t'), QLatin1Char('|'),
    QLatin1Char('@'), QLatin1Char('*'), QLatin1Char('-'), QLatin1Char('+'),  QLatin1Char('&')};

// Occurrences of c outside double-quoted parts (or everywhere when includeQuoted).
int CountOf(const QString& line, QChar c, bool includeQuoted) {
    int count = 0;
    bool quoted = false;
    for (QChar ch : line) {
        // Every quote flips the state, so an escaped "" flips it twice and leaves it as it was.
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == c && (includeQuoted || !quoted))
            ++count;
    }
    return count;
}

} // namespace

// Returns a null QChar when no candidate appears unquoted on the first line, giving one field per
// line. Otherwise the largest count that both lines share wins, first counting only unquoted
// occurrences and then all of them. For "a,b;c" over "1,2", the comma counts 1 and 1 and wins,
// while the semicolon counts 1 and 0 and is passed over.
QChar DetectDelimiter(const QString& firstLine, const QString& secondLine) {
    if (std::none_of(std::begin(kCandidates), std::end(kCandidates),
                     [&](QChar c) { return CountOf(firstLine, c, false) > 0; }))
        return {}; // one column
    // With a single line, b equals a, so any candidate on that line counts as consistent.
    const bool twoLines = !secondLine.isNull();
    for (bool includeQuoted : {false, true}) {
        QChar best;
        int bestCount = 0;
        for (QChar c : kCandidates) {
            const int a = CountOf(firstLine, c, includeQuoted);
            const int b = twoLines ? CountOf(secondLine, c, includeQuoted) : a;
            if (a == b && a > bestCount) {
                best = c;
                bestCount = a;
            }
        }
        if (bestCount > 0)
            return best;
    }
    // Reached only when no count matches across the two lines. The winner is the candidate with
    // the most occurrences on either line, quoted ones included.
    QChar best = QLatin1Char(',');
    int bestCount = 0;
    for (QChar c : kCandidates) {
        const int n = std::max(CountOf(firstLine, c, true), CountOf(secondLine, c, true));
        if (n > bestCount) {
            best = c;
            bestCount = n;
        }
    }
    return best;
}

// A quote opens a quoted part only at the start of a field. Inside it, "" gives one quote and a
// lone quote closes it. Characters after the closing quote join the same field, and any later
// quote in that field is literal. Line breaks inside quotes stay in the field, and \r, \n or \r\n
// outside quotes each end a record.
QVector<QStringList> ParseDelimited(const QString& text, QChar delimiter) {
    QVector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == delimiter) {
            record.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Keeps a last record that has no closing line break. For "a,b\n" this adds nothing, while
    // "a," yields ["a", ""].
    if (fieldStarted || !field.isEmpty() || !record.isEmpty()) {
        record.append(field);
        records.append(record);
    }
    return records;
}

// Tries a UTF-8 mark, then a UTF-16 mark in either byte order, then strict UTF-8. Any invalid
// UTF-8 sequence makes the whole file decode as Windows-1252 instead.
QString DecodeTextFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder =
            QStringDecoder(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeCodePage(bytes, "WINDOWS-1252");
}

void LoadDelimitedText(const QString& text, TDataTable& table, bool keepHeaders) {
    if (text.isEmpty())
        throw DataFileError(QStringLiteral("File is empty"));
    // These lines only feed DetectDelimiter; the records come from parsing the whole text, so
    // quoted line breaks stay inside their fields.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const QChar delimiter =
        DetectDelimiter(lines.value(0), lines.size() > 1 ? lines[1] : QString());
    QVector<QStringList> records = ParseDelimited(text, delimiter);
    // Empty lines between records are kept as blank rows.
    while (!records.isEmpty() && records.last().size() == 1 && records.last().first().isEmpty())
        records.removeLast(); // trailing empty lines
    int width = 0;
    for (const QStringList& record : records)
        width = std::max(width, static_cast<int>(record.size()));
    // The table's column names stay and every record becomes a data row from column 1, leaving
    // column 0 for row numbers. For example, three records of four fields give at least five
    // columns and four rows. At least one data row remains even when every line was empty.
    if (keepHeaders) {
        table.ResetDataGrid(true);
        if (table.ColCount() < width + 1)
            table.SetColCount(width + 1);
        table.SetRowCount(std::max(2, static_cast<int>(records.size()) + 1));
        for (int r = 0; r < records.size(); ++r)
            for (int c = 0; c < records[r].size(); ++c)
                table.SetCell(c + 1, r + 1, records[r][c]);
    } else {
        // Here the first record becomes the header row from column 0. Row 0 is cleared first so
        // header cells the record doesn't reach are empty. AddFixedCol then shifts everything
        // right to make room for the row-number column.
        table.ResetDataGrid(false);
        table.SetColCount(std::max(width, 1));
        // A header line alone gives a table with no data rows.
        table.SetRowCount(std::max(1, static_cast<int>(records.size())));
        for (int c = 0; c < table.ColCount(); ++c)
            table.SetCell(c, 0, QString());
        for (int r = 0; r < records.size(); ++r)
            for (int c = 0; c < records[r].size(); ++c)
                table.SetCell(c, r, records[r][c]);
        table.AddFixedCol();
    }
    table.SetCurrent(1, 1);
}

void LoadDelimitedFile(const QString& path, TDataTable& table, bool keepHeaders) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataFileError(
            QStringLiteral("Cannot read the data file %1: %2").arg(path, file.errorString()));
    const QString text = DecodeTextFile(file.readAll());
    // Control characters other than tabs, line and page breaks mean the file is not text.
    const bool binary = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
               c != QLatin1Char('\r') && c != QLatin1Char('\f');
    });
    if (binary)
        throw DataFileError(
            QStringLiteral("The data file %1 is not a text file (such as CSV); it cannot be read.")
                .arg(path));
    LoadDelimitedText(text, table, keepHeaders);
}

// In Guarded mode, a cell starting with =, +, -, @, tab or CR gets a leading apostrophe unless it
// is a plain number such as "-12.5", ",5" or "1e5". The apostrophe is added before quoting, so it
// ends up inside any quotes. For example, a"b,c becomes "a""b,c".
QString CsvCell(const QString& text, CsvCells cells) {
    QString cell = text;
    if (cells == CsvCells::Guarded && !cell.isEmpty()) {
        // Spreadsheets run a cell starting with one of these as a formula (or a command);
        // numbers such as -12.5 or +3 stay numbers.
        static const QRegularExpression plainNumber(
            QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
        const QChar first = cell.front();
        if ((first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
             first == QLatin1Char('@') || first == QLatin1Char('\t') ||
             first == QLatin1Char('\r')) &&
            !plainNumber.match(cell).hasMatch())
            cell.prepend(QLatin1Char('\''));
    }
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
        cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        cell.replace(QLatin1String("\""), QLatin1String("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

// Writes every row, header row 0 and the row-number column 0 included, comma-separated with CRLF
// after each row, the last one too.
QString ExportCsv(const TDataTable& table, CsvCells cells) {
    QString out;
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < table.ColCount(); ++c)
            line.append(CsvCell(table.Cell(c, r), cells));
        out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace strellis::data
