#include "app/cli/commands.h"

#include <cstdio>

namespace strellis::cli {

// Add a subcommand: declare its function here and list it below.
int RunBarcode(const QStringList& args);

const QList<Command>& Commands() {
    static const QList<Command> commands = {
        {"barcode", "draw one barcode symbol to PNG/PDF or dump its modules", RunBarcode},
    };
    return commands;
}

void PrintOut(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

void PrintErr(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
}

} // namespace strellis::cli
