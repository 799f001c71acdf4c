#include "barcode/symbologies/maxicode.h"

#include "barcode/symbologies/rs_galois.h"

#include <algorithm>
#include <array>

namespace strellis::barcode {

namespace {

// Module map of the symbol: the message bit a module holds (codeword * 6 + bit, most
// significant bit first), or a fixed dark (D) or light (L) orientation module, or no
// module (X: the bullseye area and the missing last module of odd rows).
constexpr int D = -2;
constexpr int L = -1;
constexpr int X = -3;
constexpr short kModuleMap[TMaxiCode::kRows][TMaxiCode::kColumns] = {
    {121, 120, 127, 126, 133, 132, 139, 138, 145, 144, 151, 150, 157, 156, 163,
     162, 169, 168, 175, 174, 181, 180, 187, 186, 193, 192, 199, 198, D,   D},
    {123, 122, 129, 128, 135, 134, 141, 140, 147, 146, 153, 152, 159, 158, 165,
     164, 171, 170, 177, 176, 183, 182, 189, 188, 195, 194, 201, 200, 816, X},
    {125, 124, 131, 130, 137, 136, 143, 142, 149, 148, 155, 154, 161, 160, 167,
     166, 173, 172, 179, 178, 185, 184, 191, 190, 197, 196, 203, 202, 818, 817},
    {283, 282, 277, 276, 271, 270, 265, 264, 259, 258, 253, 252, 247, 246, 241,
     240, 235, 234, 229, 228, 223, 222, 217, 216, 211, 210, 205, 204, 819, X},
    {285, 284, 279, 278, 273, 272, 267, 266, 261, 260, 255, 254, 249, 248, 243,
     242, 237, 236, 231, 230, 225, 224, 219, 218, 213, 212, 207, 206, 821, 820},
    {287, 286, 281, 280, 275, 274, 269, 268, 263, 262, 257, 256, 251, 250, 245,
     244, 239, 238, 233, 232, 227, 226, 221, 220, 215, 214, 209, 208, 822, X},
    {289, 288, 295, 294, 301, 300, 307, 306, 313, 312, 319, 318, 325, 324, 331,
     330, 337, 336, 343, 342, 349, 348, 355, 354, 361, 360, 367, 366, 824, 823},
    {291, 290, 297, 296, 303, 302, 309, 308, 315, 314, 321, 320, 327, 326, 333,
     332, 339, 338, 345, 344, 351, 350, 357, 356, 363, 362, 369, 368, 825, X},
    {293, 292, 299, 298, 305, 304, 311, 310, 317, 316, 323, 322, 329, 328, 335,
     334, 341, 340, 347, 346, 353, 352, 359, 358, 365, 364, 371, 370, 827, 826},
    {409, 408, 403, 402, 397, 396, 391, 390, 79,  78,  D,   D,   13,  12,  37,
     36,  2,   L,   44,  43,  109, 108, 385, 384, 379, 378, 373, 372, 828, X},
    {411, 410, 405, 404, 399, 398, 393, 392, 81,  80,  40,  D,   15,  14,  39,
     38,  3,   L,   L,   45,  111, 110, 387, 386, 381, 380, 375, 374, 830, 829},
    {413, 412, 407, 406, 401, 400, 395, 394, 83,  82,  41,  X,   X,   X,   X,
     X,   5,   4,   47,  46,  113, 112, 389, 388, 383, 382, 377, 376, 831, X},
    {415, 414, 421, 420, 427, 426, 103, 102, 55,  54,  16,  X,   X,   X,   X,
     X,   X,   X,   20,  19,  85,  84,  433, 432, 439, 438, 445, 444, 833, 832},
    {417, 416, 423, 422, 429, 428, 105, 104, 57,  56,  X,   X,   X,   X,   X,
     X,   X,   X,   22,  21,  87,  86,  435, 434, 441, 440, 447, 446, 834, X},
    {419, 418, 425, 424, 431, 430, 107, 106, 59,  58,  X,   X,   X,   X,   X,
     X,   X,   X,   X,   23,  89,  88,  437, 436, 443, 442, 449, 448, 836, 835},
    {481, 480, 475, 474, 469, 468, 48, D,   30,  X,   X,   X,   X,   X,   X,
     X,   X,   X,   X,   0,   53,  52, 463, 462, 457, 456, 451, 450, 837, X},
    {483, 482, 477, 476, 471, 470, 49, L,   D,   X,   X,   X,   X,   X,   X,
     X,   X,   X,   X,   X,   D,   L,  465, 464, 459, 458, 453, 452, 839, 838},
    {485, 484, 479, 478, 473, 472, 51, 50,  31,  X,   X,   X,   X,   X,   X,
     X,   X,   X,   X,   1,   D,   42, 467, 466, 461, 460, 455, 454, 840, X},
    {487, 486, 493, 492, 499, 498, 97, 96,  61,  60,  X,   X,   X,   X,   X,
     X,   X,   X,   X,   26,  91,  90, 505, 504, 511, 510, 517, 516, 842, 841},
    {489, 488, 495, 494, 501, 500, 99, 98,  63,  62,  X,   X,   X,   X,   X,
     X,   X,   X,   28,  27,  93,  92, 507, 506, 513, 512, 519, 518, 843, X},
    {491, 490, 497, 496, 503, 502, 101, 100, 65,  64,  17,  X,   X,   X,   X,
     X,   X,   X,   18,  29,  95,  94,  509, 508, 515, 514, 521, 520, 845, 844},
    {559, 558, 553, 552, 547, 546, 541, 540, 73,  72,  32,  X,   X,   X,   X,
     X,   X,   10,  67,  66,  115, 114, 535, 534, 529, 528, 523, 522, 846, X},
    {561, 560, 555, 554, 549, 548, 543, 542, 75,  74,  D,   L,   7,   6,   35,
     34,  11,  D,   69,  68,  117, 116, 537, 536, 531, 530, 525, 524, 848, 847},
    {563, 562, 557, 556, 551, 550, 545, 544, 77,  76,  D,   33,  9,   8,   25,
     24,  L,   D,   71,  70,  119, 118, 539, 538, 533, 532, 527, 526, 849, X},
    {565, 564, 571, 570, 577, 576, 583, 582, 589, 588, 595, 594, 601, 600, 607,
     606, 613, 612, 619, 618, 625, 624, 631, 630, 637, 636, 643, 642, 851, 850},
    {567, 566, 573, 572, 579, 578, 585, 584, 591, 590, 597, 596, 603, 602, 609,
     608, 615, 614, 621, 620, 627, 626, 633, 632, 639, 638, 645, 644, 852, X},
    {569, 568, 575, 574, 581, 580, 587, 586, 593, 592, 599, 598, 605, 604, 611,
     610, 617, 616, 623, 622, 629, 628, 635, 634, 641, 640, 647, 646, 854, 853},
    {727, 726, 721, 720, 715, 714, 709, 708, 703, 702, 697, 696, 691, 690, 685,
     684, 679, 678, 673, 672, 667, 666, 661, 660, 655, 654, 649, 648, 855, X},
    {729, 728, 723, 722, 717, 716, 711, 710, 705, 704, 699, 698, 693, 692, 687,
     686, 681, 680, 675, 674, 669, 668, 663, 662, 657, 656, 651, 650, 857, 856},
    {731, 730, 725, 724, 719, 718, 713, 712, 707, 706, 701, 700, 695, 694, 689,
     688, 683, 682, 677, 676, 671, 670, 665, 664, 659, 658, 653, 652, 858, X},
    {733, 732, 739, 738, 745, 744, 751, 750, 757, 756, 763, 762, 769, 768, 775,
     774, 781, 780, 787, 786, 793, 792, 799, 798, 805, 804, 811, 810, 860, 859},
    {735, 734, 741, 740, 747, 746, 753, 752, 759, 758, 765, 764, 771, 770, 777,
     776, 783, 782, 789, 788, 795, 794, 801, 800, 807, 806, 813, 812, 861, X},
    {737, 736, 743, 742, 749, 748, 755, 754, 761, 760, 767, 766, 773, 772, 779,
     778, 785, 784, 791, 790, 797, 796, 803, 802, 809, 808, 815, 814, 863, 862},
};

// Character codes of the five code sets; -1 marks control values (shifts, latches,
// pad, ECI, numeric shift).
enum Set { sA = 0, sB, sC, sD, sE };
constexpr int kLatchB = 63;  // from C, D, E (and the terminator)
constexpr int kLatchAB = 63; // latch B in A, latch A in B
constexpr int kLatchA = 58;  // from C, D, E
constexpr int kShiftAB = 59; // shift to B in A, to A in B
constexpr int kNumeric = 31;
constexpr int kPad = 33;
constexpr int kShiftC = 60, kShiftD = 61, kShiftE = 62; // also the lock-ins of C, D, E

struct CodeSets {
    std::array<std::array<int, 64>, 5> chars{};
    std::array<std::array<int, 256>, 5> value{};
    CodeSets() {
        for (auto& s : chars)
            s.fill(-1);
        for (auto& s : value)
            s.fill(-1);
        auto put = [this](int set, int start, std::initializer_list<int> codes) {
            int i = start;
            for (int code : codes)
                chars[set][i++] = code;
        };
        // Set A
        chars[sA][0] = 13;
        for (int i = 1; i <= 26; ++i)
            chars[sA][i] = 'A' + i - 1;
        put(sA, 28, {28, 29, 30});
        chars[sA][32] = ' ';
        put(sA, 34, {'"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/'});
        for (int i = 0; i < 10; ++i)
            chars[sA][48 + i] = '0' + i;
        chars[sA][58] = ':';
        // Set B
        chars[sB][0] = '`';
        for (int i = 1; i <= 26; ++i)
            chars[sB][i] = 'a' + i - 1;
        put(sB, 28, {28, 29, 30});
        chars[sB][32] = '{';
        put(sB, 34, {'}', '~', 127, ';', '<', '=', '>', '?', '[', '\\', ']',
                     '^', '_', ' ', ',', '.', '/', ':', '@', '!', '|'});
        // Set C
        for (int i = 0; i <= 26; ++i)
            chars[sC][i] = 0xC0 + i;
        put(sC, 28, {28, 29, 30});
        put(sC, 32,
            {0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xAA, 0xAC, 0xB1, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC,
             0xBD, 0xBE});
        for (int i = 0; i < 10; ++i)
            chars[sC][48 + i] = 0x80 + i;
        chars[sC][59] = ' ';
        // Set D
        for (int i = 0; i <= 26; ++i)
            chars[sD][i] = 0xE0 + i;
        put(sD, 28, {28, 29, 30});
        put(sD, 32,
            {0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xA1, 0xA8, 0xAB, 0xAF, 0xB0, 0xB4, 0xB7, 0xB8, 0xBB,
             0xBF, 0x8A});
        for (int i = 0; i < 10; ++i)
            chars[sD][48 + i] = 0x8B + i;
        chars[sD][59] = ' ';
        // Set E
        for (int i = 0; i <= 26; ++i)
            chars[sE][i] = i;
        chars[sE][30] = 0x1B;
        put(sE, 32,
            {28, 29, 30, 0x1F, 0x9F, 0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAD, 0xAE,
             0xB6});
        for (int i = 0; i < 10; ++i)
            chars[sE][48 + i] = 0x95 + i;
        chars[sE][59] = ' ';
        for (int set = 0; set < 5; ++set)
            for (int i = 63; i >= 0; --i)
                if (chars[set][i] >= 0)
                    value[set][chars[set][i]] = i;
    }
    // The code set that holds a character, preferring A, then B.
    int SetOf(int ch) const {
        for (int set = 0; set < 5; ++set)
            if (value[set][ch] >= 0)
                return set;
        return -1;
    }
};

const CodeSets& Sets() {
    static const CodeSets sets;
    return sets;
}

// Digits from `from` on, counted up to `limit`.
int DigitRun(const char16_t* c, int size, int from, int limit) {
    int n = 0;
    while (n < limit && from + n < size && c[from + n] >= '0' && c[from + n] <= '9')
        ++n;
    return n;
}

// Every module of the map in row order with the message bit it shows; fixed modules point
// at the two bits after the message, which are always light and dark.
constexpr int kMessageBits = 144 * 6;
constexpr int kFixedLightBit = kMessageBits, kFixedDarkBit = kMessageBits + 1;
struct PlacedModule {
    short bit;
    qint8 row, column;
};
struct ModuleList {
    std::array<PlacedModule, TMaxiCode::kRows * TMaxiCode::kColumns> at{};
    int count = 0;
};

const ModuleList& Modules() {
    static const ModuleList list = [] {
        ModuleList made;
        for (int r = 0; r < TMaxiCode::kRows; ++r)
            for (int c = 0; c < TMaxiCode::kColumns; ++c) {
                const int entry = kModuleMap[r][c];
                if (entry == X)
                    continue;
                PlacedModule& module = made.at[made.count++];
                module.bit = static_cast<short>(entry == D  ? kFixedDarkBit
                                                : entry < 0 ? kFixedLightBit
                                                            : entry);
                module.row = static_cast<qint8>(r);
                module.column = static_cast<qint8>(c);
            }
        return made;
    }();
    return list;
}

} // namespace

TMaxiCode::TMaxiCode() {
    ValidCharset.clear();
    CodeRegex = QStringLiteral("^[\\x01-\\xff]*$");
    BarWidth = 0.0346456693;
    BarHeight = 0.031496062975;
}

void TMaxiCode::SetSymbolCount(int value) {
    if (value >= 1 && value <= 8)
        FSymbolCount = static_cast<quint8>(value);
}

void TMaxiCode::SetSymbolIndex(int value) {
    if (value >= 1 && value <= FSymbolCount)
        FSymbolIndex = static_cast<quint8>(value);
}

void TMaxiCode::SetRatio(double value) {
    if (value >= 0.7 && value <= 3)
        FRatio = value;
}

QString TMaxiCode::GetValidCode(const QString& code) {
    return code;
}

int TMaxiCode::ModuleContent(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return X;
    return kModuleMap[row][column];
}

QString TMaxiCode::ProcessTilde(const QString& text) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('~') && i + 4 < text.size() &&
            (text[i + 1] == QLatin1Char('d') || text[i + 1] == QLatin1Char('D')) &&
            text[i + 2].isDigit() && text[i + 3].isDigit() && text[i + 4].isDigit() &&
            text[i + 2].unicode() < 128 && text[i + 3].unicode() < 128 &&
            text[i + 4].unicode() < 128) {
            const int code = text.mid(i + 2, 3).toInt();
            result += QChar(code < 256 ? code : 0);
            i += 4;
            continue;
        }
        result += text[i];
    }
    return result;
}

