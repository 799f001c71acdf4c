#include "model/stream/text_form.h"

#include "model/stream/binary_reader.h"
#include "model/stream/binary_writer.h"
#include "model/stream/stream_error.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace strellis::stream {

namespace {

const QByteArray kLineBreak("\r\n");
const QByteArray kBom("\xEF\xBB\xBF");

bool IsAscii(const QByteArray& bytes) {
    for (const char byte : bytes)
        if (std::uint8_t(byte) >= 0x80)
            return false;
    return true;
}

// Exponent notation of a digit string d1 d2 ... with decimal exponent e: "d1.d2...E+e",
// trailing zeros dropped.
QByteArray ExponentText(bool negative, QByteArray digits, int exponent) {
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QByteArray text = negative ? "-" : "";
    text += digits.left(1);
    if (digits.size() > 1)
        text += "." + digits.mid(1);
    text += "E" + QByteArray(exponent < 0 ? "-" : "+") + QByteArray::number(std::abs(exponent));
    return text;
}

// Shortest general form of a value that reads back as the same float (digits 9) or double
// (digits 17): plain decimal for exponents -5..14, else "1.5E-7".
template <typename T> QByteArray ShortestGeneral(T value, int maxDigits) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, double(value));
        if (T(std::strtod(buffer, nullptr)) == value || digits == maxDigits)
            break;
    }
    // buffer holds "-d.ddde+XX"
    const QByteArray text(buffer);
    const qsizetype ePos = text.indexOf('e');
    const bool negative = text.startsWith('-');
    QByteArray digits = text.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.replace(".", "");
    const int exponent = text.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    if (exponent < -5 || exponent >= 15)
        return ExponentText(negative, digits, exponent);
    QByteArray result = negative ? "-" : "";
    if (exponent < 0) {
        result += "0." + QByteArray(-exponent - 1, '0') + digits;
    } else {
        if (digits.size() <= exponent + 1)
            digits += QByteArray(exponent + 1 - digits.size(), '0');
        result += digits.left(exponent + 1);
        if (digits.size() > exponent + 1)
            result += "." + digits.mid(exponent + 1);
    }
    return result;
}

