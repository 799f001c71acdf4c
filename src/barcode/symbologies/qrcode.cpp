#include "barcode/symbologies/qrcode.h"

#include "barcode/symbologies/dark_cells.h"
#include "barcode/symbologies/reed_solomon.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace strellis::barcode {

namespace {

// Error-correction codewords per block and number of blocks, by level (L, M, Q, H) and
// version (index 0 unused).
constexpr int kEccPerBlock[4][41] = {
    {-1, 7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr int kBlocks[4][41] = {
    {-1, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8,  9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Format-information error-correction indicators of L, M, Q, H.
constexpr int kLevelIndicator[4] = {1, 0, 3, 2};

const char kAlphaNumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

int AlphaNumericIndex(int value) {
    if (value <= 0 || value > 127)
        return -1;
    const char* p = std::strchr(kAlphaNumeric, value);
    return p ? static_cast<int>(p - kAlphaNumeric) : -1;
}

bool IsDigitValue(int v) {
    return v >= '0' && v <= '9';
}
bool IsAlphaNumericValue(int v) {
    return AlphaNumericIndex(v) >= 0;
}

// Version class 0 (1-9), 1 (10-26) or 2 (27-40).
int VersionClass(int version) {
    return version <= 9 ? 0 : (version <= 26 ? 1 : 2);
}

int CountBits(TQRCode::SegmentMode mode, int version) {
    static constexpr int kBits[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
    return kBits[mode][VersionClass(version)];
}

// Modules available for data and error correction in a version.
int RawDataModules(int version) {
    int result = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int numAlign = version / 7 + 2;
        result -= (25 * numAlign - 10) * numAlign - 55;
        if (version >= 7)
            result -= 36;
    }
    return result;
}

QVector<int> AlignmentPositions(int version) {
    if (version == 1)
        return {};
    const int numAlign = version / 7 + 2;
    const int size = version * 4 + 17;
    const int step = version == 32 ? 26 : (version * 4 + numAlign * 2 + 1) / (numAlign * 2 - 2) * 2;
    QVector<int> result(numAlign);
    result[0] = 6;
    for (int i = numAlign - 1, pos = size - 7; i >= 1; --i, pos -= step)
        result[i] = pos;
    return result;
}

bool MaskBit(int mask, int row, int col) {
    switch (mask) {
    case 0:
        return (row + col) % 2 == 0;
    case 1:
        return row % 2 == 0;
    case 2:
        return col % 3 == 0;
    case 3:
        return (row + col) % 3 == 0;
    case 4:
        return (row / 2 + col / 3) % 2 == 0;
    case 5:
        return (row * col) % 2 + (row * col) % 3 == 0;
    case 6:
        return ((row * col) % 2 + (row * col) % 3) % 2 == 0;
    default:
        return ((row + col) % 2 + (row * col) % 3) % 2 == 0;
    }
}

// Every mask repeats after 12 rows and 12 columns: the pattern of one 12 x 12 tile per mask.
struct TMaskTiles {
    char bits[8][12][12];
    TMaskTiles() {
        for (int mask = 0; mask < 8; ++mask)
            for (int row = 0; row < 12; ++row)
                for (int col = 0; col < 12; ++col)
                    bits[mask][row][col] = MaskBit(mask, row, col) ? 1 : 0;
    }
};
const TMaskTiles kMaskTiles;

// The modules of every row (or column) of a matrix as bits, bit i of a line being module i;
// bits beyond the matrix and the spare last word stay 0 (light), as the scoring rules need.
constexpr int kLineWords = 4; // 177 modules in three words, and a spare zero word
using TLine = std::array<std::uint64_t, kLineWords>;

// Word `w` of the line shifted towards bit 0 by `k` (0..63): bit i is module 64 w + i + k.
inline std::uint64_t ShiftedDown(const TLine& x, int w, int k) {
    return k == 0 ? x[w] : (x[w] >> k) | (x[w + 1] << (64 - k));
}
// Word `w` of the line shifted away from bit 0 by one: bit i is module 64 w + i - 1.
inline std::uint64_t ShiftedUp1(const TLine& x, int w) {
    return (x[w] << 1) | (w > 0 ? x[w - 1] >> 63 : 0);
}
// Bits 0 .. count - 1 of word `w` of a line (positions 64 w ..).
inline std::uint64_t Positions(int count, int w) {
    const int n = count - 64 * w;
    return n <= 0 ? 0 : n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
}

// Set bits of a word (the portable build has no population-count instruction).
inline int Ones(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// Transposes a 64 x 64 bit matrix in place: bit c of word r moves to bit r of word c.
inline void TransposeBits64(std::uint64_t* a) {
    std::uint64_t m = 0x00000000FFFFFFFFULL;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j)
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k | j] ^= t;
            a[k] ^= t << j;
        }
}

// Runs of six or more equal modules score their length less two. A run of length L is L - 1
// neighbours alike; where m >= 5 neighbours in a row are alike, the five-in-a-row test holds
// at m - 4 positions, and each such stretch adds 3 more.
template <int words> int RunScore(const TLine& x, int size) {
    TLine alike{};
    for (int w = 0; w < words; ++w)
        alike[w] = ~(x[w] ^ ShiftedDown(x, w, 1)) & Positions(size - 1, w);
    TLine five{};
    for (int w = 0; w < words; ++w)
        five[w] = alike[w] & ShiftedDown(alike, w, 1) & ShiftedDown(alike, w, 2) &
                  ShiftedDown(alike, w, 3) & ShiftedDown(alike, w, 4);
    int score = 0;
    for (int w = 0; w < words; ++w)
        score += Ones(five[w]) + 3 * Ones(five[w] & ~ShiftedUp1(five, w));
    return score;
}

// Dark, light, dark, dark, dark, light, dark with a light module (or the edge) on each side.
template <int words> int FinderLikeCount(const TLine& x, int size) {
    static constexpr bool kPattern[7] = {true, false, true, true, true, false, true};
    int count = 0;
    for (int w = 0; w < words; ++w) {
        std::uint64_t m = ~ShiftedUp1(x, w) & ~ShiftedDown(x, w, 7) & Positions(size - 6, w);
        for (int k = 0; k < 7 && m; ++k) {
            const std::uint64_t s = ShiftedDown(x, w, k);
            m &= kPattern[k] ? s : ~s;
        }
        count += Ones(m);
    }
    return count;
}

// Each mask as bit lines: row r % 12 across all columns, column c % 12 down all rows.
struct TMaskLines {
    TLine rows[8][12] = {};
    TLine cols[8][12] = {};
    TMaskLines() {
        for (int mask = 0; mask < 8; ++mask)
            for (int r = 0; r < 12; ++r)
                for (int i = 0; i < 64 * kLineWords - 64; ++i) {
                    rows[mask][r][i >> 6] |= std::uint64_t(kMaskTiles.bits[mask][r][i % 12])
                                             << (i & 63);
                    cols[mask][r][i >> 6] |= std::uint64_t(kMaskTiles.bits[mask][i % 12][r])
                                             << (i & 63);
                }
    }
};
const TMaskLines kMaskLines;

// The mask score of a matrix given as its rows and its columns, for lines of `words` words
// (a constant, so the line operations stay in registers).
template <int words> int LinesPenaltyOf(const TLine* rows, const TLine* cols, int size) {
    int score = 0;
    int finderLike = 0;
    int dark = 0;
    for (int a = 0; a < size; ++a) {
        score += RunScore<words>(rows[a], size) + RunScore<words>(cols[a], size);
        finderLike += FinderLikeCount<words>(rows[a], size) + FinderLikeCount<words>(cols[a], size);
        for (int w = 0; w < words; ++w)
            dark += Ones(rows[a][w]);
    }
    score += 40 * finderLike;
    // 2x2 blocks of one colour: equal above and below at a column and the next, and equal
    // along the top row.
    int blocks = 0;
    for (int row = 0; row + 1 < size; ++row) {
        TLine same{};
        for (int w = 0; w < words; ++w)
            same[w] = ~(rows[row][w] ^ rows[row + 1][w]);
        for (int w = 0; w < words; ++w) {
            const std::uint64_t along = ~(rows[row][w] ^ ShiftedDown(rows[row], w, 1));
            blocks += Ones(same[w] & ShiftedDown(same, w, 1) & along & Positions(size - 1, w));
        }
    }
    score += 3 * blocks;
    // Balance of dark and light modules.
    const int percent = dark * 100 / (size * size);
    const int d = std::abs(percent - 50);
    const int k = d == 0 ? 0 : (d + 4) / 5 - 1;
    return score + 10 * k;
}

int LinesPenalty(const TLine* rows, const TLine* cols, int size) {
    switch ((size + 63) / 64) {
    case 1:
        return LinesPenaltyOf<1>(rows, cols, size);
    case 2:
        return LinesPenaltyOf<2>(rows, cols, size);
    default:
        return LinesPenaltyOf<3>(rows, cols, size);
    }
}

// The format modules of a matrix of `size` for the 15 format bits `bits`: set(row, col, dark).
template <typename Setter> void ForEachFormatModule(int size, int bits, Setter set) {
    auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
    // Around the top-left finder.
    for (int i = 0; i <= 5; ++i)
        set(i, 8, bit(i));
    set(7, 8, bit(6));
    set(8, 8, bit(7));
    set(8, 7, bit(8));
    for (int i = 9; i < 15; ++i)
        set(8, 14 - i, bit(i));
    // The copy split between the other two finders.
    for (int i = 0; i < 8; ++i)
        set(8, size - 1 - i, bit(i));
    for (int i = 8; i < 15; ++i)
        set(size - 15 + i, 8, bit(i));
    set(size - 8, 8, true); // the dark module
}

int FormatBits(int levelIndicator, int mask) {
    const int data = levelIndicator << 3 | mask;
    int rem = data;
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    return (data << 10 | rem) ^ 0x5412;
}

} // namespace

// TBitString ----------------------------------------------------------------------------

void TBitString::AddBits(qint64 value, int bits) {
    if (bits <= 0)
        return;
    const qsizetype at = FBits.size();
    FBits.resize(at + bits);
    char* out = FBits.data() + at;
    for (int i = bits - 1; i >= 0; --i)
        *out++ = static_cast<char>((value >> i) & 1);
}

qint64 TBitString::GetAndRemoveBits(int bits) {
    bits = std::min(bits, GetLength());
    qint64 value = 0;
    const char* in = FBits.constData() + FStart;
    for (int i = 0; i < bits; ++i)
        value = value * 2 + in[i];
    FStart += bits;
    if (FStart == FBits.size())
        Init();
    return value;
}

qint64 TBitString::GetAndRemoveBitsFILO(int bits) {
    bits = std::min(bits, GetLength());
    qint64 value = 0;
    const char* in = FBits.constData() + FBits.size() - bits;
    for (int i = 0; i < bits; ++i)
        value = value * 2 + in[i];
    FBits.chop(bits);
    return value;
}

qint64 TBitString::GetIntegerValue() const {
    return RadixValue(Text(), 2);
}

QString TBitString::Text() const {
    QString text(GetLength(), Qt::Uninitialized);
    for (int i = 0; i < GetLength(); ++i)
        text[i] = FBits[FStart + i] ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// TQRReed -------------------------------------------------------------------------------

QVector<int> TQRReed::Checks(const QVector<int>& data, int nsym) {
    // The generators of every block size in the tables, made once.
    static const auto generators = [] {
        std::array<std::optional<TReedSolomon>, 31> result;
        for (int n = 1; n < static_cast<int>(result.size()); ++n) {
            result[n].emplace(285);
            result[n]->InitCode(n, 0);
        }
        return result;
    }();
    if (nsym > 0 && nsym < static_cast<int>(generators.size()))
        return generators[nsym]->Checks(data);
    TReedSolomon rs(285);
    rs.InitCode(nsym, 0);
    return rs.Checks(data);
}

// TQRBitMap -----------------------------------------------------------------------------

TQRBitMap::TQRBitMap(int version)
    : FVersion(version), FSize(version * 4 + 17), FModules(FSize * FSize, 0),
      FFunction(FSize * FSize, 0) {}

void TQRBitMap::Set(int row, int col, bool dark, bool function) {
    if (row < 0 || col < 0 || row >= FSize || col >= FSize)
        return;
    FModules[row * FSize + col] = dark ? 1 : 0;
    if (function)
        FFunction[row * FSize + col] = 1;
}

void TQRBitMap::DrawFinder(int row, int col) {
    // 7x7 finder with its light separator ring.
    for (int dr = -4; dr <= 4; ++dr)
        for (int dc = -4; dc <= 4; ++dc) {
            const int dist = std::max(std::abs(dr), std::abs(dc));
            Set(row + dr, col + dc, dist != 2 && dist != 4);
        }
}

void TQRBitMap::DrawAlignment(int row, int col) {
    for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc)
            Set(row + dr, col + dc, std::max(std::abs(dr), std::abs(dc)) != 1);
}

void TQRBitMap::DrawVersion() {
    if (FVersion < 7)
        return;
    int rem = FVersion;
    for (int i = 0; i < 12; ++i)
        rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
    const int bits = FVersion << 12 | rem;
    for (int i = 0; i < 18; ++i) {
        const bool bit = (bits >> i) & 1;
        const int a = FSize - 11 + i % 3;
        const int b = i / 3;
        Set(b, a, bit); // top right block
        Set(a, b, bit); // bottom left block
    }
}

void TQRBitMap::DrawFunctionPatternsAnew() {
    for (int i = 0; i < FSize; ++i) {
        Set(6, i, i % 2 == 0);
        Set(i, 6, i % 2 == 0);
    }
    DrawFinder(3, 3);
    DrawFinder(3, FSize - 4);
    DrawFinder(FSize - 4, 3);
    const QVector<int> align = AlignmentPositions(FVersion);
    const int n = static_cast<int>(align.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (!((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0)))
                DrawAlignment(align[i], align[j]);
    DrawFormatBits(0, 0); // reserves the format areas; rewritten after masking
    DrawVersion();
}

void TQRBitMap::DrawFormatBits(int levelIndicator, int mask) {
    ForEachFormatModule(FSize, FormatBits(levelIndicator, mask),
                        [this](int row, int col, bool dark) { Set(row, col, dark); });
}

// What every symbol of a version shares: the function patterns and the order in which the
// codeword bits fill the other modules. Built once per version and kept.
struct TQRVersionLayout {
    QVector<char> modules, function;
    std::vector<int> order; // module index of codeword bit i
};

const TQRVersionLayout& TQRBitMap::LayoutOf(int version) {
    static std::mutex mutex;
    static std::array<std::unique_ptr<const TQRVersionLayout>, 41> layouts;
    const std::lock_guard lock(mutex);
    auto& slot = layouts[std::clamp(version, 1, 40)];
    if (!slot) {
        TQRBitMap pattern(version);
        pattern.DrawFunctionPatternsAnew();
        auto layout = std::make_unique<TQRVersionLayout>();
        // Two-column zigzag from the bottom-right corner, skipping the vertical timing column.
        const int size = pattern.FSize;
        for (int right = size - 1; right >= 1; right -= 2) {
            if (right == 6)
                right = 5;
            const bool upward = ((right + 1) & 2) == 0;
            for (int vert = 0; vert < size; ++vert)
                for (int j = 0; j < 2; ++j) {
                    const int col = right - j;
                    const int row = upward ? size - 1 - vert : vert;
                    if (!pattern.IsFunction(row, col))
                        layout->order.push_back(row * size + col);
                }
        }
        layout->modules = pattern.FModules;
        layout->function = pattern.FFunction;
        slot = std::move(layout);
    }
    return *slot;
}

void TQRBitMap::DrawFunctionPatterns() {
    const TQRVersionLayout& layout = LayoutOf(FVersion);
    FModules = layout.modules;
    FFunction = layout.function;
}

void TQRBitMap::PlaceCodewords(const QVector<int>& codewords) {
    const std::vector<int>& order = LayoutOf(FVersion).order;
    const int totalBits =
        std::min(static_cast<int>(codewords.size()) * 8, static_cast<int>(order.size()));
    char* modules = FModules.data();
    for (int i = 0; i < totalBits; ++i)
        modules[order[i]] = static_cast<char>((codewords[i >> 3] >> (7 - (i & 7))) & 1);
    for (size_t i = totalBits; i < order.size(); ++i)
        modules[order[i]] = 0; // remainder bits are light
}

void TQRBitMap::ApplyMask(int mask) {
    char* modules = FModules.data();
    const char* function = FFunction.constData();
    for (int row = 0; row < FSize; ++row) {
        const char* tile = kMaskTiles.bits[mask & 7][row % 12];
        for (int col = 0, c12 = 0; col < FSize; ++col, c12 = c12 == 11 ? 0 : c12 + 1) {
            const int i = row * FSize + col;
            modules[i] ^= tile[c12] & ~function[i];
        }
    }
}

void TQRBitMap::PackLines(TLine* rows, TLine* cols, bool maskable) const {
    const char* cells = maskable ? FFunction.constData() : FModules.constData();
    // Rows 16 modules at a time; a maskable module is one that is not a function module.
    for (int row = 0; row < FSize; ++row) {
        TLine line{};
        const char* rowCells = cells + row * FSize;
        for (int c0 = 0; c0 < FSize; c0 += 16) {
            const int count = std::min(16, FSize - c0);
            std::uint64_t mask = NonZeroMask16(rowCells + c0, count);
            if (maskable)
                mask = ~mask & ((std::uint64_t(1) << count) - 1);
            line[c0 >> 6] |= mask << (c0 & 63);
        }
        rows[row] = line;
    }
    // Columns: the rows transposed 64 x 64 bits at a time.
    const int words = (FSize + 63) / 64;
    std::fill_n(cols, FSize, TLine{});
    for (int bi = 0; bi < words; ++bi)
        for (int bj = 0; bj < words; ++bj) {
            std::uint64_t block[64];
            for (int i = 0; i < 64; ++i) {
                const int row = 64 * bi + i;
                block[i] = row < FSize ? rows[row][bj] : 0;
            }
            TransposeBits64(block);
            for (int j = 0; j < 64 && 64 * bj + j < FSize; ++j)
                cols[64 * bj + j][bi] = block[j];
        }
}

int TQRBitMap::Penalty() const {
    std::array<TLine, 177> rows;
    std::array<TLine, 177> cols;
    PackLines(rows.data(), cols.data(), false);
    return LinesPenalty(rows.data(), cols.data(), FSize);
}

int TQRBitMap::BestMask(int levelIndicator) const {
    // The modules as bit lines, the lines of the modules a mask may change, and each mask's
    // tile as bit lines (a mask repeats every 12 rows and columns).
    std::array<TLine, 177> baseRows, baseCols, freeRows, freeCols, rows, cols;
    PackLines(baseRows.data(), baseCols.data(), false);
    PackLines(freeRows.data(), freeCols.data(), true);
    int best = -1;
    int bestMaskScore = 0;
    for (int mask = 0; mask < 8; ++mask) {
        const TLine* tileRows = kMaskLines.rows[mask];
        const TLine* tileCols = kMaskLines.cols[mask];
        for (int a = 0; a < FSize; ++a)
            for (int w = 0; w < kLineWords; ++w) {
                rows[a][w] = baseRows[a][w] ^ (tileRows[a % 12][w] & freeRows[a][w]);
                cols[a][w] = baseCols[a][w] ^ (tileCols[a % 12][w] & freeCols[a][w]);
            }
        ForEachFormatModule(FSize, FormatBits(levelIndicator, mask),
                            [&](int row, int col, bool dark) {
                                const std::uint64_t rowBit = std::uint64_t(1) << (col & 63);
                                const std::uint64_t colBit = std::uint64_t(1) << (row & 63);
                                if (dark) {
                                    rows[row][col >> 6] |= rowBit;
                                    cols[col][row >> 6] |= colBit;
                                } else {
                                    rows[row][col >> 6] &= ~rowBit;
                                    cols[col][row >> 6] &= ~colBit;
                                }
                            });
        const int score = LinesPenalty(rows.data(), cols.data(), FSize);
        if (best < 0 || score < bestMaskScore) {
            best = mask;
            bestMaskScore = score;
        }
    }
    return best;
}

// TQRCode -------------------------------------------------------------------------------

TQRCode::TQRCode() {
    CodeRegex = QStringLiteral(".*");
}

int TQRCode::DataCapacity(int version, int level) {
    return RawDataModules(version) / 8 - kEccPerBlock[level][version] * kBlocks[level][version];
}

QVector<int> TQRCode::MakeInputValues() const {
    if (QRCodeEncoding == qrecdKanji)
        return CodePageValues(RealEncodingCode, "CP932");
    const QByteArray utf8 = RealEncodingCode.toUtf8();
    QVector<int> values;
    values.reserve(utf8.size());
    for (char c : utf8)
        values.append(static_cast<unsigned char>(c));
    return values;
}

QVector<TQRCode::Segment> TQRCode::AutoSegments(const QVector<int>& values, int version) {
    const int cls = VersionClass(version);
    static constexpr int kAlphaBeforeByte[3] = {6, 7, 8};
    static constexpr int kDigitsBeforeByte[3] = {4, 4, 5};
    static constexpr int kDigitsBeforeAlpha[3] = {6, 7, 8};
    static constexpr int kDigitsInByte[3] = {6, 8, 9};
    static constexpr int kAlphaInByte[3] = {11, 15, 16};
    static constexpr int kDigitsInAlpha[3] = {13, 15, 17};

    const int n = static_cast<int>(values.size());
    auto digitRun = [&](int from) {
        int i = from;
        while (i < n && IsDigitValue(values[i]))
            ++i;
        return i - from;
    };
    auto alphaRun = [&](int from) {
        int i = from;
        while (i < n && IsAlphaNumericValue(values[i]))
            ++i;
        return i - from;
    };
    auto isByteOnly = [&](int i) { return i < n && !IsAlphaNumericValue(values[i]); };
    auto isAlphaOnly = [&](int i) {
        return i < n && IsAlphaNumericValue(values[i]) && !IsDigitValue(values[i]);
    };

    QVector<Segment> segments;
    if (n == 0)
        return segments;

    SegmentMode mode;
    if (isByteOnly(0)) {
        mode = smByte;
    } else if (IsDigitValue(values[0])) {
        const int run = digitRun(0);
        if (isByteOnly(run) && run < kDigitsBeforeByte[cls])
            mode = smByte;
        else if (isAlphaOnly(run) && run < kDigitsBeforeAlpha[cls])
            mode = smAlphaNumeric;
        else
            mode = smNumeric;
    } else {
        const int run = alphaRun(0);
        mode = isByteOnly(run) && run < kAlphaBeforeByte[cls] ? smByte : smAlphaNumeric;
    }

    for (int i = 0; i < n; ++i) {
        const int v = values[i];
        if (i > 0) {
            switch (mode) {
            case smByte:
                if (!isByteOnly(i)) {
                    if (digitRun(i) >= kDigitsInByte[cls])
                        mode = smNumeric;
                    else if (alphaRun(i) >= kAlphaInByte[cls])
                        mode = smAlphaNumeric;
                }
                break;
            case smAlphaNumeric:
                if (isByteOnly(i))
                    mode = smByte;
                else if (digitRun(i) >= kDigitsInAlpha[cls])
                    mode = smNumeric;
                break;
            case smNumeric:
                if (isByteOnly(i))
                    mode = smByte;
                else if (isAlphaOnly(i))
                    mode = smAlphaNumeric;
                break;
            case smKanji:
                break;
            }
        }
        if (segments.isEmpty() || segments.last().mode != mode)
            segments.append(Segment{mode, {}});
        segments.last().values.append(v);
    }
    return segments;
}

QVector<TQRCode::Segment> TQRCode::SegmentsFor(int version) const {
    switch (QRCodeEncoding) {
    case qrecdNumeric:
        return {Segment{smNumeric, InputValues}};
    case qrecdAlphaNumeric:
        return {Segment{smAlphaNumeric, InputValues}};
    case qrecdByte:
        return {Segment{smByte, InputValues}};
    case qrecdKanji:
        return {Segment{smKanji, InputValues}};
    default:
        return AutoSegments(InputValues, version);
    }
}

void TQRCode::AppendSegment(TBitString& bits, const Segment& segment, int version) {
    static constexpr int kModeIndicator[4] = {1, 2, 4, 8};
    const QVector<int>& v = segment.values;
    const int count = static_cast<int>(v.size());
    bits.AddBits(kModeIndicator[segment.mode], 4);
    bits.AddBits(count, CountBits(segment.mode, version));
    switch (segment.mode) {
    case smNumeric:
        for (int i = 0; i < count; i += 3) {
            int value = 0;
            const int digits = std::min(3, count - i);
            for (int k = 0; k < digits; ++k) {
                if (!IsDigitValue(v[i + k]))
                    throw BarcodeError(QStringLiteral("Numeric mode holds digits only"));
                value = value * 10 + (v[i + k] - '0');
            }
            bits.AddBits(value, digits * 3 + 1);
        }
        break;
    case smAlphaNumeric:
        for (int i = 0; i < count; i += 2) {
            const int first = AlphaNumericIndex(v[i]);
            const int second = i + 1 < count ? AlphaNumericIndex(v[i + 1]) : 0;
            if (first < 0 || second < 0)
                throw BarcodeError(
                    QStringLiteral("Alphanumeric mode holds digits, capitals and \" $%*+-./:\""));
            if (i + 1 < count)
                bits.AddBits(first * 45 + second, 11);
            else
                bits.AddBits(first, 6);
        }
        break;
    case smByte:
        for (int value : v) {
            if (value < 0 || value > 255)
                throw BarcodeError(QStringLiteral("Byte mode holds values 0 to 255"));
            bits.AddBits(value, 8);
        }
        break;
    case smKanji:
        for (int value : v) {
            int offset;
            if (value >= 0x8140 && value <= 0x9FFC)
                offset = value - 0x8140;
            else if (value >= 0xE040 && value <= 0xEBBF)
                offset = value - 0xC140;
            else
                throw BarcodeError(
                    QStringLiteral("Kanji mode holds double-byte Shift-JIS characters only"));
            bits.AddBits((offset >> 8) * 0xC0 + (offset & 0xFF), 13);
        }
        break;
    }
}

void TQRCode::AppendEci(TBitString& bits, int eci) {
    bits.AddBits(7, 4); // ECI mode indicator
    if (eci < 128) {
        bits.AddBits(eci, 8);
    } else if (eci < 16384) {
        bits.AddBits(0b10, 2);
        bits.AddBits(eci, 14);
    } else {
        bits.AddBits(0b110, 3);
        bits.AddBits(eci, 21);
    }
}

bool TQRCode::CountsFit(const QVector<Segment>& segments, int version) {
    for (const Segment& segment : segments)
        if (segment.values.size() >= (1 << CountBits(segment.mode, version)))
            return false;
    return true;
}

int TQRCode::SegmentBits(const QVector<Segment>& segments, int version) {
    TBitString bits;
    for (const Segment& segment : segments)
        AppendSegment(bits, segment, version);
    return bits.GetLength();
}

void TQRCode::Encode() {
    FCells.clear();
    SelectedVersion = 0;
    SelectedMask = -1;
    const int level = std::clamp(QRCodeErrorCorrectionLevel, 0, 3);
    InputValues = MakeInputValues();
    // UTF-8 text beyond ASCII says so with the UTF-8 ECI designator (000026): without it a
    // reader takes the bytes as ISO 8859-1. ASCII text and Kanji mode (Shift JIS, the user's
    // choice) get none unless one is asked for.
    UsedEci = EciNumber;
    if (UsedEci < 0 && QRCodeEncoding != qrecdKanji &&
        std::any_of(InputValues.begin(), InputValues.end(), [](int v) { return v > 127; }))
        UsedEci = 26;

    // The preferred version, or the first larger one that holds the data; the segments are
    // encoded again where the count indicators grow (versions 10 and 27).
    int version = std::clamp(QRCodeVersion, 1, 40);
    TBitString bits;
    int bitsClass = -1;
    bool countsFit = false;
    for (; version <= 40; ++version) {
        if (VersionClass(version) != bitsClass) {
            bitsClass = VersionClass(version);
            Segments = SegmentsFor(version);
            bits.Init();
            if (UsedEci >= 0)
                AppendEci(bits, UsedEci);
            countsFit = CountsFit(Segments, version);
            if (countsFit)
                for (const Segment& segment : Segments)
                    AppendSegment(bits, segment, version);
        }
        if (countsFit && (bits.GetLength() + 7) / 8 <= DataCapacity(version, level))
            break;
    }
    if (version > 40)
        return; // too long for any version: empty symbol
    SelectedVersion = version;

    // Terminator, byte boundary and pad codewords.
    const int capacityBits = DataCapacity(version, level) * 8;
    bits.AddBits(0, std::min(4, capacityBits - bits.GetLength()));
    if (bits.GetLength() % 8 != 0)
        bits.AddBits(0, 8 - bits.GetLength() % 8);
    QVector<int> data;
    while (bits.GetLength() > 0)
        data.append(static_cast<int>(bits.GetAndRemoveBits(8)));
    for (int pad = 0xEC; data.size() < capacityBits / 8; pad ^= 0xEC ^ 0x11)
        data.append(pad);

    // Blocks: the short ones first, the long ones one data codeword longer.
    const int numBlocks = kBlocks[level][version];
    const int eccLen = kEccPerBlock[level][version];
    const int rawCodewords = RawDataModules(version) / 8;
    const int numShort = numBlocks - rawCodewords % numBlocks;
    const int shortLen = rawCodewords / numBlocks; // data + ecc of a short block
    QVector<QVector<int>> dataBlocks;
    QVector<QVector<int>> eccBlocks;
    for (int b = 0, k = 0; b < numBlocks; ++b) {
        const int dataLen = shortLen - eccLen + (b < numShort ? 0 : 1);
        QVector<int> block = data.mid(k, dataLen);
        k += dataLen;
        eccBlocks.append(TQRReed::Checks(block, eccLen));
        dataBlocks.append(block);
    }
    QVector<int> codewords;
    for (int i = 0; i <= shortLen - eccLen; ++i)
        for (const auto& block : dataBlocks)
            if (i < block.size())
                codewords.append(block[i]);
    for (int i = 0; i < eccLen; ++i)
        for (const auto& block : eccBlocks)
            codewords.append(block[i]);

    TQRBitMap base(version);
    base.DrawFunctionPatterns();
    base.PlaceCodewords(codewords);

    // The mask with the lowest score (ties keep the lower mask number), or the forced one; a
    // forced number beyond 7 leaves the symbol unmasked.
    TQRBitMap best = base;
    if (ForcedMask < 0)
        SelectedMask = base.BestMask(kLevelIndicator[level]);
    else if (ForcedMask < 8)
        SelectedMask = ForcedMask;
    if (SelectedMask >= 0) {
        best.ApplyMask(SelectedMask);
        best.DrawFormatBits(kLevelIndicator[level], SelectedMask);
    }

    const int side = best.Size();
    FCells = QByteArray(best.Cells(), static_cast<qsizetype>(side) * side);
    AddDarkSquares(Bars.BarList, FCells.constData(), side, side, BarWidth);
    HumanReadableText.clear();
}

QVector<QVector<bool>> TQRCode::Matrix() const {
    const int side = FCells.isEmpty() ? 0 : SelectedVersion * 4 + 17;
    QVector<QVector<bool>> matrix(side);
    for (int row = 0; row < side; ++row) {
        matrix[row].resize(side);
        for (int col = 0; col < side; ++col)
            matrix[row][col] = FCells[row * side + col] != 0;
    }
    return matrix;
}

} // namespace strellis::barcode
