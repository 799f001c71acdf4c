#include "barcode/symbologies/pdf417.h"

#include "barcode/symbologies/pdf417_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace strellis::barcode {

namespace {

constexpr int kMaxCodewords = 2700; // codeword buffer
constexpr int kMaxSegments = 1000;

// Text sub-modes and their membership bits.
enum SubMode { Upper = 0, Lower = 1, Mixed = 2, Punct = 3 };
constexpr int kUpperBit = 1, kLowerBit = 2, kMixedBit = 4, kPunctBit = 8;

const char kMixedChars[] = "0123456789&\r\t,:#-.$/+%*=^";        // values 0-24
const char kPunctChars[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'"; // values 0-28

// Value of each byte in the mixed and punctuation sub-modes (-1: not there) and its set of
// sub-modes, looked up once per byte instead of searched.
struct TextTables {
    std::array<int, 256> mixed{};
    std::array<int, 256> punct{};
    std::array<int, 256> modes{};
    TextTables() {
        mixed.fill(-1);
        punct.fill(-1);
        for (int i = static_cast<int>(sizeof kMixedChars) - 2; i >= 0; --i)
            mixed[static_cast<unsigned char>(kMixedChars[i])] = i;
        mixed[' '] = 26;
        for (int i = static_cast<int>(sizeof kPunctChars) - 2; i >= 0; --i)
            punct[static_cast<unsigned char>(kPunctChars[i])] = i;
        for (int c = 0; c < 256; ++c) {
            int set = 0;
            if (c >= 'A' && c <= 'Z')
                set |= kUpperBit;
            if (c >= 'a' && c <= 'z')
                set |= kLowerBit;
            if (c == ' ')
                set |= kUpperBit | kLowerBit | kMixedBit;
            if (mixed[c] >= 0)
                set |= kMixedBit;
            if (punct[c] >= 0)
                set |= kPunctBit;
            modes[c] = set;
        }
    }
};

const TextTables& Tables() {
    static const TextTables tables;
    return tables;
}

int SubModes(char c) {
    return Tables().modes[static_cast<unsigned char>(c)];
}

int ValueIn(SubMode mode, char c) {
    switch (mode) {
    case Upper:
        return c == ' ' ? 26 : c - 'A';
    case Lower:
        return c == ' ' ? 26 : c - 'a';
    case Mixed:
        return Tables().mixed[static_cast<unsigned char>(c)];
    case Punct:
        return Tables().punct[static_cast<unsigned char>(c)];
    }
    return 0;
}

bool InMode(SubMode mode, char c) {
    return (SubModes(c) >> mode) & 1;
}

// Appends the latch values from one sub-mode to another.
void AppendLatch(std::vector<int>& values, SubMode from, SubMode to) {
    static constexpr int table[4][4][2] = {
        {{0, 0}, {27, 0}, {28, 0}, {28, 25}},
        {{28, 28}, {0, 0}, {28, 0}, {28, 25}},
        {{28, 0}, {27, 0}, {0, 0}, {25, 0}},
        {{29, 0}, {29, 27}, {29, 28}, {0, 0}},
    };
    for (int v : table[from][to])
        if (v != 0)
            values.push_back(v);
}

void CompactText(const char* text, int size, QVector<int>& out) {
    out.append(900);
    std::vector<int> values;
    values.reserve(2 * static_cast<size_t>(size) + 2);
    SubMode current = Upper;
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        if (InMode(current, c)) {
            values.push_back(ValueIn(current, c));
            continue;
        }
        const bool last = i == size - 1;
        const int own = SubModes(c);
        const int shared = last ? 0 : own & SubModes(text[i + 1]);
        if (last || shared == 0) {
            if (current == Lower && c >= 'A' && c <= 'Z') {
                values.push_back(27);
                values.push_back(ValueIn(Upper, c));
                continue;
            }
            if (own & kPunctBit) {
                values.push_back(29);
                values.push_back(ValueIn(Punct, c));
                continue;
            }
        }
        const int set = shared ? shared : own;
        SubMode target;
        if (set & kUpperBit)
            target = Upper;
        else if (set & kLowerBit)
            target = Lower;
        else if (set & kMixedBit)
            target = Mixed;
        else
            target = Punct;
        AppendLatch(values, current, target);
        values.push_back(ValueIn(target, c));
        current = target;
    }
    if (values.size() % 2)
        values.push_back(29);
    out.reserve(out.size() + static_cast<qsizetype>(values.size() / 2));
    for (size_t i = 0; i < values.size(); i += 2)
        out.append(30 * values[i] + values[i + 1]);
}

// A single byte is shifted with 913, which readers accept only inside text compaction (the
// mode a symbol starts in); after numeric compaction it needs the byte latch.
void CompactBytes(const char* data, int size, QVector<int>& out, bool inText) {
    const QByteArray bytes = QByteArray::fromRawData(data, size);
    if (bytes.size() == 1 && inText) {
        out << 913 << static_cast<unsigned char>(bytes[0]);
        return;
    }
    out.append(bytes.size() % 6 == 0 ? 924 : 901);
    int i = 0;
    for (; i + 6 <= bytes.size(); i += 6) {
        quint64 value = 0;
        for (int j = 0; j < 6; ++j)
            value = value * 256 + static_cast<unsigned char>(bytes[i + j]);
        int group[5];
        for (int j = 4; j >= 0; --j) {
            group[j] = static_cast<int>(value % 900);
            value /= 900;
        }
        for (int cw : group)
            out.append(cw);
    }
    for (; i < bytes.size(); ++i)
        out.append(static_cast<unsigned char>(bytes[i]));
}

void CompactNumeric(const char* data, int size, QVector<int>& out) {
    const QByteArray digits = QByteArray::fromRawData(data, size);
    out.append(902);
    for (int start = 0; start < digits.size(); start += 44) {
        // "1" followed by up to 44 digits, converted to base 900 by long division.
        QVector<int> number{1};
        for (char d : digits.mid(start, 44))
            number.append(d - '0');
        QVector<int> group;
        while (!(number.size() == 1 && number[0] == 0) && !number.isEmpty()) {
            QVector<int> quotient;
            int remainder = 0;
            for (int digit : number) {
                remainder = remainder * 10 + digit;
                const int q = remainder / 900;
                remainder %= 900;
                if (!quotient.isEmpty() || q != 0)
                    quotient.append(q);
            }
            group.prepend(remainder);
            number = quotient.isEmpty() ? QVector<int>{0} : quotient;
        }
        out << group;
    }
}

TPDF417::TSegmentMode Classify(unsigned char b) {
    if (b >= '0' && b <= '9')
        return TPDF417::smNumeric;
    if (b == 9 || b == 10 || b == 13 || (b >= 32 && b <= 126))
        return TPDF417::smText;
    return TPDF417::smByte;
}

void Merge(QVector<TPDF417::TSegment>& segments) {
    // In place: `kept` segments stay at the front.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const TPDF417::TSegment s = segments[i];
        if (kept > 0 && segments[kept - 1].Mode == s.Mode)
            segments[kept - 1].Length += s.Length;
        else
            segments[kept++] = s;
    }
    segments.resize(kept);
}

} // namespace

