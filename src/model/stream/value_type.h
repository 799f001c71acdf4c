#pragma once
// Value tags of the binary document stream.

#include <cstdint>

namespace strellis::stream {

enum TValueType : std::uint8_t {
    vaNull,       // no payload; also ends lists, collections and items
    vaList,       // values until a vaNull
    vaInt8,       // 1 byte, signed
    vaInt16,      // 2 bytes, signed
    vaInt32,      // 4 bytes, signed
    vaExtended,   // 10 bytes, x87 extended float
    vaString,     // 1-byte length, bytes
    vaIdent,      // short string
    vaFalse,      //
    vaTrue,       //
    vaBinary,     // 4-byte length, bytes
    vaSet,        // short strings until an empty one
    vaLString,    // 4-byte length, bytes
    vaNil,        //
    vaCollection, // items until a vaNull
    vaSingle,     // 4-byte float
    vaCurrency,   // 64-bit integer = value x 10000
    vaDate,       // 64-bit float
    vaWString,    // 4-byte count of UTF-16 code units, 2 bytes each
    vaInt64,      // 8 bytes, signed
    vaUTF8String, // 4-byte length, UTF-8 bytes
    vaDouble,     // 64-bit float
};
constexpr int kValueTypeCount = 22;

// Flags of the optional prefix byte of an object record.
enum TFilerFlag : std::uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// The four bytes every binary stream starts with.
inline constexpr char kFilerSignature[4] = {'T', 'P', 'F', '0'};

// Nesting depth (objects, lists, collections) beyond which a stream is refused.
constexpr int kMaxNesting = 200;

} // namespace strellis::stream
