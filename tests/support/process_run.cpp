#include "support/process_run.h"

#include <QProcess>

namespace strellis::testing {

namespace {

ProcessOutput Run(const QString& program, const QStringList& args, const QString& folder,
                  const QByteArray* input) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, args);
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
    process.waitForFinished(120000);
    ProcessOutput result;
    result.outBytes = process.readAllStandardOutput();
    result.status = process.exitCode();
    result.out = QString::fromUtf8(result.outBytes);
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

const QString kStrellis = QStringLiteral(STRELLIS_BINARY_DIR "/src/app/strellis");

} // namespace

ProcessResult RunProgram(const QString& program, const QStringList& args) {
    return Run(program, args, {}, nullptr);
}

ProcessResult RunStrellis(const QStringList& args) {
    return Run(kStrellis, args, {}, nullptr);
}

ProcessOutput RunStrellisIn(const QString& workingFolder, const QStringList& args,
                            const QByteArray& input) {
    return Run(kStrellis, args, workingFolder, &input);
}

} // namespace strellis::testing
