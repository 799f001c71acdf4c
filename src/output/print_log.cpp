/*
 * Keeps a log of print jobs in one SQL table, held in a SQLite file or a PostgreSQL database. The
 * constructor works out the driver from the location text, creates the table and its index, and
 * marks as failed the running jobs of this host whose process has ended. Each thread gets its own
 * named connection, opened on first use by Connection() and kept until the log is destroyed. A job
 * is recorded by Begin, which fills in defaults and inserts a 'running' row whose id it returns,
 * and the caller closes it with Finish or Fail and that id. Job and Jobs read rows back through
 * JobOfQuery, and all times are stored as UTC ISO text with milliseconds.
 */
#include "output/print_log.h"

#include "data/sources/database_source.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimeZone>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace strellis::output {

namespace {

const QString kTable = QStringLiteral("strellis_print_log");

// Numbers each PrintLog made in this process, so two logs never share a Qt connection name even
// when they use the same database.
std::atomic<int> gLogNumber{0};

// An invalid time becomes an empty string. Every stored time has this one UTC format, so comparing
// the texts, as the Since filter in Jobs does, orders them by time.
QString TimeText(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// A NULL column, such as finished on a running job, gives an invalid QDateTime. The zone is set to
// UTC because TimeText always stores UTC.
QDateTime TimeOf(const QVariant& value) {
    if (value.isNull())
        return {};
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    time.setTimeSpec(Qt::UTC);
    return time;
}

// Tries the environment variables in order, then the password entry of the real user id, and
// finally the numeric uid, so the result is never empty.
QString CurrentUser() {
    for (const char* name : {"USER", "LOGNAME", "USERNAME"})
        if (const QString user = qEnvironmentVariable(name); !user.isEmpty())
            return user;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::getuid());
}

// Signal 0 sends nothing and only tests whether the process exists; EPERM means it exists but
// belongs to another user, so it counts as alive. A pid of 0 or less is refused because kill would
// then address process groups instead of one process.
bool ProcessAlive(qint64 pid) {
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Any text other than "done" or "failed" reads as Running.
JobState StateByName(const QString& name) {
    if (name == QLatin1String("done"))
        return JobState::Done;
    if (name == QLatin1String("failed"))
        return JobState::Failed;
    return JobState::Running;
}

// Any text other than "designer" or "service" reads as Cli.
JobSource SourceByName(const QString& name) {
    if (name == QLatin1String("designer"))
        return JobSource::Designer;
    if (name == QLatin1String("service"))
        return JobSource::Service;
    return JobSource::Cli;
}

// The order here fixes the indices JobOfQuery reads: adding or moving a column means changing
// both.
const char* kColumns = "id, started, finished, user_name, host, process, template, template_path, "
                       "template_sha256, printer, columns, records, values_kept, records_sha256, "
                       "record_count, options, labels, state, reason, source, reprint_of, "
                       "reprint_reason";

// The columns field is a JSON array of names and the records field an array of objects keyed by
// those names; each object becomes a list in column order, with a missing key giving an empty
// string. When values were not kept the records field is NULL, fromJson yields an empty array and
// Records stays empty.
PrintJob JobOfQuery(const QSqlQuery& q) {
    PrintJob job;
    job.Id = q.value(0).toLongLong();
    job.Started = TimeOf(q.value(1));
    job.Finished = TimeOf(q.value(2));
    job.User = q.value(3).toString();
    job.Host = q.value(4).toString();
    job.Process = q.value(5).toLongLong();
    job.Template = q.value(6).toString();
    job.TemplatePath = q.value(7).toString();
    job.TemplateSha256 = q.value(8).toString();
    job.Printer = q.value(9).toString();
    for (const QJsonValue& c : QJsonDocument::fromJson(q.value(10).toByteArray()).array())
        job.Columns.append(c.toString());
    for (const QJsonValue& r : QJsonDocument::fromJson(q.value(11).toByteArray()).array()) {
        const QJsonObject object = r.toObject();
        QStringList values;
        for (const QString& column : job.Columns)
            values.append(object.value(column).toString());
        job.Records.append(values);
    }
    job.ValuesKept = q.value(12).toInt() != 0;
    job.RecordsSha256 = q.value(13).toString();
    job.RecordCount = q.value(14).toInt();
    job.Options = q.value(15).toString();
    job.Labels = q.value(16).toInt();
    job.State = StateByName(q.value(17).toString());
    job.Reason = q.value(18).toString();
    job.Source = SourceByName(q.value(19).toString());
    job.ReprintOf = q.value(20).toLongLong();
    job.ReprintReason = q.value(21).toString();
    return job;
}

} // namespace

// Returns an empty string for a value outside the enum.
QString JobStateName(JobState state) {
    switch (state) {
    case JobState::Running:
        return QStringLiteral("running");
    case JobState::Done:
        return QStringLiteral("done");
    case JobState::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString JobSourceName(JobSource source) {
    switch (source) {
    case JobSource::Designer:
        return QStringLiteral("designer");
    case JobSource::Cli:
        return QStringLiteral("cli");
    case JobSource::Service:
        return QStringLiteral("service");
    }
    return {};
}

QString DefaultPrintLogLocation() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("print-log.sqlite"));
}

// Each record becomes one object keyed by column name: a record shorter than the columns gets
// empty strings for the missing cells and extra cells are dropped, so columns "sku", "qty" with
// the record "A1" give one object with sku "A1" and qty "". With duplicate column names the later
// cell wins. The compact form is what Begin hashes, so the same input always gives the same hash.
QByteArray RecordsJson(const QStringList& columns, const QList<QStringList>& records) {
    QJsonArray array;
    for (const QStringList& record : records) {
        QJsonObject object;
        for (int i = 0; i < columns.size(); ++i)
            object.insert(columns[i], record.value(i));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QString Sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Empty when the file cannot be opened or read, so an empty hash stands for an unreadable
// template.
QString FileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// The reason appears only for failed jobs, the reprint fields only for reprints, and the values
// only when they were asked for and kept; the template path, process, columns and options are left
// out.
QJsonObject JobToJson(const PrintJob& job, bool withRecords) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), job.Id);
    o.insert(QStringLiteral("started"), TimeText(job.Started));
    o.insert(QStringLiteral("finished"),
             job.Finished.isValid() ? QJsonValue(TimeText(job.Finished)) : QJsonValue());
    o.insert(QStringLiteral("user"), job.User);
    o.insert(QStringLiteral("host"), job.Host);
    o.insert(QStringLiteral("template"), job.Template);
    o.insert(QStringLiteral("template_sha256"), job.TemplateSha256);
    o.insert(QStringLiteral("printer"), job.Printer);
    o.insert(QStringLiteral("records"), job.RecordCount);
    o.insert(QStringLiteral("records_sha256"), job.RecordsSha256);
    o.insert(QStringLiteral("values_kept"), job.ValuesKept);
    o.insert(QStringLiteral("labels"), job.Labels);
    o.insert(QStringLiteral("state"), JobStateName(job.State));
    if (job.State == JobState::Failed)
        o.insert(QStringLiteral("reason"), job.Reason);
    o.insert(QStringLiteral("source"), JobSourceName(job.Source));
    if (job.ReprintOf > 0) {
        o.insert(QStringLiteral("reprint_of"), job.ReprintOf);
        o.insert(QStringLiteral("reprint_reason"), job.ReprintReason);
    }
    if (withRecords && job.ValuesKept)
        o.insert(QStringLiteral("values"),
                 QJsonDocument::fromJson(RecordsJson(job.Columns, job.Records)).array());
    return o;
}

