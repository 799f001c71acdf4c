// Delimited text read as a stream: records that cross read chunks, encodings, the kept
// headers, and files that are empty or not text.
#include "data/sources/data_source.h"
#include "data/sources/text_source.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis::data;

namespace {

// The table is taken and returned by value, so a caller that assigns the result keeps its old
// table when loading throws.
TDataTable Read(const QByteArray& bytes, bool keepHeaders = false, TDataTable table = {}) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadDelimitedStream(buffer, QStringLiteral("test.csv"), table, keepHeaders);
    return table;
}

TEST(TextSource, RecordsSpanningChunksKeepQuotesLineBreaksAndUnicode) {
    // A quoted field with a doubled quote and a line break straddles the 64 KiB chunk edge,
    // and so does a CR LF pair and a multi-byte character.
    const QByteArray filler(65536 - 20, 'x');
    // The 11-byte header plus 65516 filler bytes put the separator at offset 65527, so the quoted
    // field's doubled quotes end at byte 65535 and its CR LF starts the next chunk.
    QByteArray text = "Name;Note\r\n" + filler + ";\"a \"\"b\"\"\r\nc\"\r\n";
    text += "\xE6\x9D\xB1\xE4\xBA\xAC;\r\n\r\n";
    // The trailing blank line adds no record, giving a header row plus two records; the column
    // count includes column 0 alongside the two fields.
    const TDataTable table = Read(text);
    ASSERT_EQ(table.RowCount(), 3);
    ASSERT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.Cell(1, 0), QStringLiteral("Name"));
    EXPECT_EQ(table.Cell(2, 0), QStringLiteral("Note"));
    EXPECT_EQ(table.Cell(1, 1), QString::fromLatin1(filler));
    EXPECT_EQ(table.Cell(2, 1), QStringLiteral("a \"b\"\r\nc"));
    EXPECT_EQ(table.Cell(1, 2), QString::fromUtf8("東京"));
    EXPECT_EQ(table.Cell(2, 2), QString());
    EXPECT_EQ(table.ColWidth(0), TDataTable::kImportedFixedWidth);
}

TEST(TextSource, EncodingsByMarkElseUtf8ElseWindows1252) {
    struct Case {
        QByteArray bytes;
        QString cell;
    };
    // The cases cover a UTF-8 mark, a UTF-16 little-endian mark (its length is given because of
    // the embedded zero bytes), invalid UTF-8 read as Windows-1252 with 0x80 as the euro sign, and
    // a single invalid byte after 70000 ASCII bytes.
    const Case cases[] = {
        {"\xEF\xBB\xBFN\n\xC3\xA9t\xC3\xA9\n", QString::fromUtf8("été")},
        {QByteArray("\xFF\xFEN\0\n\0\xE9\0t\0\xE9\0\n\0", 14), QString::fromUtf8("été")},
        {"N\n\xE9t\xE9 \x80\n", QString::fromUtf8("été €")},
        {"N\n" + QByteArray(70000, 'a') + "\xE9\n", QString(70000, QLatin1Char('a')) + QChar(0xE9)},
    };
    // The last case expects é from its final byte, so the encoding is settled on the whole input,
    // not on the first 64 KiB alone.
    for (const Case& c : cases) {
        const TDataTable table = Read(c.bytes);
        EXPECT_EQ(table.Cell(1, 0), QStringLiteral("N"));
        EXPECT_EQ(table.Cell(1, 1), c.cell);
    }
}

TEST(TextSource, KeptHeadersTakeEveryLineAsARecord) {
    TDataTable table;
    table.SetCell(1, 0, QStringLiteral("Data1"));
    table.SetCell(1, 1, QStringLiteral("old"));
    // With keepHeaders, the existing header Data1 stays and the file's first line becomes a data
    // record, so two lines give three rows.
    table = Read("Name;Qty\nA;3\n", true, table);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(1, 0), QStringLiteral("Data1"));
    EXPECT_EQ(table.Cell(1, 1), QStringLiteral("Name"));
    EXPECT_EQ(table.Cell(2, 1), QStringLiteral("Qty"));
    EXPECT_EQ(table.Cell(1, 2), QStringLiteral("A"));
    EXPECT_EQ(table.Cell(2, 2), QStringLiteral("3"));
}

TEST(TextSource, EmptyAndBinaryInputIsRefusedAndTheTableKept) {
    // The cases are empty input, a UTF-8 mark alone, and a PNG signature; the last has its length
    // given because of its zero bytes.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xEF\xBB\xBF"),
                                    QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
        TDataTable table;
        table.SetCell(1, 1, QStringLiteral("keep"));
        // The throw happens inside Read, before the assignment, so the cell written before stays.
        EXPECT_THROW(table = Read(bytes, false, table), DataSourceError);
        EXPECT_EQ(table.Cell(1, 1), QStringLiteral("keep"));
    }
    // Empty input is read once more to check the text of the error it raises.
    try {
        Read("");
    } catch (const DataSourceError& error) {
        EXPECT_STREQ(error.what(), "File is empty");
    }
}

TEST(TextSource, ExportedCsvReadsBackAsTheSameTable) {
    TDataTable table;
    table.SetColCount(4);
    table.SetRowCount(4);
    const QStringList cells = {
        "Name", "Note", "Qty", "a,b", "say \"hi\"", "1", "line\nbreak", QString::fromUtf8("Grüße"),
        "",     "",     "",    "3"};
    // Cell i goes to column 1 + i % 3 and row i / 3; for example, i = 4 puts say "hi" in column 2
    // of row 1, filling a 3 x 4 grid.
    for (int i = 0; i < cells.size(); ++i)
        table.SetCell(1 + i % 3, i / 3, cells[i]);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    ExportCsvFile(table, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Fields holding a comma or a quote are quoted, with inner quotes doubled, and lines end with
    // CR LF after the UTF-8 mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFName,Note,Qty\r\n\"a,b\",\"say \"\"hi\"\"\",1\r\n"))
        << bytes.constData();
    TDataTable back;
    // An empty sheet name is passed; the comparison skips column 0 and checks every field cell
    // round-trips.
    LoadSourceFile(path, QString(), back);
    ASSERT_EQ(back.RowCount(), table.RowCount());
    ASSERT_EQ(back.ColCount(), table.ColCount());
    for (int r = 0; r < table.RowCount(); ++r)
        for (int c = 1; c < table.ColCount(); ++c)
            EXPECT_EQ(back.Cell(c, r), table.Cell(c, r)) << r << "," << c;
}

} // namespace
