#include "barcode/barcode_factory.h"

#include "barcode/encoder_registry.h"

#include <QRegularExpression>

#include <cmath>

namespace strellis::barcode {

namespace {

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

bool IsEanUpc(TBarcodeSymbology s) {
    return s == bsUpcA || s == bsUpcE || s == bsEan8 || s == bsEan13 || s == bsIsbn;
}

bool Matches(const QString& pattern, const QString& text) {
    return QRegularExpression(pattern).match(text).hasMatch();
}

bool AllDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

// EAN/UPC check digit of the digits before it (weights 3, 1, ... from the right).
QChar EanCheck(const QString& digits) {
    return QChar('0' + CheckDigitGS1Mod10(digits));
}

// The data of an EAN/UPC symbol with `full` digits including the check digit.
bool EanUpcValid(const QString& code, int full, bool addChecksum) {
    const QString pattern = QStringLiteral("(^\\d{%1}$)|(^\\d{%2}$)").arg(full).arg(full - 1);
    if (!Matches(pattern, code))
        return false;
    if (code.size() == full)
        return code[full - 1] == EanCheck(code.left(full - 1));
    return addChecksum;
}

// The ISO/IEC 7064 modulo 37-2 check character of ISBT 128 data; used by the data check.
bool Mod10Matches(const QString& digits, int checkIndex, const QString& over) {
    return digits[checkIndex] == QChar('0' + CheckDigitGS1Mod10(over));
}

} // namespace

QString ReplaceControlMnemonics(const QString& text) {
    QString result = text;
    for (const Mnemonic& m : kMnemonics)
        result.replace(QLatin1String(m.text), QString(QChar(m.code)), Qt::CaseInsensitive);
    return result;
}

QString ReplaceDecimalEscapes(const QString& text) {
    QString result;
    result.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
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

TTextAlignment MirrorAlignment(TTextAlignment alignment) {
    const int a = static_cast<int>(alignment);
    return static_cast<TTextAlignment>(a < 4 ? a + 4 : a - 4);
}

bool IsAboveAlignment(TTextAlignment alignment) {
    return static_cast<int>(alignment) < 4;
}

TBarcodeFactory::TBarcodeFactory() {
    CodeFont.setPointSizeF(10);
}

template <typename T> bool TBarcodeFactory::Assign(T& field, const T& value, bool dirty) {
    if (field == value)
        return false;
    field = value;
    if (dirty)
        IsBarcodeChanged = true;
    return true;
}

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

void TBarcodeFactory::SetCode(const QString& value) {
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

void TBarcodeFactory::SetEncodeCtrlText(bool value) {
    if (value == EncodeCtrlText)
        return;
    EncodeCtrlText = value;
    RecomputeEncodingCode(false);
}

void TBarcodeFactory::SetEncodeCtrlCode(bool value) {
    if (value == EncodeCtrlCode)
        return;
    EncodeCtrlCode = value;
    RecomputeEncodingCode(true);
}

namespace {
void RequirePositive(double value) {
    if (!(value > 0))
        throw BarcodePropertyError(QString::fromLatin1(messages::kGreaterThanZero));
}
} // namespace

void TBarcodeFactory::SetBarcodeSymbology(TBarcodeSymbology value) {
    Assign(BarcodeSymbology, value, true);
}
void TBarcodeFactory::SetText(const QString& value) {
    Assign(Text, value, false);
}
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

void TBarcodeFactory::SetRotateDegree(TRotateDegree value) {
    if (value == RotateDegree)
        return;
    const bool wasVertical = RotateDegree == rdDegree90 || RotateDegree == rdDegree270;
    const bool isVertical = value == rdDegree90 || value == rdDegree270;
    RotateDegree = value;
    if (wasVertical != isVertical) {
        const double oldWidth = Width;
        const double oldHeight = Height;
        SetWidth(oldHeight);
        SetHeight(oldWidth);
    }
}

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

void TBarcodeFactory::SetTextAlignment(TTextAlignment value) {
    if (value == TextAlignment)
        return;
    TextAlignment = value;
    if (CodeAlignment == value)
        CodeAlignment = MirrorAlignment(value);
}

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
void TBarcodeFactory::SetMargin(const TMargin& value) {
    Margin = value;
}
void TBarcodeFactory::SetTopMargin(double value) {
    Assign(TopMargin, value, false);
}
void TBarcodeFactory::SetBottomMargin(double value) {
    Assign(BottomMargin, value, false);
}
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
void TBarcodeFactory::SetSegmentsPerRow(int value) {
    const int stored = (value >= 2 && value <= 22 && value % 2 == 0) ? value : 4;
    Assign(SegmentsPerRow, stored, false);
}
void TBarcodeFactory::SetPdf417Columns(int value) {
    if (value == Pdf417Columns)
        return;
    if (value < 0 || value > 30)
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417Columns));
    Assign(Pdf417Columns, value, true);
}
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
void TBarcodeFactory::SetPdf417SegmentIndex(int value) {
    if (value == Pdf417SegmentIndex)
        return;
    if (Pdf417SegmentCount > 0 && value >= Pdf417SegmentCount)
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417SegmentIndexCount));
    if (value < 0 || value > 99998)
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417SegmentIndexRange));
    Assign(Pdf417SegmentIndex, value, false);
}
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
    if (!Matches(QStringLiteral("\\b([0-8][0-9][0-9])+\\b"), value))
        throw BarcodePropertyError(QString::fromLatin1(messages::kPdf417FileId));
    Assign(Pdf417FileId, value, false);
}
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

