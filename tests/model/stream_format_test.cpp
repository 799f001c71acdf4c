// The value layer of the document stream: tag choice, extended floats, the text form and its
// parser, and refusal of malformed input.
#include "model/stream/binary_reader.h"
#include "model/stream/binary_writer.h"
#include "model/stream/extended_float.h"
#include "model/stream/stream_error.h"
#include "model/stream/text_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace strellis::stream;

namespace {

// Removes the spaces and decodes the rest as hex, so "02 7F" gives the two bytes 0x02 0x7F. This
// lets the cases below be written as spaced byte lists.
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Runs the callback against a writer bound to a fresh buffer and returns everything it appended.
// Tests use this to compare the exact bytes of one value, or to splice a value into a hand-built
// stream.
template <typename F> QByteArray Written(F write) {
    QByteArray out;
    TBinaryWriter writer(out);
    write(writer);
    return out;
}

// Wraps property entries into a complete stream "TPF0 object X: Y ... end".
QByteArray Stream(const QByteArray& properties, const QByteArray& children = QByteArray()) {
    // The stream must begin with this signature. The reader refuses any other prefix, including an
    // empty input, as "Invalid stream format".
    QByteArray out("TPF0");
    // Each name is preceded by a one-byte length, 9 for "TDocument". The class name comes before
    // the object name, as the parser case further down confirms.
    out += char(9) + QByteArray("TDocument") + char(9) + QByteArray("TDocument");
    out += properties;
    // A zero byte ends the root's property list. The second zero byte ends its child list, so an
    // empty children argument yields a childless root.
    out += char(0);
    out += children;
    out += char(0);
    return out;
}

// An entry is a one-byte name length, then the name, then the already tagged value. The length
// must fit in one byte, so names of up to 255 bytes can be built.
QByteArray Property(const char* name, const QByteArray& value) {
    return char(std::strlen(name)) + QByteArray(name) + value;
}

// Returns the EStreamError message, or an empty string when the conversion succeeds, so each case
// can compare the exact wording. Exceptions of any other type are not caught here and fail the
// test.
QString ErrorOf(const QByteArray& input, bool text) {
    try {
        if (text)
            ObjectTextToBinary(input);
        else
            ObjectBinaryToText(input);
    } catch (const EStreamError& error) {
        return error.text;
    }
    return QString();
}

// The writer picks the smallest tag that holds the value: 02 for one byte, 03 for two, 04 for four
// and 13 for eight, stored little-endian. For example, 128 is outside -128..127 and becomes 03 80
// 00, while -129 is 0xFF7F in 16 bits and is written 7F FF.
TEST(StreamValues, IntegerTagBySize) {
    struct Case {
        std::int64_t value;
        const char* bytes;
    };
    const Case cases[] = {
        {0, "02 00"},
        {127, "02 7F"},
        {-128, "02 80"},
        {128, "03 80 00"},
        {-129, "03 7F FF"},
        {32767, "03 FF 7F"},
        {-32768, "03 00 80"},
        {32768, "04 00 80 00 00"},
        {-16777216, "04 00 00 00 FF"}, // 0xFF000000 as a signed 32-bit value
        {2147483647, "04 FF FF FF 7F"},
        {2147483648LL, "13 00 00 00 80 00 00 00 00"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = Written([&](TBinaryWriter& w) { w.WriteInteger(c.value); });
        EXPECT_EQ(bytes.toHex(' '), Hex(c.bytes).toHex(' ')) << c.value;
        // The reader gets its own copy of the bytes. It must return the same 64-bit value whatever
        // tag was chosen, and consume every byte.
        QByteArray copy = bytes;
        TBinaryReader reader(copy);
        EXPECT_EQ(reader.ReadInt64(), c.value);
        EXPECT_TRUE(reader.AtEnd());
    }
}

// ASCII text uses the short tag up to 255 characters and the long tag from 256. Other text is
// written wide when its UTF-8 byte count is at least twice its character count, and as UTF-8
// otherwise. For example, "Café" is 5 bytes for 4 characters, and 5 < 8 gives UTF-8.
TEST(StreamValues, StringTagByContent) {
    struct Case {
        QString text;
        TValueType tag;
    };
    const Case cases[] = {
        {QStringLiteral("TRectangle"), vaString},
        {QStringLiteral("Caf\u00E9"), vaUTF8String}, // one accented letter
        {QStringLiteral("\u4E2D\u6587"), vaWString}, // only Chinese: 6 bytes >= 2 x 2
        {QStringLiteral("a\u4E2D"), vaWString},      // 4 bytes >= 2 x 2
        {QStringLiteral("ab\u4E2D"), vaUTF8String},  // 5 bytes < 2 x 3
        {QString(), vaWString},                      // 0 bytes >= 0
        {QString(255, QLatin1Char('x')), vaString},
        {QString(256, QLatin1Char('x')), vaLString},
    };
    for (const Case& c : cases) {
        QByteArray bytes = Written([&](TBinaryWriter& w) { w.WriteString(c.text); });
        ASSERT_FALSE(bytes.isEmpty());
        // The first byte written is always the tag.
        EXPECT_EQ(std::uint8_t(bytes[0]), c.tag) << c.text.toStdString();
        TBinaryReader reader(bytes);
        EXPECT_EQ(reader.ReadString(), c.text);
        EXPECT_TRUE(reader.AtEnd());
    }
    // Wide layout: tag 12, a 4-byte little-endian count of UTF-16 units, then the units
    // little-endian. U+4E2D becomes 2D 4E.
    EXPECT_EQ(Written([](TBinaryWriter& w) { w.WriteString(QStringLiteral("\u4E2D")); }),
              Hex("12 01000000 2D4E"));
    EXPECT_EQ(Written([](TBinaryWriter& w) { w.WriteString(QStringLiteral("\u00E9")); }),
              Hex("12 01000000 E900")); // 2 bytes of UTF-8 >= 2 x 1: wide
}

// The 10-byte form holds an 8-byte mantissa with an explicit integer bit, then a 2-byte sign and
// exponent, all little-endian. For 0.5 the mantissa is 0x8000000000000000 and the exponent is
// 16382 (0x3FFE). For -2.0 the exponent is 16384 with the sign bit set, which gives 0xC000.
TEST(StreamValues, ExtendedFloatsConvertExactly) {
    std::uint8_t bytes[10];
    EncodeExtended(0.5L, bytes);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), 10).toHex(' '),
              Hex("00 00 00 00 00 00 00 80 FE 3F").toHex(' '));
    EncodeExtended(-2.0L, bytes);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), 10).toHex(' '),
              Hex("00 00 00 00 00 00 00 80 00 C0").toHex(' '));
    // The cases cover a subnormal (4.9e-324), the largest double and a float widened to double.
    // Each must decode to exactly the same double and the same long double, so neither direction
    // adds rounding.
    for (const double value : {0.1, -0.2, 1.0 / 3.0, 25.4, 1e-300, 4.9e-324, 1.7976931348623157e308,
                               double(0.26458333f)}) {
        EncodeExtended(value, bytes);
        EXPECT_EQ(double(DecodeExtended(bytes)), value);
        EXPECT_EQ(DecodeExtended(bytes), static_cast<long double>(value));
    }
    // An unnormal (exponent set, integer bit clear) is not a number.
    const QByteArray unnormal = Hex("00 00 00 00 00 00 00 40 FF 3F");
    // The exponent 0x3FFF is nonzero but the top mantissa byte 0x40 leaves the integer bit clear.
    // The decoder must report NaN rather than a value.
    EXPECT_TRUE(std::isnan(DecodeExtended(reinterpret_cast<const std::uint8_t*>(unnormal.data()))));
}

