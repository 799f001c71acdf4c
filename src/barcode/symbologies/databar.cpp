/*
 * Turns data into GS1 DataBar symbols of six kinds and draws them as bars. Omnidirectional,
 * Stacked, Stacked Omnidirectional and Limited take a number from DataValue and split it into
 * character values. ElementWidthsInto turns each value into element widths by counting
 * combinations, a weighted checksum picks the finder or check patterns, and WidthSequence lays
 * everything out between guards while filling the LeftOuterWidths-style text fields. Expanded and
 * Expanded Stacked build a bit string in BinaryString, cut it into 12-bit characters plus a check
 * character in SymbolCharactersInto, and pair them around finders chosen from kFinderSequences.
 * Each Encode sets CurrentX, draws with DrawWidths, adds separator rows through DrawModuleRow for
 * stacked kinds and sets HumanReadableText last; character and weight tables are static locals
 * built on first use.
 */
#include "barcode/symbologies/databar.h"

#include "barcode/symbologies/code128.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace strellis::barcode {

namespace {

// Message of every BarcodeError raised here.
const QString kInvalid = QStringLiteral("Invalid code");
// Character code that stands for FNC1 in the data: IsFnc1 tests for it, the general-purpose field
// counts it as numeric, and ExpandedReadableText strips it.
constexpr ushort kFnc1 = 200;

// Binomial coefficient n choose r, 0 when r is negative or above n; ElementWidthsInto relies on
// that 0 for splits that cannot exist.
qint64 Combinations(int n, int r) {
    if (r < 0 || n < r)
        return 0;
    // Pascal's triangle for the sizes the symbols use, made once.
    constexpr int kRows = 40;
    // Built on the first call only; C++ runs a static local's initialiser once, even with
    // concurrent callers.
    static const auto table = [] {
        std::array<std::array<qint64, kRows>, kRows> t{};
        for (int i = 0; i < kRows; ++i) {
            t[i][0] = 1;
            // Pascal's rule, with t[i-1][i] taken as the zero above the diagonal; row 0 skips this
            // loop, so t[i-1] is never read with i equal to 0.
            for (int j = 1; j <= i; ++j)
                t[i][j] = t[i - 1][j - 1] + (j < i ? t[i - 1][j] : 0);
        }
        return t;
    }();
    if (n < kRows)
        return table[n][r];
    // For n of 40 or more the result after step k is C(n - r + k, k), so each division is exact.
    // Example C(5, 2): 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
    qint64 result = 1;
    for (int k = 1; k <= r; ++k)
        result = result * (n - r + k) / k;
    return result;
}

// Widths 0 to 9 become one digit each; any other width is written in full, so {1, 12} gives "112"
// and the text can be longer than the list.
QString DigitText(const QVector<int>& widths) {
    QString text;
    text.reserve(widths.size());
    for (int w : widths) {
        if (w >= 0 && w <= 9)
            text += QChar(u'0' + w);
        else
            text += QString::number(w);
    }
    return text;
}

// Takes its argument by value, so the caller's vector is left as it is.
QVector<int> Reversed(QVector<int> widths) {
    std::reverse(widths.begin(), widths.end());
    return widths;
}

// Gives odd[0], even[0], odd[1], even[1], ...; even needs at least as many entries as odd.
QVector<int> Interleave(const QVector<int>& odd, const QVector<int>& even) {
    QVector<int> widths;
    widths.reserve(2 * odd.size());
    for (int i = 0; i < odd.size(); ++i)
        widths << odd[i] << even[i];
    return widths;
}

// DataBar Omnidirectional character groups.
struct Group {
    // Sum is the first character value of the group; the value minus Sum is split as v / T and v %
    // T between the two halves; OddModules and EvenModules are the modules each half spans;
    // WidestOdd and WidestEven cap any one element.
    int Sum, T, OddModules, EvenModules, WidestOdd, WidestEven;
};
// Five outer groups, each 16 modules wide (12 + 4, 10 + 6, 8 + 8, 6 + 10, 4 + 12), values 0 to
// 2840.
const Group kOuter[5] = {{0, 1, 12, 4, 8, 1},
                         {161, 10, 10, 6, 6, 3},
                         {961, 34, 8, 8, 4, 5},
                         {2015, 70, 6, 10, 3, 6},
                         {2715, 126, 4, 12, 1, 8}};
// Four inner groups, each 15 modules wide (5 + 10, 7 + 8, 9 + 6, 11 + 4), values 0 to 1596.
const Group kInner[4] = {
    {0, 4, 5, 10, 2, 7}, {336, 20, 7, 8, 4, 5}, {1036, 48, 9, 6, 6, 3}, {1516, 81, 11, 4, 8, 1}};
// Last value of each group, one below the next group's Sum (160 = 161 - 1). The 2841 outer and
// 1597 inner values give 2841 × 1597 = 4537077 values per pair, the divisor in WidthSequence.
const int kOuterLimit[5] = {160, 960, 2014, 2714, 2840};
const int kInnerLimit[4] = {335, 1035, 1515, 1596};

// Nine finder patterns of 15 modules each; WidthSequence picks the left one by check / 9 and the
// right one by check % 9, so the check must stay within 0 to 80.
const int kFinders[9][5] = {{3, 8, 2, 1, 1}, {3, 5, 5, 1, 1}, {3, 3, 7, 1, 1},
                            {3, 1, 9, 1, 1}, {2, 7, 4, 1, 1}, {2, 5, 6, 1, 1},
                            {2, 3, 8, 1, 1}, {1, 5, 7, 1, 1}, {1, 3, 9, 1, 1}};
// Checksum weights for four characters of eight elements, read at 8 × character + element.
const int kWeights[32] = {1,  3,  9,  27, 2,  6,  18, 54, 4,  12, 36, 29, 8,  24, 72, 58,
                          16, 48, 65, 37, 32, 17, 51, 74, 64, 34, 23, 69, 49, 68, 46, 59};

// DataBar Limited character groups (T is the even combination count).
const Group kLimited[7] = {{0, 28, 17, 9, 6, 3},          {183064, 728, 13, 13, 5, 4},
                           {820064, 6454, 9, 17, 3, 6},   {1000776, 203, 15, 11, 5, 4},
                           {1491021, 2408, 11, 15, 4, 5}, {1979845, 1, 19, 7, 8, 1},
                           {1996939, 16632, 7, 19, 1, 8}};
// Limited checksum weights for two characters of 14 elements, read at 14 × character + element.
const int kLimitedWeights[28] = {1,  3,  9, 27, 81, 65, 17, 51, 64, 14, 42, 37, 22, 66,
                                 20, 60, 2, 6,  18, 54, 73, 41, 34, 13, 39, 28, 84, 74};
// The 89 check character patterns of DataBar Limited.
const char* const kLimitedChecks[89] = {
    "11111111113311", "11111111123211", "11111111133111", "11111112113211", "11111112123111",
    "11111113113111", "11111211113211", "11111211123111", "11111212113111", "11111311113111",
    "11121111113211", "11121111123111", "11121112113111", "11121211113111", "11131111113111",
    "12111111113211", "12111111123111", "12111112113111", "12111211113111", "12121111113111",
    "13111111113111", "11111111212311", "11111111222211", "11111111232111", "11111112212211",
    "11111112222111", "11111113212111", "11111211212211", "11111211222111", "11111212212111",
    "11111311212111", "11121111212211", "11121111222111", "11121112212111", "11121211212111",
    "11131111212111", "12111111212211", "12111111222111", "12111112212111", "12111211212111",
    "12121111212111", "13111111212111", "11111111311311", "11111111321211", "11111112311211",
    "11121111311211", "12111111311211", "11111121112311", "11111121122211", "11111121132111",
    "11111122112211", "11121121112211", "11121121122111", "11121122112111", "11121221112111",
    "11131121112111", "12111121112211", "12111121122111", "12121121112111", "11112111112311",
    "11112111122211", "11112111132111", "11112112112211", "11112112122111", "11112211112211",
    "12112111112211", "12112111122111", "12112112112111", "12112211112111", "12122111112111",
    "13112111112111", "11211111112311", "11211111122211", "11211111132111", "11211112112211",
    "11211112122111", "11211113112111", "11211211112211", "11211211122111", "11221111112211",
    "21111111122211", "21111111132111", "21111112112211", "21111112122111", "21111113112111",
    "21111211122111", "21111212112111", "21121111122111", "21111111221211",
};

// DataBar Expanded character groups.
const Group kExpanded[5] = {{0, 4, 12, 5, 7, 2},
                            {348, 20, 10, 7, 5, 4},
                            {1388, 52, 8, 9, 4, 5},
                            {2948, 104, 6, 11, 3, 6},
                            {3988, 204, 4, 13, 1, 8}};
// Last value of each Expanded group; 4095 is the largest 12-bit value, so every data character
// falls into a group.
const int kExpandedLimit[5] = {347, 1387, 2947, 3987, 4095};
// Finder patterns A-F; the reversed form is used for the second of each letter.
const int kExpandedFinders[6][5] = {{1, 8, 4, 1, 1}, {3, 6, 4, 1, 1}, {3, 4, 6, 1, 1},
                                    {3, 2, 8, 1, 1}, {2, 6, 5, 1, 1}, {2, 2, 9, 1, 1}};
// Finder sequences by number of pairs (2-11): 1-12 = A1, A2, B1, B2, ... F2.
const int kFinderSequences[10][11] = {{1, 2},
                                      {1, 4, 3},
                                      {1, 6, 3, 8},
                                      {1, 10, 3, 8, 5},
                                      {1, 10, 3, 8, 7, 12},
                                      {1, 10, 3, 8, 9, 12, 11},
                                      {1, 2, 3, 4, 5, 6, 7, 8},
                                      {1, 2, 3, 4, 5, 6, 7, 10, 9},
                                      {1, 2, 3, 4, 5, 6, 7, 10, 11, 12},
                                      {1, 2, 3, 4, 5, 8, 7, 10, 9, 12, 11}};

// Check weight of element j in weight row r: 3^(8r + j) mod 211.
int ExpandedWeight(int row, int element) {
    // 3^k mod 211, for every k a symbol can reach, made once.
    static const auto powers = [] {
        // 256 entries cover every k that SymbolCharactersInto asks for: its rows run from 0 to 22,
        // so k is at most 8 × 22 + 7 = 183.
        std::array<int, 256> result{};
        result[0] = 1;
        for (std::size_t k = 1; k < result.size(); ++k)
            result[k] = result[k - 1] * 3 % 211;
        return result;
    }();
    // Example: row 1, element 2 gives k = 10, and 3^10 = 59049 leaves 180 modulo 211.
    const int k = 8 * row + element;
    if (k >= 0 && k < static_cast<int>(powers.size()))
        return powers[k];
    // Gives the same powers for k past the table by repeated multiplication; a k of zero or less
    // returns 1.
    int weight = 1;
    for (int i = 0; i < k; ++i)
        weight = weight * 3 % 211;
    return weight;
}

// Bits as '0' and '1' characters (a symbol holds at most 252).
class BitString {
public:
    // Room for the 252 bits a symbol can hold, so appending does not reallocate.
    BitString() { Bits.reserve(256); }
    std::string Bits;
    // Appends the low `count` bits of value, most significant first: Add(5, 4) gives "0101". Bits
    // of value above `count` are dropped.
    void Add(int value, int count) {
        const std::size_t from = Bits.size();
        Bits.resize(from + static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            Bits[from + static_cast<std::size_t>(i)] = (value >> (count - 1 - i)) & 1 ? '1' : '0';
    }
    int Size() const { return static_cast<int>(Bits.size()); }
};

// Encodation mode of the general-purpose field; EncodeGeneral starts in Numeric and writes no
// latch for it.
enum class Mode { Numeric, Alpha, Iso };

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool IsFnc1(QChar c) {
    return c.unicode() == kFnc1;
}
bool IsUpper(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}
bool IsLower(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}
// Order matters: a character's index here is added to 58 in alphanumeric mode.
const QString kAlphaSymbols = QStringLiteral("*,-./");
// A character's index here is added to 232 in ISO mode; the 21 characters give 232 to 252.
const QString kIsoSymbols = QStringLiteral("!\"%&'()*+,-./:;<=>?_ ");

// Same characters as kAlphaSymbols, tested without a search.
bool IsAlphaSymbol(QChar c) {
    switch (c.unicode()) {
    case '*':
    case ',':
    case '-':
    case '.':
    case '/':
        return true;
    default:
        return false;
    }
}

// Same characters as kIsoSymbols, tested without a search.
bool IsIsoSymbol(QChar c) {
    switch (c.unicode()) {
    case '!':
    case '"':
    case '%':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '_':
    case ' ':
        return true;
    default:
        return false;
    }
}

// Bits a string of `bits` bits takes in the symbol: whole characters, three at least.
int SymbolBits(int bits) {
    // Rounds up to whole 12-bit characters, 36 bits at least: 20 bits give 36, and 40 give 48.
    return qMax(36, (bits + 11) / 12 * 12);
}

// Character classes of the general-purpose field; FNC1 counts as numeric.
enum class Kind { Numeric, Alpha, Iso, Invalid };

// The five alphanumeric symbols are also in the ISO set; testing Alpha first makes them Alpha.
Kind KindOf(QChar c) {
    if (IsDigit(c) || IsFnc1(c))
        return Kind::Numeric;
    if (IsUpper(c) || IsAlphaSymbol(c))
        return Kind::Alpha;
    if (IsLower(c) || IsIsoSymbol(c))
        return Kind::Iso;
    return Kind::Invalid;
}

// General-purpose field in numeric, alphanumeric and ISO/IEC 646 modes with the latch rules
// of the standard; returns the mode at the end.
Mode EncodeGeneral(const QString& text, BitString& out) {
    const int n = static_cast<int>(text.size());
    auto kind = [&](int i) { return KindOf(text[i]); };
    // The `count` characters from `from` exist and are all numeric (or alphanumeric).
    auto nextAre = [&](int from, int count, bool alphaToo) {
        // Running past the end counts as not all numeric.
        if (from + count > n)
            return false;
        for (int i = from; i < from + count; ++i)
            if (kind(i) != Kind::Numeric && !(alphaToo && kind(i) == Kind::Alpha))
                return false;
        return true;
    };
    // From `from` to the end there are 4 or 5 characters, all numeric.
    auto numericToEnd = [&](int from) {
        return n - from >= 4 && n - from <= 5 && nextAre(from, n - from, false);
    };
    // None of the next ten characters (or up to the end) needs ISO/IEC 646.
    auto noIsoAhead = [&](int from) {
        // Looks at positions from to from + 9 and stops early at the end of the text.
        for (int i = from; i < n && i < from + 10; ++i)
            if (kind(i) == Kind::Iso)
                return false;
        return true;
    };
    Mode mode = Mode::Numeric;
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        // Any character outside the three classes aborts the whole encoding.
        if (kind(i) == Kind::Invalid)
            throw BarcodeError(kInvalid);
        switch (mode) {
        case Mode::Numeric:
            // Two or more characters remain, so a pair is possible.
            if (i < n - 1) {
                // A pair needs two numeric characters; otherwise 0000 latches to alphanumeric and
                // the same character is looked at again in the new mode.
                if (kind(i) != Kind::Numeric || kind(i + 1) != Kind::Numeric) {
                    out.Add(0, 4); // latch to alphanumeric
                    mode = Mode::Alpha;
                } else {
                    // FNC1 stands for digit value 10 in a pair.
                    const int d1 = IsFnc1(c) ? 10 : c.unicode() - '0';
                    const int d2 = IsFnc1(text[i + 1]) ? 10 : text[i + 1].unicode() - '0';
                    // 11 × d1 + d2 + 8 in seven bits: "12" gives 11 + 2 + 8 = 21, written 0010101.
                    out.Add(11 * d1 + d2 + 8, 7);
                    i += 2;
                }
            } else if (kind(i) != Kind::Numeric) {
                out.Add(0, 4);
                mode = Mode::Alpha;
            } else {
                // A last single digit takes four bits when four to six bits remain in the
                // symbol, otherwise it is paired with FNC1.
                const int d = c.unicode() - '0';
                // Example: with 30 bits written, SymbolBits(34) is 36 and 6 bits remain, so the
                // digit takes four bits as d + 1; with 26 written, 10 remain and the digit is
                // paired with FNC1 as 11d + 18.
                if (SymbolBits(out.Size() + 4) - out.Size() < 7)
                    out.Add(d + 1, 4);
                else
                    out.Add(11 * d + 10 + 8, 7);
                ++i;
            }
            break;
        case Mode::Alpha:
            if (IsFnc1(c)) {
                out.Add(15, 5); // FNC1 also returns to numeric mode
                mode = Mode::Numeric;
                ++i;
            } else if (kind(i) == Kind::Iso) {
                out.Add(4, 5); // latch to ISO/IEC 646
                mode = Mode::Iso;
            } else if (nextAre(i, 6, false) || numericToEnd(i)) {
                out.Add(0, 3); // latch to numeric
                mode = Mode::Numeric;
            } else if (IsDigit(c)) {
                // Digits take five bits as d + 5, giving 5 to 14.
                out.Add(c.unicode() - '0' + 5, 5);
                ++i;
            } else if (IsUpper(c)) {
                // Capitals take six bits, 32 to 57.
                out.Add(32 + c.unicode() - 'A', 6);
                ++i;
            } else {
                // The five symbols take 58 to 62 in six bits.
                out.Add(58 + static_cast<int>(kAlphaSymbols.indexOf(c)), 6);
                ++i;
            }
            break;
        case Mode::Iso:
            if (IsFnc1(c)) {
                out.Add(15, 5);
                mode = Mode::Numeric;
                ++i;
            } else if (noIsoAhead(i) && nextAre(i, 4, false)) {
                out.Add(0, 3);
                mode = Mode::Numeric;
            } else if (noIsoAhead(i) && nextAre(i, 5, true)) {
                out.Add(4, 5); // latch to alphanumeric
                mode = Mode::Alpha;
            } else if (IsDigit(c)) {
                out.Add(c.unicode() - '0' + 5, 5);
                ++i;
            } else if (IsUpper(c)) {
                // Capitals take 64 to 89 and lowercase letters 90 to 115, seven bits each.
                out.Add(64 + c.unicode() - 'A', 7);
                ++i;
            } else if (IsLower(c)) {
                out.Add(90 + c.unicode() - 'a', 7);
                ++i;
            } else {
                // Symbols take 232 to 252 in eight bits.
                out.Add(232 + static_cast<int>(kIsoSymbols.indexOf(c)), 8);
                ++i;
            }
            break;
        }
    }
    // BinaryString picks its padding from this final mode.
    return mode;
}

// An empty view does not count as all digits.
bool AllDigits(QStringView text) {
    for (QChar c : text)
        if (!IsDigit(c))
            return false;
    return !text.isEmpty();
}

// Callers pass only runs they have checked to be digits.
int Number(QStringView digits) {
    return digits.toInt();
}

// The 12 GTIN digits after the indicator digit, without the check digit, in 40 bits.
void AddCompressedGtin(const QString& gtin14, BitString& out) {
    // Three digits at a time (the caller has checked they are all digits).
    for (int g = 0; g < 4; ++g) {
        // The groups cover GTIN positions 1-3, 4-6, 7-9 and 10-12, leaving out the indicator at 0
        // and the check digit at 13. Example: "123" becomes 123, written 0001111011.
        int value = 0;
        for (int i = 1 + 3 * g; i < 4 + 3 * g; ++i)
            value = 10 * value + (gtin14[i].unicode() - '0');
        out.Add(value, 10);
    }
}

// Separator next to a DataBar Stacked Omnidirectional row: its complement, with alternating
// modules over the light parts of the finder pattern (modules `from` to `from` + 12) and the
// first and last four modules light.
QVector<int> FinderSeparator(const QVector<int>& row, int from) {
    const int n = static_cast<int>(row.size());
    QVector<int> separator(n, 0);
    // Starts from the complement of the row.
    for (int x = 0; x < n; ++x)
        separator[x] = 1 - row[x];
    // Over the 13 modules from `from`, a dark row module gives a light separator module. A light
    // one gives a dark module unless the module before is light in the row and dark in the
    // separator, so light runs alternate. Example: three light modules after a dark one give 1, 0,
    // 1.
    for (int x = from; x <= from + 12 && x < n; ++x) {
        if (row[x])
            separator[x] = 0;
        else
            separator[x] = x > 0 && !row[x - 1] && separator[x - 1] ? 0 : 1;
    }
    // The four modules at each end stay light whatever the row holds.
    for (int x = 0; x < 4 && x < n; ++x) {
        separator[x] = 0;
        separator[n - 1 - x] = 0;
    }
    return separator;
}

QString ExpandedReadableText(QString formatted) {
    // Removing FNC1 runs the element strings together, and only the first two characters get
    // parentheses: "0112345" gives "(01)12345".
    formatted.remove(QChar(kFnc1));
    const QStringView text(formatted);
    QString result;
    result.reserve(text.size() + 2);
    result += QLatin1Char('(');
    result += text.left(2);
    result += QLatin1Char(')');
    result += text.mid(2);
    return result;
}

} // namespace

