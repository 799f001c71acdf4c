// strellis convert --to-text|--to-binary IN OUT: converts a document stream between its
// binary and text forms. The conversion works on the stream itself, so every record and
// property is kept as it is, whatever classes it names.
#include "app/cli/cli_options.h"
#include "app/cli/commands.h"
#include "app/legacy/legacy_label.h"
#include "app/project/label_project.h"
#include "files/complete_file.h"
#include "model/stream/stream_error.h"
#include "model/stream/text_form.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>

namespace strellis::cli {

namespace {

// Printed with the exit-status help for --help, and handed to UsageError when the arguments are
// wrong.
const char* const kUsage = "Usage: strellis convert --to-text|--to-binary IN OUT\n"
                           "       strellis convert OLD.kzt|OLD.kzq NEW.kzt7\n"
                           "\n"
                           "The second form imports a label of the previous version and\n"
                           "saves it as a project ('-' for NEW.kzt7: standard output).\n"
                           "\n"
                           "Converts a document stream file (either form) into the binary\n"
                           "form (\"TPF0\") or the text form. IN or OUT may be '-' for standard\n"
                           "input or output.\n";

int Fail(const QString& message) {
    // Qualified because the local Fail hides the namespace-level one; this passes the command name
    // so every message starts with "convert".
    return cli::Fail(QStringLiteral("convert"), message);
}

// A label of the previous version saved as a project ("-": to standard output); skipped
// lines are reported.
int ConvertLegacyLabel(const QString& inName, const QString& outName) {
    app::TLabelProject project;
    QTemporaryDir spool; // the project is written to a file first when it goes to "-"
    const bool toStdout = IsStandardStream(outName);
    // With "-" the project is saved into the temporary folder and copied out afterwards; otherwise
    // it is saved straight to the named file.
    const QString target = toStdout ? spool.filePath(QStringLiteral("converted.kzt7")) : outName;
    // The path above is only used after this check passes, so a folder that could not be made
    // never receives a file.
    if (toStdout && !spool.isValid())
        return Fail(QStringLiteral("Cannot make a temporary folder: %1").arg(spool.errorString()));
    // Any std::exception from the import or the save ends the command with a message naming the
    // input file.
    try {
        project.OpenLegacyLabel(inName);
        // Lines the import skipped are reported one by one, but the project is still saved.
        for (const QString& message : project.LastLegacyImport.Texts())
            PrintErr(QStringLiteral("strellis convert: %1: %2\n").arg(inName, message));
        project.SaveProjectToFile(target);
    } catch (const std::exception& error) {
        return Fail(QStringLiteral("%1: %2").arg(inName, QString::fromUtf8(error.what())));
    }
    // The copy runs only after the save succeeded; the temporary folder goes away when `spool`
    // leaves scope.
    if (toStdout)
        if (const QString error = CopyToStandardOutput(target); !error.isEmpty())
            return Fail(error);
    return kExitOk;
}

} // namespace

int RunConvert(const QStringList& args) {
    const ParsedOptions a = ParseOptions(args, {{{"--to-text"}, false}, {{"--to-binary"}, false}});
    if (a.help) {
        PrintOut(QString::fromLatin1(kUsage) + ExitStatusHelp());
        return kExitOk;
    }
    if (!a.error.isEmpty())
        return UsageError(QStringLiteral("convert"), a.error, kUsage);
    const bool toText = a.Has(QStringLiteral("--to-text"));
    // The legacy form is chosen only when neither flag is given, there are exactly two files and
    // the first has a legacy label name; any other case goes on to the flag checks below.
    if (!toText && !a.Has(QStringLiteral("--to-binary")) && a.positional.size() == 2 &&
        app::IsLegacyLabelFileName(a.positional[0]))
        return ConvertLegacyLabel(a.positional[0], a.positional[1]);
    // Equal when both flags or neither is given; either way the direction is unclear.
    if (toText == a.Has(QStringLiteral("--to-binary")))
        return UsageError(QStringLiteral("convert"),
                          QStringLiteral("give one of --to-text and --to-binary"), kUsage);
    if (a.positional.size() != 2)
        return UsageError(QStringLiteral("convert"),
                          QStringLiteral("give the input and the output file"), kUsage);
    const QString inName = a.positional[0];
    const QString outName = a.positional[1];

    QFile in;
    const bool fromStdin = inName == QLatin1String("-");
    if (fromStdin) {
        // DontCloseHandle keeps the process's standard input open after the QFile is closed below.
        if (!in.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return Fail(QStringLiteral("Cannot read standard input."));
    } else {
        // Checked before opening so that a folder gets its own message instead of an open error.
        if (QFileInfo(inName).isDir())
            return Fail(QStringLiteral("%1 is a folder, not a document file.").arg(inName));
        in.setFileName(inName);
        if (!in.open(QIODevice::ReadOnly))
            return Fail(
                QStringLiteral("Cannot open file \"%1\". %2").arg(inName, in.errorString()));
    }
    const QByteArray input = in.readAll();
    in.close();
    const QString inLabel = fromStdin ? QStringLiteral("standard input") : inName;

    QByteArray output;
    try {
        const QByteArray binary =
            input.startsWith("TPF0") ? input : stream::ObjectTextToBinary(input);
        // Converting to text also checks a binary input from end to end.
        const QByteArray text = stream::ObjectBinaryToText(binary);
        output = toText ? text : binary;
    } catch (const stream::EStreamError& error) {
        return Fail(QStringLiteral("%1: %2").arg(inLabel, error.text));
    }

    if (outName == QLatin1String("-")) {
        QFile out;
        // Both the QFile and the C stream are flushed, so buffered bytes reach standard output
        // before success is reported.
        if (!out.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) ||
            out.write(output) != output.size() || !out.flush() || std::fflush(stdout) != 0)
            return Fail(QStringLiteral("Cannot write standard output."));
        return kExitOk;
    }
    if (QFileInfo(outName).isDir())
        return Fail(QStringLiteral("%1 is a folder; give a file to write.").arg(outName));
    // QSaveFile writes beside the target and replaces it only when every byte is on disk.
    QSaveFile out(outName);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(
            QStringLiteral("Cannot create file \"%1\". %2").arg(outName, out.errorString()));
    QString reason;
    // When the write comes up short, CommitCompleteFile is not called and `reason` stays empty, so
    // the message falls back to WriteErrorText(out).
    if (out.write(output) != output.size() || !CommitCompleteFile(out, &reason))
        return Fail(QStringLiteral("Cannot write file \"%1\". %2")
                        .arg(outName, reason.isEmpty() ? WriteErrorText(out) : reason));
    return kExitOk;
}

} // namespace strellis::cli
