#include "barcode/symbologies/datamatrix.h"

#include "barcode/symbologies/reed_solomon.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace strellis::barcode {

const TDataMatrixSize TDataMatrix::kSizes[kSizeCount] = {
    {10, 10, 3, 3, 5, 1, 1, false},         {12, 12, 5, 5, 7, 1, 1, false},
    {8, 18, 5, 5, 7, 1, 1, true},           {14, 14, 8, 8, 10, 1, 1, false},
    {8, 32, 10, 10, 11, 1, 2, true},        {16, 16, 12, 12, 12, 1, 1, false},
    {12, 26, 16, 16, 14, 1, 1, true},       {18, 18, 18, 18, 14, 1, 1, false},
    {20, 20, 22, 22, 18, 1, 1, false},      {12, 36, 22, 22, 18, 1, 2, true},
    {22, 22, 30, 30, 20, 1, 1, false},      {16, 36, 32, 32, 24, 1, 2, true},
    {24, 24, 36, 36, 24, 1, 1, false},      {26, 26, 44, 44, 28, 1, 1, false},
    {16, 48, 49, 49, 28, 1, 2, true},       {32, 32, 62, 62, 36, 2, 2, false},
    {36, 36, 86, 86, 42, 2, 2, false},      {40, 40, 114, 114, 48, 2, 2, false},
    {44, 44, 144, 144, 56, 2, 2, false},    {48, 48, 174, 174, 68, 2, 2, false},
    {52, 52, 204, 102, 42, 2, 2, false},    {64, 64, 280, 140, 56, 4, 4, false},
    {72, 72, 368, 92, 36, 4, 4, false},     {80, 80, 456, 114, 48, 4, 4, false},
    {88, 88, 576, 144, 56, 4, 4, false},    {96, 96, 696, 174, 68, 4, 4, false},
    {104, 104, 816, 136, 56, 4, 4, false},  {120, 120, 1050, 175, 68, 6, 6, false},
    {132, 132, 1304, 163, 62, 6, 6, false}, {144, 144, 1558, 156, 62, 6, 6, false},
};

