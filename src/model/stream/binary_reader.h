#pragma once
// Reads values of the binary document stream from a byte buffer. Every read is checked
// against the end of the buffer; a short buffer raises "Stream read error", an unknown tag
// "Invalid stream format", a tag that does not suit the requested value "Invalid property
// value".

#include "model/stream/value_type.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace strellis::stream {

class TBinaryReader {
public:
    // The buffer must outlive the reader.
    explicit TBinaryReader(const QByteArray& data, qsizetype start = 0);

    qsizetype Position() const { return FPos; }
    qsizetype Size() const { return FSize; }
    bool AtEnd() const { return FPos >= FSize; }

    // Raises "Invalid stream format" when the next four bytes are not "TPF0".
    void ReadSignature();

    std::uint8_t ReadByte();
    std::int16_t ReadInt16LE();
    std::int32_t ReadInt32LE();
    std::int64_t ReadInt64LE();
    // Copies n raw bytes; n is checked against what is left before anything is allocated.
    QByteArray ReadBytes(qint64 n);

    QByteArray ReadShortString();
    QString ReadStr() { return QString::fromUtf8(ReadShortString()); }

    // The tag of the next value without consuming it, and with consuming it.
    TValueType NextValue();
    TValueType ReadValue();
    // True when the next byte is the 0 that ends a list (of values, properties or records).
    bool EndOfList();
    void ReadListEnd();

    // Optional prefix byte of an object record: flags and, with ffChildPos, the position.
    void ReadPrefix(std::uint8_t& flags, std::int64_t& childPos);

    // vaInt8, vaInt16, vaInt32.
    std::int32_t ReadInteger();
    // Any integer tag including vaInt64.
    std::int64_t ReadInt64();
    // vaExtended, vaDouble, vaSingle, vaCurrency, vaDate and the integer tags.
    long double ReadFloat();
    // vaString, vaLString, vaWString, vaUTF8String. vaString and vaLString bytes are taken as
    // Latin-1 (the writer only puts ASCII there).
    QString ReadString();
    // vaIdent; vaFalse, vaTrue, vaNil and vaNull read as their names.
    QString ReadIdent();
    bool ReadBoolean();
    // vaSet: member names.
    QStringList ReadSet();
    // vaBinary: the payload.
    QByteArray ReadBinary();
    // Skips one value of any kind.
    void SkipValue();

    // Helpers that read the payload of a value whose tag was already consumed.
    std::int64_t ReadIntegerPayload(TValueType type);
    long double ReadFloatPayload(TValueType type);
    QString ReadStringPayload(TValueType type);

private:
    void Need(qint64 n) const;
    void SkipValue(int depth);

    const QByteArray& FData;
    qsizetype FPos;
    qsizetype FSize;
};

} // namespace strellis::stream
