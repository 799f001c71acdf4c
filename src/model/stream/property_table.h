#pragma once
// Property tables: which properties of a class the document stream holds, in which order, how
// each is written and omitted, and how a stored value is handed to the object. The generic
// writer and reader below work from these tables only, so a new streamed class needs a table,
// not new reader code.
//
// A table describes objects of one C++ type, passed as void*. TTableBuilder<Base, T> adds
// entries with typed accessors: Base is the type the table's objects are passed as (TGraph for
// every element table), T the class that has the accessors.

#include "model/stream/binary_reader.h"
#include "model/stream/binary_writer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace strellis::stream {

enum class TPropKind {
    Integer,     // vaInt8/16/32; unsigned 32-bit values travel as the same bits
    Float,       // always written as vaExtended
    String,      // the writer's string rule
    Char,        // a one-character string
    Boolean,     // vaFalse / vaTrue
    Enumeration, // identifier of the value
    Set,         // vaSet of member names, ascending
    Color,       // colour identifier or integer
    Charset,     // character-set identifier or integer
    Object,      // persistent sub-object: its properties under "Name."
    Collection,  // vaCollection of items
};

class TPropertyTable;

struct TProperty {
    QString Name;
    TPropKind Kind = TPropKind::Integer;
    // Omission: strings when empty, floats when 0, ordinals and sets when equal to Default.
    bool HasDefault = false;
    std::int64_t Default = 0;
    // Member names of an enumeration or set, by ordinal.
    QStringList Names;

    // Ordinal kinds (Integer, Boolean, Enumeration, Set as bits, Color, Charset, Char).
    std::function<std::int64_t(const void*)> GetOrdinal;
    std::function<void(void*, std::int64_t)> SetOrdinal;
    std::function<long double(const void*)> GetFloat;
    std::function<void(void*, double)> SetFloat;
    std::function<QString(const void*)> GetString;
    std::function<void(void*, const QString&)> SetString;

    // Object and Collection (items): the table of the sub-object or items.
    const TPropertyTable* Table = nullptr;
    // Object: read access, and a change applied to the sub-object (in place, or on a copy that
    // is then stored back).
    std::function<const void*(const void*)> GetObject;
    std::function<void(void*, const std::function<void(void*)>&)> ChangeObject;
    // Collection.
    std::function<int(const void*)> Count;
    std::function<const void*(const void*, int)> Item;
    std::function<void(void*)> Clear;
    std::function<void*(void*)> Add;
};

// A property the object writes as raw bytes (vaBinary) after its published properties.
struct TBinaryProperty {
    QString Name;
    std::function<bool(const void*)> HasData;
    std::function<QByteArray(const void*)> Write;
    // Raises EStreamError (for example "Invalid property value") on unusable bytes.
    std::function<void(void*, const QByteArray&)> Read;
};

class TPropertyTable {
public:
    // A derived class's table starts as a copy of its base class's table.

    std::vector<TProperty> Properties;
    std::vector<TBinaryProperty> BinaryProperties;

    // Lookup ignores case, as property names are matched without regard to case.
    const TProperty* Find(const QString& name) const;
    const TBinaryProperty* FindBinary(const QString& name) const;
};

// Identifier tables of colours and character sets.
std::optional<QString> ColorToIdent(std::int32_t color);
std::optional<std::int32_t> IdentToColor(const QString& ident);
std::optional<QString> CharsetToIdent(std::int32_t charset);
std::optional<std::int32_t> IdentToCharset(const QString& ident);

// Writes the published properties of object (each name prefixed with prefix), then its binary
// properties.
void WriteProperties(TBinaryWriter& writer, const void* object, const TPropertyTable& table,
                     const QString& prefix = QString());

// Reads one property entry into object. A failure raises EStreamError with "Error reading
// <record>.<path>: <reason>".
void ReadProperty(TBinaryReader& reader, void* object, const TPropertyTable& table,
                  const QString& recordName);

// A complete stream of one childless record: "TPF0", class name, empty component name, the
// properties, 0, 0. Used for components nested inside a binary property.
QByteArray WriteRecordStream(const void* object, const TPropertyTable& table,
                             const QString& className);
// Reads such a stream into an existing object; the class name is read and ignored, child
// records are refused.
void ReadRecordStream(const QByteArray& bytes, void* object, const TPropertyTable& table);

// ---------------------------------------------------------------------------------------------

