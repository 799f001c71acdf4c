/*
 * Holds the settings of one barcode, checks its data and turns it into bars. Setters validate a
 * value, store it, and set IsBarcodeChanged when the symbol has to be rebuilt. Code keeps the text
 * as entered, while RealEncodingCode holds what the encoder receives after control mnemonics and
 * <nnn> escapes are replaced, for the symbologies that take control text. CodeProblem reads the
 * symbology and its options to explain why data would be refused. Update resets the derived layout
 * values and calls BuildSymbol, which prepares the data, gets an encoder from the registry and
 * takes its bars and text; any exception there leaves an empty symbol.
 */
#include "barcode/barcode_factory.h"

#include "barcode/encoder_registry.h"
#include "barcode/gs1_application_identifiers.h"
#include "barcode/symbologies/ean_upc.h"

#include <QRegularExpression>

#include <cmath>

namespace strellis::barcode {

namespace {

// One replacement rule: text is the tag looked for, matched without regard to case, and code is
// the value of the single character put in its place.
struct Mnemonic {
    const char* text;
    int code;
};

// Replaced in this order; "<FNC1>" and the "<AIn>" forms are the Code 128 family's function
// characters (200 = FNC1, 201..203 = code-set selectors).
constexpr Mnemonic kMnemonics[] = {
    {"<SOH>", 1},   {"<STX>", 2},   {"<ETX>", 3},   {"<EOT>", 4},   {"<ENQ>", 5},  {"<ACK>", 6},
    {"<BEL>", 7},   {"<BS>", 8},    {"<HT>", 9},    {"<LF>", 10},   {"<VT>", 11},  {"<FF>", 12},
    {"<CR>", 13},   {"<SO>", 14},   {"<SI>", 15},   {"<DLE>", 16},  {"<DC1>", 17}, {"<DC2>", 18},
    {"<DC3>", 19},  {"<DC4>", 20},  {"<NAK>", 21},  {"<SYN>", 22},  {"<ETB>", 23}, {"<CAN>", 24},
    {"<EM>", 25},   {"<SUB>", 26},  {"<ESC>", 27},  {"<FS>", 28},   {"<GS>", 29},  {"<RS>", 30},
    {"<US>", 31},   {"<DEL>", 127}, {"<^A>", 201},  {"<^B>", 202},  {"<^C>", 203}, {"<FNC1>", 200},
    {"<AI2>", 202}, {"<AI3>", 203}, {"<AI4>", 203}, {"<AI5>", 203},
};

// The symbologies for which BuildSymbol allows a bearer bar. For every other symbology,
// BearerBarStyle and BearerBarWidth leave HasBearerBar false.
bool IsBearerSymbology(TBarcodeSymbology s) {
    switch (s) {
    case bsCode39:
    case bsHibcLic39:
    case bsHibcPas39:
    case bsDanishPostal39:
    case bsFrenchPostal39AR:
    case bsCode93:
    case bsFedExGround96:
    case bsVicsBol:
    case bsVicsScacPro:
    case bsUccEan128:
    case bsScc14:
    case bsSscc18:
    case bsUspsPicUccEan128:
    case bsGS1128:
    case bsIATA2of5:
    case bsIndustrial2of5:
    case bsMatrix2of5:
    case bsItf14:
    case bsDeutschePostLeitcode:
    case bsDeutschePostIdentcode:
    case bsInterleaved2of5:
    case bsOpc:
    case bsItalianPost25:
    case bsUspsTrayLabel:
    case bsUspsSackLabel:
    case bsCode128:
    case bsSwissPostParcel:
    case bsIsbt128:
    case bsHibcLic128:
    case bsHibcPas128:
    case bsUspsPicCode128:
        return true;
    default:
        return false;
    }
}

// The EAN/UPC family whose builds set IsEanUpcSymbology. ISBN counts here, and BuildSymbol gives
// short ISBN data a 978 prefix before encoding.
bool IsEanUpc(TBarcodeSymbology s) {
    return s == bsUpcA || s == bsUpcE || s == bsEan8 || s == bsEan13 || s == bsIsbn;
}

// Compiles the pattern on every call. The pattern carries its own anchors, so one without ^ and $
// accepts any text that merely contains a match.
bool Matches(const QString& pattern, const QString& text) {
    return QRegularExpression(pattern).match(text).hasMatch();
}

// EAN/UPC check digit of the digits before it (weights 3, 1, ... from the right).
QChar EanCheck(const QString& digits) {
    // The check digit is used as a number from 0 to 9; adding it to '0' gives the character to
    // compare with the data's last digit.
    return QChar('0' + CheckDigitGS1Mod10(digits));
}

} // namespace

// Replaces the tags in table order, each in a full pass over the result so far, case ignored.
// Example: "A<cr>B<FNC1>" becomes A, character 13, B, character 200. Text with no tags comes back
// unchanged.
QString ReplaceControlMnemonics(const QString& text) {
    QString result = text;
    for (const Mnemonic& m : kMnemonics)
        result.replace(QLatin1String(m.text), QString(QChar(m.code)), Qt::CaseInsensitive);
    return result;
}

// Scans left to right. A five-character group "<ddd>" with three decimal digits, or "<$hh>" with
// two hex digits, becomes the one character of that value when the value is 0 to 255. Otherwise
// the '<' is copied and the scan moves on by one. Examples: "<065>" and "<$41>" both give 'A';
// "<999>" and "<-12>" stay as written, failing the range test.
QString ReplaceDecimalEscapes(const QString& text) {
    QString result;
    result.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        // The group must fit inside the text, so a "<" among the last four characters is copied as
        // it is.
        if (i + 4 < text.size() && text[i] == QLatin1Char('<') && text[i + 4] == QLatin1Char('>')) {
            const QString digits = text.mid(i + 1, 3);
            bool ok = false;
            int value = digits.startsWith(QLatin1Char('$')) ? digits.mid(1).toInt(&ok, 16)
                                                            : digits.toInt(&ok, 10);
            if (ok && value >= 0 && value <= 255) {
                result += QChar(value);
                i += 5;
                continue;
            }
        }
        result += text[i];
        ++i;
    }
    return result;
}

// Swaps above and below while keeping the horizontal position, using the 4 + 4 layout of
// TTextAlignment. Example: taAboveLeft (1) becomes taBelowLeft (5), and 5 gives back 1.
TTextAlignment MirrorAlignment(TTextAlignment alignment) {
    const int a = static_cast<int>(alignment);
    return static_cast<TTextAlignment>(a < 4 ? a + 4 : a - 4);
}

bool IsAboveAlignment(TTextAlignment alignment) {
    return static_cast<int>(alignment) < 4;
}

// Only the code font gets a size here, 10 points; TextFont keeps what its own constructor gives
// it.
TBarcodeFactory::TBarcodeFactory() {
    CodeFont.setPointSizeF(10);
}

// Stores value only when it differs from the field and reports whether it did. dirty marks changes
// that need a rebuild; with dirty false, IsBarcodeChanged is left as it was. Setting an equal
// value never touches the flag, so repeating a setter with the same value costs no rebuild.
template <typename T> bool TBarcodeFactory::Assign(T& field, const T& value, bool dirty) {
    if (field == value)
        return false;
    field = value;
    if (dirty)
        IsBarcodeChanged = true;
    return true;
}

// The symbologies whose Code goes through mnemonic and escape replacement before encoding; for all
// others SetCode stores Code unchanged in RealEncodingCode.
bool TBarcodeFactory::UsesControlText() const {
    switch (BarcodeSymbology) {
    case bsCode128:
    case bsUccEan128:
    case bsAztec:
    case bsPdf417:
    case bsDataMatrix:
    case bsQRCode:
        return true;
    default:
        return false;
    }
}

// Stores the text as entered and derives RealEncodingCode from it, mnemonics first and escapes
// second, then flags a rebuild. For USPS horizontal bars the data is also a bar count: text that
// parses as a whole number after trimming is copied to UspsHorizontalBarsCount, and other text
// leaves the count as it was.
void TBarcodeFactory::SetCode(const QString& value) {
    // Returning early keeps an unchanged code from forcing a rebuild.
    if (value == Code)
        return;
    Code = value;
    QString real = value;
    if (UsesControlText()) {
        if (EncodeCtrlText)
            real = ReplaceControlMnemonics(real);
        if (EncodeCtrlCode)
            real = ReplaceDecimalEscapes(real);
    }
    RealEncodingCode = real;
    IsBarcodeChanged = true;
    if (BarcodeSymbology == bsUspsHorizontalBars) {
        bool ok = false;
        const int count = Code.trimmed().toInt(&ok);
        if (ok)
            UspsHorizontalBarsCount = count;
    }
}

