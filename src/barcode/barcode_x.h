#pragma once
// The barcode component: the one object through which documents, the property panel and the
// command line use the barcode engine. It owns the option record and the painter, rebuilds the
// symbol when an option that affects the bars changed, and draws it with QPainter.
//
// Drawing convention: positions, areas and lengths are in BarcodeUnit; the component maps
// inches onto the painter with the logical resolution of its paint device, on top of the
// painter's current transform (so a plain QPainter on an image or a PDF page draws at the
// natural size, and a caller's scale acts as the page scale).

#include "barcode/barcode_factory.h"
#include "barcode/barcode_painter.h"

#include <QPointF>
#include <QSizeF>
#include <QStringList>

class QPainter;

namespace strellis::barcode {

class TBarcodeX {
public:
    TBarcodeX();
    TBarcodeX(const TBarcodeX&) = delete;
    TBarcodeX& operator=(const TBarcodeX&) = delete;

    // The option record (read access for callers; writes should use the setters below).
    const TBarcodeFactory& Options() const { return FFactory; }
    TBarcodeFactory& Factory() { return FFactory; }

    // Published properties: each reads the option record and writes through its setter.
    bool AddChecksum() const { return FFactory.AddChecksum; }
    void SetAddChecksum(bool value) { FFactory.SetAddChecksum(value); }
    bool AntiAlias() const { return FFactory.AntiAlias; }
    void SetAntiAlias(bool value) { FFactory.SetAntiAlias(value); }
    int AztecCodeErrorCorrection() const { return FFactory.AztecCodeErrorCorrection; }
    void SetAztecCodeErrorCorrection(int value) { FFactory.SetAztecCodeErrorCorrection(value); }
    TAztecCodeFormat AztecCodeFormat() const { return FFactory.AztecCodeFormat; }
    void SetAztecCodeFormat(TAztecCodeFormat value) { FFactory.SetAztecCodeFormat(value); }
    double AztecCodeModuleSize() const { return FFactory.AztecCodeModuleSize; }
    void SetAztecCodeModuleSize(double value) { FFactory.SetAztecCodeModuleSize(value); }
    int AztecCodeRune() const { return FFactory.AztecCodeRune; }
    void SetAztecCodeRune(int value) { FFactory.SetAztecCodeRune(value); }
    quint32 BackColor() const { return FFactory.BackColor; }
    void SetBackColor(quint32 value) { FFactory.SetBackColor(value); }
    const TMargin& Margin() const { return FFactory.Margin; }
    void SetMargin(const TMargin& value) { FFactory.SetMargin(value); }
    TBarcodeUnit BarcodeUnit() const { return FFactory.BarcodeUnit; }
    void SetBarcodeUnit(TBarcodeUnit value) { FFactory.SetBarcodeUnit(value); }
    void SetBarcodeUnitDirect(TBarcodeUnit value) { FFactory.SetBarcodeUnitDirect(value); }
    quint32 BarColor() const { return FFactory.BarColor; }
    void SetBarColor(quint32 value) { FFactory.SetBarColor(value); }
    double BarHeight() const { return FFactory.BarHeight; }
    void SetBarHeight(double value) { FFactory.SetBarHeight(value); }
    double BarRatio() const { return FFactory.BarRatio; }
    void SetBarRatio(double value) { FFactory.SetBarRatio(value); }
    double BarWidth() const { return FFactory.BarWidth; }
    void SetBarWidth(double value) { FFactory.SetBarWidth(value); }
    double BarWidthAdjustment() const { return FFactory.BarWidthAdjustment; }
    void SetBarWidthAdjustment(double value) { FFactory.SetBarWidthAdjustment(value); }
    TBearerBarStyle BearerBarStyle() const { return FFactory.BearerBarStyle; }
    void SetBearerBarStyle(TBearerBarStyle value) { FFactory.SetBearerBarStyle(value); }
    double BearerBarWidth() const { return FFactory.BearerBarWidth; }
    void SetBearerBarWidth(double value) { FFactory.SetBearerBarWidth(value); }
    quint32 BorderColor() const { return FFactory.BorderColor; }
    void SetBorderColor(quint32 value) { FFactory.SetBorderColor(value); }
    double BorderWidth() const { return FFactory.BorderWidth; }
    void SetBorderWidth(double value) { FFactory.SetBorderWidth(value); }
    double BottomMargin() const { return FFactory.BottomMargin; }
    void SetBottomMargin(double value) { FFactory.SetBottomMargin(value); }
    TCodabarStartStopChar CodabarStartChar() const { return FFactory.CodabarStartChar; }
    void SetCodabarStartChar(TCodabarStartStopChar value) { FFactory.SetCodabarStartChar(value); }
    TCodabarStartStopChar CodabarStopChar() const { return FFactory.CodabarStopChar; }
    void SetCodabarStopChar(TCodabarStartStopChar value) { FFactory.SetCodabarStopChar(value); }
    const QString& Code() const { return FFactory.Code; }
    void SetCode(const QString& value) { FFactory.SetCode(value); }
    TCode128CodeSet Code128CharSet() const { return FFactory.Code128CharSet; }
    void SetCode128CharSet(TCode128CodeSet value) { FFactory.SetCode128CharSet(value); }
    TCode16kMode Code16kMode() const { return FFactory.Code16kMode; }
    void SetCode16kMode(TCode16kMode value) { FFactory.SetCode16kMode(value); }
    TTextAlignment CodeAlignment() const { return FFactory.CodeAlignment; }
    void SetCodeAlignment(TTextAlignment value) { FFactory.SetCodeAlignment(value); }
    TDataMatrixEncoding DataMatrixEncoding() const { return FFactory.DataMatrixEncoding; }
    void SetDataMatrixEncoding(TDataMatrixEncoding value) { FFactory.SetDataMatrixEncoding(value); }
    TDataMatrixFormat DataMatrixFormat() const { return FFactory.DataMatrixFormat; }
    void SetDataMatrixFormat(TDataMatrixFormat value) { FFactory.SetDataMatrixFormat(value); }
    bool DataMatrixGS1Mode() const { return FFactory.DataMatrixGS1Mode; }
    void SetDataMatrixGS1Mode(bool value) { FFactory.SetDataMatrixGS1Mode(value); }
    double DataMatrixModuleSize() const { return FFactory.DataMatrixModuleSize; }
    void SetDataMatrixModuleSize(double value) { FFactory.SetDataMatrixModuleSize(value); }
    bool DataMatrixProcessTilde() const { return FFactory.DataMatrixProcessTilde; }
    void SetDataMatrixProcessTilde(bool value) { FFactory.SetDataMatrixProcessTilde(value); }
    bool DisplayChecksum() const { return FFactory.DisplayChecksum; }
    void SetDisplayChecksum(bool value) { FFactory.SetDisplayChecksum(value); }
    bool DisplayCode() const { return FFactory.DisplayCode; }
    void SetDisplayCode(bool value) { FFactory.SetDisplayCode(value); }
    bool DisplayLightMarginIndicator() const { return FFactory.DisplayLightMarginIndicator; }
    void SetDisplayLightMarginIndicator(bool value) {
        FFactory.SetDisplayLightMarginIndicator(value);
    }
    bool DisplayStartStopChar() const { return FFactory.DisplayStartStopChar; }
    void SetDisplayStartStopChar(bool value) { FFactory.SetDisplayStartStopChar(value); }
    TSupplement EanUpcSupplement() const { return FFactory.EanUpcSupplement; }
    void SetEanUpcSupplement(TSupplement value) { FFactory.SetEanUpcSupplement(value); }
    const QString& EanUpcSupplementCode() const { return FFactory.EanUpcSupplementCode; }
    void SetEanUpcSupplementCode(const QString& value) { FFactory.SetEanUpcSupplementCode(value); }
    double EanUpcSupplementSeparation() const { return FFactory.EanUpcSupplementSeparation; }
    void SetEanUpcSupplementSeparation(double value) {
        FFactory.SetEanUpcSupplementSeparation(value);
    }
    double EanUpcSupplementTopMargin() const { return FFactory.EanUpcSupplementTopMargin; }
    void SetEanUpcSupplementTopMargin(double value) {
        FFactory.SetEanUpcSupplementTopMargin(value);
    }
    bool Extended() const { return FFactory.Extended; }
    void SetExtended(bool value) { FFactory.SetExtended(value); }
    quint32 ForeColor() const { return FFactory.ForeColor; }
    void SetForeColor(quint32 value) { FFactory.SetForeColor(value); }
    bool GuardBar() const { return FFactory.GuardBar; }
    void SetGuardBar(bool value) { FFactory.SetGuardBar(value); }
    double GuardBarHeight() const { return FFactory.GuardBarHeight; }
    void SetGuardBarHeight(double value) { FFactory.SetGuardBarHeight(value); }
    double Height() const { return FFactory.Height; }
    void SetHeight(double value) { FFactory.SetHeight(value); }
    bool HibcFormatHumanReadableText() const { return FFactory.HibcFormatHumanReadableText; }
    void SetHibcFormatHumanReadableText(bool value) {
        FFactory.SetHibcFormatHumanReadableText(value);
    }
    const QString& HumanReadableText() const { return FFactory.HumanReadableText; }
    void SetHumanReadableText(const QString& value) { FFactory.SetHumanReadableText(value); }
    TIsbt128DataStructure Isbt128DataStructure() const { return FFactory.Isbt128DataStructure; }
    void SetIsbt128DataStructure(TIsbt128DataStructure value) {
        FFactory.SetIsbt128DataStructure(value);
    }
    TMaxiCodeModes MaxiCodeMode() const { return FFactory.MaxiCodeMode; }
    void SetMaxiCodeMode(TMaxiCodeModes value) { FFactory.SetMaxiCodeMode(value); }
    bool MaxiCodeProcessTilde() const { return FFactory.MaxiCodeProcessTilde; }
    void SetMaxiCodeProcessTilde(bool value) { FFactory.SetMaxiCodeProcessTilde(value); }
    int MaxiCodeSymbolCount() const { return FFactory.MaxiCodeSymbolCount; }
    void SetMaxiCodeSymbolCount(int value) { FFactory.SetMaxiCodeSymbolCount(value); }
    int MaxiCodeSymbolIndex() const { return FFactory.MaxiCodeSymbolIndex; }
    void SetMaxiCodeSymbolIndex(int value) { FFactory.SetMaxiCodeSymbolIndex(value); }
    const QString& MaxiCodeServiceClass() const { return FFactory.MaxiCodeServiceClass; }
    void SetMaxiCodeServiceClass(const QString& value) { FFactory.SetMaxiCodeServiceClass(value); }
    const QString& MaxiCodeCountryCode() const { return FFactory.MaxiCodeCountryCode; }
    void SetMaxiCodeCountryCode(const QString& value) { FFactory.SetMaxiCodeCountryCode(value); }
    const QString& MaxiCodeZipCode() const { return FFactory.MaxiCodeZipCode; }
    void SetMaxiCodeZipCode(const QString& value) { FFactory.SetMaxiCodeZipCode(value); }
    TMicroPdf417Version MicroPdf417Version() const { return FFactory.MicroPdf417Version; }
    void SetMicroPdf417Version(TMicroPdf417Version value) { FFactory.SetMicroPdf417Version(value); }
    TMicroQRCodeVersion MicroQRCodeVersion() const { return FFactory.MicroQRCodeVersion; }
    void SetMicroQRCodeVersion(TMicroQRCodeVersion value) { FFactory.SetMicroQRCodeVersion(value); }
    TMsiChecksum MsiChecksum() const { return FFactory.MsiChecksum; }
    void SetMsiChecksum(TMsiChecksum value) { FFactory.SetMsiChecksum(value); }
    double Pdf417AspectRatio() const { return FFactory.Pdf417AspectRatio; }
    void SetPdf417AspectRatio(double value) { FFactory.SetPdf417AspectRatio(value); }
    const QString& Pdf417ByteEncodingName() const { return FFactory.Pdf417ByteEncodingName; }
    void SetPdf417ByteEncodingName(const QString& value) {
        FFactory.SetPdf417ByteEncodingName(value);
    }
    int Pdf417Columns() const { return FFactory.Pdf417Columns; }
    void SetPdf417Columns(int value) { FFactory.SetPdf417Columns(value); }
    TPdf417CompactionType Pdf417CompactionType() const { return FFactory.Pdf417CompactionType; }
    void SetPdf417CompactionType(TPdf417CompactionType value) {
        FFactory.SetPdf417CompactionType(value);
    }
    TPdf417ErrorCorrection Pdf417ErrorCorrectionLevel() const {
        return FFactory.Pdf417ErrorCorrection;
    }
    void SetPdf417ErrorCorrectionLevel(TPdf417ErrorCorrection value) {
        FFactory.SetPdf417ErrorCorrection(value);
    }
    const QString& Pdf417FileId() const { return FFactory.Pdf417FileId; }
    void SetPdf417FileId(const QString& value) { FFactory.SetPdf417FileId(value); }
    bool Pdf417Micro() const { return FFactory.Pdf417Micro; }
    void SetPdf417Micro(bool value) { FFactory.SetPdf417Micro(value); }
    int Pdf417Rows() const { return FFactory.Pdf417Rows; }
    void SetPdf417Rows(int value) { FFactory.SetPdf417Rows(value); }
    int Pdf417SegmentCount() const { return FFactory.Pdf417SegmentCount; }
    void SetPdf417SegmentCount(int value) { FFactory.SetPdf417SegmentCount(value); }
    int Pdf417SegmentIndex() const { return FFactory.Pdf417SegmentIndex; }
    void SetPdf417SegmentIndex(int value) { FFactory.SetPdf417SegmentIndex(value); }
    bool Pdf417Truncated() const { return FFactory.Pdf417Truncated; }
    void SetPdf417Truncated(bool value) { FFactory.SetPdf417Truncated(value); }
    double PharmacodeBarsSpacing() const { return FFactory.PharmacodeBarsSpacing; }
    void SetPharmacodeBarsSpacing(double value) { FFactory.SetPharmacodeBarsSpacing(value); }
    double PharmacodeThickBarWidth() const { return FFactory.PharmacodeThickBarWidth; }
    void SetPharmacodeThickBarWidth(double value) { FFactory.SetPharmacodeThickBarWidth(value); }
    double PharmacodeThinBarWidth() const { return FFactory.PharmacodeThinBarWidth; }
    void SetPharmacodeThinBarWidth(double value) { FFactory.SetPharmacodeThinBarWidth(value); }
    bool Postal4StateAddStartStopChar() const { return FFactory.Postal4StateAddStartStopChar; }
    void SetPostal4StateAddStartStopChar(bool value) {
        FFactory.SetPostal4StateAddStartStopChar(value);
    }
    const QString& QRCodeByteEncodingName() const { return FFactory.QRCodeByteEncodingName; }
    void SetQRCodeByteEncodingName(const QString& value) {
        FFactory.SetQRCodeByteEncodingName(value);
    }
    TQRCodeEncoding QRCodeEncoding() const { return FFactory.QRCodeEncoding; }
    void SetQRCodeEncoding(TQRCodeEncoding value) { FFactory.SetQRCodeEncoding(value); }
    TQRCodeErrorCorrectionLevel QRCodeErrorCorrectionLevel() const {
        return FFactory.QRCodeErrorCorrectionLevel;
    }
    void SetQRCodeErrorCorrectionLevel(TQRCodeErrorCorrectionLevel value) {
        FFactory.SetQRCodeErrorCorrectionLevel(value);
    }
    double QRCodeModuleSize() const { return FFactory.QRCodeModuleSize; }
    void SetQRCodeModuleSize(double value) { FFactory.SetQRCodeModuleSize(value); }
    TQRCodeVersion QRCodeVersion() const { return FFactory.QRCodeVersion; }
    void SetQRCodeVersion(TQRCodeVersion value) { FFactory.SetQRCodeVersion(value); }
    double QuietZoneWidth() const { return FFactory.QuietZoneWidth; }
    void SetQuietZoneWidth(double value) { FFactory.SetQuietZoneWidth(value); }
    TRotateDegree Rotate() const { return FFactory.RotateDegree; }
    void SetRotate(TRotateDegree value) { FFactory.SetRotateDegree(value); }
    int SegmentsPerRow() const { return FFactory.SegmentsPerRow; }
    void SetSegmentsPerRow(int value) { FFactory.SetSegmentsPerRow(value); }
    TBarcodeSymbology Symbology() const { return FFactory.BarcodeSymbology; }
    void SetSymbology(TBarcodeSymbology value) { FFactory.SetBarcodeSymbology(value); }
    TTelepenEncoding TelepenEncoding() const { return FFactory.TelepenEncoding; }
    void SetTelepenEncoding(TTelepenEncoding value) { FFactory.SetTelepenEncoding(value); }
    const QString& Text() const { return FFactory.Text; }
    void SetText(const QString& value) { FFactory.SetText(value); }
    TTextAlignment TextAlignment() const { return FFactory.TextAlignment; }
    void SetTextAlignment(TTextAlignment value) { FFactory.SetTextAlignment(value); }
    quint32 TextForeColor() const { return FFactory.TextForeColor; }
    void SetTextForeColor(quint32 value) { FFactory.SetTextForeColor(value); }
    double TopMargin() const { return FFactory.TopMargin; }
    void SetTopMargin(double value) { FFactory.SetTopMargin(value); }
    TUpcESystem UpcESystem() const { return FFactory.UpcESystem; }
    void SetUpcESystem(TUpcESystem value) { FFactory.SetUpcESystem(value); }
    bool UseQuietZoneForText() const { return FFactory.UseQuietZoneForText; }
    void SetUseQuietZoneForText(bool value) { FFactory.SetUseQuietZoneForText(value); }
    TUspsFIMMode UspsFimPattern() const { return FFactory.UspsFIM; }
    void SetUspsFimPattern(TUspsFIMMode value) { FFactory.SetUspsFIM(value); }
    int UspsHorizontalBarsCount() const { return FFactory.UspsHorizontalBarsCount; }
    void SetUspsHorizontalBarsCount(int value) { FFactory.SetUspsHorizontalBarsCount(value); }
    double Width() const { return FFactory.Width; }
    void SetWidth(double value) { FFactory.SetWidth(value); }
    bool EncodeCtrlCode() const { return FFactory.EncodeCtrlCode; }
    void SetEncodeCtrlCode(bool value) { FFactory.SetEncodeCtrlCode(value); }
    bool EncodeCtrlText() const { return FFactory.EncodeCtrlText; }
    void SetEncodeCtrlText(bool value) { FFactory.SetEncodeCtrlText(value); }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value) { FAutoSize = value; }
    bool Monochrome() const { return FMonochrome; }
    void SetMonochrome(bool value) { FMonochrome = value; }
    TTiffCompression TiffCompression() const { return FTiffCompression; }
    void SetTiffCompression(TTiffCompression value) { FTiffCompression = value; }
    const QFont& CodeFont() const { return FFactory.CodeFont; }
    void SetCodeFont(const QFont& value) { FFactory.SetCodeFont(value); }
    const QFont& TextFont() const { return FFactory.TextFont; }
    void SetTextFont(const QFont& value) { FFactory.SetTextFont(value); }

