// The print log on a SQLite file in a temporary folder and on a real PostgreSQL server (started by
// scripts/with-postgres.sh, which sets STRELLIS_TEST_PG_*).
#include "output/print_log.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

using namespace strellis::output;

namespace {

QString PostgresConnection() {
    const QString port = qEnvironmentVariable("STRELLIS_TEST_PG_PORT");
    if (port.isEmpty())
        return {};
    return QStringLiteral("QPSQL:host=127.0.0.1;port=%1;dbname=%2;user=%3;connect_timeout=5")
        .arg(port, qEnvironmentVariable("STRELLIS_TEST_PG_DB"),
             qEnvironmentVariable("STRELLIS_TEST_PG_USER"));
}

strellis::data::PasswordProvider TestPassword() {
    const QString password = qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD");
    return [password](const QString&) { return password; };
}

// A process id that has certainly ended.
qint64 EndedProcess() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

// Each test runs against both kinds of log.
class PrintLogTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (QString::fromLatin1(GetParam()) == QLatin1String("postgres")) {
            Location = PostgresConnection();
            if (Location.isEmpty())
                GTEST_SKIP() << "no test server: run through scripts/with-postgres.sh";
            Password = TestPassword();
        } else {
            ASSERT_TRUE(Folder.isValid());
            Location = Folder.filePath(QStringLiteral("deeper/log.sqlite"));
        }
        // Jobs of other tests may share a server: each test's jobs have a template of its own.
        Template = QStringLiteral("tpl-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    std::unique_ptr<PrintLog> Open() { return std::make_unique<PrintLog>(Location, Password); }

    PrintJob NewJob() const {
        PrintJob job;
        job.Template = Template;
        job.TemplatePath = QStringLiteral("/labels/%1.kzt7").arg(Template);
        job.TemplateSha256 = Sha256Hex("project bytes");
        job.Printer = QStringLiteral("Zebra_1");
        job.Columns = {QStringLiteral("Code"), QString::fromUtf8("Preis €")};
        job.Records = {{QStringLiteral("A1"), QStringLiteral("1,50")},
                       {QString::fromUtf8("Ö\"2\n"), QString()}};
        job.Options = QStringLiteral("{\"copies\":2}");
        job.Source = JobSource::Service;
        return job;
    }

    QTemporaryDir Folder;
    QString Location;
    strellis::data::PasswordProvider Password;
    QString Template;
};

TEST_P(PrintLogTest, JobIsReadBackAsWrittenThroughItsEnd) {
    auto log = Open();
    PrintJob job = NewJob();
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const qint64 id = log->Begin(job);
    ASSERT_GT(id, 0);
    std::optional<PrintJob> running = log->Job(id);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->State, JobState::Running);
    EXPECT_FALSE(running->User.isEmpty());
    EXPECT_FALSE(running->Host.isEmpty());
    EXPECT_GE(running->Started, before);
    EXPECT_FALSE(running->Finished.isValid());

    log->Finish(id, 7);
    const std::optional<PrintJob> done = log->Job(id);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->State, JobState::Done);
    EXPECT_EQ(done->Labels, 7);
    EXPECT_TRUE(done->Finished.isValid());
    EXPECT_EQ(done->Template, job.Template);
    EXPECT_EQ(done->TemplatePath, job.TemplatePath);
    EXPECT_EQ(done->TemplateSha256, job.TemplateSha256);
    EXPECT_EQ(done->Printer, job.Printer);
    EXPECT_EQ(done->Columns, job.Columns);
    EXPECT_EQ(done->Records, job.Records);
    EXPECT_EQ(done->RecordCount, 2);
    EXPECT_EQ(done->RecordsSha256, Sha256Hex(RecordsJson(job.Columns, job.Records)));
    EXPECT_EQ(done->Options, job.Options);
    EXPECT_EQ(done->Source, JobSource::Service);
    EXPECT_EQ(done->ReprintOf, 0);

    PrintJob again = NewJob();
    again.ReprintOf = id;
    again.ReprintReason = QStringLiteral("label torn");
    const qint64 second = log->Begin(again);
    log->Fail(second, QStringLiteral("Printer is out of paper"), 1);
    const std::optional<PrintJob> failed = log->Job(second);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->State, JobState::Failed);
    EXPECT_EQ(failed->Reason, QStringLiteral("Printer is out of paper"));
    EXPECT_EQ(failed->ReprintOf, id);
    EXPECT_EQ(failed->ReprintReason, QStringLiteral("label torn"));
    EXPECT_FALSE(log->Job(second + 1000));
}