template <class Base, class T = Base> class TTableBuilder {
public:
    explicit TTableBuilder(TPropertyTable& table) : FTable(table) {}

    static T& Obj(void* p) { return static_cast<T&>(*static_cast<Base*>(p)); }
    static const T& Obj(const void* p) {
        return static_cast<const T&>(*static_cast<const Base*>(p));
    }

    // A 32-bit integer (unsigned values are handed over as their bits).
    template <class G, class S>
    TTableBuilder& Integer(const char* name, G get, S set,
                           std::optional<std::int64_t> omitWhen = std::nullopt) {
        TProperty& p = Add(name, TPropKind::Integer, omitWhen);
        p.GetOrdinal = [get](const void* o) { return std::int64_t(std::int32_t(get(Obj(o)))); };
        p.SetOrdinal = [set](void* o, std::int64_t v) { set(Obj(o), v); };
        return *this;
    }
    template <class G, class S> TTableBuilder& Color(const char* name, G get, S set) {
        Integer(name, get, set);
        FTable.Properties.back().Kind = TPropKind::Color;
        return *this;
    }
    template <class G, class S> TTableBuilder& Charset(const char* name, G get, S set) {
        Integer(name, get, set);
        FTable.Properties.back().Kind = TPropKind::Charset;
        return *this;
    }
    template <class G, class S> TTableBuilder& Boolean(const char* name, G get, S set) {
        TProperty& p = Add(name, TPropKind::Boolean, std::nullopt);
        p.GetOrdinal = [get](const void* o) { return std::int64_t(bool(get(Obj(o)))); };
        p.SetOrdinal = [set](void* o, std::int64_t v) { set(Obj(o), v != 0); };
        return *this;
    }
    // get returns the ordinal; set receives an ordinal within names.
    template <class G, class S>
    TTableBuilder& Enumeration(const char* name, const QStringList& names, G get, S set,
                               std::optional<std::int64_t> omitWhen = std::nullopt) {
        TProperty& p = Add(name, TPropKind::Enumeration, omitWhen);
        p.Names = names;
        p.GetOrdinal = [get](const void* o) { return std::int64_t(get(Obj(o))); };
        p.SetOrdinal = [set](void* o, std::int64_t v) { set(Obj(o), v); };
        return *this;
    }
    // get returns the member bits (bit n = ordinal n); set receives them.
    template <class G, class S>
    TTableBuilder& Set(const char* name, const QStringList& names, G get, S set) {
        TProperty& p = Add(name, TPropKind::Set, std::nullopt);
        p.Names = names;
        p.GetOrdinal = [get](const void* o) { return std::int64_t(get(Obj(o))); };
        p.SetOrdinal = [set](void* o, std::int64_t v) { set(Obj(o), std::uint32_t(v)); };
        return *this;
    }
    // Omitted when 0 if omitZero (a property declared with a default).
    template <class G, class S>
    TTableBuilder& Float(const char* name, G get, S set, bool omitZero = true) {
        TProperty& p =
            Add(name, TPropKind::Float, omitZero ? std::optional<std::int64_t>(0) : std::nullopt);
        p.GetFloat = [get](const void* o) { return static_cast<long double>(get(Obj(o))); };
        p.SetFloat = [set](void* o, double v) { set(Obj(o), v); };
        return *this;
    }
    // Omitted when empty if omitEmpty.
    template <class G, class S>
    TTableBuilder& String(const char* name, G get, S set, bool omitEmpty = true) {
        TProperty& p =
            Add(name, TPropKind::String, omitEmpty ? std::optional<std::int64_t>(0) : std::nullopt);
        p.GetString = [get](const void* o) { return QString(get(Obj(o))); };
        p.SetString = [set](void* o, const QString& v) { set(Obj(o), v); };
        return *this;
    }
    template <class G, class S> TTableBuilder& Char(const char* name, G get, S set) {
        TProperty& p = Add(name, TPropKind::Char, std::nullopt);
        p.GetString = [get](const void* o) { return QString(QChar(get(Obj(o)))); };
        p.SetString = [set](void* o, const QString& v) {
            set(Obj(o), v.isEmpty() ? QChar() : v[0]);
        };
        return *this;
    }
    // A sub-object held by reference: get returns a mutable reference to it.
    template <class Sub, class G>
    TTableBuilder& Object(const char* name, const TPropertyTable& table, G get) {
        TProperty& p = Add(name, TPropKind::Object, std::nullopt);
        p.Table = &table;
        p.GetObject = [get](const void* o) -> const void* {
            return static_cast<const Sub*>(&get(const_cast<T&>(Obj(o))));
        };
        p.ChangeObject = [get](void* o, const std::function<void(void*)>& change) {
            change(static_cast<Sub*>(&get(Obj(o))));
        };
        return *this;
    }
    // A sub-object held by value: changes are made on a copy that set stores back.
    template <class Sub, class G, class S>
    TTableBuilder& ValueObject(const char* name, const TPropertyTable& table, G get, S set) {
        TProperty& p = Add(name, TPropKind::Object, std::nullopt);
        p.Table = &table;
        p.GetObject = [get](const void* o) -> const void* {
            return static_cast<const Sub*>(&get(Obj(o)));
        };
        p.ChangeObject = [get, set](void* o, const std::function<void(void*)>& change) {
            Sub copy = get(Obj(o));
            change(&copy);
            set(Obj(o), copy);
        };
        return *this;
    }
    // A collection: count, item(i) (a pointer to Item), clear, add (a new item).
    template <class Item, class C, class I, class Cl, class A>
    TTableBuilder& Collection(const char* name, const TPropertyTable& itemTable, C count, I item,
                              Cl clear, A add) {
        TProperty& p = Add(name, TPropKind::Collection, std::nullopt);
        p.Table = &itemTable;
        p.Count = [count](const void* o) { return int(count(Obj(o))); };
        p.Item = [item](const void* o, int i) -> const void* {
            return static_cast<const Item*>(item(Obj(o), i));
        };
        p.Clear = [clear](void* o) { clear(Obj(o)); };
        p.Add = [add](void* o) -> void* { return static_cast<Item*>(add(Obj(o))); };
        return *this;
    }
    template <class H, class W, class R>
    TTableBuilder& Binary(const char* name, H hasData, W write, R read) {
        TBinaryProperty p;
        p.Name = QString::fromLatin1(name);
        p.HasData = [hasData](const void* o) { return bool(hasData(Obj(o))); };
        p.Write = [write](const void* o) { return QByteArray(write(Obj(o))); };
        p.Read = [read](void* o, const QByteArray& bytes) { read(Obj(o), bytes); };
        FTable.BinaryProperties.push_back(std::move(p));
        return *this;
    }

private:
    TProperty& Add(const char* name, TPropKind kind, std::optional<std::int64_t> omitWhen) {
        TProperty p;
        p.Name = QString::fromLatin1(name);
        p.Kind = kind;
        p.HasDefault = omitWhen.has_value();
        p.Default = omitWhen.value_or(0);
        FTable.Properties.push_back(std::move(p));
        return FTable.Properties.back();
    }

    TPropertyTable& FTable;
};

} // namespace strellis::stream
