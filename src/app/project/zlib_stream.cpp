#include "app/project/zlib_stream.h"

#include <stdexcept>
#include <string>
#include <zlib.h>

namespace strellis::app {

QByteArray ZlibCompress(const QByteArray& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(bytes.constData()),
                             static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw std::runtime_error("Compression failed.");
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

QByteArray ZlibDecompress(const QByteArray& bytes, qint64 maxBytes) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw std::runtime_error("Decompression could not start.");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    QByteArray out;
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&stream);
            throw std::runtime_error(rc == Z_BUF_ERROR ? "The compressed data end too early."
                                                       : "The compressed data are damaged.");
        }
        const qsizetype produced = static_cast<qsizetype>(sizeof(buffer) - stream.avail_out);
        if (out.size() + produced > maxBytes) {
            inflateEnd(&stream);
            throw std::runtime_error("The compressed data expand beyond the size limit.");
        }
        out.append(buffer, produced);
        if (rc == Z_OK && produced == 0 && stream.avail_in == 0) {
            inflateEnd(&stream);
            throw std::runtime_error("The compressed data end too early.");
        }
    }
    inflateEnd(&stream);
    return out;
}

} // namespace strellis::app