TPDF417::TPDF417() {
    CodeRegex = QStringLiteral(".*");
}

QString TPDF417::GetValidCode(const QString& code) {
    if (std::all_of(code.cbegin(), code.cend(), [](QChar ch) { return ch.unicode() < 256; }))
        return code; // nothing to drop: share the text
    QString result;
    result.reserve(code.size());
    for (QChar ch : code)
        if (ch.unicode() < 256)
            result += ch;
    return result;
}

QVector<TPDF417::TSegment> TPDF417::Segments(const QByteArray& data) {
    QVector<TSegment> segments;
    for (char c : data) {
        const TSegmentMode mode = Classify(static_cast<unsigned char>(c));
        if (!segments.isEmpty() && segments.last().Mode == mode)
            ++segments.last().Length;
        else
            segments.append({1, mode});
    }
    // Short digit runs are cheaper inside the neighbouring text or byte segments.
    const int count = segments.size();
    for (int i = 0; i < count; ++i) {
        TSegment& s = segments[i];
        if (s.Mode != smNumeric)
            continue;
        const int l = s.Length;
        if (i == 0) {
            if (count > 1) {
                const TSegmentMode next = segments[1].Mode;
                if (next == smText && l < 8)
                    s.Mode = smText;
                else if (next == smByte && l == 1)
                    s.Mode = smByte;
            }
        } else if (i == count - 1) {
            const TSegmentMode prev = segments[i - 1].Mode;
            if (prev == smText && l < 7)
                s.Mode = smText;
            else if (prev == smByte && l == 1)
                s.Mode = smByte;
        } else {
            const TSegmentMode prev = segments[i - 1].Mode;
            const TSegmentMode next = segments[i + 1].Mode;
            if (prev == smByte && next == smByte && l < 4)
                s.Mode = smByte;
            else if (prev == smByte && next == smText && l < 4)
                s.Mode = smText;
            else if (prev == smText && next == smByte && l < 5)
                s.Mode = smText;
            else if (prev == smText && next == smText && l < 8)
                s.Mode = smText;
        }
    }
    Merge(segments);
    // Short text runs between byte segments stay in byte compaction.
    const int count2 = segments.size();
    for (int i = 1; i < count2; ++i) {
        TSegment& s = segments[i];
        if (s.Mode != smText)
            continue;
        const int l = s.Length;
        const bool prevByte = segments[i - 1].Mode == smByte;
        if (i == count2 - 1) {
            if (prevByte && l == 1)
                s.Mode = smByte;
        } else {
            const bool nextByte = segments[i + 1].Mode == smByte;
            if ((prevByte && nextByte && l < 5) || (prevByte != nextByte && l < 3))
                s.Mode = smByte;
        }
    }
    Merge(segments);
    return segments;
}

