#pragma once
// zlib (RFC 1950) streams at the default level, as project files and undo snapshots hold them.

#include <QByteArray>

namespace strellis::app {

QByteArray ZlibCompress(const QByteArray& bytes);
// Raises std::runtime_error when the data are not a complete zlib stream or would inflate
// beyond maxBytes (a guard against decompression bombs).
QByteArray ZlibDecompress(const QByteArray& bytes, qint64 maxBytes = 256 * 1024 * 1024);

} // namespace strellis::app