    // Every published property by name, in the document text form ("qrlH", "True", "0.02",
    // "1,2,3,4" for Margin, "CodeFont.Name" / ".Size" / ".Style" for the fonts). Names ignore
    // case. SetPropertyText raises BarcodePropertyError for an unknown name, a value that
    // is not of the property's type, or a value the property rejects (its own message).
    static QStringList PublishedPropertyNames();
    QString GetPropertyText(const QString& name) const;
    void SetPropertyText(const QString& name, const QString& text);

    // Rebuilds the symbol when the option record is dirty.
    void UpdateBarcode();
    // Size of the built bars in inches; zero when there are none.
    TGPSizeF GetBarsSize();
    // Size in inches of the text (or of the encoder's text when empty) in the code font.
    QSizeF GetCodeFontSize(const QString& text = QString());
    bool CanHaveGuardBar() const;
    void ChangeBarcodeUnit(TBarcodeUnit from, TBarcodeUnit to) {
        FFactory.ChangeBarcodeUnit(from, to);
    }
    int GetQuietZones(int dir) const { return FFactory.GetQuietZones(dir); }
    QString GetValidSuppDigits(const QString& value) const {
        return FFactory.GetValidSuppDigits(value);
    }
    // Draws at `pos` (inches) within `area` (inches; zero = natural size).
    void PaintBarcodeTo(QPainter* painter, QPointF pos, QSizeF area, double pageScale = 1.0);

