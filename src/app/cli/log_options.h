#pragma once
// The print log options of the commands that print or read the log: --log LOCATION (a SQLite
// file or "QPSQL:host=...;dbname=...;user=..."), --log-password-file FILE (else the environment
// variable STRELLIS_LOG_PASSWORD) and --no-log-values (keep only a hash of the records).

#include "app/cli/cli_options.h"
#include "output/print_log.h"

#include <memory>

namespace strellis::cli {

QList<OptionSpec> PrintLogOptions();

// The help lines of the options above.
extern const char* const kPrintLogHelp;

// Opens the log the options name (the default file without --log). Returns null with `error`
// set when it cannot be opened.
std::unique_ptr<output::PrintLog> OpenPrintLog(const ParsedOptions& a, QString& error);

} // namespace strellis::cli
