#include "barcode/symbologies/gridmatrix.h"

#include "barcode/symbologies/dark_cells.h"
#include "barcode/symbologies/rs_galois.h"

#include <algorithm>
#include <array>
#include <vector>

namespace strellis::barcode {

namespace {

// Modes in the order of the look-ahead cost tables.
enum Mode { gH = 0, gL, gU, gM, gB, gN, gStart };

constexpr int kMaxCodewords[13] = {11, 40, 79, 146, 218, 305, 405, 521, 650, 794, 953, 1125, 1313};
constexpr int kDataCodewords[13][5] = {
    {0, 15, 13, 11, 9},          {45, 40, 35, 30, 25},      {89, 79, 69, 59, 49},
    {146, 130, 114, 98, 81},     {218, 194, 170, 146, 121}, {305, 271, 237, 203, 169},
    {405, 360, 315, 270, 225},   {521, 463, 405, 347, 289}, {650, 578, 506, 434, 361},
    {794, 706, 618, 530, 441},   {953, 847, 741, 635, 529}, {1125, 1000, 875, 750, 625},
    {1313, 1167, 1021, 875, 729}};
constexpr int kLevelMaximum[5] = {1313, 1167, 1021, 875, 729};
// Error-correction blocks per version: size of the larger blocks, their count, and the
// count of blocks one codeword shorter.
constexpr int kBlockSize[13] = {18, 50, 98, 81, 121, 113, 113, 116, 121, 126, 118, 125, 122};
constexpr int kLargeBlocks[13] = {1, 1, 1, 2, 2, 2, 2, 3, 2, 7, 5, 10, 6};
constexpr int kSmallBlocks[13] = {0, 0, 0, 0, 0, 1, 2, 2, 4, 0, 4, 0, 6};
// Check words per block for each version and level: e1 for the first b3 blocks, e2 after.
constexpr int kChecks[13][5][3] = {
    {{0, 0, 0}, {3, 1, 0}, {5, 1, 0}, {7, 1, 0}, {9, 1, 0}},
    {{5, 1, 0}, {10, 1, 0}, {15, 1, 0}, {20, 1, 0}, {25, 1, 0}},
    {{9, 1, 0}, {19, 1, 0}, {29, 1, 0}, {39, 1, 0}, {49, 1, 0}},
    {{8, 2, 0}, {16, 2, 0}, {24, 2, 0}, {32, 2, 0}, {41, 1, 40}},
    {{12, 2, 0}, {24, 2, 0}, {36, 2, 0}, {48, 2, 0}, {61, 1, 60}},
    {{11, 3, 0}, {23, 1, 22}, {34, 2, 33}, {45, 3, 0}, {57, 1, 56}},
    {{12, 1, 11}, {23, 2, 22}, {34, 3, 33}, {45, 4, 0}, {57, 1, 56}},
    {{12, 2, 11}, {23, 5, 0}, {35, 3, 34}, {47, 1, 46}, {58, 4, 57}},
    {{12, 6, 0}, {24, 6, 0}, {36, 6, 0}, {48, 6, 0}, {61, 1, 60}},
    {{13, 4, 12}, {26, 1, 25}, {38, 5, 37}, {51, 2, 50}, {63, 7, 0}},
    {{12, 6, 11}, {24, 4, 23}, {36, 2, 35}, {47, 9, 0}, {59, 7, 58}},
    {{13, 5, 12}, {25, 10, 0}, {38, 5, 37}, {50, 10, 0}, {63, 5, 62}},
    {{13, 1, 12}, {25, 3, 24}, {37, 5, 36}, {49, 7, 48}, {61, 9, 60}}};

const char* const kMixedChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ";
const char* const kShiftPunctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
const char* const kNumericSeparators = " +-.,";

bool IsDigit(int v) {
    return v >= '0' && v <= '9';
}
bool IsLower(int v) {
    return v >= 'a' && v <= 'z';
}
bool IsUpper(int v) {
    return v >= 'A' && v <= 'Z';
}

// Position of each ASCII character in the mixed, shift-punctuation and numeric-separator
// lists (-1: not listed), looked up instead of searched for every character.
struct CharLists {
    std::array<int, 128> mixed{};
    std::array<int, 128> punctuation{};
    std::array<int, 128> separator{};
    CharLists() {
        mixed.fill(-1);
        punctuation.fill(-1);
        separator.fill(-1);
        for (int i = 0; kMixedChars[i]; ++i)
            mixed[static_cast<unsigned char>(kMixedChars[i])] = i;
        for (int i = 0; kShiftPunctuation[i]; ++i)
            punctuation[static_cast<unsigned char>(kShiftPunctuation[i])] = i;
        for (int i = 0; kNumericSeparators[i]; ++i)
            separator[static_cast<unsigned char>(kNumericSeparators[i])] = i;
    }
};

const CharLists& Lists() {
    static const CharLists lists;
    return lists;
}

// Index of a numeric separator (-1 for other values).
int SeparatorIndex(int v) {
    return v > 0 && v < 128 ? Lists().separator[v] : -1;
}

bool IsSeparator(int v) {
    return SeparatorIndex(v) >= 0;
}

int ShiftValue(int v) {
    if (v >= 0 && v < 32)
        return v;
    if (v > 0 && v < 128) {
        const int p = Lists().punctuation[v];
        if (p >= 0)
            return 32 + p;
    }
    return -1;
}

int MixedValue(int v) {
    if (v <= 0 || v >= 128)
        return -1;
    return Lists().mixed[v];
}

constexpr int kSwitchCost[7][6] = {
    /* from H */ {0, 13, 13, 13, 13, 13},
    /* from L */ {5, 0, 5, 7, 7, 5},
    /* from U */ {5, 5, 0, 7, 7, 5},
    /* from M */ {10, 10, 10, 0, 10, 10},
    /* from B */ {4, 4, 4, 4, 0, 4},
    /* from N */ {10, 10, 10, 10, 10, 0},
    /* start  */ {4, 4, 4, 4, 4, 4}};

int GroupCost(int separators) {
    return separators == 0 ? 10 : separators == 1 ? 20 : 80;
}

// Whether mode `mode` can encode the value at `pos`.
bool CanEncode(int mode, const QVector<int>& v, int pos) {
    const int c = v[pos];
    switch (mode) {
    case gH:
    case gB:
        return true;
    case gN:
        return IsDigit(c) || (IsSeparator(c) && pos + 1 < v.size() && IsDigit(v[pos + 1]));
    case gL:
        return IsLower(c) || c == ' ' || ShiftValue(c) >= 0;
    case gU:
        return IsUpper(c) || c == ' ' || ShiftValue(c) >= 0;
    case gM:
        return MixedValue(c) >= 0 || ShiftValue(c) >= 0;
    default:
        return false;
    }
}

// Look-ahead costs of the six modes for the characters from `pos`, coming from `current`.
// Running totals of the per-character costs of the first five modes: sums[m][i] is the cost
// of values 0 .. i-1 in mode m, so a window's cost is one subtraction. The kind of every value
// (digit, numeric separator, other) and a running count of digits serve the numeric estimate;
// encodable[i] has bit m set when mode m can encode value i.
enum Kind : char { kOther = 0, kDigit = 1, kSeparator = 2 };
struct CharacterCosts {
    explicit CharacterCosts(const QVector<int>& v) {
        const int n = static_cast<int>(v.size());
        sums.assign(n + 1, {});
        kinds.resize(n);
        encodable.resize(n);
        digits.assign(n + 1, 0);
        for (int i = 0; i < n; ++i) {
            const int c = v[i];
            static constexpr int kHigh[5] = {13, 38, 38, 43, 17};
            static constexpr int kLowerCost[5] = {13, 5, 10, 6, 8};
            static constexpr int kUpperCost[5] = {13, 10, 5, 6, 8};
            static constexpr int kDigitCost[5] = {13, 8, 8, 6, 8};
            static constexpr int kBlankCost[5] = {13, 5, 5, 6, 8};
            static constexpr int kOtherLow[5] = {13, 13, 13, 16, 8};
            static constexpr int kOtherHigh[5] = {13, 33, 33, 36, 8};
            const int* add = c >= 255     ? kHigh
                             : IsLower(c) ? kLowerCost
                             : IsUpper(c) ? kUpperCost
                             : IsDigit(c) ? kDigitCost
                             : c == ' '   ? kBlankCost
                             : c < 127    ? kOtherLow
                                          : kOtherHigh;
            for (int m = 0; m < 5; ++m)
                sums[i + 1][m] = sums[i][m] + add[m];
            kinds[i] = IsDigit(c) ? kDigit : IsSeparator(c) ? kSeparator : kOther;
            digits[i + 1] = digits[i] + (kinds[i] == kDigit);
            unsigned char modes = 0;
            for (int m = 0; m < 6; ++m)
                modes |= static_cast<unsigned char>(CanEncode(m, v, i) ? 1 << m : 0);
            encodable[i] = modes;
        }
    }
    std::vector<std::array<int, 5>> sums;
    std::vector<char> kinds;
    std::vector<unsigned char> encodable;
    std::vector<int> digits;
};

// Estimated cost of numeric mode over the window of values pos .. end - 1.
int NumericCost(const CharacterCosts& costs, int pos, int end) {
    const char* kind = costs.kinds.data();
    if (costs.digits[end] == costs.digits[pos]) { // no digit: 80 per other value, 80 more
        int others = 0;
        for (int sp = pos; sp < end; ++sp)
            others += kind[sp] == kOther;
        return 80 * others + 80;
    }
    int digits = 0, separators = 0, tally = 0;
    for (int sp = pos; sp < end; ++sp) {
        if (kind[sp] == kDigit) {
            ++digits;
        } else if (kind[sp] == kSeparator) {
            ++separators;
        } else {
            tally += 80;
            continue;
        }
        if (digits == 3) {
            tally += GroupCost(separators);
            digits = separators = 0;
        }
    }
    if (digits == 0)
        tally += 80;
    else if (digits == 2)
        tally += GroupCost(separators);
    return tally;
}

std::array<int, 6> ModeCosts(const QVector<int>& v, const CharacterCosts& costs, int pos,
                             int current) {
    std::array<int, 6> cost{};
    for (int m = 0; m < 6; ++m)
        cost[m] = kSwitchCost[current][m];
    const int n = static_cast<int>(v.size());
    const int windowEnd = std::min(n, pos + 9); // the values pos .. pos + 8
    if (windowEnd > pos)
        for (int m = 0; m < 5; ++m)
            cost[m] += costs.sums[windowEnd][m] - costs.sums[pos][m];
    // Neighbouring digit pairs (not overlapping) starting within the first eight positions.
    const int pairEnd = std::min(n - 1, pos + 8); // last second digit of a pair
    if (pairEnd > pos && costs.digits[pairEnd + 1] - costs.digits[pos] >= 2) {
        const char* kind = costs.kinds.data();
        for (int sp = pos; sp < pairEnd; ++sp)
            if (kind[sp] == kDigit && kind[sp + 1] == kDigit) {
                cost[gH] -= 13;
                ++sp;
            }
    }
    cost[gN] += NumericCost(costs, pos, windowEnd);
    return cost;
}

int ChooseMode(const QVector<int>& v, const CharacterCosts& costs, int pos, int current) {
    if (v[pos] >= 256)
        return gH;
    const std::array<int, 6> cost = ModeCosts(v, costs, pos, current);
    // Preference on equal costs: numeric, lower, upper, mixed, byte, Chinese.
    static constexpr int kOrder[6] = {gN, gL, gU, gM, gB, gH};
    const unsigned modes = costs.encodable[pos];
    int best = -1;
    for (int m : kOrder)
        if ((modes >> m & 1) && (best < 0 || cost[m] < cost[best]))
            best = m;
    return best;
}

// Bits as 0/1 bytes.
using BitVector = std::vector<char>;

class Bits {
public:
    void Add(int value, int count) {
        for (int i = count - 1; i >= 0; --i)
            text.push_back(static_cast<char>((value >> i) & 1));
    }
    void Put(int at, int value, int count) {
        for (int i = 0; i < count; ++i)
            text[at + i] = static_cast<char>((value >> (count - 1 - i)) & 1);
    }
    int Size() const { return static_cast<int>(text.size()); }
    BitVector text;
};

void AddSwitch(Bits& out, int from, int to) {
    switch (from) {
    case gStart:
    case gB: {
        static constexpr int kStart[6] = {1, 3, 4, 5, 6, 2};
        out.Add(kStart[to], 4);
        break;
    }
    case gH: {
        static constexpr int kFromH[6] = {0, 8162, 8163, 8164, 8165, 8161};
        out.Add(kFromH[to], 13);
        break;
    }
    case gN: {
        static constexpr int kFromN[6] = {1019, 1020, 1021, 1022, 1023, 0};
        out.Add(kFromN[to], 10);
        break;
    }
    case gL:
    case gU:
        if (to == gH)
            out.Add(28, 5);
        else if (to == gN)
            out.Add(29, 5);
        else if (to == gL || to == gU)
            out.Add(30, 5);
        else if (to == gM)
            out.Add(124, 7);
        else
            out.Add(126, 7);
        break;
    case gM: {
        static constexpr int kFromM[6] = {1009, 1011, 1012, 0, 1015, 1010};
        out.Add(kFromM[to], 10);
        break;
    }
    default:
        break;
    }
}

} // namespace

TGridMatrix::TGridMatrix() {
    ValidCharset.clear();
    CodeRegex = QStringLiteral("^.+$");
}

QString TGridMatrix::GetValidCode(const QString& code) {
    return code;
}

std::optional<QVector<int>> TGridMatrix::InputValues(const QString& text) {
    QVector<int> values;
    for (QChar ch : text) {
        if (ch.unicode() < 256) {
            values.append(ch.unicode());
            continue;
        }
        try {
            const QVector<int> gb = CodePageValues(QString(ch), "GB2312");
            if (gb.size() != 1 || gb[0] < 256)
                return std::nullopt;
            values.append(gb[0]);
        } catch (const BarcodeError&) {
            return std::nullopt;
        }
    }
    return values;
}

namespace {

// The data bits of some input values (padded to whole 7-bit codewords), or nothing.
BitVector EncodeValueBits(const QVector<int>& v) {
    Bits out;
    const int n = static_cast<int>(v.size());
    if (n == 0)
        return {};
    out.text.reserve(13 * static_cast<size_t>(n) + 32);
    const CharacterCosts costs(v);
    int current = gStart;
    int padAt = -1, groupDigits = 0;
    int countAt = -1, byteCount = 0;
    auto closeMode = [&]() {
        if (current == gN)
            out.Put(padAt, groupDigits == 1 ? 2 : groupDigits == 2 ? 1 : 0, 2);
        else if (current == gB)
            out.Put(countAt, byteCount - 1, 9);
    };
    int pos = 0;
    while (pos < n) {
        const int mode = ChooseMode(v, costs, pos, current);
        if (mode != current) {
            closeMode();
            AddSwitch(out, current, mode);
            current = mode;
            if (mode == gN) {
                padAt = out.Size();
                out.Add(0, 2);
            } else if (mode == gB) {
                countAt = out.Size();
                out.Add(0, 9);
                byteCount = 0;
            }
        }
        const int c = v[pos];
        switch (current) {
        case gH: {
            int glyph;
            if (c > 255) {
                const int c1 = c >> 8, c2 = c & 0xFF;
                glyph = c1 <= 0xA9 ? 0x60 * (c1 - 0xA1) + (c2 - 0xA0)
                                   : 0x60 * (c1 - 0xB0 + 9) + (c2 - 0xA0);
                pos += 1;
            } else if (c == 13 && pos + 1 < n && v[pos + 1] == 10) {
                glyph = 7776;
                pos += 2;
            } else if (IsDigit(c) && pos + 1 < n && IsDigit(v[pos + 1])) {
                glyph = 8033 + 10 * (c - '0') + (v[pos + 1] - '0');
                pos += 2;
            } else {
                glyph = 7777 + c;
                pos += 1;
            }
            out.Add(glyph, 13);
            break;
        }
        case gN: {
            char digits[3] = {'0', '0', '0'};
            int p = 0, separator = -1, separatorAt = 0;
            while (pos < n && p < 3) {
                if (IsDigit(v[pos])) {
                    digits[p++] = static_cast<char>(v[pos]);
                } else if (separator < 0 && IsSeparator(v[pos]) && pos + 1 < n &&
                           IsDigit(v[pos + 1])) {
                    separator = v[pos];
                    separatorAt = p;
                } else {
                    break;
                }
                ++pos;
            }
            if (separator >= 0) {
                const int base = SeparatorIndex(separator) * 3;
                out.Add(1000 + base + separatorAt, 10);
            }
            out.Add(100 * (digits[0] - '0') + 10 * (digits[1] - '0') + (digits[2] - '0'), 10);
            groupDigits = p;
            break;
        }
        case gB: {
            const int size = c > 255 ? 2 : 1;
            if (byteCount + size > 512) {
                out.Put(countAt, byteCount - 1, 9);
                out.Add(7, 4);
                countAt = out.Size();
                out.Add(0, 9);
                byteCount = 0;
            }
            out.Add(c, 8 * size);
            byteCount += size;
            ++pos;
            break;
        }
        case gL:
        case gU: {
            const bool own = current == gL ? IsLower(c) : IsUpper(c);
            if (own)
                out.Add(c - (current == gL ? 'a' : 'A'), 5);
            else if (c == ' ')
                out.Add(26, 5);
            else {
                out.Add(125, 7);
                out.Add(ShiftValue(c), 6);
            }
            ++pos;
            break;
        }
        case gM: {
            const int value = MixedValue(c);
            if (value >= 0) {
                out.Add(value, 6);
            } else {
                out.Add(1014, 10);
                out.Add(ShiftValue(c), 6);
            }
            ++pos;
            break;
        }
        default:
            return {};
        }
        if (out.Size() > 9191)
            return {};
    }
    closeMode();
    switch (current) {
    case gH:
        out.Add(8160, 13);
        break;
    case gN:
        out.Add(1018, 10);
        break;
    case gL:
    case gU:
        out.Add(27, 5);
        break;
    case gM:
        out.Add(1008, 10);
        break;
    case gB:
        out.Add(0, 4);
        break;
    default:
        break;
    }
    if (out.Size() % 7)
        out.Add(0, 7 - out.Size() % 7);
    if (out.Size() > 9191)
        return {};
    return std::move(out.text);
}

} // namespace

QString TGridMatrix::EncodeBits(const QVector<int>& values) {
    const BitVector bits = EncodeValueBits(values);
    QString text(static_cast<qsizetype>(bits.size()), QLatin1Char('0'));
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            text[static_cast<qsizetype>(i)] = QLatin1Char('1');
    return text;
}

int TGridMatrix::DataCapacity(int version, int level) {
    if (version < 1 || version > 13 || level < 1 || level > 5)
        return 0;
    return kDataCodewords[version - 1][level - 1];
}

std::optional<QVector<QVector<bool>>> TGridMatrix::BuildGrid(const QString& bits) {
    std::vector<char> values(static_cast<size_t>(bits.size()));
    for (qsizetype i = 0; i < bits.size(); ++i)
        values[static_cast<size_t>(i)] = bits[i] == QLatin1Char('1');
    std::vector<char> cells;
    if (!BuildCells(values, cells))
        return std::nullopt;
    QVector<QVector<bool>> grid(Side, QVector<bool>(Side, false));
    for (int r = 0; r < Side; ++r)
        for (int c = 0; c < Side; ++c)
            grid[r][c] = cells[static_cast<size_t>(r) * Side + c] != 0;
    return grid;
}

bool TGridMatrix::BuildCells(const std::vector<char>& bits, std::vector<char>& cells) {
    if (bits.empty())
        return false;
    const int dataCount = static_cast<int>(bits.size()) / 7;
    int version = FixedVersion;
    if (version < 1 || version > 13) {
        version = 13;
        for (int v = 13; v >= 1; --v)
            if (kMaxCodewords[v - 1] >= dataCount)
                version = v;
    }
    int level = FixedLevel;
    if (level < 1 || level > 5)
        level = version == 1 ? 5 : version <= 3 ? 4 : 3;
    if (FixedVersion < 1 || FixedVersion > 13)
        while (version < 13 && DataCapacity(version, level) < dataCount)
            ++version;
    if (dataCount > kLevelMaximum[level - 1] || DataCapacity(version, level) < dataCount)
        return false;
    UsedVersion = version;
    UsedLevel = level;

    // Data codewords, then the padding pattern 0, 0x7E, 0, 0x7E ... by position parity.
    const int capacity = DataCapacity(version, level);
    std::vector<int> data(capacity, 0);
    for (int i = 0; i < dataCount; ++i) {
        int value = 0;
        for (int b = 0; b < 7; ++b)
            value = (value << 1) | bits[i * 7 + b];
        data[i] = value;
    }
    for (int i = dataCount + 1; i < capacity; ++i)
        data[i] = (i & 1) ? 0x7E : 0x00;

    const int large = kBlockSize[version - 1];
    const int b1 = kLargeBlocks[version - 1];
    const int b2 = kSmallBlocks[version - 1];
    const int blocks = b1 + b2;
    const int e1 = kChecks[version - 1][level - 1][0];
    const int b3 = kChecks[version - 1][level - 1][1];
    const int e2 = kChecks[version - 1][level - 1][2];
    const int modules = 1 + 2 * version;
    std::vector<int> words(2 * modules * modules, 0);
    const TGaloisField field(0x89);
    std::vector<int> block(large);
    int read = 0;
    for (int i = 0; i < blocks; ++i) {
        const int blockSize = i < b1 ? large : large - 1;
        const int checks = i < b3 ? e1 : e2;
        // Data words past the end of the data read as missing (none in a valid table).
        const int dataWords = std::max(0, std::min(blockSize - checks, capacity - read));
        std::copy(data.begin() + read, data.begin() + read + dataWords, block.begin());
        read += dataWords;
        field.CheckWords(block.data(), dataWords, checks, block.data() + dataWords);
        for (int j = 0; j < blockSize; ++j)
            words[blocks * j + i] = block[j];
    }

    const int size = 6 + 12 * version;
    cells.assign(static_cast<size_t>(size) * size, 0);
    auto cell = [&](int r, int c) -> char& { return cells[static_cast<size_t>(r) * size + c]; };
    // Macromodules are numbered in a spiral from the centre outwards.
    auto spiralIndex = [](int x, int y) {
        const int k = std::max(std::abs(x), std::abs(y));
        if (k == 0)
            return 0;
        const int start = (2 * k - 1) * (2 * k - 1);
        if (y == -k && x > -k)
            return start + (x + k - 1); // top row, left to right
        if (x == k && y > -k)
            return start + 2 * k + (y + k - 1); // right column, downwards
        if (y == k && x < k)
            return start + 4 * k + (k - 1 - x); // bottom row, right to left
        return start + 6 * k + (k - 1 - y);     // left column, upwards
    };
    int layerId[14];
    for (int i = 0; i <= version; ++i)
        layerId[i] = level == 1 ? 3 - (i % 4) : (i + 5 - level) % 4;
    const int center = modules / 2;
    for (int my = 0; my < modules; ++my) {
        for (int mx = 0; mx < modules; ++mx) {
            const int index = spiralIndex(mx - center, my - center);
            const int first = words[2 * index];
            const int second = words[2 * index + 1];
            const int top = my * 6, left = mx * 6;
            // Inner 4 x 4: two layer-id bits, then the second and the first codeword.
            const int layer = std::max(std::abs(mx - center), std::abs(my - center));
            const int id = layerId[layer];
            int stream[16];
            stream[0] = (id >> 1) & 1;
            stream[1] = id & 1;
            for (int b = 0; b < 7; ++b) {
                stream[2 + b] = (second >> (6 - b)) & 1;
                stream[9 + b] = (first >> (6 - b)) & 1;
            }
            for (int k = 0; k < 16; ++k)
                cell(top + 1 + k / 4, left + 1 + k % 4) = stream[k] != 0;
            if ((mx + my) % 2 == 0) {
                for (int i = 0; i < 6; ++i) {
                    cell(top, left + i) = 1;
                    cell(top + 5, left + i) = 1;
                    cell(top + i, left) = 1;
                    cell(top + i, left + 5) = 1;
                }
            }
        }
    }
    Side = size;
    return true;
}

void TGridMatrix::Encode() {
    UsedVersion = UsedLevel = Side = 0;
    const auto values = InputMode == 0 ? InputValues(RealEncodingCode) : std::nullopt;
    if (!values)
        return;
    std::vector<char> cells;
    if (!BuildCells(EncodeValueBits(*values), cells))
        return;
    AddDarkSquares(Bars.BarList, cells.data(), Side, Side, BarWidth);
}

} // namespace strellis::barcode