QVector<int> TMaxiCode::EncodeText(const QString& text) {
    const CodeSets& sets = Sets();
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const int size = static_cast<int>(text.size());
    for (int i = 0; i < size; ++i)
        if (chars[i] > 255)
            return {};
    QVector<int> out;
    out.reserve(size + 16);
    int current = sA;    // set that characters are read in
    bool locked = false; // current is a locked C, D or E
    for (int i = 0; i < size; ++i) {
        const int ch = chars[i];
        if (DigitRun(chars, size, i, 9) >= 9) {
            int number = 0;
            for (int k = 0; k < 9; ++k)
                number = number * 10 + (chars[i + k] - '0');
            out.append(kNumeric);
            for (int shift = 24; shift >= 0; shift -= 6)
                out.append((number >> shift) & 63);
            i += 8;
            continue;
        }
        if (sets.value[current][ch] >= 0) {
            out.append(sets.value[current][ch]);
            continue;
        }
        const int nextCh = i + 1 < size ? chars[i + 1] : -1;
        const bool nextSame = [&](int set) {
            return nextCh >= 0 && sets.value[set][nextCh] >= 0 && sets.value[current][nextCh] < 0;
        }(sets.SetOf(ch));
        if (sets.value[sA][ch] >= 0 || sets.value[sB][ch] >= 0) {
            const int target = sets.value[sA][ch] >= 0 ? sA : sB;
            if (locked) {
                out.append(target == sA ? kLatchA : kLatchB);
                current = target;
                locked = false;
            } else if (nextSame) {
                out.append(kLatchAB);
                current = target;
            } else {
                out.append(kShiftAB);
            }
            out.append(sets.value[target][ch]);
            continue;
        }
        const int target = sets.SetOf(ch);
        const int shift = target == sC ? kShiftC : target == sD ? kShiftD : kShiftE;
        if (nextSame) {
            out.append(shift);
            out.append(shift);
            current = target;
            locked = true;
        } else {
            out.append(shift);
        }
        out.append(sets.value[target][ch]);
    }
    return out;
}

