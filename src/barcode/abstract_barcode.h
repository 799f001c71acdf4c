#pragma once
// The bar model and the base class of every symbology encoder. An encoder turns a cleaned
// data text into filled rectangles measured in inches from the symbol's top-left corner.

#include <QString>
#include <QVector>

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace strellis::barcode {

struct TGPSizeF {
    float Width = 0;
    float Height = 0;
};

// One rectangle of a symbol; light rectangles may be stored but are never drawn.
struct TBar {
    double FOffsetX = 0;
    double FOffsetY = 0;
    double FBarWidth = 0;
    double FBarHeight = 0;
    bool FIsBlackBar = true;

    static TBar Create(double x, double y, double width, double height, bool isBlack = true) {
        return TBar{x, y, width, height, isBlack};
    }
};

// Dark bounding rectangle of two bars.
TBar UniteBar(const TBar& bar1, const TBar& bar2);

// The rectangles of a symbol in building order. A plain array: appending a bar is the inner
// step of every encoder, so it must inline to a capacity check and a store. Keeps the QList
// spellings (isEmpty, first, append, signed size) the rest of the code uses.
class TBarList : public std::vector<TBar> {
public:
    using std::vector<TBar>::vector;

    qsizetype size() const { return static_cast<qsizetype>(std::vector<TBar>::size()); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return empty(); }
    TBar& first() { return front(); }
    const TBar& first() const { return front(); }
    TBar& last() { return back(); }
    const TBar& last() const { return back(); }
    const TBar& at(qsizetype i) const { return (*this)[static_cast<size_t>(i)]; }
    void append(const TBar& bar) { push_back(bar); }
    // A dark-or-light rectangle added in place.
    void Add(double x, double y, double w, double h, bool isBlack = true) {
        push_back(TBar{x, y, w, h, isBlack});
    }
    void reserve(qsizetype n) { std::vector<TBar>::reserve(static_cast<size_t>(n)); }
    // Appends count bars, bar i being make(i), built straight into the list's storage: one
    // growth and no per-bar bookkeeping, for symbols of many modules.
    template <typename Make> void AppendGenerated(size_t count, const Make& make);
};

namespace detail {
// Forward iterator over make(0), make(1), ...: lets the list's range insert size its growth
// once and build each bar in place.
template <typename Make> struct GeneratedBars {
    using iterator_category = std::forward_iterator_tag;
    using value_type = TBar;
    using difference_type = std::ptrdiff_t;
    using pointer = const TBar*;
    using reference = TBar;
    size_t index;
    const Make* make;
    TBar operator*() const { return (*make)(index); }
    GeneratedBars& operator++() {
        ++index;
        return *this;
    }
    GeneratedBars operator++(int) {
        GeneratedBars old = *this;
        ++index;
        return old;
    }
    bool operator==(const GeneratedBars& other) const { return index == other.index; }
};
} // namespace detail

template <typename Make> void TBarList::AppendGenerated(size_t count, const Make& make) {
    insert(end(), detail::GeneratedBars<Make>{0, &make}, detail::GeneratedBars<Make>{count, &make});
}

class TBars {
public:
    TBarList BarList;
    double SupplementStartPos = 0;
    double SupplementStopPos = 0;
    double Part1StartPos = 0;
    double Part1StopPos = 0;
    double Part2StartPos = 0;
    double Part2StopPos = 0;
    double Part3StartPos = 0;

    void Clear() { BarList.clear(); }
    void Assign(const TBars* source);
    // Room the bars take from the symbol origin (right and bottom edges of their union), in
    // inches; (0, 0) when empty.
    TGPSizeF BarsSize() const;
    double GetSupplementStartPos() const { return SupplementStartPos; }
    void SetSupplementStartPos(double value) { SupplementStartPos = value; }
    double GetSupplementStopPos() const { return SupplementStopPos; }
    void SetSupplementStopPos(double value) { SupplementStopPos = value; }
};

// Raised by encoders for data they cannot encode; the option record catches it and
// shows an empty symbol.
class BarcodeError : public std::runtime_error {
public:
    explicit BarcodeError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

class TAbstractBarcode {
public:
    TAbstractBarcode();
    virtual ~TAbstractBarcode() = default;
    TAbstractBarcode(const TAbstractBarcode&) = delete;
    TAbstractBarcode& operator=(const TAbstractBarcode&) = delete;

    // The six virtual operations, in slot order.
    virtual void SetCode(const QString& value);
    virtual void Encode() {}
    virtual bool IsCodeValid(const QString& code) const;
    virtual QString GetValidCode(const QString& code);
    virtual void MakeBarcode();

    const QString& GetCode() const { return Code; }

    TBars Bars;
    QString Code = QStringLiteral("00");
    QString ChecksumCode;
    QString HumanReadableText;
    bool GuardBar = true;
    bool IsGuardBar = false;
    bool AddChecksum = false;
    bool DisplayCode = true;
    bool DisplayChecksum = true;
    bool DisplayStartStopChar = true;
    double CurrentX = 0;
    double BarRatio = 2.0;
    double BarWidth = 0.0104166666666667;
    double BarHeight = 0.2;
    double BarWidthAdjustment = 0;
    double GuardBarHeight = 0;
    double Postal4StateBarsSpacing = 0.03;
    QString RealEncodingCode;
    QString CodeRegex = QStringLiteral("^\\d+$");
    int MinCodeLength = -1;
    int MinChecksumLength = 0;
    QString ValidCharset = QStringLiteral("0123456789");

protected:
    // Bar-building operations (all lengths in inches). A light bar only moves CurrentX.
    void AddBar(bool isBlack, double barWidth) {
        if (isBlack)
            AddBar(true, barWidth, IsGuardBar ? BarHeight + GuardBarHeight : BarHeight, 0);
        else
            CurrentX += barWidth - BarWidthAdjustment;
    }
    void AddBar(bool isBlack, double barWidth, double barHeight, double offsetY) {
        if (isBlack) {
            Bars.BarList.Add(CurrentX, offsetY, barWidth + BarWidthAdjustment, barHeight);
            CurrentX += barWidth + BarWidthAdjustment;
        } else {
            CurrentX += barWidth - BarWidthAdjustment;
        }
    }
    // Bars and spaces alternating from a dark bar; each digit of `widths` is a width in
    // modules of BarWidth.
    void AddModules(const char* widths) {
        for (int i = 0; widths[i]; ++i)
            AddBar(i % 2 == 0, (widths[i] - '0') * BarWidth);
    }
    void AddBars(const QString& patternNW, const QString& patternBW);
    void AddBars(const QString& patternNW, const QString& patternBW, double barHeight,
                 double offsetY);
    // One four-state bar: "F"/"0" full, "A"/"1" ascender, "D"/"2" descender, "T"/"3"
    // tracker; any other letter leaves a gap.
    void AddBar_Char(QChar ch) {
        constexpr double twoThirds = 0.6666666667;
        const double w = BarWidth + BarWidthAdjustment;
        const double h = BarHeight;
        switch (ch.unicode()) {
        case '0':
        case 'F':
            Bars.BarList.Add(CurrentX, 0, w, h);
            break;
        case '1':
        case 'A':
            Bars.BarList.Add(CurrentX, 0, w, twoThirds * h);
            break;
        case '2':
        case 'D':
            Bars.BarList.Add(CurrentX, h / 3, w, twoThirds * h);
            break;
        case '3':
        case 'T':
            Bars.BarList.Add(CurrentX, h / 3, w, h / 3);
            break;
        default:
            break;
        }
        CurrentX += BarWidth + 1.5 * BarWidth;
    }
    void AddBar_Str(const QString& str);
    void AddBar(double x, double y, double w) { Bars.BarList.Add(x, y, w, w); } // dark square
    void AddBar(double x, double y, double w, double h, bool b) {               // any rectangle
        Bars.BarList.Add(x, y, w, h, b);
    }

private:
    double WidthOfPattern(QChar ch) const;
};

// Class methods of the unit helper.
struct TUnitFunctions {
    enum Unit { Inch, Millimeter, Centimeter, Other };
    static double ConvertToInch(Unit unit, double value);
    static double ConvertToUnit(Unit from, Unit to, int decimals, double value);
    static int CeilProduct(double d1, double d2);
    static QString ReverseString(const QString& text);
};

// Four margins; values <= 0 become 0 on construction and are ignored by the setters.
class TMargin {
public:
    TMargin() = default;
    explicit TMargin(double all);
    TMargin(double left, double top, double right, double bottom);

    double Left() const { return FLeft; }
    double Top() const { return FTop; }
    double Right() const { return FRight; }
    double Bottom() const { return FBottom; }
    void SetLeft(double value);
    void SetTop(double value);
    void SetRight(double value);
    void SetBottom(double value);

    // "Left,Top,Right,Bottom".
    QString ToText() const;
    // Reads that form; returns false (and changes nothing) when it is not four numbers.
    bool FromText(const QString& text);

    bool operator==(const TMargin&) const = default;

private:
    double FLeft = 0;
    double FTop = 0;
    double FRight = 0;
    double FBottom = 0;
};

// Shared check-digit and radix functions. Empty input raises BarcodeError("Empty string!").
int CheckDigitGS1Mod10(const QString& digits);
int CheckDigitDeutschePostMod10(const QString& digits);
int CheckDigitLuhn(const QString& digits);
int CheckDigitVicsMod10(const QString& digits);
int CheckDigitItalianPost(const QString& digits);
QString RadixText(quint64 value, int base, int minLength);
qint64 RadixValue(const QString& text, int base);
qint64 IntPower(qint64 a, int n);
// Text -> values of the code page (iconv name such as "SHIFT_JIS", "GB2312"): a byte above
// 126 joins the next byte into one value (first * 256 + second). Raises BarcodeError when a
// character cannot be converted.
QVector<int> CodePageValues(const QString& text, const char* codePage);
QVector<int> LowBytes(const QString& text);

} // namespace strellis::barcode