// ---------------------------------------------------------------- DataBar Omnidirectional

TRss14::TRss14() = default;

QString TRss14::GetValidCode(const QString& code) {
    // A leading "(01)" names the only element these symbols carry.
    QString text = code.trimmed();
    // Only a leading "(01)" is removed, after trimming; the base class then checks the rest.
    if (text.startsWith(QStringLiteral("(01)")))
        text = text.mid(4);
    return TAbstractBarcode::GetValidCode(text);
}

quint64 TRss14::DataValue() const {
    QString digits = RealEncodingCode;
    // A full GTIN-14 with a correct check digit is taken without its check digit; any other
    // data longer than 13 digits does not fit these symbols.
    if (digits.size() == 14 && CheckDigitGS1Mod10(digits.left(13)) == digits[13].unicode() - '0')
        digits = digits.left(13);
    // Thirteen digits keep the value below 10^13, under 4537077², so both pair values in
    // WidthSequence fit the character ranges.
    if (digits.size() > 13)
        throw BarcodeError(kInvalid);
    return digits.toULongLong();
}

QString TRss14::GtinText() const {
    // "(01)", the value as 13 digits with leading zeros, the GS1 check digit.
    QString text(18, Qt::Uninitialized);
    QChar* out = text.data();
    const char16_t prefix[] = u"(01)";
    std::copy(prefix, prefix + 4, out);
    quint64 value = DataValue();
    int sum = 0;
    // Positions 16 down to 4 take the 13 digits right to left with weights 3, 1, 3, ..., the
    // rightmost digit weighing 3. Example: value 1 gives sum 3 and check digit 7, so
    // "(01)00000000000017".
    for (int i = 16, weight = 3; i >= 4; --i, weight = 4 - weight) {
        const int digit = static_cast<int>(value % 10);
        value /= 10;
        out[i] = QChar(u'0' + digit);
        sum += digit * weight;
    }
    // The check digit brings the weighted sum up to a multiple of 10; a sum ending in 0 gives 0.
    out[17] = QChar(u'0' + (10 - sum % 10) % 10);
    return text;
}

