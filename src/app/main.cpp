// strellis: the command line of the Strellis label designer.
#include "app/cli/commands.h"

#include <QGuiApplication>

namespace {

QString Usage() {
    QString text = QStringLiteral("Usage: strellis [--help | --version | COMMAND [ARGS...]]\n\n"
                                  "Strellis designs and prints barcode labels.\n\nCommands:\n");
    for (const auto& command : strellis::cli::Commands())
        text += QStringLiteral("  %1  %2\n")
                    .arg(QString::fromLatin1(command.name).leftJustified(10))
                    .arg(QString::fromLatin1(command.summary));
    text += QStringLiteral("\nRun 'strellis COMMAND --help' for the options of a command.\n");
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // The command line never needs a window: draw off screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Strellis"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tavik Strellis"));
    QGuiApplication::setApplicationVersion(QStringLiteral(STRELLIS_VERSION));

    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        strellis::cli::PrintOut(Usage());
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        strellis::cli::PrintOut(QStringLiteral("strellis " STRELLIS_VERSION "\n"));
        return 0;
    }
    const QString name = args.takeFirst();
    for (const auto& command : strellis::cli::Commands())
        if (name == QLatin1String(command.name))
            return command.run(args);
    strellis::cli::PrintErr(
        QStringLiteral("strellis: unknown command '%1'. Run 'strellis --help' for the list.\n")
            .arg(name));
    return 2;
}