namespace {

enum Mode { mASCII, mC40, mText, mX12, mEdifact, mBase256 };

constexpr int kFnc1 = 0x10000; // FNC1 among the input values (GS1 mode)
constexpr int kLatch[6] = {0, 230, 239, 238, 240, 231};
constexpr int kUnlatch = 254;
constexpr int kUpperShift = 235;
constexpr int kPad = 129;

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
bool IsExtended(int c) {
    return c > 127 && c != kFnc1;
}
bool IsC40Native(int c) {
    return c == ' ' || IsDigit(c) || (c >= 'A' && c <= 'Z');
}
bool IsTextNative(int c) {
    return c == ' ' || IsDigit(c) || (c >= 'a' && c <= 'z');
}
bool IsX12Terminator(int c) {
    return c == 13 || c == '*' || c == '>';
}
bool IsX12Native(int c) {
    return IsX12Terminator(c) || c == ' ' || IsDigit(c) || (c >= 'A' && c <= 'Z');
}
bool IsEdifactNative(int c) {
    return c >= 32 && c <= 94;
}

// Look-ahead counts are kept in twelfths of a codeword, so every step is a whole number.
constexpr int kUnit = 12;
int CeilUnit(int v) {
    return (v + kUnit - 1) / kUnit * kUnit;
}

// The standard's look-ahead test: the mode in which the data from `start` is cheapest.
Mode LookAhead(const QVector<int>& in, int start, Mode current) {
    int ascii, c40, text, x12, edf, b256;
    if (current == mASCII) {
        ascii = 0;
        c40 = text = x12 = edf = kUnit;
        b256 = kUnit + kUnit / 4;
    } else {
        ascii = kUnit;
        c40 = text = x12 = edf = 2 * kUnit;
        b256 = 2 * kUnit + kUnit / 4;
        switch (current) {
        case mC40:
            c40 = 0;
            break;
        case mText:
            text = 0;
            break;
        case mX12:
            x12 = 0;
            break;
        case mEdifact:
            edf = 0;
            break;
        case mBase256:
            b256 = 0;
            break;
        default:
            break;
        }
    }
    const int n = static_cast<int>(in.size());
    for (int p = start;; ++p) {
        if (p == n) {
            ascii = CeilUnit(ascii);
            c40 = CeilUnit(c40);
            text = CeilUnit(text);
            x12 = CeilUnit(x12);
            edf = CeilUnit(edf);
            b256 = CeilUnit(b256);
            if (ascii <= std::min({c40, text, x12, edf, b256}))
                return mASCII;
            if (b256 < std::min({ascii, c40, text, x12, edf}))
                return mBase256;
            if (edf < std::min({ascii, c40, text, x12, b256}))
                return mEdifact;
            if (text < std::min({ascii, c40, x12, edf, b256}))
                return mText;
            if (x12 < std::min({ascii, c40, text, edf, b256}))
                return mX12;
            return mC40;
        }
        const int c = in[p];
        if (IsDigit(c))
            ascii += kUnit / 2;
        else if (IsExtended(c))
            ascii = CeilUnit(ascii) + 2 * kUnit;
        else
            ascii = CeilUnit(ascii) + kUnit;

        c40 += IsC40Native(c) ? 8 : (IsExtended(c) ? 32 : 16);
        text += IsTextNative(c) ? 8 : (IsExtended(c) ? 32 : 16);
        x12 += IsX12Native(c) ? 8 : (IsExtended(c) ? 52 : 40);
        edf += IsEdifactNative(c) ? 9 : (IsExtended(c) ? 51 : 39);
        b256 += c == kFnc1 ? 4 * kUnit : kUnit;

        if (p - start >= 3) {
            if (ascii + kUnit <= std::min({b256, edf, text, x12, c40}))
                return mASCII;
            if (b256 + kUnit <= ascii || b256 + kUnit < std::min({edf, text, x12, c40}))
                return mBase256;
            if (edf + kUnit < std::min({ascii, b256, text, x12, c40}))
                return mEdifact;
            if (text + kUnit < std::min({ascii, b256, edf, x12, c40}))
                return mText;
            if (x12 + kUnit < std::min({ascii, b256, edf, text, c40}))
                return mX12;
            if (c40 + kUnit < std::min({ascii, b256, edf, text})) {
                if (c40 < x12)
                    return mC40;
                if (c40 == x12) {
                    // X12 when an X12 terminator comes before any character X12 lacks.
                    for (int q = p + 1; q < n; ++q) {
                        if (IsX12Terminator(in[q]))
                            return mX12;
                        if (!IsX12Native(in[q]))
                            break;
                    }
                    return mC40;
                }
            }
        }
    }
}

// C40 or Text values of one character (with shifts).
void C40TextValues(int c, bool text, QVector<int>& out) {
    if (c == kFnc1) {
        out << 1 << 27;
        return;
    }
    if (c > 127) {
        out << 1 << 30; // upper shift
        c -= 128;
    }
    if (c == ' ') {
        out << 3;
    } else if (IsDigit(c)) {
        out << c - '0' + 4;
    } else if (c >= 'A' && c <= 'Z') {
        if (text)
            out << 2 << c - 'A' + 1;
        else
            out << c - 'A' + 14;
    } else if (c >= 'a' && c <= 'z') {
        if (text)
            out << c - 'a' + 14;
        else
            out << 2 << c - 'a' + 1;
    } else if (c < 32) {
        out << 0 << c;
    } else if (c <= 47) {
        out << 1 << c - 33;
    } else if (c <= 64) {
        out << 1 << c - 58 + 15;
    } else if (c <= 95) {
        out << 1 << c - 91 + 22;
    } else {
        out << 2 << c - 96; // ` { | } ~ DEL
    }
}

int X12Value(int c) {
    if (c == 13)
        return 0;
    if (c == '*')
        return 1;
    if (c == '>')
        return 2;
    if (c == ' ')
        return 3;
    if (IsDigit(c))
        return c - '0' + 4;
    return c - 'A' + 14;
}

int Randomise255(int value, int position) {
    const int pseudo = (149 * position) % 255 + 1;
    const int tmp = value + pseudo;
    return tmp <= 255 ? tmp : tmp - 256;
}

class Encoder {
public:
    explicit Encoder(const QVector<int>& input) : in(input), n(static_cast<int>(input.size())) {}

