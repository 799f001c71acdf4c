// Watch folders on real folders: data files named after a template are exported or printed once
// complete, then moved to done/ or failed/ with their log; a restart outputs nothing twice.
#include "layout/printers.h"
#include "output/print_log.h"
#include "service/folder_watch.h"
#include "support/fake_printers.h"
#include "support/pdf_info.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace strellis;
using namespace strellis::service;

namespace {

// Header plus two records, with quantities 1 and 2. That gives the 3 labels and 2 records the
// tests expect.
const QByteArray kPrices = "Product,Price,EAN,Qty\n"
                           "Tea,1.50,5901234123457,1\n"
                           "Rice,2.00,4006381333931,2\n";

// Each test gets a fresh temporary root holding inbox/ and templates/, with the example template
// copied in. Tests move time by passing explicit times to Scan, so nothing waits on the clock.
class FolderWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("inbox")));
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("templates")));
        // The data file names this template by its base name, price-labels.
        ASSERT_TRUE(QFile::copy(QStringLiteral(STRELLIS_SOURCE_DIR "/examples/price-labels.kzt7"),
                                Path(QStringLiteral("templates/price-labels.kzt7"))));
        Config.Folder = Path(QStringLiteral("inbox"));
        Config.TemplatesFolder = Path(QStringLiteral("templates"));
        // A file must stay unchanged this long before it is taken. Example: written at T0,
        // appended before T0+4, seen unchanged at T0+8 (4 s) but taken at T0+9 (5 s).
        Config.SettleSeconds = 5;
    }
    // Resets the backend so that the fake printers of one test do not reach the next.
    void TearDown() override { SetPrinterBackend(nullptr); }

    QString Path(const QString& relative) const { return QDir(Root.path()).filePath(relative); }
    QString Inbox(const QString& name) const { return Path(QStringLiteral("inbox/") + name); }

    // Truncates unless appending. A failed ASSERT here only leaves this helper, so the test goes
    // on.
    void Write(const QString& path, const QByteArray& bytes, bool append = false) {
        QFile file(path);
        ASSERT_TRUE(file.open(append ? QIODevice::Append : QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file reads as an empty string, so log checks fail instead of stopping the test.
    QString Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir Root;
    WatchConfig Config;
    // Fixed start time; every Scan gets an offset from it.
    const QDateTime T0 = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
};

// The template is the part before the first "__", and the extension must be .csv in any case. A
// .part or .tmp file, another extension, or nothing usable before the extension is not a data
// file.
TEST(FolderWatchNames, TheFileNamesItsTemplate) {
    struct Case {
        const char* file;
        const char* templateName; // empty: not a data file
    };
    for (const Case& c : {Case{"price-labels.csv", "price-labels"},
                          Case{"price-labels__monday.csv", "price-labels"},
                          Case{"price-labels__a__b.CSV", "price-labels"},
                          Case{"price-labels.csv.part", ""}, Case{"price-labels.tmp", ""},
                          Case{"readme.txt", ""}, Case{"__x.csv", ""}, Case{"..csv", ""}})
        EXPECT_EQ(TemplateOfDataFile(QString::fromLatin1(c.file)),
                  QString::fromLatin1(c.templateName))
            << c.file;
}

TEST_F(FolderWatchTest, FileUnchangedForTheSettleTimeIsExportedAndMovedToDone) {
    FolderWatch watch(Config);
    ASSERT_TRUE(watch.Start().isEmpty());
    Write(Inbox(QStringLiteral("price-labels.csv")), kPrices.left(30));
    // The first scan only records the file and starts its settle time.
    EXPECT_TRUE(watch.Scan(T0).isEmpty());
    // Still being written: the settle time starts again.
    Write(Inbox(QStringLiteral("price-labels.csv")), kPrices.mid(30), true);
    EXPECT_TRUE(watch.Scan(T0.addSecs(4)).isEmpty());
    EXPECT_TRUE(watch.Scan(T0.addSecs(8)).isEmpty());
    const QList<WatchResult> results = watch.Scan(T0.addSecs(9));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].Ok);
    EXPECT_FALSE(QFile::exists(Inbox(QStringLiteral("price-labels.csv"))));
    // done/ and output/ both sit inside the watched folder, and the data file is moved unchanged.
    EXPECT_EQ(Read(Inbox(QStringLiteral("done/price-labels.csv"))), QString::fromUtf8(kPrices));
    const QString log = Read(Inbox(QStringLiteral("done/price-labels.csv.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("exported 3 label(s)"))) << log.toStdString();
    const strellis::testing::PdfInfo pdf = strellis::testing::ReadPdfInfo(
        Inbox(QStringLiteral("output/price-labels/ExportedPages.pdf")));
    ASSERT_TRUE(pdf.Read) << pdf.Output.toStdString();
    EXPECT_EQ(pdf.Pages, 1);
    // Once moved, the file is not seen again, so a later scan returns nothing.
    EXPECT_TRUE(watch.Scan(T0.addSecs(20)).isEmpty());
}

// A hidden name is ignored while it is written. Once it is renamed to a data file name, the same
// scan time T0 outputs it with no settle wait.
TEST_F(FolderWatchTest, FileRenamedInIsTakenAtOnce) {
    FolderWatch watch(Config);
    ASSERT_TRUE(watch.Start().isEmpty());
    // Hidden while it is written, as copying tools do.
    Write(Inbox(QStringLiteral(".incoming.csv")), kPrices);
    EXPECT_TRUE(watch.Scan(T0).isEmpty());
    ASSERT_TRUE(QFile::rename(Inbox(QStringLiteral(".incoming.csv")),
                              Inbox(QStringLiteral("price-labels__batch7.csv"))));
    const QList<WatchResult> results = watch.Scan(T0);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].Ok) << Read(results[0].Moved + ".log").toStdString();
    EXPECT_TRUE(QFile::exists(Inbox(QStringLiteral("done/price-labels__batch7.csv"))));
    // The output folder takes the whole base name, suffix included, not just the template name.
    EXPECT_TRUE(
        QFile::exists(Inbox(QStringLiteral("output/price-labels__batch7/ExportedPages.pdf"))));
}

// Three ways to fail: no template of that name, a template column missing from the data, and a
// barcode value the template rejects. The log must state the reason.
TEST_F(FolderWatchTest, WhatCannotBeOutputGoesToFailedWithTheReason) {
    FolderWatch watch(Config);
    ASSERT_TRUE(watch.Start().isEmpty());
    struct Case {
        QString file;
        QByteArray data;
        QString reason;
    };
    const QList<Case> cases = {
        {"nope.csv", kPrices, "there is no template nope.kzt7"},
        {"price-labels__nocolumn.csv", "Product,Price\nTea,1\n", "no column \"EAN\""},
        {"price-labels__baddigit.csv", "Product,Price,EAN,Qty\nTea,1,5901234123450,1\n",
         "5901234123450"},
    };
    for (const Case& c : cases)
        Write(Inbox(c.file), c.data);
    EXPECT_TRUE(watch.Scan(T0).isEmpty());
    // The first scan at T0 only records the three files. At T0+5 each has settled, and every one
    // comes back as a result.
    const QList<WatchResult> results = watch.Scan(T0.addSecs(5));
    ASSERT_EQ(results.size(), cases.size());
    for (const Case& c : cases) {
        EXPECT_TRUE(QFile::exists(Inbox(QStringLiteral("failed/") + c.file)))
            << c.file.toStdString();
        const QString log = Read(Inbox(QStringLiteral("failed/") + c.file + ".log"));
        EXPECT_TRUE(log.contains(QStringLiteral(": failed"))) << log.toStdString();
        EXPECT_TRUE(log.contains(c.reason)) << log.toStdString();
    }
    // A file that fails leaves no output folder behind.
    EXPECT_FALSE(QFile::exists(Inbox(QStringLiteral("output/price-labels__baddigit"))));
}

// The journal in .strellis-watch/ holds one .state file per data file: its SHA-256, a space, then
// the state. "done ok" means output but not yet moved, and "started" means cut off mid-output.
TEST_F(FolderWatchTest, ARestartOutputsNothingTwice) {
    // Files the watcher was handling when it stopped: one output and not yet moved, one cut
    // off while it was being output. The journal tells which.
    const QStringList names = {"price-labels__finished.csv", "price-labels__cut.csv"};
    const QStringList states = {" done ok\n", " started\n"};
    ASSERT_TRUE(QDir(Config.Folder).mkpath(QStringLiteral(".strellis-watch")));
    for (int i = 0; i < names.size(); ++i) {
        Write(Inbox(names[i]), kPrices);
        Write(Inbox(QStringLiteral(".strellis-watch/") + names[i] + ".state"),
              output::FileSha256(Inbox(names[i])).toUtf8() + states[i].toUtf8());
    }
    FolderWatch watch(Config);
    ASSERT_TRUE(watch.Start().isEmpty());
    // The restarted watcher needs the usual two scans: one to record the files, one after the
    // settle time.
    watch.Scan(T0);
    const QList<WatchResult> results = watch.Scan(T0.addSecs(5));
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(QFile::exists(Inbox(QStringLiteral("done/price-labels__finished.csv"))));
    EXPECT_TRUE(Read(Inbox(QStringLiteral("done/price-labels__finished.csv.log")))
                    .contains(QStringLiteral("not output again")));
    EXPECT_TRUE(QFile::exists(Inbox(QStringLiteral("failed/price-labels__cut.csv"))));
    EXPECT_TRUE(Read(Inbox(QStringLiteral("failed/price-labels__cut.csv.log")))
                    .contains(QStringLiteral("stopped while this file was being output")));
    // Neither file is output again, so no output folder is made.
    EXPECT_TRUE(QDir(Inbox(QStringLiteral("output")))
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .isEmpty());
    // Each journal entry is removed once its file is moved.
    EXPECT_TRUE(QDir(Inbox(QStringLiteral(".strellis-watch"))).entryList(QDir::Files).isEmpty());

    // The same name dropped in again with other data is a new file and is output.
    Write(Inbox(names[0]), kPrices + "Salt,0.5,5901234123457,1\n");
    watch.Scan(T0.addSecs(10));
    const QList<WatchResult> again = watch.Scan(T0.addSecs(15));
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0].Ok);
    // done/ already holds a file of this name, so this one is moved to another name.
    EXPECT_NE(again[0].Moved, Inbox(QStringLiteral("done/") + names[0]));
    EXPECT_TRUE(QFile::exists(again[0].Moved));
}

