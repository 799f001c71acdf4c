/*
 * Declares the print log's command-line options and opens the log they name. OpenPrintLog takes
 * the password from --log-password-file, else from STRELLIS_LOG_PASSWORD, and hands it to the
 * PrintLog as a provider. A failure to read the file or to open the log becomes an error text and
 * a null result.
 */
#include "app/cli/log_options.h"

#include <QFile>

namespace strellis::cli {

const char* const kPrintLogHelp =
    "Every print job is recorded in the print log (time, user, host, project and its\n"
    "sha256, printer, records, labels, result): by default print-log.sqlite in the\n"
    "user's data folder; --log FILE names another SQLite file and --log\n"
    "\"QPSQL:host=H;port=P;dbname=D;user=U\" a PostgreSQL database, whose password comes\n"
    "from --log-password-file FILE or STRELLIS_LOG_PASSWORD. --no-log-values keeps only\n"
    "a hash of the records' values.\n";

QList<OptionSpec> PrintLogOptions() {
    return {{{"--log"}}, {{"--log-password-file"}}, {{"--no-log-values"}, false}};
}

std::unique_ptr<output::PrintLog> OpenPrintLog(const ParsedOptions& a, QString& error) {
    QString password;
    if (a.Has(QStringLiteral("--log-password-file"))) {
        QFile file(a.Value(QStringLiteral("--log-password-file")));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read the password file %1: %2")
                        .arg(file.fileName(), file.errorString());
            return nullptr;
        }
        // Only the first line is kept, without its trailing line ends.
        password = QString::fromUtf8(file.readLine(4096));
        while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
            password.chop(1);
    } else {
        password = qEnvironmentVariable("STRELLIS_LOG_PASSWORD");
    }
    try {
        // An absent --log passes an empty location to the PrintLog constructor. The provider
        // returns the same password whatever connection it is asked about.
        return std::make_unique<output::PrintLog>(a.Value(QStringLiteral("--log")),
                                                  [password](const QString&) { return password; });
    } catch (const output::PrintLogError& e) {
        error = e.text;
        return nullptr;
    }
}

} // namespace strellis::cli
