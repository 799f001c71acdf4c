#pragma once
// Writes label files of the previous version for the tests: 513 bytes nobody reads, the length
// and bytes of the label description, then (optionally) the length and bytes of the data table.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace strellis::testing {

inline QByteArray Le32(std::int32_t value) {
    QByteArray out(4, '\0');
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

// Lines joined with CR LF, as the old program wrote them (ASCII and Latin-1 text only).
inline QByteArray AnsiLines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// UTF-16 little-endian with its byte-order mark.
inline QByteArray Utf16Lines(const QStringList& lines) {
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray out("\xFF\xFE", 2);
    for (const QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

inline QByteArray LegacyLabel(const QByteArray& description,
                              const std::optional<QByteArray>& table = std::nullopt) {
    QByteArray out(513, 'Q');
    out += Le32(static_cast<std::int32_t>(description.size()));
    out += description;
    if (table) {
        out += Le32(static_cast<std::int32_t>(table->size()));
        out += *table;
    }
    return out;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace strellis::testing
