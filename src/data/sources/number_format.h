#pragma once
// Spreadsheet numbers as their cells show them: the number format codes of workbooks
// ("0.00", "#,##0", "0%", "yyyy-mm-dd", "h:mm AM/PM", ...) applied to a cell's value.

#include <QString>

namespace strellis::data {

// The format code of a built-in number format id (0 = "General"); empty for unknown ids.
QString BuiltinNumberFormat(int id);

// A number in General format: integers in full up to 15 digits (an EAN stays
// "4006381333931"), other values with up to 15 significant digits.
QString FormatGeneral(double value);

// `value` formatted with a number format code. Dates and times count days from 1899-12-30
// (from 1904-01-01 when `date1904`), as workbooks store them.
QString FormatNumber(double value, const QString& formatCode, bool date1904 = false);

// True when the format code shows a date or time.
bool IsDateFormat(const QString& formatCode);

} // namespace strellis::data
