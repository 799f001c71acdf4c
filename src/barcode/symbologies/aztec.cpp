#include "barcode/symbologies/aztec.h"

#include "barcode/symbologies/dark_cells.h"
#include "barcode/symbologies/rs_galois.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace strellis::barcode {

namespace {

enum Mode { mU = 0, mL = 1, mM = 2, mP = 3, mD = 4 };
constexpr int kModeBit[5] = {1, 2, 4, 8, 16};
constexpr int kMaxBits = 14970;
constexpr int kMaxBinaryRun = 2078; // largest length the 11-bit run count can express

// Value of each byte in each character mode (-1: not in that mode).
struct CharTables {
    std::array<std::array<int, 256>, 5> value{};
    CharTables() {
        for (auto& table : value)
            table.fill(-1);
        value[mU][' '] = value[mL][' '] = value[mM][' '] = value[mD][' '] = 1;
        for (int i = 0; i < 26; ++i) {
            value[mU]['A' + i] = 2 + i;
            value[mL]['a' + i] = 2 + i;
        }
        for (int i = 1; i <= 13; ++i)
            value[mM][i] = 1 + i;
        for (int i = 27; i <= 31; ++i)
            value[mM][i] = i - 12;
        const char* mixed = "@\\^_`|~";
        for (int i = 0; mixed[i]; ++i)
            value[mM][static_cast<unsigned char>(mixed[i])] = 20 + i;
        value[mM][127] = 27;
        value[mP]['\r'] = 1;
        const char* punct = "!\"#$%&'()*+,-./:;<=>?[]{}";
        for (int i = 0; punct[i]; ++i)
            value[mP][static_cast<unsigned char>(punct[i])] = 6 + i;
        for (int i = 0; i < 10; ++i)
            value[mD]['0' + i] = 2 + i;
        value[mD][','] = 12;
        value[mD]['.'] = 13;
    }
    int Modes(int byte) const {
        int set = 0;
        for (int m = 0; m < 5; ++m)
            if (value[m][byte] >= 0)
                set |= kModeBit[m];
        return set;
    }
};

const CharTables& Tables() {
    static const CharTables tables;
    return tables;
}

struct Token {
    int byte = 0;
    int pairValue = -1; // P value of a two-character pair
    int modes = 0;      // 0 = binary
};

// A run of tokens [begin, end) with the same set of modes.
struct Block {
    int begin = 0;
    int end = 0;
    int modes = 0;
    bool binary = false;
    bool shifted = false;
    int Size() const { return end - begin; }
};

int FirstMode(int set, std::initializer_list<Mode> order) {
    for (Mode m : order)
        if (set & kModeBit[m])
            return kModeBit[m];
    return set & kModeBit[mD];
}

int ModeOf(int bit) {
    for (int m = 0; m < 5; ++m)
        if (bit == kModeBit[m])
            return m;
    return mU;
}

// Bits as 0/1 bytes.
using BitVector = std::vector<char>;

class BitWriter {
public:
    void Add(int value, int bits) {
        for (int i = bits - 1; i >= 0; --i)
            text.push_back(static_cast<char>((value >> i) & 1));
    }
    // Code in the bit width of the current mode (4 bits in digit mode).
    void Code(int value, int mode) { Add(value, mode == mD ? 4 : 5); }
    BitVector text;
};

// Codes written before a character of `target` mode when the current mode is `current`;
// returns the mode after them.
int SwitchMode(BitWriter& out, int current, int target, bool shifted) {
    if (shifted && target == mU) {
        switch (current) {
        case mL:
            out.Add(28, 5);
            return mL;
        case mD:
            out.Add(15, 4);
            return mD;
        case mM:
            out.Add(29, 5);
            return mU;
        case mP:
            out.Add(31, 5);
            return mU;
        default:
            return current;
        }
    }
    if (shifted && target == mP) {
        out.Code(0, current);
        return current;
    }
    switch (target) {
    case mU:
        if (current == mL) {
            out.Add(29, 5);
            out.Add(29, 5);
        } else if (current == mM) {
            out.Add(29, 5);
        } else if (current == mP) {
            out.Add(31, 5);
        } else if (current == mD) {
            out.Add(14, 4);
        }
        break;
    case mL:
        if (current == mP)
            out.Add(31, 5);
        else if (current == mD)
            out.Add(14, 4);
        out.Add(28, 5);
        break;
    case mM:
        if (current == mP)
            out.Add(31, 5);
        else if (current == mD)
            out.Add(14, 4);
        out.Add(29, 5);
        break;
    case mP:
        if (current == mU || current == mL) {
            out.Add(29, 5);
        } else if (current == mD) {
            out.Add(14, 4);
            out.Add(29, 5);
        }
        out.Add(30, 5);
        break;
    case mD:
        if (current == mM)
            out.Add(29, 5);
        else if (current == mP)
            out.Add(31, 5);
        out.Add(30, 5);
        break;
    default:
        break;
    }
    return target;
}

// Total codewords of a full-range symbol of 1-32 layers.
constexpr int kFullCodewords[32] = {21,  48,  60,   88,   120,  156,  196,  240,  230,  272, 316,
                                    364, 416, 470,  528,  588,  652,  720,  790,  864,  940, 1020,
                                    920, 992, 1066, 1144, 1224, 1306, 1392, 1480, 1570, 1664};
constexpr int kCompactCapacity[4][4] = {
    {78, 198, 336, 520}, {66, 168, 288, 440}, {48, 138, 232, 360}, {36, 102, 176, 280}};
constexpr double kCheckShare[4] = {0.10, 0.23, 0.36, 0.50};

int CodewordSize(int layers) {
    if (layers <= 2)
        return 6;
    if (layers <= 8)
        return 8;
    if (layers <= 22)
        return 10;
    return 12;
}

int TotalBits(bool compact, int layers) {
    return ((compact ? 88 : 112) + 16 * layers) * layers;
}

int FieldPolynomial(int wordSize) {
    switch (wordSize) {
    case 4:
        return 0x13;
    case 6:
        return 0x43;
    case 8:
        return 0x12D;
    case 10:
        return 0x409;
    default:
        return 0x1069;
    }
}

// Splits a bit string into codewords with bit stuffing and the final padding.
std::vector<int> StuffBits(const BitVector& bits, int w) {
    std::vector<int> words;
    const int n = static_cast<int>(bits.size());
    words.reserve(n / (w - 1) + 1);
    auto bitAt = [&](int i) { return i >= n || bits[i] ? 1 : 0; };
    int pos = 0;
    while (pos < n) {
        int head = 0;
        for (int j = 0; j < w - 1; ++j)
            head = (head << 1) | bitAt(pos + j);
        const int mask = (1 << (w - 1)) - 1;
        if (head == 0 || head == mask) {
            words.push_back((head << 1) | (head == 0 ? 1 : 0));
            pos += w - 1;
        } else {
            words.push_back((head << 1) | bitAt(pos + w - 1));
            pos += w;
        }
    }
    return words;
}

// Writes `bits` bits of value at out, most significant first; returns the end.
char* PutBits(char* out, int value, int bits) {
    for (int i = bits - 1; i >= 0; --i)
        *out++ = static_cast<char>((value >> i) & 1);
    return out;
}

// Mode message: data words (4-bit) followed by their GF(16) check words, as bits.
BitVector ModeMessage(const std::vector<int>& words, int checkCount) {
    const TGaloisField field(0x13);
    std::vector<int> all(words.size() + checkCount);
    std::copy(words.begin(), words.end(), all.begin());
    field.CheckWords(words.data(), static_cast<int>(words.size()), checkCount,
                     all.data() + words.size());
    BitVector bits(all.size() * 4);
    char* out = bits.data();
    for (int word : all)
        out = PutBits(out, word, 4);
    return bits;
}

// Square matrix with the finder, orientation marks and mode message of a symbol, row by row.
class Matrix {
public:
    explicit Matrix(int size) : size(size), cells(static_cast<size_t>(size) * size, 0) {}
    void Set(int x, int y, bool dark = true) { cells[static_cast<size_t>(y) * size + x] = dark; }
    bool At(int x, int y) const { return cells[static_cast<size_t>(y) * size + x] != 0; }
    QVector<QVector<bool>> Rows() const {
        QVector<QVector<bool>> rows(size, QVector<bool>(size, false));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                rows[y][x] = At(x, y);
        return rows;
    }
    int size;
    std::vector<char> cells;
};

void DrawFinder(Matrix& m, int center, bool compact, const BitVector& mode) {
    const int radius = compact ? 5 : 7;
    for (int r = 0; r < radius; r += 2)
        for (int j = center - r; j <= center + r; ++j) {
            m.Set(j, center - r);
            m.Set(j, center + r);
            m.Set(center - r, j);
            m.Set(center + r, j);
        }
    // orientation marks
    m.Set(center - radius, center - radius);
    m.Set(center - radius + 1, center - radius);
    m.Set(center - radius, center - radius + 1);
    m.Set(center + radius, center - radius);
    m.Set(center + radius, center - radius + 1);
    m.Set(center + radius, center + radius - 1);
    if (compact) {
        for (int i = 0; i < 7; ++i) {
            const int offset = center - 3 + i;
            m.Set(offset, center - 5, mode[i]);
            m.Set(center + 5, offset, mode[i + 7]);
            m.Set(offset, center + 5, mode[20 - i]);
            m.Set(center - 5, offset, mode[27 - i]);
        }
    } else {
        for (int i = 0; i < 10; ++i) {
            const int offset = center - 5 + i + i / 5;
            m.Set(offset, center - 7, mode[i]);
            m.Set(center + 7, offset, mode[i + 10]);
            m.Set(offset, center + 7, mode[29 - i]);
            m.Set(center - 7, offset, mode[39 - i]);
        }
    }
}

} // namespace

