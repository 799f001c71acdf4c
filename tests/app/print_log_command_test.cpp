// strellis print records its jobs in the print log, strellis log lists them and strellis reprint
// prints one again: the executable run on real files, the log read back through its JSON.
#include "support/barcode_check.h"
#include "support/process_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using strellis::testing::ProcessResult;
using strellis::testing::RunStrellis;

// Built from the source folder at compile time, so it names the shipped example itself; the tests
// that change a project first copy this one into the temporary folder.
const QString kProject = QStringLiteral(STRELLIS_SOURCE_DIR "/examples/address-labels.kzt7");

// Each test gets its own temporary folder, its own data file and an Environment that every run
// receives, so no test sees another's print log. Project may be pointed at a copy before
// PrintToFile is called.
class PrintLogCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp stops the test before its body runs, so no test writes outside
        // a valid folder.
        ASSERT_TRUE(dir.isValid());
        // The default log lives in the user's data folder: a folder of the test's own.
        Environment = {QStringLiteral("XDG_DATA_HOME=") + dir.filePath(QStringLiteral("data"))};
        // The header row names the columns and three records follow, which is why the tests expect
        // 3 labels and the names Ann, Bob and Cy in that order.
        Data = Write(QStringLiteral("people.csv"), "Name,Street,City,Country\n"
                                                   "Ann,1 Road,Oslo,Norway\n"
                                                   "Bob,2 Road,Rome,Italy\n"
                                                   "Cy,3 Road,Lima,Peru\n");
    }

    // Returns the full path even when the file could not be opened; that failure is only recorded,
    // not fatal. The file is closed when the QFile goes out of scope after its name has been
    // taken.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Adds only Environment to what RunStrellis gets; a test that needs more variables calls
    // RunStrellis itself with Environment plus its own.
    ProcessResult Run(const QStringList& args) { return RunStrellis(args, Environment); }

    // The log's jobs, newest first.
    QJsonArray Jobs(const QStringList& extra = {}) {
        // A nonzero status is recorded but not fatal, and output that is not a JSON array parses
        // to an empty array, so a failed listing shows up as size checks failing.
        const ProcessResult r =
            Run(QStringList{QStringLiteral("log"), QStringLiteral("--json")} + extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }

    // Keeps the order of the job's "values" array; a job logged without values gives an empty
    // list, and a record without a Name column gives an empty string.
    static QStringList Names(const QJsonObject& job) {
        QStringList names;
        for (const QJsonValue& record : job.value(QStringLiteral("values")).toArray())
            names.append(record.toObject().value(QStringLiteral("Name")).toString());
        return names;
    }

    // Prints whatever Project holds at the time of the call, with the extra options placed after
    // the fixed ones.
    ProcessResult PrintToFile(const QString& pdf, const QStringList& extra = {}) {
        return Run(QStringList{QStringLiteral("print"), Project, QStringLiteral("--data"), Data,
                               QStringLiteral("--to-file"), dir.filePath(pdf)} +
                   extra);
    }

    QTemporaryDir dir;
    QStringList Environment;
    QString Data;
    // Starts as the shipped example; tests that must change the project or give it a name of their
    // own replace it.
    QString Project = kProject;
};