// Rederives RealEncodingCode from Code when the symbology takes control text, and flags a rebuild
// in every case. mnemonicsFirst picks which replacement runs first, which matters when both are
// on. Example: "<060>CR>" with escapes first gives "<CR>" and then character 13; with mnemonics
// first, no tag is found, and the escape leaves the literal "<CR>".
void TBarcodeFactory::RecomputeEncodingCode(bool mnemonicsFirst) {
    if (UsesControlText()) {
        QString real = Code;
        if (mnemonicsFirst) {
            if (EncodeCtrlText)
                real = ReplaceControlMnemonics(real);
            if (EncodeCtrlCode)
                real = ReplaceDecimalEscapes(real);
        } else {
            if (EncodeCtrlCode)
                real = ReplaceDecimalEscapes(real);
            if (EncodeCtrlText)
                real = ReplaceControlMnemonics(real);
        }
        RealEncodingCode = real;
    }
    IsBarcodeChanged = true;
}

// Turning mnemonics on or off reruns escapes before mnemonics, the reverse of the order SetCode
// uses.
void TBarcodeFactory::SetEncodeCtrlText(bool value) {
    if (value == EncodeCtrlText)
        return;
    EncodeCtrlText = value;
    RecomputeEncodingCode(false);
}

// Turning escapes on or off reruns mnemonics before escapes, the same order SetCode uses.
void TBarcodeFactory::SetEncodeCtrlCode(bool value) {
    if (value == EncodeCtrlCode)
        return;
    EncodeCtrlCode = value;
    RecomputeEncodingCode(true);
}

namespace {
// Written as !(value > 0) so that NaN is refused too, since every comparison with NaN is false.
void RequirePositive(double value) {
    if (!(value > 0))
        throw BarcodePropertyError(QString::fromLatin1(messages::kGreaterThanZero));
}
} // namespace

// Flags a rebuild but leaves RealEncodingCode as it was derived under the previous symbology; only
// SetCode and the two control setters rederive it.
void TBarcodeFactory::SetBarcodeSymbology(TBarcodeSymbology value) {
    Assign(BarcodeSymbology, value, true);
}
void TBarcodeFactory::SetText(const QString& value) {
    Assign(Text, value, false);
}
// The fonts are stored without comparison and without flagging a rebuild.
void TBarcodeFactory::SetCodeFont(const QFont& value) {
    CodeFont = value;
}
void TBarcodeFactory::SetTextFont(const QFont& value) {
    TextFont = value;
}
void TBarcodeFactory::SetHumanReadableText(const QString& value) {
    Assign(HumanReadableText, value, false);
}
void TBarcodeFactory::SetBackColor(quint32 value) {
    Assign(BackColor, value, false);
}
void TBarcodeFactory::SetForeColor(quint32 value) {
    Assign(ForeColor, value, false);
}
void TBarcodeFactory::SetBarColor(quint32 value) {
    Assign(BarColor, value, false);
}
void TBarcodeFactory::SetTextForeColor(quint32 value) {
    Assign(TextForeColor, value, false);
}
void TBarcodeFactory::SetBorderColor(quint32 value) {
    Assign(BorderColor, value, false);
}
// An equal value returns before the check, so setting the stored value again never throws. A new
// value must be above zero, or BarcodePropertyError is thrown and the field keeps its old value.
void TBarcodeFactory::SetBarHeight(double value) {
    if (value == BarHeight)
        return;
    RequirePositive(value);
    Assign(BarHeight, value, true);
}
void TBarcodeFactory::SetBarWidth(double value) {
    if (value == BarWidth)
        return;
    RequirePositive(value);
    Assign(BarWidth, value, true);
}
void TBarcodeFactory::SetBarRatio(double value) {
    if (value == BarRatio)
        return;
    RequirePositive(value);
    Assign(BarRatio, value, true);
}

// Rotation itself does not flag a rebuild. When the rotation moves between upright (none, 180) and
// sideways (90, 270), Width and Height are swapped through their setters. Example: 2 x 1 at rdNone
// becomes 1 x 2 at rdDegree90, while going from 90 to 270 swaps nothing.
void TBarcodeFactory::SetRotateDegree(TRotateDegree value) {
    if (value == RotateDegree)
        return;
    const bool wasVertical = RotateDegree == rdDegree90 || RotateDegree == rdDegree270;
    const bool isVertical = value == rdDegree90 || value == rdDegree270;
    RotateDegree = value;
    if (wasVertical != isVertical) {
        // Both sides are saved first because SetWidth overwrites Width before SetHeight reads it.
        const double oldWidth = Width;
        const double oldHeight = Height;
        SetWidth(oldHeight);
        SetHeight(oldWidth);
    }
}

// Zero is allowed here, unlike most lengths; only negative widths throw.
void TBarcodeFactory::SetQuietZoneWidth(double value) {
    if (value == QuietZoneWidth)
        return;
    if (value < 0)
        throw BarcodePropertyError(QString::fromLatin1(messages::kZeroOrGreater));
    Assign(QuietZoneWidth, value, true);
}

// The encoder's text is taken only while the data line is shown, so switching it back on
// needs a rebuild to bring the text back.
void TBarcodeFactory::SetDisplayCode(bool value) {
    Assign(DisplayCode, value, true);
}

// Text and the code line may not share a position. When TextAlignment takes CodeAlignment's value,
// the code line moves to the mirrored position. Example: with the code at taBelowCenter, setting
// the text to taBelowCenter moves the code to taAboveCenter. Neither alignment setter flags a
// rebuild.
void TBarcodeFactory::SetTextAlignment(TTextAlignment value) {
    if (value == TextAlignment)
        return;
    TextAlignment = value;
    if (CodeAlignment == value)
        CodeAlignment = MirrorAlignment(value);
}

// The same exchange seen from the code line: taking TextAlignment's value moves the text to the
// mirrored position.
void TBarcodeFactory::SetCodeAlignment(TTextAlignment value) {
    if (value == CodeAlignment)
        return;
    CodeAlignment = value;
    if (TextAlignment == value)
        TextAlignment = MirrorAlignment(value);
}

void TBarcodeFactory::SetBorderWidth(double value) {
    Assign(BorderWidth, value, false);
}
void TBarcodeFactory::SetAddChecksum(bool value) {
    Assign(AddChecksum, value, true);
}
// Assigned without comparison and without flagging a rebuild.
void TBarcodeFactory::SetMargin(const TMargin& value) {
    Margin = value;
}
void TBarcodeFactory::SetTopMargin(double value) {
    Assign(TopMargin, value, false);
}
void TBarcodeFactory::SetBottomMargin(double value) {
    Assign(BottomMargin, value, false);
}
// Width and Height must be positive but never flag a rebuild.
void TBarcodeFactory::SetWidth(double value) {
    if (value == Width)
        return;
    RequirePositive(value);
    Assign(Width, value, false);
}
void TBarcodeFactory::SetHeight(double value) {
    if (value == Height)
        return;
    RequirePositive(value);
    Assign(Height, value, false);
}
// Turning guard bars on flags a rebuild and moves the code line to taBelowCenter without the
// mirroring the alignment setters do. Turning them off leaves CodeAlignment where it is.
void TBarcodeFactory::SetGuardBar(bool value) {
    if (value == GuardBar)
        return;
    GuardBar = value;
    IsBarcodeChanged = true;
    if (value)
        CodeAlignment = taBelowCenter;
}
void TBarcodeFactory::SetGuardBarHeight(double value) {
    Assign(GuardBarHeight, value, true);
}
void TBarcodeFactory::SetAntiAlias(bool value) {
    Assign(AntiAlias, value, false);
}
void TBarcodeFactory::SetDisplayChecksum(bool value) {
    Assign(DisplayChecksum, value, true);
}
void TBarcodeFactory::SetBearerBarStyle(TBearerBarStyle value) {
    Assign(BearerBarStyle, value, true);
}
void TBarcodeFactory::SetBearerBarWidth(double value) {
    if (value == BearerBarWidth)
        return;
    RequirePositive(value);
    Assign(BearerBarWidth, value, true);
}
// Goes through ChangeBarcodeUnit, so the stored lengths are converted to the new unit instead of
// being reread in it.
void TBarcodeFactory::SetBarcodeUnit(TBarcodeUnit value) {
    if (value == BarcodeUnit)
        return;
    ChangeBarcodeUnit(BarcodeUnit, value);
}
void TBarcodeFactory::SetBarWidthAdjustment(double value) {
    Assign(BarWidthAdjustment, value, true);
}
void TBarcodeFactory::SetDisplayStartStopChar(bool value) {
    Assign(DisplayStartStopChar, value, true);
}
void TBarcodeFactory::SetDisplayLightMarginIndicator(bool value) {
    Assign(DisplayLightMarginIndicator, value, true);
}
void TBarcodeFactory::SetExtended(bool value) {
    Assign(Extended, value, true);
}
void TBarcodeFactory::SetCode128CharSet(TCode128CodeSet value) {
    Assign(Code128CharSet, value, true);
}
void TBarcodeFactory::SetCode16kMode(TCode16kMode value) {
    Assign(Code16kMode, value, true);
}
void TBarcodeFactory::SetCodabarStartChar(TCodabarStartStopChar value) {
    Assign(CodabarStartChar, value, true);
}
void TBarcodeFactory::SetCodabarStopChar(TCodabarStartStopChar value) {
    Assign(CodabarStopChar, value, true);
}
void TBarcodeFactory::SetEanUpcSupplement(TSupplement value) {
    Assign(EanUpcSupplement, value, true);
}
void TBarcodeFactory::SetEanUpcSupplementSeparation(double value) {
    Assign(EanUpcSupplementSeparation, value, true);
}
void TBarcodeFactory::SetEanUpcSupplementTopMargin(double value) {
    Assign(EanUpcSupplementTopMargin, value, true);
}