void TBarcodeFactory::ChangeBarcodeUnit(TBarcodeUnit from, TBarcodeUnit to) {
    if (from == to)
        return;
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
    BarcodeUnit = to;
    IsBarcodeChanged = true;
}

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
    const int check = (11 - sum % 11) % 11;
    const QChar expected = check == 10 ? QLatin1Char('X') : QChar('0' + check);
    return text[9] == expected;
}

bool TBarcodeFactory::IsCodeValid(const QString& code) const {
    switch (BarcodeSymbology) {
    case bsUpcA:
    case bsUpcE:
        return EanUpcValid(code, 12, AddChecksum);
    case bsEan8:
        return EanUpcValid(code, 8, AddChecksum);
    case bsEan13:
        return EanUpcValid(code, 13, AddChecksum);
    case bsIsbn:
        return IsValidCode_ISBN(code);
    case bsCodabar:
        return Matches(QStringLiteral("^[A-D][0-9\\+\\$\\:\\-/\\.]*[A-D]"), code);
    case bsCode11:
        return Matches(QStringLiteral("^[0-9\\-]*$"), code);
    case bsCode128:
        switch (Code128CharSet) {
        case c128CodeA:
            return Matches(QStringLiteral("^[\\x01-\\x5f]*$"), code);
        case c128CodeB:
            return Matches(QStringLiteral("^[\\x20-\\x7f]*$"), code);
        case c128CodeC:
            return Matches(QStringLiteral("^(([0-9]{2})+?)*$"), code);
        default:
            return Matches(QStringLiteral("^[\\x01-\\x7f\\xC9-\\xCB]*$"), code);
        }
    case bsCode16k:
        switch (Code16kMode) {
        case c16kMode1:
            return Matches(QStringLiteral("^[\\x20-\\x7f]*$"), code);
        case c16kMode2:
            return Matches(QStringLiteral("^(([0-9]{2})+?)*$"), code);
        default:
            return Matches(QStringLiteral("^[\\x01-\\x5f]*$"), code);
        }
    case bsCode39:
    case bsCode93:
        return Extended ? Matches(QStringLiteral("^[\\x01-\\x7f]*$"), code)
                        : Matches(QStringLiteral("^[0-9A-Z\\-\\.\\$/\\+%\\*\\s]*$"), code);
    case bsCode32:
        return Matches(QStringLiteral("(^A\\d{9}$)|(^A\\d{8}$)|(^\\d{8}$)|(^\\d{9}$)|(^\\d{10}$)"),
                       code);
    case bsFedExGround96:
        if (!Matches(QStringLiteral("^(96(\\d{19}|\\d{20}))$"), code))
            return false;
        // With the check digit present it must be the one the encoder appends.
        return code.size() == 21 || Mod10Matches(code, 21, code.mid(7, 14));
    case bsIATA2of5:
    case bsIndustrial2of5:
    case bsInterleaved2of5:
    case bsMatrix2of5:
    case bsMsi:
    case bsPlanet:
    case bsPostnet:
        return Matches(QStringLiteral("^\\d+$"), code);
    case bsNumlyNumber:
        return Matches(QStringLiteral("(^\\d{19}$)|(^\\d{5}-\\d{6}-\\d{6}-\\d{2}$)"), code);
    case bsOpc:
        return Matches(QStringLiteral("^\\d{10}$"), code);
    case bsPzn:
        return Matches(QStringLiteral("^\\d{6}$"), code);
    case bsPharmacode: {
        static const int kExcluded[] = {3,     6,     7,     14,    15,    30,    31,   62,
                                        63,    126,   127,   254,   255,   510,   511,  1022,
                                        1023,  2046,  2047,  4094,  4095,  8190,  8191, 16382,
                                        16383, 32766, 32767, 65534, 65535, 131070};
        bool ok = false;
        const int value = code.trimmed().toInt(&ok);
        if (!ok || value < 3 || value > 131070)
            return false;
        for (int excluded : kExcluded)
            if (value == excluded)
                return false;
        return true;
    }
    case bsTelepen:
        return TelepenEncoding == teleNumeric ? Matches(QStringLiteral("^\\d{2}$"), code)
                                              : Matches(QStringLiteral("^[\\x01-\\x7f]*$"), code);
    case bsVicsBol:
        if (!Matches(QStringLiteral("^(\\d{16})|(\\d{17})$"), code))
            return false;
        if (code.size() == 17 && AllDigits(code))
            return code[16] == QChar('0' + CheckDigitVicsMod10(code.left(16)));
        return true;
    case bsVicsScacPro:
        return Matches(QStringLiteral("^[A-Z]{4}[0-9A-Z]*$"), code);
    case bsUccEan128:
    case bsGS1128:
        return Matches(QStringLiteral("^[\\x00-\\x7f\\xc8\\xca-\\xcd\\xd2-\\xd4]*$"), code);
    case bsScc14:
        return Matches(QStringLiteral("^01\\d{13}$"), code);
    case bsSscc18:
        return Matches(QStringLiteral("^00\\d{17}$"), code);
    case bsUspsOneCode4CB:
        return Matches(QStringLiteral("(^\\d{1}[0-4]\\d{18}$)|(^\\d{1}[0-4]\\d{23}$)|(^\\d{1}[0-"
                                      "4]\\d{27}$)|(^\\d{1}[0-4]\\d{29}$)"),
                       code);
    case bsUspsPicCode128:
        if (!Matches(QStringLiteral("^(\\d{19})|(\\d{20})$"), code))
            return false;
        if (code.size() == 20 && AllDigits(code))
            return Mod10Matches(code, 19, code.left(19));
        return true;
    case bsUspsPicUccEan128: {
        if (!Matches(QStringLiteral("^(420\\d{5}91(\\d{19}|\\d{20}))|(91(\\d{19}|\\d{20}))$"),
                     code))
            return false;
        if (!AllDigits(code))
            return true;
        if (code.startsWith(QLatin1String("91")) && code.size() == 22)
            return Mod10Matches(code, 21, code.left(21));
        if (code.startsWith(QLatin1String("420")) && code.size() == 30)
            return Mod10Matches(code, 29, code.mid(8, 21));
        return true;
    }
    case bsUspsTrayLabel:
        return Matches(QStringLiteral("^\\d{10}$"), code);
    case bsUspsSackLabel:
        return Matches(QStringLiteral("^\\d{8}$"), code);
    case bsItalianPost25:
    case bsDeutschePostIdentcode:
        return Matches(QStringLiteral("^\\d{11}$"), code);
    case bsDeutschePostLeitcode:
        return Matches(QStringLiteral("^\\d{13}$"), code);
    case bsDanishPostal39:
        return Matches(QStringLiteral("^((\\d{10})|((CC|CK|CO|CU)\\d{8}))$"), code);
    case bsFrenchPostal39AR:
        return Matches(QStringLiteral("^(RA|RB)\\d{8}$"), code);
    case bsSwissPostParcel:
        return Matches(QStringLiteral("^\\d{18}$"), code);
    case bsAustraliaPost:
        return Matches(QStringLiteral("^(11|87|45|92|59|62|44)\\d{8}[0-9A-Za-z\\s#]*$"), code);
    case bsRoyalMail:
    case bsRoyalTpgPostKix:
    case bsSingaporePost:
        return Matches(QStringLiteral("^[0-9A-Z\\s]*$"), code);
    case bsEanUpcAddOn2:
        return Matches(QStringLiteral("^\\d{1,2}$"), code);
    case bsEanUpcAddOn5:
        return Matches(QStringLiteral("^\\d{1,5}$"), code);
    case bsGS1DataBar:
    case bsGS1DataBarStacked:
    case bsGS1DataBarStackedOmnidirectional:
    case bsGS1DataBarLimited:
        // Up to 13 digits, or a whole GTIN-14, optionally after "(01)".
        return Matches(QStringLiteral("^(\\(01\\))?\\d{1,14}$"), code);
    case bsGS1DataBarExpanded:
    case bsGS1DataBarExpandedStacked:
        // AI-formatted GS1 data: printable ASCII with parentheses, or FNC1 separators.
        return Matches(QStringLiteral("^[\\x20-\\x7e\\xc8]+$"), code);
    case bsAztec:
    case bsDataMatrix:
    case bsSemacode:
    case bsMaxiCode:
        return Matches(QStringLiteral("^[\\x01-\\xff]*$"), code);
    case bsPdf417:
        switch (Pdf417CompactionType) {
        case p417cNumeric:
            return Matches(QStringLiteral("^\\d+$"), code);
        case p417cText:
            return Matches(QStringLiteral("^[\\x09\\x0a\\x0d\\x20-\\x7e]*$"), code);
        default:
            return true;
        }
    case bsItf14:
        if (!Matches(QStringLiteral("(^\\d{13}$)|(^\\d{14}$)"), code))
            return false;
        return code.size() == 13 || Mod10Matches(code, 13, code.left(13));
    case bsIsbt128: {
        // The data after the data identifier: digits and capitals (the flag characters of
        // the donation number are digits too).
        return Matches(QStringLiteral("^[0-9A-Z]*$"), code);
    }
    case bsHibcLic39:
    case bsHibcLic128:
        return Matches(QStringLiteral("^[0-9A-Z\\-\\. \\$/\\+%#()]*$"), code);
    case bsHibcPas39:
    case bsHibcPas128:
        return Matches(QStringLiteral("^[0-9A-Z\\-\\. \\$/\\+%()]*$"), code);
    case bsGridMatrix:
        return !code.isEmpty();
    case bsUspsFim:
    case bsUspsHorizontalBars:
    case bsQRCode:
        return true;
    }
    return true;
}

