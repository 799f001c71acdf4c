#include "barcode/symbologies/pdf417.h"

#include "barcode/symbologies/pdf417_tables.h"

#include <cmath>
#include <map>
#include <mutex>

namespace strellis::barcode {

namespace {

constexpr int kMaxCodewords = 2700; // codeword buffer
constexpr int kMaxSegments = 1000;

// Text sub-modes and their membership bits.
enum SubMode { Upper = 0, Lower = 1, Mixed = 2, Punct = 3 };
constexpr int kUpperBit = 1, kLowerBit = 2, kMixedBit = 4, kPunctBit = 8;

const char kMixedChars[] = "0123456789&\r\t,:#-.$/+%*=^";        // values 0-24
const char kPunctChars[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'"; // values 0-28

int MixedValue(char c) {
    for (int i = 0; kMixedChars[i]; ++i)
        if (kMixedChars[i] == c)
            return i;
    return c == ' ' ? 26 : -1;
}

int PunctValue(char c) {
    for (int i = 0; kPunctChars[i]; ++i)
        if (kPunctChars[i] == c)
            return i;
    return -1;
}

int SubModes(char c) {
    int set = 0;
    if (c >= 'A' && c <= 'Z')
        set |= kUpperBit;
    if (c >= 'a' && c <= 'z')
        set |= kLowerBit;
    if (c == ' ')
        set |= kUpperBit | kLowerBit | kMixedBit;
    if (MixedValue(c) >= 0)
        set |= kMixedBit;
    if (PunctValue(c) >= 0)
        set |= kPunctBit;
    return set;
}

int ValueIn(SubMode mode, char c) {
    switch (mode) {
    case Upper:
        return c == ' ' ? 26 : c - 'A';
    case Lower:
        return c == ' ' ? 26 : c - 'a';
    case Mixed:
        return MixedValue(c);
    case Punct:
        return PunctValue(c);
    }
    return 0;
}

bool InMode(SubMode mode, char c) {
    return (SubModes(c) >> mode) & 1;
}

// Latch values from one sub-mode to another.
QVector<int> Latch(SubMode from, SubMode to) {
    static const QVector<int> table[4][4] = {
        {{}, {27}, {28}, {28, 25}},
        {{28, 28}, {}, {28}, {28, 25}},
        {{28}, {27}, {}, {25}},
        {{29}, {29, 27}, {29, 28}, {}},
    };
    return table[from][to];
}

void CompactText(const QByteArray& text, QVector<int>& out) {
    out.append(900);
    QVector<int> values;
    SubMode current = Upper;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (InMode(current, c)) {
            values.append(ValueIn(current, c));
            continue;
        }
        const bool last = i == text.size() - 1;
        const int own = SubModes(c);
        const int shared = last ? 0 : own & SubModes(text[i + 1]);
        if (last || shared == 0) {
            if (current == Lower && c >= 'A' && c <= 'Z') {
                values << 27 << ValueIn(Upper, c);
                continue;
            }
            if (own & kPunctBit) {
                values << 29 << ValueIn(Punct, c);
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
        values << Latch(current, target) << ValueIn(target, c);
        current = target;
    }
    if (values.size() % 2)
        values.append(29);
    for (int i = 0; i < values.size(); i += 2)
        out.append(30 * values[i] + values[i + 1]);
}

// A single byte is shifted with 913, which readers accept only inside text compaction (the
// mode a symbol starts in); after numeric compaction it needs the byte latch.
void CompactBytes(const QByteArray& bytes, QVector<int>& out, bool inText) {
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

void CompactNumeric(const QByteArray& digits, QVector<int>& out) {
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
    QVector<TPDF417::TSegment> merged;
    for (const auto& s : segments) {
        if (!merged.isEmpty() && merged.last().Mode == s.Mode)
            merged.last().Length += s.Length;
        else
            merged.append(s);
    }
    segments = merged;
}

} // namespace

TPDF417::TPDF417() {
    CodeRegex = QStringLiteral(".*");
}

QString TPDF417::GetValidCode(const QString& code) {
    QString result;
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
    int pos = 0;
    bool inText = true; // a symbol starts in text compaction
    for (const TSegment& s : segments) {
        const QByteArray part = data.mid(pos, s.Length);
        pos += s.Length;
        switch (s.Mode) {
        case smText:
            CompactText(part, out);
            break;
        case smByte:
            CompactBytes(part, out, inText);
            break;
        case smNumeric:
            CompactNumeric(part, out);
            break;
        }
        if (s.Mode != smByte || part.size() > 1 || !inText)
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
    // (c + 929 - t g mod 929) mod 929 is (c + t (929 - g)) mod 929.
    QVector<int> check(count, 0);
    int* c = check.data();
    for (int d : codewords) {
        const int t1 = (d + c[count - 1]) % 929;
        for (int j = count - 1; j >= 1; --j)
            c[j] = (c[j - 1] + t1 * g[j]) % 929;
        c[0] = t1 * g[0] % 929;
    }
    QVector<int> result;
    for (int j = count - 1; j >= 0; --j)
        result.append((929 - check[j]) % 929);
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
    codewords.append(n + pad + 1);
    codewords << data;
    for (int i = 0; i < pad; ++i)
        codewords.append(900);
    codewords << ErrorCorrection(codewords, k);
    SymbolCodewords = codewords;
    Pdf417Rows = rows;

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
        QVector<int> widths{8, 1, 1, 1, 1, 1, 1, 3}; // start pattern
        auto appendCodeword = [&](int cw) {
            const quint32 packed = pdf417::kCodewordWidths[cluster][cw];
            for (int e = 7; e >= 0; --e)
                widths.append((packed >> (4 * e)) & 0xF);
        };
        appendCodeword(left);
        for (int col = 0; col < c; ++col)
            appendCodeword(codewords[row * c + col]);
        if (Pdf417Truncated) {
            widths.append(1);
        } else {
            appendCodeword(right);
            widths << 7 << 1 << 1 << 3 << 1 << 1 << 1 << 2 << 1; // stop pattern
        }
        AddRowModules(widths, row, rows);
    }
}

void TPDF417::AddRowModules(const QVector<int>& widths, int row, int rowCount) {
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