namespace {

// TRss14::ElementWidths into `widths` (`elements` entries).
void ElementWidthsInto(int value, int modules, int elements, int maxWidth, bool noNarrow,
                       int* widths) {
    // Bit `bar` is set while that element is tried at width 1 and cleared once it grows, so a
    // nonzero mask means some element so far is one module wide.
    int narrowMask = 0;
    int bar = 0;
    // Every element but the last is chosen in turn; the last takes whatever modules remain.
    for (; bar < elements - 1; ++bar) {
        int width = 1;
        qint64 subValue = 0;
        narrowMask |= 1 << bar;
        while (true) {
            // Ways the remaining elements, each at least one module, can fill what is left if this
            // element takes `width` modules.
            subValue = Combinations(modules - width - 1, elements - bar - 2);
            // Without noNarrow and with no narrow element so far, splits in which every remaining
            // element is two modules or more are dropped, so one element ends up one module wide.
            if (!noNarrow && !narrowMask &&
                modules - width - (elements - bar - 1) >= elements - bar - 1)
                subValue -= Combinations(modules - width - (elements - bar), elements - bar - 2);
            // Splits in which a remaining element would exceed maxWidth are removed; with one
            // element left, that is at most a single split.
            if (elements - bar - 1 > 1) {
                qint64 less = 0;
                for (int widest = modules - width - (elements - bar - 2); widest > maxWidth;
                     --widest)
                    less += Combinations(modules - width - widest - 1, elements - bar - 3);
                subValue -= less * (elements - 1 - bar);
            } else if (modules - width > maxWidth) {
                --subValue;
            }
            // The count of splits starting with this width is subtracted. Once value goes negative
            // it lies among them, so this width is kept and value is restored to its offset within
            // them.
            value -= static_cast<int>(subValue);
            if (value < 0)
                break;
            ++width;
            narrowMask &= ~(1 << bar);
        }
        value += static_cast<int>(subValue);
        modules -= width;
        widths[bar] = width;
    }
    // Example: value 0, 12 modules, 4 elements, maxWidth 8, noNarrow set gives 1, 1, 2, 8; the
    // split 1, 1, 1, 9 is skipped because 9 exceeds 8.
    widths[bar] = modules;
}

// Odd and even element widths of a character, interleaved into `widths` (2 * half entries).
void CharacterInto(int oddValue, int evenValue, const Group& group, int half, bool oddNoNarrow,
                   int* widths) {
    // A half larger than 8 elements would overflow these arrays; callers pass 4.
    int odd[8], even[8];
    ElementWidthsInto(oddValue, group.OddModules, half, group.WidestOdd, oddNoNarrow, odd);
    // The even half always takes the opposite narrow rule to the odd half.
    ElementWidthsInto(evenValue, group.EvenModules, half, group.WidestEven, !oddNoNarrow, even);
    for (int i = 0; i < half; ++i) {
        widths[2 * i] = odd[i];
        widths[2 * i + 1] = even[i];
    }
}

// Eight element widths per character value, worked out once for every value.
using CharacterTable = std::vector<std::array<qint8, 8>>;

// Calls compute once for each value from 0 to count - 1 and keeps eight widths; the widest
// elements of all groups are at most 8, so qint8 holds them.
template <typename Compute> CharacterTable MakeCharacterTable(int count, Compute compute) {
    CharacterTable table(static_cast<std::size_t>(count));
    for (int value = 0; value < count; ++value) {
        int widths[8];
        compute(value, widths);
        std::copy(widths, widths + 8, table[static_cast<std::size_t>(value)].begin());
    }
    return table;
}

void CopyCharacter(const CharacterTable& table, int value, int* widths) {
    const auto& entry = table[static_cast<std::size_t>(value)];
    std::copy(entry.begin(), entry.end(), widths);
}

// An Omnidirectional data character (eight widths).
void ComputeOmniCharacter(int value, bool outer, int* widths) {
    // Finds the group as CharacterWidths does; the outer half takes v / T for its odd elements,
    // the inner one v % T.
    const int groups = outer ? 5 : 4;
    const int* limits = outer ? kOuterLimit : kInnerLimit;
    int g = 0;
    while (g < groups && value > limits[g])
        ++g;
    const Group& group = outer ? kOuter[g] : kInner[g];
    const int v = value - group.Sum;
    if (outer)
        CharacterInto(v / group.T, v % group.T, group, 4, true, widths);
    else
        CharacterInto(v % group.T, v / group.T, group, 4, false, widths);
}

// Values outside 0 to 2840 (outer) or 0 to 1596 (inner) raise "Invalid code" before a table is
// read.
void OmniCharacterInto(int value, bool outer, int* widths) {
    const int count = (outer ? kOuterLimit[4] : kInnerLimit[3]) + 1;
    if (value < 0 || value >= count)
        throw BarcodeError(kInvalid);
    // Both tables, 2841 and 1597 entries, are built on the first call and then shared.
    static const CharacterTable outerTable = MakeCharacterTable(
        kOuterLimit[4] + 1, [](int v, int* w) { ComputeOmniCharacter(v, true, w); });
    static const CharacterTable innerTable = MakeCharacterTable(
        kInnerLimit[3] + 1, [](int v, int* w) { ComputeOmniCharacter(v, false, w); });
    CopyCharacter(outer ? outerTable : innerTable, value, widths);
}

// An Expanded symbol character (eight widths).
void ComputeExpandedCharacter(int value, int* widths) {
    int g = 0;
    while (value > kExpandedLimit[g])
        ++g;
    const Group& group = kExpanded[g];
    const int v = value - group.Sum;
    // As CharacterInto with false, the even half is built with noNarrow set and the odd half
    // without it.
    CharacterInto(v / group.T, v % group.T, group, 4, false, widths);
}

void ExpandedCharacterInto(int value, int* widths) {
    // 4096 entries, one per 12-bit value, built on the first call.
    static const CharacterTable table =
        MakeCharacterTable(kExpandedLimit[4] + 1, ComputeExpandedCharacter);
    // Values outside the table are worked out again on each call.
    if (value >= 0 && value <= kExpandedLimit[4])
        CopyCharacter(table, value, widths);
    else
        ComputeExpandedCharacter(value, widths);
}

void AppendWidths(QVector<int>& to, const int* from, int n) {
    for (int i = 0; i < n; ++i)
        to << from[i];
}

// Gives the same text as the vector DigitText, and builds no vector when every width is a single
// digit.
QString DigitText(const int* widths, int n) {
    QString text(n, Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < n; ++i) {
        if (widths[i] < 0 || widths[i] > 9)
            return DigitText(QVector<int>(widths, widths + n));
        out[i] = QChar(u'0' + widths[i]);
    }
    return text;
}

} // namespace