QVector<int> TPDF417::DataCodewords(const QByteArray& data) {
    const QVector<TSegment> segments = Segments(data);
    if (segments.isEmpty() || segments.size() > kMaxSegments)
        return {};
    QVector<int> out;
    out.reserve(data.size() + 16);
    int pos = 0;
    bool inText = true; // a symbol starts in text compaction
    for (const TSegment& s : segments) {
        const char* part = data.constData() + pos;
        const int partSize = std::min(s.Length, static_cast<int>(data.size()) - pos);
        pos += s.Length;
        switch (s.Mode) {
        case smText:
            CompactText(part, partSize, out);
            break;
        case smByte:
            CompactBytes(part, partSize, out, inText);
            break;
        case smNumeric:
            CompactNumeric(part, partSize, out);
            break;
        }
        if (s.Mode != smByte || partSize > 1 || !inText)
            inText = s.Mode == smText;
        if (out.size() > kMaxCodewords)
            return {};
    }
    return out;
}

namespace {

// Generator polynomial with the roots 3^1 ... 3^count; coefficient j belongs to x^j.
QVector<int> Pdf417Generator(int count) {
    QVector<int> generator{1};
    int root = 1;
    for (int i = 0; i < count; ++i) {
        root = root * 3 % 929;
        QVector<int> next(generator.size() + 1, 0);
        for (int j = 0; j < generator.size(); ++j) {
            next[j + 1] = (next[j + 1] + generator[j]) % 929;
            next[j] = (next[j] + 929 - generator[j] * root % 929) % 929;
        }
        generator = next;
    }
    return generator;
}

// The generator of `count` check words with each coefficient negated (929 - g), made once per
// count.
QVector<int> NegatedPdf417Generator(int count) {
    static std::mutex lock;
    static std::map<int, QVector<int>> made;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = made.find(count);
    if (found == made.end()) {
        QVector<int> negated = Pdf417Generator(count);
        for (int& g : negated)
            g = (929 - g) % 929;
        found = made.emplace(count, negated).first;
    }
    return found->second;
}

} // namespace

QVector<int> TPDF417::ErrorCorrection(const QVector<int>& codewords, int count) {
    const QVector<int> negated = NegatedPdf417Generator(count);
    const int* g = negated.constData();
    if (count <= 0)
        return {};
    // (c + 929 - t g mod 929) mod 929 is (c + t (929 - g)) mod 929. The register words are
    // reduced only at the end: a word collects at most `count` products below 929 * 929,
    // which stays below 2^32 up to 4096 check words (a symbol has at most 512).
    const bool reduceEachStep = count > 4096;
    std::vector<quint32> buffers(2 * static_cast<size_t>(count), 0);
    quint32* c = buffers.data();
    quint32* next = c + count;
    for (int d : codewords) {
        const quint32 t1 = (static_cast<quint32>(d) + c[count - 1]) % 929;
        next[0] = t1 * static_cast<quint32>(g[0]);
        for (int j = 1; j < count; ++j)
            next[j] = c[j - 1] + t1 * static_cast<quint32>(g[j]);
        if (reduceEachStep)
            for (int j = 0; j < count; ++j)
                next[j] %= 929;
        std::swap(c, next);
    }
    QVector<int> result(count);
    for (int j = count - 1; j >= 0; --j)
        result[count - 1 - j] = static_cast<int>((929 - c[j] % 929) % 929);
    return result;
}

int TPDF417::AutomaticLevel(int dataCodewords) {
    if (dataCodewords <= 40)
        return 2;
    if (dataCodewords <= 160)
        return 3;
    if (dataCodewords <= 320)
        return 4;
    return 5;
}

