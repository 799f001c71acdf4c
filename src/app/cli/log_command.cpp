// strellis log: the print log's jobs, newest first.
#include "app/cli/cli_options.h"
#include "app/cli/commands.h"
#include "app/cli/log_options.h"
#include "output/print_log.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace strellis::cli {

namespace {

// Printed with the exit status help for --help; the default limit of 100 that it states is set in
// RunLog.
const char* kLogUsage =
    "Usage: strellis log [--since DATE] [--template NAME] [--limit N] [--json]\n"
    "                    [--log LOCATION] [--log-password-file FILE]\n"
    "Lists the jobs of the print log, newest first: number, start (UTC), result,\n"
    "labels, project, printer, user and host, and what started it; a reprint names the\n"
    "job it repeats and why. --since takes a date (2026-03-01, from local midnight) or a\n"
    "time (2026-03-01T14:30, local unless it ends in Z or an offset); --template keeps\n"
    "the jobs of one project (its name without .kzt7); --limit shows at most N jobs\n"
    "(default 100); --json writes the jobs with their records as JSON.\n";

// A date or time given on the command line; invalid when it is neither.
QDateTime SinceTime(const QString& text) {
    // A bare date is tried first and means local midnight of that day. Otherwise the ISO date-time
    // forms with and without milliseconds are tried, and the result is converted to UTC. Anything
    // else yields an invalid QDateTime, which RunLog reports as a usage error.
    const QString t = text.trimmed();
    const QDate date = QDate::fromString(t, Qt::ISODate);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0)).toUTC();
    QDateTime time = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(t, Qt::ISODate);
    return time.isValid() ? time.toUTC() : QDateTime();
}

QString JobLine(const output::PrintJob& job) {
    // A failure reason is added in parentheses only for failed jobs.
    QString state = output::JobStateName(job.State);
    if (job.State == output::JobState::Failed && !job.Reason.isEmpty())
        state += QStringLiteral(" (%1)").arg(job.Reason);
    // The first four arg calls each fill the lowest remaining placeholder, %1 to %4, and the last
    // call fills %5 to %9 with five strings. The job number is right-justified to six characters
    // so the columns line up.
    QString line =
        QStringLiteral("%1  %2  %3  %4  %5  %6  %7@%8  %9")
            .arg(QString::number(job.Id).rightJustified(6))
            .arg(job.Started.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .arg(state)
            .arg(QStringLiteral("%1 %2").arg(job.Labels).arg(job.Labels == 1 ? "label" : "labels"))
            .arg(job.Template, job.Printer, job.User, job.Host, output::JobSourceName(job.Source));
    // Only a job with a positive ReprintOf is a reprint.
    if (job.ReprintOf > 0)
        line += QStringLiteral("  reprint of %1: %2").arg(job.ReprintOf).arg(job.ReprintReason);
    return line + QLatin1Char('\n');
}

} // namespace

int RunLog(const QStringList& args) {
    const QString command = QStringLiteral("log");
    // The log location options come from PrintLogOptions, so --log and its password work as they
    // do for print. --json is the only option here without a value.
    const ParsedOptions a = ParseOptions(
        args,
        QList<OptionSpec>{{{"--since"}}, {{"--template"}}, {{"--limit"}}, {{"--json"}, false}} +
            PrintLogOptions());
    if (a.help) {
        PrintOut(QString::fromLatin1(kLogUsage) + ExitStatusHelp());
        return kExitOk;
    }
    if (!a.error.isEmpty())
        return UsageError(command, a.error, kLogUsage);
    if (!a.positional.isEmpty())
        return UsageError(command, QStringLiteral("unexpected argument '%1'").arg(a.positional[0]),
                          kLogUsage);
    output::PrintLogFilter filter;
    // The default of 100 applies unless --limit gives a whole number from 1 to 1000000.
    filter.Limit = 100;
    if (a.Has(QStringLiteral("--since"))) {
        filter.Since = SinceTime(a.Value(QStringLiteral("--since")));
        if (!filter.Since.isValid())
            return UsageError(command,
                              QStringLiteral("--since needs a date such as 2026-03-01 or a time "
                                             "such as 2026-03-01T14:30, not '%1'")
                                  .arg(a.Value(QStringLiteral("--since"))),
                              kLogUsage);
    }
    filter.Template = a.Value(QStringLiteral("--template"));
    if (a.Has(QStringLiteral("--limit")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--limit")), 1, 1000000, filter.Limit))
        return UsageError(command,
                          QStringLiteral("--limit needs a whole number from 1 to 1000000, not '%1'")
                              .arg(a.Value(QStringLiteral("--limit"))),
                          kLogUsage);
    QString error;
    // The log is opened only after every option has been checked.
    const std::unique_ptr<output::PrintLog> log = OpenPrintLog(a, error);
    if (!log)
        return Fail(command, error);
    QList<output::PrintJob> jobs;
    try {
        jobs = log->Jobs(filter);
    } catch (const output::PrintLogError& e) {
        return Fail(command, e.text);
    }
    // JSON output is written even for an empty job list, as an empty array.
    if (a.Has(QStringLiteral("--json"))) {
        QJsonArray array;
        for (const output::PrintJob& job : jobs)
            array.append(output::JobToJson(job, true));
        PrintOut(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        return kExitOk;
    }
    // An empty list is not an error: the note goes to standard error with status 0, and it says
    // "that match" only when --since or --template narrowed the search.
    if (jobs.isEmpty()) {
        PrintErr(QStringLiteral("strellis log: no jobs in %1%2\n")
                     .arg(log->Display(), filter.Since.isValid() || !filter.Template.isEmpty()
                                              ? QStringLiteral(" that match")
                                              : QString()));
        return kExitOk;
    }
    for (const output::PrintJob& job : jobs)
        PrintOut(JobLine(job));
    return kExitOk;
}

} // namespace strellis::cli