// The cases show a fixed form with 18 decimals, limited to 16 significant digits and padded with
// zeros; 1/3 shows ...3300. Values too small to reach the 18th decimal print as zero. The cases
// switch to an exponent form with a trimmed mantissa between 9999999999999999 and 1e17.
TEST(StreamText, FloatText) {
    const std::pair<long double, const char*> cases[] = {
        {0.5L, "0.500000000000000000"},
        {-0.2L, "-0.200000000000000000"},
        {0.0L, "0.000000000000000000"},
        {0.01, "0.010000000000000000"}, // the double 0.01, 16 digits
        {1.0L / 3.0L, "0.333333333333333300"},
        {123456.789L, "123456.789000000000000000"},
        {0.00012345678901234567L, "0.000123456789012346"},
        {1.5e-20L, "0.000000000000000000"},
        {9999999999999999.0L, "9999999999999999.000000000000000000"},
        {1e17L, "1E+17"},
        {-2.5e20L, "-2.5E+20"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatExtendedText(value), QByteArray(text)) << double(value);
}

TEST(StreamText, RendersEveryValueKind) {
    QByteArray props;
    // The byte FB as a signed byte is -5.
    props += Property("I8", Hex("02 FB"));
    // The bytes 40 E2 01 00 read little-endian are 0x0001E240, which is 123456.
    props += Property("I32", Hex("04 40 E2 01 00"));
    // The eight bytes are 0x100000000, which is 4294967296.
    props += Property("I64", Hex("13 00 00 00 00 01 00 00 00"));
    props += Property("Ext", Written([](TBinaryWriter& w) { w.WriteExtended(0.5L); }));
    props += Property("Dbl", Written([](TBinaryWriter& w) { w.WriteDouble(-0.25); }));
    props += Property("Sgl", Written([](TBinaryWriter& w) { w.WriteSingle(0.1f); }));
    // The value 12345 renders as 1.2345c, so currency is an integer scaled by four decimal places.
    // The s, c and d suffixes let the parser restore the single, currency and date tags.
    props += Property("Cur", Written([](TBinaryWriter& w) { w.WriteCurrency(12345); }));
    props += Property("Dat", Written([](TBinaryWriter& w) { w.WriteDate(45000.5); }));
    // Outside the printable range, a quote or a control character leaves the quoted run as a #n
    // escape. Here the quote becomes #39 and CR LF becomes #13#10, as in the expected text.
    props += Property("Str", Written([](TBinaryWriter& w) { w.WriteString("it's\r\n"); }));
    props += Property("Wide", Written([](TBinaryWriter& w) { w.WriteString("\u00E9t\u00E9"); }));
    props += Property("Empty", Written([](TBinaryWriter& w) { w.WriteString(""); }));
    props += Property("Id", Written([](TBinaryWriter& w) { w.WriteIdent("clWhite"); }));
    props += Property("F", Hex("08"));
    props += Property("T", Hex("09"));
    props += Property("N", Hex("0D"));
    props += Property("Set", Written([](TBinaryWriter& w) { w.WriteSet({"fsBold", "fsItalic"}); }));
    props += Property("NoSet", Written([](TBinaryWriter& w) { w.WriteSet({}); }));
    props += Property("Bin", Written([](TBinaryWriter& w) { w.WriteBinary("\x01\xAB"); }));
    // 01 opens a list, 02 01 is the integer 1, 06 01 61 is the string 'a', and 00 closes the list.
    props += Property("List", Hex("01 02 01 06 01 61 00"));
    props += Property("Fill.Color", Hex("02 05"));
    // A dotted path is stored as a single 31-byte property name, and the text shows it unchanged.
    props += Property("PageOptions.PageHeaderFont.Name", Hex("06 01 41")); // length byte 31
    const QByteArray text = ObjectBinaryToText(Stream(props));
    const QByteArray expected = "object TDocument: TDocument\r\n"
                                "  I8 = -5\r\n"
                                "  I32 = 123456\r\n"
                                "  I64 = 4294967296\r\n"
                                "  Ext = 0.500000000000000000\r\n"
                                "  Dbl = -0.250000000000000000\r\n"
                                "  Sgl = 0.1s\r\n"
                                "  Cur = 1.2345c\r\n"
                                "  Dat = 45000.5d\r\n"
                                "  Str = 'it'#39's'#13#10\r\n"
                                "  Wide = #233't'#233\r\n"
                                "  Empty = ''\r\n"
                                "  Id = clWhite\r\n"
                                "  F = False\r\n"
                                "  T = True\r\n"
                                "  N = nil\r\n"
                                "  Set = [fsBold, fsItalic]\r\n"
                                "  NoSet = []\r\n"
                                "  Bin = {01AB}\r\n"
                                "  List = (\r\n"
                                "    1\r\n"
                                "    'a')\r\n"
                                "  Fill.Color = 5\r\n"
                                "  PageOptions.PageHeaderFont.Name = 'A'\r\n"
                                "end\r\n";
    EXPECT_EQ(text.toStdString(), expected.toStdString());

    // Back to binary: every value keeps its tag except the double, which the text cannot tell
    // from an extended float, and the wide string, which the writer's string rule turns into
    // UTF-8 (5 bytes < 2 x 3). Their values are unchanged.
    const QByteArray back = ObjectTextToBinary(text);
    // The text must round-trip exactly even though the binary it produces differs in two values.
    EXPECT_EQ(ObjectBinaryToText(back), text);
    QByteArray expectedBack = Stream(props);
    // replace swaps every occurrence of the old value bytes. In the new bytes, 14 is the UTF-8
    // tag, followed by a 4-byte byte count of 5.
    expectedBack.replace(Written([](TBinaryWriter& w) { w.WriteString("\u00E9t\u00E9"); }),
                         Hex("14 05000000 C3A974C3A9"));
    expectedBack.replace(Written([](TBinaryWriter& w) { w.WriteDouble(-0.25); }),
                         Written([](TBinaryWriter& w) { w.WriteExtended(-0.25L); }));
    EXPECT_EQ(back.toHex(' ').toStdString(), expectedBack.toHex(' ').toStdString());
}

// Long strings are split into runs joined by "+", and binary data into lines of hex. Collections
// open with 0E and hold items that each end with a zero byte.
TEST(StreamText, LongStringsBinaryAndCollections) {
    QString longText;
    for (int i = 0; i < 300; ++i)
        longText += QChar(u'A' + i % 26);
    QByteArray bin(40, '\0');
    for (int i = 0; i < 40; ++i)
        bin[i] = char(i);
    QByteArray props;
    props += Property("DataValue", Written([&](TBinaryWriter& w) { w.WriteString(longText); }));
    props += Property("Data", Written([&](TBinaryWriter& w) { w.WriteBinary(bin); }));
    QByteArray collection = Hex("0E");
    collection +=
        Hex("01") + Property("X", Written([](TBinaryWriter& w) { w.WriteExtended(0.5L); })) +
        Property("Name", Written([](TBinaryWriter& w) { w.WriteString("top"); })) + Hex("00");
    // The order value 02 07 comes before the item's 01, and the text shows it as "item [7]". The
    // final 00 below ends the collection.
    collection += Hex("02 07 01 00"); // an item with an order value and no properties
    collection += Hex("00");
    props += Property("CtrlHandles", collection);
    props += Property("Empty", Hex("0E 00"));
    // The child has a 10-byte class name, then a zero-length object name, an empty property list
    // and an empty child list. The empty name is why the text reads "object TRootGraph" with no
    // name.
    const QByteArray child = Hex("0A") + "TRootGraph" + Hex("00 00 00");
    const QByteArray text = ObjectBinaryToText(Stream(props, child));

    QByteArray expected = "object TDocument: TDocument\r\n  DataValue = \r\n";
    // The 300 characters give runs starting at 0, 64, 128, 192 and 256. Only the last run, of 44
    // characters, has no trailing " +".
    for (int start = 0; start < 300; start += 64) {
        expected += "    '" + longText.mid(start, 64).toLatin1() + "'";
        expected += start + 64 < 300 ? " +\r\n" : "\r\n";
    }
    // The 40 bytes print 32 per line (64 hex digits), so the second line holds the remaining 8
    // bytes.
    expected += "  Data = {\r\n"
                "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n"
                "    2021222324252627}\r\n"
                "  CtrlHandles = <\r\n"
                "    item\r\n"
                "      X = 0.500000000000000000\r\n"
                "      Name = 'top'\r\n"
                "    end\r\n"
                "    item [7]\r\n"
                "    end>\r\n"
                "  Empty = <>\r\n"
                "  object TRootGraph\r\n"
                "  end\r\n"
                "end\r\n";
    EXPECT_EQ(text.toStdString(), expected.toStdString());
    // Parsing the rendered text must give back the exact original bytes for the long string, the
    // binary data, the collection and the child.
    EXPECT_EQ(ObjectTextToBinary(text).toHex(' '), Stream(props, child).toHex(' '));

    // Escapes count as one character each when lines are filled.
    const QString escaped = QString(70, QChar(0x4E2D));
    const QByteArray escapedText = ObjectBinaryToText(
        Stream(Property("S", Written([&](TBinaryWriter& w) { w.WriteString(escaped); }))));
    const QList<QByteArray> lines = escapedText.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[2], "    " + QByteArray("#20013").repeated(64) + " +\r");
    EXPECT_EQ(lines[3], "    " + QByteArray("#20013").repeated(6) + "\r");
}