void TBarcodeFactory::BuildSymbol() {
    QString data = RealEncodingCode;
    if (BarcodeSymbology == bsSscc18) {
        data = RealEncodingCode + QChar('0' + CheckDigitGS1Mod10(RealEncodingCode));
    } else if (BarcodeSymbology == bsScc14) {
        data = RealEncodingCode + QChar('0' + CheckDigitGS1Mod10(RealEncodingCode.mid(2)));
    } else if (BarcodeSymbology == bsIsbn && RealEncodingCode.size() <= 10) {
        data = QStringLiteral("978") + QString(10 - RealEncodingCode.size(), QLatin1Char('0')) +
               RealEncodingCode;
    }

    std::unique_ptr<TAbstractBarcode> encoder = CreateEncoder(*this, data);
    if (!encoder) {
        Bars.Clear();
        DefaultHumanReadableText.clear();
        return;
    }
    if (IsBearerSymbology(BarcodeSymbology) && BearerBarStyle != bbsNone && BearerBarWidth > 0) {
        HasBearerBar = true;
        if (BearerBarStyle == bbsFrame)
            QuietZoneForText = ToInch(QuietZoneWidth) + ToInch(BearerBarWidth);
    }
    IsEanUpcSymbology = IsEanUpc(BarcodeSymbology);
    encoder->DisplayCode = DisplayCode;
    encoder->DisplayChecksum = DisplayChecksum;
    encoder->DisplayStartStopChar = DisplayStartStopChar;
    encoder->GuardBar = GuardBar;
    encoder->GuardBarHeight = ToInch(GuardBarHeight);
    encoder->BarWidthAdjustment = ToInch(BarWidthAdjustment);
    encoder->MakeBarcode();
    DefaultHumanReadableText = DisplayCode ? encoder->HumanReadableText : QString();
    Bars.Assign(&encoder->Bars);
}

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
