#include "support/process_run.h"

#include <QProcess>

namespace strellis::testing {

ProcessResult RunProgram(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

ProcessResult RunStrellis(const QStringList& args) {
    return RunProgram(QStringLiteral(STRELLIS_BINARY_DIR "/src/app/strellis"), args);
}

} // namespace strellis::testing
