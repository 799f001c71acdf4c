// Delimited text import and CSV export.
#include "data/delimited_text.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis::data;

namespace {

TEST(DelimitedText, DetectsTheDelimiter) {
    struct Case {
        QString first, second;
        QChar expected;
    } cases[] = {
        {"Name;Qty", "A;3", ';'},        {"a,b;c", "1,2;3", ','}, // comma preferred on a tie
        {"a\tb\tc", "1\t2\t3", '\t'},    {"a|b", "1|2|3", '|'},   // unequal counts: most frequent
        {"\"x,y\";z", "\"1,2\";3", ';'},                          // quoted commas do not count
        {"one", QString(), QChar()},                              // one column
        {"Asset", "TL-0001", QChar()},   {"\"a,b\"", "x-y", QChar()}, // header without delimiter
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectDelimiter(c.first, c.second), c.expected) << c.first.toStdString();
}

TEST(DelimitedText, QuotedFieldsAndLineBreaks) {
    // CR LF and LF both end a record, a doubled quote inside quotes is one quote, and a line break
    // inside quotes stays in the field.
    const auto records =
        ParseDelimited("a,\"b,c\",\"say \"\"hi\"\"\"\r\n1,\"two\nlines\",3\n", ',');
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], QStringList({"a", "b,c", "say \"hi\""}));
    EXPECT_EQ(records[1], QStringList({"1", "two\nlines", "3"}));
}

TEST(DelimitedText, ImportWithAndWithoutHeaders) {
    TDataTable table;
    // With false, the first line becomes the column headers, and the fixed column is widened from
    // the default 50 to 60.
    LoadDelimitedText("Name;Qty\r\nA;3\r\n", table, false);
    EXPECT_EQ(table.GetDataColumns(), QStringList({"", "Name", "Qty"}));
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(2, 1), "3");
    EXPECT_EQ(table.ColWidth(0), 60);

    TDataTable kept; // one column "Data1"
    // With true, the table's own header Data1 is kept and the file's first line becomes data, so
    // RowCount is 3.
    LoadDelimitedText("Name;Qty\r\nA;3\r\n", kept, true);
    EXPECT_EQ(kept.Cell(1, 0), "Data1");
    EXPECT_EQ(kept.RowCount(), 3);
    EXPECT_EQ(kept.Cell(1, 1), "Name");
    EXPECT_EQ(kept.Cell(2, 2), "3");

    TDataTable empty;
    // Text with no records is refused with DataFileError.
    EXPECT_THROW(LoadDelimitedText("", empty, false), DataFileError);

    TDataTable assets; // one column whose values hold hyphens
    // Hyphens in a single-column file are not taken as a delimiter.
    LoadDelimitedText("Asset\nTL-0001\nTL-0002-B\n", assets, false);
    EXPECT_EQ(assets.GetDataColumns(), QStringList({"", "Asset"}));
    EXPECT_EQ(assets.Cell(1, 2), "TL-0002-B");
}

TEST(DelimitedText, APictureIsNotText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.csv");
    // A PNG is written under a .csv name, so the file must be refused for its content, not its
    // extension.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path, "PNG"));
    TDataTable table;
    table.SetCell(1, 0, "Kept");
    try {
        LoadDelimitedFile(path, table, false);
        FAIL() << "a PNG file was read as data";
    } catch (const DataFileError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("is not a text file"));
    }
    EXPECT_EQ(table.Cell(1, 0), "Kept"); // the table is left as it was
}

TEST(DelimitedText, DecodesByMarkOrContent) {
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF"
                             "caf\xC3\xA9"),
              QString::fromUtf8("café"));
    EXPECT_EQ(DecodeTextFile("caf\xC3\xA9"), QString::fromUtf8("café"));
    // Bytes that are not valid UTF-8 are read in a single-byte form in which 0xE9 is é and 0x80 is
    // €.
    EXPECT_EQ(DecodeTextFile("caf\xE9 \x80"), QString::fromUtf8("café €"));
    // The FF FE mark selects little-endian UTF-16.
    EXPECT_EQ(DecodeTextFile(QByteArray("\xFF\xFEh\0i\0", 6)), "hi");
}

TEST(DelimitedText, ExportQuotesWhereNeeded) {
    TDataTable table;
    table.SetCell(1, 1, "a,b");
    table.SetCell(0, 1, "1");
    // The header row comes first with an empty header for the fixed column; the field holding a
    // comma is quoted, and each record ends with CR LF.
    EXPECT_EQ(ExportCsv(table), ",Data1\r\n1,\"a,b\"\r\n");
}

} // namespace
