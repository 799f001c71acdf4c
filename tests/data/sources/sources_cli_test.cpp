// End to end through the strellis executable: labels exported from a project linked to an
// .xlsx workbook and from one whose rows come from a PostgreSQL query, read back with
// zxing-cpp; the data command on files and projects.
#include "app/project/label_project.h"
#include "data/sources/xlsx_writer.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "layout/page_options.h"
#include "support/barcode_check.h"
#include "support/process_run.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

namespace {

// A 2 x 1 inch label with a Code 128 symbol bound to "Code".
void MakeBarcodeProject(app::TLabelProject& project) {
    // New() starts from an empty project, so each caller gets the same single-label layout
    // whatever the project held before.
    project.New();
    // Automatic layout is turned off so the explicit label size and the 1 x 1 grid below are kept:
    // a 3 x 2 inch user paper holding one 2.5 x 1 inch label.
    TPageOptions& page = *project.Document().PageOptions();
    page.SetAutoCalcLayout(false);
    page.SetCustomPaper(true);
    page.SetPaperType(kPaperUser);
    page.SetPaperWidth(3);
    page.SetPaperHeight(2);
    page.SetLabelWidth(2.5);
    page.SetLabelHeight(1);
    page.SetCols(1);
    page.SetRows(1);
    // The graph is created with new and handed to the document before it is initialised; the test
    // keeps only the raw pointer to configure it.
    auto* code = new TBarcodeGraph();
    project.Document().AddGraph(code);
    code->InitializeForInsertion(barcode::bsCode128);
    // The box runs from 0.1 to 2.4 inches across and 0.1 to 0.9 down, so it stays inside the 2.5 x
    // 1 label with a 0.1 inch margin.
    code->SetGraphBounds(true, 0.1, 0.1, 2.3, 0.8, 0);
    // Binding to the data table with the expression "Code" makes each label print the value of the
    // column headed Code in its own row.
    code->SetDataType(dtDataTable);
    code->SetDataExpression(QStringLiteral("Code"));
}

// Exports one PNG per label and decodes each, in label order.
QStringList ExportAndDecode(const QStringList& args, const QString& folder) {
    // Every label goes to its own PNG at 300 dpi, a resolution at which the Code 128 symbols
    // decode reliably.
    const ProcessResult r =
        RunStrellis(QStringList{"export"} + args +
                    QStringList{"-o", folder, "--format", "png", "--dpi", "300"});
    // A failed run is only an EXPECT, so the function still returns what it found (possibly
    // nothing) and the caller's comparison shows the difference.
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QStringList texts;
    // Files are looked up as Label1.png, Label2.png and so on, stopping at the first missing
    // number, so the result follows label order and ends at any gap.
    for (int i = 1;; ++i) {
        const QStringList found =
            QDir(folder).entryList({QStringLiteral("Label%1.png").arg(i)}, QDir::Files);
        if (found.isEmpty())
            break;
        const auto decoded =
            strellis::testing::DecodeImage(QImage(QDir(folder).filePath(found.first())), "Code128");
        // An image that does not decode still adds an entry, so the list keeps one entry per label
        // and a mismatch shows which label failed.
        texts.append(decoded.ok ? QString::fromStdString(decoded.text)
                                : QStringLiteral("<unread>"));
    }
    return texts;
}

// Row 1 holds the header "Code" and each code follows in row i + 2 as an inline string; for
// example {"ABC-1", "XYZ-22"} gives rows 2 and 3.
QByteArray ItemsSheet(const QStringList& codes) {
    QByteArray rows = "<row r=\"1\"><c t=\"inlineStr\"><is><t>Code</t></is></c></row>";
    for (int i = 0; i < codes.size(); ++i)
        rows += "<row r=\"" + QByteArray::number(i + 2) + "\"><c t=\"inlineStr\"><is><t>" +
                codes[i].toUtf8() + "</t></is></c></row>";
    return strellis::testing::WorksheetXml(rows);
}

// A project linked to a workbook prints one label per sheet row, in sheet order, and re-reads the
// workbook each run.
TEST(SourcesCommandLine, LabelsOfAProjectLinkedToAWorkbookCarryEachRow) {
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("codes.xlsx"));
    strellis::testing::WriteXlsx(
        xlsx, {{QStringLiteral("Codes"), ItemsSheet({"ABC-1", "XYZ-22", "Q 333"})}});
    app::TLabelProject project;
    MakeBarcodeProject(project);
    // The project keeps a link to the file and sheet "Codes" rather than a copy, which is why the
    // rewrite below changes the next export.
    project.LinkDataFile(xlsx, QStringLiteral("Codes"));
    const QString file = dir.filePath(QStringLiteral("linked.kzt7"));
    project.SaveProjectToFile(file);