// Each log gets its own connection base name from gLogNumber; an empty or blank location falls
// back to the default SQLite file.
PrintLog::PrintLog(const QString& location, const data::PasswordProvider& password)
    : FBaseName(QStringLiteral("strellis-print-log-%1").arg(gLogNumber.fetch_add(1))) {
    const QString text = location.trimmed().isEmpty() ? DefaultPrintLogLocation() : location;
    FDisplay = text.trimmed();
    const QString prefix = FDisplay.section(QLatin1Char(':'), 0, 0);
    // Connection text is told from a file path by its prefix before the first colon: at least two
    // characters, starting with Q and all upper case, as in "QPSQL:...". A path such as
    // "C:/logs/print.sqlite" has the one-letter prefix "C" and stays a SQLite file.
    const bool named = prefix.size() > 1 && prefix.startsWith(QLatin1Char('Q')) &&
                       prefix == prefix.toUpper() && FDisplay.contains(QLatin1Char(':'));
    if (!named) {
        FDriver = QStringLiteral("QSQLITE");
        FDatabase = FDisplay;
    } else {
        data::DatabaseConnection c;
        try {
            c = data::ParseConnection(FDisplay);
        } catch (const std::exception& e) {
            // The text may hold what it must not (a password): it is not repeated.
            throw PrintLogError(QStringLiteral("The print log cannot be used: %1")
                                    .arg(QString::fromUtf8(e.what())));
        }
        FDriver = c.Driver;
        FDatabase = c.DatabaseName;
        FHost = c.Host;
        FPort = c.Port;
        FUser = c.User;
        FOptions = c.ConnectOptions;
    }
    // A location naming QSQLITE itself is accepted and then goes through the same file checks as a
    // plain path.
    if (FDriver != QLatin1String("QSQLITE") && FDriver != QLatin1String("QPSQL"))
        throw PrintLogError(QStringLiteral("The print log %1 cannot be kept with %2: use a SQLite "
                                           "file or a PostgreSQL database (QPSQL:...).")
                                .arg(FDisplay, FDriver));
    if (FDriver == QLatin1String("QSQLITE")) {
        if (FDatabase.isEmpty())
            throw PrintLogError(QStringLiteral("The print log needs a file name."));
        const QFileInfo info(FDatabase);
        if (info.isDir())
            throw PrintLogError(
                QStringLiteral("The print log %1 is a folder: give a file name.").arg(FDisplay));
        // mkpath also succeeds when the folder already exists; the folder must exist before SQLite
        // can create the file.
        if (!QDir().mkpath(info.absolutePath()))
            throw PrintLogError(QStringLiteral("Cannot create the folder %1 for the print log.")
                                    .arg(info.absolutePath()));
        // Several processes write the file: wait for one another rather than fail.
        FOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    } else if (password) {
        FPassword = password(FDisplay);
    }

    const bool sqlite = FDriver == QLatin1String("QSQLITE");
    // Both id types generate the ids that Begin reads back with RETURNING.
    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id %2, started TEXT NOT NULL, finished "
                        "TEXT, user_name TEXT, host TEXT, process BIGINT, template TEXT, "
                        "template_path TEXT, template_sha256 TEXT, printer TEXT, columns TEXT, "
                        "records TEXT, values_kept INTEGER, records_sha256 TEXT, record_count "
                        "INTEGER, options TEXT, labels INTEGER, state TEXT NOT NULL, reason TEXT, "
                        "source TEXT, reprint_of BIGINT, reprint_reason TEXT)")
             .arg(kTable, sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                 : QStringLiteral("BIGSERIAL PRIMARY KEY")));
    // Serves the started >= ? filter in Jobs.
    Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_started ON %1 (started)").arg(kTable));

    // Jobs this host left running in a process that has ended were cut off.
    const QString host = QSysInfo::machineHostName();
    // Only rows of this host are checked, since a process id from another machine cannot be tested
    // here. The ids are collected first and failed after the query is gone, so no update runs
    // while the select is still open on the same connection.
    QList<qint64> interrupted;
    {
        QSqlQuery q(QSqlDatabase::database(Connection(), false));
        q.prepare(QStringLiteral("SELECT id, process FROM %1 WHERE state = 'running' AND host = ?")
                      .arg(kTable));
        q.addBindValue(host);
        if (!q.exec())
            throw PrintLogError(QStringLiteral("Cannot read the print log %1: %2")
                                    .arg(FDisplay, q.lastError().text()));
        while (q.next())
            if (!ProcessAlive(q.value(1).toLongLong()))
                interrupted.append(q.value(0).toLongLong());
    }
    for (qint64 id : interrupted)
        Fail(id, QStringLiteral("interrupted"));
}