    QVector<int> cw;
    Mode endMode = mASCII;     // mode in force at the end of the data
    int edifactUnlatchAt = -1; // index of the last byte-aligned EDIFACT unlatch codeword

    void Run(bool gs1) {
        if (gs1)
            cw << 232;
        while (pos < n) {
            switch (mode) {
            case mASCII:
                StepAscii();
                break;
            case mC40:
            case mText:
            case mX12:
                RunTriples();
                break;
            case mEdifact:
                RunEdifact();
                break;
            case mBase256:
                RunBase256();
                break;
            }
        }
        endMode = mode;
    }

private:
    const QVector<int>& in;
    int n;
    int pos = 0;
    Mode mode = mASCII;
    int asciiUntil = 0; // characters before this position are encoded in ASCII, no latch

    void StepAscii() {
        const int c = in[pos];
        if (IsDigit(c) && pos + 1 < n && IsDigit(in[pos + 1])) {
            cw << 130 + (c - '0') * 10 + (in[pos + 1] - '0');
            pos += 2;
            return;
        }
        if (pos >= asciiUntil) {
            const Mode next = LookAhead(in, pos, mASCII);
            if (next != mASCII) {
                cw << kLatch[next];
                mode = next;
                return;
            }
        }
        if (c == kFnc1) {
            cw << 232;
        } else if (c > 127) {
            cw << kUpperShift << c - 127;
        } else {
            cw << c + 1;
        }
        ++pos;
    }

    void EmitTriples(const QVector<int>& values, int count) {
        for (int i = 0; i + 2 < count; i += 3) {
            const int v = 1600 * values[i] + 40 * values[i + 1] + values[i + 2] + 1;
            cw << v / 256 << v % 256;
        }
    }

    // C40, Text and X12: values are gathered per character and written in triples; the mode
    // can be left only where a triple ends.
    void RunTriples() {
        const int runStart = pos;
        QVector<int> values;
        QVector<int> sizes; // values per character
        bool endOfData = false;
        while (true) {
            if (pos == n) {
                endOfData = true;
                break;
            }
            if (pos != runStart && values.size() % 3 == 0 && LookAhead(in, pos, mode) != mode)
                break;
            const int c = in[pos];
            if (mode == mX12 && (c == kFnc1 || !IsX12Native(c))) {
                // Back to the last triple and carry on in ASCII up to this character.
                asciiUntil = pos + 1;
                while (values.size() % 3 != 0) {
                    values.removeLast();
                    sizes.removeLast();
                    --pos;
                }
                break;
            }
            const int before = static_cast<int>(values.size());
            if (mode == mX12)
                values << X12Value(c);
            else
                C40TextValues(c, mode == mText, values);
            sizes << static_cast<int>(values.size()) - before;
            ++pos;
        }
        if (endOfData) {
            // A lone value cannot end the data: characters move back to ASCII until the
            // values end on a triple, or two values remain (padded with Shift 1; X12 has no
            // shift, so its last one or two characters always move back).
            while (!sizes.isEmpty() &&
                   (values.size() % 3 == 1 || (mode == mX12 && values.size() % 3 == 2))) {
                values.resize(values.size() - sizes.last());
                sizes.removeLast();
                --pos;
            }
            if (values.size() % 3 == 2)
                values << 0;
            if (pos < n) {
                LeaveTriples(values, n);
                return;
            }
            EmitTriples(values, static_cast<int>(values.size()));
            return; // the unlatch, when room is left, comes with the padding
        }
        LeaveTriples(values, asciiUntil);
    }

