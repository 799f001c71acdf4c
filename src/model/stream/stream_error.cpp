#include "model/stream/stream_error.h"

namespace strellis::stream {

void ThrowStreamError(const char* message) {
    throw EStreamError(QString::fromLatin1(message));
}

void ThrowStreamError(const QString& message) {
    throw EStreamError(message);
}

} // namespace strellis::stream
