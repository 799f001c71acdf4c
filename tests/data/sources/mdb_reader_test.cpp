// Access databases through libmdb, from the fixture fruit.mdb (stored compressed).
#include "data/sources/data_source.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis::data;

namespace {

// Fixture: each test gets its own temporary directory holding an unpacked copy of fruit.mdb. The
// unpacked bytes are kept in `bytes` so that tests can write truncated copies of the database.
class MdbReader : public ::testing::Test {
protected:
    void SetUp() override {
        QFile packed(QStringLiteral(STRELLIS_TEST_DATA "/sources/fruit.mdb.qz"));
        ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
        // qUncompress gives an empty array when the packed data cannot be unpacked, so the check
        // below stops on a damaged fixture before any test uses it.
        bytes = qUncompress(packed.readAll());
        ASSERT_FALSE(bytes.isEmpty());
        path = Write(QStringLiteral("fruit.mdb"), bytes);
    }
    // Writes content under name in the fixture's directory, replacing any earlier file of that
    // name, and returns the full path. A failed open is only an expectation, so the path is
    // returned either way.
    QString Write(const QString& name, const QByteArray& content) {
        const QString file = dir.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        return file;
    }
    QTemporaryDir dir;
    QByteArray bytes;
    QString path;
};

TEST_F(MdbReader, TablesByNameWithFieldNamesAsHeaders) {
    EXPECT_EQ(ListSourceNames(path),
              (QStringList{"Fruit", "Fruit Salad", "Veggie Salad", "Muffin/Bread", "Dried"}));
    TDataTable table;
    LoadSourceFile(path, QStringLiteral("Fruit"), table);
    // RowCount counts the header row too, so 38 is the header plus 37 records.
    ASSERT_EQ(table.RowCount(), 38);
    // Column 0 is skipped; the next four entries are the first field names of the table.
    EXPECT_EQ(table.GetDataColumns().mid(1, 4), (QStringList{"Fruit", "Fiber", "Fat", "Protien"}));
    QStringList apricot;
    for (int c = 1; c < table.ColCount(); ++c)
        apricot.append(table.Cell(c, 2));
    EXPECT_EQ(apricot,
              (QStringList{"Apricot", "2", "0", "1", "8", "420", "5", "0", "0", "0", "0"}));
    LoadSourceFile(path, QStringLiteral("Veggie Salad"), table);
    EXPECT_EQ(table.Cell(1, 3), QStringLiteral("Pepper, Red Bell"));
}

TEST_F(MdbReader, UnknownTableAndDamagedFilesAreRefused) {
    TDataTable table;
    table.SetCell(1, 1, QStringLiteral("keep"));
    try {
        LoadSourceFile(path, QStringLiteral("Vegetables"), table);
        FAIL();
    } catch (const DataSourceError& error) {
        EXPECT_EQ(error.Names.size(), 5);
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("Vegetables")));
    }
    // An .accdb goes to the same reader, which refuses what it cannot read in the same words.
    for (const QString& name : {QStringLiteral("damaged.mdb"), QStringLiteral("damaged.accdb")}) {
        // Each extension is tried with three contents: the first 3000 bytes of the real database,
        // plain text and an empty file.
        for (const QByteArray& content :
             {bytes.left(3000), QByteArray("not a database\n"), QByteArray()}) {
            const QString damaged = Write(name, content);
            try {
                LoadSourceFile(damaged, QStringLiteral("Fruit"), table);
                FAIL() << content.size() << " bytes were read";
            } catch (const DataSourceError& error) {
                EXPECT_TRUE(QString::fromUtf8(error.what()).contains(name)) << error.what();
            }
            // A refused load must leave the table's earlier content in place, and this is checked
            // after every attempt.
            EXPECT_EQ(table.Cell(1, 1), QStringLiteral("keep"));
        }
    }
}

} // namespace