    // Writes the triples and returns to ASCII; a run left without any value takes its
    // latch back instead of adding an unlatch.
    void LeaveTriples(const QVector<int>& values, int asciiEnd) {
        if (values.isEmpty())
            cw.removeLast();
        else {
            EmitTriples(values, static_cast<int>(values.size()));
            cw << kUnlatch;
        }
        mode = mASCII;
        asciiUntil = std::max(asciiUntil, asciiEnd);
    }

    void FlushEdifact(QVector<int>& values, bool unlatch) {
        if (unlatch)
            values << 31;
        long long bits = 0;
        int bitCount = 0;
        for (int v : values) {
            bits = (bits << 6) | v;
            bitCount += 6;
        }
        while (bitCount % 8 != 0) {
            bits <<= 1;
            ++bitCount;
        }
        for (int shift = bitCount - 8; shift >= 0; shift -= 8)
            cw << static_cast<int>((bits >> shift) & 0xFF);
        values.clear();
    }

    void RunEdifact() {
        const int runStart = pos;
        const qsizetype latchEnd = cw.size();
        QVector<int> values;
        // Back to ASCII at a group boundary; a run that wrote nothing takes its latch back.
        auto leaveAligned = [&](int asciiEnd) {
            if (cw.size() == latchEnd) {
                cw.removeLast();
            } else {
                edifactUnlatchAt = static_cast<int>(cw.size());
                FlushEdifact(values, true);
            }
            mode = mASCII;
            asciiUntil = std::max(asciiUntil, asciiEnd);
        };
        while (true) {
            if (pos == n) {
                if (!values.isEmpty()) {
                    // The last one to three characters go to ASCII.
                    pos -= static_cast<int>(values.size());
                    values.clear();
                    leaveAligned(n);
                }
                return; // a full last group: the unlatch, when needed, comes with the padding
            }
            const int c = in[pos];
            if ((pos != runStart && LookAhead(in, pos, mEdifact) != mEdifact) ||
                !IsEdifactNative(c)) {
                const int asciiEnd = IsEdifactNative(c) ? 0 : pos + 1;
                if (values.isEmpty()) {
                    leaveAligned(asciiEnd);
                } else {
                    FlushEdifact(values, true);
                    mode = mASCII;
                    asciiUntil = std::max(asciiUntil, asciiEnd);
                }
                return;
            }
            values << (c & 0x3F);
            ++pos;
            if (values.size() == 4)
                FlushEdifact(values, false);
        }
    }

    void RunBase256() {
        const int runStart = pos;
        QVector<int> bytes;
        while (pos < n) {
            if (pos != runStart && LookAhead(in, pos, mBase256) != mBase256)
                break;
            if (in[pos] == kFnc1)
                break;
            bytes << in[pos];
            ++pos;
        }
        mode = mASCII;
        if (bytes.isEmpty()) {
            cw.removeLast(); // the latch; nothing to put in the field
            asciiUntil = pos + 1;
            return;
        }
        QVector<int> field;
        const int length = static_cast<int>(bytes.size());
        if (length < 250)
            field << length;
        else
            field << length / 250 + 249 << length % 250;
        field += bytes;
        for (int v : field)
            cw << Randomise255(v, static_cast<int>(cw.size()) + 1);
    }
};

// ECC 200 module placement into the mapping matrix (without finder patterns).
class Placement {
public:
    Placement(int rows, int cols) : nrow(rows), ncol(cols), array(rows * cols, 0) {}

