// strellis export --format zpl and strellis print to label printers (raw socket, file), run as
// a user runs them, the ZPL read back into dots and its symbols decoded.
#include "app/project/label_project.h"
#include "app/settings/app_settings.h"
#include "app/settings/printer_profiles.h"
#include "barcode/dot_grid.h"
#include "layout/page_options.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "support/barcode_check.h"
#include "support/process_run.h"
#include "support/zpl_reader.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using strellis::testing::ProcessResult;
using strellis::testing::ReadZpl;
using strellis::testing::RunStrellis;
using strellis::testing::ZplStream;

namespace {

// A 2 x 1.2 inch label with an EAN-13 bound to the column "EAN"; the table holds `values`. The
// element is sized so that the modules are `moduleMm` wide: 0.339 mm (103 %) is 2.71 dots at
// 203 dpi, printed as 3 (114 %), and 4.00 at 300; 0.264 mm (80 %) is 2.11 and 3.12, printed as 2
// and 3 (76 % and 77 %).
QString WriteEanProject(const QString& folder, const QStringList& values, double moduleMm = 0.339) {
    app::TLabelProject project;
    project.New();
    TDocument& document = project.Document();
    TPageOptions& page = *document.PageOptions();
    page.SetAutoCalcLayout(false);
    page.SetCustomPaper(true);
    page.SetPaperType(kPaperUser);
    page.SetPaperWidth(2);
    page.SetPaperHeight(1.2);
    page.SetLabelWidth(2);
    page.SetLabelHeight(1.2);
    page.SetMarginLeft(0);
    page.SetMarginTop(0);
    page.SetMarginRight(0);
    page.SetMarginBottom(0);
    page.SetCols(1);
    page.SetRows(1);
    auto* code = new TBarcodeGraph();
    document.AddGraph(code);
    code->InitializeForInsertion(barcode::bsEan13);
    double width = 1.5;
    for (int pass = 0; pass < 6; ++pass) {
        code->SetGraphBounds(true, 0.25, 0.15, width, 0.9, 0);
        code->FitSymbolToBox();
        width *= moduleMm / 25.4 / barcode::ModuleWidthOf(code->BarCode().Options());
    }
    code->SetGraphBounds(true, 0.25, 0.15, width, 0.9, 0);
    code->SetDataType(dtDataTable);
    code->SetDataExpression(QStringLiteral("EAN"));
    data::TDataTable& table = project.Table();
    table.SetColCount(2);
    table.SetCell(1, 0, QStringLiteral("EAN"));
    table.SetRowCount(static_cast<int>(values.size()) + 1);
    for (int i = 0; i < values.size(); ++i)
        table.SetCell(1, i + 1, values[i]);
    const QString path = QDir(folder).filePath(QStringLiteral("ean.kzt7"));
    project.SaveProjectToFile(path);
    return path;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ZplCommandLine, ExportWritesEveryRecordAsALabelFormat) {
    QTemporaryDir dir;
    const QStringList values = {"400638133393", "590123412345", "978020137962"};
    const QString project = WriteEanProject(dir.path(), values);
    for (const int dpi : {203, 300}) {
        const QString out = dir.filePath(QStringLiteral("out%1").arg(dpi));
        QStringList args = {"export", project, "-o", out, "--format", "ZPL", "--rows", "all"};
        if (dpi != 203)
            args << "--dpi" << QString::number(dpi);
        const ProcessResult r = RunStrellis(args);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("Exported 3 labels into")) << r.out.toStdString();
        EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"ExportedLabels.zpl"}));
        const ZplStream read = ReadZpl(ReadAll(QDir(out).filePath("ExportedLabels.zpl")));
        ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
        ASSERT_EQ(read.Formats.size(), 3u) << dpi;
        for (int i = 0; i < 3; ++i) {
            const auto& f = read.Formats[i];
            EXPECT_EQ(f.PrintWidth, 2 * dpi);
            EXPECT_EQ(f.LabelLength, static_cast<int>(1.2 * dpi + 0.5));
            EXPECT_EQ(f.Quantity, 1);
            const auto decoded = strellis::testing::DecodeImage(f.Dots, "EAN-13");
            EXPECT_TRUE(decoded.ok) << dpi << " label " << i;
            EXPECT_EQ(decoded.text.substr(0, 12), values[i].toStdString()) << dpi;
        }
    }
}

