#include "model/stream/barcode_stream.h"

#include "barcode/barcode_x.h"
#include "model/stream/stream_tables.h"

namespace strellis::stream {

namespace {

TPropertyTable MakeBarcodeComponentTable() {
    using namespace barcode;
    using X = TBarcodeX;
    using I = std::int64_t;
    TPropertyTable t;
    // Floating-point values are left out when 0 and strings when empty; Margin is not stored.
    TTableBuilder<X>(t)
        .Boolean(
            "AddChecksum", [](const X& x) { return x.AddChecksum(); },
            [](X& x, bool v) { x.SetAddChecksum(v); })
        .Boolean(
            "AntiAlias", [](const X& x) { return x.AntiAlias(); },
            [](X& x, bool v) { x.SetAntiAlias(v); })
        .Boolean(
            "AutoSize", [](const X& x) { return x.AutoSize(); },
            [](X& x, bool v) { x.SetAutoSize(v); })
        .Integer(
            "AztecCodeErrorCorrection", [](const X& x) { return x.AztecCodeErrorCorrection(); },
            [](X& x, I v) { x.SetAztecCodeErrorCorrection(int(v)); })
        .Enumeration(
            "AztecCodeFormat", EnumNames<TAztecCodeFormat>(),
            [](const X& x) { return x.AztecCodeFormat(); },
            [](X& x, I v) { x.SetAztecCodeFormat(TAztecCodeFormat(v)); })
        .Float(
            "AztecCodeModuleSize", [](const X& x) { return x.AztecCodeModuleSize(); },
            [](X& x, double v) { x.SetAztecCodeModuleSize(v); })
        .Integer(
            "AztecCodeRune", [](const X& x) { return x.AztecCodeRune(); },
            [](X& x, I v) { x.SetAztecCodeRune(int(v)); })
        .Integer(
            "BackColor", [](const X& x) { return x.BackColor(); },
            [](X& x, I v) { x.SetBackColor(quint32(v)); })
        .Enumeration(
            "BarcodeUnit", EnumNames<TBarcodeUnit>(), [](const X& x) { return x.BarcodeUnit(); },
            [](X& x, I v) { x.SetBarcodeUnit(TBarcodeUnit(v)); })
        .Integer(
            "BarColor", [](const X& x) { return x.BarColor(); },
            [](X& x, I v) { x.SetBarColor(quint32(v)); })
        .Float(
            "BarHeight", [](const X& x) { return x.BarHeight(); },
            [](X& x, double v) { x.SetBarHeight(v); })
        .Float(
            "BarRatio", [](const X& x) { return x.BarRatio(); },
            [](X& x, double v) { x.SetBarRatio(v); })
        .Float(
            "BarWidth", [](const X& x) { return x.BarWidth(); },
            [](X& x, double v) { x.SetBarWidth(v); })
        .Float(
            "BarWidthAdjustment", [](const X& x) { return x.BarWidthAdjustment(); },
            [](X& x, double v) { x.SetBarWidthAdjustment(v); })
        .Enumeration(
            "BearerBarStyle", EnumNames<TBearerBarStyle>(),
            [](const X& x) { return x.BearerBarStyle(); },
            [](X& x, I v) { x.SetBearerBarStyle(TBearerBarStyle(v)); })
        .Float(
            "BearerBarWidth", [](const X& x) { return x.BearerBarWidth(); },
            [](X& x, double v) { x.SetBearerBarWidth(v); })
        .Integer(
            "BorderColor", [](const X& x) { return x.BorderColor(); },
            [](X& x, I v) { x.SetBorderColor(quint32(v)); })
        .Float(
            "BorderWidth", [](const X& x) { return x.BorderWidth(); },
            [](X& x, double v) { x.SetBorderWidth(v); })
        .Float(
            "BottomMargin", [](const X& x) { return x.BottomMargin(); },
            [](X& x, double v) { x.SetBottomMargin(v); })
        .Enumeration(
            "CodabarStartChar", EnumNames<TCodabarStartStopChar>(),
            [](const X& x) { return x.CodabarStartChar(); },
            [](X& x, I v) { x.SetCodabarStartChar(TCodabarStartStopChar(v)); })
        .Enumeration(
            "CodabarStopChar", EnumNames<TCodabarStartStopChar>(),
            [](const X& x) { return x.CodabarStopChar(); },
            [](X& x, I v) { x.SetCodabarStopChar(TCodabarStartStopChar(v)); })
        .String(
            "Code", [](const X& x) { return x.Code(); },
            [](X& x, const QString& v) { x.SetCode(v); })
        .Enumeration(
            "Code128CharSet", EnumNames<TCode128CodeSet>(),
            [](const X& x) { return x.Code128CharSet(); },
            [](X& x, I v) { x.SetCode128CharSet(TCode128CodeSet(v)); })
        .Enumeration(
            "Code16kMode", EnumNames<TCode16kMode>(), [](const X& x) { return x.Code16kMode(); },
            [](X& x, I v) { x.SetCode16kMode(TCode16kMode(v)); })
        .Enumeration(
            "CodeAlignment", EnumNames<TTextAlignment>(),
            [](const X& x) { return x.CodeAlignment(); },
            [](X& x, I v) { x.SetCodeAlignment(TTextAlignment(v)); })
        .Enumeration(
            "DataMatrixEncoding", EnumNames<TDataMatrixEncoding>(),
            [](const X& x) { return x.DataMatrixEncoding(); },
            [](X& x, I v) { x.SetDataMatrixEncoding(TDataMatrixEncoding(v)); })
        .Enumeration(
            "DataMatrixFormat", EnumNames<TDataMatrixFormat>(),
            [](const X& x) { return x.DataMatrixFormat(); },
            [](X& x, I v) { x.SetDataMatrixFormat(TDataMatrixFormat(v)); })
        .Boolean(
            "DataMatrixGS1Mode", [](const X& x) { return x.DataMatrixGS1Mode(); },
            [](X& x, bool v) { x.SetDataMatrixGS1Mode(v); })
        .Float(
            "DataMatrixModuleSize", [](const X& x) { return x.DataMatrixModuleSize(); },
            [](X& x, double v) { x.SetDataMatrixModuleSize(v); })
        .Boolean(
            "DataMatrixProcessTilde", [](const X& x) { return x.DataMatrixProcessTilde(); },
            [](X& x, bool v) { x.SetDataMatrixProcessTilde(v); })
        .Boolean(
            "DisplayChecksum", [](const X& x) { return x.DisplayChecksum(); },
            [](X& x, bool v) { x.SetDisplayChecksum(v); })
        .Boolean(
            "DisplayCode", [](const X& x) { return x.DisplayCode(); },
            [](X& x, bool v) { x.SetDisplayCode(v); })
        .Boolean(
            "DisplayLightMarginIndicator",
            [](const X& x) { return x.DisplayLightMarginIndicator(); },
            [](X& x, bool v) { x.SetDisplayLightMarginIndicator(v); })
        .Boolean(
            "DisplayStartStopChar", [](const X& x) { return x.DisplayStartStopChar(); },
            [](X& x, bool v) { x.SetDisplayStartStopChar(v); })
        .Enumeration(
            "EanUpcSupplement", EnumNames<TSupplement>(),
            [](const X& x) { return x.EanUpcSupplement(); },
            [](X& x, I v) { x.SetEanUpcSupplement(TSupplement(v)); })
        .String(
            "EanUpcSupplementCode", [](const X& x) { return x.EanUpcSupplementCode(); },
            [](X& x, const QString& v) { x.SetEanUpcSupplementCode(v); })
        .Float(
            "EanUpcSupplementSeparation", [](const X& x) { return x.EanUpcSupplementSeparation(); },
            [](X& x, double v) { x.SetEanUpcSupplementSeparation(v); })
        .Float(
            "EanUpcSupplementTopMargin", [](const X& x) { return x.EanUpcSupplementTopMargin(); },
            [](X& x, double v) { x.SetEanUpcSupplementTopMargin(v); })
        .Boolean(
            "Extended", [](const X& x) { return x.Extended(); },
            [](X& x, bool v) { x.SetExtended(v); })
        .Integer(
            "ForeColor", [](const X& x) { return x.ForeColor(); },
            [](X& x, I v) { x.SetForeColor(quint32(v)); })
        .Boolean(
            "GuardBar", [](const X& x) { return x.GuardBar(); },
            [](X& x, bool v) { x.SetGuardBar(v); })
        .Float(
            "GuardBarHeight", [](const X& x) { return x.GuardBarHeight(); },
            [](X& x, double v) { x.SetGuardBarHeight(v); })
        .Float(
            "Height", [](const X& x) { return x.Height(); }, [](X& x, double v) { x.SetHeight(v); })
        .Boolean(
            "HibcFormatHumanReadableText",
            [](const X& x) { return x.HibcFormatHumanReadableText(); },
            [](X& x, bool v) { x.SetHibcFormatHumanReadableText(v); })
        .String(
            "HumanReadableText", [](const X& x) { return x.HumanReadableText(); },
            [](X& x, const QString& v) { x.SetHumanReadableText(v); })
        .Enumeration(
            "Isbt128DataStructure", EnumNames<TIsbt128DataStructure>(),
            [](const X& x) { return x.Isbt128DataStructure(); },
            [](X& x, I v) { x.SetIsbt128DataStructure(TIsbt128DataStructure(v)); })
        .Enumeration(
            "MaxiCodeMode", EnumNames<TMaxiCodeModes>(),
            [](const X& x) { return x.MaxiCodeMode(); },
            [](X& x, I v) { x.SetMaxiCodeMode(TMaxiCodeModes(v)); })
        .Boolean(
            "MaxiCodeProcessTilde", [](const X& x) { return x.MaxiCodeProcessTilde(); },
            [](X& x, bool v) { x.SetMaxiCodeProcessTilde(v); })
        .Integer(
            "MaxiCodeSymbolCount", [](const X& x) { return x.MaxiCodeSymbolCount(); },
            [](X& x, I v) { x.SetMaxiCodeSymbolCount(int(v)); })
        .Integer(
            "MaxiCodeSymbolIndex", [](const X& x) { return x.MaxiCodeSymbolIndex(); },
            [](X& x, I v) { x.SetMaxiCodeSymbolIndex(int(v)); })
        .String(
            "MaxiCodeServiceClass", [](const X& x) { return x.MaxiCodeServiceClass(); },
            [](X& x, const QString& v) { x.SetMaxiCodeServiceClass(v); })
        .String(
            "MaxiCodeCountryCode", [](const X& x) { return x.MaxiCodeCountryCode(); },
            [](X& x, const QString& v) { x.SetMaxiCodeCountryCode(v); })
        .String(
            "MaxiCodeZipCode", [](const X& x) { return x.MaxiCodeZipCode(); },
            [](X& x, const QString& v) { x.SetMaxiCodeZipCode(v); })
        .Enumeration(
            "MicroPdf417Version", EnumNames<TMicroPdf417Version>(),
            [](const X& x) { return x.MicroPdf417Version(); },
            [](X& x, I v) { x.SetMicroPdf417Version(TMicroPdf417Version(v)); })
        .Enumeration(
            "MicroQRCodeVersion", EnumNames<TMicroQRCodeVersion>(),
            [](const X& x) { return x.MicroQRCodeVersion(); },
            [](X& x, I v) { x.SetMicroQRCodeVersion(TMicroQRCodeVersion(v)); })
        .Boolean(
            "Monochrome", [](const X& x) { return x.Monochrome(); },
            [](X& x, bool v) { x.SetMonochrome(v); })
        .Enumeration(
            "MsiChecksum", EnumNames<TMsiChecksum>(), [](const X& x) { return x.MsiChecksum(); },
            [](X& x, I v) { x.SetMsiChecksum(TMsiChecksum(v)); })
        .Float(
            "Pdf417AspectRatio", [](const X& x) { return x.Pdf417AspectRatio(); },
            [](X& x, double v) { x.SetPdf417AspectRatio(v); })
        .String(
            "Pdf417ByteEncodingName", [](const X& x) { return x.Pdf417ByteEncodingName(); },
            [](X& x, const QString& v) { x.SetPdf417ByteEncodingName(v); })
        .Integer(
            "Pdf417Columns", [](const X& x) { return x.Pdf417Columns(); },
            [](X& x, I v) { x.SetPdf417Columns(int(v)); })
        .Enumeration(
            "Pdf417CompactionType", EnumNames<TPdf417CompactionType>(),
            [](const X& x) { return x.Pdf417CompactionType(); },
            [](X& x, I v) { x.SetPdf417CompactionType(TPdf417CompactionType(v)); })
        .Enumeration(
            "Pdf417ErrorCorrectionLevel", EnumNames<TPdf417ErrorCorrection>(),
            [](const X& x) { return x.Pdf417ErrorCorrectionLevel(); },
            [](X& x, I v) { x.SetPdf417ErrorCorrectionLevel(TPdf417ErrorCorrection(v)); })
        .String(
            "Pdf417FileId", [](const X& x) { return x.Pdf417FileId(); },
            [](X& x, const QString& v) { x.SetPdf417FileId(v); })
        .Boolean(
            "Pdf417Micro", [](const X& x) { return x.Pdf417Micro(); },
            [](X& x, bool v) { x.SetPdf417Micro(v); })
        .Integer(
            "Pdf417Rows", [](const X& x) { return x.Pdf417Rows(); },
            [](X& x, I v) { x.SetPdf417Rows(int(v)); })
        .Integer(
            "Pdf417SegmentCount", [](const X& x) { return x.Pdf417SegmentCount(); },
            [](X& x, I v) { x.SetPdf417SegmentCount(int(v)); })
        .Integer(
            "Pdf417SegmentIndex", [](const X& x) { return x.Pdf417SegmentIndex(); },
            [](X& x, I v) { x.SetPdf417SegmentIndex(int(v)); })
        .Boolean(
            "Pdf417Truncated", [](const X& x) { return x.Pdf417Truncated(); },
            [](X& x, bool v) { x.SetPdf417Truncated(v); })
        .Float(
            "PharmacodeBarsSpacing", [](const X& x) { return x.PharmacodeBarsSpacing(); },
            [](X& x, double v) { x.SetPharmacodeBarsSpacing(v); })
        .Float(
            "PharmacodeThickBarWidth", [](const X& x) { return x.PharmacodeThickBarWidth(); },
            [](X& x, double v) { x.SetPharmacodeThickBarWidth(v); })
        .Float(
            "PharmacodeThinBarWidth", [](const X& x) { return x.PharmacodeThinBarWidth(); },
            [](X& x, double v) { x.SetPharmacodeThinBarWidth(v); })
        .Boolean(
            "Postal4StateAddStartStopChar",
            [](const X& x) { return x.Postal4StateAddStartStopChar(); },
            [](X& x, bool v) { x.SetPostal4StateAddStartStopChar(v); })
        .String(
            "QRCodeByteEncodingName", [](const X& x) { return x.QRCodeByteEncodingName(); },
            [](X& x, const QString& v) { x.SetQRCodeByteEncodingName(v); })
        .Enumeration(
            "QRCodeEncoding", EnumNames<TQRCodeEncoding>(),
            [](const X& x) { return x.QRCodeEncoding(); },
            [](X& x, I v) { x.SetQRCodeEncoding(TQRCodeEncoding(v)); })
        .Enumeration(
            "QRCodeErrorCorrectionLevel", EnumNames<TQRCodeErrorCorrectionLevel>(),
            [](const X& x) { return x.QRCodeErrorCorrectionLevel(); },
            [](X& x, I v) { x.SetQRCodeErrorCorrectionLevel(TQRCodeErrorCorrectionLevel(v)); })
        .Float(
            "QRCodeModuleSize", [](const X& x) { return x.QRCodeModuleSize(); },
            [](X& x, double v) { x.SetQRCodeModuleSize(v); })
        .Enumeration(
            "QRCodeVersion", EnumNames<TQRCodeVersion>(),
            [](const X& x) { return x.QRCodeVersion(); },
            [](X& x, I v) { x.SetQRCodeVersion(TQRCodeVersion(v)); })
        .Float(
            "QuietZoneWidth", [](const X& x) { return x.QuietZoneWidth(); },
            [](X& x, double v) { x.SetQuietZoneWidth(v); })
        .Enumeration(
            "Rotate", EnumNames<TRotateDegree>(), [](const X& x) { return x.Rotate(); },
            [](X& x, I v) { x.SetRotate(TRotateDegree(v)); })
        .Integer(
            "SegmentsPerRow", [](const X& x) { return x.SegmentsPerRow(); },
            [](X& x, I v) { x.SetSegmentsPerRow(int(v)); })
        .Enumeration(
            "Symbology", EnumNames<TBarcodeSymbology>(), [](const X& x) { return x.Symbology(); },
            [](X& x, I v) { x.SetSymbology(TBarcodeSymbology(v)); })
        .Enumeration(
            "TelepenEncoding", EnumNames<TTelepenEncoding>(),
            [](const X& x) { return x.TelepenEncoding(); },
            [](X& x, I v) { x.SetTelepenEncoding(TTelepenEncoding(v)); })
        .String(
            "Text", [](const X& x) { return x.Text(); },
            [](X& x, const QString& v) { x.SetText(v); })
        .Enumeration(
            "TextAlignment", EnumNames<TTextAlignment>(),
            [](const X& x) { return x.TextAlignment(); },
            [](X& x, I v) { x.SetTextAlignment(TTextAlignment(v)); })
        .Integer(
            "TextForeColor", [](const X& x) { return x.TextForeColor(); },
            [](X& x, I v) { x.SetTextForeColor(quint32(v)); })
        .Enumeration(
            "TiffCompression", EnumNames<TTiffCompression>(),
            [](const X& x) { return x.TiffCompression(); },
            [](X& x, I v) { x.SetTiffCompression(TTiffCompression(v)); })
        .Float(
            "TopMargin", [](const X& x) { return x.TopMargin(); },
            [](X& x, double v) { x.SetTopMargin(v); })
        .Enumeration(
            "UpcESystem", EnumNames<TUpcESystem>(), [](const X& x) { return x.UpcESystem(); },
            [](X& x, I v) { x.SetUpcESystem(TUpcESystem(v)); })
        .Boolean(
            "UseQuietZoneForText", [](const X& x) { return x.UseQuietZoneForText(); },
            [](X& x, bool v) { x.SetUseQuietZoneForText(v); })
        .Enumeration(
            "UspsFimPattern", EnumNames<TUspsFIMMode>(),
            [](const X& x) { return x.UspsFimPattern(); },
            [](X& x, I v) { x.SetUspsFimPattern(TUspsFIMMode(v)); })
        .Integer(
            "UspsHorizontalBarsCount", [](const X& x) { return x.UspsHorizontalBarsCount(); },
            [](X& x, I v) { x.SetUspsHorizontalBarsCount(int(v)); })
        .Float(
            "Width", [](const X& x) { return x.Width(); }, [](X& x, double v) { x.SetWidth(v); })
        .ValueObject<QFont>(
            "CodeFont", FontTable(), [](const X& x) -> const QFont& { return x.CodeFont(); },
            [](X& x, const QFont& v) { x.SetCodeFont(v); })
        .ValueObject<QFont>(
            "TextFont", FontTable(), [](const X& x) -> const QFont& { return x.TextFont(); },
            [](X& x, const QFont& v) { x.SetTextFont(v); })
        .Boolean(
            "EncodeCtrlCode", [](const X& x) { return x.EncodeCtrlCode(); },
            [](X& x, bool v) { x.SetEncodeCtrlCode(v); })
        .Boolean(
            "EncodeCtrlText", [](const X& x) { return x.EncodeCtrlText(); },
            [](X& x, bool v) { x.SetEncodeCtrlText(v); });
    return t;
}

} // namespace

const TPropertyTable& BarcodeComponentTable() {
    static const TPropertyTable table = MakeBarcodeComponentTable();
    return table;
}

QByteArray BarcodeComponentStream(const barcode::TBarcodeX& component) {
    return WriteRecordStream(&component, BarcodeComponentTable(), QStringLiteral("TBarcodeX"));
}

void ReadBarcodeComponentStream(barcode::TBarcodeX& component, const QByteArray& bytes) {
    ReadRecordStream(bytes, &component, BarcodeComponentTable());
}

} // namespace strellis::stream