    EXPECT_EQ(ExportAndDecode({file}, dir.filePath(QStringLiteral("a"))),
              (QStringList{"ABC-1", "XYZ-22", "Q 333"}));
    // The link is read at each run.
    strellis::testing::WriteXlsx(xlsx, {{QStringLiteral("Codes"), ItemsSheet({"NEW-9"})}});
    EXPECT_EQ(ExportAndDecode({file}, dir.filePath(QStringLiteral("b"))), QStringList{"NEW-9"});

    // strellis data shows the rows, writes CSV and saves a refreshed copy.
    const ProcessResult shown = RunStrellis({"data", file, "--to-csv", dir.filePath("rows.csv")});
    ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains(QStringLiteral("Columns (1): Code\nRows: 1\n1: NEW-9\n")))
        << shown.out.toStdString();
    QFile csv(dir.filePath("rows.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV starts with the UTF-8 byte order mark and ends each line with CR LF.
    EXPECT_EQ(csv.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "Code\r\nNEW-9\r\n"));
    // The refreshed copy is written with -o, so the original linked project is left unchanged for
    // the final check.
    const ProcessResult refreshed =
        RunStrellis({"data", file, "--refresh", "-o", dir.filePath("copy.kzt7")});
    ASSERT_EQ(refreshed.status, 0) << refreshed.err.toStdString();
    // Once the workbook is deleted, the copy still exports NEW-9, so the rows it needs are stored
    // in the copy itself.
    QFile::remove(xlsx);
    EXPECT_EQ(ExportAndDecode({dir.filePath("copy.kzt7")}, dir.filePath(QStringLiteral("c"))),
              QStringList{"NEW-9"});

    // With the workbook gone, the linked project is an error naming it.
    const ProcessResult missing = RunStrellis({"export", file, "-o", dir.filePath("d")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("codes.xlsx"))) << missing.err.toStdString();
}

// The project's own table holds a single row "OWN" under Code; every expected result below shows
// that --data replaces it.
TEST(SourcesCommandLine, DataOptionsChooseSheetsAndTablesAndListThem) {
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("two.xlsx"));
    strellis::testing::WriteXlsx(xlsx, {{QStringLiteral("First"), ItemsSheet({"F1"})},
                                        {QStringLiteral("Second"), ItemsSheet({"S1", "S2"})}});
    app::TLabelProject project;
    MakeBarcodeProject(project);
    project.Table().SetCell(1, 0, QStringLiteral("Code"));
    project.Table().SetCell(1, 1, QStringLiteral("OWN"));
    const QString file = dir.filePath(QStringLiteral("p.kzt7"));
    project.SaveProjectToFile(file);

    EXPECT_EQ(ExportAndDecode({file, "--data", xlsx, "--sheet", "Second"}, dir.filePath("a")),
              (QStringList{"S1", "S2"}));
    // An unknown sheet fails with status 1, and the message lists the sheets that do exist.
    const ProcessResult unknown =
        RunStrellis({"export", file, "-o", dir.filePath("b"), "--data", xlsx, "--sheet", "Third"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("First, Second"))) << unknown.err.toStdString();
    // A workbook with more than one sheet, given without --sheet, is refused with the same list of
    // sheet names.
    const ProcessResult none = RunStrellis({"data", xlsx});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("First, Second"))) << none.err.toStdString();
    // --list-sheets prints one sheet name per line in workbook order.
    const ProcessResult list = RunStrellis({"data", xlsx, "--list-sheets"});
    EXPECT_EQ(list.out, QStringLiteral("First\nSecond\n"));
    // --head 1 limits the printed rows to one, while "Rows: 3" still reports the full count; cells
    // are separated by " | " and the long number is printed in full digits.
    const ProcessResult head = RunStrellis(
        {"data", STRELLIS_TEST_DATA "/sources/products.xls", "--sheet", "Products", "--head", "1"});
    ASSERT_EQ(head.status, 0) << head.err.toStdString();
    EXPECT_TRUE(head.out.contains(QStringLiteral("Rows: 3\n1: Gruesse | 4006381333931 |")))
        << head.out.toStdString();
}

