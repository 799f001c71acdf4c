#pragma once
// Writes values of the binary document stream into a byte buffer, choosing the tags the way
// the document writer does.

#include "model/stream/value_type.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace strellis::stream {

class TBinaryWriter {
public:
    explicit TBinaryWriter(QByteArray& out) : FOut(out) {}

    void WriteSignature();
    void WriteValue(TValueType type) { WriteByte(type); }
    void WriteByte(std::uint8_t value) { FOut.append(char(value)); }
    void WriteRaw(const char* data, qsizetype size) { FOut.append(data, size); }
    void WriteInt16LE(std::int16_t value);
    void WriteInt32LE(std::int32_t value);
    void WriteInt64LE(std::int64_t value);

    // A length byte and at most 255 bytes of UTF-8 (longer texts are cut).
    void WriteShortString(const QByteArray& bytes);
    void WriteStr(const QString& text) { WriteShortString(text.toUtf8()); }

    // The end of a property list, child list, list, collection or item.
    void WriteListEnd() { WriteByte(vaNull); }
    void WriteListBegin() { WriteByte(vaList); }

    // vaInt8, vaInt16 or vaInt32 by size; vaInt64 beyond 32 bits.
    void WriteInteger(std::int64_t value);
    void WriteExtended(long double value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteCurrency(std::int64_t scaledValue);
    void WriteDate(double value);
    // vaWString when the UTF-8 form takes at least two bytes per UTF-16 code unit, else
    // vaUTF8String when any byte is not ASCII, else vaString (below 256 bytes) or vaLString.
    void WriteString(const QString& text);
    void WriteIdent(const QString& name);
    void WriteBoolean(bool value) { WriteByte(value ? vaTrue : vaFalse); }
    // Member names in the order given.
    void WriteSet(const QStringList& members);
    void WriteBinary(const QByteArray& data);
    // The prefix byte of an object record (nothing when flags is 0).
    void WritePrefix(std::uint8_t flags, std::int64_t childPos);

    QByteArray& Buffer() { return FOut; }

private:
    QByteArray& FOut;
};

} // namespace strellis::stream
