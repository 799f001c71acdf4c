// The data, convert and info commands through the strellis executable: CSV written without
// formulas a spreadsheet would run, "-" as standard input and output, files with a header and
// no rows, usage errors, and the head of a file read row by row.
#include "app/project/label_project.h"
#include "data/sources/data_source.h"
#include "model/stream/document_stream.h"
#include "support/process_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;
using strellis::testing::RunStrellisIn;

const QByteArray kBom = "\xEF\xBB\xBF";

class DataCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // A project whose table has the columns Code and Qty.
    QString Project() {
        strellis::app::TLabelProject project;
        project.New();
        project.Table().SetColCount(3);
        project.Table().SetCell(1, 0, QStringLiteral("Code"));
        project.Table().SetCell(2, 0, QStringLiteral("Qty"));
        project.Table().SetCell(1, 1, QStringLiteral("A1"));
        const QString path = dir.filePath(QStringLiteral("p.kzt7"));
        project.SaveProjectToFile(path);
        return path;
    }
};

TEST_F(DataCommand, CsvCellsThatSpreadsheetsWouldRunGetAnApostrophe) {
    const QString in = Write("cells.csv", "Cell\r\n"
                                          "\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\r\n"
                                          "+cmd\r\n"
                                          "@SUM(1)\r\n"
                                          "=cmd|' /C calc'!A0\r\n"
                                          "\tlead\r\n"
                                          "\"\rcr\"\r\n"
                                          "-5\r\n"
                                          "+3.5\r\n"
                                          "-1e5\r\n"
                                          "-x\r\n"
                                          "a=b\r\n"
                                          "'quoted\r\n");
    const QByteArray guarded = kBom + "Cell\r\n"
                                      "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\r\n"
                                      "'+cmd\r\n"
                                      "'@SUM(1)\r\n"
                                      "'=cmd|' /C calc'!A0\r\n"
                                      "'\tlead\r\n"
                                      "\"'\rcr\"\r\n"
                                      "-5\r\n"
                                      "+3.5\r\n"
                                      "-1e5\r\n"
                                      "'-x\r\n"
                                      "a=b\r\n"
                                      "'quoted\r\n";
    QByteArray raw = guarded;
    for (const char* cell : {"'=H", "'+c", "'@S", "'=c", "'\tl", "'\rc", "'-x"})
        raw.replace(cell, QByteArray(cell).mid(1));

    const QString safe = dir.filePath(QStringLiteral("safe.csv"));
    const ProcessResult a = RunStrellis({"data", in, "--to-csv", safe});
    ASSERT_EQ(a.status, 0) << a.err.toStdString();
    EXPECT_EQ(Read(safe), guarded);
    const QString plain = dir.filePath(QStringLiteral("raw.csv"));
    const ProcessResult b = RunStrellis({"data", in, "--to-csv", plain, "--raw-csv"});
    ASSERT_EQ(b.status, 0) << b.err.toStdString();
    EXPECT_EQ(Read(plain), raw);

    // The data page exports through the project, guarded in the same way.
    strellis::app::TLabelProject project;
    project.ImportDataFile(in, QString(), false);
    const QString page = dir.filePath(QStringLiteral("page.csv"));
    project.ExportDataCsv(page);
    EXPECT_EQ(Read(page), guarded);
}

TEST_F(DataCommand, AHeaderLineAloneIsATableWithoutRows) {
    const QString csv = Write("header.csv", "Name,Qty\r\n");
    const ProcessResult shown = RunStrellis({"data", csv});
    ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.endsWith(QStringLiteral("Columns (2): Name, Qty\nRows: 0\n")))
        << shown.out.toStdString();
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    const ProcessResult written = RunStrellis({"data", csv, "--to-csv", out});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    EXPECT_TRUE(written.out.contains(QStringLiteral("Wrote 0 rows"))) << written.out.toStdString();
    EXPECT_EQ(Read(out), kBom + "Name,Qty\r\n");
    // No row, no label: an export of labels bound to the columns writes none.
    const QString addresses = Write(
        "addresses.csv", Read(STRELLIS_SOURCE_DIR "/examples/addresses.csv").split('\n').first());
    const ProcessResult exported = RunStrellis(
        {"export", STRELLIS_SOURCE_DIR "/examples/address-labels.kzt7", "-o",
         dir.filePath(QStringLiteral("labels")), "--format", "png", "--data", addresses});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains(QStringLiteral("Exported 0 labels")))
        << exported.out.toStdString();
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("labels"))).isEmpty());

    for (const bool streamed : {false, true}) {
        strellis::data::TDataTable table;
        strellis::data::HeadRows head{5, -1};
        strellis::data::LoadSourceFile(csv, QString(), table, false, streamed ? &head : nullptr);
        EXPECT_EQ(table.RowCount(), 1) << streamed;
        EXPECT_EQ(table.GetDataColumns(), (QStringList{"", "Name", "Qty"}));
        if (streamed) {
            EXPECT_EQ(head.Total, 0);
        }
    }
}

