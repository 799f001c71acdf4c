#include "model/stream/binary_reader.h"

#include "model/stream/extended_float.h"
#include "model/stream/stream_error.h"

#include <cstring>

namespace strellis::stream {

TBinaryReader::TBinaryReader(const QByteArray& data, qsizetype start)
    : FData(data), FPos(start), FSize(data.size()) {}

void TBinaryReader::Need(qint64 n) const {
    if (n < 0 || n > FSize - FPos)
        ThrowStreamError(kStreamReadError);
}

void TBinaryReader::ReadSignature() {
    if (FSize - FPos < 4 || std::memcmp(FData.constData() + FPos, kFilerSignature, 4) != 0)
        ThrowStreamError(kInvalidStreamFormat);
    FPos += 4;
}

std::uint8_t TBinaryReader::ReadByte() {
    Need(1);
    return std::uint8_t(FData[FPos++]);
}

std::int16_t TBinaryReader::ReadInt16LE() {
    Need(2);
    const auto* p = reinterpret_cast<const std::uint8_t*>(FData.constData() + FPos);
    FPos += 2;
    return std::int16_t(std::uint16_t(p[0] | p[1] << 8));
}

std::int32_t TBinaryReader::ReadInt32LE() {
    Need(4);
    const auto* p = reinterpret_cast<const std::uint8_t*>(FData.constData() + FPos);
    FPos += 4;
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = bits << 8 | p[i];
    return std::int32_t(bits);
}

std::int64_t TBinaryReader::ReadInt64LE() {
    Need(8);
    const auto* p = reinterpret_cast<const std::uint8_t*>(FData.constData() + FPos);
    FPos += 8;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    return std::int64_t(bits);
}

QByteArray TBinaryReader::ReadBytes(qint64 n) {
    Need(n);
    QByteArray bytes(FData.constData() + FPos, qsizetype(n));
    FPos += qsizetype(n);
    return bytes;
}

QByteArray TBinaryReader::ReadShortString() {
    return ReadBytes(ReadByte());
}

TValueType TBinaryReader::NextValue() {
    Need(1);
    const auto tag = std::uint8_t(FData[FPos]);
    if (tag >= kValueTypeCount)
        ThrowStreamError(kInvalidStreamFormat);
    return TValueType(tag);
}

TValueType TBinaryReader::ReadValue() {
    const TValueType type = NextValue();
    ++FPos;
    return type;
}

bool TBinaryReader::EndOfList() {
    Need(1);
    return FData[FPos] == 0;
}

void TBinaryReader::ReadListEnd() {
    if (ReadValue() != vaNull)
        ThrowStreamError(kInvalidStreamFormat);
}

void TBinaryReader::ReadPrefix(std::uint8_t& flags, std::int64_t& childPos) {
    flags = 0;
    childPos = -1;
    Need(1);
    const auto byte = std::uint8_t(FData[FPos]);
    if ((byte & 0xF0) != 0xF0)
        return;
    ++FPos;
    flags = byte & 0x0F;
    if (flags & ffChildPos)
        childPos = ReadInt64();
}

std::int64_t TBinaryReader::ReadIntegerPayload(TValueType type) {
    switch (type) {
    case vaInt8:
        return std::int8_t(ReadByte());
    case vaInt16:
        return ReadInt16LE();
    case vaInt32:
        return ReadInt32LE();
    case vaInt64:
        return ReadInt64LE();
    default:
        ThrowStreamError(kInvalidPropertyValue);
    }
}

std::int32_t TBinaryReader::ReadInteger() {
    const TValueType type = ReadValue();
    if (type != vaInt8 && type != vaInt16 && type != vaInt32)
        ThrowStreamError(kInvalidPropertyValue);
    return std::int32_t(ReadIntegerPayload(type));
}

std::int64_t TBinaryReader::ReadInt64() {
    return ReadIntegerPayload(ReadValue());
}

long double TBinaryReader::ReadFloatPayload(TValueType type) {
    switch (type) {
    case vaExtended: {
        Need(10);
        std::uint8_t bytes[10];
        std::memcpy(bytes, FData.constData() + FPos, 10);
        FPos += 10;
        return DecodeExtended(bytes);
    }
    case vaDouble:
    case vaDate: {
        const auto bits = std::uint64_t(ReadInt64LE());
        double value;
        std::memcpy(&value, &bits, 8);
        return value;
    }
    case vaSingle: {
        const auto bits = std::uint32_t(ReadInt32LE());
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    case vaCurrency:
        return static_cast<long double>(ReadInt64LE()) / 10000.0L;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        return static_cast<long double>(ReadIntegerPayload(type));
    default:
        ThrowStreamError(kInvalidPropertyValue);
    }
}

long double TBinaryReader::ReadFloat() {
    return ReadFloatPayload(ReadValue());
}

QString TBinaryReader::ReadStringPayload(TValueType type) {
    switch (type) {
    case vaString:
        return QString::fromLatin1(ReadShortString());
    case vaLString: {
        const std::int32_t length = ReadInt32LE();
        return QString::fromLatin1(ReadBytes(length));
    }
    case vaUTF8String: {
        const std::int32_t length = ReadInt32LE();
        return QString::fromUtf8(ReadBytes(length));
    }
    case vaWString: {
        const std::int32_t count = ReadInt32LE();
        Need(qint64(count) * 2);
        QString text(count, Qt::Uninitialized);
        const auto* p = reinterpret_cast<const std::uint8_t*>(FData.constData() + FPos);
        for (std::int32_t i = 0; i < count; ++i)
            text[i] = QChar(char16_t(p[2 * i] | p[2 * i + 1] << 8));
        FPos += qsizetype(count) * 2;
        return text;
    }
    default:
        ThrowStreamError(kInvalidPropertyValue);
    }
}

QString TBinaryReader::ReadString() {
    return ReadStringPayload(ReadValue());
}

QString TBinaryReader::ReadIdent() {
    switch (ReadValue()) {
    case vaIdent:
        return ReadStr();
    case vaFalse:
        return QStringLiteral("False");
    case vaTrue:
        return QStringLiteral("True");
    case vaNil:
        return QStringLiteral("nil");
    case vaNull:
        return QStringLiteral("Null");
    default:
        ThrowStreamError(kInvalidPropertyValue);
    }
}

bool TBinaryReader::ReadBoolean() {
    switch (ReadValue()) {
    case vaFalse:
        return false;
    case vaTrue:
        return true;
    default:
        ThrowStreamError(kInvalidPropertyValue);
    }
}

QStringList TBinaryReader::ReadSet() {
    if (ReadValue() != vaSet)
        ThrowStreamError(kInvalidPropertyValue);
    QStringList members;
    for (;;) {
        const QByteArray name = ReadShortString();
        if (name.isEmpty())
            return members;
        members.append(QString::fromUtf8(name));
    }
}

QByteArray TBinaryReader::ReadBinary() {
    if (ReadValue() != vaBinary)
        ThrowStreamError(kInvalidPropertyValue);
    const std::int32_t length = ReadInt32LE();
    return ReadBytes(length);
}

void TBinaryReader::SkipValue() {
    SkipValue(0);
}

void TBinaryReader::SkipValue(int depth) {
    if (depth > kMaxNesting)
        ThrowStreamError(kInvalidStreamFormat);
    const TValueType type = ReadValue();
    switch (type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        return;
    case vaList:
        while (!EndOfList())
            SkipValue(depth + 1);
        ReadListEnd();
        return;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        ReadIntegerPayload(type);
        return;
    case vaExtended:
    case vaDouble:
    case vaDate:
    case vaSingle:
    case vaCurrency:
        ReadFloatPayload(type);
        return;
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        ReadStringPayload(type);
        return;
    case vaIdent:
        ReadShortString();
        return;
    case vaSet:
        while (!ReadShortString().isEmpty()) {
        }
        return;
    case vaBinary:
        ReadBytes(ReadInt32LE());
        return;
    case vaCollection:
        while (!EndOfList()) {
            const TValueType next = NextValue();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32 || next == vaInt64)
                ReadInt64();
            if (ReadValue() != vaList)
                ThrowStreamError(kInvalidStreamFormat);
            while (!EndOfList()) {
                ReadShortString();
                SkipValue(depth + 1);
            }
            ReadListEnd();
        }
        ReadListEnd();
        return;
    }
}

} // namespace strellis::stream