    // Each entry: 0 = not yet placed, 1 = fixed dark, 10 * codeword + bit otherwise.
    QVector<int> Place() {
        int p = 1;
        int row = 4, col = 0;
        do {
            if (row == nrow && col == 0)
                Corner1(p++);
            if (row == nrow - 2 && col == 0 && ncol % 4)
                Corner2(p++);
            if (row == nrow - 2 && col == 0 && ncol % 8 == 4)
                Corner3(p++);
            if (row == nrow + 4 && col == 2 && !(ncol % 8))
                Corner4(p++);
            do {
                if (row < nrow && col >= 0 && !array[row * ncol + col])
                    Utah(row, col, p++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < ncol);
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < ncol && !array[row * ncol + col])
                    Utah(row, col, p++);
                row += 2;
                col -= 2;
            } while (row < nrow && col >= 0);
            row += 3;
            col += 1;
        } while (row < nrow || col < ncol);
        if (!array[nrow * ncol - 1])
            array[nrow * ncol - 1] = array[nrow * ncol - ncol - 2] = 1;
        return array;
    }

private:
    int nrow, ncol;
    QVector<int> array;

    void Module(int row, int col, int p, int bit) {
        if (row < 0) {
            row += nrow;
            col += 4 - ((nrow + 4) % 8);
        }
        if (col < 0) {
            col += ncol;
            row += 4 - ((ncol + 4) % 8);
        }
        array[row * ncol + col] = 10 * p + bit;
    }
    void Utah(int row, int col, int p) {
        Module(row - 2, col - 2, p, 1);
        Module(row - 2, col - 1, p, 2);
        Module(row - 1, col - 2, p, 3);
        Module(row - 1, col - 1, p, 4);
        Module(row - 1, col, p, 5);
        Module(row, col - 2, p, 6);
        Module(row, col - 1, p, 7);
        Module(row, col, p, 8);
    }
    void Corner1(int p) {
        Module(nrow - 1, 0, p, 1);
        Module(nrow - 1, 1, p, 2);
        Module(nrow - 1, 2, p, 3);
        Module(0, ncol - 2, p, 4);
        Module(0, ncol - 1, p, 5);
        Module(1, ncol - 1, p, 6);
        Module(2, ncol - 1, p, 7);
        Module(3, ncol - 1, p, 8);
    }
    void Corner2(int p) {
        Module(nrow - 3, 0, p, 1);
        Module(nrow - 2, 0, p, 2);
        Module(nrow - 1, 0, p, 3);
        Module(0, ncol - 4, p, 4);
        Module(0, ncol - 3, p, 5);
        Module(0, ncol - 2, p, 6);
        Module(0, ncol - 1, p, 7);
        Module(1, ncol - 1, p, 8);
    }
    void Corner3(int p) {
        Module(nrow - 3, 0, p, 1);
        Module(nrow - 2, 0, p, 2);
        Module(nrow - 1, 0, p, 3);
        Module(0, ncol - 2, p, 4);
        Module(0, ncol - 1, p, 5);
        Module(1, ncol - 1, p, 6);
        Module(2, ncol - 1, p, 7);
        Module(3, ncol - 1, p, 8);
    }
    void Corner4(int p) {
        Module(nrow - 1, 0, p, 1);
        Module(nrow - 1, ncol - 1, p, 2);
        Module(0, ncol - 3, p, 3);
        Module(0, ncol - 2, p, 4);
        Module(0, ncol - 1, p, 5);
        Module(1, ncol - 3, p, 6);
        Module(1, ncol - 2, p, 7);
        Module(1, ncol - 1, p, 8);
    }
};

} // namespace

TDataMatrix::TDataMatrix() {
    CodeRegex = QStringLiteral("^[\\x01-\\xff]*$");
}

int TDataMatrix::FormatIndex(TDataMatrixFormat format) {
    if (format == dmtxfAuto)
        return -1;
    static const int kSquare[][2] = {
        {10, 10}, {12, 12}, {14, 14}, {16, 16}, {18, 18},   {20, 20},   {22, 22},   {24, 24},
        {26, 26}, {32, 32}, {36, 36}, {40, 40}, {44, 44},   {48, 48},   {52, 52},   {64, 64},
        {72, 72}, {80, 80}, {88, 88}, {96, 96}, {104, 104}, {120, 120}, {132, 132}, {144, 144},
        {8, 18},  {8, 32},  {12, 26}, {12, 36}, {16, 36},   {16, 48}};
    const int k = static_cast<int>(format) - 1;
    if (k < 0 || k >= kSizeCount)
        return -1;
    for (int i = 0; i < kSizeCount; ++i)
        if (kSizes[i].rows == kSquare[k][0] && kSizes[i].cols == kSquare[k][1])
            return i;
    return -1;
}