// Public form of ElementWidthsInto that returns a new vector of `elements` widths.
QVector<int> TRss14::ElementWidths(int value, int modules, int elements, int maxWidth,
                                   bool noNarrow) {
    QVector<int> widths(elements, 0);
    ElementWidthsInto(value, modules, elements, maxWidth, noNarrow, widths.data());
    return widths;
}

// Gives the same widths as the cached OmniCharacterInto but computes them on each call. Example:
// outer value 0 is group 0 with v 0, so its odd widths are 1, 1, 2, 8.
QVector<int> TRss14::CharacterWidths(int value, bool outer) {
    const int groups = outer ? 5 : 4;
    const int* limits = outer ? kOuterLimit : kInnerLimit;
    int g = 0;
    while (g < groups && value > limits[g])
        ++g;
    // g reaching `groups` means the value lies above the last limit.
    if (value < 0 || g == groups)
        throw BarcodeError(kInvalid);
    const Group& group = outer ? kOuter[g] : kInner[g];
    const int v = value - group.Sum;
    QVector<int> odd, even;
    if (outer) {
        odd = ElementWidths(v / group.T, group.OddModules, 4, group.WidestOdd, true);
        even = ElementWidths(v % group.T, group.EvenModules, 4, group.WidestEven, false);
    } else {
        odd = ElementWidths(v % group.T, group.OddModules, 4, group.WidestOdd, false);
        even = ElementWidths(v / group.T, group.EvenModules, 4, group.WidestEven, true);
    }
    return Interleave(odd, even);
}

