// strellis convert --to-text|--to-binary IN OUT: converts a document stream between its
// binary and text forms. The conversion works on the stream itself, so every record and
// property is kept as it is, whatever classes it names.
#include "app/cli/commands.h"
#include "model/stream/stream_error.h"
#include "model/stream/text_form.h"

#include <QFile>
#include <QSaveFile>

namespace strellis::cli {

namespace {

const char* const kUsage = "Usage: strellis convert --to-text|--to-binary IN OUT\n";

int Fail(const QString& message) {
    PrintErr(QStringLiteral("strellis convert: %1\n").arg(message));
    return 1;
}

} // namespace

int RunConvert(const QStringList& args) {
    if (args.size() == 1 &&
        (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        PrintOut(QString::fromLatin1(kUsage) +
                 QStringLiteral("\nConverts a document stream file (either form) into the binary\n"
                                "form (\"TPF0\") or the text form.\n"));
        return 0;
    }
    if (args.size() != 3 ||
        (args[0] != QLatin1String("--to-text") && args[0] != QLatin1String("--to-binary"))) {
        PrintErr(QString::fromLatin1(kUsage));
        return 2;
    }
    const bool toText = args[0] == QLatin1String("--to-text");
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot open file \"%1\". %2").arg(args[1], in.errorString()));
    const QByteArray input = in.readAll();
    in.close();

    QByteArray output;
    try {
        const QByteArray binary =
            input.startsWith("TPF0") ? input : stream::ObjectTextToBinary(input);
        // Converting to text also checks a binary input from end to end.
        const QByteArray text = stream::ObjectBinaryToText(binary);
        output = toText ? text : binary;
    } catch (const stream::EStreamError& error) {
        return Fail(error.text);
    }

    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(
            QStringLiteral("Cannot create file \"%1\". %2").arg(args[2], out.errorString()));
    if (out.write(output) != output.size() || !out.commit())
        return Fail(QStringLiteral("Cannot write file \"%1\". %2").arg(args[2], out.errorString()));
    return 0;
}

} // namespace strellis::cli
