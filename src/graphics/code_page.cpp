#include "graphics/code_page.h"

#include <iconv.h>

namespace strellis {

namespace {

// Converts with iconv; false on an invalid or unconvertible sequence (consumed input bytes go
// to *consumed).
bool Convert(const char* to, const char* from, const QByteArray& input, QByteArray& output,
             qsizetype* consumed) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (consumed)
            *consumed = -1;
        return false;
    }
    QByteArray in = input;
    output = QByteArray(input.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    output.truncate(output.size() - static_cast<qsizetype>(outLeft));
    if (consumed)
        *consumed = in.size() - static_cast<qsizetype>(inLeft);
    return rc != static_cast<size_t>(-1);
}

} // namespace

std::optional<QByteArray> EncodeCodePage(const QString& text, const char* codePage,
                                         qsizetype* failedAt) {
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray output;
    qsizetype consumed = 0;
    if (!Convert(codePage, "UTF-16LE", utf16, output, &consumed)) {
        if (failedAt)
            *failedAt = consumed < 0 ? -1 : consumed / 2;
        return std::nullopt;
    }
    return output;
}

QString DecodeCodePage(const QByteArray& bytes, const char* codePage) {
    QByteArray output;
    if (!Convert("UTF-16LE", codePage, bytes, output, nullptr))
        return QString::fromLatin1(bytes);
    return QString(reinterpret_cast<const QChar*>(output.constData()), output.size() / 2);
}

} // namespace strellis
