#include "model/stream/binary_writer.h"

#include "model/stream/extended_float.h"

#include <cstring>

namespace strellis::stream {

void TBinaryWriter::WriteSignature() {
    WriteRaw(kFilerSignature, 4);
}

void TBinaryWriter::WriteInt16LE(std::int16_t value) {
    const auto bits = std::uint16_t(value);
    WriteByte(std::uint8_t(bits));
    WriteByte(std::uint8_t(bits >> 8));
}

void TBinaryWriter::WriteInt32LE(std::int32_t value) {
    const auto bits = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        WriteByte(std::uint8_t(bits >> (8 * i)));
}

void TBinaryWriter::WriteInt64LE(std::int64_t value) {
    const auto bits = std::uint64_t(value);
    for (int i = 0; i < 8; ++i)
        WriteByte(std::uint8_t(bits >> (8 * i)));
}

void TBinaryWriter::WriteShortString(const QByteArray& bytes) {
    const qsizetype size = std::min<qsizetype>(bytes.size(), 255);
    WriteByte(std::uint8_t(size));
    WriteRaw(bytes.constData(), size);
}

void TBinaryWriter::WriteInteger(std::int64_t value) {
    if (value >= -128 && value <= 127) {
        WriteByte(vaInt8);
        WriteByte(std::uint8_t(std::int8_t(value)));
    } else if (value >= -32768 && value <= 32767) {
        WriteByte(vaInt16);
        WriteInt16LE(std::int16_t(value));
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        WriteByte(vaInt32);
        WriteInt32LE(std::int32_t(value));
    } else {
        WriteByte(vaInt64);
        WriteInt64LE(value);
    }
}

void TBinaryWriter::WriteExtended(long double value) {
    std::uint8_t bytes[10];
    EncodeExtended(value, bytes);
    WriteByte(vaExtended);
    WriteRaw(reinterpret_cast<const char*>(bytes), 10);
}

void TBinaryWriter::WriteSingle(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteByte(vaSingle);
    WriteInt32LE(std::int32_t(bits));
}

void TBinaryWriter::WriteDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    WriteByte(vaDouble);
    WriteInt64LE(std::int64_t(bits));
}

void TBinaryWriter::WriteCurrency(std::int64_t scaledValue) {
    WriteByte(vaCurrency);
    WriteInt64LE(scaledValue);
}

void TBinaryWriter::WriteDate(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    WriteByte(vaDate);
    WriteInt64LE(std::int64_t(bits));
}

void TBinaryWriter::WriteString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() >= 2 * text.size()) {
        WriteByte(vaWString);
        WriteInt32LE(std::int32_t(text.size()));
        for (const QChar ch : text) {
            WriteByte(std::uint8_t(ch.unicode()));
            WriteByte(std::uint8_t(ch.unicode() >> 8));
        }
        return;
    }
    bool ascii = true;
    for (const char byte : utf8)
        if (std::uint8_t(byte) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        WriteByte(vaUTF8String);
        WriteInt32LE(std::int32_t(utf8.size()));
    } else if (utf8.size() < 256) {
        WriteByte(vaString);
        WriteByte(std::uint8_t(utf8.size()));
    } else {
        WriteByte(vaLString);
        WriteInt32LE(std::int32_t(utf8.size()));
    }
    WriteRaw(utf8.constData(), utf8.size());
}

void TBinaryWriter::WriteIdent(const QString& name) {
    WriteByte(vaIdent);
    WriteStr(name);
}

void TBinaryWriter::WriteSet(const QStringList& members) {
    WriteByte(vaSet);
    for (const QString& member : members)
        WriteStr(member);
    WriteShortString(QByteArray());
}

void TBinaryWriter::WriteBinary(const QByteArray& data) {
    WriteByte(vaBinary);
    WriteInt32LE(std::int32_t(data.size()));
    WriteRaw(data.constData(), data.size());
}

void TBinaryWriter::WritePrefix(std::uint8_t flags, std::int64_t childPos) {
    if (flags == 0)
        return;
    WriteByte(std::uint8_t(0xF0 | (flags & 0x0F)));
    if (flags & ffChildPos)
        WriteInteger(childPos);
}

} // namespace strellis::stream