// Fits a supplement code to the length of EanUpcSupplement: shorter codes get leading zeros, and
// longer ones keep their first digits. Examples with spDigits5: "42" becomes "00042", and
// "1234567" becomes "12345". Empty input comes back empty, and spNone gives an empty string for
// any input.
QString TBarcodeFactory::GetValidSuppDigits(const QString& value) const {
    if (value.isEmpty())
        return value;
    int length = 0;
    if (EanUpcSupplement == spDigits2)
        length = 2;
    else if (EanUpcSupplement == spDigits5)
        length = 5;
    else
        return QString();
    if (value.size() < length)
        return QString(length - value.size(), QLatin1Char('0')) + value;
    return value.left(length);
}

void TBarcodeFactory::SetEanUpcSupplementCode(const QString& value) {
    // Compare first: the stored value is taken back as it is (the default "0" fails the
    // pattern).
    if (value == EanUpcSupplementCode)
        return;
    // Only exactly two or five digits pass, whatever supplement length is set, so the fitting can
    // still pad or cut. "12" under spDigits5 is stored as "00012", "12345" under spDigits2 as
    // "12", and any value under spNone as an empty string.
    if (!Matches(QStringLiteral("^(\\d{2}|\\d{5})$"), value))
        throw BarcodePropertyError(QString::fromLatin1(messages::kSupplementCode));
    Assign(EanUpcSupplementCode, GetValidSuppDigits(value), true);
}

void TBarcodeFactory::SetUpcESystem(TUpcESystem value) {
    Assign(UpcESystem, value, true);
}
void TBarcodeFactory::SetUspsFIM(TUspsFIMMode value) {
    Assign(UspsFIM, value, true);
}
// Zero and negative counts throw; a count equal to the stored one returns before the check.
void TBarcodeFactory::SetUspsHorizontalBarsCount(int value) {
    if (value == UspsHorizontalBarsCount)
        return;
    if (value <= 0)
        throw BarcodePropertyError(QString::fromLatin1(messages::kIntegerGreaterThanZero));
    Assign(UspsHorizontalBarsCount, value, true);
}
void TBarcodeFactory::SetTelepenEncoding(TTelepenEncoding value) {
    Assign(TelepenEncoding, value, true);
}
void TBarcodeFactory::SetPostal4StateAddStartStopChar(bool value) {
    Assign(Postal4StateAddStartStopChar, value, true);
}
void TBarcodeFactory::SetPharmacodeThinBarWidth(double value) {
    if (value == PharmacodeThinBarWidth)
        return;
    RequirePositive(value);
    Assign(PharmacodeThinBarWidth, value, false);
}
void TBarcodeFactory::SetPharmacodeThickBarWidth(double value) {
    if (value == PharmacodeThickBarWidth)
        return;
    RequirePositive(value);
    Assign(PharmacodeThickBarWidth, value, false);
}
void TBarcodeFactory::SetPharmacodeBarsSpacing(double value) {
    if (value == PharmacodeBarsSpacing)
        return;
    RequirePositive(value);
    Assign(PharmacodeBarsSpacing, value, false);
}
void TBarcodeFactory::SetIsbt128DataStructure(TIsbt128DataStructure value) {
    Assign(Isbt128DataStructure, value, true);
}
void TBarcodeFactory::SetHibcFormatHumanReadableText(bool value) {
    Assign(HibcFormatHumanReadableText, value, true);
}
void TBarcodeFactory::SetUseQuietZoneForText(bool value) {
    Assign(UseQuietZoneForText, value, false);
}
void TBarcodeFactory::SetMsiChecksum(TMsiChecksum value) {
    Assign(MsiChecksum, value, true);
}
// Accepts only even counts from 2 to 22; anything else, odd or out of range, is replaced by 4
// rather than refused. Example: 7 stores 4, and 10 stores 10. No rebuild is flagged.
void TBarcodeFactory::SetSegmentsPerRow(int value) {
    const int stored = (value >= 2 && value <= 22 && value % 2 == 0) ? value : 4;
    Assign(SegmentsPerRow, stored, false);
}
// Allows 0 to 30 columns, including 0; any other value throws and keeps the old count.
void TBarcodeFactory::SetPdf417Columns(int value) {
    if (value == Pdf417Columns)
        return;
    if (value < 0 || value > 30)
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417Columns));
    Assign(Pdf417Columns, value, true);
}
// Allows 0, or 3 to 90 rows; 1, 2 and anything above 90 throw.
void TBarcodeFactory::SetPdf417Rows(int value) {
    if (value == Pdf417Rows)
        return;
    if (value != 0 && (value < 3 || value > 90))
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417Rows));
    Assign(Pdf417Rows, value, false);
}
void TBarcodeFactory::SetPdf417CompactionType(TPdf417CompactionType value) {
    Assign(Pdf417CompactionType, value, false);
}
void TBarcodeFactory::SetPdf417ErrorCorrection(TPdf417ErrorCorrection value) {
    Assign(Pdf417ErrorCorrection, value, true);
}
void TBarcodeFactory::SetPdf417Truncated(bool value) {
    Assign(Pdf417Truncated, value, true);
}
void TBarcodeFactory::SetPdf417Micro(bool value) {
    Assign(Pdf417Micro, value, true);
}
// The index is checked against the count only when a count above zero is stored, then against 0 to
// 99998. With count 5, index 5 throws the count message; with count 0, it passes. Set the count
// first: SetPdf417SegmentCount does not recheck an index already stored.
void TBarcodeFactory::SetPdf417SegmentIndex(int value) {
    if (value == Pdf417SegmentIndex)
        return;
    if (Pdf417SegmentCount > 0 && value >= Pdf417SegmentCount)
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417SegmentIndexCount));
    if (value < 0 || value > 99998)
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417SegmentIndexRange));
    Assign(Pdf417SegmentIndex, value, false);
}
// Only an upper bound is checked; zero and negative counts are stored as given.
void TBarcodeFactory::SetPdf417SegmentCount(int value) {
    if (value == Pdf417SegmentCount)
        return;
    if (value > 99999)
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417SegmentCount));
    Assign(Pdf417SegmentCount, value, false);
}
void TBarcodeFactory::SetPdf417FileId(const QString& value) {
    if (value == Pdf417FileId)
        return;
    // The pattern is not anchored to the whole value. It needs one word-bounded run of three-digit
    // groups, each starting with 0 to 8, somewhere in the text. Example: "012345" passes as 012
    // and 345, "912" fails, and "abc 123" passes.
    if (!Matches(QStringLiteral("\\b([0-8][0-9][0-9])+\\b"), value))
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417FileId));
    Assign(Pdf417FileId, value, false);
}
// Ratios from 0 to 1 inclusive are accepted; others throw.
void TBarcodeFactory::SetPdf417AspectRatio(double value) {
    if (value == Pdf417AspectRatio)
        return;
    if (value < 0 || value > 1)
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417AspectRatio));
    Assign(Pdf417AspectRatio, value, false);
}
void TBarcodeFactory::SetPdf417ByteEncodingName(const QString& value) {
    Assign(Pdf417ByteEncodingName, value, false);
}
void TBarcodeFactory::SetMicroPdf417Version(TMicroPdf417Version value) {
    Assign(MicroPdf417Version, value, false);
}
void TBarcodeFactory::SetMaxiCodeMode(TMaxiCodeModes value) {
    Assign(MaxiCodeMode, value, true);
}
void TBarcodeFactory::SetMaxiCodeProcessTilde(bool value) {
    Assign(MaxiCodeProcessTilde, value, true);
}
void TBarcodeFactory::SetMaxiCodeSymbolIndex(int value) {
    Assign(MaxiCodeSymbolIndex, value, true);
}
void TBarcodeFactory::SetMaxiCodeSymbolCount(int value) {
    Assign(MaxiCodeSymbolCount, value, true);
}
// The primary message fields are encoded in modes 2 and 3, so a change rebuilds the symbol.
void TBarcodeFactory::SetMaxiCodeServiceClass(const QString& value) {
    Assign(MaxiCodeServiceClass, value, true);
}
void TBarcodeFactory::SetMaxiCodeZipCode(const QString& value) {
    Assign(MaxiCodeZipCode, value, true);
}
void TBarcodeFactory::SetMaxiCodeCountryCode(const QString& value) {
    Assign(MaxiCodeCountryCode, value, true);
}
void TBarcodeFactory::SetDataMatrixModuleSize(double value) {
    if (value == DataMatrixModuleSize)
        return;
    RequirePositive(value);
    Assign(DataMatrixModuleSize, value, false);
}
void TBarcodeFactory::SetDataMatrixFormat(TDataMatrixFormat value) {
    Assign(DataMatrixFormat, value, true);
}
void TBarcodeFactory::SetDataMatrixEncoding(TDataMatrixEncoding value) {
    Assign(DataMatrixEncoding, value, false);
}
void TBarcodeFactory::SetDataMatrixProcessTilde(bool value) {
    Assign(DataMatrixProcessTilde, value, false);
}
void TBarcodeFactory::SetDataMatrixGS1Mode(bool value) {
    Assign(DataMatrixGS1Mode, value, true);
}
void TBarcodeFactory::SetQRCodeModuleSize(double value) {
    if (value == QRCodeModuleSize)
        return;
    RequirePositive(value);
    Assign(QRCodeModuleSize, value, false);
}
void TBarcodeFactory::SetQRCodeEncoding(TQRCodeEncoding value) {
    Assign(QRCodeEncoding, value, true);
}
void TBarcodeFactory::SetQRCodeErrorCorrectionLevel(TQRCodeErrorCorrectionLevel value) {
    Assign(QRCodeErrorCorrectionLevel, value, true);
}
void TBarcodeFactory::SetQRCodeVersion(TQRCodeVersion value) {
    Assign(QRCodeVersion, value, true);
}
void TBarcodeFactory::SetQRCodeByteEncodingName(const QString& value) {
    Assign(QRCodeByteEncodingName, value, false);
}
void TBarcodeFactory::SetMicroQRCodeVersion(TMicroQRCodeVersion value) {
    Assign(MicroQRCodeVersion, value, false);
}
// The upper bound 6000 is exclusive, and NaN fails the test like any other refused size.
void TBarcodeFactory::SetAztecCodeModuleSize(double value) {
    // Out-of-range sizes are ignored without a message.
    if (!(value > 0 && value < 6000))
        return;
    Assign(AztecCodeModuleSize, value, false);
}
void TBarcodeFactory::SetAztecCodeFormat(TAztecCodeFormat value) {
    Assign(AztecCodeFormat, value, true);
}
void TBarcodeFactory::SetAztecCodeErrorCorrection(int value) {
    Assign(AztecCodeErrorCorrection, value, true);
}
void TBarcodeFactory::SetAztecCodeRune(int value) {
    Assign(AztecCodeRune, value, true);
}