// String values never need the byte order mark because non-ASCII characters become #n escapes.
// Only names written raw, such as identifiers and set members, cause it.
TEST(StreamText, ByteOrderMarkOnlyForNonAsciiNames) {
    const QByteArray asciiNames =
        Stream(Property("S", Written([](TBinaryWriter& w) { w.WriteString("\u4E2D"); })));
    EXPECT_FALSE(ObjectBinaryToText(asciiNames).startsWith("\xEF\xBB\xBF"));
    const QByteArray identifier =
        Stream(Property("S", Written([](TBinaryWriter& w) { w.WriteIdent("caf\u00E9"); })));
    const QByteArray text = ObjectBinaryToText(identifier);
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    // The identifier appears as raw UTF-8 after the mark. Parsing it back must reproduce the
    // identical stream bytes.
    EXPECT_TRUE(text.contains("S = caf\xC3\xA9\r\n"));
    EXPECT_EQ(ObjectTextToBinary(text), identifier);
    const QByteArray setMember =
        Stream(Property("S", Written([](TBinaryWriter& w) { w.WriteSet({"\u00E9"}); })));
    EXPECT_TRUE(ObjectBinaryToText(setMember).startsWith("\xEF\xBB\xBF"));
}

TEST(StreamText, ParserAcceptsWhatPeopleWrite) {
    // Prefix words, child positions, hex numbers, '' inside quotes, joined strings, suffixes.
    const QByteArray text = "inherited Doc: TDocument [3]\n"
                            "  A = $FF\n"
                            "  B = -7\n"
                            "  C = 'a''b' + #65'c'\n"
                            "  D = 1E3\n"
                            "  E = 2.5S\n"
                            "  F = true\n"
                            "  G = { 0a 0B\n 0c }\n"
                            "  inline TRootGraph\n"
                            "  end\n"
                            "end\n";
    const QByteArray binary = ObjectTextToBinary(text);
    QByteArray expected("TPF0");
    // F3 marks an inherited object with a position and is followed by the position as the integer
    // 02 03. The F4 further down marks the inline child.
    expected += Hex("F3 02 03") + char(9) + "TDocument" + char(3) + "Doc";
    // $FF is 255, which does not fit a signed byte and takes two bytes. -7 fits one byte as F9.
    expected += Property("A", Hex("03 FF 00")) + Property("B", Hex("02 F9"));
    // The doubled quote, the #65 escape and the "+" join produce one 5-byte string, "a'bAc".
    expected += Property("C", Hex("06 05") + "a'bAc");
    // 1E3 has an exponent, so it is read as an extended float. The suffix in 2.5S is accepted in
    // upper case and gives a single.
    expected += Property("D", Written([](TBinaryWriter& w) { w.WriteExtended(1000.0L); }));
    expected += Property("E", Written([](TBinaryWriter& w) { w.WriteSingle(2.5f); }));
    expected += Property("F", Hex("09"));
    // Hex digits may be split by spaces and line breaks and may mix case. They give tag 0A, a
    // 4-byte length of 3, then the bytes.
    expected += Property("G", Hex("0A 03000000 0A0B0C"));
    // 00 ends the root's properties. The inline child follows with its class name, an empty name,
    // empty properties and children, and the last 00 ends the root's children.
    expected += Hex("00") + Hex("F4") + char(10) + "TRootGraph" + Hex("00 00 00") + Hex("00");
    EXPECT_EQ(binary.toHex(' '), expected.toHex(' '));
}