PrintLog::~PrintLog() {
    // Removing a connection closes it (the threads that used it may have ended).
    for (const QString& name : FConnections)
        QSqlDatabase::removeDatabase(name);
}

// Connections are per thread because a Qt SQL connection may only be used in the thread that made
// it. The name joins this log's base name with a thread number, and the mutex guards the list of
// names opened so far.
QString PrintLog::Connection() {
    // A number of its own for each thread, never reused as thread ids are.
    static std::atomic<quint64> threads{0};
    // Assigned on a thread's first call, starting at 1, and shared by every PrintLog, so one
    // thread has the same number in all logs.
    thread_local const quint64 thread = threads.fetch_add(1) + 1;
    const QString name = FBaseName + QLatin1Char('-') + QString::number(thread);
    QMutexLocker lock(&FMutex);
    if (FConnections.contains(name))
        return name;
    QSqlDatabase db = QSqlDatabase::addDatabase(FDriver, name);
    db.setDatabaseName(FDatabase);
    if (!FHost.isEmpty())
        db.setHostName(FHost);
    if (FPort > 0)
        db.setPort(FPort);
    if (!FUser.isEmpty())
        db.setUserName(FUser);
    db.setConnectOptions(FOptions);
    if (!FPassword.isEmpty())
        db.setPassword(FPassword);
    if (!db.open()) {
        const QString error = db.lastError().text().trimmed();
        // The handle is dropped before removeDatabase so the connection is no longer in use when
        // it is removed; a failed connection is never listed, and the next call tries again.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw PrintLogError(
            QStringLiteral("Cannot open the print log %1: %2").arg(FDisplay, error));
    }
    FConnections.append(name);
    return name;
}