TEST_F(FolderWatchTest, PrintsThroughThePrintSystemAndLogsTheJob) {
    auto printers = std::make_unique<strellis::testing::TFakePrinters>();
    strellis::testing::TFakePrinters::TPrinter zebra;
    zebra.Device = {QStringLiteral("Zebra"), QStringLiteral("ZPL"), QStringLiteral("usb://")};
    zebra.Mode = strellis::testing::ModeWithPaper(9);
    printers->Installed = {zebra};
    strellis::testing::TFakePrinters* fake = printers.get();
    SetPrinterBackend(std::move(printers));
    output::PrintLog log(Path(QStringLiteral("log.sqlite")));
    Config.Printer = QStringLiteral("Zebra");
    Config.Log = &log;
    FolderWatch watch(Config);
    ASSERT_TRUE(watch.Start().isEmpty());
    Write(Inbox(QStringLiteral("price-labels.csv")), kPrices);
    watch.Scan(T0);
    const QList<WatchResult> results = watch.Scan(T0.addSecs(5));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].Ok) << Read(results[0].Moved + ".log").toStdString();
    // Exactly one job reaches the fake printer, addressed to Zebra.
    ASSERT_EQ(fake->Jobs.size(), 1);
    EXPECT_EQ(fake->Jobs[0].Printer, QStringLiteral("Zebra"));
    const QList<output::PrintJob> jobs = log.Jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].State, output::JobState::Done);
    // Three labels from quantities 1 and 2, and two records, one per data row.
    EXPECT_EQ(jobs[0].Labels, 3);
    EXPECT_EQ(jobs[0].Template, QStringLiteral("price-labels"));
    EXPECT_EQ(jobs[0].Records.size(), 2);
    EXPECT_TRUE(
        Read(results[0].Moved + ".log").contains(QStringLiteral("(job %1)").arg(jobs[0].Id)));
}

} // namespace