    // The five drawing forms; position and area in BarcodeUnit.
    void DrawOnCanvas(QPainter* painter);
    void DrawOnCanvas(QPainter* painter, QPointF pos);
    void DrawOnCanvas(QPainter* painter, QPointF pos, QSizeF area);
    void DrawOnCanvas(QPainter* painter, QPointF pos, double scale);
    void DrawOnCanvas(QPainter* painter, QPointF pos, QSizeF area, double scale);
    // Outer box that DrawOnCanvas fills, in inches (border included, rotation applied).
    QSizeF GetDrawingSize(QSizeF area = QSizeF(0, 0));
    // The outer box grown by the text drawn below the bars (which the box leaves out, since
    // the barcode element reserves that room itself): everything DrawOnCanvas paints.
    QSizeF GetFullDrawingSize();
    // DrawOnCanvas at `pos` (BarcodeUnit) moved so that everything, the text below the bars
    // included, lies inside GetFullDrawingSize from `pos` for every rotation.
    void DrawWhole(QPainter* painter, QPointF pos, double scale = 1.0);

    // The data check of the data (Code when empty): the reason the symbology refuses it, or
    // empty when it is accepted (see TBarcodeFactory::CodeProblem). Sets PaintErrorSign when
    // refused and clears it when accepted.
    QString CodeProblem(const QString& code = QString());
    // CodeProblem is empty; sets PaintErrorSign to the negation.
    bool IsCodeValid(const QString& code = QString());

private:
    void DrawFull(QPainter* painter, QPointF pos, QSizeF area, double pageScale);

    TBarcodeFactory FFactory;
    TBarcodePainter FPainter;
    bool FAutoSize = true;
    bool FMonochrome = false;
    TTiffCompression FTiffCompression = tcLZW;
};

} // namespace strellis::barcode