int TDataMatrix::ChooseSize(int codewordCount, int preferredIndex) {
    int smallest = -1;
    for (int i = 0; i < kSizeCount; ++i)
        if (kSizes[i].dataCodewords >= codewordCount) {
            smallest = i;
            break;
        }
    if (smallest < 0)
        return -1;
    // A named size is used whenever it holds the data; otherwise the smallest square one.
    if (preferredIndex >= smallest && preferredIndex < kSizeCount)
        return preferredIndex;
    int index = smallest;
    if (kSizes[index].rectangular)
        ++index;
    return index;
}

namespace {

struct EncodedData {
    QVector<int> codewords;
    Mode endMode = mASCII;
    int edifactUnlatchAt = -1;
};

EncodedData EncodeText(const QString& code, bool gs1) {
    QVector<int> input;
    input.reserve(code.size());
    for (QChar ch : code) {
        const int c = ch.unicode();
        if (c > 255)
            throw BarcodeError(
                QStringLiteral("Data Matrix data holds character codes 0 to 255 only"));
        input << (gs1 && c == '[' ? kFnc1 : c);
    }
    Encoder encoder(input);
    encoder.Run(gs1);
    return {encoder.cw, encoder.endMode, encoder.edifactUnlatchAt};
}

} // namespace

QVector<int> TDataMatrix::EncodeData(const QString& code) const {
    return EncodeText(code, GS1Mode).codewords;
}

