#include "service/serve_command.h"

#include "app/cli/cli_options.h"
#include "app/cli/commands.h"
#include "app/cli/log_options.h"
#include "service/label_service.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace strellis::service {

namespace {

using namespace strellis::cli;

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
    address = host;
    return ParseWholeNumber(portText, 1, 65535, port) && !host.isEmpty();
}

} // namespace

int RunServe(const QStringList& args) {
    const QString command = QStringLiteral("serve");
    const ParsedOptions a = ParseOptions(args, QList<OptionSpec>{{{"--templates"}},
                                                                 {{"--listen"}},
                                                                 {{"--token-file"}},
                                                                 {{"--workers"}},
                                                                 {{"--max-records"}},
                                                                 {{"--max-labels"}}} +
                                                   PrintLogOptions());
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
        password = QString::fromUtf8(file.readLine(4096));
        while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
            password.chop(1);
    } else {
        password = qEnvironmentVariable("STRELLIS_LOG_PASSWORD");
    }
    config.LogLocation = a.Value(QStringLiteral("--log"));
    config.LogPassword = [password](const QString&) { return password; };
    config.LogValues = !a.Has(QStringLiteral("--no-log-values"));

    // The signals that stop the service are taken by this thread only: every thread started
    // from here on has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    LabelService service(config);
    if (const QString error = service.Start(); !error.isEmpty())
        return Fail(command, error);
    PrintOut(QStringLiteral("Serving the templates of %1 on http://%2:%3/v1/\n")
                 .arg(QFileInfo(config.TemplatesFolder).absoluteFilePath(), config.Address)
                 .arg(service.Port()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    PrintErr(QStringLiteral("strellis serve: stopping; running jobs are finished first\n"));
    service.Stop();
    PrintErr(QStringLiteral("strellis serve: stopped\n"));
    return kExitOk;
}

} // namespace strellis::service