void TPDF417::Encode() {
    SymbolCodewords.clear();
    MicroVariant = 0;
    Pdf417Rows = 0;
    const QVector<int> data = DataCodewords(RealEncodingCode.toLatin1());
    if (data.isEmpty())
        return; // nothing to encode, or beyond every symbol: empty symbol
    if (PDF417Micro)
        EncodeMicro(data);
    else
        EncodePdf417(data);
}

void TPDF417::EncodePdf417(const QVector<int>& data) {
    const int n = data.size();
    const int level =
        Pdf417ErrorCorrectionLevel < 0 ? AutomaticLevel(n) : qMin(Pdf417ErrorCorrectionLevel, 8);
    const int k = 1 << (level + 1);
    if (n + k + 1 > 928)
        return;

    // Pad count and rows for a column count.
    auto layout = [&](int c, int& pad, int& rows) {
        const int d = n + k + 1;
        pad = (d / c < 3 && 3 * c > d) ? 3 * c - d : (c - d % c) % c;
        rows = (d + pad) / c;
    };
    int c = qMin(Pdf417Columns, 30);
    const bool automatic = c < 1;
    if (automatic)
        c = static_cast<int>(std::trunc(std::sqrt((n + k) / 3.0) + 0.5));
    c = qMax(c, 1);
    if ((n + k) / c > 90 && c < 30)
        ++c;
    int pad = 0, rows = 0;
    layout(c, pad, rows);
    // The whole symbol, padding included, must stay within 928 codewords and 90 rows; an
    // automatic column count moves to the nearest count that fits.
    if (rows > 90 || n + pad + 1 + k > 928) {
        if (!automatic)
            return;
        bool found = false;
        for (int delta = 1; delta < 30 && !found; ++delta) {
            for (int candidate : {c + delta, c - delta}) {
                if (candidate < 1 || candidate > 30)
                    continue;
                int p = 0, r = 0;
                layout(candidate, p, r);
                if (r <= 90 && n + p + 1 + k <= 928) {
                    c = candidate;
                    pad = p;
                    rows = r;
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            return;
    }

    QVector<int> codewords;
    codewords.reserve(n + pad + 1 + k);
    codewords.append(n + pad + 1);
    codewords << data;
    for (int i = 0; i < pad; ++i)
        codewords.append(900);
    codewords << ErrorCorrection(codewords, k);
    SymbolCodewords = codewords;
    Pdf417Rows = rows;
    std::vector<int> widths;
    widths.reserve(8 * static_cast<size_t>(c) + 40);
    for (int row = 0; row < rows; ++row) {
        const int cluster = row % 3;
        const int base = 30 * (row / 3);
        int left = 0, right = 0;
        switch (cluster) {
        case 0:
            left = base + (rows - 1) / 3;
            right = base + c - 1;
            break;
        case 1:
            left = base + level * 3 + (rows - 1) % 3;
            right = base + (rows - 1) / 3;
            break;
        default:
            left = base + c - 1;
            right = base + level * 3 + (rows - 1) % 3;
            break;
        }
        widths.assign({8, 1, 1, 1, 1, 1, 1, 3}); // start pattern
        auto appendCodeword = [&](int cw) {
            const quint32 packed = pdf417::kCodewordWidths[cluster][cw];
            for (int e = 7; e >= 0; --e)
                widths.push_back((packed >> (4 * e)) & 0xF);
        };
        appendCodeword(left);
        for (int col = 0; col < c; ++col)
            appendCodeword(codewords[row * c + col]);
        if (Pdf417Truncated) {
            widths.push_back(1);
        } else {
            appendCodeword(right);
            widths.insert(widths.end(), {7, 1, 1, 3, 1, 1, 1, 2, 1}); // stop pattern
        }
        AddRowModules(widths, row, rows);
    }
}

void TPDF417::AddRowModules(const std::vector<int>& widths, int row, int rowCount) {
    if (row == 0) // every row has as many bars as the first
        Bars.BarList.reserve(Bars.BarList.size() +
                             rowCount * static_cast<qsizetype>((widths.size() + 1) / 2));
    const double moduleHeight = BarHeight / rowCount;
    const double y = row * moduleHeight;
    int x = 0;
    bool dark = true;
    for (int w : widths) {
        if (dark)
            AddBar(x * BarWidth, y, w * BarWidth, moduleHeight, true);
        x += w;
        dark = !dark;
    }
}

} // namespace strellis::barcode