TEST_F(PrintLogCommands, PrintIsLoggedAndReprintedWithItsReason) {
    const ProcessResult print = PrintToFile(QStringLiteral("first.pdf"));
    ASSERT_EQ(print.status, 0) << print.err.toStdString();
    // The log is new for this test, so the first job gets number 1.
    EXPECT_TRUE(print.out.contains(QStringLiteral("(job 1)"))) << print.out.toStdString();
    // The default log is an SQLite file below XDG_DATA_HOME, which SetUp set to the "data" folder
    // inside the temporary folder.
    EXPECT_TRUE(QFile::exists(
        dir.filePath(QStringLiteral("data/Tavik Strellis/Strellis/print-log.sqlite"))));

    QJsonArray jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1);
    const QJsonObject first = jobs[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("state")).toString(), QStringLiteral("done"));
    EXPECT_EQ(first.value(QStringLiteral("template")).toString(), QStringLiteral("address-labels"));
    EXPECT_EQ(first.value(QStringLiteral("source")).toString(), QStringLiteral("cli"));
    EXPECT_EQ(first.value(QStringLiteral("labels")).toInt(), 3);
    // A print into a file is logged with "file:" in front of the output path as its printer.
    EXPECT_EQ(first.value(QStringLiteral("printer")).toString(),
              QStringLiteral("file:") + dir.filePath(QStringLiteral("first.pdf")));
    // A SHA-256 digest written in hexadecimal is 64 characters long.
    EXPECT_EQ(first.value(QStringLiteral("template_sha256")).toString().size(), 64);
    EXPECT_EQ(Names(first), (QStringList{"Ann", "Bob", "Cy"}));

    // The data file may be gone: the reprint takes the records from the log.
    ASSERT_TRUE(QFile::remove(Data));
    // Without --to-file the reprint is refused with status 2, the status the other argument errors
    // below also give; a job that cannot be reprinted gives 1 instead.
    const ProcessResult noTarget = Run({QStringLiteral("reprint"), QStringLiteral("1"),
                                        QStringLiteral("--reason"), QStringLiteral("torn")});
    EXPECT_EQ(noTarget.status, 2);
    EXPECT_TRUE(noTarget.err.contains(QStringLiteral("written into a file")))
        << noTarget.err.toStdString();

    // --rows 2-3 picks the second and third logged records, Bob and Cy, so 2 labels are expected.
    const ProcessResult reprint =
        Run({QStringLiteral("reprint"), QStringLiteral("1"), QStringLiteral("--rows"),
             QStringLiteral("2-3"), QStringLiteral("--reason"), QStringLiteral("labels torn"),
             QStringLiteral("--to-file"), dir.filePath(QStringLiteral("again.pdf"))});
    ASSERT_EQ(reprint.status, 0) << reprint.err.toStdString();
    EXPECT_TRUE(reprint.out.contains(QStringLiteral("Printed 2 labels")))
        << reprint.out.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("again.pdf"))));

    jobs = Jobs();
    ASSERT_EQ(jobs.size(), 2);
    // Jobs come newest first, so the reprint is element 0 and the first job element 1.
    const QJsonObject second = jobs[0].toObject();
    EXPECT_EQ(second.value(QStringLiteral("id")).toInt(), 2);
    EXPECT_EQ(second.value(QStringLiteral("reprint_of")).toInt(), 1);
    EXPECT_EQ(second.value(QStringLiteral("reprint_reason")).toString(),
              QStringLiteral("labels torn"));
    EXPECT_EQ(second.value(QStringLiteral("labels")).toInt(), 2);
    EXPECT_EQ(Names(second), (QStringList{"Bob", "Cy"}));

    const ProcessResult text = Run({QStringLiteral("log")});
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.out.contains(QStringLiteral("reprint of 1: labels torn")))
        << text.out.toStdString();
    // Two jobs, each naming its template once in the text listing.
    EXPECT_EQ(text.out.count(QStringLiteral("address-labels")), 2);
}

