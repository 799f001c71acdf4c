// Excel .xlsx workbooks written with libzip, read back as the cells show them.
#include "data/sources/data_source.h"
#include "data/sources/xlsx_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::data;

namespace {

// Shared strings 0 to 3 are the header cells of the Products sheet. String 4 is rich text in two
// runs, the second bold and marked xml:space="preserve" so its spaces are kept, and it is followed
// by a phonetic rPh run. The expected first cell of row 1 is the two runs joined, and the word in
// the rPh run must not appear in it.
const QByteArray kSharedStrings =
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<si><t>Name</t></si><si><t>EAN</t></si><si><t>Price</t></si><si><t>Date</t></si>"
    "<si><r><t>Gr\xC3\xBC</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">\xC3\x9F"
    "e \xE6\x9D\xB1\xE4\xBA\xAC</t></r><rPh sb=\"0\" eb=\"1\"><t>ignored</t></rPh></si>"
    "</sst>";

// Styles: 0 General, 1 yyyy-mm-dd, 2 "0.00", 3 0.00" kg", 4 m/d/yyyy, 5 0.00%, 6 #,##0
const QByteArray kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot; kg&quot;\"/></numFmts>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"2\"/></cellStyleXfs>"
    "<cellXfs count=\"7\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"2\"/>"
    "<xf numFmtId=\"165\"><alignment horizontal=\"left\"/></xf><xf numFmtId=\"14\"/>"
    "<xf numFmtId=\"10\"/><xf numFmtId=\"3\"/></cellXfs></styleSheet>";

const QByteArray kProducts = strellis::testing::WorksheetXml(
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
    "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
    "<c r=\"E1\" t=\"inlineStr\"><is><t>Note</t></is></c></row>"
    "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>4</v></c><c r=\"B2\"><v>4006381333931</v></c>"
    "<c r=\"C2\" s=\"2\"><v>1.5</v></c><c r=\"D2\" s=\"1\"><v>45356</v></c>"
    "<c r=\"E2\" t=\"inlineStr\"><is><t>first</t></is></c></row>"
    "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>LOWER(\"CALC\")</f><v>calc</v></c>"
    "<c r=\"B4\"><v>42</v></c><c r=\"C4\" s=\"3\"><v>2.25</v></c><c r=\"D4\" "
    "s=\"4\"><v>45356.5</v></c>"
    "<c r=\"E4\" t=\"b\"><v>1</v></c></row>"
    "<row r=\"5\"><c r=\"C5\" s=\"5\"><v>0.125</v></c><c r=\"E5\" "
    "s=\"6\"><v>1234567.5</v></c></row>");

// Each test gets a new temporary directory holding a products.xlsx whose sheets are Other and then
// Products. The directory and the file go when the fixture is destroyed, so no test sees another's
// files.
class XlsxReader : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("products.xlsx"));
        strellis::testing::WriteXlsx(
            path,
            {{QStringLiteral("Other"),
              strellis::testing::WorksheetXml(
                  "<row r=\"1\"><c t=\"inlineStr\"><is><t>Code</t></is></c></row>")},
             {QStringLiteral("Products"), kProducts}},
            kSharedStrings, kStyles);
    }
    // Collects one row from column 1 on. Column 0 of the table carries no sheet data (Cell(0, 0)
    // is expected empty), so the five sheet columns A to E come back as five strings.
    QStringList Row(const TDataTable& table, int row) {
        QStringList cells;
        for (int c = 1; c < table.ColCount(); ++c)
            cells.append(table.Cell(c, row));
        return cells;
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(XlsxReader, CellsReadAsTheWorkbookShowsThem) {
    EXPECT_EQ(ListSourceNames(path), (QStringList{"Other", "Products"}));
    TDataTable table;
    LoadSourceFile(path, QStringLiteral("Products"), table);
    // Five rows are the header and rows 2 to 5 of the sheet, the missing row 3 included; six
    // columns are the five sheet columns plus column 0.
    ASSERT_EQ(table.RowCount(), 5);
    ASSERT_EQ(table.ColCount(), 6);
    EXPECT_EQ(table.Cell(0, 0), QString());
    EXPECT_EQ(Row(table, 0), (QStringList{"Name", "EAN", "Price", "Date", "Note"}));
    EXPECT_EQ(Row(table, 1), (QStringList{QString::fromUtf8("Grüße 東京"), "4006381333931", "1.50",
                                          "2024-03-05", "first"}));
    EXPECT_EQ(Row(table, 2), (QStringList{"", "", "", "", ""})); // the missing row 3
    EXPECT_EQ(Row(table, 3), (QStringList{"calc", "42", "2.25 kg", "3/5/2024", "TRUE"}));
    EXPECT_EQ(Row(table, 4), (QStringList{"", "", "12.50%", "", "1,234,568"}));
}

TEST_F(XlsxReader, SheetIsChosenByNameAndAnUnknownOneListsTheSheets) {
    TDataTable table;
    LoadSourceFile(path, QStringLiteral("Other"), table);
    EXPECT_EQ(table.Cell(1, 0), QStringLiteral("Code"));
    EXPECT_EQ(table.RowCount(), 1); // a header row alone: no data rows

    // An unknown name and an empty name are refused alike: the error lists the sheets in workbook
    // order and names the file, and the table passed in keeps the cell it held before the call.
    for (const QString& name : {QStringLiteral("Missing"), QString()}) {
        TDataTable kept;
        kept.SetCell(1, 1, QStringLiteral("keep me"));
        try {
            LoadSourceFile(path, name, kept);
            FAIL() << "sheet '" << name.toStdString() << "' was accepted";
        } catch (const DataSourceError& error) {
            EXPECT_EQ(error.Names, (QStringList{"Other", "Products"}));
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("products.xlsx")))
                << error.what();
        }
        EXPECT_EQ(kept.Cell(1, 1), QStringLiteral("keep me"));
    }
}

TEST_F(XlsxReader, DamagedOrTruncatedWorkbooksGiveAClearError) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Truncated archive, a sheet whose XML breaks off, and a text file named .xlsx.
    const QString truncated = dir.filePath(QStringLiteral("truncated.xlsx"));
    QFile t(truncated);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // Only the first half of the archive is written; a zip keeps its central directory at the end,
    // so that part is cut off.
    t.write(whole.left(whole.size() / 2));
    t.close();
    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    // The sheet is named S, the name every damaged file is loaded with, so this file fails on its
    // XML, which loses its last 40 bytes and with them its closing tags, and not on an unknown
    // sheet.
    strellis::testing::WriteXlsx(broken,
                                 {{QStringLiteral("S"), kProducts.left(kProducts.size() - 40)}},
                                 kSharedStrings, kStyles);
    const QString text = dir.filePath(QStringLiteral("text.xlsx"));
    QFile x(text);
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.write("Name,EAN\nA,1\n");
    x.close();
    for (const QString& damaged : {truncated, broken, text}) {
        TDataTable table;
        try {
            LoadSourceFile(damaged, QStringLiteral("S"), table);
            FAIL() << damaged.toStdString() << " was read";
        } catch (const DataSourceError& error) {
            const QString message = QString::fromUtf8(error.what());
            EXPECT_TRUE(message.contains(QFileInfo(damaged).fileName())) << error.what();
            EXPECT_TRUE(message.contains(QStringLiteral("not a readable Excel workbook")))
                << error.what();
        }
    }
}

} // namespace