QByteArray CurrencyText(std::int64_t scaled) {
    const bool negative = scaled < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(scaled) : std::uint64_t(scaled);
    QByteArray text = negative ? "-" : "";
    text += QByteArray::number(qulonglong(magnitude / 10000));
    QByteArray fraction = QByteArray::number(qulonglong(magnitude % 10000)).rightJustified(4, '0');
    while (fraction.endsWith('0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += "." + fraction;
    return text;
}

class TBinaryToText {
public:
    explicit TBinaryToText(const QByteArray& binary) : FReader(binary) {}

    QByteArray Convert() {
        FReader.ReadSignature();
        ConvertObject(0);
        return FNeedBom ? kBom + FOut : FOut;
    }

private:
    void Indent(int level) { FOut += QByteArray(2 * level, ' '); }
    void NewLine(int level) {
        FOut += kLineBreak;
        Indent(level);
    }
    // Names and identifiers go out as they are; any non-ASCII one calls for the byte-order
    // mark.
    void WriteName(const QByteArray& utf8) {
        if (!IsAscii(utf8))
            FNeedBom = true;
        FOut += utf8;
    }

    void ConvertObject(int level) {
        if (level > kMaxNesting)
            ThrowStreamError(kInvalidStreamFormat);
        std::uint8_t flags;
        std::int64_t childPos;
        FReader.ReadPrefix(flags, childPos);
        const QByteArray className = FReader.ReadShortString();
        const QByteArray objectName = FReader.ReadShortString();
        Indent(level);
        if (flags & ffInherited)
            FOut += "inherited ";
        else if (flags & ffInline)
            FOut += "inline ";
        else
            FOut += "object ";
        if (!objectName.isEmpty()) {
            WriteName(objectName);
            FOut += ": ";
        }
        WriteName(className);
        if (flags & ffChildPos)
            FOut += " [" + QByteArray::number(qlonglong(childPos)) + "]";
        FOut += kLineBreak;
        while (!FReader.EndOfList())
            ConvertProperty(level + 1);
        FReader.ReadListEnd();
        while (!FReader.EndOfList())
            ConvertObject(level + 1);
        FReader.ReadListEnd();
        Indent(level);
        FOut += "end" + kLineBreak;
    }

    void ConvertProperty(int level) {
        Indent(level);
        WriteName(FReader.ReadShortString());
        FOut += " = ";
        ConvertValue(level, 0);
        FOut += kLineBreak;
    }

    // Quoted runs of printable ASCII and "#" escapes; 64 characters per line when long.
    void ConvertString(const QString& text, int level) {
        const qsizetype length = text.size();
        if (length == 0) {
            FOut += "''";
            return;
        }
        auto plain = [](char16_t ch) { return ch >= 32 && ch != u'\'' && ch <= 127; };
        const int lineLevel = level + 1;
        if (length > 64)
            NewLine(lineLevel);
        qsizetype i = 0;
        qsizetype lineStart = 0;
        while (i < length) {
            bool lineFull = false;
            if (plain(text[i].unicode())) {
                const qsizetype runStart = i;
                do
                    ++i;
                while (i < length && plain(text[i].unicode()) && i - lineStart < 64);
                lineFull = i - lineStart >= 64;
                FOut += '\'';
                FOut += text.mid(runStart, i - runStart).toLatin1();
                FOut += '\'';
            } else {
                FOut += '#' + QByteArray::number(text[i].unicode());
                ++i;
                lineFull = i - lineStart >= 64;
            }
            if (lineFull && i < length) {
                FOut += " +";
                NewLine(lineLevel);
                lineStart = i;
            }
        }
    }

    void ConvertBinary(int level) {
        const std::int32_t size = FReader.ReadInt32LE();
        const QByteArray data = FReader.ReadBytes(size);
        FOut += '{';
        const bool multiLine = data.size() > 31;
        for (qsizetype start = 0; start < data.size(); start += 32) {
            if (multiLine)
                NewLine(level + 1);
            FOut += data.mid(start, 32).toHex().toUpper();
        }
        FOut += '}';
    }

    void ConvertValue(int level, int depth) {
        if (depth > kMaxNesting)
            ThrowStreamError(kInvalidStreamFormat);
        const TValueType type = FReader.ReadValue();
        switch (type) {
        case vaNull:
            FOut += "Null";
            break;
        case vaList:
            FOut += '(';
            while (!FReader.EndOfList()) {
                NewLine(level + 1);
                ConvertValue(level + 1, depth + 1);
            }
            FReader.ReadListEnd();
            FOut += ')';
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            FOut += QByteArray::number(qlonglong(FReader.ReadIntegerPayload(type)));
            break;
        case vaExtended:
        case vaDouble:
            FOut += FormatExtendedText(FReader.ReadFloatPayload(type));
            break;
        case vaSingle:
            FOut += ShortestGeneral(float(FReader.ReadFloatPayload(type)), 9) + "s";
            break;
        case vaCurrency:
            FOut += CurrencyText(FReader.ReadInt64LE()) + "c";
            break;
        case vaDate:
            FOut += ShortestGeneral(double(FReader.ReadFloatPayload(type)), 17) + "d";
            break;
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            ConvertString(FReader.ReadStringPayload(type), level);
            break;
        case vaIdent:
            WriteName(FReader.ReadShortString());
            break;
        case vaFalse:
            FOut += "False";
            break;
        case vaTrue:
            FOut += "True";
            break;
        case vaNil:
            FOut += "nil";
            break;
        case vaBinary:
            ConvertBinary(level);
            break;
        case vaSet: {
            FOut += '[';
            bool first = true;
            for (;;) {
                const QByteArray member = FReader.ReadShortString();
                if (member.isEmpty())
                    break;
                if (!first)
                    FOut += ", ";
                first = false;
                WriteName(member);
            }
            FOut += ']';
            break;
        }
        case vaCollection:
            FOut += '<';
            while (!FReader.EndOfList()) {
                NewLine(level + 1);
                FOut += "item";
                const TValueType next = FReader.NextValue();
                if (next == vaInt8 || next == vaInt16 || next == vaInt32 || next == vaInt64)
                    FOut += " [" + QByteArray::number(qlonglong(FReader.ReadInt64())) + "]";
                if (FReader.ReadValue() != vaList)
                    ThrowStreamError(kInvalidStreamFormat);
                FOut += kLineBreak;
                while (!FReader.EndOfList()) {
                    Indent(level + 2);
                    WriteName(FReader.ReadShortString());
                    FOut += " = ";
                    ConvertValue(level + 2, depth + 1);
                    FOut += kLineBreak;
                }
                FReader.ReadListEnd();
                Indent(level + 1);
                FOut += "end";
            }
            FReader.ReadListEnd();
            FOut += '>';
            break;
        }
    }

    TBinaryReader FReader;
    QByteArray FOut;
    bool FNeedBom = false;
};

// ---------------------------------------------------------------------------------------------
// Text to binary.

enum TTokenKind { tkEOF, tkSymbol, tkIdent, tkString, tkInteger, tkFloat };

class TTextToBinary {
public:
    explicit TTextToBinary(const QByteArray& text) : FText(text), FWriter(FOut) {
        if (FText.startsWith(kBom))
            FPos = 3;
    }

    QByteArray Convert() {
        NextToken();
        if (!IsObjectWord())
            ThrowStreamError(kInvalidStreamFormat);
        FWriter.WriteSignature();
        ConvertObject(0);
        return FOut;
    }

private:
    [[noreturn]] void Error(const QString& message) const {
        ThrowStreamError(QStringLiteral("%1 on line %2").arg(message).arg(FTokenLine));
    }
    [[noreturn]] void Expected(const char* what) const {
        Error(QStringLiteral("'%1' expected").arg(QLatin1String(what)));
    }

    char Peek(qsizetype offset = 0) const {
        return FPos + offset < FText.size() ? FText[FPos + offset] : '\0';
    }
    static bool IsIdentStart(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
               std::uint8_t(c) >= 0x80;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsHexDigit(char c) {
        return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }
    static std::uint32_t HexValue(char c) {
        return IsDigit(c) ? std::uint32_t(c - '0') : std::uint32_t((c | 0x20) - 'a' + 10);
    }

    void SkipBlanks() {
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == '\n')
                ++FLine;
            else if (!(c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'))
                return;
            ++FPos;
        }
    }

    void NextToken() {
        SkipBlanks();
        FTokenLine = FLine;
        FTokenText.clear();
        if (FPos >= FText.size()) {
            FToken = tkEOF;
            return;
        }
        const char c = FText[FPos];
        if (IsIdentStart(c)) {
            const qsizetype start = FPos;
            while (FPos < FText.size() && (IsIdentStart(FText[FPos]) || IsDigit(FText[FPos])))
                ++FPos;
            FTokenText = FText.mid(start, FPos - start);
            FToken = tkIdent;
        } else if (c == '\'' || c == '#') {
            ScanString();
        } else if (IsDigit(c) || c == '$' || (c == '-' && (IsDigit(Peek(1)) || Peek(1) == '$'))) {
            ScanNumber();
        } else {
            ++FPos;
            FTokenText = QByteArray(1, c);
            FToken = tkSymbol;
        }
    }

    // Quoted runs ('' inside stands for one quote) and #code escapes, side by side.
    void ScanString() {
        FTokenString.clear();
        for (;;) {
            const char c = Peek();
            if (c == '\'') {
                ++FPos;
                QByteArray run;
                for (;;) {
                    if (FPos >= FText.size() || FText[FPos] == '\r' || FText[FPos] == '\n')
                        Error(QStringLiteral("Unterminated string"));
                    const char d = FText[FPos++];
                    if (d == '\'') {
                        if (Peek() != '\'')
                            break;
                        ++FPos;
                    }
                    run += d;
                }
                FTokenString += QString::fromUtf8(run);
            } else if (c == '#') {
                ++FPos;
                std::uint32_t code = 0;
                bool any = false;
                if (Peek() == '$') {
                    ++FPos;
                    while (IsHexDigit(Peek())) {
                        code = code * 16 + HexValue(Peek());
                        ++FPos;
                        any = true;
                        if (code > 0xFFFF)
                            Error(QStringLiteral("Invalid string constant"));
                    }
                } else {
                    while (IsDigit(Peek())) {
                        code = code * 10 + std::uint32_t(Peek() - '0');
                        ++FPos;
                        any = true;
                        if (code > 0xFFFF)
                            Error(QStringLiteral("Invalid string constant"));
                    }
                }
                if (!any)
                    Error(QStringLiteral("Invalid string constant"));
                FTokenString += QChar(char16_t(code));
            } else {
                break;
            }
        }
        FToken = tkString;
    }

    void ScanNumber() {
        const qsizetype start = FPos;
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            ++FPos;
        }
        if (Peek() == '$') {
            ++FPos;
            const qsizetype digitsStart = FPos;
            while (IsHexDigit(Peek()))
                ++FPos;
            bool ok = false;
            const qulonglong magnitude =
                FText.mid(digitsStart, FPos - digitsStart).toULongLong(&ok, 16);
            if (!ok)
                Error(QStringLiteral("Invalid integer value"));
            FTokenInteger = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
            FToken = tkInteger;
            return;
        }
        bool isFloat = false;
        while (IsDigit(Peek()))
            ++FPos;
        if (Peek() == '.' && IsDigit(Peek(1))) {
            isFloat = true;
            ++FPos;
            while (IsDigit(Peek()))
                ++FPos;
        }
        if ((Peek() == 'e' || Peek() == 'E') &&
            (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
            isFloat = true;
            FPos += 2;
            while (IsDigit(Peek()))
                ++FPos;
        }
        FTokenText = FText.mid(start, FPos - start);
        FFloatSuffix = '\0';
        const char suffix = Peek();
        if (suffix == 's' || suffix == 'S' || suffix == 'c' || suffix == 'C' || suffix == 'd' ||
            suffix == 'D') {
            FFloatSuffix = char(suffix | 0x20);
            ++FPos;
            isFloat = true;
        }
        if (isFloat) {
            FTokenFloat = std::strtold(FTokenText.constData(), nullptr);
            FToken = tkFloat;
            return;
        }
        bool ok = false;
        FTokenInteger = FTokenText.toLongLong(&ok);
        if (!ok)
            Error(QStringLiteral("Invalid integer value"));
        FToken = tkInteger;
    }

    bool IsSymbol(char c) const { return FToken == tkSymbol && FTokenText[0] == c; }
    bool IsWord(const char* word) const {
        return FToken == tkIdent && FTokenText.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool IsObjectWord() const {
        return IsWord("object") || IsWord("inherited") || IsWord("inline");
    }
    // Names are stored as short strings (a length byte and the UTF-8 bytes); longer names, or
    // bytes that are not UTF-8, could not be written back as the same text.
    static constexpr qsizetype kMaxNameBytes = 255;
    // A class name's length byte of 0xF0 or more would read back as an object prefix.
    static constexpr qsizetype kMaxClassNameBytes = 0xEF;

    void CheckName(const QByteArray& name, qsizetype maxBytes) const {
        if (name.size() > maxBytes)
            Error(QStringLiteral("Name too long"));
        if (!IsAscii(name) && QString::fromUtf8(name).toUtf8() != name)
            Error(QStringLiteral("Invalid character in name"));
    }
    QByteArray ExpectIdent(qsizetype maxBytes = kMaxNameBytes) {
        if (FToken != tkIdent)
            Error(QStringLiteral("Identifier expected"));
        const QByteArray text = FTokenText;
        CheckName(text, maxBytes);
        NextToken();
        return text;
    }
    void ExpectSymbol(char c) {
        if (!IsSymbol(c)) {
            const char text[2] = {c, '\0'};
            Expected(text);
        }
        NextToken();
    }
    std::int64_t ExpectInteger() {
        if (FToken != tkInteger)
            Error(QStringLiteral("Integer expected"));
        const std::int64_t value = FTokenInteger;
        NextToken();
        return value;
    }

    void ConvertObject(int depth) {
        if (depth > kMaxNesting)
            Error(QStringLiteral("Objects nested too deeply"));
        std::uint8_t flags = 0;
        if (IsWord("inherited"))
            flags |= ffInherited;
        else if (IsWord("inline"))
            flags |= ffInline;
        NextToken();
        QByteArray objectName;
        int classLine = FTokenLine;
        QByteArray className = ExpectIdent();
        if (IsSymbol(':')) {
            NextToken();
            objectName = className;
            classLine = FTokenLine;
            className = ExpectIdent();
        }
        std::int64_t childPos = 0;
        if (IsSymbol('[')) {
            NextToken();
            childPos = ExpectInteger();
            ExpectSymbol(']');
            flags |= ffChildPos;
        }
        if (flags == 0 && className.size() > kMaxClassNameBytes)
            ThrowStreamError(QStringLiteral("Name too long on line %1").arg(classLine));
        FWriter.WritePrefix(flags, childPos);
        FWriter.WriteShortString(className);
        FWriter.WriteShortString(objectName);
        while (!IsWord("end") && !IsObjectWord())
            ConvertProperty(depth);
        FWriter.WriteListEnd();
        while (!IsWord("end")) {
            if (!IsObjectWord())
                Expected("end");
            ConvertObject(depth + 1);
        }
        FWriter.WriteListEnd();
        NextToken();
    }

    void ConvertProperty(int depth) {
        QByteArray name = ExpectIdent();
        while (IsSymbol('.')) {
            NextToken();
            name += '.' + ExpectIdent();
        }
        CheckName(name, kMaxNameBytes);
        ExpectSymbol('=');
        FWriter.WriteShortString(name);
        ConvertValue(depth);
    }

    void ConvertBinary() {
        // The token after '{' has not been read: scan hex digits up to '}'.
        QByteArray digits;
        for (;;) {
            if (FPos >= FText.size())
                Expected("}");
            const char c = FText[FPos++];
            if (c == '}')
                break;
            if (c == '\n')
                ++FLine;
            else if (IsHexDigit(c))
                digits += c;
            else if (!(c == ' ' || c == '\t' || c == '\r'))
                Error(QStringLiteral("Invalid binary value"));
        }
        if (digits.size() % 2 != 0)
            Error(QStringLiteral("Invalid binary value"));
        FWriter.WriteBinary(QByteArray::fromHex(digits));
        NextToken();
    }

    void ConvertValue(int depth) {
        if (depth > kMaxNesting)
            Error(QStringLiteral("Values nested too deeply"));
        switch (FToken) {
        case tkInteger:
            FWriter.WriteInteger(FTokenInteger);
            NextToken();
            return;
        case tkFloat:
            switch (FFloatSuffix) {
            case 's':
                FWriter.WriteSingle(float(FTokenFloat));
                break;
            case 'c': {
                const long double scaled = std::nearbyint(FTokenFloat * 10000.0L);
                if (!(std::fabs(scaled) < 9.2e18L))
                    Error(QStringLiteral("Invalid property value"));
                FWriter.WriteCurrency(std::int64_t(scaled));
                break;
            }
            case 'd':
                FWriter.WriteDate(double(FTokenFloat));
                break;
            default:
                FWriter.WriteExtended(FTokenFloat);
            }
            NextToken();
            return;
        case tkString: {
            QString text = FTokenString;
            NextToken();
            while (IsSymbol('+')) {
                NextToken();
                if (FToken != tkString)
                    Error(QStringLiteral("String expected"));
                text += FTokenString;
                NextToken();
            }
            FWriter.WriteString(text);
            return;
        }
        case tkIdent:
            if (IsWord("False"))
                FWriter.WriteValue(vaFalse);
            else if (IsWord("True"))
                FWriter.WriteValue(vaTrue);
            else if (IsWord("nil"))
                FWriter.WriteValue(vaNil);
            else if (IsWord("Null"))
                FWriter.WriteValue(vaNull);
            else {
                CheckName(FTokenText, kMaxNameBytes);
                FWriter.WriteIdent(QString::fromUtf8(FTokenText));
            }
            NextToken();
            return;
        case tkSymbol:
            break;
        case tkEOF:
            Error(QStringLiteral("Invalid property value"));
        }
        const char symbol = FTokenText[0];
        if (symbol == '[') {
            NextToken();
            FWriter.WriteValue(vaSet);
            if (!IsSymbol(']')) {
                for (;;) {
                    const QByteArray member = ExpectIdent();
                    FWriter.WriteShortString(member);
                    if (!IsSymbol(','))
                        break;
                    NextToken();
                }
            }
            ExpectSymbol(']');
            FWriter.WriteShortString(QByteArray());
        } else if (symbol == '(') {
            NextToken();
            FWriter.WriteListBegin();
            while (!IsSymbol(')')) {
                if (FToken == tkEOF)
                    Expected(")");
                ConvertValue(depth + 1);
            }
            NextToken();
            FWriter.WriteListEnd();
        } else if (symbol == '{') {
            ConvertBinary();
        } else if (symbol == '<') {
            NextToken();
            FWriter.WriteValue(vaCollection);
            while (!IsSymbol('>')) {
                if (!IsWord("item"))
                    Expected("item");
                NextToken();
                if (IsSymbol('[')) {
                    NextToken();
                    FWriter.WriteInteger(ExpectInteger());
                    ExpectSymbol(']');
                }
                FWriter.WriteListBegin();
                while (!IsWord("end"))
                    ConvertProperty(depth + 1);
                FWriter.WriteListEnd();
                NextToken();
            }
            NextToken();
            FWriter.WriteListEnd();
        } else {
            Error(QStringLiteral("Invalid property value"));
        }
    }

    const QByteArray& FText;
    qsizetype FPos = 0;
    int FLine = 1;
    QByteArray FOut;
    TBinaryWriter FWriter;

    TTokenKind FToken = tkEOF;
    int FTokenLine = 1;
    QByteArray FTokenText;
    QString FTokenString;
    std::int64_t FTokenInteger = 0;
    long double FTokenFloat = 0;
    char FFloatSuffix = '\0';
};

} // namespace

QByteArray FormatExtendedText(long double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    const QByteArray zero = "0.000000000000000000";
    if (value == 0)
        return zero;
    char buffer[128];
    // 16 significant digits: "-d.ddddddddddddddde+XX".
    std::snprintf(buffer, sizeof buffer, "%.15Le", value);
    const QByteArray text(buffer);
    const bool negative = text.startsWith('-');
    const qsizetype ePos = text.indexOf('e');
    QByteArray digits = text.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.replace(".", "");
    const int exponent = text.mid(ePos + 1).toInt();
    if (exponent >= 16)
        return ExponentText(negative, digits, exponent);
    if (exponent < -3) {
        // Fewer than 16 significant digits fit in 18 decimals: round at the 18th.
        std::snprintf(buffer, sizeof buffer, "%.18Lf", value);
        QByteArray fixed(buffer);
        if (fixed.startsWith('-') && fixed.mid(1) == zero)
            return zero;
        return fixed;
    }
    QByteArray result = negative ? "-" : "";
    if (exponent >= 0) {
        result += digits.left(exponent + 1) + "." + digits.mid(exponent + 1);
    } else {
        result += "0." + QByteArray(-exponent - 1, '0') + digits;
    }
    const qsizetype decimals = result.size() - result.indexOf('.') - 1;
    result += QByteArray(18 - decimals, '0');
    return result;
}

QByteArray ObjectBinaryToText(const QByteArray& binary) {
    return TBinaryToText(binary).Convert();
}

QByteArray ObjectTextToBinary(const QByteArray& text) {
    return TTextToBinary(text).Convert();
}

} // namespace strellis::stream