TEST(ZplCommandLine, ExportOptionsThatDoNotApplyAreRefused) {
    QTemporaryDir dir;
    const QString project = WriteEanProject(dir.path(), {"400638133393"});
    const ProcessResult mode = RunStrellis(
        {"export", project, "-o", dir.filePath("o"), "--format", "zpl", "--mode", "page"});
    EXPECT_EQ(mode.status, 2);
    EXPECT_TRUE(mode.err.contains("leave out --mode")) << mode.err.toStdString();
    const ProcessResult dpiForPdfPrint =
        RunStrellis({"print", project, "--to-file", dir.filePath("p.pdf"), "--dpi", "203"});
    EXPECT_EQ(dpiForPdfPrint.status, 2);
    EXPECT_TRUE(dpiForPdfPrint.err.contains("--dpi is for label printers"))
        << dpiForPdfPrint.err.toStdString();
    const ProcessResult badAddress =
        RunStrellis({"print", project, "--printer", "socket://printer:99999"});
    EXPECT_EQ(badAddress.status, 2);
    EXPECT_TRUE(badAddress.err.contains("port")) << badAddress.err.toStdString();
}

// The bytes a raw socket printer receives are the ZPL the file printer gets, and identical
// copies are one format with a print quantity.
TEST(ZplCommandLine, PrintToASocketSendsTheSameZplAsToAFile) {
    QTemporaryDir dir;
    const QString project = WriteEanProject(dir.path(), {"400638133393"});
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // The listener's kernel takes the connection and the bytes while strellis runs.
    const ProcessResult sent = RunStrellis(
        {"print", project, "--printer",
         QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort()), "--quantity", "4"});
    ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
    EXPECT_TRUE(sent.out.contains("Printed 4 labels to 127.0.0.1:")) << sent.out.toStdString();
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    QByteArray received;
    while (peer->waitForReadyRead(500))
        received += peer->readAll();
    received += peer->readAll();

    const QString file = dir.filePath("job.zpl");
    const ProcessResult written =
        RunStrellis({"print", project, "--printer", "file:" + file, "--quantity", "4"});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    const QByteArray zpl = ReadAll(file);
    EXPECT_FALSE(zpl.isEmpty());
    EXPECT_TRUE(received == zpl) << received.size() << " bytes received, " << zpl.size()
                                 << " in the file";
    const ZplStream read = ReadZpl(zpl);
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    ASSERT_EQ(read.Formats.size(), 1u);
    EXPECT_EQ(read.Formats[0].Quantity, 4);
    EXPECT_TRUE(strellis::testing::DecodeImage(read.Formats[0].Dots, "EAN-13").ok);
}

// The bytes one connection to `server` brings.
QByteArray ReceiveJob(QTcpServer& server) {
    if (!server.waitForNewConnection(5000))
        return {};
    QTcpSocket* peer = server.nextPendingConnection();
    QByteArray received;
    while (peer->waitForReadyRead(500))
        received += peer->readAll();
    return received + peer->readAll();
}

// The job number a print run names in its summary, "(job N)".
QString JobNumber(const QString& out) {
    const qsizetype at = out.lastIndexOf(QStringLiteral("(job "));
    return at < 0 ? QString() : out.mid(at + 5).section(QLatin1Char(')'), 0, 0);
}

// A job to a label printer is logged; its reprint goes to the same printer as ZPL with the
// records chosen from the log, and is logged as a reprint with its reason.
TEST(ZplCommandLine, ReprintGoesBackToTheLabelPrinter) {
    QTemporaryDir dir;
    const QString project =
        WriteEanProject(dir.path(), {"400638133393", "590123412345", "501234567890"});
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString printer = QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort());
    const ProcessResult first = RunStrellis({"print", project, "--printer", printer});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    ASSERT_EQ(ReadZpl(ReceiveJob(server)).Formats.size(), 3u);
    const QString job = JobNumber(first.out);
    ASSERT_FALSE(job.isEmpty()) << first.out.toStdString();

    const ProcessResult again =
        RunStrellis({"reprint", job, "--rows", "2", "--reason", "ribbon creased"});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    const ZplStream reprinted = ReadZpl(ReceiveJob(server));
    ASSERT_TRUE(reprinted.Error.isEmpty()) << reprinted.Error.toStdString();
    ASSERT_EQ(reprinted.Formats.size(), 1u);
    const auto decoded = strellis::testing::DecodeImage(reprinted.Formats[0].Dots, "EAN-13");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "5901234123457");

    const ProcessResult log = RunStrellis({"log"});
    ASSERT_EQ(log.status, 0) << log.err.toStdString();
    EXPECT_TRUE(log.out.contains(QStringLiteral("reprint of %1: ribbon creased").arg(job)))
        << log.out.toStdString();
}

