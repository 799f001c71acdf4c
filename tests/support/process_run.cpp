#include "support/process_run.h"

#include <QProcess>

namespace strellis::testing {

namespace {

ProcessOutput Run(const QString& program, const QStringList& args, const QString& folder,
                  const QByteArray* input, const QStringList& environment = {}) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0),
                       entry.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
    }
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

ProcessResult RunStrellis(const QStringList& args, const QStringList& environment) {
    return Run(kStrellis, args, {}, nullptr, environment);
}

ProcessOutput RunStrellisIn(const QString& workingFolder, const QStringList& args,
                            const QByteArray& input) {
    return Run(kStrellis, args, workingFolder, &input);
}

} // namespace strellis::testing