// Converts each stored length from one unit to the other through TUnitFunctions and then the
// matching setter, so every converted value passes that setter's equality test and checks. It then
// records the new unit and flags a rebuild. A setter that skips an equal value leaves the field as
// it was, which happens when a value converts to itself, such as 0.
void TBarcodeFactory::ChangeBarcodeUnit(TBarcodeUnit from, TBarcodeUnit to) {
    if (from == to)
        return;
    // Maps the engine's unit to TUnitFunctions; any value other than millimetre or centimetre maps
    // to Inch, as in UnitsPerInch.
    auto unit = [](TBarcodeUnit u) {
        return u == buMillimeter   ? TUnitFunctions::Millimeter
               : u == buCentimeter ? TUnitFunctions::Centimeter
                                   : TUnitFunctions::Inch;
    };
    auto conv = [&](double v) { return TUnitFunctions::ConvertToUnit(unit(from), unit(to), 0, v); };
    SetAztecCodeModuleSize(conv(AztecCodeModuleSize));
    // A margin side that would become 0 or less keeps its old value (TMargin setters).
    TMargin margin = Margin;
    margin.SetBottom(conv(Margin.Bottom()));
    margin.SetLeft(conv(Margin.Left()));
    margin.SetRight(conv(Margin.Right()));
    margin.SetTop(conv(Margin.Top()));
    SetMargin(margin);
    SetBarHeight(conv(BarHeight));
    SetBarWidth(conv(BarWidth));
    SetBearerBarWidth(conv(BearerBarWidth));
    SetBorderWidth(conv(BorderWidth));
    SetBottomMargin(conv(BottomMargin));
    SetDataMatrixModuleSize(conv(DataMatrixModuleSize));
    SetEanUpcSupplementSeparation(conv(EanUpcSupplementSeparation));
    SetEanUpcSupplementTopMargin(conv(EanUpcSupplementTopMargin));
    SetGuardBarHeight(conv(GuardBarHeight));
    SetHeight(conv(Height));
    SetPharmacodeBarsSpacing(conv(PharmacodeBarsSpacing));
    SetPharmacodeThickBarWidth(conv(PharmacodeThickBarWidth));
    SetPharmacodeThinBarWidth(conv(PharmacodeThinBarWidth));
    SetQRCodeModuleSize(conv(QRCodeModuleSize));
    SetQuietZoneWidth(conv(QuietZoneWidth));
    SetTopMargin(conv(TopMargin));
    SetWidth(conv(Width));
    // Written directly, not through SetBarcodeUnit: that setter calls back into this method while
    // BarcodeUnit still differs from to, which would recurse without end.
    BarcodeUnit = to;
    IsBarcodeChanged = true;
}

// Returns per-side counts for the EAN/UPC symbols: dir 1 gives the left side, dir 2 the right, and
// any other value the sum. UPC-A and UPC-E have 1 on each side. EAN-8 has 1 on each side only with
// DisplayLightMarginIndicator. EAN-13 and ISBN have 1 on the left, and 1 on the right only with
// the indicator. Every other symbology gives 0.
int TBarcodeFactory::GetQuietZones(int dir) const {
    int left = 0;
    int right = 0;
    switch (BarcodeSymbology) {
    case bsUpcA:
    case bsUpcE:
        left = right = 1;
        break;
    case bsEan8:
        left = right = DisplayLightMarginIndicator ? 1 : 0;
        break;
    case bsEan13:
    case bsIsbn:
        left = 1;
        right = DisplayLightMarginIndicator ? 1 : 0;
        break;
    default:
        break;
    }
    if (dir == 1)
        return left;
    if (dir == 2)
        return right;
    return left + right;
}

// Hyphens and blanks are removed first. The text must then be ten characters, nine digits and a
// digit or X, or 13 digits starting 978. Thirteen digits are checked with the EAN-13 check digit.
bool TBarcodeFactory::IsValidCode_ISBN(const QString& code) {
    QString text = code;
    text.remove(QLatin1Char('-'));
    text.remove(QLatin1Char(' '));
    if (!Matches(QStringLiteral("(^\\d{9}[\\d|X]$)|(^978\\d{10}$)"), text))
        return false;
    if (text.size() == 13)
        return text[12] == EanCheck(text.left(12));
    // ISBN-10: weights 10..2 over the first nine digits, check = (11 - sum mod 11) mod 11,
    // with 10 written "X".
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * text[i].digitValue();
    // Example: for "0306406152" the weighted sum is 0*10 + 3*9 + 0*8 + 6*7 + 4*6 + 0*5 + 6*4 + 1*3
    // + 5*2 = 130. 130 mod 11 is 9, so the check is (11 - 9) mod 11 = 2, which matches the last
    // character.
    const int check = (11 - sum % 11) % 11;
    const QChar expected = check == 10 ? QLatin1Char('X') : QChar('0' + check);
    return text[9] == expected;
}

