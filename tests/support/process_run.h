#pragma once
// Running programs from tests: the strellis executable and tools such as pdfinfo.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace strellis::testing {

struct ProcessResult {
    int status = -1;
    QString out;
    QString err;
};

// The same with standard output as written (binary output).
struct ProcessOutput : ProcessResult {
    QByteArray outBytes;
};

// Runs a program to its end (at most two minutes) and returns its status and output.
ProcessResult RunProgram(const QString& program, const QStringList& args);
// Runs the strellis executable of this build.
ProcessResult RunStrellis(const QStringList& args);
// The same with environment variables set for it ("NAME=value").
ProcessResult RunStrellis(const QStringList& args, const QStringList& environment);
// The same in the folder `workingFolder`, with `input` on its standard input.
ProcessOutput RunStrellisIn(const QString& workingFolder, const QStringList& args,
                            const QByteArray& input = {});

} // namespace strellis::testing
