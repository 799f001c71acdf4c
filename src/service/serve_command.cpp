/*
 * Implements the serve and watch commands, each turning its options into a config and then running
 * until SIGTERM or SIGINT. RunServe fills a ServiceConfig, reads the token and the log password
 * from a file or the environment, blocks the stop signals, starts LabelService and sleeps in
 * sigwait until a signal comes, then calls Stop. RunWatch fills a WatchConfig, opens the print log
 * only when a printer is given, starts FolderWatch and then calls Scan about once a second until a
 * stop signal arrives. Both commands return an exit code.
 */
#include "service/serve_command.h"

#include "app/cli/cli_options.h"
#include "app/cli/commands.h"
#include "app/cli/log_options.h"
#include "service/folder_watch.h"
#include "service/label_service.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>

namespace strellis::service {

namespace {

using namespace strellis::cli;

// Printed alone for usage errors; --help prints it followed by kPrintLogHelp and the exit status
// help.
const char* kServeUsage =
    "Usage: strellis serve --templates FOLDER [--listen ADDRESS:PORT] [--token-file FILE]\n"
    "                      [--workers N] [--max-records N] [--max-labels N]\n"
    "                      [--log LOCATION] [--log-password-file FILE] [--no-log-values]\n"
    "Serves the projects (.kzt7) of FOLDER over HTTP: GET /v1/templates lists them,\n"
    "POST /v1/render makes labels from records (PNG, a zip of PNGs, or PDF), POST\n"
    "/v1/jobs prints them and GET /v1/jobs/ID tells how the job went; GET\n"
    "/v1/openapi.yaml describes every route. It listens on 127.0.0.1:8080 unless\n"
    "--listen says otherwise; on any address other machines reach, the clients must\n"
    "send a token (\"Authorization: Bearer TOKEN\"), read from the first line of\n"
    "--token-file FILE or from STRELLIS_TOKEN. --workers sets the labels made at once\n"
    "(default: one per processor); --max-records and --max-labels limit one request\n"
    "(default 10000 each). SIGTERM or Ctrl+C stops the service: running jobs finish,\n"
    "new ones are refused.\n";

// "ADDRESS:PORT", "[IPv6]:PORT", ":PORT" or "PORT"; false when the port is not one.
bool ParseListen(const QString& text, QString& address, int& port) {
    QString host = QStringLiteral("127.0.0.1");
    QString portText = text.trimmed();
    // A bracketed IPv6 host needs "]:" after it. For "[::1]:8080", close is 4, the host is mid(1,
    // 3) = "::1" and the port text is mid(6) = "8080". "[::1]" without a port returns false.
    if (portText.startsWith(QLatin1Char('['))) {
        const qsizetype close = portText.indexOf(QLatin1String("]:"));
        if (close < 0)
            return false;
        host = portText.mid(1, close - 1);
        portText = portText.mid(close + 2);
    } else if (const qsizetype colon = portText.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        if (colon > 0)
            host = portText.left(colon);
        portText = portText.mid(colon + 1);
    }
    // The address is written even when the parse then fails; the caller exits with a usage error
    // in that case.
    address = host;
    // The port must be 1 to 65535, so --listen cannot ask for port 0, which ServiceConfig allows.
    // An empty host, as in "[]:80", fails.
    return ParseWholeNumber(portText, 1, 65535, port) && !host.isEmpty();
}

} // namespace

// Blocks until a stop signal and returns the process exit code.
int RunServe(const QStringList& args) {
    const QString command = QStringLiteral("serve");
    // The serve options come first, followed by the shared print log options (--log,
    // --log-password-file, --no-log-values).
    const ParsedOptions a = ParseOptions(args, QList<OptionSpec>{{{"--templates"}},
                                                                 {{"--listen"}},
                                                                 {{"--token-file"}},
                                                                 {{"--workers"}},
                                                                 {{"--max-records"}},
                                                                 {{"--max-labels"}}} +
                                                   PrintLogOptions());
    // Help is checked before the parse error, so --help prints usage even when other options are
    // wrong.
    if (a.help) {
        PrintOut(QString::fromLatin1(kServeUsage) + QString::fromLatin1(kPrintLogHelp) +
                 ExitStatusHelp());
        return kExitOk;
    }
    if (!a.error.isEmpty())
        return UsageError(command, a.error, kServeUsage);
    if (!a.positional.isEmpty())
        return UsageError(command, QStringLiteral("unexpected argument '%1'").arg(a.positional[0]),
                          kServeUsage);
    if (!a.Has(QStringLiteral("--templates")))
        return UsageError(command,
                          QStringLiteral("give the templates folder with --templates FOLDER"),
                          kServeUsage);
    ServiceConfig config;
    config.TemplatesFolder = a.Value(QStringLiteral("--templates"));
    if (a.Has(QStringLiteral("--listen")) &&
        !ParseListen(a.Value(QStringLiteral("--listen")), config.Address, config.Port))
        return UsageError(command,
                          QStringLiteral("--listen needs ADDRESS:PORT such as 127.0.0.1:8080 or "
                                         "0.0.0.0:8080, not '%1'")
                              .arg(a.Value(QStringLiteral("--listen"))),
                          kServeUsage);
    // Each entry pairs an option with the config field it fills and its upper bound. The lower
    // bound is always 1, so --workers cannot give 0; leaving the option out keeps the default.
    struct Limit {
        const char* option;
        int* value;
        int most;
    };
    for (const Limit& limit : {Limit{"--workers", &config.Workers, 256},
                               Limit{"--max-records", &config.MaxRecords, 10000000},
                               Limit{"--max-labels", &config.MaxLabels, 100000000}}) {
        const QString name = QString::fromLatin1(limit.option);
        if (a.Has(name) && !ParseWholeNumber(a.Value(name), 1, limit.most, *limit.value))
            return UsageError(command,
                              QStringLiteral("%1 needs a whole number from 1 to %2, not '%3'")
                                  .arg(name)
                                  .arg(limit.most)
                                  .arg(a.Value(name)),
                              kServeUsage);
    }
    // Only the first line of the token file is used, read up to a bounded length and trimmed. An
    // empty file is an error, while an empty STRELLIS_TOKEN just leaves the token empty, and Start
    // then decides whether that is allowed for the address.
    if (a.Has(QStringLiteral("--token-file"))) {
        QFile file(a.Value(QStringLiteral("--token-file")));
        if (!file.open(QIODevice::ReadOnly))
            return Fail(command, QStringLiteral("cannot read the token file %1: %2")
                                     .arg(file.fileName(), file.errorString()));
        config.Token = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (config.Token.isEmpty())
            return Fail(command, QStringLiteral("the token file %1 is empty").arg(file.fileName()));
    } else {
        config.Token = qEnvironmentVariable("STRELLIS_TOKEN").trimmed();
    }
    QString password;
    if (a.Has(QStringLiteral("--log-password-file"))) {
        QFile file(a.Value(QStringLiteral("--log-password-file")));
        if (!file.open(QIODevice::ReadOnly))
            return Fail(command, QStringLiteral("cannot read the password file %1: %2")
                                     .arg(file.fileName(), file.errorString()));
        // Only line-end characters are removed, unlike the trimmed token, so a password may start
        // or end with blanks.
        password = QString::fromUtf8(file.readLine(4096));
        while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
            password.chop(1);
    } else {
        password = qEnvironmentVariable("STRELLIS_LOG_PASSWORD");
    }
    config.LogLocation = a.Value(QStringLiteral("--log"));
    // The lambda holds its own copy of the password and ignores its argument, so the same password
    // is returned for any request.
    config.LogPassword = [password](const QString&) { return password; };
    config.LogValues = !a.Has(QStringLiteral("--no-log-values"));

    // The signals that stop the service are taken by this thread only: every thread started
    // from here on has them blocked.
    sigset_t stopSignals;
    // The mask must be set before the service is constructed and started, so that its threads
    // inherit it. If they did not, a worker thread could take SIGINT and end the process through
    // the default action without Stop.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The service is destroyed when RunServe returns, after Stop has run on the normal path.
    LabelService service(config);
    if (const QString error = service.Start(); !error.isEmpty())
        return Fail(command, error);
    // The port is asked of the service itself, which knows the port it actually bound.
    PrintOut(QStringLiteral("Serving the templates of %1 on http://%2:%3/v1/\n")
                 .arg(QFileInfo(config.TemplatesFolder).absoluteFilePath(), config.Address)
                 .arg(service.Port()));
    // stdout may be block-buffered when it is a pipe; flushing lets a supervising process see the
    // serving line straight away.
    std::fflush(stdout);
    int received = 0;
    // Takes the pending signal out of the queue, so no default action runs for it.
    sigwait(&stopSignals, &received);
    PrintErr(QStringLiteral("strellis serve: stopping; running jobs are finished first\n"));
    // Stop refuses new jobs and waits for the running ones before it returns.
    service.Stop();
    PrintErr(QStringLiteral("strellis serve: stopped\n"));
    return kExitOk;
}

namespace {

// Printed for usage errors, and with the print log and exit status help for --help.
const char* kWatchUsage =
    "Usage: strellis watch FOLDER --templates FOLDER [--printer NAME | --output FOLDER]\n"
    "                      [--format pdf|png] [--settle SECONDS] [--keep-going]\n"
    "                      [--log LOCATION] [--log-password-file FILE] [--no-log-values]\n"
    "Watches FOLDER for data files named after a template: TEMPLATE.csv or\n"
    "TEMPLATE__anything.csv is output with TEMPLATE.kzt7 of the templates\n"
    "folder, printed with --printer (recorded in the print log) or else exported into\n"
    "--output FOLDER (default FOLDER/output; --format pdf or png, default pdf). A file\n"
    "is taken once it is complete: renamed into the folder, or unchanged for --settle\n"
    "seconds (default 5). Afterwards it is moved to done/ or failed/ with a .log file\n"
    "beside it saying what happened; a file is never output twice, also when the\n"
    "watcher is stopped half way and started again. Labels with problems (see\n"
    "'strellis check') fail the file unless --keep-going. SIGTERM or Ctrl+C stops it.\n";

} // namespace

// Returns the exit code once a stop signal ends the scan loop.
int RunWatch(const QStringList& args) {
    const QString command = QStringLiteral("watch");
    const ParsedOptions a = ParseOptions(args, QList<OptionSpec>{{{"--templates"}},
                                                                 {{"--printer"}},
                                                                 {{"--output"}},
                                                                 {{"--format"}},
                                                                 {{"--settle"}},
                                                                 {{"--keep-going"}, false}} +
                                                   PrintLogOptions());
    if (a.help) {
        PrintOut(QString::fromLatin1(kWatchUsage) + QString::fromLatin1(kPrintLogHelp) +
                 ExitStatusHelp());
        return kExitOk;
    }
    if (!a.error.isEmpty())
        return UsageError(command, a.error, kWatchUsage);
    // Exactly one positional is required; when there are more, the error names the second one.
    if (a.positional.size() != 1)
        return UsageError(command,
                          a.positional.isEmpty()
                              ? QStringLiteral("give the folder to watch")
                              : QStringLiteral("unexpected argument '%1'").arg(a.positional[1]),
                          kWatchUsage);
    if (!a.Has(QStringLiteral("--templates")))
        return UsageError(command,
                          QStringLiteral("give the templates folder with --templates FOLDER"),
                          kWatchUsage);
    // Printing and exporting are exclusive, so --format is refused together with --printer as
    // well.
    if (a.Has(QStringLiteral("--printer")) &&
        (a.Has(QStringLiteral("--output")) || a.Has(QStringLiteral("--format"))))
        return UsageError(command,
                          QStringLiteral("--printer prints; --output and --format are for "
                                         "exporting: give one or the other"),
                          kWatchUsage);
    WatchConfig config;
    config.Folder = a.positional.first();
    config.TemplatesFolder = a.Value(QStringLiteral("--templates"));
    config.OutputFolder = a.Value(QStringLiteral("--output"));
    // The format defaults to "pdf" and is lowercased, so "PNG" becomes "png"; its value is not
    // checked here.
    config.Format = a.Value(QStringLiteral("--format"), QStringLiteral("pdf")).toLower();
    config.Printer = a.Value(QStringLiteral("--printer"));
    config.KeepGoing = a.Has(QStringLiteral("--keep-going"));
    // Unlike the serve limits, 0 is accepted here, up to one day (86400 seconds).
    if (a.Has(QStringLiteral("--settle")) &&
        !ParseWholeNumber(a.Value(QStringLiteral("--settle")), 0, 86400, config.SettleSeconds))
        return UsageError(command,
                          QStringLiteral("--settle needs a whole number of seconds from 0 to "
                                         "86400, not '%1'")
                              .arg(a.Value(QStringLiteral("--settle"))),
                          kWatchUsage);
    // The log exists only when printing, and config.Log points into it. It is declared before
    // watch, so it is destroyed after watch.
    std::unique_ptr<output::PrintLog> log;
    if (!config.Printer.isEmpty()) {
        QString error;
        log = OpenPrintLog(a, error);
        if (!log)
            return Fail(command, error);
        config.Log = log.get();
    }
    FolderWatch watch(config);
    if (const QString error = watch.Start(); !error.isEmpty())
        return Fail(command, error);

    // Blocked so that sigtimedwait below can take the signals instead of their default action.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    PrintOut(QStringLiteral("Watching %1\n").arg(QFileInfo(config.Folder).absoluteFilePath()));
    std::fflush(stdout);
    // Each round scans once and then waits up to one second. sigtimedwait returns the signal
    // number on a stop signal and -1 on timeout or interruption, so only a signal ends the loop.
    // Stopping can therefore take up to a second plus one scan.
    for (;;) {
        // Prints one line per handled file, e.g. "FILE: done (MOVED)" or "FILE: failed (MOVED)".
        for (const WatchResult& result : watch.Scan())
            PrintOut(QStringLiteral("%1: %2 (%3)\n")
                         .arg(result.File,
                              result.Ok ? QStringLiteral("done") : QStringLiteral("failed"),
                              result.Moved));
        std::fflush(stdout);
        const timespec second{1, 0};
        if (sigtimedwait(&stopSignals, nullptr, &second) > 0)
            break;
    }
    PrintErr(QStringLiteral("strellis watch: stopped\n"));
    return kExitOk;
}

} // namespace strellis::service
