// Feeds arbitrary text to the text-form parser and reads what it produces as a document.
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
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray binary;
    try {
        binary = strellis::stream::ObjectTextToBinary(text);
    } catch (const strellis::stream::EStreamError&) {
        return 0;
    }
    // What the parser writes is a well-formed stream: converting it back never fails.
    try {
        strellis::stream::ObjectBinaryToText(binary);
    } catch (const strellis::stream::EStreamError&) {
        std::abort();
    }
    try {
        strellis::TDocument document;
        strellis::LoadDocumentFromBinary(document, binary);
        strellis::SaveDocumentToBinary(document);
    } catch (const strellis::stream::EStreamError&) {
    }
    return 0;
}
