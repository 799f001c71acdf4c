// Data sources through the project: link, change the source, refresh, save and open again;
// sources that are gone when a project opens; export and import of the table.
#include "app/project/label_project.h"
#include "data/sources/data_source.h"
#include "data/sources/xlsx_writer.h"
#include "model/data_graph.h"
#include "model/document.h"
#include "model/text_graph.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::data;

namespace {

// Builds a worksheet with the headers Code and EAN and one row per code. The EAN is 400638133393
// followed by the code's index, so the second code gets 4006381333931, which the link test reads
// back at Cell(2, 2).
QByteArray Sheet(const QStringList& codes) {
    QByteArray rows = "<row r=\"1\"><c t=\"inlineStr\"><is><t>Code</t></is></c>"
                      "<c t=\"inlineStr\"><is><t>EAN</t></is></c></row>";
    for (int i = 0; i < codes.size(); ++i)
        rows += "<row r=\"" + QByteArray::number(i + 2) + "\"><c t=\"inlineStr\"><is><t>" +
                codes[i].toUtf8() + "</t></is></c><c><v>400638133393" + QByteArray::number(i) +
                "</v></c></row>";
    return strellis::testing::WorksheetXml(rows);
}

// Fixture: a project whose document holds one text graph bound to the Code column of the data
// table, plus a workbook path in the test's own temporary directory.
class ProjectSources : public ::testing::Test {
protected:
    void SetUp() override {
        xlsx = dir.filePath(QStringLiteral("items.xlsx"));
        // The workbook starts with two codes, so a table loaded from it has 3 rows counting the
        // header.
        WriteItems({"A1", "A2"});
        auto* text = new TTextGraph();
        project.Document().AddGraph(text);
        text->SetDataType(dtDataTable);
        text->SetDataExpression(QStringLiteral("Code"));
    }
    // Rewrites the whole workbook with a Notes sheet ahead of Items, so a load that did not pick
    // the sheet by name would read the wrong rows.
    void WriteItems(const QStringList& codes) {
        strellis::testing::WriteXlsx(xlsx, {{QStringLiteral("Notes"), Sheet({"x"})},
                                            {QStringLiteral("Items"), Sheet(codes)}});
    }
    QTemporaryDir dir;
    QString xlsx;
    app::TLabelProject project;
};

TEST_F(ProjectSources, LinkedWorkbookIsReadAgainOnRefreshAndOnOpening) {
    project.LinkDataFile(xlsx, QStringLiteral("Items"));
    // A linked source is read-only in the project, and the sheet's name is kept in ExFileName.
    EXPECT_EQ(project.DataFrom(), dfLink);
    EXPECT_FALSE(project.Table().Editable);
    EXPECT_EQ(project.Setting().ExFileName, QStringLiteral("Items"));
    ASSERT_EQ(project.Table().RowCount(), 3);
    EXPECT_EQ(project.Table().Cell(2, 2), QStringLiteral("4006381333931"));

    // Changing the file alone does not change the table; RefreshData reads it again, giving the
    // header plus three rows.
    WriteItems({"B1", "B2", "B3"});
    project.RefreshData();
    ASSERT_EQ(project.Table().RowCount(), 4);
    EXPECT_EQ(project.Table().Cell(1, 3), QStringLiteral("B3"));

    const QString file = dir.filePath(QStringLiteral("linked.kzt7"));
    project.SaveProjectToFile(file);
    // The workbook changes after the project is saved, so finding C1 in the opened project shows
    // that opening reads the source again.
    WriteItems({"C1"});
    app::TLabelProject opened;
    opened.OpenProjectFile(file);
    EXPECT_TRUE(opened.DataLoadError().isEmpty()) << opened.DataLoadError().toStdString();
    EXPECT_EQ(opened.DataFrom(), dfLink);
    ASSERT_EQ(opened.Table().RowCount(), 2);
    EXPECT_EQ(opened.Table().Cell(1, 1), QStringLiteral("C1"));
    // Row 1 is bound after opening.
    QStringList values;
    std::vector<TGraph*> graphs;
    // Gathers every data graph in the document; the only one is the text graph from SetUp, and its
    // value must come from row 1's Code.
    opened.Document().GraphRoot()->GetAllChildDataGraphs(&graphs);
    for (TGraph* graph : graphs)
        if (auto* data = dynamic_cast<TDataGraph*>(graph))
            values.append(data->DataValue());
    EXPECT_EQ(values, QStringList{"C1"});
}

TEST_F(ProjectSources, ASourceThatCannotBeReadLeavesTheProjectOpenWithItsSetting) {
    // A one-row SQLite table for the database case. Its connection handle lives only in the inner
    // block, so no copy of it is left when the connection "p" is removed.
    const QString sqlite = dir.filePath(QStringLiteral("shop.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("p"));
        db.setDatabaseName(sqlite);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (Code TEXT)"));
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO t VALUES ('S1')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("p"));

    // makeSource links the project to a source, breakSource spoils that source after the project
    // is saved, and error is a fragment the load error must contain.
    struct Case {
        std::function<void()> makeSource;
        std::function<void()> breakSource;
        QString error;
    };
    const QString missingSheet = dir.filePath(QStringLiteral("renamed.xlsx"));
    // Three ways a source can be gone: the workbook is deleted, the workbook is rewritten without
    // the linked sheet, or the queried table is dropped.
    const Case cases[] = {
        {[&] { project.LinkDataFile(xlsx, QStringLiteral("Items")); }, [&] { QFile::remove(xlsx); },
         QStringLiteral("items.xlsx")},
        {[&] { project.LinkDataFile(xlsx, QStringLiteral("Items")); },
         [&] {
             strellis::testing::WriteXlsx(xlsx, {{QStringLiteral("Other"), Sheet({"z"})}});
         },
         QStringLiteral("no sheet named 'Items'")},
        {[&] {
             project.LoadFromDatabase(QStringLiteral("QSQLITE:") + sqlite,
                                      QStringLiteral("SELECT Code FROM t"));
         },
         [&] {
             QSqlDatabase db =
                 QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("q"));
             db.setDatabaseName(sqlite);
             db.open();
             QSqlQuery(db).exec(QStringLiteral("DROP TABLE t"));
             db.close();
             // The handle is reset before removeDatabase so that no live copy of the connection
             // "q" is left behind.
             db = QSqlDatabase();
             QSqlDatabase::removeDatabase(QStringLiteral("q"));
         },
         QStringLiteral("The query on QSQLITE:")},
    };
    for (const Case& c : cases) {
        // Earlier cases delete or rewrite the workbook, so every case first restores it.
        WriteItems({"A1"});
        c.makeSource();
        // The setting is captured while the source still works, and the opened project must show
        // the same setting.
        const TDataSetting setting = project.Setting();
        const QString file = dir.filePath(QStringLiteral("p.kzt7"));
        project.SaveProjectToFile(file);
        c.breakSource();
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // The saved bytes are kept to show that opening a project with a broken source does not
        // write the project file.
        const QByteArray before = saved.readAll();
        saved.close();

        app::TLabelProject opened;
        ASSERT_NO_THROW(opened.OpenProjectFile(file));
        EXPECT_TRUE(opened.DataLoadError().contains(c.error))
            << opened.DataLoadError().toStdString();
        EXPECT_EQ(opened.Document().GetChildren().size(), 1u);
        // A linked workbook keeps its file and sheet, while a database source keeps its connection
        // and query.
        if (setting.DataFrom == dfLink) {
            EXPECT_EQ(opened.Setting().FileName, setting.FileName);
            EXPECT_EQ(opened.Setting().ExFileName, setting.ExFileName);
        } else {
            EXPECT_EQ(opened.Setting().Connection, setting.Connection);
            EXPECT_EQ(opened.Setting().SQL, setting.SQL);
        }
        EXPECT_EQ(opened.DataFrom(), setting.DataFrom);
        // After the failed load the table has two rows and an empty first cell, so none of the
        // source's data is shown.
        EXPECT_EQ(opened.Table().RowCount(), 2);
        EXPECT_EQ(opened.Table().Cell(1, 1), QString());
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), before); // nothing written
        saved.close();
        // Saved again, the project keeps its source.
        opened.SaveProjectToFile(file);
        app::TLabelProject again;
        again.OpenProjectFile(file);
        EXPECT_EQ(again.DataFrom(), setting.DataFrom);
        EXPECT_EQ(setting.DataFrom == dfLink ? again.Setting().FileName : again.Setting().SQL,
                  setting.DataFrom == dfLink ? setting.FileName : setting.SQL);
    }
}

