/*
 * Provides the option parser and output helpers that every subcommand shares. ParseOptions walks
 * the arguments once and sorts each into positionals, the help flag, or values stored under the
 * first name of the matching OptionSpec. It keeps going after a mistake but records only the first
 * error. Value and LastValues read the last of any repeated values, while Fail and UsageError
 * print "strellis COMMAND: ..." to standard error and hand back the exit status.
 * SpoolStandardInput and CopyToStandardOutput stream 64 KiB blocks between the standard streams
 * and files.
 */
#include "app/cli/cli_options.h"

#include "app/cli/commands.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace strellis::cli {

// A key that is absent, or present with no values, yields the fallback. A flag holds one empty
// string, so its Value is "" rather than the fallback. For example, "--width 10 --width 20" gives
// "20".
QString ParsedOptions::Value(const QString& key, const QString& fallback) const {
    const auto it = values.constFind(key);
    return it == values.cend() || it->isEmpty() ? fallback : it->last();
}

// Each given option maps to its last value; flags map to an empty text.
QMap<QString, QString> ParsedOptions::LastValues() const {
    QMap<QString, QString> last;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        last.insert(it.key(), it->isEmpty() ? QString() : it->last());
    return last;
}

QList<OptionSpec> ValueOptions(const QStringList& names) {
    QList<OptionSpec> specs;
    for (const QString& name : names)
        specs.append(OptionSpec{{name}, true});
    return specs;
}

// The arguments are read left to right. An option that takes a value consumes the next argument
// whole, even if that argument begins with '-'.
ParsedOptions ParseOptions(const QStringList& args, const QList<OptionSpec>& specs) {
    ParsedOptions parsed;
    auto find = [&](const QString& name) -> const OptionSpec* {
        for (const OptionSpec& spec : specs)
            if (spec.names.contains(name))
                return &spec;
        return nullptr;
    };
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // After "--", every argument is positional, including "-h". A lone "-" is always
        // positional, so it can name a standard stream.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            parsed.positional.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            parsed.help = true;
            continue;
        }
        QString name = arg;
        QString inlineValue;
        bool hasInline = false;
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            // Only long options are split at '=', and only when the '=' follows the name ("eq >
            // 2"). As a result, "--=x" and "-o=x" stay whole and are reported as unknown options.
            if (eq > 2) {
                name = arg.left(eq);
                inlineValue = arg.mid(eq + 1);
                hasInline = true;
            }
        }
        const OptionSpec* spec = find(name);
        // Only the first error is kept. The loop still continues, so a later "--help" is still
        // noticed and wins over the error.
        if (!spec) {
            if (parsed.error.isEmpty())
                parsed.error = QStringLiteral("unknown option '%1'").arg(name);
            continue;
        }
        // Values are stored under the first name of the spec, so "-o a.pdf" is stored under
        // "--output".
        const QString key = spec->names.first();
        if (!spec->takesValue) {
            // A flag given as "--flag=x" is reported as an error but is still recorded as present.
            if (hasInline && parsed.error.isEmpty())
                parsed.error = QStringLiteral("option '%1' takes no value").arg(name);
            parsed.values[key].append(QString());
        } else if (hasInline) {
            parsed.values[key].append(inlineValue);
        } else if (i + 1 < args.size()) {
            parsed.values[key].append(args[++i]);
        } else if (parsed.error.isEmpty()) {
            parsed.error = QStringLiteral("option '%1' needs a value").arg(name);
        }
    }
    return parsed;
}

// The range is checked on the 64-bit value before narrowing. The cast to int is exact only when
// [minimum, maximum] lies within int's range.
bool ParseWholeNumber(const QString& text, qint64 minimum, qint64 maximum, int& value) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < minimum || v > maximum)
        return false;
    value = static_cast<int>(v);
    return true;
}

int Fail(const QString& command, const QString& message, int status) {
    PrintErr(QStringLiteral("strellis %1: %2\n").arg(command, message));
    return status;
}

// The reason comes first, then the command's full usage text, all on standard error.
int UsageError(const QString& command, const QString& reason, const char* usage) {
    PrintErr(QStringLiteral("strellis %1: %2\n%3").arg(command, reason, QString::fromUtf8(usage)));
    return kExitUsage;
}

QString ExitStatusHelp() {
    return QStringLiteral("\nExit status: 0 done; 1 failed (a file could not be read or written, "
                          "or the input\nwas refused); 2 wrong usage; 3 the check before output "
                          "found labels that would\nnot match their records (nothing output, "
                          "or output anyway with --keep-going).\n");
}

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

bool IsStandardStream(const QString& path) {
    return path == QLatin1String("-");
}

// stdin is wrapped with DontCloseHandle so that destroying `input` does not close the process's
// standard input. The loop copies blocks until read returns 0; a short write or a failed read
// stops it with an error. The flush makes sure the bytes reach the file before another reader
// opens it by name. `file` is left open, which lets a caller tell that spooling has already
// happened.
QString SpoolStandardInput(QTemporaryFile& file) {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return QStringLiteral("cannot read standard input");
    if (!file.open())
        return QStringLiteral("cannot keep standard input in a temporary file: %1")
            .arg(file.errorString());
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = input.read(buffer, sizeof buffer);
        if (n < 0)
            return QStringLiteral("cannot read standard input: %1").arg(input.errorString());
        if (n == 0)
            break;
        if (file.write(buffer, n) != n)
            return QStringLiteral("cannot keep standard input in a temporary file: %1")
                .arg(file.errorString());
    }
    if (!file.flush())
        return QStringLiteral("cannot keep standard input in a temporary file: %1")
            .arg(file.errorString());
    return {};
}

// Both the QFile's buffer and C stdio's stdout are flushed, so everything is written even when
// other output goes through stdio.
QString CopyToStandardOutput(const QString& path) {
    QFile in(path);
    QFile out;
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(path, in.errorString());
    if (!out.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return QStringLiteral("cannot write standard output");
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return QStringLiteral("cannot read %1: %2").arg(path, in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return QStringLiteral("cannot write standard output");
    }
    if (!out.flush() || std::fflush(stdout) != 0)
        return QStringLiteral("cannot write standard output");
    return {};
}

} // namespace strellis::cli