TAztecCode::TAztecCode() {
    ValidCharset.clear();
    CodeRegex = QStringLiteral("^[\\x01-\\xff]*$");
}

QString TAztecCode::GetValidCode(const QString& code) {
    QString result = code;
    result.remove(QChar(0));
    return result;
}

std::optional<QByteArray> TAztecCode::ReadData(const QString& text) const {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int ch = text[i].unicode();
        if (ch > 255)
            return std::nullopt;
        if (InputMode == 1 && (ch == 194 || ch == 195) && i + 1 < text.size()) {
            const int next = text[i + 1].unicode();
            if (next >= 128 && next <= 191) {
                bytes.append(static_cast<char>(ch == 194 ? next : next + 64));
                ++i;
                continue;
            }
        }
        bytes.append(static_cast<char>(ch));
    }
    return bytes;
}

namespace {

// The encoded bits of some bytes, or nothing when the data is too long.
BitVector EncodeDataBits(const QByteArray& data) {
    const CharTables& tables = Tables();
    const int size = static_cast<int>(data.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    // Characters and pairs with the modes that hold them.
    std::vector<Token> tokens;
    tokens.reserve(size);
    for (int i = 0; i < size; ++i) {
        const int byte = bytes[i];
        const int next = i + 1 < size ? bytes[i + 1] : -1;
        int pair = -1;
        if (byte == '\r' && next == '\n')
            pair = 2;
        else if (next == ' ' && byte == '.')
            pair = 3;
        else if (next == ' ' && byte == ',')
            pair = 4;
        else if (next == ' ' && byte == ':')
            pair = 5;
        if (pair >= 0) {
            tokens.push_back(Token{byte, pair, kModeBit[mP]});
            ++i;
            continue;
        }
        tokens.push_back(Token{byte, -1, byte < 128 ? tables.Modes(byte) : 0});
    }
    // Blocks of characters with the same set of modes.
    std::vector<Block> blocks;
    for (int t = 0; t < static_cast<int>(tokens.size()); ++t) {
        const Token& token = tokens[t];
        if (blocks.empty() || blocks.back().modes != token.modes) {
            Block block;
            block.begin = t;
            block.modes = token.modes;
            block.binary = token.modes == 0;
            blocks.push_back(block);
        }
        blocks.back().end = t + 1;
    }
    const int count = static_cast<int>(blocks.size());
    if (count > 0 && !blocks[0].binary)
        blocks[0].modes = FirstMode(blocks[0].modes, {mU, mL, mM, mP});
    for (int i = 1; i < count; ++i)
        if (blocks[i].modes & blocks[i - 1].modes)
            blocks[i].modes &= blocks[i - 1].modes;
    if (count > 0 && !blocks[count - 1].binary)
        blocks[count - 1].modes = FirstMode(blocks[count - 1].modes, {mU, mL, mM, mP});
    for (int i = count - 2; i >= 1; --i)
        if (blocks[i].modes & blocks[i + 1].modes)
            blocks[i].modes &= blocks[i + 1].modes;
    for (int i = 1; i < count; ++i)
        if (!blocks[i].binary)
            blocks[i].modes = FirstMode(blocks[i].modes, {mP, mM, mL, mU});
    // Neighbouring text blocks of one mode become one run.
    std::vector<Block> joined;
    joined.reserve(blocks.size());
    for (const Block& block : blocks) {
        if (!joined.empty() && !block.binary && !joined.back().binary &&
            joined.back().modes == block.modes)
            joined.back().end = block.end;
        else
            joined.push_back(block);
    }
    for (Block& block : joined)
        block.shifted = !block.binary && block.Size() <= 2;

    BitWriter out;
    out.text.reserve(8 * static_cast<size_t>(size) + 64);
    int current = mU;
    for (const Block& block : joined) {
        if (block.binary) {
            const int length = block.Size();
            if (length > kMaxBinaryRun)
                return {};
            const int before = current;
            if (current == mP) {
                out.Add(31, 5);
            } else if (current == mD) {
                out.Add(14, 4);
            }
            out.Add(31, 5);
            if (length <= 31) {
                out.Add(length, 5);
            } else {
                out.Add(0, 5);
                out.Add(length - 31, 11);
            }
            for (int t = block.begin; t < block.end; ++t)
                out.Add(tokens[t].byte, 8);
            current = (before == mP || before == mD) ? mU : before;
            continue;
        }
        const int mode = ModeOf(block.modes);
        const int width = mode == mD ? 4 : 5;
        for (int t = block.begin; t < block.end; ++t) {
            const Token& token = tokens[t];
            if (mode != current)
                current = SwitchMode(out, current, mode, block.shifted);
            const int value =
                token.pairValue >= 0 ? token.pairValue : tables.value[mode][token.byte];
            out.Add(value, width);
        }
        if (out.text.size() > kMaxBits)
            return {};
    }
    if (out.text.size() > kMaxBits)
        return {};
    return std::move(out.text);
}

} // namespace

QString TAztecCode::EncodeBits(const QByteArray& data) {
    const BitVector bits = EncodeDataBits(data);
    QString text(static_cast<qsizetype>(bits.size()), QLatin1Char('0'));
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            text[static_cast<qsizetype>(i)] = QLatin1Char('1');
    return text;
}

int TAztecCode::CapacityBits(bool compact, int layers, int level) {
    if (level < 1 || level > 4)
        level = 2;
    if (compact)
        return kCompactCapacity[level - 1][layers - 1];
    const int total = kFullCodewords[layers - 1];
    const int w = CodewordSize(layers);
    return w * (total - static_cast<int>(std::floor(total * kCheckShare[level - 1])) - 3);
}

std::optional<std::pair<bool, int>> TAztecCode::FormatSize(TAztecCodeFormat format) {
    // The members name the symbol side; compact members carry "Compact" in their name.
    switch (format) {
    case aztkAuto:
        return std::nullopt;
    case aztkC15X15Compact:
        return std::make_pair(true, 1);
    case aztkC19X19:
        return std::make_pair(false, 1);
    case aztkC19X19Compact:
        return std::make_pair(true, 2);
    case aztkC23X23:
        return std::make_pair(false, 2);
    case aztkC23X23Compact:
        return std::make_pair(true, 3);
    case aztkC27X27:
        return std::make_pair(false, 3);
    case aztkC27X27Compact:
        return std::make_pair(true, 4);
    default: {
        const int layers = static_cast<int>(format) - 4;
        if (layers < 4 || layers > 32)
            return std::nullopt;
        return std::make_pair(false, layers);
    }
    }
}

namespace {

struct BuiltSymbol {
    TAztecSymbol info; // all but the module rows
    Matrix matrix;
};

std::optional<BuiltSymbol> BuildCells(const BitVector& bits, int correctionLevel,
                                      TAztecCodeFormat format) {
    if (bits.empty())
        return std::nullopt;
    const int level = (correctionLevel >= 1 && correctionLevel <= 4) ? correctionLevel : 2;
    std::pair<bool, int> candidates[36];
    int candidateCount = 0;
    if (format == aztkAuto) {
        for (int layers = 1; layers <= 4; ++layers)
            candidates[candidateCount++] = {true, layers};
        for (int layers = 1; layers <= 32; ++layers)
            candidates[candidateCount++] = {false, layers};
    } else if (const auto size = TAztecCode::FormatSize(format)) {
        candidates[candidateCount++] = *size;
    } else {
        return std::nullopt;
    }
    const int rawBits = static_cast<int>(bits.size());
    for (int c = 0; c < candidateCount; ++c) {
        const auto [compact, layers] = candidates[c];
        const int capacity = TAztecCode::CapacityBits(compact, layers, level);
        if (format == aztkAuto && capacity <= rawBits)
            continue;
        const int w = CodewordSize(layers);
        const std::vector<int> data = StuffBits(bits, w);
        const int maxWords = compact ? std::min(64, capacity / w) : capacity / w;
        if (static_cast<int>(data.size()) > maxWords)
            continue;

        TAztecSymbol symbol;
        symbol.Compact = compact;
        symbol.Layers = layers;
        symbol.CodewordSize = w;
        symbol.DataCodewords = static_cast<int>(data.size());

        const int totalBits = TotalBits(compact, layers);
        const int totalWords = totalBits / w;
        const int dataCount = static_cast<int>(data.size());
        const int checkCount = std::max(0, totalWords - dataCount);
        std::vector<int> words(dataCount + checkCount);
        std::copy(data.begin(), data.end(), words.begin());
        const TGaloisField field(FieldPolynomial(w));
        field.CheckWords(data.data(), dataCount, checkCount, words.data() + dataCount);
        BitVector message(totalBits % w + words.size() * w, 0);
        char* out = message.data() + totalBits % w;
        for (int word : words)
            out = PutBits(out, word, w);

        const int baseSize = (compact ? 11 : 14) + 4 * layers;
        int matrixSize = baseSize;
        std::vector<int> position(baseSize);
        if (compact) {
            for (int i = 0; i < baseSize; ++i)
                position[i] = i;
        } else {
            // Reference grid lines every 16 modules from the centre push the layers out.
            matrixSize = baseSize + 1 + 2 * ((baseSize / 2 - 1) / 15);
            const int origin = baseSize / 2;
            const int center = matrixSize / 2;
            for (int i = 0; i < origin; ++i) {
                const int offset = i + i / 15;
                position[origin - i - 1] = center - offset - 1;
                position[origin + i] = center + offset + 1;
            }
        }
        Matrix m(matrixSize);
        // Layers from the outside in; each side is a band two modules deep.
        for (int i = 0, rowOffset = 0; i < layers; ++i) {
            const int rowSize = (layers - i) * 4 + (compact ? 9 : 12);
            for (int j = 0; j < rowSize; ++j) {
                const int column = j * 2;
                for (int k = 0; k < 2; ++k) {
                    if (message[rowOffset + column + k])
                        m.Set(position[i * 2 + k], position[i * 2 + j]);
                    if (message[rowOffset + rowSize * 2 + column + k])
                        m.Set(position[i * 2 + j], position[baseSize - 1 - i * 2 - k]);
                    if (message[rowOffset + rowSize * 4 + column + k])
                        m.Set(position[baseSize - 1 - i * 2 - k],
                              position[baseSize - 1 - i * 2 - j]);
                    if (message[rowOffset + rowSize * 6 + column + k])
                        m.Set(position[baseSize - 1 - i * 2 - j], position[i * 2 + k]);
                }
            }
            rowOffset += rowSize * 8;
        }
        std::vector<int> modeWords;
        if (compact) {
            const int value = ((layers - 1) << 6) | (symbol.DataCodewords - 1);
            modeWords = {value >> 4, value & 15};
        } else {
            const int value = ((layers - 1) << 11) | (symbol.DataCodewords - 1);
            modeWords = {value >> 12, (value >> 8) & 15, (value >> 4) & 15, value & 15};
        }
        const int center = matrixSize / 2;
        DrawFinder(m, center, compact, ModeMessage(modeWords, compact ? 5 : 6));
        if (!compact) {
            for (int i = 0, j = 0; i < baseSize / 2 - 1; i += 15, j += 16)
                for (int k = center & 1; k < matrixSize; k += 2) {
                    m.Set(center - j, k);
                    m.Set(center + j, k);
                    m.Set(k, center - j);
                    m.Set(k, center + j);
                }
        }
        symbol.Size = matrixSize;
        return BuiltSymbol{std::move(symbol), std::move(m)};
    }
    return std::nullopt;
}

Matrix RuneCells(int value) {
    BitVector mode = ModeMessage({(value >> 4) & 15, value & 15}, 5);
    // Rune mode messages have every other bit inverted, starting with the first.
    for (size_t i = 0; i < mode.size(); i += 2)
        mode[i] = !mode[i];
    Matrix m(11);
    DrawFinder(m, 5, true, mode);
    return m;
}

} // namespace

std::optional<TAztecSymbol> TAztecCode::BuildSymbol(const QString& bits) const {
    BitVector values(static_cast<size_t>(bits.size()));
    for (qsizetype i = 0; i < bits.size(); ++i)
        values[static_cast<size_t>(i)] = bits[i] == QLatin1Char('1');
    auto built = BuildCells(values, AztecCorrectionLevel, AztecFormat);
    if (!built)
        return std::nullopt;
    built->info.Modules = built->matrix.Rows();
    return std::move(built->info);
}

TAztecSymbol TAztecCode::BuildRune(int value) {
    TAztecSymbol symbol;
    symbol.Compact = true;
    symbol.Layers = 0;
    symbol.Size = 11;
    symbol.Modules = RuneCells(value).Rows();
    return symbol;
}

void TAztecCode::Encode() {
    Rows = 0;
    std::optional<Matrix> cells;
    if (CodeRune >= 0 && CodeRune <= 255) {
        cells = RuneCells(CodeRune);
    } else {
        const auto data = ReadData(RealEncodingCode);
        if (!data)
            return;
        auto built = BuildCells(EncodeDataBits(*data), AztecCorrectionLevel, AztecFormat);
        if (built)
            cells = std::move(built->matrix);
    }
    if (!cells)
        return;
    const int size = cells->size;
    Rows = size;
    // The whole square as a light rectangle, so the symbol's size includes light edges.
    AddBar(0, 0, Rows * BarWidth, Rows * BarWidth, false);
    AddDarkSquares(Bars.BarList, cells->cells.data(), size, size, BarWidth);
}

} // namespace strellis::barcode
