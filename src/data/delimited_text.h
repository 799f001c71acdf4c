#pragma once
// Delimited text files (.txt, .csv) into and out of the data table.

#include "data/data_table.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace strellis::data {

class DataFileError : public std::runtime_error {
public:
    explicit DataFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The delimiter of a file judged from its first two lines: comma, semicolon, '#', TAB, '|',
// '@', '*', '-', '+', '&' in that order of preference. A null QChar when the first (header)
// line holds none of them outside quotes: the file has one column, and values such as
// "TL-0001" stay whole.
QChar DetectDelimiter(const QString& firstLine, const QString& secondLine);

// Splits text into records of fields (double-quoted fields may hold delimiters, quotes and
// line breaks).
QVector<QStringList> ParseDelimited(const QString& text, QChar delimiter);

// File bytes to text: UTF-8/UTF-16 by byte-order mark, else UTF-8 when valid, else
// Windows-1252.
QString DecodeTextFile(const QByteArray& bytes);

// Loads a delimited text file into the table. Without keepHeaders the first line becomes the
// headers and a fixed column is added before them; with it every line is a data row under the
// current headers. Raises DataFileError ("File is empty" for an empty file; a file that is
// not text, such as a picture, is refused).
void LoadDelimitedFile(const QString& path, TDataTable& table, bool keepHeaders);
void LoadDelimitedText(const QString& text, TDataTable& table, bool keepHeaders);

// How CSV cells that a spreadsheet would run as formulas are written. Guarded: a cell that is
// not a plain number and starts with '=', '+', '-', '@', a tab or a carriage return gets a
// leading apostrophe, so a spreadsheet opening the file shows it as text (the apostrophe then
// also reads back as part of the cell). Raw: every cell as it stands.
enum class CsvCells { Guarded, Raw };

// One cell as CSV: guarded as above, then quoted when it holds ',', '"' or a line break.
QString CsvCell(const QString& text, CsvCells cells);

// The whole grid as CSV: "," between cells, each cell as CsvCell writes it.
QString ExportCsv(const TDataTable& table, CsvCells cells = CsvCells::Guarded);

} // namespace strellis::data