void PrintLog::Exec(const QString& sql, const QVariantList& values) {
    QSqlQuery q(QSqlDatabase::database(Connection(), false));
    bool ok = false;
    if (values.isEmpty()) {
        // With no values the statement runs unprepared, as the DDL in the constructor needs on
        // PostgreSQL; any failure throws PrintLogError.
        ok = q.exec(sql); // statements without values are not prepared (PostgreSQL DDL)
    } else {
        q.prepare(sql);
        for (const QVariant& value : values)
            q.addBindValue(value);
        ok = q.exec();
    }
    if (!ok)
        throw PrintLogError(QStringLiteral("Cannot write to the print log %1: %2")
                                .arg(FDisplay, q.lastError().text().trimmed()));
}

// Fields the caller left empty or zero get defaults, and values already set are kept. The records
// hash is taken over the compact JSON even when the values are not stored, so the hash still
// identifies the data printed. The job is changed in place: its Id is set and, when values are not
// kept, its Records are cleared after the insert.
qint64 PrintLog::Begin(PrintJob& job) {
    if (!job.Started.isValid())
        job.Started = QDateTime::currentDateTimeUtc();
    if (job.User.isEmpty())
        job.User = CurrentUser();
    if (job.Host.isEmpty())
        job.Host = QSysInfo::machineHostName();
    if (job.Process == 0)
        job.Process = QCoreApplication::applicationPid();
    job.State = JobState::Running;
    QJsonArray columns;
    for (const QString& c : job.Columns)
        columns.append(c);
    const QByteArray records = RecordsJson(job.Columns, job.Records);
    if (job.RecordsSha256.isEmpty())
        job.RecordsSha256 = Sha256Hex(records);
    // A RecordCount the caller set is kept even when Records is empty.
    if (job.RecordCount == 0)
        job.RecordCount = static_cast<int>(job.Records.size());

    QSqlQuery q(QSqlDatabase::database(Connection(), false));
    q.prepare(QStringLiteral("INSERT INTO %1 (started, user_name, host, process, template, "
                             "template_path, template_sha256, printer, columns, records, "
                             "values_kept, records_sha256, record_count, options, labels, state, "
                             "source, reprint_of, reprint_reason) VALUES "
                             "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'running', ?, ?, ?) "
                             "RETURNING id")
                  .arg(kTable));
    q.addBindValue(TimeText(job.Started));
    q.addBindValue(job.User);
    q.addBindValue(job.Host);
    q.addBindValue(job.Process);
    q.addBindValue(job.Template);
    q.addBindValue(job.TemplatePath);
    q.addBindValue(job.TemplateSha256);
    q.addBindValue(job.Printer);
    q.addBindValue(QString::fromUtf8(QJsonDocument(columns).toJson(QJsonDocument::Compact)));
    // Not kept: a NULL text, so no record values reach the database.
    q.addBindValue(job.ValuesKept ? QVariant(QString::fromUtf8(records))
                                  : QVariant(QMetaType::fromType<QString>()));
    q.addBindValue(job.ValuesKept ? 1 : 0);
    q.addBindValue(job.RecordsSha256);
    q.addBindValue(job.RecordCount);
    q.addBindValue(job.Options);
    q.addBindValue(job.Labels);
    q.addBindValue(JobSourceName(job.Source));
    // Not a reprint: NULL rather than 0.
    q.addBindValue(job.ReprintOf > 0 ? QVariant(job.ReprintOf)
                                     : QVariant(QMetaType::fromType<qint64>()));
    q.addBindValue(job.ReprintReason);
    // next() moves onto the single row RETURNING gives, which holds the new id.
    if (!q.exec() || !q.next())
        throw PrintLogError(QStringLiteral("Cannot write to the print log %1: %2")
                                .arg(FDisplay, q.lastError().text().trimmed()));
    job.Id = q.value(0).toLongLong();
    if (!job.ValuesKept)
        job.Records.clear();
    return job.Id;
}

