#pragma once
// Subcommands of the strellis executable. Each returns the process exit status.
#include <QStringList>

namespace strellis::cli {

using CommandFunction = int (*)(const QStringList& args);

struct Command {
    const char* name;
    const char* summary;
    CommandFunction run;
};

// Every subcommand, in the order --help lists them.
const QList<Command>& Commands();
// Adds a subcommand of a layer above this one (the program registers it before dispatching).
void RegisterCommand(const Command& command);

// Writes to standard output / standard error (UTF-8).
void PrintOut(const QString& text);
void PrintErr(const QString& text);

} // namespace strellis::cli
