#pragma once
// The option record of one barcode: every option with its checking setter, the dirty flag,
// and the symbol build that runs the symbology's encoder and keeps its bar list.

#include "barcode/barcode_options.h"

#include <QFont>
#include <QString>

namespace strellis::barcode {

// A rejected property value; the message is the one the user sees.
class BarcodePropertyError : public BarcodeError {
public:
    using BarcodeError::BarcodeError;
};

// Validation messages of the option setters.
namespace messages {
inline const char* const kGreaterThanZero = "You must specify a number greater than zero.";
inline const char* const kZeroOrGreater = "You must specify a number equal or greater than zero.";
inline const char* const kIntegerGreaterThanZero =
    "You must specify an integer number greater than zero.";
inline const char* const kSupplementCode = "The Supplement Code must numbers";
inline const char* const kPdf417AspectRatio =
    "The PDF417 Aspect Ratio must be a value between 0 and 1.";
inline const char* const kPdf417Columns = "The number of columns must be a value between 0 and 30.";
inline const char* const kPdf417Rows = "The number of rows must be a value between 3 and 90. Set "
                                       "zero so that system specifies it automatically.";
inline const char* const kPdf417SegmentCount =
    "The Macro PDF417 Segment Count must be a value less than 99999.";
inline const char* const kPdf417SegmentIndexCount =
    "The Macro PDF417 Segment Index must be a value less than Segment Count.";
inline const char* const kPdf417SegmentIndexRange =
    "The Macro PDF417 Segment Index must be a value between 0 and 99998.";
inline const char* const kPdf417FileId =
    "The File ID of the Macro PDF417 symbol must be a sequence of codeword. Each codeword value "
    "must be a number between 000 and 899. Example: \\123, \\006005, \\518726610, etc.";
} // namespace messages

// Control-text mnemonics ("<GS>", "<FNC1>" ...) replaced by their character codes, case ignored.
QString ReplaceControlMnemonics(const QString& text);
// Decimal escapes "<ddd>" (0..255) replaced by the character of that code.
QString ReplaceDecimalEscapes(const QString& text);
// The alignment on the other side of the bars (above <-> below, same horizontal part).
TTextAlignment MirrorAlignment(TTextAlignment alignment);
bool IsAboveAlignment(TTextAlignment alignment);

class TBarcodeFactory : public TBarcodeOptions {
public:
    TBarcodeFactory();

    // Builds the symbol from the options (the dirty flag is left to the caller).
    void Update();
    // Text slots beside an EAN/UPC symbol: 0 both sides, 1 left, 2 right.
    int GetQuietZones(int dir) const;
    // The ISBN rule of the data check: ten characters (last may be X) or 978 + ten digits,
    // "-" and blanks ignored, with a correct check character.
    static bool IsValidCode_ISBN(const QString& code);
    // Why the symbology's data check refuses `code`, as one plain sentence (lower-case start
    // unless it starts with a name, no full stop, so that it can follow a colon); empty when
    // the check accepts it. The check covers the characters, the length, fixed prefixes, check
    // digits and, for the symbologies that carry GS1 Application Identifiers, their syntax. No
    // side effects; it does not build the symbol.
    QString CodeProblem(const QString& code) const;
    // Whether the data of the current symbology passes its data check: CodeProblem is empty.
    bool IsCodeValid(const QString& code) const;
    // Add-on code normalised to the chosen add-on length.
    QString GetValidSuppDigits(const QString& value) const;
    // Converts every stored length between units through its setter, then stores the unit.
    void ChangeBarcodeUnit(TBarcodeUnit from, TBarcodeUnit to);

