/*
 * Keeps the table of subcommands, each a name, a one-line summary and the function that runs it,
 * and writes text to the two standard streams. The table starts with the built-in commands in a
 * fixed order. RegisterCommand appends to that same list, so Commands() yields the built-ins first
 * and then any registered commands, in the order they were registered.
 */
#include "app/cli/commands.h"

#include <cstdio>

namespace strellis::cli {

// Add a subcommand: declare its function here and list it below.
int RunBarcode(const QStringList& args);
int RunExport(const QStringList& args);
int RunPrint(const QStringList& args);
int RunCheck(const QStringList& args);
int RunInfo(const QStringList& args);
int RunConvert(const QStringList& args);
int RunData(const QStringList& args);
int RunCalibrate(const QStringList& args);
int RunLog(const QStringList& args);
int RunReprint(const QStringList& args);

namespace {

// A function-local static: the list is built on the first call, and every later call, from
// Commands or RegisterCommand, gets the same object.
QList<Command>& CommandTable() {
    static QList<Command> commands = {
        {"barcode", "draw one barcode symbol to PNG/PDF or dump its modules", RunBarcode},
        {"export", "write a project's labels to PDF or image files", RunExport},
        {"print", "print a project's labels to a printer or a PDF file", RunPrint},
        {"check", "check every label of a project against its records, without output", RunCheck},
        {"info", "show the page layout and element tree of a project or document file", RunInfo},
        {"convert", "convert a document stream between its binary and text forms", RunConvert},
        {"data", "show, list or export what a data file, database or project's source holds",
         RunData},
        {"calibrate", "print a printer's calibration label, to read its offsets and scale",
         RunCalibrate},
        {"log", "list the jobs of the print log", RunLog},
        {"reprint", "print a job of the print log again, with the reason", RunReprint},
    };
    return commands;
}

} // namespace

const QList<Command>& Commands() {
    return CommandTable();
}

// Appends even when a command of the same name is already listed.
void RegisterCommand(const Command& command) {
    CommandTable().append(command);
}

// The text is converted to UTF-8 and written as it stands, with no newline added, so callers end
// their own lines.
void PrintOut(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

void PrintErr(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
}

} // namespace strellis::cli
