#pragma once
// The option parser every subcommand shares: "--name value", "--name=value", flags, "--" to end
// the options, "-h"/"--help", and "-" as an ordinary argument (standard input or output).
#include <QMap>
#include <QString>
#include <QStringList>

class QTemporaryFile;

namespace strellis::cli {

// Exit statuses of every command (listed by "strellis --help").
enum ExitStatus {
    kExitOk = 0,
    kExitFailed = 1,  // a file could not be read or written, or the input was refused
    kExitUsage = 2,   // an unknown option, a missing or bad option value
    kExitPartial = 3, // the pre-flight check found problems (output only with --keep-going)
};

// The resolution range of every picture the commands write.
inline constexpr int kMinDpi = 20;
inline constexpr int kMaxDpi = 2400;

// One option: its names (the first is the key the parsed result uses) and whether it takes a
// value. Options may be given more than once; every value is kept in order.
struct OptionSpec {
    QStringList names;
    bool takesValue = true;
};

struct ParsedOptions {
    QStringList positional;
    QMap<QString, QStringList> values; // key -> every value given (flags: one empty value each)
    bool help = false;                 // -h or --help was given
    QString error;                     // why the arguments are wrong; empty when they are fine

    bool Has(const QString& key) const { return values.contains(key); }
    // The last value given for the option, or `fallback`.
    QString Value(const QString& key, const QString& fallback = {}) const;
    QStringList Values(const QString& key) const { return values.value(key); }
    // Every option given with its last value (flags map to an empty text).
    QMap<QString, QString> LastValues() const;
};

ParsedOptions ParseOptions(const QStringList& args, const QList<OptionSpec>& specs);
// Specs of options that take a value, one name each.
QList<OptionSpec> ValueOptions(const QStringList& names);

// Parses a whole number within [minimum, maximum]; false for anything else.
bool ParseWholeNumber(const QString& text, qint64 minimum, qint64 maximum, int& value);

// "strellis COMMAND: message" on standard error; returns `status`.
int Fail(const QString& command, const QString& message, int status = kExitFailed);
// A usage error: the reason, then the command's usage, on standard error; returns kExitUsage.
int UsageError(const QString& command, const QString& reason, const char* usage);

// The exit status table printed at the end of every command's help.
QString ExitStatusHelp();

// True when standard error is a terminal (progress may then redraw one line).
bool StderrIsTerminal();

// "-" names standard input where a file is read and standard output where one is written.
bool IsStandardStream(const QString& path);
// Copies standard input into `file` (a temporary file, for readers that need a file name).
// Returns an error text, empty on success.
QString SpoolStandardInput(QTemporaryFile& file);
// Writes the bytes of the file at `path` to standard output. Returns an error text, empty on
// success.
QString CopyToStandardOutput(const QString& path);

} // namespace strellis::cli