TEST_F(PrintLogCommands, LogIsFilteredByTimeAndProject) {
    ASSERT_EQ(PrintToFile(QStringLiteral("a.pdf")).status, 0);
    struct Case {
        QStringList options;
        int jobs;
        int status;
    };
    // A jobs value of -1 marks a case whose output is not counted, since the option is refused
    // with status 2. The dates lie before and after the one logged job, and the form with a time
    // and Z is accepted like a plain date.
    const QList<Case> cases = {
        {{"--template", "address-labels"}, 1, 0}, {{"--template", "price-labels"}, 0, 0},
        {{"--since", "2000-01-01"}, 1, 0},        {{"--since", "2999-01-01"}, 0, 0},
        {{"--since", "2999-01-01T10:00Z"}, 0, 0}, {{"--since", "yesterday"}, -1, 2},
    };
    for (const Case& c : cases) {
        const ProcessResult r =
            Run(QStringList{QStringLiteral("log"), QStringLiteral("--json")} + c.options);
        EXPECT_EQ(r.status, c.status) << c.options.join(' ').toStdString() << r.err.toStdString();
        // Only cases that must succeed are parsed; a refused listing's output is not looked at.
        if (c.jobs >= 0) {
            EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).array().size(), c.jobs)
                << c.options.join(' ').toStdString();
        }
    }
}