// Weights are read at 8 × index + element, so at most four characters of eight elements fit
// kWeights.
int TRss14::CheckSum(const QVector<QVector<int>>& characters) {
    int sum = 0;
    for (int c = 0; c < characters.size(); ++c)
        for (int e = 0; e < characters[c].size(); ++e)
            sum += characters[c][e] * kWeights[8 * c + e];
    return sum % 79;
}

QVector<int> TRss14::WidthSequence(quint64 value) {
    // Example: value 4537078 gives pair values 1 and 1, each split into outer 1 / 1597 = 0 and
    // inner 1 % 1597 = 1.
    const int leftPair = static_cast<int>(value / 4537077);
    const int rightPair = static_cast<int>(value % 4537077);
    // Left outer, left inner, right outer, right inner; on the stack, as CharacterWidths and
    // CheckSum of this class would give them.
    int characters[4][8];
    OmniCharacterInto(leftPair / 1597, true, characters[0]);
    OmniCharacterInto(leftPair % 1597, false, characters[1]);
    OmniCharacterInto(rightPair / 1597, true, characters[2]);
    OmniCharacterInto(rightPair % 1597, false, characters[3]);
    // Same sum as CheckSum over the four characters in this order.
    int sum = 0;
    for (int c = 0; c < 4; ++c)
        for (int e = 0; e < 8; ++e)
            sum += characters[c][e] * kWeights[8 * c + e];
    int check = sum % 79;
    // Values 0 to 78 move to 0 to 80, skipping 8 and 72: a check of 8 becomes 9 and picks left
    // finder 1 and right finder 0; 71 becomes 73.
    if (check > 7)
        ++check;
    if (check > 71)
        ++check;
    const int* leftFinder = kFinders[check / 9];
    const int* rightFinder = kFinders[check % 9];
    // The text fields keep the last sequence built; Limited's WidthSequence writes the same
    // fields.
    LeftOuterWidths = DigitText(characters[0], 8);
    LeftInnerWidths = DigitText(characters[1], 8);
    RightOuterWidths = DigitText(characters[2], 8);
    RightInnerWidths = DigitText(characters[3], 8);
    LeftFinderWidths = DigitText(leftFinder, 5);
    RightFinderWidths = DigitText(rightFinder, 5);

    // Guard, left outer, left finder, left inner reversed, right inner, right finder reversed,
    // right outer reversed, guard.
    QVector<int> widths(46);
    // 46 elements: 2 guard + 8 + 5 + 8 + 8 + 5 + 8 + 2 guard, spanning 2 + 16 + 15 + 15 + 15 + 15
    // + 16 + 2 = 96 modules.
    int* out = widths.data();
    *out++ = 1;
    *out++ = 1;
    out = std::copy(characters[0], characters[0] + 8, out);
    out = std::copy(leftFinder, leftFinder + 5, out);
    // The inner character and everything right of it are reversed, so the right half mirrors the
    // left.
    out = std::reverse_copy(characters[1], characters[1] + 8, out);
    out = std::copy(characters[3], characters[3] + 8, out);
    out = std::reverse_copy(rightFinder, rightFinder + 5, out);
    out = std::reverse_copy(characters[2], characters[2] + 8, out);
    *out++ = 1;
    *out = 1;
    return widths;
}

// Each width becomes one AddBar call of w × BarWidth, with colours alternating from firstDark.
void TRss14::DrawWidths(const QVector<int>& widths, bool firstDark, double height, double top) {
    bool dark = firstDark;
    for (int w : widths) {
        AddBar(dark, w * BarWidth, height, top);
        dark = !dark;
    }
}

// Expands widths to one 1 (dark) or 0 (light) per module, so separators can compare rows module by
// module.
QVector<int> TRss14::ToModules(const QVector<int>& widths, bool firstDark) {
    QVector<int> modules;
    bool dark = firstDark;
    for (int w : widths) {
        for (int i = 0; i < w; ++i)
            modules.append(dark ? 1 : 0);
        dark = !dark;
    }
    return modules;
}