TEST_P(PrintLogTest, ValuesTurnedOffKeepOnlyTheirHash) {
    auto log = Open();
    PrintJob job = NewJob();
    job.ValuesKept = false;
    const QString hash = Sha256Hex(RecordsJson(job.Columns, job.Records));
    const qint64 id = log->Begin(job);
    const std::optional<PrintJob> read = log->Job(id);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->ValuesKept);
    EXPECT_TRUE(read->Records.isEmpty());
    EXPECT_EQ(read->RecordCount, 2);
    EXPECT_EQ(read->RecordsSha256, hash);
}

TEST_P(PrintLogTest, OpeningMarksJobsOfEndedProcessesInterrupted) {
    qint64 cutOff = 0;
    qint64 alive = 0;
    {
        auto log = Open();
        PrintJob ended = NewJob();
        ended.Process = EndedProcess();
        cutOff = log->Begin(ended);
        PrintJob ours = NewJob();
        alive = log->Begin(ours); // this process still runs it
    }
    auto log = Open();
    const std::optional<PrintJob> a = log->Job(cutOff);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->State, JobState::Failed);
    EXPECT_EQ(a->Reason, QStringLiteral("interrupted"));
    const std::optional<PrintJob> b = log->Job(alive);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->State, JobState::Running);
}

TEST_P(PrintLogTest, ListIsNewestFirstAndFilteredByTimeAndTemplate) {
    auto log = Open();
    PrintJob old = NewJob();
    old.Started = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const qint64 first = log->Begin(old);
    PrintJob recent = NewJob();
    const qint64 second = log->Begin(recent);
    PrintJob other = NewJob();
    other.Template = Template + QStringLiteral("-other");
    log->Begin(other);

    struct Case {
        QDateTime since;
        QList<qint64> ids;
    };
    const QList<Case> cases = {
        {{}, {second, first}},
        {QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC), {second, first}},
        {QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6), Qt::UTC), {second}},
        {QDateTime::currentDateTimeUtc().addDays(1), {}},
    };
    for (const Case& c : cases) {
        PrintLogFilter filter;
        filter.Since = c.since;
        filter.Template = Template;
        QList<qint64> ids;
        for (const PrintJob& job : log->Jobs(filter))
            ids.append(job.Id);
        EXPECT_EQ(ids, c.ids) << c.since.toString(Qt::ISODate).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PrintLogTest, ::testing::Values("sqlite", "postgres"));

TEST(PrintLogErrors, BadLocationsAreRefusedWithAPlainMessage) {
    QTemporaryDir folder;
    struct Case {
        QString location;
        QString expected; // part of the message
    };
    const QList<Case> cases = {
        {folder.path(), QStringLiteral("is a folder")},
        {QStringLiteral("QPSQL:host=127.0.0.1;dbname=x;password=hunter2"),
         QStringLiteral("must not hold a password")},
        {QStringLiteral("QODBC:DSN=x"), QStringLiteral("use a SQLite file or a PostgreSQL")},
    };
    for (const Case& c : cases) {
        try {
            PrintLog log(c.location);
            ADD_FAILURE() << "opened " << c.location.toStdString();
        } catch (const PrintLogError& e) {
            EXPECT_TRUE(e.text.contains(c.expected)) << e.text.toStdString();
            EXPECT_FALSE(e.text.contains(QStringLiteral("hunter2"))) << e.text.toStdString();
        }
    }
}

TEST(PrintLogErrors, WrongServerPasswordIsNotShown) {
    const QString connection = PostgresConnection();
    if (connection.isEmpty())
        GTEST_SKIP() << "no test server: run through scripts/with-postgres.sh";
    const QString wrong = QStringLiteral("not-the-password-93817");
    try {
        PrintLog log(connection, [&](const QString&) { return wrong; });
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const PrintLogError& e) {
        EXPECT_TRUE(e.text.startsWith(QStringLiteral("Cannot open the print log")))
            << e.text.toStdString();
        EXPECT_FALSE(e.text.contains(wrong));
    }
}

TEST(PrintLogFile, SeveralLogsOnOneFileSeeEachOthersJobs) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("log.sqlite"));
    PrintLog a(file);
    PrintLog b(file);
    PrintJob job;
    job.Template = QStringLiteral("shared");
    const qint64 id = a.Begin(job);
    b.Finish(id, 3);
    const std::optional<PrintJob> read = a.Job(id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->State, JobState::Done);
    EXPECT_EQ(read->Labels, 3);
}

} // namespace