    // Setters: compare first, check (raising BarcodePropertyError and keeping the old
    // value), store, and mark the symbol dirty when the bars depend on the value.
    void SetBarcodeSymbology(TBarcodeSymbology value);
    void SetText(const QString& value);
    void SetCode(const QString& value);
    void SetCodeFont(const QFont& value);
    void SetTextFont(const QFont& value);
    void SetEncodeCtrlText(bool value);
    void SetEncodeCtrlCode(bool value);
    void SetHumanReadableText(const QString& value);
    void SetBackColor(quint32 value);
    void SetForeColor(quint32 value);
    void SetBarColor(quint32 value);
    void SetTextForeColor(quint32 value);
    void SetBorderColor(quint32 value);
    void SetBarHeight(double value);
    void SetBarWidth(double value);
    void SetBarRatio(double value);
    void SetRotateDegree(TRotateDegree value);
    void SetQuietZoneWidth(double value);
    void SetDisplayCode(bool value);
    void SetTextAlignment(TTextAlignment value);
    void SetCodeAlignment(TTextAlignment value);
    void SetBorderWidth(double value);
    void SetAddChecksum(bool value);
    void SetMargin(const TMargin& value);
    void SetTopMargin(double value);
    void SetBottomMargin(double value);
    void SetWidth(double value);
    void SetHeight(double value);
    void SetGuardBar(bool value);
    void SetGuardBarHeight(double value);
    void SetAntiAlias(bool value);
    void SetDisplayChecksum(bool value);
    void SetBearerBarStyle(TBearerBarStyle value);
    void SetBearerBarWidth(double value);
    void SetBarcodeUnit(TBarcodeUnit value);
    // Stores the unit without converting the lengths: a stored record's lengths are already
    // in its stored unit (reading).
    void SetBarcodeUnitDirect(TBarcodeUnit value) { BarcodeUnit = value; }
    void SetBarWidthAdjustment(double value);
    void SetDisplayStartStopChar(bool value);
    void SetDisplayLightMarginIndicator(bool value);
    void SetExtended(bool value);
    void SetCode128CharSet(TCode128CodeSet value);
    void SetCode16kMode(TCode16kMode value);
    void SetCodabarStartChar(TCodabarStartStopChar value);
    void SetCodabarStopChar(TCodabarStartStopChar value);
    void SetEanUpcSupplement(TSupplement value);
    void SetEanUpcSupplementSeparation(double value);
    void SetEanUpcSupplementTopMargin(double value);
    void SetEanUpcSupplementCode(const QString& value);
    void SetUpcESystem(TUpcESystem value);
    void SetUspsFIM(TUspsFIMMode value);
    void SetUspsHorizontalBarsCount(int value);
    void SetTelepenEncoding(TTelepenEncoding value);
    void SetPostal4StateAddStartStopChar(bool value);
    void SetPharmacodeThinBarWidth(double value);
    void SetPharmacodeThickBarWidth(double value);
    void SetPharmacodeBarsSpacing(double value);
    void SetIsbt128DataStructure(TIsbt128DataStructure value);
    void SetHibcFormatHumanReadableText(bool value);
    void SetUseQuietZoneForText(bool value);
    void SetMsiChecksum(TMsiChecksum value);
    void SetSegmentsPerRow(int value);
    void SetPdf417Columns(int value);
    void SetPdf417Rows(int value);
    void SetPdf417CompactionType(TPdf417CompactionType value);
    void SetPdf417ErrorCorrection(TPdf417ErrorCorrection value);
    void SetPdf417Truncated(bool value);
    void SetPdf417Micro(bool value);
    void SetPdf417SegmentIndex(int value);
    void SetPdf417SegmentCount(int value);
    void SetPdf417FileId(const QString& value);
    void SetPdf417AspectRatio(double value);
    void SetPdf417ByteEncodingName(const QString& value);
    void SetMicroPdf417Version(TMicroPdf417Version value);
    void SetMaxiCodeMode(TMaxiCodeModes value);
    void SetMaxiCodeProcessTilde(bool value);
    void SetMaxiCodeSymbolIndex(int value);
    void SetMaxiCodeSymbolCount(int value);
    void SetMaxiCodeServiceClass(const QString& value);
    void SetMaxiCodeZipCode(const QString& value);
    void SetMaxiCodeCountryCode(const QString& value);
    void SetDataMatrixModuleSize(double value);
    void SetDataMatrixFormat(TDataMatrixFormat value);
    void SetDataMatrixEncoding(TDataMatrixEncoding value);
    void SetDataMatrixProcessTilde(bool value);
    void SetDataMatrixGS1Mode(bool value);
    void SetQRCodeModuleSize(double value);
    void SetQRCodeEncoding(TQRCodeEncoding value);
    void SetQRCodeErrorCorrectionLevel(TQRCodeErrorCorrectionLevel value);
    void SetQRCodeVersion(TQRCodeVersion value);
    void SetQRCodeByteEncodingName(const QString& value);
    void SetMicroQRCodeVersion(TMicroQRCodeVersion value);
    void SetAztecCodeModuleSize(double value);
    void SetAztecCodeFormat(TAztecCodeFormat value);
    void SetAztecCodeErrorCorrection(int value);
    void SetAztecCodeRune(int value);

    // Whether the control-text processing applies to the current symbology.
    bool UsesControlText() const;

private:
    template <typename T> bool Assign(T& field, const T& value, bool dirty);
    void RecomputeEncodingCode(bool mnemonicsFirst);
    void BuildSymbol();
};

} // namespace strellis::barcode
