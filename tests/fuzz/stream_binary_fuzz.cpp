// Feeds arbitrary bytes to the binary document stream reader and the binary-to-text converter.
#include "model/document.h"
#include "model/stream/document_stream.h"
#include "model/stream/stream_error.h"
#include "model/stream/text_form.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        strellis::stream::ObjectBinaryToText(bytes);
    } catch (const strellis::stream::EStreamError&) {
    }
    try {
        strellis::TDocument document;
        strellis::LoadDocumentFromBinary(document, bytes);
        // A document that was read can always be written again.
        strellis::SaveDocumentToText(document);
    } catch (const strellis::stream::EStreamError&) {
    }
    return 0;
}