TEST(StreamErrors, MalformedBinaryNeverReadsPastTheEnd) {
    EXPECT_EQ(ErrorOf("TPF1", false), "Invalid stream format");
    EXPECT_EQ(ErrorOf("", false), "Invalid stream format");
    // Every truncation of a valid stream fails cleanly.
    QByteArray props;
    props += Property("S", Written([](TBinaryWriter& w) { w.WriteString("\u4E2D\u6587"); }));
    props += Property("X", Written([](TBinaryWriter& w) { w.WriteExtended(2.0L); }));
    props += Property("B", Written([](TBinaryWriter& w) { w.WriteBinary("xyz"); }));
    props += Property("C", Hex("0E 01 01 59 02 01 00 00"));
    const QByteArray full = Stream(props, Hex("0A") + "TRootGraph" + Hex("00 00 00"));
    ASSERT_FALSE(ObjectBinaryToText(full).isEmpty());
    // Each prefix shorter than the full stream must raise one of the two stream errors. Prefixes
    // of 0 to 3 bytes fail on the signature.
    for (qsizetype n = 0; n < full.size(); ++n) {
        const QString error = ErrorOf(full.left(n), false);
        EXPECT_TRUE(error == "Stream read error" || error == "Invalid stream format") << n;
    }
    // Length fields far beyond the data.
    EXPECT_EQ(ErrorOf(Stream(Property("B", Hex("0A FFFFFF7F 00"))), false), "Stream read error");
    EXPECT_EQ(ErrorOf(Stream(Property("W", Hex("12 FFFFFF7F 00"))), false), "Stream read error");
    EXPECT_EQ(ErrorOf(Stream(Property("L", Hex("0C 00000080"))), false), "Stream read error");
    // Unknown tags.
    EXPECT_EQ(ErrorOf(Stream(Property("U", Hex("16"))), false), "Invalid stream format");
    // Deep nesting of lists and of objects.
    EXPECT_EQ(ErrorOf(Stream(Property("L", QByteArray(100000, '\x01'))), false),
              "Invalid stream format");
    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += Hex("01 41 00 00");
    EXPECT_EQ(ErrorOf(Stream(QByteArray(), deep), false), "Invalid stream format");
}