// Each run of dark modules becomes one bar one module high at `top`, widened by
// BarWidthAdjustment. A negative grow extends the bar by the adjustment towards smaller y, a
// positive one towards larger y, and zero keeps one module.
void TRss14::DrawModuleRow(const QVector<int>& modules, double top, int grow) {
    const double adj = BarWidthAdjustment;
    for (int x = 0; x < modules.size();) {
        if (!modules[x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < modules.size() && modules[end])
            ++end;
        double y = top, h = BarWidth;
        if (adj != 0 && grow < 0) {
            y -= adj;
            h += adj;
        } else if (adj != 0 && grow > 0) {
            h += adj;
        }
        // x is the module index of the run's first module, so the bar's left edge is x × BarWidth.
        AddBar(x * BarWidth, y, (end - x) * BarWidth + adj, h, true);
        x = end;
    }
}

void TRss14::Encode() {
    const QVector<int> widths = WidthSequence(DataValue());
    // The sequence starts with a light guard element one module wide; CurrentX starts that width
    // below zero, as Limited does.
    CurrentX = -BarWidth;
    DrawWidths(widths, false, BarHeight, 0);
    HumanReadableText = GtinText();
}

// ------------------------------------------------------------------------ DataBar Stacked

void TRss14Stacked::Encode() {
    const QVector<int> widths = WidthSequence(DataValue());
    const double m = BarWidth;
    // The upper row takes the first 23 widths (guard, left outer, left finder, left inner) plus
    // two guard elements; the lower row takes two guard elements and the other 23. Both span 50
    // modules.
    QVector<int> upper = widths.mid(0, 23);
    upper << 1 << 1;
    QVector<int> lower{1, 1};
    lower << widths.mid(23);
    CurrentX = 0;
    // Upper row five modules high at 0 and lower row seven high at 6 modules, leaving one module
    // row at 5 for the separator.
    DrawWidths(upper, false, 5 * m, 0);
    CurrentX = 0;
    DrawWidths(lower, true, 7 * m, 6 * m);

    const QVector<int> top = ToModules(upper, false);
    // The lower row starts dark, so ToModules is told the same as DrawWidths.
    const QVector<int> bottom = ToModules(lower, true);
    const int n = static_cast<int>(qMin(top.size(), bottom.size()));
    QVector<int> separator(n, 0);
    // Where the rows agree, the separator takes the complement; where they differ, it alternates
    // from the module before. Module 0 stays light.
    for (int x = 1; x < n; ++x)
        separator[x] = top[x] == bottom[x] ? 1 - top[x] : 1 - separator[x - 1];
    for (int x = 0; x < 4 && x < n; ++x) {
        separator[x] = 0;
        separator[n - 1 - x] = 0;
    }
    DrawModuleRow(separator, 5 * m, 0);
    HumanReadableText = GtinText();
}

// ------------------------------------------------------- DataBar Stacked Omnidirectional

void TRss14StackedOmnidirectional::Encode() {
    const QVector<int> widths = WidthSequence(DataValue());
    const double m = BarWidth;
    QVector<int> upper = widths.mid(0, 23);
    upper << 1 << 1;
    QVector<int> lower{1, 1};
    lower << widths.mid(23);
    CurrentX = 0;
    // Both rows are BarHeight high, with three module rows between them: upper separator,
    // alternating middle row and lower separator.
    DrawWidths(upper, false, BarHeight, 0);
    CurrentX = 0;
    DrawWidths(lower, true, BarHeight, BarHeight + 3 * m);

    const QVector<int> top = ToModules(upper, false);
    const QVector<int> bottom = ToModules(lower, true);
    // Finder treatment covers modules 19 to 31 of the upper separator and 18 to 30 of the lower
    // one; grow -1 extends the upper separator towards smaller y, grow 1 the lower one towards
    // larger y.
    DrawModuleRow(FinderSeparator(top, 19), BarHeight, -1);
    QVector<int> middle(top.size(), 0);
    // Dark modules at odd positions from 5, leaving the first five and last four modules light.
    for (int x = 5; x < middle.size() - 4; x += 2)
        middle[x] = 1;
    DrawModuleRow(middle, BarHeight + m, 0);
    DrawModuleRow(FinderSeparator(bottom, 18), BarHeight + 2 * m, 1);
    HumanReadableText = GtinText();
}

// ------------------------------------------------------------------------ DataBar Limited

QVector<int> TRssLimited::CharacterWidths(int value, bool) {
    // Values run from 0 to 2013570, and the group is the last one whose Sum is not above the
    // value. Example: 200000 falls in group 1 (Sum 183064) with v 16936, giving odd value 16936 /
    // 728 = 23 and even value 16936 % 728 = 192.
    if (value < 0 || value > 2013570)
        throw BarcodeError(kInvalid);
    int g = 6;
    while (g > 0 && value < kLimited[g].Sum)
        --g;
    const Group& group = kLimited[g];
    const int v = value - group.Sum;
    // Seven elements per half, so 14 widths; the odd half has noNarrow set.
    return Interleave(ElementWidths(v / group.T, group.OddModules, 7, group.WidestOdd, true),
                      ElementWidths(v % group.T, group.EvenModules, 7, group.WidestEven, false));
}

// Weights are read at 14 × index + element; the result, 0 to 88, indexes kLimitedChecks.
int TRssLimited::CheckSum(const QVector<QVector<int>>& characters) {
    int sum = 0;
    for (int c = 0; c < characters.size(); ++c)
        for (int e = 0; e < characters[c].size(); ++e)
            sum += characters[c][e] * kLimitedWeights[14 * c + e];
    return sum % 89;
}

QVector<int> TRssLimited::WidthSequence(quint64 value) {
    // Two characters of 2013571 values each; values from 2 000 000 000 000 raise "Invalid code"
    // even after DataValue has accepted 13 digits.
    if (value >= 2000000000000ULL)
        throw BarcodeError(kInvalid);
    const QVector<QVector<int>> characters = {
        CharacterWidths(static_cast<int>(value / 2013571), true),
        CharacterWidths(static_cast<int>(value % 2013571), true)};
    QVector<int> checkWidths;
    // Each pattern character is one width digit.
    for (const char* p = kLimitedChecks[CheckSum(characters)]; *p; ++p)
        checkWidths.append(*p - '0');
    // Limited has no inner characters or second finder, so those fields are cleared and the check
    // pattern goes into LeftFinderWidths.
    LeftOuterWidths = DigitText(characters[0]);
    RightOuterWidths = DigitText(characters[1]);
    LeftInnerWidths.clear();
    RightInnerWidths.clear();
    LeftFinderWidths = DigitText(checkWidths);
    RightFinderWidths.clear();
    // 46 widths: guard 1, 1, left character 14, check 14, right character 14, guard 1, 1.
    QVector<int> widths{1, 1};
    widths << characters[0] << checkWidths << characters[1] << 1 << 1;
    return widths;
}

void TRssLimited::Encode() {
    const QVector<int> widths = WidthSequence(DataValue());
    CurrentX = -BarWidth;
    DrawWidths(widths, false, BarHeight, 0);
    HumanReadableText = GtinText();
}

// ----------------------------------------------------------------------- DataBar Expanded

TRssExpanded::TRssExpanded() {
    // Printable ASCII and FNC1, made once and shared by every encoder.
    static const QString charset = [] {
        // Printable ASCII 32 to 126, then FNC1.
        QString text;
        for (int c = 32; c < 127; ++c)
            text += QChar(c);
        text += QChar(kFnc1);
        return text;
    }();
    ValidCharset = charset;
}

QString TRssExpanded::FormattedText() const {
    // The encoding text passes through TUccEan128::FormatCodes; BinaryString and
    // ExpandedReadableText read its output.
    return TUccEan128::FormatCodes(RealEncodingCode);
}

QString TRssExpanded::BinaryString(const QString& text, int segmentsPerRow) {
    BitString bits;
    bits.Add(0, 1); // linkage flag: no composite component
    // Position of the two-bit length field, filled once the final size is known; it stays -1 for
    // the methods that have none.
    int lengthField = -1;
    QString general;
    // A GTIN is "01" followed by 14 digits at the start of the text; `rest` is whatever follows
    // it.
    const bool gtin = text.size() >= 16 && text.startsWith(QStringLiteral("01")) &&
                      AllDigits(QStringView(text).mid(2, 14));
    const QString gtin14 = gtin ? text.mid(2, 14) : QString();
    const QString rest = gtin ? text.mid(16) : QString();
    const QStringView restView(rest);
    // The compressed methods carry GTINs of variable measure items (indicator digit 9).
    const bool variableMeasure = gtin && gtin14.startsWith(QLatin1Char('9'));
    bool done = false;

    // Weight methods need the rest to be 10 digits (AI and six-digit weight) or 18 digits (plus a
    // two-digit date AI and six digits), starting with 310 or 320.
    if (variableMeasure && (rest.size() == 10 || rest.size() == 18) && AllDigits(rest) &&
        (rest.startsWith(QStringLiteral("310")) || rest.startsWith(QStringLiteral("320")))) {
        const QStringView ai = restView.left(4);
        const int weight = Number(restView.mid(4, 6));
        const QStringView dateAi = rest.size() == 18 ? restView.mid(10, 2) : QStringView();
        int dateIndex = -1;
        // The position in this list goes into the method header.
        static const char* const kDateAis[] = {"11", "13", "15", "17"};
        for (int d = 0; d < 4 && dateIndex < 0; ++d)
            if (dateAi == QLatin1String(kDateAis[d]))
                dateIndex = d;
        // Method 0100: AI 3103 with the weight in 15 bits, hence at most 32767.
        if (rest.size() == 10 && ai == QLatin1String("3103") && weight <= 32767) {
            bits.Add(0b0100, 4);
            AddCompressedGtin(gtin14, bits);
            bits.Add(weight, 15);
            done = true;
        } else if (rest.size() == 10 && ((ai == QLatin1String("3202") && weight <= 9999) ||
                                         (ai == QLatin1String("3203") && weight <= 22767))) {
            // Method 0101: AI 3202 as it is, AI 3203 offset by 10000, both within 15 bits (22767 +
            // 10000 = 32767).
            bits.Add(0b0101, 4);
            AddCompressedGtin(gtin14, bits);
            bits.Add(ai == QLatin1String("3203") ? weight + 10000 : weight, 15);
            done = true;
        } else if (weight <= 99999 && (rest.size() == 10 || dateIndex >= 0)) {
            const bool is320 = ai.startsWith(QLatin1String("320"));
            // Seven-bit methods 0111000 to 0111111: 56, plus twice the date index, plus one for
            // 320.
            bits.Add(56 + 2 * qMax(dateIndex, 0) + (is320 ? 1 : 0), 7);
            AddCompressedGtin(gtin14, bits);
            // The fourth AI digit goes above the weight: AI 3102 with weight 1234 gives 201234 in
            // 20 bits.
            bits.Add((ai[3].unicode() - '0') * 100000 + weight, 20);
            if (rest.size() == 18) {
                const QStringView date = restView.mid(12, 6);
                // Packs YY × 384 + (MM - 1) × 32 + DD into 16 bits; the largest value reachable is
                // 99 × 384 + 11 × 32 + 31 = 38399.
                bits.Add(Number(date.left(2)) * 384 + (Number(date.mid(2, 2)) - 1) * 32 +
                             Number(date.mid(4, 2)),
                         16);
            } else {
                // 38400 is 100 × 384, just above any packed date.
                bits.Add(38400, 16); // no date
            }
            done = true;
        }
    }
    // A 39x AI with digits to the end and no FNC1 can end the symbol, as the 392 and 393 methods
    // need.
    const bool priceLast = variableMeasure && !rest.contains(QChar(kFnc1)) && rest.size() > 4 &&
                           rest[3] >= QLatin1Char('0') && rest[3] <= QLatin1Char('3') &&
                           AllDigits(restView.mid(4));
    if (!done && priceLast && rest.startsWith(QStringLiteral("392"))) {
        // Method 01100; the two zero bits hold the place of the length field.
        bits.Add(0b01100, 5);
        lengthField = bits.Size();
        bits.Add(0, 2);
        AddCompressedGtin(gtin14, bits);
        // The AI's fourth digit, 0 to 3, in two bits.
        bits.Add(rest[3].unicode() - '0', 2);
        general = rest.mid(4);
        done = true;
    }
    if (!done && priceLast && rest.size() > 7 && rest.startsWith(QStringLiteral("393"))) {
        bits.Add(0b01101, 5);
        lengthField = bits.Size();
        bits.Add(0, 2);
        AddCompressedGtin(gtin14, bits);
        bits.Add(rest[3].unicode() - '0', 2);
        // Three currency digits in 10 bits; the price digits follow in the general field.
        bits.Add(Number(restView.mid(4, 3)), 10);
        general = rest.mid(7);
        done = true;
    }
    if (!done && gtin) {
        // Method 1: a single 1 after the linkage flag marks a GTIN, followed by the length field
        // and the indicator digit in four bits.
        bits.Add(1, 1);
        lengthField = bits.Size();
        bits.Add(0, 2);
        bits.Add(gtin14[0].unicode() - '0', 4);
        AddCompressedGtin(gtin14, bits);
        general = rest;
        done = true;
    }
    if (!done) {
        // Method 00: nothing compressed, so the whole text goes into the general field.
        bits.Add(0, 2);
        lengthField = bits.Size();
        bits.Add(0, 2);
        general = text;
    }
    Mode last = Mode::Numeric;
    // With no general field the mode stays numeric and the padding gets no latch.
    if (!general.isEmpty())
        last = EncodeGeneral(general, bits);
    // Example: with 4 segments per row, 48 bits make 4 data characters and a check character; 5 %
    // 4 = 1, so one more 12-bit character is added.
    int total = SymbolBits(bits.Size());
    // A stacked symbol's last row holds two symbol characters at least: one more padding
    // character when it would hold one.
    if (segmentsPerRow > 0 && (total / 12 + 1) % segmentsPerRow == 1)
        total += 12;
    // 252 bits are 21 data characters, the most a symbol holds beside its check character.
    if (total > 252)
        throw BarcodeError(kInvalid);
    // Padding: a latch out of numeric mode, then repeated latches to ISO/IEC 646.
    std::string pad;
    // The 0000 latch first leaves numeric mode, then 00100 groups are cut to the exact bits
    // missing. Example: 7 missing bits in numeric mode give 0000001.
    if (last == Mode::Numeric && !general.isEmpty())
        pad = "0000";
    while (static_cast<int>(pad.size()) < total - bits.Size())
        pad += "00100";
    bits.Bits += pad.substr(0, static_cast<std::size_t>(std::max(total - bits.Size(), 0)));
    if (lengthField >= 0) {
        // The first bit is the parity of the character count, the second is set above 14
        // characters: 48 bits make 5 characters, written "10".
        const int characters = total / 12 + 1; // data characters and the check character
        bits.Bits[lengthField] = characters % 2 ? '1' : '0';
        bits.Bits[lengthField + 1] = characters > 14 ? '1' : '0';
    }
    return QString::fromLatin1(bits.Bits.data(), static_cast<qsizetype>(bits.Bits.size()));
}

namespace {

// A symbol holds 21 data characters and the check character at most.
constexpr int kMaxCharacters = 22;

// TRssExpanded::SymbolCharacters into `characters`; returns how many there are. Raises
// "Invalid code" for more bits than a symbol holds.
int SymbolCharactersInto(const QString& bits, int (*characters)[8]) {
    // Bits past the last multiple of 12 are ignored; 1 to 21 data characters are accepted.
    const int dataCount = static_cast<int>(bits.size() / 12);
    if (dataCount + 1 > kMaxCharacters || dataCount < 1)
        throw BarcodeError(kInvalid);
    for (int i = 0; i < dataCount; ++i) {
        int value = 0;
        bool binary = true;
        for (int b = 12 * i; b < 12 * i + 12; ++b) {
            const char16_t c = bits[b].unicode();
            binary = binary && (c == '0' || c == '1');
            value = 2 * value + (c == '1');
        }
        // Any character other than '0' or '1' sends the 12 characters through QString::toInt with
        // base 2 instead.
        ExpandedCharacterInto(binary ? value : bits.mid(12 * i, 12).toInt(nullptr, 2),
                              characters[i + 1]);
    }
    // Check character: each data character is weighted by its place beside its finder.
    const int pairs = (dataCount + 2) / 2;
    const int* sequence = kFinderSequences[pairs - 2];
    int sum = 0;
    for (int i = 0; i < dataCount; ++i) {
        // Position 0 is the check character, so data character i sits at position i + 1; two
        // positions share each finder, the even one on its left.
        const int position = i + 1;
        const int finder = sequence[position / 2];
        const bool left = position % 2 == 0;
        // Weight row from finder number and side. Example with sequence {1, 4, 3}: position 2,
        // left of finder 4, uses row 5, and position 3, right of it, uses row 6.
        const int row = 4 * ((finder - 1) / 2) + ((finder - 1) % 2 ? 2 : 0) + (left ? 0 : 1) - 1;
        for (int e = 0; e < 8; ++e)
            sum += characters[i + 1][e] * ExpandedWeight(row, e);
    }
    // Check value 211 × (data characters - 3) + sum % 211; BinaryString gives 36 bits at least, so
    // it yields three data characters or more. Example: four data characters give 211 + sum % 211.
    ExpandedCharacterInto(211 * (dataCount - 3) + sum % 211, characters[0]);
    return dataCount + 1;
}

} // namespace

// Same characters as SymbolCharactersInto, check character first, each as a vector of eight
// widths.
QVector<QVector<int>> TRssExpanded::SymbolCharacters(const QString& bits) {
    int widths[kMaxCharacters][8];
    const int count = SymbolCharactersInto(bits, widths);
    QVector<QVector<int>> characters;
    characters.reserve(count);
    for (int i = 0; i < count; ++i)
        characters.append(QVector<int>(widths[i], widths[i] + 8));
    return characters;
}

// Each block holds the left character, its finder (reversed for the second of a letter) and the
// right character reversed, 17 + 15 + 17 = 49 modules when full; an odd character count leaves the
// last block without a right character.
QVector<QVector<int>> TRssExpanded::Blocks(const QVector<QVector<int>>& characters) {
    const int pairs = static_cast<int>((characters.size() + 1) / 2);
    const int* sequence = kFinderSequences[pairs - 2];
    QVector<QVector<int>> blocks;
    blocks.reserve(pairs);
    for (int p = 0; p < pairs; ++p) {
        QVector<int> block;
        block.reserve(characters[2 * p].size() + 5 + 8);
        block << characters[2 * p];
        const int finder = sequence[p];
        const int* f = kExpandedFinders[(finder - 1) / 2];
        if ((finder - 1) % 2)
            for (int e = 4; e >= 0; --e)
                block << f[e];
        else
            AppendWidths(block, f, 5);
        if (2 * p + 1 < characters.size()) {
            const QVector<int>& right = characters[2 * p + 1];
            for (auto it = right.crbegin(); it != right.crend(); ++it)
                block << *it;
        }
        blocks.append(std::move(block));
    }
    return blocks;
}

void TRssExpanded::Encode() {
    const QString formatted = FormattedText();
    int characters[kMaxCharacters][8];
    const int count = SymbolCharactersInto(BinaryString(formatted), characters);
    // The blocks of Blocks() in place: per pair the left character, its finder and the right
    // character reversed, between the guards.
    const int pairs = (count + 1) / 2;
    const int* sequence = kFinderSequences[pairs - 2];
    // Eight widths per character, five per finder and two guard elements at each end.
    QVector<int> widths(8 * count + 5 * pairs + 4);
    int* out = widths.data();
    *out++ = 1;
    *out++ = 1;
    for (int p = 0; p < pairs; ++p) {
        out = std::copy(characters[2 * p], characters[2 * p] + 8, out);
        const int finder = sequence[p];
        const int* f = kExpandedFinders[(finder - 1) / 2];
        out = (finder - 1) % 2 ? std::reverse_copy(f, f + 5, out) : std::copy(f, f + 5, out);
        if (2 * p + 1 < count)
            out = std::reverse_copy(characters[2 * p + 1], characters[2 * p + 1] + 8, out);
    }
    *out++ = 1;
    *out = 1;
    DrawWidths(widths, false, BarHeight, 0);
    HumanReadableText = ExpandedReadableText(formatted);
}

// --------------------------------------------------------------- DataBar Expanded Stacked

void TRssExpandedStacked::Encode() {
    const QString formatted = FormattedText();
    // SegmentsPerRow is clamped to 2 to 22 and halved: 5 gives 2 pairs per row.
    const int perRow = qBound(2, SegmentsPerRow, 22) / 2; // pairs per row
    const auto characters = SymbolCharacters(BinaryString(formatted, 2 * perRow));
    const QVector<QVector<int>> blocks = Blocks(characters);
    const int blockCount = static_cast<int>(blocks.size());
    const int rowCount = (blockCount + perRow - 1) / perRow;
    const double m = BarWidth;
    // An odd character count leaves the last block without its right character, so the symbol ends
    // with a finder.
    const bool lastBlockHalf = characters.size() % 2 == 1;

    for (int r = 0; r < rowCount; ++r) {
        const int first = r * perRow;
        const int count = qMin(perRow, blockCount - first);
        const bool lastRow = r == rowCount - 1;
        const int number = r + 1; // rows are numbered from 1
        // Odd rows read left to right, even rows right to left, unless the finder patterns
        // keep their order anyway (odd pairs per row, or a short last row).
        const bool leftToRight = perRow % 2 == 1 || number % 2 == 1 ||
                                 (lastRow && count != perRow && (perRow - count) % 2 == 1);
        QVector<int> widths{1, 1};
        if (leftToRight) {
            for (int b = 0; b < count; ++b)
                widths << blocks[first + b];
        } else {
            for (int b = count - 1; b >= 0; --b)
                widths << Reversed(blocks[first + b]);
        }
        widths << 1 << 1;
        // Even-numbered rows begin with a dark element.
        bool firstDark = number % 2 == 0;
        bool specialRow = false;
        if (lastRow && count != perRow && number % 2 == 0 && perRow % 2 == 0 && count % 2 == 1) {
            // A short even last row read left to right starts with a wider light guard so
            // that its elements keep the colours a reader expects.
            specialRow = true;
            widths[0] = 2;
            firstDark = false;
        }
        const QVector<int> modules = ToModules(widths, firstDark);
        // Each row is BarHeight high, with three module rows between rows.
        const double top = r * (BarHeight + 3 * m);
        CurrentX = 0;
        DrawWidths(widths, firstDark, BarHeight, top);

        // Separator next to this row: the complement of the row, except over the finder
        // patterns, where light modules give alternating dark and light separator modules.
        // Finders alternate between the two versions from pair to pair through the symbol.
        auto separator = [&](int shift, bool endsWithFinder) {
            const int n = static_cast<int>(modules.size());
            // At least the width of a full row of blocks plus guards, even when this row is
            // shorter; modules past n stay light.
            QVector<int> sep(qMax(n, 49 * perRow + 5), 0);
            // Complement everywhere except the first 4 + shift and the last four modules.
            for (int x = 4 + shift; x < n - 4; ++x)
                sep[x] = 1 - modules[x];
            bool light = false; // the next light row module gives a light separator module
            // A dark row module gives a light separator module and restarts the alternation; light
            // ones give dark, light, dark, ... in turn.
            auto adjust = [&](int x) {
                if (x < 0 || x >= n)
                    return;
                if (modules[x]) {
                    sep[x] = 0;
                    light = false;
                } else {
                    sep[x] = light ? 0 : 1;
                    light = !light;
                }
            };
            for (int b = 0; b < count; ++b) {
                const bool secondVersion = (first + b) % 2 == 1;
                // A finder starts 19 modules into its block (two guard modules and a 17-module
                // character), 49 modules further per block and one more in the special row.
                int k = 49 * b + 19 + shift;
                if (leftToRight) {
                    // The first finder version adjusts finder modules 0 to 12, the second 2 to 14.
                    for (int i = secondVersion ? 2 : 0; i < (secondVersion ? 15 : 13); ++i)
                        adjust(k + i);
                } else {
                    // Moves every finder position in the row 17 modules left, one character's
                    // width; reversed rows walk each finder from its right end, so alternation
                    // starts there.
                    if (endsWithFinder)
                        k -= 17;
                    for (int i = secondVersion ? 14 : 12; i >= (secondVersion ? 2 : 0); --i)
                        adjust(k + i);
                }
            }
            return sep;
        };
        // Between rows: at top - 2 modules a row of dark modules at odd positions from 5, then at
        // top - 1 module this row's own separator, extended towards larger y.
        if (r > 0) {
            QVector<int> middle(qMax(static_cast<int>(modules.size()), 49 * perRow + 4), 0);
            for (int x = 5; x < 49 * perRow; x += 2)
                middle[x] = 1;
            DrawModuleRow(middle, top - 2 * m, 0);
            DrawModuleRow(separator(specialRow ? 1 : 0, lastRow && lastBlockHalf), top - m, 1);
        }
        // Below each row but the last comes its separator at top + BarHeight, extended towards
        // smaller y.
        if (!lastRow)
            DrawModuleRow(separator(0, false), top + BarHeight, -1);
    }
    HumanReadableText = ExpandedReadableText(formatted);
}

} // namespace strellis::barcode