TEST_F(PrintLogCommands, SetGivesAColumnOneValueInEveryRecord) {
    // Both the separate "--set X" and the "--set=X" forms are given; Batch is not a column of the
    // data file, so it is added to every record, while Name replaces the file's values.
    const ProcessResult print =
        PrintToFile(QStringLiteral("set.pdf"), {QStringLiteral("--set"), QStringLiteral("Name=Zed"),
                                                QStringLiteral("--set=Batch=B7")});
    ASSERT_EQ(print.status, 0) << print.err.toStdString();
    const QJsonObject job = Jobs()[0].toObject();
    EXPECT_EQ(Names(job), (QStringList{"Zed", "Zed", "Zed"}));
    for (const QJsonValue& record : job.value(QStringLiteral("values")).toArray())
        EXPECT_EQ(record.toObject().value(QStringLiteral("Batch")).toString(),
                  QStringLiteral("B7"));

    // A value without '=' and one with an empty column name are both refused with status 1 and the
    // same message.
    for (const char* bad : {"Name", "=Zed"}) {
        const ProcessResult r =
            PrintToFile(QStringLiteral("bad.pdf"), {QStringLiteral("--set"), bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_TRUE(r.err.contains(QStringLiteral("--set needs COLUMN=VALUE")))
            << r.err.toStdString();
    }
}

TEST_F(PrintLogCommands, SetOnExportReachesEveryLabel) {
    const QString folder = dir.filePath(QStringLiteral("labels"));
    // Both columns are set for every record of the project's own data; each exported PNG must then
    // carry the given EAN-13 number.
    const ProcessResult r = Run(
        {QStringLiteral("export"),
         QStringLiteral(STRELLIS_SOURCE_DIR "/examples/price-labels.kzt7"), QStringLiteral("-o"),
         folder, QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--set"),
         QStringLiteral("EAN=5901234123457"), QStringLiteral("--set"), QStringLiteral("Qty=1")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), 3); // the project's three records, one label each
    for (const QString& file : files) {
        const strellis::testing::Decoded decoded =
            strellis::testing::DecodeImage(QImage(QDir(folder).filePath(file)), "EAN-13");
        EXPECT_TRUE(decoded.ok) << file.toStdString();
        EXPECT_EQ(decoded.text, "5901234123457") << file.toStdString();
    }
}

TEST_F(PrintLogCommands, ReprintRefusesWhatCannotGiveTheSameLabels) {
    // A copy of the project that the test may change.
    Project = dir.filePath(QStringLiteral("mine.kzt7"));
    ASSERT_TRUE(QFile::copy(kProject, Project));
    ASSERT_EQ(PrintToFile(QStringLiteral("1.pdf")).status, 0);
    // --no-log-values logs job 2 without its records, which the last refused case relies on.
    ASSERT_EQ(PrintToFile(QStringLiteral("2.pdf"), {QStringLiteral("--no-log-values")}).status, 0);
    // Element 0 is job 2, the newest.
    EXPECT_FALSE(Jobs()[0].toObject().contains(QStringLiteral("values")));

    const QString out = dir.filePath(QStringLiteral("re.pdf"));
    struct Case {
        QStringList args;
        int status;
        QString message;
    };
    // A missing or blank reason, a job number that is not a number and rows past the job's 3
    // records give status 2; a job that does not exist or was logged without values gives 1.
    const QList<Case> cases = {
        {{"1", "--to-file", out}, 2, "--reason"},
        {{"1", "--reason", " ", "--to-file", out}, 2, "--reason"},
        {{"x1", "--reason", "r", "--to-file", out}, 2, "number of a job"},
        {{"9", "--reason", "r", "--to-file", out}, 1, "has no job 9"},
        {{"1", "--reason", "r", "--rows", "3-4", "--to-file", out}, 2, "of the 3 records of job 1"},
        {{"2", "--reason", "r", "--to-file", out}, 1, "without its records' values"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = Run(QStringList{QStringLiteral("reprint")} + c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }

    // One appended byte changes the project file, so its digest no longer matches the one logged
    // with job 1.
    QFile file(Project);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("x");
    file.close();
    const ProcessResult changed =
        Run({QStringLiteral("reprint"), QStringLiteral("1"), QStringLiteral("--reason"),
             QStringLiteral("r"), QStringLiteral("--to-file"), out});
    EXPECT_EQ(changed.status, 1);
    EXPECT_TRUE(changed.err.contains(QStringLiteral("has changed since job 1")))
        << changed.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    // Still only the two prints: none of the refused reprints, including the changed project,
    // added a job.
    EXPECT_EQ(Jobs().size(), 2); // nothing refused was logged
}

TEST_F(PrintLogCommands, LogOnAPostgresServer) {
    // The server's port, database, user and password all come from the environment; without a port
    // the test is skipped.
    const QString port = qEnvironmentVariable("STRELLIS_TEST_PG_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "no test server: run through scripts/with-postgres.sh";
    const QString connection =
        QStringLiteral("QPSQL:host=127.0.0.1;port=%1;dbname=%2;user=%3;connect_timeout=5")
            .arg(port, qEnvironmentVariable("STRELLIS_TEST_PG_DB"),
                 qEnvironmentVariable("STRELLIS_TEST_PG_USER"));
    const QString password = qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD");
    // The password reaches print through a file ending in a newline, and log through
    // STRELLIS_LOG_PASSWORD below, so both routes are used.
    const QString passwordFile = Write(QStringLiteral("pw"), password.toUtf8() + "\n");
    // A project name of this test's own, since the server's log is shared.
    Project = dir.filePath(QStringLiteral("pg-%1.kzt7").arg(QDir(dir.path()).dirName()));
    ASSERT_TRUE(QFile::copy(kProject, Project));
    const QString name = QFileInfo(Project).completeBaseName();

    const ProcessResult print = PrintToFile(
        QStringLiteral("pg.pdf"),
        {QStringLiteral("--log"), connection, QStringLiteral("--log-password-file"), passwordFile});
    ASSERT_EQ(print.status, 0) << print.err.toStdString();
    const ProcessResult list =
        RunStrellis({QStringLiteral("log"), QStringLiteral("--json"), QStringLiteral("--log"),
                     connection, QStringLiteral("--template"), name},
                    Environment + QStringList{QStringLiteral("STRELLIS_LOG_PASSWORD=") + password});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    const QJsonArray jobs = QJsonDocument::fromJson(list.out.toUtf8()).array();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(Names(jobs[0].toObject()), (QStringList{"Ann", "Bob", "Cy"}));

    // With a wrong password the log cannot be opened (status 1), and the error text must not
    // repeat the password.
    const QString wrong = QStringLiteral("wrong-password-5521");
    const ProcessResult refused =
        RunStrellis({QStringLiteral("log"), QStringLiteral("--log"), connection},
                    Environment + QStringList{QStringLiteral("STRELLIS_LOG_PASSWORD=") + wrong});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Cannot open the print log")))
        << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(wrong));
}

} // namespace
