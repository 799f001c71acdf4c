// MicroPDF417 (ISO/IEC 24728): symbol sizes, row address patterns and drawing.
#include "barcode/symbologies/pdf417.h"

#include "barcode/symbologies/pdf417_tables.h"

#include <vector>

namespace strellis::barcode {

namespace {

struct MicroSize {
    int Columns, Rows, CheckWords, LeftRap, CentreRap, RightRap, Cluster;
};

// The 34 symbol sizes in the order of TMicroPdf417Version (after mp417vAuto); row address
// pattern numbers 1-52 of the first row, centre 0 when the size has no centre pattern.
const MicroSize kVariants[34] = {
    {1, 11, 7, 1, 0, 9, 0},     {1, 14, 7, 8, 0, 8, 3},     {1, 17, 7, 36, 0, 36, 6},
    {1, 20, 8, 19, 0, 19, 0},   {1, 24, 8, 9, 0, 17, 6},    {1, 28, 8, 25, 0, 33, 0},
    {2, 8, 8, 1, 0, 1, 0},      {2, 11, 9, 1, 0, 9, 0},     {2, 14, 9, 8, 0, 8, 3},
    {2, 17, 10, 36, 0, 36, 6},  {2, 20, 11, 19, 0, 19, 0},  {2, 23, 13, 9, 0, 17, 6},
    {2, 26, 15, 27, 0, 35, 6},  {3, 6, 12, 1, 1, 1, 0},     {3, 8, 14, 7, 7, 7, 0},
    {3, 10, 16, 15, 15, 15, 6}, {3, 12, 18, 25, 25, 25, 0}, {3, 15, 21, 37, 37, 37, 0},
    {3, 20, 26, 1, 17, 33, 0},  {3, 26, 32, 1, 9, 17, 0},   {3, 32, 38, 21, 29, 37, 6},
    {3, 38, 44, 15, 31, 47, 6}, {3, 44, 50, 1, 25, 49, 0},  {4, 4, 8, 47, 19, 43, 3},
    {4, 6, 12, 1, 1, 1, 0},     {4, 8, 14, 7, 7, 7, 0},     {4, 10, 16, 15, 15, 15, 6},
    {4, 12, 18, 25, 25, 25, 0}, {4, 15, 21, 37, 37, 37, 0}, {4, 20, 26, 1, 17, 33, 0},
    {4, 26, 32, 1, 9, 17, 0},   {4, 32, 38, 21, 29, 37, 6}, {4, 38, 44, 15, 31, 47, 6},
    {4, 44, 50, 1, 25, 49, 0},
};

// Automatic choice: data capacity and the variant (1-34) that has it, smallest first.
const int kAutomatic[][2] = {
    {4, 1},   {6, 14},  {7, 2},   {8, 7},   {10, 3},  {12, 25},  {13, 8},
    {14, 16}, {16, 5},  {18, 17}, {19, 9},  {20, 6},  {24, 10},  {29, 11},
    {30, 28}, {33, 12}, {34, 19}, {37, 13}, {39, 29}, {46, 20},  {54, 30},
    {58, 21}, {70, 22}, {72, 31}, {82, 23}, {90, 32}, {108, 33}, {126, 34},
};

// Left and right row address patterns 1-52: ten modules, bar first (1 = dark).
const quint16 kSideRap[52] = {
    0x322, 0x3A2, 0x3B2, 0x332, 0x372, 0x37A, 0x33A, 0x3BA, 0x39A, 0x3DA, 0x3CA, 0x38A, 0x30A,
    0x31A, 0x312, 0x392, 0x3D2, 0x3D6, 0x3D4, 0x394, 0x3B4, 0x3A4, 0x3A6, 0x3AE, 0x3AC, 0x3A8,
    0x328, 0x32C, 0x32E, 0x326, 0x336, 0x3B6, 0x396, 0x316, 0x314, 0x334, 0x374, 0x364, 0x366,
    0x36E, 0x36C, 0x368, 0x348, 0x358, 0x35C, 0x35E, 0x34E, 0x34C, 0x344, 0x346, 0x342, 0x362,
};

// Centre row address patterns 1-52.
const quint16 kCentreRap[52] = {
    0x2CE, 0x24E, 0x26E, 0x22E, 0x226, 0x236, 0x216, 0x212, 0x21A, 0x23A, 0x232, 0x222, 0x262,
    0x272, 0x27A, 0x2FA, 0x2F2, 0x2F6, 0x276, 0x274, 0x264, 0x266, 0x246, 0x242, 0x2C2, 0x2E2,
    0x2E6, 0x2E4, 0x2EC, 0x26C, 0x22C, 0x228, 0x268, 0x2E8, 0x2C8, 0x2CC, 0x2C4, 0x2C6, 0x286,
    0x28E, 0x28C, 0x29C, 0x298, 0x2B8, 0x2B0, 0x290, 0x2D0, 0x250, 0x258, 0x25C, 0x2DC, 0x2DE,
};

// Run lengths of a ten-module pattern, starting with its first (dark) module.
struct RapWidths {
    int count = 0;
    int widths[10] = {};
};
RapWidths RunsOf(quint16 pattern) {
    RapWidths runs;
    int run = 0;
    bool dark = true;
    for (int bit = 9; bit >= 0; --bit) {
        const bool module = (pattern >> bit) & 1;
        if (module == dark) {
            ++run;
        } else {
            runs.widths[runs.count++] = run;
            run = 1;
            dark = module;
        }
    }
    runs.widths[runs.count++] = run;
    return runs;
}

// The runs of every side and centre row address pattern, worked out once.
struct RapTables {
    RapWidths side[52], centre[52];
    RapTables() {
        for (int i = 0; i < 52; ++i) {
            side[i] = RunsOf(kSideRap[i]);
            centre[i] = RunsOf(kCentreRap[i]);
        }
    }
};
const RapTables& Raps() {
    static const RapTables tables;
    return tables;
}

void AppendRapWidths(const RapWidths& runs, std::vector<int>& widths) {
    widths.insert(widths.end(), runs.widths, runs.widths + runs.count);
}

int NextRap(int number) {
    return number % 52 + 1;
}

} // namespace

void TPDF417::EncodeMicro(const QVector<int>& data) {
    const int n = data.size();
    if (n > 126)
        return;
    int columns = Pdf417Columns;
    if (columns > 4 || (columns == 1 && n > 20) || (columns == 2 && n > 37) ||
        (columns == 3 && n > 82))
        columns = 0;
    int variant = 0;
    if (columns >= 1) {
        for (int v = 0; v < 34 && !variant; ++v) {
            const MicroSize& mv = kVariants[v];
            if (mv.Columns == columns && mv.Columns * mv.Rows - mv.CheckWords >= n)
                variant = v + 1;
        }
    } else {
        for (const auto& entry : kAutomatic)
            if (entry[0] >= n) {
                variant = entry[1];
                break;
            }
    }
    if (!variant)
        return;
    const MicroSize& mv = kVariants[variant - 1];
    QVector<int> codewords = data;
    const int capacity = mv.Columns * mv.Rows - mv.CheckWords;
    while (codewords.size() < capacity)
        codewords.append(900);
    codewords << ErrorCorrection(codewords, mv.CheckWords);
    SymbolCodewords = codewords;
    MicroVariant = variant;
    Pdf417Rows = mv.Rows;

    int left = mv.LeftRap, centre = mv.CentreRap, right = mv.RightRap;
    int cluster = mv.Cluster / 3;
    const RapTables& raps = Raps();
    std::vector<int> widths;
    widths.reserve(8 * static_cast<size_t>(mv.Columns) + 32);
    for (int row = 0; row < mv.Rows; ++row) {
        widths.clear();
        auto appendCodeword = [&](int cw) {
            const quint32 packed = pdf417::kCodewordWidths[cluster][cw];
            for (int e = 7; e >= 0; --e)
                widths.push_back((packed >> (4 * e)) & 0xF);
        };
        AppendRapWidths(raps.side[left - 1], widths);
        for (int col = 0; col < mv.Columns; ++col) {
            if ((mv.Columns == 3 && col == 1) || (mv.Columns == 4 && col == 2))
                AppendRapWidths(raps.centre[centre - 1], widths);
            appendCodeword(codewords[row * mv.Columns + col]);
        }
        AppendRapWidths(raps.side[right - 1], widths);
        widths.push_back(1); // final bar
        AddRowModules(widths, row, mv.Rows);
        left = NextRap(left);
        centre = NextRap(centre);
        right = NextRap(right);
        cluster = (cluster + 1) % 3;
    }
}

} // namespace strellis::barcode
