#pragma once
// The print log: every print job, who printed what where, with the records it printed (or only
// their hash), how it ended, and which earlier job a reprint repeats. Kept in a SQLite file in
// the user's data folder, or in a PostgreSQL database shared by several machines.

#include "data/sources/data_source.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace strellis::data {
class TDataTable;
}

namespace strellis::output {

class PrintLogError : public std::runtime_error {
public:
    explicit PrintLogError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

enum class JobState { Running, Done, Failed };
enum class JobSource { Designer, Cli, Service };

QString JobStateName(JobState state);    // "running", "done", "failed"
QString JobSourceName(JobSource source); // "designer", "cli", "service"

struct PrintJob {
    qint64 Id = 0;
    QDateTime Started; // UTC
    QDateTime Finished;
    QString User;
    QString Host;
    qint64 Process = 0; // the process that printed, to tell an interrupted job on this host
    QString Template;   // the project's name
    QString TemplatePath;
    QString TemplateSha256;     // of the project file as it was printed
    QString Printer;            // queue name, or "file:PATH" for a job written into a file
    QStringList Columns;        // the record columns
    QList<QStringList> Records; // values by column; empty when values are not kept
    bool ValuesKept = true;
    QString RecordsSha256; // of the records as JSON, kept even when the values are not
    int RecordCount = 0;
    QString Options; // JSON: how the labels were laid out (quantity, copies, start cell)
    int Labels = 0;
    JobState State = JobState::Running;
    QString Reason; // why a job failed
    JobSource Source = JobSource::Cli;
    qint64 ReprintOf = 0;
    QString ReprintReason;
};

struct PrintLogFilter {
    QDateTime Since;  // jobs started at or after; invalid: all
    QString Template; // exact name; empty: all
    int Limit = 1000;
};

// The log file used when none is named: print-log.sqlite in the user's data folder.
QString DefaultPrintLogLocation();

// The records of `table` rows as JSON (an array of objects, column to value) and its hash.
QByteArray RecordsJson(const QStringList& columns, const QList<QStringList>& records);
QString Sha256Hex(const QByteArray& bytes);
// sha256 of a file's bytes; empty when it cannot be read.
QString FileSha256(const QString& path);

// A job as JSON (times in ISO 8601 UTC); the records' values only with `withRecords`.
QJsonObject JobToJson(const PrintJob& job, bool withRecords);

class PrintLog {
public:
    // `location`: empty for the default file; a file path or "QSQLITE:PATH"; or a server
    // connection such as "QPSQL:host=H;port=P;dbname=D;user=U" whose password `password`
    // gives. Creates the table when missing and marks jobs of this host left running by a
    // process that has ended as failed ("interrupted"). Raises PrintLogError naming the log
    // (never its password).
    explicit PrintLog(const QString& location = {}, const data::PasswordProvider& password = {});
    ~PrintLog();
    PrintLog(const PrintLog&) = delete;
    PrintLog& operator=(const PrintLog&) = delete;

    // Where the log is, for messages.
    const QString& Display() const { return FDisplay; }

    // Records a job as running: time, user, host and process are filled in when empty.
    // Returns its id (also set in `job`).
    qint64 Begin(PrintJob& job);
    void Finish(qint64 id, int labels);
    void Fail(qint64 id, const QString& reason, int labels = 0);

    std::optional<PrintJob> Job(qint64 id);
    // Newest first.
    QList<PrintJob> Jobs(const PrintLogFilter& filter = {});

private:
    QString Connection(); // this thread's connection, opened on first use
    void Exec(const QString& sql, const QVariantList& values = {});

    QString FDisplay;
    QString FDriver;
    QString FDatabase;
    QString FHost;
    int FPort = -1;
    QString FUser;
    QString FOptions;
    QString FPassword;
    QString FBaseName;
    QMutex FMutex;
    QStringList FConnections;
};

} // namespace strellis::output