TEST(StreamErrors, ParseErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "Invalid stream format"},
        {"hello world", "Invalid stream format"},
        {"object A: TDocument\r\n  X = )\r\nend", "Invalid property value on line 2"},
        {"object A: TDocument\r\n  X 5\r\nend", "'=' expected on line 2"},
        {"object A: TDocument\r\n  X = 'abc\r\nend", "Unterminated string on line 2"},
        {"object A: TDocument\r\n  X = 'a' +\r\n  5\r\nend", "String expected on line 3"},
        {"object A: TDocument\r\n  X = {ABC}\r\nend", "Invalid binary value on line 2"},
        {"object A: TDocument\r\n  X = {AZ}\r\nend", "Invalid binary value on line 2"},
        {"object A: TDocument\r\n  X = [a b]\r\nend", "']' expected on line 2"},
        {"object A: TDocument\r\n  X = (1 2\r\n", "')' expected on line 3"},
        {"object A: TDocument\r\n  X = <foo>\r\nend", "'item' expected on line 2"},
        {"object A: TDocument\r\n  X = #99999\r\nend", "Invalid string constant on line 2"},
        {"object A: TDocument\r\n  X = 99999999999999999999\r\nend",
         "Invalid integer value on line 2"},
        {"object A: TDocument\r\n  X = 1\r\n", "Identifier expected on line 3"},
        {"object : TDocument\r\nend", "Identifier expected on line 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.text, true).toStdString(), c.error) << c.text;

    QByteArray deep;
    for (int i = 0; i < 1000; ++i)
        deep += "object TGraph\n";
    // 1000 nested object lines and 5000 opening parentheses on one line both hit a nesting limit
    // instead of exhausting the parser.
    EXPECT_TRUE(ErrorOf(deep, true).startsWith("Objects nested too deeply on line"));
    EXPECT_TRUE(ErrorOf("object A: B\n X = " + QByteArray(5000, '(') + "\nend", true)
                    .startsWith("Values nested too deeply on line 2"));
}

