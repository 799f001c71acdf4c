// Excel 97-2003 workbooks through FreeXL, from the fixture tests/data/sources/products.xls.
#include "data/progress.h"
#include "data/sources/data_source.h"
#include "data/sources/xls_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// A reader that never answers (here FreeXL waiting on a pipe no one writes) can still be
// stopped from the progress window: the read ends with OperationCancelled and the child goes.
TEST(XlsReader, AStopEndsAReadThatHangs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stuck.xls"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    int calls = 0;
    const ProgressScope scope([&](qint64, qint64) { return ++calls < 3; });
    EXPECT_THROW(XlsSheetNames(path), OperationCancelled);
    EXPECT_EQ(calls, 3);
}

} // namespace