// --printer-profile gives a label printer its darkness, speed and offsets (in dots).
TEST(ZplCommandLine, PrinterProfileSetsDarknessSpeedAndHome) {
    QTemporaryDir dir;
    const QString project = WriteEanProject(dir.path(), {"400638133393"});
    {
        QSettings store(app::DefaultSettingsPath(), QSettings::IniFormat);
        TPrinterProfile profile;
        profile.Printer = QStringLiteral("Dock 4 Zebra");
        profile.Dpi = 300;
        profile.Darkness = 12;
        profile.Speed = 4;
        profile.OffsetXmm = 2.54; // 30 dots at 300 dpi
        profile.OffsetYmm = 1.27; // 15
        profile.Language = TPrinterLanguage::Zpl;
        ASSERT_TRUE(app::SavePrinterProfile(store, profile).isEmpty());
    }
    const QString file = dir.filePath(QStringLiteral("profiled.zpl"));
    const ProcessResult run = RunStrellis(
        {"print", project, "--printer", "file:" + file, "--printer-profile", "Dock 4 Zebra"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const ZplStream read = ReadZpl(ReadAll(file));
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    ASSERT_EQ(read.Formats.size(), 1u);
    EXPECT_EQ(read.Formats[0].Darkness, 12);
    EXPECT_EQ(read.Formats[0].Speed, 4);
    EXPECT_EQ(read.Formats[0].HomeX, 30);
    EXPECT_EQ(read.Formats[0].HomeY, 15);
    EXPECT_EQ(read.Formats[0].PrintWidth, 600); // 2 inches at the profile's 300 dpi
    const ProcessResult unknown = RunStrellis(
        {"print", project, "--printer", "file:" + file, "--printer-profile", "No Such"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Dock 4 Zebra"))) << unknown.err.toStdString();
}

TEST(ZplCommandLine, PrinterThatDoesNotAnswerFailsTheRun) {
    QTemporaryDir dir;
    const QString project = WriteEanProject(dir.path(), {"400638133393"});
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    const ProcessResult r =
        RunStrellis({"print", project, "--printer",
                     QStringLiteral("socket://127.0.0.1:%1").arg(port), "--timeout", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("the printer at 127.0.0.1:%1 refused the "
                                              "connection")
                                   .arg(port)))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

// EAN-13 at 80 % (0.264 mm modules) on a 203 dpi printer: each module can only be 2 dots,
// 76 %, below the smallest size the symbology allows. The check says so and nothing is printed.
TEST(ZplCommandLine, ModulesThatAreNotWholeDotsAreReported) {
    QTemporaryDir dir;
    const QString file = WriteEanProject(dir.path(), {"400638133393"}, 0.264);
    const QString zpl = dir.filePath("job.zpl");
    const ProcessResult strict = RunStrellis({"print", file, "--printer", "file:" + zpl});
    EXPECT_EQ(strict.status, 3) << strict.err.toStdString();
    for (const char* text :
         {"record 1, element Barcode 1", "at 203 dpi its module of 0.26 mm is 2.11 dots",
          "printed 2 dots wide (0.25 mm)", "magnification 76 % instead of 80 %"})
        EXPECT_TRUE(strict.err.contains(QString::fromLatin1(text))) << text << "\n"
                                                                    << strict.err.toStdString();
    EXPECT_FALSE(QFile::exists(zpl));

    // At 300 dpi the same module is 3.12 dots, printed as 3 (77 %). Told to go on, the label is
    // printed all the same, and reads.
    const ProcessResult anyway =
        RunStrellis({"print", file, "--printer", "file:" + zpl, "--dpi", "300", "--keep-going"});
    EXPECT_EQ(anyway.status, 3) << anyway.err.toStdString();
    EXPECT_TRUE(anyway.err.contains("magnification 77 % instead of 80 %"))
        << anyway.err.toStdString();
    const ZplStream read = ReadZpl(ReadAll(zpl));
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    ASSERT_EQ(read.Formats.size(), 1u);
    EXPECT_TRUE(strellis::testing::DecodeImage(read.Formats[0].Dots, "EAN-13").ok);
}

} // namespace