TEST(SourcesCommandLine, LabelsOfAProjectReadingAPostgresQueryCarryEachRow) {
    // The test needs a PostgreSQL server described by environment variables, and is skipped when
    // no port is given.
    const QString port = qEnvironmentVariable("STRELLIS_TEST_PG_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "no test server: run through scripts/with-postgres.sh (make test does)";
    const QString password = qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD");
    {
        // A named connection "e2e" is used, and the block scope destroys the handle before
        // removeDatabase, as Qt expects.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("e2e"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(port.toInt());
        db.setDatabaseName(qEnvironmentVariable("STRELLIS_TEST_PG_DB"));
        db.setUserName(qEnvironmentVariable("STRELLIS_TEST_PG_USER"));
        db.setPassword(password);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // Three rows are inserted; n both filters them (n < 5 drops 'skip') and orders them, so
        // PG-1 comes first although PG-2 was inserted first.
        for (const char* sql :
             {"DROP TABLE IF EXISTS e2e_labels", "CREATE TABLE e2e_labels (code TEXT, n INT)",
              "INSERT INTO e2e_labels VALUES ('PG-2', 2), ('PG-1', 1), ('skip', 9)"})
            ASSERT_TRUE(QSqlQuery(db).exec(QString::fromLatin1(sql)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e"));

    QTemporaryDir dir;
    // The connection string carries host, port, database and user but no password.
    const QString connection = QStringLiteral("QPSQL:host=127.0.0.1;port=%1;dbname=%2;user=%3")
                                   .arg(port, qEnvironmentVariable("STRELLIS_TEST_PG_DB"),
                                        qEnvironmentVariable("STRELLIS_TEST_PG_USER"));
    app::TLabelProject project;
    MakeBarcodeProject(project);
    // The callback supplies the password when LoadFromDatabase opens the connection, which keeps
    // it out of the connection string.
    project.AskDatabasePassword = [&](const QString&) { return password; };
    // The query uses CR LF between its lines and aliases the column to "Code" so it matches the
    // barcode's data expression.
    project.LoadFromDatabase(
        connection,
        QStringLiteral("SELECT code AS \"Code\"\r\nFROM e2e_labels WHERE n < 5 ORDER BY n"));
    const QString file = dir.filePath(QStringLiteral("db.kzt7"));
    project.SaveProjectToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains(password.toUtf8())); // never stored

    const QString passwordFile = dir.filePath(QStringLiteral("pw"));
    QFile pw(passwordFile);
    ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
    // The trailing newline in the password file does not stop the export from connecting, since
    // the export below succeeds.
    pw.write(password.toUtf8() + "\n");
    pw.close();
    EXPECT_EQ(ExportAndDecode({file, "--db-password-file", passwordFile}, dir.filePath("a")),
              (QStringList{"PG-1", "PG-2"}));
    // Without the password the run fails and names the connection.
    const ProcessResult refused = RunStrellis({"export", file, "-o", dir.filePath("b")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(connection)) << refused.err.toStdString();
    // A query given on the command line.
    EXPECT_EQ(ExportAndDecode({file, "--db-password-file", passwordFile, "--database", connection,
                               "--query", "SELECT code AS \"Code\" FROM e2e_labels WHERE n = 9"},
                              dir.filePath("c")),
              QStringList{"skip"});
}

} // namespace