void TMaxiCode::Encode() {
    Codewords.clear();
    UsedMode = 0;
    UsedPostalCode.clear();
    UsedCountry.clear();
    UsedService.clear();
    if (Mode < 2 || Mode > 6)
        return;
    QString data = RealEncodingCode;
    if (HandleTilde)
        data = ProcessTilde(data);

    int mode = Mode;
    QString postal = ZipCode, country = CountryCode, service = ServiceClass;
    if ((mode == 2 || mode == 3) && postal.isEmpty()) {
        // Primary message from the data: postal code, country and service class separated
        // by GS, after the "[)>" RS "01" GS header and its two-character year when present.
        const QString header = QStringLiteral("[)>\x1e"
                                              "01\x1d");
        QString prefix;
        QString rest = data;
        if (data.startsWith(header)) {
            prefix = data.left(9);
            rest = data.mid(9);
        }
        QStringList fields;
        for (int k = 0; k < 3; ++k) {
            const qsizetype gs = rest.indexOf(QChar(29));
            if (gs < 0) {
                fields.append(rest);
                rest.clear();
                continue;
            }
            fields.append(rest.left(gs));
            rest = rest.mid(gs + 1);
        }
        postal = fields.value(0);
        country = fields.value(1);
        service = fields.value(2);
        data = prefix + rest;
    }

    std::array<int, 10> primary{};
    if (mode == 2 || mode == 3) {
        bool digitsOnly = true;
        for (QChar ch : postal)
            if (ch.unicode() < '0' || ch.unicode() > '9')
                digitsOnly = false;
        if (!digitsOnly)
            mode = 3;
        qint64 packed = 0; // 36 bits: mode 2 length and value, mode 3 six characters
        if (mode == 2) {
            postal = postal.left(9);
            packed = (static_cast<qint64>(postal.size()) << 30) | RadixValue(postal, 10);
        } else {
            postal = postal.left(6).toUpper().leftJustified(6, QLatin1Char(' '));
            for (QChar ch : postal) {
                int v = ch.unicode() < 256 ? Sets().value[sA][ch.unicode()] : -1;
                if (v < 0)
                    v = Sets().value[sA][' '];
                packed = (packed << 6) | v;
            }
        }
        const int countryValue = std::clamp(country.toInt(), 0, 999);
        const int serviceValue = std::clamp(service.toInt(), 0, 999);
        UsedPostalCode = postal;
        UsedCountry = QString::number(countryValue).rightJustified(3, QLatin1Char('0'));
        UsedService = QString::number(serviceValue).rightJustified(3, QLatin1Char('0'));
        primary[0] = static_cast<int>((packed & 3) << 4) | mode;
        for (int k = 1; k <= 4; ++k)
            primary[k] = static_cast<int>((packed >> (2 + 6 * (k - 1))) & 63);
        primary[5] = static_cast<int>(((packed >> 26) & 15) | (((packed >> 30) & 3) << 4));
        primary[6] = static_cast<int>(((packed >> 32) & 15) | ((countryValue & 3) << 4));
        primary[7] = (countryValue >> 2) & 63;
        primary[8] = ((countryValue >> 8) & 3) | ((serviceValue & 15) << 2);
        primary[9] = (serviceValue >> 4) & 63;
    }

    QVector<int> values;
    values.reserve(100);
    if (FSymbolCount > 1)
        values = {kPad, (FSymbolIndex - 1) * 8 + (FSymbolCount - 1)};
    const QVector<int> text = EncodeText(data);
    if (text.isEmpty() && !data.isEmpty())
        return;
    values += text;

    const int secondaryData = mode == 5 ? 68 : 84;
    const int secondaryChecks = mode == 5 ? 56 : 40;
    const int capacity = (mode == 2 || mode == 3) ? secondaryData : secondaryData + 9;
    if (values.size() > capacity)
        return;
    if (values.size() < capacity)
        values.append(kLatchB);
    while (values.size() < capacity)
        values.append(kPad);
    const int* secondary = values.constData();
    if (mode >= 4) {
        primary[0] = mode;
        for (int k = 0; k < 9; ++k)
            primary[k + 1] = values[k];
        secondary += 9;
    }

    // Primary block and its checks, the secondary data, then the check words of the odd and
    // even secondary words interleaved.
    const TGaloisField field(0x43);
    const int half = secondaryChecks / 2;
    Codewords.resize(20 + secondaryData + secondaryChecks);
    int* words = Codewords.data();
    std::copy(primary.begin(), primary.end(), words);
    field.CheckWords(words, 10, 10, words + 10);
    std::copy(secondary, secondary + secondaryData, words + 20);
    int odd[42], even[42], oddChecks[28], evenChecks[28];
    for (int k = 0; k < secondaryData / 2; ++k) {
        odd[k] = secondary[2 * k];
        even[k] = secondary[2 * k + 1];
    }
    field.CheckWords(odd, secondaryData / 2, half, oddChecks);
    field.CheckWords(even, secondaryData / 2, half, evenChecks);
    int* checks = words + 20 + secondaryData;
    for (int k = 0; k < half; ++k) {
        checks[2 * k] = oddChecks[k];
        checks[2 * k + 1] = evenChecks[k];
    }
    UsedMode = mode;

    // The message bits (most significant first), then one rectangle per module in map order.
    for (int w = 0; w < 144; ++w)
        for (int k = 0; k < 6; ++k)
            FBits[w * 6 + k] = static_cast<qint8>((words[w] >> (5 - k)) & 1);
    FBits[kFixedLightBit] = 0;
    FBits[kFixedDarkBit] = 1;
    double columnX[2][kColumns], rowY[kRows];
    for (int c = 0; c < kColumns; ++c) {
        columnX[0][c] = c * BarWidth;
        columnX[1][c] = c * BarWidth + kRowOffset; // odd rows are shifted right
    }
    for (int r = 0; r < kRows; ++r)
        rowY[r] = r * BarHeight;
    const ModuleList& modules = Modules();
    const double width = BarWidth;
    const qint8* bits = FBits.data();
    Bars.BarList.AppendGenerated(modules.count, [&](size_t i) {
        const PlacedModule& module = modules.at[i];
        return TBar{columnX[module.row & 1][module.column], rowY[module.row], width, kModuleHeight,
                    bits[module.bit] != 0};
    });
}

QVector<QVector<int>> TMaxiCode::Grid() const {
    QVector<QVector<int>> grid;
    if (Codewords.isEmpty()) // nothing built
        return grid;
    grid.fill(QVector<int>(kColumns, -1), kRows);
    const ModuleList& modules = Modules();
    for (int i = 0; i < modules.count; ++i) {
        const PlacedModule& module = modules.at[i];
        grid[module.row][module.column] = FBits[module.bit];
    }
    return grid;
}

} // namespace strellis::barcode
