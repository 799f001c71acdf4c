// Spreadsheet number formats: values as their cells show them.
#include "data/sources/number_format.h"

#include <gtest/gtest.h>

using namespace strellis::data;

namespace {

// One expected rendering: a value, a format code and the exact text the cell should show.
struct Case {
    double value;
    const char* format;
    const char* shown;
};

// Some traced cases: 1.25 days under [h]:mm is 30 hours, giving 30:00. 0.000011574 days is about
// one second, giving 00:01.0. Serial 60 is the 29 February 1900 that the 1900 date system counts,
// so 59 and 61 fall on either side of it.
TEST(NumberFormat, ValuesShowAsTheirFormatSays) {
    const Case cases[] = {
        {4006381333931.0, "General", "4006381333931"},
        {123456789012345.0, "General", "123456789012345"},
        {-999999999999999.0, "General", "-999999999999999"},
        {1e15, "General", "1E+15"},
        {-0.0, "General", "0"},
        {0.1 + 0.2, "General", "0.3"},
        {-2.5, "General", "-2.5"},
        {1e20, "General", "1E+20"},
        {1.005, "0.00", "1.01"}, // rounded on the decimal digits, half up
        {-1.5, "0.00", "-1.50"},
        {2.4, "0", "2"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {0.5, "#.00", ".50"},
        {0.256, "0.0%", "25.6%"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {-5, "#,##0;(#,##0)", "(5)"},
        {0, "0.00;-0.00;\"zero\"", "zero"},
        {7, "\"No. \"000", "No. 007"},
        {3.5, "[Red]0.0 \"kg\"", "3.5 kg"},
        {12.5, "[$\xE2\x82\xAC-407] #,##0.00", "\xE2\x82\xAC 12.50"},
        {45356, "yyyy-mm-dd", "2024-03-05"},
        {45356, "dd/mm/yy", "05/03/24"},
        {45356, "d mmmm yyyy", "5 March 2024"},
        {45356, "ddd, mmm d", "Tue, Mar 5"},
        {45356.75, "m/d/yyyy h:mm", "3/5/2024 18:00"},
        {45356.75, "h:mm AM/PM", "6:00 PM"},
        {0.5 + 1.0 / 86400 * 30, "hh:mm:ss", "12:00:30"},
        {1.25, "[h]:mm", "30:00"},
        {0.000011574, "mm:ss.0", "00:01.0"},
        {59, "yyyy-mm-dd", "1900-02-28"},
        {61, "yyyy-mm-dd", "1900-03-01"},
    };
    // Each failure names the format and the value, so one bad case does not hide the others.
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.format)).toStdString(), c.shown)
            << c.format << " of " << c.value;
}

TEST(NumberFormat, WorkbooksCountingFrom1904AndDateDetection) {
    // With the third argument true, dates count from 1904, so serial 0 is the first day of 1904
    // and not of 1900.
    EXPECT_EQ(FormatNumber(0, QStringLiteral("yyyy-mm-dd"), true), QStringLiteral("1904-01-01"));
    EXPECT_TRUE(IsDateFormat(QStringLiteral("d-mmm-yy")));
    // Formats can also be chosen by built-in number, and number 22 must be recognised as a date.
    EXPECT_TRUE(IsDateFormat(BuiltinNumberFormat(22)));
    EXPECT_FALSE(IsDateFormat(QStringLiteral("0.00E+00")));
    // Letters inside quotes are literal text, so "day" does not make a format a date format.
    EXPECT_FALSE(IsDateFormat(QStringLiteral("\"day\" 0")));
    EXPECT_FALSE(IsDateFormat(QStringLiteral("General")));
}

} // namespace