// Whatever the parser accepts, the binary it writes converts back to text; names the stream
// cannot hold are refused with the line they are on.
TEST(StreamErrors, ParserRefusesNamesTheStreamCannotHold) {
    // A lone name on an object line is accepted up to 239 bytes, and 240 is refused. An inherited
    // name, a property name and an identifier may reach 255. A dotted name counts in full, so "X."
    // plus 255 is refused.
    auto objectLine = [](const QByteArray& head) { return head + "\r\n  X = 1\r\nend\r\n"; };
    const QByteArray name239(239, 'C'), name240(240, 'C'), name255(255, 'C'), name256(256, 'C');
    const QByteArray accepted[] = {
        objectLine("object " + name239),
        objectLine("inherited " + name255),
        objectLine("object " + name255 + ": " + name239),
        objectLine("object A: " + name255 + " [2]"),
        objectLine("object caf\xC3\xA9"),
        "object A\r\n  " + name255 + " = " + name255 + "\r\nend\r\n",
    };
    // Each accepted text must survive binary to text and back to the same bytes, which proves the
    // renderer's output is always parseable.
    for (const QByteArray& text : accepted) {
        const QByteArray binary = ObjectTextToBinary(text);
        EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(binary)), binary)
            << text.left(40).toStdString();
    }
    struct Case {
        QByteArray text;
        const char* error;
    };
    const Case refused[] = {
        {objectLine("object " + name240), "Name too long on line 1"},
        {objectLine("object " + name256 + ": A"), "Name too long on line 1"},
        {objectLine("inherited " + name256), "Name too long on line 1"},
        {"object A\r\n  X." + name255 + " = 1\r\nend", "Name too long on line 2"},
        {"object A\r\n  X = " + name256 + "\r\nend", "Name too long on line 2"},
        {"object A\r\n  X = [a, " + name256 + "]\r\nend", "Name too long on line 2"},
        {objectLine("object A\xBD\xBC"), "Invalid character in name on line 1"},
        // A fuzzer's find: a mangled object line, 265 bytes of class name above and below 127.
        {QByteArray::fromBase64(
             "b2JqZWN0IEFHSUZlQ0NDvby8vLy8vLxDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0ND"
             "Q0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDjo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6O"
             "jo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo7x8fHx8fHx8fHx8fHx8fHx8fHx8fHx8fHx8fHx8fHx8fHx8fHx8fHx8fHx"
             "8fHx8fHx8fHx8fHx8fHx8fHx8fHx8fHx8fHxjo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6O"
             "jo6Ojo6Ojo6Ojo6Ojo6OjkNDQ0MgICBlbmQLLGQ="),
         "Name too long on line 1"},
    };
    // Each refused text must fail with exactly this message and line.
    for (const Case& c : refused)
        EXPECT_EQ(ErrorOf(c.text, true).toStdString(), c.error) << c.text.left(40).toStdString();
}

} // namespace
