// Excel 97-2003 workbooks through FreeXL, from the fixture tests/data/sources/products.xls.
#include "data/sources/data_source.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis::data;

namespace {

const QString kFixture = QStringLiteral(STRELLIS_TEST_DATA "/sources/products.xls");
// A damaged copy of products.xls on which FreeXL reads far past a buffer while opening it.
const QString kOverread = QStringLiteral(STRELLIS_TEST_DATA "/sources/overread.xls");

QStringList Row(const TDataTable& table, int row) {
    QStringList cells;
    for (int c = 1; c < table.ColCount(); ++c)
        cells.append(table.Cell(c, row));
    return cells;
}

// Numbers and dates as their cells' formats show them ("0.00", "yyyy-mm-dd"), a 13-digit EAN
// and whole numbers in General form.
TEST(XlsReader, SheetsAndCellsAsTheWorkbookShowsThem) {
    EXPECT_EQ(ListSourceNames(kFixture), (QStringList{"Other", "Products"}));
    TDataTable table;
    LoadSourceFile(kFixture, QStringLiteral("Products"), table);
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(Row(table, 0), (QStringList{"Name", "EAN", "Price", "Date", "Note"}));
    EXPECT_EQ(Row(table, 1),
              (QStringList{"Gruesse", "4006381333931", "1.50", "2024-03-05", "first"}));
    EXPECT_EQ(Row(table, 2), (QStringList{"Plain", "5901234123457", "12.00", "1999-12-31", ""}));
    EXPECT_EQ(Row(table, 3), (QStringList{"", "42", "-0.25", "", "last"}));

    LoadSourceFile(kFixture, QStringLiteral("Other"), table);
    EXPECT_EQ(Row(table, 0), QStringList{"Code"});
    EXPECT_EQ(Row(table, 2), QStringList{"B2"});
}

TEST(XlsReader, UnknownSheetAndDamagedFilesAreRefused) {
    TDataTable table;
    table.SetCell(1, 1, QStringLiteral("keep"));
    try {
        LoadSourceFile(kFixture, QStringLiteral("Prices"), table);
        FAIL();
    } catch (const DataSourceError& error) {
        EXPECT_EQ(error.Names, (QStringList{"Other", "Products"}));
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("Prices")));
    }
    QFile fixture(kFixture);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    QTemporaryDir dir;
    QFile overread(kOverread);
    ASSERT_TRUE(overread.open(QIODevice::ReadOnly));
    const QByteArray damaged[] = {bytes.left(bytes.size() / 3), bytes.left(600),
                                  QByteArray("Name\tEAN\n"), QByteArray(), overread.readAll()};
    for (const QByteArray& content : damaged) {
        const QString path = dir.filePath(QStringLiteral("damaged.xls"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        try {
            LoadSourceFile(path, QStringLiteral("Products"), table);
            FAIL() << content.size() << " bytes were read";
        } catch (const DataSourceError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("damaged.xls")))
                << error.what();
        }
        EXPECT_EQ(table.Cell(1, 1), QStringLiteral("keep"));
        EXPECT_THROW(ListSourceNames(path), DataSourceError);
    }
}

} // namespace
