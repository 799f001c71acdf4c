#include "model/stream/property_table.h"

#include "model/stream/stream_error.h"

#include <cmath>
#include <utility>

namespace strellis::stream {

namespace {

using TIdentMap = std::vector<std::pair<const char*, std::int32_t>>;

constexpr std::int32_t SystemColor(int k) {
    return std::int32_t(0xFF000000u + unsigned(k));
}

const TIdentMap& ColorIdents() {
    static const TIdentMap map = {
        {"clBlack", 0x000000},
        {"clMaroon", 0x000080},
        {"clGreen", 0x008000},
        {"clOlive", 0x008080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0},
        {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
        {"clScrollBar", SystemColor(0)},
        {"clBackground", SystemColor(1)},
        {"clActiveCaption", SystemColor(2)},
        {"clInactiveCaption", SystemColor(3)},
        {"clMenu", SystemColor(4)},
        {"clWindow", SystemColor(5)},
        {"clWindowFrame", SystemColor(6)},
        {"clMenuText", SystemColor(7)},
        {"clWindowText", SystemColor(8)},
        {"clCaptionText", SystemColor(9)},
        {"clActiveBorder", SystemColor(10)},
        {"clInactiveBorder", SystemColor(11)},
        {"clAppWorkSpace", SystemColor(12)},
        {"clHighlight", SystemColor(13)},
        {"clHighlightText", SystemColor(14)},
        {"clBtnFace", SystemColor(15)},
        {"clBtnShadow", SystemColor(16)},
        {"clGrayText", SystemColor(17)},
        {"clBtnText", SystemColor(18)},
        {"clInactiveCaptionText", SystemColor(19)},
        {"clBtnHighlight", SystemColor(20)},
        {"cl3DDkShadow", SystemColor(21)},
        {"cl3DLight", SystemColor(22)},
        {"clInfoText", SystemColor(23)},
        {"clInfoBk", SystemColor(24)},
        {"clHotLight", SystemColor(26)},
        {"clGradientActiveCaption", SystemColor(27)},
        {"clGradientInactiveCaption", SystemColor(28)},
        {"clMenuHighlight", SystemColor(29)},
        {"clMenuBar", SystemColor(30)},
    };
    return map;
}

const TIdentMap& CharsetIdents() {
    static const TIdentMap map = {
        {"ANSI_CHARSET", 0},     {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},
        {"MAC_CHARSET", 77},     {"SHIFTJIS_CHARSET", 128},   {"HANGEUL_CHARSET", 129},
        {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},     {"CHINESEBIG5_CHARSET", 136},
        {"GREEK_CHARSET", 161},  {"TURKISH_CHARSET", 162},    {"HEBREW_CHARSET", 177},
        {"ARABIC_CHARSET", 178}, {"BALTIC_CHARSET", 186},     {"RUSSIAN_CHARSET", 204},
        {"THAI_CHARSET", 222},   {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
    };
    return map;
}

std::optional<QString> ToIdent(const TIdentMap& map, std::int32_t value) {
    for (const auto& [name, v] : map)
        if (v == value)
            return QString::fromLatin1(name);
    return std::nullopt;
}

std::optional<std::int32_t> FromIdent(const TIdentMap& map, const QString& ident) {
    for (const auto& [name, v] : map)
        if (ident.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

int IndexOfName(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IsIntegerTag(TValueType type) {
    return type == vaInt8 || type == vaInt16 || type == vaInt32 || type == vaInt64;
}

[[noreturn]] void InvalidValue() {
    ThrowStreamError(kInvalidPropertyValue);
}

void WriteValue(TBinaryWriter& writer, const void* object, const TProperty& p,
                const QString& prefix) {
    const QString name = prefix + p.Name;
    switch (p.Kind) {
    case TPropKind::Integer:
    case TPropKind::Color:
    case TPropKind::Charset:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
    case TPropKind::Set: {
        const std::int64_t value = p.GetOrdinal(object);
        if (p.HasDefault && value == p.Default)
            return;
        writer.WriteStr(name);
        std::optional<QString> ident;
        if (p.Kind == TPropKind::Color)
            ident = ColorToIdent(std::int32_t(value));
        else if (p.Kind == TPropKind::Charset)
            ident = CharsetToIdent(std::int32_t(value));
        if (ident) {
            writer.WriteIdent(*ident);
        } else if (p.Kind == TPropKind::Boolean) {
            writer.WriteBoolean(value != 0);
        } else if (p.Kind == TPropKind::Enumeration && value >= 0 && value < p.Names.size()) {
            writer.WriteIdent(p.Names[int(value)]);
        } else if (p.Kind == TPropKind::Set) {
            QStringList members;
            for (int i = 0; i < p.Names.size() && i < 32; ++i)
                if (std::uint32_t(value) & (1u << i))
                    members << p.Names[i];
            writer.WriteSet(members);
        } else {
            writer.WriteInteger(value);
        }
        return;
    }
    case TPropKind::Float: {
        const long double value = p.GetFloat(object);
        if (p.HasDefault && value == 0)
            return;
        writer.WriteStr(name);
        writer.WriteExtended(value);
        return;
    }
    case TPropKind::String:
    case TPropKind::Char: {
        const QString value = p.GetString(object);
        if (p.Kind == TPropKind::String && p.HasDefault && value.isEmpty())
            return;
        writer.WriteStr(name);
        writer.WriteString(value);
        return;
    }
    case TPropKind::Object:
        WriteProperties(writer, p.GetObject(object), *p.Table, name + QLatin1Char('.'));
        return;
    case TPropKind::Collection: {
        writer.WriteStr(name);
        writer.WriteValue(vaCollection);
        const int count = p.Count(object);
        for (int i = 0; i < count; ++i) {
            writer.WriteListBegin();
            WriteProperties(writer, p.Item(object, i), *p.Table);
            writer.WriteListEnd();
        }
        writer.WriteListEnd();
        return;
    }
    }
}

// Reads the value of the property entry fullPath; path is the part still to resolve from
// object. errorPath is the path the error message names.
void ReadPath(TBinaryReader& reader, void* object, const TPropertyTable& table, const QString& path,
              const QString& fullPath, QString& errorPath, int depth);

void ReadCollection(TBinaryReader& reader, void* object, const TProperty& p, QString& errorPath,
                    int depth) {
    if (reader.ReadValue() != vaCollection)
        InvalidValue();
    if (reader.EndOfList()) {
        // An empty stored collection leaves the items the object already has.
        reader.ReadListEnd();
        return;
    }
    p.Clear(object);
    const QString collectionPath = errorPath;
    while (!reader.EndOfList()) {
        if (IsIntegerTag(reader.NextValue()))
            reader.ReadInt64(); // the item's order value
        if (reader.ReadValue() != vaList)
            ThrowStreamError(kInvalidStreamFormat);
        void* item = p.Add(object);
        while (!reader.EndOfList()) {
            const QString itemPath = reader.ReadStr();
            errorPath = collectionPath + QLatin1Char('.') + itemPath;
            ReadPath(reader, item, *p.Table, itemPath, itemPath, errorPath, depth + 1);
        }
        reader.ReadListEnd();
        errorPath = collectionPath;
    }
    reader.ReadListEnd();
}

void ReadValue(TBinaryReader& reader, void* object, const TProperty& p, QString& errorPath,
               int depth) {
    switch (p.Kind) {
    case TPropKind::Integer:
        p.SetOrdinal(object, reader.ReadInteger());
        return;
    case TPropKind::Color:
    case TPropKind::Charset:
        if (reader.NextValue() == vaIdent) {
            const QString ident = reader.ReadIdent();
            const std::optional<std::int32_t> value =
                p.Kind == TPropKind::Color ? IdentToColor(ident) : IdentToCharset(ident);
            if (!value)
                InvalidValue();
            p.SetOrdinal(object, *value);
        } else {
            p.SetOrdinal(object, reader.ReadInteger());
        }
        return;
    case TPropKind::Boolean: {
        const QString ident = reader.ReadIdent();
        if (ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            p.SetOrdinal(object, 1);
        else if (ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            p.SetOrdinal(object, 0);
        else
            InvalidValue();
        return;
    }
    case TPropKind::Enumeration: {
        const int index = IndexOfName(p.Names, reader.ReadIdent());
        if (index < 0)
            InvalidValue();
        p.SetOrdinal(object, index);
        return;
    }
    case TPropKind::Set: {
        std::uint32_t bits = 0;
        for (const QString& member : reader.ReadSet()) {
            const int index = IndexOfName(p.Names, member);
            if (index < 0 || index >= 32)
                InvalidValue();
            bits |= 1u << index;
        }
        p.SetOrdinal(object, bits);
        return;
    }
    case TPropKind::Float: {
        const long double value = reader.ReadFloat();
        // Values a double cannot hold (and NaN) would poison every computation with the
        // element's geometry; they are refused like any other unusable value.
        if (!std::isfinite(value) || std::fabs(value) > 1.7976931348623157e308L)
            InvalidValue();
        p.SetFloat(object, double(value));
        return;
    }
    case TPropKind::String:
        p.SetString(object, reader.ReadString());
        return;
    case TPropKind::Char: {
        const QString value = reader.ReadString();
        if (value.size() > 1)
            InvalidValue();
        p.SetString(object, value);
        return;
    }
    case TPropKind::Object:
        InvalidValue();
    case TPropKind::Collection:
        ReadCollection(reader, object, p, errorPath, depth);
        return;
    }
}

void ReadPath(TBinaryReader& reader, void* object, const TPropertyTable& table, const QString& path,
              const QString& fullPath, QString& errorPath, int depth) {
    if (depth > kMaxNesting)
        ThrowStreamError(kInvalidStreamFormat);
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString head = path.left(dot);
        const TProperty* p = table.Find(head);
        if (!p)
            ThrowStreamError(QString::fromLatin1(kPropertyDoesNotExist).arg(head));
        if (p->Kind != TPropKind::Object)
            ThrowStreamError(kInvalidPropertyPath);
        const QString rest = path.mid(dot + 1);
        p->ChangeObject(object, [&](void* sub) {
            ReadPath(reader, sub, *p->Table, rest, fullPath, errorPath, depth + 1);
        });
        return;
    }
    if (const TProperty* p = table.Find(path)) {
        ReadValue(reader, object, *p, errorPath, depth);
        return;
    }
    if (const TBinaryProperty* b = table.FindBinary(path)) {
        b->Read(object, reader.ReadBinary());
        return;
    }
    ThrowStreamError(QString::fromLatin1(kPropertyDoesNotExist).arg(fullPath));
}

} // namespace

std::optional<QString> ColorToIdent(std::int32_t color) {
    return ToIdent(ColorIdents(), color);
}
std::optional<std::int32_t> IdentToColor(const QString& ident) {
    return FromIdent(ColorIdents(), ident);
}
std::optional<QString> CharsetToIdent(std::int32_t charset) {
    return ToIdent(CharsetIdents(), charset);
}
std::optional<std::int32_t> IdentToCharset(const QString& ident) {
    return FromIdent(CharsetIdents(), ident);
}

const TProperty* TPropertyTable::Find(const QString& name) const {
    for (const TProperty& p : Properties)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TBinaryProperty* TPropertyTable::FindBinary(const QString& name) const {
    for (const TBinaryProperty& p : BinaryProperties)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void WriteProperties(TBinaryWriter& writer, const void* object, const TPropertyTable& table,
                     const QString& prefix) {
    for (const TProperty& p : table.Properties)
        WriteValue(writer, object, p, prefix);
    for (const TBinaryProperty& b : table.BinaryProperties) {
        if (!b.HasData(object))
            continue;
        writer.WriteStr(prefix + b.Name);
        writer.WriteBinary(b.Write(object));
    }
}

void ReadProperty(TBinaryReader& reader, void* object, const TPropertyTable& table,
                  const QString& recordName) {
    const QString path = reader.ReadStr();
    QString errorPath = path;
    try {
        ReadPath(reader, object, table, path, path, errorPath, 0);
    } catch (const EPropertyError&) {
        throw;
    } catch (const EStreamError& error) {
        throw EPropertyError(QString::fromLatin1(kErrorReading)
                                 .arg(recordName,
                                      recordName.isEmpty() ? QString() : QStringLiteral("."),
                                      errorPath, error.text));
    }
}

QByteArray WriteRecordStream(const void* object, const TPropertyTable& table,
                             const QString& className) {
    QByteArray bytes;
    TBinaryWriter writer(bytes);
    writer.WriteSignature();
    writer.WriteStr(className);
    writer.WriteStr(QString());
    WriteProperties(writer, object, table);
    writer.WriteListEnd();
    writer.WriteListEnd();
    return bytes;
}

void ReadRecordStream(const QByteArray& bytes, void* object, const TPropertyTable& table) {
    TBinaryReader reader(bytes);
    reader.ReadSignature();
    std::uint8_t flags;
    std::int64_t childPos;
    reader.ReadPrefix(flags, childPos);
    const QString className = reader.ReadStr();
    const QString name = reader.ReadStr();
    while (!reader.EndOfList())
        ReadProperty(reader, object, table, name.isEmpty() ? className : name);
    reader.ReadListEnd();
    if (!reader.EndOfList())
        ThrowStreamError(kInvalidStreamFormat);
    reader.ReadListEnd();
}

} // namespace strellis::stream
