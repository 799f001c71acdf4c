// strellis: the command line of the Strellis label designer.
#include "app/cli/cli_options.h"
#include "app/cli/commands.h"
#include "printing/raw_socket_sender.h"
#include "printing/system_print_service.h"
#include "service/serve_command.h"

#include <QGuiApplication>

#include <glib.h>

#include <cstdio>

namespace {

QString Usage() {
    QString text = QStringLiteral("Usage: strellis [--help | --version | COMMAND [ARGS...]]\n\n"
                                  "Strellis designs and prints barcode labels.\n\nCommands:\n");
    for (const auto& command : strellis::cli::Commands())
        text += QStringLiteral("  %1  %2\n")
                    .arg(QString::fromLatin1(command.name).leftJustified(10))
                    .arg(QString::fromLatin1(command.summary));
    text += QStringLiteral("\nRun 'strellis COMMAND --help' (or -h) for the options of a command. "
                           "Options\naccept '--name value' and '--name=value'; '--' ends the "
                           "options; '-' stands\nfor standard input or output where a file is "
                           "read or written.\n");
    return text + strellis::cli::ExitStatusHelp();
}

// Qt's own diagnostics (platform plugins, fonts, libpng warnings passed on by the image
// readers) are not the user's business; STRELLIS_DEBUG shows them.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg || qEnvironmentVariableIsSet("STRELLIS_DEBUG"))
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The same for GLib-based libraries (libgsf's "CRITICAL" lines on damaged files): the
// command reports the failure itself.
void QuietGLibMessages(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (qEnvironmentVariableIsSet("STRELLIS_DEBUG"))
        std::fprintf(stderr, "%s: %s\n", domain ? domain : "glib", message);
    (void)level;
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietQtMessages);
    g_log_set_default_handler(QuietGLibMessages, nullptr);
    // The command line never needs a window: draw off screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Strellis"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tavik Strellis"));
    QGuiApplication::setApplicationVersion(QStringLiteral(STRELLIS_VERSION));
    strellis::UseSystemPrintService();
    strellis::printing::UseRawSocketLinks();
    strellis::cli::RegisterCommand(
        {"serve", "serve the projects of a folder over HTTP: labels and print jobs",
         strellis::service::RunServe});
    strellis::cli::RegisterCommand(
        {"watch", "output the data files dropped into a folder with the templates they name",
         strellis::service::RunWatch});

    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    if (args.isEmpty()) {
        strellis::cli::PrintErr(Usage());
        return strellis::cli::kExitUsage;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        strellis::cli::PrintOut(Usage());
        return strellis::cli::kExitOk;
    }
    if (args.first() == QLatin1String("--version")) {
        strellis::cli::PrintOut(QStringLiteral("strellis " STRELLIS_VERSION "\n"));
        return strellis::cli::kExitOk;
    }
    const QString name = args.takeFirst();
    for (const auto& command : strellis::cli::Commands())
        if (name == QLatin1String(command.name))
            return command.run(args);
    strellis::cli::PrintErr(
        QStringLiteral("strellis: unknown command '%1'. Run 'strellis --help' for the list.\n")
            .arg(name));
    return strellis::cli::kExitUsage;
}