TEST_F(ProjectSources, ExportedTableImportsAsTheSameTable) {
    // Importing copies the sheet into the project (dfInner), where the table can be edited, unlike
    // a linked source.
    project.ImportDataFile(xlsx, QStringLiteral("Items"));
    EXPECT_EQ(project.DataFrom(), dfInner);
    EXPECT_TRUE(project.Table().Editable);
    // The cell holds a comma, quotes, a line break and a non-ASCII letter, so it only comes back
    // whole if the CSV quoting and encoding both hold.
    project.Table().SetCell(1, 1, QString::fromUtf8("a,\"b\"\nc ü"));
    const TDataTable before = project.Table();
    const QString csv = dir.filePath(QStringLiteral("items.csv"));
    project.ExportDataCsv(csv);
    // CSV has no sheets, so the sheet name is left empty.
    project.ImportDataFile(csv, QString());
    ASSERT_EQ(project.Table().RowCount(), before.RowCount());
    ASSERT_EQ(project.Table().ColCount(), before.ColCount());
    // Rows start at 0 so that the header row is compared too, while column 0 is left out.
    for (int r = 0; r < before.RowCount(); ++r)
        for (int c = 1; c < before.ColCount(); ++c)
            EXPECT_EQ(project.Table().Cell(c, r), before.Cell(c, r));
}

} // namespace