void TDataMatrix::Encode() {
    Codewords.clear();
    Matrix.clear();
    SizeIndex = -1;
    if (RealEncodingCode.isEmpty() && !GS1Mode)
        return;
    const EncodedData encoded = EncodeText(RealEncodingCode, GS1Mode);
    QVector<int> data = encoded.codewords;
    const int edifactUnlatchAt = encoded.edifactUnlatchAt;
    const Mode endMode = encoded.endMode;
    if (data.isEmpty() || data.size() > kSizes[kSizeCount - 1].dataCodewords)
        return; // nothing to encode, or too long: empty symbol

    SizeIndex = ChooseSize(static_cast<int>(data.size()), PreferredSizeIndex);
    const TDataMatrixSize& size = kSizes[SizeIndex];
    const int capacity = size.dataCodewords;

    // A byte-aligned EDIFACT unlatch is implied when at most two codewords follow it.
    if (edifactUnlatchAt >= 0 && capacity - edifactUnlatchAt <= 2 && edifactUnlatchAt < data.size())
        data.remove(edifactUnlatchAt);

    // Padding: leave C40/Text/X12 (or a full EDIFACT group with room after it) first.
    if (data.size() < capacity) {
        if (endMode == mC40 || endMode == mText || endMode == mX12)
            data << kUnlatch;
        else if (endMode == mEdifact && capacity - data.size() > 2)
            data << 0x7C; // unlatch value 31 followed by two zero bits
    }
    if (data.size() < capacity)
        data << kPad;
    while (data.size() < capacity) {
        const int position = static_cast<int>(data.size()) + 1;
        const int pseudo = (149 * position) % 253 + 1;
        const int tmp = kPad + pseudo;
        data << (tmp <= 254 ? tmp : tmp - 254);
    }

    // Reed-Solomon per interleaved block.
    const int blocks = (capacity + size.blockData - 1) / size.blockData;
    const int eccLen = size.blockEcc;
    Codewords = data;
    Codewords.resize(capacity + blocks * eccLen);
    // The generators of every check length a size uses, made once.
    static const auto generators = [] {
        std::array<std::optional<TReedSolomon>, 69> result;
        for (int n = 1; n < static_cast<int>(result.size()); ++n) {
            result[n].emplace(301);
            result[n]->InitCode(n, 1);
        }
        return result;
    }();
    std::optional<TReedSolomon> own;
    if (eccLen <= 0 || eccLen >= static_cast<int>(generators.size())) {
        own.emplace(301);
        own->InitCode(eccLen, 1);
    }
    const TReedSolomon& rs = own ? *own : *generators[eccLen];
    const bool is144 = size.rows == 144;
    QVector<int> block;
    block.reserve(capacity / blocks + 1);
    for (int b = 0; b < blocks; ++b) {
        block.clear();
        for (int i = b; i < capacity; i += blocks)
            block << data[i];
        const QVector<int> ecc = rs.Checks(block);
        // The largest symbol's two shorter blocks come first among the check codewords.
        const int slot = is144 ? (b < 8 ? b + 2 : b - 8) : b;
        for (int j = 0; j < eccLen; ++j)
            Codewords[capacity + j * blocks + slot] = ecc[j];
    }

    // Placement over the mapping matrix, then the finder and clock patterns per region.
    const int regionH = size.rows / size.regionRows - 2;
    const int regionW = size.cols / size.regionCols - 2;
    const int mapRows = regionH * size.regionRows;
    const int mapCols = regionW * size.regionCols;
    // The placement of a size never changes: made once per size and shared.
    static const auto placements = [] {
        std::array<QVector<int>, kSizeCount> result;
        for (int i = 0; i < kSizeCount; ++i) {
            const TDataMatrixSize& s = kSizes[i];
            result[i] = Placement((s.rows / s.regionRows - 2) * s.regionRows,
                                  (s.cols / s.regionCols - 2) * s.regionCols)
                            .Place();
        }
        return result;
    }();
    const QVector<int>& placement = placements[SizeIndex];
    // Every row of its own, written through plain pointers.
    Matrix = QVector<QVector<bool>>(size.rows);
    QVector<bool*> rows(size.rows);
    for (int r = 0; r < size.rows; ++r) {
        Matrix[r] = QVector<bool>(size.cols, false);
        rows[r] = Matrix[r].data();
    }
    // Symbol column of each mapping column (past the finder and clock of its region).
    std::vector<int> symbolColumn(mapCols);
    for (int c = 0; c < mapCols; ++c)
        symbolColumn[c] = c + 2 * (c / regionW) + 1;
    const int* words = Codewords.constData();
    const int* source = placement.constData();
    for (int r = 0; r < mapRows; ++r) {
        bool* row = rows[r + 2 * (r / regionH) + 1];
        for (int c = 0; c < mapCols; ++c) {
            const int v = *source++;
            bool dark = v == 1;
            if (v >= 10) {
                const int codeword = words[v / 10 - 1];
                dark = (codeword >> (8 - v % 10)) & 1;
            }
            row[symbolColumn[c]] = dark;
        }
    }
    for (int ry = 0; ry < size.regionRows; ++ry)
        for (int rx = 0; rx < size.regionCols; ++rx) {
            const int top = ry * (regionH + 2);
            const int left = rx * (regionW + 2);
            const int bottom = top + regionH + 1;
            const int right = left + regionW + 1;
            for (int r = top; r <= bottom; ++r) {
                rows[r][left] = true;
                rows[r][right] = (r - top) % 2 == 1;
            }
            for (int c = left; c <= right; ++c) {
                rows[bottom][c] = true;
                rows[top][c] = (c - left) % 2 == 0;
            }
        }

    int dark = 0;
    for (int r = 0; r < size.rows; ++r)
        dark += static_cast<int>(std::count(rows[r], rows[r] + size.cols, true));
    Bars.BarList.reserve(Bars.BarList.size() + dark);
    for (int r = 0; r < size.rows; ++r)
        for (int c = 0; c < size.cols; ++c)
            if (rows[r][c])
                AddBar(c * BarWidth, r * BarWidth, BarWidth);
    HumanReadableText.clear();
}

} // namespace strellis::barcode
