#include "barcode/symbologies/code128.h"

namespace strellis::barcode {

namespace code128 {

namespace {
// ISO/IEC 15417 symbol characters 0..105 (bar, space, bar, space, bar, space).
constexpr const char* kPatterns[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
} // namespace

const char* PatternWidths(int value) {
    if (value == kStop)
        return "2331112";
    return value >= 0 && value < 106 ? kPatterns[value] : "";
}

QString Pattern(int value) {
    return QString::fromLatin1(PatternWidths(value));
}

int CheckValue(const QVector<int>& values) {
    if (values.isEmpty())
        return 0;
    int sum = values.first();
    for (int i = 1; i < values.size(); ++i)
        sum += values[i] * i;
    return sum % 103;
}

} // namespace code128

using namespace code128;

namespace {

bool IsDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

bool IsControl(char16_t c) {
    return c < 32 || c == kNul;
}

bool IsFnc(char16_t c) {
    return (c >= kFnc1Char && c <= kFnc4Char) || c == kGs1Fnc1;
}

// Function character value in set A (`inA`) or B, or -1.
int FncValue(char16_t c, bool inA) {
    switch (c) {
    case kFnc1Char:
    case kGs1Fnc1:
        return kFnc1;
    case kFnc2Char:
        return kFnc2;
    case kFnc3Char:
        return kFnc3;
    case kFnc4Char:
        return inA ? kCodeA : kCodeB;
    default:
        return -1;
    }
}

// Value of a character in set A, or -1.
int ValueA(char16_t c) {
    if (c >= 32 && c <= 95)
        return c - 32;
    if (c < 32)
        return c + 64;
    if (c == kNul)
        return 64;
    return FncValue(c, true);
}

// Value of a character in set B, or -1.
int ValueB(char16_t c) {
    if (c >= 32 && c <= 127)
        return c - 32;
    return FncValue(c, false);
}

// Characters 129..255 that carry no function meaning are written as FNC4 + (c - 128).
bool IsExtended(char16_t c) {
    return c > 128 && c <= 255 && !IsFnc(c) && !(c >= kSelectA && c <= kSelectC);
}

int CountDigits(const QString& text, int from) {
    int n = 0;
    while (from + n < text.size() && IsDigit(text[from + n]))
        ++n;
    return n;
}

} // namespace

TCode128::TCode128() {
    AddChecksum = true;
    CodeRegex = QStringLiteral("^[\\x01-\\x7f\\xC9-\\xCB]*$");
}

namespace {
// Whether every character of `text` passes `keep`.
template <typename Keep> bool AllKept(const QString& text, Keep keep) {
    for (QChar ch : text)
        if (!keep(ch))
            return false;
    return true;
}
} // namespace

QString TCode128::GetValidCode(const QString& code) {
    // Data that is valid as it stands is kept without copying.
    switch (CodeSet) {
    case c128CodeA:
        if (!code.isEmpty() && AllKept(code, [](QChar ch) { return ch.unicode() <= 95; }))
            return code;
        break;
    case c128CodeB:
        if (!code.isEmpty() &&
            AllKept(code, [](QChar ch) { return ch.unicode() >= 32 && ch.unicode() <= 127; }))
            return code;
        break;
    case c128CodeC:
        if (code.size() % 2 == 0 && AllKept(code, IsDigit))
            return code;
        break;
    default:
        if (!code.isEmpty() && AllKept(code, [](QChar ch) { return ch.unicode() <= 255; }))
            return code;
        break;
    }
    QString result;
    result.reserve(code.size() + 1);
    switch (CodeSet) {
    case c128CodeA:
        for (QChar ch : code)
            if (ch.unicode() <= 95)
                result += ch;
        break;
    case c128CodeB:
        for (QChar ch : code)
            if (ch.unicode() >= 32 && ch.unicode() <= 127)
                result += ch;
        break;
    case c128CodeC:
        for (QChar ch : code)
            if (IsDigit(ch))
                result += ch;
        if (result.size() % 2 == 1)
            result.prepend(QLatin1Char('0'));
        return result;
    default:
        // ASCII, NUL, the function characters, the code-set selectors and the other Latin-1
        // characters (written with FNC4).
        for (QChar ch : code)
            if (ch.unicode() <= 255)
                result += ch;
        break;
    }
    if (result.isEmpty())
        result = QStringLiteral("0");
    return result;
}

QVector<int> TCode128::ForcedValues(const QString& text, TCode128CodeSet codeSet, bool* complete) {
    QVector<int> values;
    bool ok = !text.isEmpty();
    if (codeSet == c128CodeC) {
        values.reserve(text.size() / 2 + 3);
        values.append(kStartC);
        for (int i = 0; i < text.size(); i += 2) {
            if (i + 1 < text.size() && IsDigit(text[i]) && IsDigit(text[i + 1])) {
                values.append((text[i].unicode() - '0') * 10 + (text[i + 1].unicode() - '0'));
                continue;
            }
            const QString pair = text.mid(i, 2);
            bool number = false;
            const int v = pair.toInt(&number);
            if (!number || !IsDigit(pair[0])) {
                ok = false;
                continue;
            }
            values.append(v);
        }
    } else {
        const bool inA = codeSet == c128CodeA;
        values.reserve(text.size() + 3);
        values.append(inA ? kStartA : kStartB);
        for (QChar ch : text) {
            const int v = inA ? ValueA(ch.unicode()) : ValueB(ch.unicode());
            if (v < 0) {
                ok = false;
                continue;
            }
            values.append(v);
        }
    }
    if (complete)
        *complete = ok;
    return values;
}

QVector<int> TCode128::ExplicitValues(const QString& text) {
    QVector<int> values;
    values.reserve(text.size() + 3);
    const char16_t first = text[0].unicode();
    int set = first - kSelectA; // 0 A, 1 B, 2 C
    values.append(kStartA + set);
    for (int i = 1; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= kSelectA && c <= kSelectC) {
            const int next = c - kSelectA;
            if (next != set)
                values.append(next == 0 ? kCodeA : next == 1 ? kCodeB : kCodeC);
            set = next;
            continue;
        }
        if (set == 2) {
            if (c == kFnc1Char || c == kGs1Fnc1) {
                values.append(kFnc1);
            } else if (IsDigit(text[i]) && i + 1 < text.size() && IsDigit(text[i + 1])) {
                values.append((c - '0') * 10 + (text[i + 1].unicode() - '0'));
                ++i;
            }
            // Anything else cannot be written in set C and is left out.
            continue;
        }
        const int v = set == 0 ? ValueA(c) : ValueB(c);
        if (v >= 0)
            values.append(v);
    }
    return values;
}

QVector<int> TCode128::AutoValues(const QString& text) {
    QVector<int> values;
    const int n = static_cast<int>(text.size());
    // Start, data, check: one value per character unless shifts or FNC4 are needed.
    values.reserve(n + 8);
    enum Set { A, B, C } set;
    auto ch = [&](int i) { return i < n ? text[i].unicode() : char16_t(0xFFFF); };

    if (n > 3 && CountDigits(text, 0) >= 4) {
        set = C;
        values.append(kStartC);
    } else if (n > 0 && IsControl(ch(0))) {
        set = A;
        values.append(kStartA);
    } else if (n > 0 && IsExtended(ch(0)) && IsControl(ch(0) - 128)) {
        set = A;
        values.append(kStartA);
    } else {
        set = B;
        values.append(kStartB);
    }

    auto needsA = [&](int i) { return i < n && IsControl(ch(i)); };
    int p = 0;
    while (p < n) {
        const char16_t c = ch(p);
        if (set == C) {
            if (c == kFnc1Char || c == kGs1Fnc1) {
                values.append(kFnc1);
                ++p;
            } else if (IsDigit(text[p]) && p + 1 < n && IsDigit(text[p + 1])) {
                values.append((c - '0') * 10 + (ch(p + 1) - '0'));
                p += 2;
            } else {
                const bool toA = IsControl(c) || (IsExtended(c) && IsControl(c - 128));
                values.append(toA ? kCodeA : kCodeB);
                set = toA ? A : B;
            }
            continue;
        }
        const int digits = CountDigits(text, p);
        if (digits >= 4) {
            if (digits % 2 == 1) {
                values.append(set == A ? ValueA(c) : ValueB(c));
                ++p;
            }
            values.append(kCodeC);
            set = C;
            continue;
        }
        // Extended characters: FNC4, then the character less 128 in a set that has it.
        char16_t base = c;
        bool extended = false;
        if (IsExtended(c)) {
            extended = true;
            base = c - 128;
        }
        if (set == A && base >= 96 && base <= 127) {
            const bool nextNeedsB = p + 1 < n && !needsA(p + 1);
            if (nextNeedsB || p + 1 >= n) {
                values.append(kCodeB);
                set = B;
                if (extended)
                    values.append(kCodeB); // FNC4 in B
                values.append(base - 32);
            } else {
                if (extended)
                    values.append(kCodeA); // FNC4 in A
                values.append(kShift);
                values.append(base - 32);
            }
            ++p;
            continue;
        }
        if (set == B && IsControl(base)) {
            const int valueA = base == kNul ? 64 : base + 64;
            if (needsA(p + 1)) {
                values.append(kCodeA);
                set = A;
                if (extended)
                    values.append(kCodeA);
                values.append(valueA);
            } else {
                if (extended)
                    values.append(kCodeB);
                values.append(kShift);
                values.append(valueA);
            }
            ++p;
            continue;
        }
        if (extended)
            values.append(set == A ? kCodeA : kCodeB);
        const int v = set == A ? ValueA(base) : ValueB(base);
        if (v >= 0)
            values.append(v);
        ++p;
    }
    return values;
}

void TCode128::DrawValues(QVector<int> values, bool addCheck) {
    if (addCheck)
        values.append(CheckValue(values));
    Values = std::move(values);
    // Three dark bars per symbol character, four in the stop.
    Bars.BarList.reserve(Bars.BarList.size() + 3 * Values.size() + 4);
    for (int v : std::as_const(Values))
        AddModules(PatternWidths(v));
    AddModules(PatternWidths(kStop));
}

QString TCode128::ReadableText(const QString& text) const {
    if (AllKept(text, [](QChar ch) { return ch.unicode() < kSelectA || ch.unicode() > kSelectC; }))
        return text;
    QString result;
    for (QChar ch : text)
        if (ch.unicode() < kSelectA || ch.unicode() > kSelectC)
            result += ch;
    return result;
}

void TCode128::Encode() {
    const QString& text = RealEncodingCode;
    QVector<int> values;
    bool withCheck = true;
    if (CodeSet == c128Auto) {
        const char16_t first = text.isEmpty() ? 0 : text[0].unicode();
        if (text.size() > 1 && first >= kSelectA && first <= kSelectC)
            values = ExplicitValues(text);
        else
            values = AutoValues(text);
    } else {
        // A value that cannot be found leaves the check character out.
        values = ForcedValues(text, CodeSet, &withCheck);
    }
    DrawValues(std::move(values), withCheck);
    HumanReadableText = ReadableText(text);
}

} // namespace strellis::barcode