void PrintLog::Finish(qint64 id, int labels) {
    // Records the finish time and how many labels were output.
    Exec(QStringLiteral("UPDATE %1 SET state = 'done', finished = ?, labels = ? WHERE id = ?")
             .arg(kTable),
         {TimeText(QDateTime::currentDateTimeUtc()), labels, id});
}

// Also used by the constructor for jobs whose process ended.
void PrintLog::Fail(qint64 id, const QString& reason, int labels) {
    Exec(QStringLiteral("UPDATE %1 SET state = 'failed', finished = ?, reason = ?, labels = ? "
                        "WHERE id = ?")
             .arg(kTable),
         {TimeText(QDateTime::currentDateTimeUtc()), reason, labels, id});
}

// Returns nullopt when no row has this id, and throws only when the query itself fails.
std::optional<PrintJob> PrintLog::Job(qint64 id) {
    QSqlQuery q(QSqlDatabase::database(Connection(), false));
    q.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(QLatin1String(kColumns), kTable));
    q.addBindValue(id);
    if (!q.exec())
        throw PrintLogError(QStringLiteral("Cannot read the print log %1: %2")
                                .arg(FDisplay, q.lastError().text().trimmed()));
    if (!q.next())
        return std::nullopt;
    return JobOfQuery(q);
}

// Each filter adds a condition with a bound value; "1 = 1" lets every condition start with AND.
// Newest jobs come first by id, and the limit is at least 1, so a Limit of 0 returns one job.
QList<PrintJob> PrintLog::Jobs(const PrintLogFilter& filter) {
    QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 1").arg(QLatin1String(kColumns), kTable);
    QVariantList values;
    if (filter.Since.isValid()) {
        sql += QStringLiteral(" AND started >= ?");
        values.append(TimeText(filter.Since));
    }
    if (!filter.Template.isEmpty()) {
        sql += QStringLiteral(" AND template = ?");
        values.append(filter.Template);
    }
    sql += QStringLiteral(" ORDER BY id DESC LIMIT %1").arg(std::max(filter.Limit, 1));
    QSqlQuery q(QSqlDatabase::database(Connection(), false));
    q.prepare(sql);
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec())
        throw PrintLogError(QStringLiteral("Cannot read the print log %1: %2")
                                .arg(FDisplay, q.lastError().text().trimmed()));
    QList<PrintJob> jobs;
    while (q.next())
        jobs.append(JobOfQuery(q));
    return jobs;
}

} // namespace strellis::output