// Valid means CodeProblem found nothing; its message is discarded here.
bool TBarcodeFactory::IsCodeValid(const QString& code) const {
    return CodeProblem(code).isEmpty();
}

namespace {

// The symbology's name as messages give it.
QString DataName(TBarcodeSymbology s) {
    switch (s) {
    case bsUpcA:
        return QStringLiteral("UPC-A");
    case bsUpcE:
        return QStringLiteral("UPC-E");
    case bsEan8:
        return QStringLiteral("EAN-8");
    case bsEan13:
        return QStringLiteral("EAN-13");
    case bsIsbn:
        return QStringLiteral("ISBN");
    case bsCode128:
        return QStringLiteral("Code 128");
    case bsCode16k:
        return QStringLiteral("Code 16K");
    case bsCode39:
        return QStringLiteral("Code 39");
    case bsCode93:
        return QStringLiteral("Code 93");
    case bsItf14:
        return QStringLiteral("ITF-14");
    case bsUccEan128:
        return QStringLiteral("UCC/EAN-128");
    case bsGS1128:
        return QStringLiteral("GS1-128");
    case bsScc14:
        return QStringLiteral("SCC-14");
    case bsSscc18:
        return QStringLiteral("SSCC-18");
    case bsGS1DataBar:
        return QStringLiteral("GS1 DataBar");
    case bsGS1DataBarStacked:
        return QStringLiteral("GS1 DataBar Stacked");
    case bsGS1DataBarStackedOmnidirectional:
        return QStringLiteral("GS1 DataBar Stacked Omnidirectional");
    case bsGS1DataBarLimited:
        return QStringLiteral("GS1 DataBar Limited");
    case bsGS1DataBarExpanded:
        return QStringLiteral("GS1 DataBar Expanded");
    case bsGS1DataBarExpandedStacked:
        return QStringLiteral("GS1 DataBar Expanded Stacked");
    case bsDataMatrix:
        return QStringLiteral("Data Matrix");
    case bsSemacode:
        return QStringLiteral("Semacode");
    case bsQRCode:
        return QStringLiteral("QR Code");
    case bsAztec:
        return QStringLiteral("Aztec Code");
    case bsPdf417:
        return QStringLiteral("PDF417");
    case bsMaxiCode:
        return QStringLiteral("MaxiCode");
    case bsGridMatrix:
        return QStringLiteral("Grid Matrix");
    case bsEanUpcAddOn2:
        return QStringLiteral("The 2-digit add-on");
    case bsEanUpcAddOn5:
        return QStringLiteral("The 5-digit add-on");
    case bsHibcPas39:
        return QStringLiteral("HIBC PAS 39");
    case bsHibcPas128:
        return QStringLiteral("HIBC PAS 128");
    case bsHibcLic39:
        return QStringLiteral("HIBC LIC 39");
    case bsHibcLic128:
        return QStringLiteral("HIBC LIC 128");
    case bsDanishPostal39:
        return QStringLiteral("Danish Postal 39");
    case bsFrenchPostal39AR:
        return QStringLiteral("French Postal 39 AR");
    case bsVicsBol:
        return QStringLiteral("VICS BOL");
    case bsVicsScacPro:
        return QStringLiteral("VICS SCAC PRO");
    case bsUspsPicCode128:
        return QStringLiteral("USPS PIC Code 128");
    case bsUspsPicUccEan128:
        return QStringLiteral("USPS PIC UCC/EAN-128");
    case bsUspsOneCode4CB:
        return QStringLiteral("USPS Intelligent Mail");
    case bsUspsTrayLabel:
        return QStringLiteral("USPS Tray Label");
    case bsUspsSackLabel:
        return QStringLiteral("USPS Sack Label");
    default: {
        const QString caption = SymbologyCaption(s);
        // A symbology without a caption falls back to its identifier minus the two-letter prefix,
        // so "bsXxx" gives "Xxx".
        return caption.isEmpty() ? SymbologyName(s).mid(2) : caption;
    }
    }
}

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The first character of `code` that `allowed` refuses, as a message part; empty when none.
template <typename Allowed> QString Refused(const QString& code, Allowed allowed) {
    for (QChar ch : code)
        if (!allowed(ch))
            return gs1::Shown(ch);
    return QString();
}

// Only '0' to '9' pass; QChar::isDigit would also accept digits from other scripts.
bool IsAsciiDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// "takes digits only" with the first character that is not one.
QString NotDigits(const QString& name, const QString& code) {
    // An empty code contains no bad character and passes; length rules are left to the callers.
    const QString bad = Refused(code, IsAsciiDigit);
    return bad.isEmpty() ? QString()
                         : QStringLiteral("%1 takes digits only; %2 is not a digit").arg(name, bad);
}

// Digits only, of one of the lengths in `lengths` (words such as "12 or 13").
QString DigitsOfLength(const QString& name, const QString& code, std::initializer_list<int> lengths,
                       const QString& lengthWords) {
    if (QString problem = NotDigits(name, code); !problem.isEmpty())
        return problem;
    for (int n : lengths)
        if (code.size() == n)
            return QString();
    return QStringLiteral("%1 takes %2 digits, not %3").arg(name, lengthWords).arg(code.size());
}

// The GS1 check digit at `index`, computed over `over`.
QString CheckDigitProblem(const QString& code, int index, const QString& over,
                          const QString& what = QStringLiteral("the check digit")) {
    // Assumes code[index] exists and that over and that character are digits; every caller checks
    // length and digits first. Example with weights 3 and 1 from the right: over "1234567" the sum
    // is 21+6+15+4+9+2+3 = 60, so the expected digit is 0, and "12345678" is reported as "should
    // be 0, not 8".
    const int expected = CheckDigitGS1Mod10(over);
    const int given = code[index].unicode() - '0';
    if (expected == given)
        return QString();
    return QStringLiteral("%1 should be %2, not %3").arg(what).arg(expected).arg(given);
}

// EAN/UPC data: `full` digits with the check digit, or one fewer when the check digit is added.
QString EanUpcProblem(const QString& name, const QString& code, int full, bool addChecksum) {
    if (QString problem = NotDigits(name, code); !problem.isEmpty())
        return problem;
    if (code.size() == full - 1 && !addChecksum)
        return QStringLiteral("%1 takes %2 digits, the last the check digit, since AddChecksum "
                              "is off; %3 were given")
            .arg(name)
            .arg(full)
            .arg(code.size());
    if (code.size() != full && code.size() != full - 1)
        return QStringLiteral("%1 takes %2 or %3 digits, not %4")
            .arg(name)
            .arg(full - 1)
            .arg(full)
            .arg(code.size());
    if (code.size() == full)
        return CheckDigitProblem(code, full - 1, code.left(full - 1));
    return QString();
}

// The UPC-A number that the six UPC-E digits stand for, without number system and check digit.
QString ExpandUpcE(const QString& body) {
    const QChar last = body[5];
    if (last <= QLatin1Char('2'))
        return body.left(2) + last + QStringLiteral("0000") + body.mid(2, 3);
    if (last == QLatin1Char('3'))
        return body.left(3) + QStringLiteral("00000") + body.mid(3, 2);
    if (last == QLatin1Char('4'))
        return body.left(4) + QStringLiteral("00000") + body[4];
    return body.left(5) + QStringLiteral("0000") + last;
}

// Against a pattern, with a sentence saying what the symbology takes.
QString PatternProblem(const QString& pattern, const QString& code, const QString& takes) {
    return Matches(pattern, code) ? QString() : takes;
}

// The characters a pattern's character class allows, with the first one refused.
QString CharsetProblem(const QString& name, const QString& code, const QString& charClass,
                       const QString& described) {
    const QRegularExpression one(QStringLiteral("^") + charClass + QStringLiteral("$"));
    const QString bad = Refused(code, [&](QChar ch) { return one.match(QString(ch)).hasMatch(); });
    if (bad.isEmpty())
        return QString();
    return QStringLiteral("%1 takes %2; %3 is not one of them").arg(name, described, bad);
}

} // namespace