TEST_F(DataCommand, TheHeadOfAFileIsReadRowByRowAndCounted) {
    QByteArray text = "Code;Qty\n";
    for (int i = 1; i <= 5000; ++i)
        text += "C" + QByteArray::number(i) + ";" + QByteArray::number(i % 7) + "\n";
    const QString csv = Write("rows.csv", text);
    const ProcessResult shown = RunStrellis({"data", csv, "--head", "2"});
    ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.endsWith(
        QStringLiteral("Columns (2): Code, Qty\nRows: 5000\n1: C1 | 1\n2: C2 | 2\n")))
        << shown.out.toStdString();

    strellis::data::TDataTable table;
    strellis::data::HeadRows head{2, 0};
    strellis::data::LoadSourceFile(csv, QString(), table, false, &head);
    EXPECT_EQ(table.RowCount(), 3); // the header and the two rows kept
    EXPECT_EQ(head.Total, 5000);
    EXPECT_EQ(table.Cell(1, 2), QStringLiteral("C2"));
}

TEST_F(DataCommand, DashIsStandardInputAndOutput) {
    // data: delimited text in, CSV out, and nothing else on standard output.
    const auto csv = RunStrellisIn(dir.path(), {"data", "-", "--to-csv", "-"}, "A;B\n1;=2+3\n");
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    EXPECT_EQ(csv.outBytes, kBom + "A,B\r\n1,'=2+3\r\n");

    // convert: a label of the previous version saved as a project to standard output.
    const auto project = RunStrellisIn(
        dir.path(),
        {"convert", STRELLIS_SOURCE_DIR "/tests/fuzz/corpus/legacy_label/every-kind.kzt", "-"});
    ASSERT_EQ(project.status, 0) << project.err.toStdString();
    EXPECT_TRUE(project.outBytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));

    // info: the project just written, read from standard input.
    const ProcessResult info = RunStrellisIn(dir.path(), {"info", "-"}, project.outBytes);
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.startsWith(QStringLiteral("Project file (version")))
        << info.out.toStdString();
    // convert: a document stream from standard input to standard output.
    strellis::app::TLabelProject blank;
    blank.New();
    QTemporaryDir other;
    const QString doc = other.filePath(QStringLiteral("doc.bin"));
    strellis::SaveToBinFile(blank.Document(), doc);
    const ProcessResult text =
        RunStrellisIn(dir.path(), {"convert", "--to-text", "-", "-"}, Read(doc));
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("object "))) << text.out.left(80).toStdString();
    const ProcessResult empty = RunStrellisIn(dir.path(), {"info", "-"}, {});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(empty.err.contains(QStringLiteral("standard input is empty")))
        << empty.err.toStdString();

    // No file named "-" was made anywhere.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{});
}

TEST_F(DataCommand, CommandsThatReadAProjectTakeItFromStandardInput) {
    const QByteArray project = Read(Project());
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    const struct {
        QStringList args;
        QString written; // a file the command makes, empty when it only reports
    } cases[] = {
        {{"export", "-", "-o", out, "--format", "pdf"}, out},
        {{"print", "-", "--to-file", pdf}, pdf},
        {{"check", "-"}, QString()},
        {{"info", "-"}, QString()},
    };
    for (const auto& c : cases) {
        const auto run = RunStrellisIn(dir.path(), c.args, project);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(run.status, 0) << what << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("does not exist"))) << what;
        if (!c.written.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(c.written)) << what;
        }
        // Nothing read from standard input is refused as empty, and an empty input is.
        const auto empty = RunStrellisIn(dir.path(), c.args, {});
        EXPECT_EQ(empty.status, 1) << what;
        EXPECT_TRUE(empty.err.contains(QStringLiteral("standard input is empty")))
            << what << ": " << empty.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("-"))));
}

TEST_F(DataCommand, OptionsThatDoNotGoTogetherAreUsageErrors) {
    const QString project = Project();
    const QString csv = Write("rows.csv", "Code,Qty\nA1,2\n");
    const QString out = dir.filePath(QStringLiteral("out"));
    const struct {
        QStringList args;
        QString says;
    } cases[] = {
        {{"export", project, "-o", out, "--name-column", "Nope"}, "no column named 'Nope'"},
        {{"data", "--database", "QSQLITE:" + dir.filePath("x.db")}, "--database needs --query"},
        {{"export", project, "-o", out, "--sheet", "S"}, "give --data too"},
        {{"print", project, "--to-file", dir.filePath("p.pdf"), "--table", "T"}, "give --data too"},
        {{"data", project, "--sheet", "S"}, "give --data too"},
        {{"data", csv, "--sheet", "Nope"}, "delimited text, which has no sheets or tables"},
        {{"export", project, "-o", out, "--data", csv, "--sheet", "Nope"},
         "delimited text, which has no sheets or tables"},
        {{"data", "-", "--table", "T"}, "standard input is delimited text"},
        {{"data", csv, "--max-rows", "0"}, "--max-rows needs a whole number"},
        {{"export", project, "-o", out, "--query-timeout", "soon"},
         "--query-timeout needs a whole number"},
        {{"data", csv, "--raw-csv"}, "--raw-csv goes with --to-csv"},
        {{"export", "-", "-o", out, "--data", "-"}, "the project or the data, not both"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = RunStrellisIn(dir.path(), c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(DataCommand, AMissingOutputFolderIsNotMade) {
    const QString csv = Write("rows.csv", "Code\nA1\n");
    const QString target = dir.filePath(QStringLiteral("missing/x.csv"));
    const ProcessResult r = RunStrellis({"data", csv, "--to-csv", target});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("does not exist")) && r.err.contains(target))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

} // namespace
