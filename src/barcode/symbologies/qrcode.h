#pragma once
// QR Code model 2: versions 1-40, error-correction levels L, M, Q and H, numeric,
// alphanumeric, byte and Kanji segments.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

namespace strellis::barcode {

// A bit stream, one byte (0 or 1) per bit.
class TBitString {
public:
    void Init() {
        FBits.clear();
        FStart = 0;
    }
    // Appends `value` in `bits` binary digits, most significant first.
    void AddBits(qint64 value, int bits);
    void Concatenate(const TBitString& other) {
        FBits.append(other.FBits.constData() + other.FStart, other.GetLength());
    }
    int GetLength() const { return static_cast<int>(FBits.size() - FStart); }
    // Takes `bits` bits off the front (or off the end) and returns them as an integer.
    qint64 GetAndRemoveBits(int bits);
    qint64 GetAndRemoveBitsFILO(int bits);
    qint64 GetIntegerValue() const;
    // The bits as a text of "0" and "1" characters.
    QString Text() const;

private:
    QByteArray FBits;
    qsizetype FStart = 0; // bits already taken off the front
};

// Reed-Solomon over GF(256) with the field polynomial 285 and roots alpha^0 ...
class TQRReed {
public:
    // Check codewords of one block, in transmission order.
    static QVector<int> Checks(const QVector<int>& data, int nsym);
};

struct TQRVersionLayout;

// Module matrix with function patterns, codeword placement, masks, format and version.
class TQRBitMap {
public:
    explicit TQRBitMap(int version);

    int Size() const { return FSize; }
    bool Module(int row, int col) const { return FModules[row * FSize + col] != 0; }
    // The modules row by row, 1 dark and 0 light.
    const char* Cells() const { return FModules.constData(); }
    bool IsFunction(int row, int col) const { return FFunction[row * FSize + col] != 0; }
    void SetModule(int row, int col, bool dark) { Set(row, col, dark, false); }

    void DrawFunctionPatterns();
    void PlaceCodewords(const QVector<int>& codewords);
    void ApplyMask(int mask); // XOR over the non-function modules
    void DrawFormatBits(int levelIndicator, int mask);
    int Penalty() const;
    // The mask (0-7) whose masked matrix with its format bits scores lowest (ties keep the lower
    // number); the matrix itself is left unmasked.
    int BestMask(int levelIndicator) const;

private:
    // The function patterns and placement order of a version, shared by all its symbols.
    static const TQRVersionLayout& LayoutOf(int version);
    void DrawFunctionPatternsAnew();
    void Set(int row, int col, bool dark, bool function = true);
    void DrawFinder(int row, int col);
    void DrawAlignment(int row, int col);
    void DrawVersion();
    // Rows and columns as bit lines (64 modules a word, four words a line); with `maskable`,
    // the modules a mask may change instead of the dark ones.
    void PackLines(std::array<std::uint64_t, 4>* rows, std::array<std::uint64_t, 4>* cols,
                   bool maskable) const;

    int FVersion;
    int FSize;
    QVector<char> FModules;
    QVector<char> FFunction;
};

class TQRCode : public TAbstractBarcode {
public:
    enum SegmentMode { smNumeric, smAlphaNumeric, smByte, smKanji };
    struct Segment {
        SegmentMode mode;
        QVector<int> values;
    };

    TQRCode();

    QString GetValidCode(const QString& code) override { return code; }
    void Encode() override;

    // Data codewords of a version at a level (0-3 = L, M, Q, H).
    static int DataCapacity(int version, int level);
    // The segments of `values` for the version class of `version` (automatic mode choice).
    static QVector<Segment> AutoSegments(const QVector<int>& values, int version);
    // Whether every segment's character count fits its count indicator at a version.
    static bool CountsFit(const QVector<Segment>& segments, int version);
    // Bit length of the segments' headers and data for a version.
    static int SegmentBits(const QVector<Segment>& segments, int version);

    TQRCodeEncoding QRCodeEncoding = qrecdAuto;
    int QRCodeErrorCorrectionLevel = 0;
    int QRCodeVersion = 1;
    bool AutoConfigurate = true;
    bool ProcessTilde = false;
    int Fnc1Mode = 0;
    int ApplicationIndicator = 0;
    bool StructuredAppend = false;
    int StructuredAppendCounter = 1;
    int StructuredAppendIndex = 1;
    // ECI designator written before the data: -1 chooses (UTF-8, 26, for text beyond ASCII
    // outside Kanji mode; none otherwise), 0..999999 writes that one.
    int EciNumber = -1;
    double QRCodeModuleSize = 0.0417;
    // Diagnostics: a mask number 0-7 replaces the scored choice (-1 = scored choice).
    int ForcedMask = -1;

    // Results of the last build.
    int SelectedVersion = 0;
    int UsedEci = -1; // the ECI designator written, -1 none
    int SelectedMask = -1;
    QVector<Segment> Segments;
    QVector<int> InputValues;
    // The module matrix of the last build, row by row (empty when nothing was built).
    QVector<QVector<bool>> Matrix() const;

private:
    QVector<int> MakeInputValues() const;
    QVector<Segment> SegmentsFor(int version) const;
    static void AppendSegment(TBitString& bits, const Segment& segment, int version);
    static void AppendEci(TBitString& bits, int eci);

    QByteArray FCells; // the last matrix (SelectedVersion's size), row by row, 1 dark
};

} // namespace strellis::barcode