// Returns an empty string when the data is acceptable, or one sentence naming the first problem
// found. It reads the symbology and the options that change what data is accepted, and changes
// nothing. The code is checked as given, before the check digits or prefixes BuildSymbol adds.
// Only the UCC/EAN-128 and GS1-128 branch applies control-text replacement first.
QString TBarcodeFactory::CodeProblem(const QString& code) const {
    const QString name = DataName(BarcodeSymbology);
    switch (BarcodeSymbology) {
    case bsUpcA:
        return EanUpcProblem(name, code, 12, AddChecksum);
    case bsUpcE: {
        if (QString problem = EanUpcProblem(name, code, 12, AddChecksum); !problem.isEmpty())
            return problem;
        // UPC-E data is given as the whole UPC-A number, 11 or 12 digits, so it must already have
        // passed the EAN/UPC length test.
        const QChar system = QChar(u'0' + (UpcESystem == upcSystem1 ? 1 : 0));
        if (code[0] != system)
            return QStringLiteral("UPC-E data starts with its number system, %1 as UpcESystem is "
                                  "set, not %2")
                .arg(system)
                .arg(code[0]);
        // Only a number that zero suppression shortens has a UPC-E form.
        if (ExpandUpcE(TUpcE::SuppressZeros(code)) != code.mid(1, 10))
            return QStringLiteral("UPC-E holds only UPC-A numbers that zero suppression "
                                  "shortens; %1 is not one (use UPC-A)")
                .arg(code);
        return QString();
    }
    case bsEan8:
        return EanUpcProblem(name, code, 8, AddChecksum);
    case bsEan13:
        return EanUpcProblem(name, code, 13, AddChecksum);
    case bsIsbn: {
        QString text = code;
        text.remove(QLatin1Char('-'));
        text.remove(QLatin1Char(' '));
        // The text stays stripped of hyphens and blanks for the checks, while messages quote the
        // code as entered.
        if (!Matches(QStringLiteral("(^[0-9]{9}[0-9X]$)|(^978[0-9]{10}$)"), text))
            return QStringLiteral("ISBN takes ten characters (the last may be X) or 13 digits "
                                  "starting with 978; %1 is neither")
                .arg(Quoted(code));
        if (text.size() == 13)
            return CheckDigitProblem(text, 12, text.left(12));
        // IsValidCode_ISBN repeats the stripping and a pattern that already matched, so only the
        // ISBN-10 check character can fail here. The sum is recomputed to name the expected
        // character.
        if (!IsValidCode_ISBN(text)) {
            int sum = 0;
            for (int i = 0; i < 9; ++i)
                sum += (10 - i) * text[i].digitValue();
            const int check = (11 - sum % 11) % 11;
            return QStringLiteral("the check character should be %1, not %2")
                .arg(check == 10 ? QStringLiteral("X") : QString::number(check), QString(text[9]));
        }
        return QString();
    }
    case bsCodabar:
        return PatternProblem(QStringLiteral("^[A-D][0-9\\+\\$\\:\\-/\\.]*[A-D]"), code,
                              QStringLiteral("Codabar data starts and ends with A, B, C or D, "
                                             "with only digits and - $ : / . + between"));
    case bsCode11:
        return CharsetProblem(name, code, QStringLiteral("[0-9\\-]"),
                              QStringLiteral("digits and \"-\" only"));
    // Set A allows characters 1 to 0x5F, set B 0x20 to 0x7F, and set C an even number of digits.
    // Automatic allows 1 to 0x7F plus 201 to 203, the selector characters the mnemonic table
    // produces.
    case bsCode128:
        switch (Code128CharSet) {
        case c128CodeA:
            return CharsetProblem(QStringLiteral("Code 128 set A"), code,
                                  QStringLiteral("[\\x01-\\x5f]"),
                                  QStringLiteral("capitals, digits, punctuation and control "
                                                 "characters"));
        case c128CodeB:
            return CharsetProblem(QStringLiteral("Code 128 set B"), code,
                                  QStringLiteral("[\\x20-\\x7f]"),
                                  QStringLiteral("printable ASCII characters"));
        case c128CodeC:
            if (QString problem = NotDigits(QStringLiteral("Code 128 set C"), code);
                !problem.isEmpty())
                return problem;
            // Example: "1234" passes and "123" fails; an empty code passes as zero pairs.
            return code.size() % 2 == 0 ? QString()
                                        : QStringLiteral("Code 128 set C takes pairs of digits; "
                                                         "%1 digits do not pair up")
                                              .arg(code.size());
        default:
            return CharsetProblem(name, code, QStringLiteral("[\\x01-\\x7f\\xC9-\\xCB]"),
                                  QStringLiteral("ASCII characters"));
        }
    case bsCode16k:
        switch (Code16kMode) {
        case c16kMode1:
            return CharsetProblem(QStringLiteral("Code 16K mode 1"), code,
                                  QStringLiteral("[\\x20-\\x7f]"),
                                  QStringLiteral("printable ASCII characters"));
        case c16kMode2:
            if (QString problem = NotDigits(QStringLiteral("Code 16K mode 2"), code);
                !problem.isEmpty())
                return problem;
            return code.size() % 2 == 0 ? QString()
                                        : QStringLiteral("Code 16K mode 2 takes pairs of "
                                                         "digits; %1 digits do not pair up")
                                              .arg(code.size());
        default:
            return CharsetProblem(QStringLiteral("Code 16K mode 0"), code,
                                  QStringLiteral("[\\x01-\\x5f]"),
                                  QStringLiteral("capitals, digits, punctuation and control "
                                                 "characters"));
        }
    // Extended widens Code 39 and Code 93 data from the listed capitals, digits and signs to every
    // ASCII character from 1 to 127.
    case bsCode39:
    case bsCode93:
        return Extended ? CharsetProblem(name + QStringLiteral(" full ASCII"), code,
                                         QStringLiteral("[\\x01-\\x7f]"),
                                         QStringLiteral("ASCII characters"))
                        : CharsetProblem(name, code, QStringLiteral("[0-9A-Z\\-\\.\\$/\\+%\\*\\s]"),
                                         QStringLiteral("capitals, digits, blanks and - . $ / + "
                                                        "% * (full ASCII is off)"));
    case bsCode32:
        return PatternProblem(
            QStringLiteral("(^A\\d{9}$)|(^A\\d{8}$)|(^\\d{8}$)|(^\\d{9}$)|(^\\d{10}$)"), code,
            QStringLiteral("Code 32 takes 8 to 10 digits, or A and 8 or 9 digits; %1 is neither")
                .arg(Quoted(code)));
    case bsFedExGround96:
        if (QString problem = DigitsOfLength(QStringLiteral("FedEx Ground 96"), code, {21, 22},
                                             QStringLiteral("21 or 22"));
            !problem.isEmpty())
            return problem;
        // Both lengths must start with 96. A 22nd digit, when given, is checked over only the 14
        // digits at indices 7 to 20.
        if (!code.startsWith(QLatin1String("96")))
            return QStringLiteral("FedEx Ground 96 data must start with 96");
        // With the check digit present it must be the one the encoder appends.
        return code.size() == 21 ? QString() : CheckDigitProblem(code, 21, code.mid(7, 14));
    case bsIATA2of5:
    case bsIndustrial2of5:
    case bsInterleaved2of5:
    case bsMatrix2of5:
    case bsMsi:
    case bsPlanet:
    case bsPostnet:
        // Any non-empty run of digits is accepted; no length is checked here.
        if (code.isEmpty())
            return QStringLiteral("%1 needs at least one digit").arg(name);
        return NotDigits(name, code);
    case bsNumlyNumber:
        return PatternProblem(
            QStringLiteral("(^[0-9]{19}$)|(^[0-9]{5}-[0-9]{6}-[0-9]{6}-[0-9]{2}$)"), code,
            QStringLiteral("a Numly Number is 19 digits, or 5-6-6-2 digits "
                           "with hyphens; %1 is neither")
                .arg(Quoted(code)));
    case bsOpc:
        return DigitsOfLength(name, code, {10}, QStringLiteral("10"));
    case bsPzn:
        return DigitsOfLength(name, code, {6}, QStringLiteral("6"));
    case bsPharmacode: {
        static const int kExcluded[] = {3,     6,     7,     14,    15,    30,    31,   62,
                                        63,    126,   127,   254,   255,   510,   511,  1022,
                                        1023,  2046,  2047,  4094,  4095,  8190,  8191, 16382,
                                        16383, 32766, 32767, 65534, 65535, 131070};
        // Blanks are trimmed before parsing. The number must be 3 to 131070 and not in kExcluded.
        // Example: 42 passes and 63 is refused.
        bool ok = false;
        const int value = code.trimmed().toInt(&ok);
        if (!ok || value < 3 || value > 131070)
            return QStringLiteral("Pharmacode takes a whole number from 3 to 131070; %1 is not "
                                  "one")
                .arg(Quoted(code));
        for (int excluded : kExcluded)
            if (value == excluded)
                return QStringLiteral("Pharmacode cannot encode %1: its bars would all be of one "
                                      "width")
                    .arg(value);
        return QString();
    }
    case bsTelepen:
        return TelepenEncoding == teleNumeric
                   ? DigitsOfLength(QStringLiteral("Telepen numeric"), code, {2},
                                    QStringLiteral("2"))
                   : CharsetProblem(name, code, QStringLiteral("[\\x01-\\x7f]"),
                                    QStringLiteral("ASCII characters"));
    case bsVicsBol:
        if (QString problem = DigitsOfLength(name, code, {16, 17}, QStringLiteral("16 or 17"));
            !problem.isEmpty())
            return problem;
        // Sixteen digits pass as given; a 17th is compared with CheckDigitVicsMod10 over the first
        // 16.
        if (code.size() == 17) {
            const int expected = CheckDigitVicsMod10(code.left(16));
            if (code[16] != QChar('0' + expected))
                return QStringLiteral("the check digit should be %1, not %2")
                    .arg(expected)
                    .arg(code[16]);
        }
        return QString();
    case bsVicsScacPro:
        return PatternProblem(QStringLiteral("^[A-Z]{4}[0-9A-Z]*$"), code,
                              QStringLiteral("VICS SCAC PRO data starts with the carrier's four "
                                             "capital letters, then capitals and digits"));
    case bsUccEan128:
    case bsGS1128: {
        // What the encoder receives: the control text replaced where it applies.
        QString text = code;
        // The same replacement order SetCode uses, so the check sees what the encoder would
        // receive. For symbologies without control text, the code stays as typed.
        if (UsesControlText()) {
            if (EncodeCtrlText)
                text = ReplaceControlMnemonics(text);
            if (EncodeCtrlCode)
                text = ReplaceDecimalEscapes(text);
        }
        // Identifier markers and code-set selectors are dropped by the encoder.
        static const QString kMarkers = QString(QChar(202)) + QChar(203) + QChar(204) + QChar(205) +
                                        QChar(210) + QChar(211) + QChar(212);
        // Character 200 is passed as the FNC1 separator, the value the "<FNC1>" mnemonic produces.
        return gs1::DataProblem(text, QChar(200), name, kMarkers);
    }
    case bsScc14:
    case bsSscc18: {
        // The application identifier and the digits before the check digit, which is added.
        const bool sscc = BarcodeSymbology == bsSscc18;
        const QString prefix = sscc ? QStringLiteral("00") : QStringLiteral("01");
        const int length = sscc ? 19 : 15;
        if (QString problem = NotDigits(name, code); !problem.isEmpty())
            return problem;
        // Example: SSCC-18 takes 19 digits, "00" and 17 more, and BuildSymbol appends a check
        // digit computed over all 19. SCC-14 takes 15 digits, "01" and 13 more, with its check
        // digit computed without the "01".
        if (code.size() != length)
            return QStringLiteral("%1 takes %2 digits, not %3: %4 and the %5 digits before the "
                                  "check digit, which is added")
                .arg(name)
                .arg(length)
                .arg(code.size())
                .arg(prefix)
                .arg(length - 2);
        return code.startsWith(prefix)
                   ? QString()
                   : QStringLiteral("%1 data must start with %2").arg(name, prefix);
    }
    case bsUspsOneCode4CB:
        if (QString problem =
                DigitsOfLength(name, code, {20, 25, 29, 31}, QStringLiteral("20, 25, 29 or 31"));
            !problem.isEmpty())
            return problem;
        // The length test ran first, so code[1] always exists here.
        return code[1] <= QLatin1Char('4')
                   ? QString()
                   : QStringLiteral("the second digit of USPS Intelligent Mail data (the "
                                    "barcode identifier) must be 0 to 4, not %1")
                         .arg(code[1]);
    case bsUspsPicCode128:
        if (QString problem = DigitsOfLength(name, code, {19, 20}, QStringLiteral("19 or 20"));
            !problem.isEmpty())
            return problem;
        // The 20th digit, when present, is checked over the first 19.
        return code.size() == 20 ? CheckDigitProblem(code, 19, code.left(19)) : QString();
    case bsUspsPicUccEan128: {
        if (!Matches(QStringLiteral("^(420[0-9]{5}91([0-9]{19}|[0-9]{20}))$|^(91([0-9]{19}|[0-9]{"
                                    "20}))$"),
                     code))
            return QStringLiteral("USPS PIC data is 91 and 19 or 20 digits, or 420, a ZIP Code, "
                                  "91 and 19 or 20 digits; %1 is neither")
                .arg(Quoted(code));
        // Only the longer form of each shape has its last digit checked. The 22-digit form is
        // checked over its first 21 digits. The 30-digit form is checked over the 21 digits from
        // index 8, which skips the "420" and the five-digit ZIP Code.
        if (code.startsWith(QLatin1String("91")) && code.size() == 22)
            return CheckDigitProblem(code, 21, code.left(21));
        if (code.startsWith(QLatin1String("420")) && code.size() == 30)
            return CheckDigitProblem(code, 29, code.mid(8, 21));
        return QString();
    }
    case bsUspsTrayLabel:
        return DigitsOfLength(name, code, {10}, QStringLiteral("10"));
    case bsUspsSackLabel:
        return DigitsOfLength(name, code, {8}, QStringLiteral("8"));
    case bsItalianPost25:
    case bsDeutschePostIdentcode:
        return DigitsOfLength(name, code, {11}, QStringLiteral("11"));
    case bsDeutschePostLeitcode:
        return DigitsOfLength(name, code, {13}, QStringLiteral("13"));
    case bsDanishPostal39:
        return PatternProblem(QStringLiteral("^(([0-9]{10})|((CC|CK|CO|CU)[0-9]{8}))$"), code,
                              QStringLiteral("Danish Postal 39 takes 10 digits, or CC, CK, CO "
                                             "or CU and 8 digits; %1 is neither")
                                  .arg(Quoted(code)));
    case bsFrenchPostal39AR:
        return PatternProblem(QStringLiteral("^(RA|RB)[0-9]{8}$"), code,
                              QStringLiteral("French Postal 39 AR takes RA or RB and 8 digits; "
                                             "%1 is not that")
                                  .arg(Quoted(code)));
    case bsSwissPostParcel:
        return DigitsOfLength(name, code, {18}, QStringLiteral("18"));
    case bsAustraliaPost:
        return PatternProblem(
            QStringLiteral("^(11|87|45|92|59|62|44)[0-9]{8}[0-9A-Za-z\\s#]*$"), code,
            QStringLiteral("Australia Post data starts with a format code (11, 87, 45, 92, 59, "
                           "62 or 44) and an 8-digit sorting code, then letters, digits, blanks "
                           "and #; %1 is not that")
                .arg(Quoted(code)));
    case bsRoyalMail:
    case bsRoyalTpgPostKix:
    case bsSingaporePost:
        return CharsetProblem(name, code, QStringLiteral("[0-9A-Z\\s]"),
                              QStringLiteral("capitals, digits and blanks"));
    case bsEanUpcAddOn2:
        return DigitsOfLength(name, code, {1, 2}, QStringLiteral("1 or 2"));
    case bsEanUpcAddOn5:
        return DigitsOfLength(name, code, {1, 2, 3, 4, 5}, QStringLiteral("1 to 5"));
    case bsGS1DataBar:
    case bsGS1DataBarStacked:
    case bsGS1DataBarStackedOmnidirectional:
    case bsGS1DataBarLimited: {
        // Up to 13 digits (the check digit is added), or a whole GTIN-14, optionally after
        // "(01)".
        const QString digits = code.startsWith(QLatin1String("(01)")) ? code.mid(4) : code;
        // "(01)" is stripped only as an exact prefix; anywhere else the parentheses fail the digit
        // test.
        if (QString problem = NotDigits(name, digits); !problem.isEmpty())
            return problem;
        if (digits.isEmpty() || digits.size() > 14)
            return QStringLiteral("%1 takes a GTIN of up to 13 digits, or 14 with its check "
                                  "digit; %2 digits were given")
                .arg(name)
                .arg(digits.size());
        // A whole GTIN-14 must end in the check digit of its first 13 digits.
        if (digits.size() == 14)
            if (QString problem = CheckDigitProblem(digits, 13, digits.left(13));
                !problem.isEmpty())
                return problem;
        if (BarcodeSymbology == bsGS1DataBarLimited) {
            // The first 13 digits are left-padded with zeros to 13. Example: "12345" becomes
            // "0000000012345" and passes, while "5012345678900" starts with 5 and fails.
            const QString gtin = digits.left(13).rightJustified(13, QLatin1Char('0'));
            if (gtin[0] > QLatin1Char('1'))
                return QStringLiteral("GS1 DataBar Limited holds only GTINs whose first digit "
                                      "(of 14) is 0 or 1, not %1")
                    .arg(gtin[0]);
        }
        return QString();
    }
    case bsGS1DataBarExpanded:
    case bsGS1DataBarExpandedStacked:
        return gs1::DataProblem(code, QChar(200), name);
    case bsDataMatrix:
    case bsSemacode:
        // In GS1 mode the data is checked as GS1 text with '[' as separator. Otherwise it falls
        // through to the Latin-1 test shared with Aztec and MaxiCode, which refuses character 0.
        if (DataMatrixGS1Mode)
            // The encoder takes the plain form only, "[" standing for FNC1.
            return gs1::DataProblem(code, QLatin1Char('['), QStringLiteral("GS1 Data Matrix"),
                                    QString(), false);
        [[fallthrough]];
    case bsAztec:
    case bsMaxiCode:
        return CharsetProblem(name, code, QStringLiteral("[\\x01-\\xff]"),
                              QStringLiteral("only Latin-1 characters"));
    case bsPdf417:
        // Numeric compaction needs at least one digit. Text compaction takes tab, line feed,
        // carriage return and 0x20 to 0x7E. Automatic and binary accept 0 to 0xFF, character 0
        // included.
        switch (Pdf417CompactionType) {
        case p417cNumeric:
            if (code.isEmpty())
                return QStringLiteral("PDF417 numeric compaction needs at least one digit");
            return NotDigits(QStringLiteral("PDF417 numeric compaction"), code);
        case p417cText:
            return CharsetProblem(QStringLiteral("PDF417 text compaction"), code,
                                  QStringLiteral("[\\x09\\x0a\\x0d\\x20-\\x7e]"),
                                  QStringLiteral("printable ASCII characters, tabs and line "
                                                 "ends"));
        default:
            // The encoder takes the data as Latin-1 bytes.
            return CharsetProblem(name, code, QStringLiteral("[\\x00-\\xff]"),
                                  QStringLiteral("only Latin-1 characters"));
        }
    case bsItf14:
        if (QString problem = DigitsOfLength(name, code, {13, 14}, QStringLiteral("13 or 14"));
            !problem.isEmpty())
            return problem;
        // Thirteen digits pass as given; a 14th must be the check digit of the first 13.
        return code.size() == 13 ? QString() : CheckDigitProblem(code, 13, code.left(13));
    case bsIsbt128:
        // The data after the data identifier: digits and capitals (the flag characters of
        // the donation number are digits too).
        return CharsetProblem(name, code, QStringLiteral("[0-9A-Z]"),
                              QStringLiteral("digits and capitals"));
    case bsHibcLic39:
    case bsHibcLic128:
        // LIC data may contain '#', which the PAS branch below refuses.
        return CharsetProblem(name, code, QStringLiteral("[0-9A-Z\\-\\. \\$/\\+%#()]"),
                              QStringLiteral("capitals, digits, blanks and - . $ / + % # ( )"));
    case bsHibcPas39:
    case bsHibcPas128:
        return CharsetProblem(name, code, QStringLiteral("[0-9A-Z\\-\\. \\$/\\+%()]"),
                              QStringLiteral("capitals, digits, blanks and - . $ / + % ( )"));
    case bsGridMatrix:
        return code.isEmpty() ? QStringLiteral("Grid Matrix needs some data") : QString();
    case bsQRCode:
        // Numeric mode takes digits only, and an empty code passes. Alphanumeric mode takes the 45
        // listed characters. Byte, Kanji and automatic modes accept anything here.
        switch (QRCodeEncoding) {
        case qrecdNumeric:
            return NotDigits(QStringLiteral("QR Code numeric mode"), code);
        case qrecdAlphaNumeric:
            return CharsetProblem(QStringLiteral("QR Code alphanumeric mode"), code,
                                  QStringLiteral("[0-9A-Z $%*+\\-./:]"),
                                  QStringLiteral("digits, capitals, blanks and $ % * + - . / :"));
        default:
            return QString();
        }
    case bsUspsFim:
    case bsUspsHorizontalBars:
        return QString();
    }
    // Reached only by a symbology value outside the switch's cases.
    return QString();
}

