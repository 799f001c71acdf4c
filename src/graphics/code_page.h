#pragma once
// Text to and from the bytes of a code page ("WINDOWS-1252", "SHIFT_JIS", "GB2312" ...)
// through iconv. Nothing is substituted silently: an unconvertible character is reported.

#include <QByteArray>
#include <QString>

#include <optional>

namespace strellis {

// The bytes of `text` in the code page; nullopt when a character has no place in it (its index
// then goes to *failedAt) or the code page is unknown (*failedAt = -1).
std::optional<QByteArray> EncodeCodePage(const QString& text, const char* codePage,
                                         qsizetype* failedAt = nullptr);

// Text from bytes of the code page; bytes the code page does not define are read as Latin-1.
QString DecodeCodePage(const QByteArray& bytes, const char* codePage);

} // namespace strellis