// Derives the encoder input from RealEncodingCode, creates the encoder for the current settings,
// and takes its bars and text. It relies on Update having reset QuietZoneForText,
// IsEanUpcSymbology and HasBearerBar. Any exception thrown here is caught by Update.
void TBarcodeFactory::BuildSymbol() {
    QString data = RealEncodingCode;
    if (BarcodeSymbology == bsSscc18) {
        // The SSCC check digit covers the whole 19-digit entry, "00" included, giving 20 digits.
        data = RealEncodingCode + QChar('0' + CheckDigitGS1Mod10(RealEncodingCode));
    } else if (BarcodeSymbology == bsScc14) {
        data = RealEncodingCode + QChar('0' + CheckDigitGS1Mod10(RealEncodingCode.mid(2)));
    } else if (BarcodeSymbology == bsIsbn && RealEncodingCode.size() <= 10) {
        // ISBN data of up to ten characters becomes 978 plus the text left-padded with zeros to
        // ten. Example: "0306406152" becomes "9780306406152", and the nine-character "030640615"
        // becomes "9780030640615".
        data = QStringLiteral("978") + QString(10 - RealEncodingCode.size(), QLatin1Char('0')) +
               RealEncodingCode;
    }

    std::unique_ptr<TAbstractBarcode> encoder = CreateEncoder(*this, data);
    // When no encoder exists for this symbology and data, the result is empty bars and text, not
    // an exception.
    if (!encoder) {
        Bars.Clear();
        DefaultHumanReadableText.clear();
        return;
    }
    // A bearer bar needs a symbology from IsBearerSymbology, a style other than none and a
    // positive width. With the frame style, the text's quiet zone grows by the bearer width, both
    // passed through ToInch. Example: 0.1 and 0.05 inches give 0.15.
    if (IsBearerSymbology(BarcodeSymbology) && BearerBarStyle != bbsNone && BearerBarWidth > 0) {
        HasBearerBar = true;
        if (BearerBarStyle == bbsFrame)
            QuietZoneForText = ToInch(QuietZoneWidth) + ToInch(BearerBarWidth);
    }
    IsEanUpcSymbology = IsEanUpc(BarcodeSymbology);
    // The display and guard settings are copied after creation and before MakeBarcode, so the
    // build uses them.
    encoder->DisplayCode = DisplayCode;
    encoder->DisplayChecksum = DisplayChecksum;
    encoder->DisplayStartStopChar = DisplayStartStopChar;
    encoder->GuardBar = GuardBar;
    encoder->GuardBarHeight = ToInch(GuardBarHeight);
    encoder->BarWidthAdjustment = ToInch(BarWidthAdjustment);
    encoder->MakeBarcode();
    // The encoder's text is kept only while DisplayCode is on; otherwise the default text is
    // emptied.
    DefaultHumanReadableText = DisplayCode ? encoder->HumanReadableText : QString();
    Bars.Assign(&encoder->Bars);
}

// Resets the derived layout values before each build, so a previous symbology's bearer bar or
// EAN/UPC state cannot carry over. QuietZoneForText starts as the plain quiet zone, and only the
// frame style enlarges it. IsBarcodeChanged is neither read nor cleared here.
void TBarcodeFactory::Update() {
    QuietZoneForText = ToInch(QuietZoneWidth);
    IsEanUpcSymbology = false;
    HasBearerBar = false;
    try {
        BuildSymbol();
    } catch (...) {
        // Any failure of a build shows an empty symbol; no message is shown.
        Bars = TBars();
        HasBearerBar = false;
        DefaultHumanReadableText.clear();
    }
}

} // namespace strellis::barcode
