#include "model/stream/element_properties.h"

#include "model/adv_grid.h"
#include "model/barcode_graph.h"
#include "model/gallery.h"
#include "model/image_graph.h"
#include "model/stream/stream_tables.h"
#include "model/text_graph.h"

namespace strellis::stream {

namespace {

using barcode::TBarcodeX;
using I = std::int64_t;

QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

const QStringList& DataTypeNames() {
    static const QStringList names = Names({"dtConstant", "dtDataTable", "dtScript"});
    return names;
}
const QStringList& AlignHNames() {
    static const QStringList names = Names({"TextAlignLeft", "TextAlignHCenter", "TextAlignRight"});
    return names;
}

// Builder of the barcode component's table over its getters and setters.
class TBarcodeTable {
public:
    explicit TBarcodeTable(TPropertyTable& t) : B(t) {}
    TBarcodeTable& Bool(const char* n, bool (TBarcodeX::*get)() const,
                        void (TBarcodeX::*set)(bool)) {
        B.Boolean(
            n, [get](const TBarcodeX& b) { return (b.*get)(); },
            [set](TBarcodeX& b, bool v) { (b.*set)(v); });
        return *this;
    }
    TBarcodeTable& Int(const char* n, int (TBarcodeX::*get)() const, void (TBarcodeX::*set)(int)) {
        B.Integer(
            n, [get](const TBarcodeX& b) { return (b.*get)(); },
            [set](TBarcodeX& b, I v) { (b.*set)(int(v)); });
        return *this;
    }
    TBarcodeTable& Argb(const char* n, quint32 (TBarcodeX::*get)() const,
                        void (TBarcodeX::*set)(quint32)) {
        B.Integer(
            n, [get](const TBarcodeX& b) { return (b.*get)(); },
            [set](TBarcodeX& b, I v) { (b.*set)(quint32(v)); });
        return *this;
    }
    TBarcodeTable& Dbl(const char* n, double (TBarcodeX::*get)() const,
                       void (TBarcodeX::*set)(double)) {
        B.Float(
            n, [get](const TBarcodeX& b) { return (b.*get)(); },
            [set](TBarcodeX& b, double v) { (b.*set)(v); });
        return *this;
    }
    TBarcodeTable& Str(const char* n, const QString& (TBarcodeX::*get)() const,
                       void (TBarcodeX::*set)(const QString&)) {
        B.String(
            n, [get](const TBarcodeX& b) { return (b.*get)(); },
            [set](TBarcodeX& b, const QString& v) { (b.*set)(v); });
        return *this;
    }
    template <class E>
    TBarcodeTable& Enum(const char* n, E (TBarcodeX::*get)() const, void (TBarcodeX::*set)(E)) {
        B.Enumeration(
            n, barcode::EnumNames<E>(), [get](const TBarcodeX& b) { return int((b.*get)()); },
            [set](TBarcodeX& b, I v) { (b.*set)(E(v)); });
        return *this;
    }
    TBarcodeTable& Font(const char* n, const QFont& (TBarcodeX::*get)() const,
                        void (TBarcodeX::*set)(const QFont&)) {
        B.ValueObject<QFont>(
            n, FontTable(), [get](const TBarcodeX& b) -> const QFont& { return (b.*get)(); },
            [set](TBarcodeX& b, const QFont& f) { (b.*set)(f); });
        return *this;
    }

private:
    TTableBuilder<TBarcodeX> B;
};

TPropertyTable MakeBarcodeXTable() {
    using X = TBarcodeX;
    TPropertyTable t;
    TBarcodeTable(t)
        .Bool("AddChecksum", &X::AddChecksum, &X::SetAddChecksum)
        .Bool("AntiAlias", &X::AntiAlias, &X::SetAntiAlias)
        .Bool("AutoSize", &X::AutoSize, &X::SetAutoSize)
        .Int("AztecCodeErrorCorrection", &X::AztecCodeErrorCorrection,
             &X::SetAztecCodeErrorCorrection)
        .Enum("AztecCodeFormat", &X::AztecCodeFormat, &X::SetAztecCodeFormat)
        .Dbl("AztecCodeModuleSize", &X::AztecCodeModuleSize, &X::SetAztecCodeModuleSize)
        .Int("AztecCodeRune", &X::AztecCodeRune, &X::SetAztecCodeRune)
        .Argb("BackColor", &X::BackColor, &X::SetBackColor)
        .Enum("BarcodeUnit", &X::BarcodeUnit, &X::SetBarcodeUnitDirect)
        .Argb("BarColor", &X::BarColor, &X::SetBarColor)
        .Dbl("BarHeight", &X::BarHeight, &X::SetBarHeight)
        .Dbl("BarRatio", &X::BarRatio, &X::SetBarRatio)
        .Dbl("BarWidth", &X::BarWidth, &X::SetBarWidth)
        .Dbl("BarWidthAdjustment", &X::BarWidthAdjustment, &X::SetBarWidthAdjustment)
        .Enum("BearerBarStyle", &X::BearerBarStyle, &X::SetBearerBarStyle)
        .Dbl("BearerBarWidth", &X::BearerBarWidth, &X::SetBearerBarWidth)
        .Argb("BorderColor", &X::BorderColor, &X::SetBorderColor)
        .Dbl("BorderWidth", &X::BorderWidth, &X::SetBorderWidth)
        .Dbl("BottomMargin", &X::BottomMargin, &X::SetBottomMargin)
        .Enum("CodabarStartChar", &X::CodabarStartChar, &X::SetCodabarStartChar)
        .Enum("CodabarStopChar", &X::CodabarStopChar, &X::SetCodabarStopChar)
        .Str("Code", &X::Code, &X::SetCode)
        .Enum("Code128CharSet", &X::Code128CharSet, &X::SetCode128CharSet)
        .Enum("Code16kMode", &X::Code16kMode, &X::SetCode16kMode)
        .Enum("CodeAlignment", &X::CodeAlignment, &X::SetCodeAlignment)
        .Enum("DataMatrixEncoding", &X::DataMatrixEncoding, &X::SetDataMatrixEncoding)
        .Enum("DataMatrixFormat", &X::DataMatrixFormat, &X::SetDataMatrixFormat)
        .Bool("DataMatrixGS1Mode", &X::DataMatrixGS1Mode, &X::SetDataMatrixGS1Mode)
        .Dbl("DataMatrixModuleSize", &X::DataMatrixModuleSize, &X::SetDataMatrixModuleSize)
        .Bool("DataMatrixProcessTilde", &X::DataMatrixProcessTilde, &X::SetDataMatrixProcessTilde)
        .Bool("DisplayChecksum", &X::DisplayChecksum, &X::SetDisplayChecksum)
        .Bool("DisplayCode", &X::DisplayCode, &X::SetDisplayCode)
        .Bool("DisplayLightMarginIndicator", &X::DisplayLightMarginIndicator,
              &X::SetDisplayLightMarginIndicator)
        .Bool("DisplayStartStopChar", &X::DisplayStartStopChar, &X::SetDisplayStartStopChar)
        .Enum("EanUpcSupplement", &X::EanUpcSupplement, &X::SetEanUpcSupplement)
        .Str("EanUpcSupplementCode", &X::EanUpcSupplementCode, &X::SetEanUpcSupplementCode)
        .Dbl("EanUpcSupplementSeparation", &X::EanUpcSupplementSeparation,
             &X::SetEanUpcSupplementSeparation)
        .Dbl("EanUpcSupplementTopMargin", &X::EanUpcSupplementTopMargin,
             &X::SetEanUpcSupplementTopMargin)
        .Bool("Extended", &X::Extended, &X::SetExtended)
        .Argb("ForeColor", &X::ForeColor, &X::SetForeColor)
        .Bool("GuardBar", &X::GuardBar, &X::SetGuardBar)
        .Dbl("GuardBarHeight", &X::GuardBarHeight, &X::SetGuardBarHeight)
        .Dbl("Height", &X::Height, &X::SetHeight)
        .Bool("HibcFormatHumanReadableText", &X::HibcFormatHumanReadableText,
              &X::SetHibcFormatHumanReadableText)
        .Str("HumanReadableText", &X::HumanReadableText, &X::SetHumanReadableText)
        .Enum("Isbt128DataStructure", &X::Isbt128DataStructure, &X::SetIsbt128DataStructure)
        .Enum("MaxiCodeMode", &X::MaxiCodeMode, &X::SetMaxiCodeMode)
        .Bool("MaxiCodeProcessTilde", &X::MaxiCodeProcessTilde, &X::SetMaxiCodeProcessTilde)
        .Int("MaxiCodeSymbolCount", &X::MaxiCodeSymbolCount, &X::SetMaxiCodeSymbolCount)
        .Int("MaxiCodeSymbolIndex", &X::MaxiCodeSymbolIndex, &X::SetMaxiCodeSymbolIndex)
        .Str("MaxiCodeServiceClass", &X::MaxiCodeServiceClass, &X::SetMaxiCodeServiceClass)
        .Str("MaxiCodeCountryCode", &X::MaxiCodeCountryCode, &X::SetMaxiCodeCountryCode)
        .Str("MaxiCodeZipCode", &X::MaxiCodeZipCode, &X::SetMaxiCodeZipCode)
        .Enum("MicroPdf417Version", &X::MicroPdf417Version, &X::SetMicroPdf417Version)
        .Enum("MicroQRCodeVersion", &X::MicroQRCodeVersion, &X::SetMicroQRCodeVersion)
        .Bool("Monochrome", &X::Monochrome, &X::SetMonochrome)
        .Enum("MsiChecksum", &X::MsiChecksum, &X::SetMsiChecksum)
        .Dbl("Pdf417AspectRatio", &X::Pdf417AspectRatio, &X::SetPdf417AspectRatio)
        .Str("Pdf417ByteEncodingName", &X::Pdf417ByteEncodingName, &X::SetPdf417ByteEncodingName)
        .Int("Pdf417Columns", &X::Pdf417Columns, &X::SetPdf417Columns)
        .Enum("Pdf417CompactionType", &X::Pdf417CompactionType, &X::SetPdf417CompactionType)
        .Enum("Pdf417ErrorCorrectionLevel", &X::Pdf417ErrorCorrectionLevel,
              &X::SetPdf417ErrorCorrectionLevel)
        .Str("Pdf417FileId", &X::Pdf417FileId, &X::SetPdf417FileId)
        .Bool("Pdf417Micro", &X::Pdf417Micro, &X::SetPdf417Micro)
        .Int("Pdf417Rows", &X::Pdf417Rows, &X::SetPdf417Rows)
        .Int("Pdf417SegmentCount", &X::Pdf417SegmentCount, &X::SetPdf417SegmentCount)
        .Int("Pdf417SegmentIndex", &X::Pdf417SegmentIndex, &X::SetPdf417SegmentIndex)
        .Bool("Pdf417Truncated", &X::Pdf417Truncated, &X::SetPdf417Truncated)
        .Dbl("PharmacodeBarsSpacing", &X::PharmacodeBarsSpacing, &X::SetPharmacodeBarsSpacing)
        .Dbl("PharmacodeThickBarWidth", &X::PharmacodeThickBarWidth, &X::SetPharmacodeThickBarWidth)
        .Dbl("PharmacodeThinBarWidth", &X::PharmacodeThinBarWidth, &X::SetPharmacodeThinBarWidth)
        .Bool("Postal4StateAddStartStopChar", &X::Postal4StateAddStartStopChar,
              &X::SetPostal4StateAddStartStopChar)
        .Str("QRCodeByteEncodingName", &X::QRCodeByteEncodingName, &X::SetQRCodeByteEncodingName)
        .Enum("QRCodeEncoding", &X::QRCodeEncoding, &X::SetQRCodeEncoding)
        .Enum("QRCodeErrorCorrectionLevel", &X::QRCodeErrorCorrectionLevel,
              &X::SetQRCodeErrorCorrectionLevel)
        .Dbl("QRCodeModuleSize", &X::QRCodeModuleSize, &X::SetQRCodeModuleSize)
        .Enum("QRCodeVersion", &X::QRCodeVersion, &X::SetQRCodeVersion)
        .Dbl("QuietZoneWidth", &X::QuietZoneWidth, &X::SetQuietZoneWidth)
        .Enum("Rotate", &X::Rotate, &X::SetRotate)
        .Int("SegmentsPerRow", &X::SegmentsPerRow, &X::SetSegmentsPerRow)
        .Enum("Symbology", &X::Symbology, &X::SetSymbology)
        .Enum("TelepenEncoding", &X::TelepenEncoding, &X::SetTelepenEncoding)
        .Str("Text", &X::Text, &X::SetText)
        .Enum("TextAlignment", &X::TextAlignment, &X::SetTextAlignment)
        .Argb("TextForeColor", &X::TextForeColor, &X::SetTextForeColor)
        .Enum("TiffCompression", &X::TiffCompression, &X::SetTiffCompression)
        .Dbl("TopMargin", &X::TopMargin, &X::SetTopMargin)
        .Enum("UpcESystem", &X::UpcESystem, &X::SetUpcESystem)
        .Bool("UseQuietZoneForText", &X::UseQuietZoneForText, &X::SetUseQuietZoneForText)
        .Enum("UspsFimPattern", &X::UspsFimPattern, &X::SetUspsFimPattern)
        .Int("UspsHorizontalBarsCount", &X::UspsHorizontalBarsCount, &X::SetUspsHorizontalBarsCount)
        .Dbl("Width", &X::Width, &X::SetWidth)
        .Font("CodeFont", &X::CodeFont, &X::SetCodeFont)
        .Font("TextFont", &X::TextFont, &X::SetTextFont)
        .Bool("EncodeCtrlCode", &X::EncodeCtrlCode, &X::SetEncodeCtrlCode)
        .Bool("EncodeCtrlText", &X::EncodeCtrlText, &X::SetEncodeCtrlText);
    return t;
}

TPropertyTable MakeDataElementTable() {
    TPropertyTable t(ElementTable());
    TTableBuilder<TGraph, TDataGraph>(t)
        .Enumeration(
            "DataType", DataTypeNames(), [](const TDataGraph& g) { return g.DataType(); },
            [](TDataGraph& g, I v) { g.SetDataType(TGraphDataType(v)); })
        .String(
            "DataValue", [](const TDataGraph& g) { return g.DataValue(); },
            [](TDataGraph& g, const QString& v) { g.SetDataValue(v); })
        .String(
            "DataExpression", [](const TDataGraph& g) { return g.DataExpression(); },
            [](TDataGraph& g, const QString& v) { g.SetDataExpression(v); });
    return t;
}

TPropertyTable MakeTextTable() {
    TPropertyTable t(DataElementTable());
    TTableBuilder<TGraph, TTextGraph>(t)
        .String(
            "TextFormat", [](const TTextGraph& g) { return g.TextFormat(); },
            [](TTextGraph& g, const QString& v) { g.SetTextFormat(v); })
        .Enumeration(
            "DrawStyle", Names({"ttParagraph", "ttStretch"}),
            [](const TTextGraph& g) { return g.DrawStyle(); },
            [](TTextGraph& g, I v) { g.SetDrawStyle(TTextType(v)); })
        .Object<QFont>("Font", FontTable(), [](TTextGraph& g) -> QFont& { return g.Font(); })
        .Boolean(
            "WordWrap", [](const TTextGraph& g) { return g.WordWrap(); },
            [](TTextGraph& g, bool v) { g.SetWordWrap(v); })
        .Enumeration(
            "TextAlignH", AlignHNames(), [](const TTextGraph& g) { return g.TextAlignH(); },
            [](TTextGraph& g, I v) { g.SetTextAlignH(TTextAlignH(v)); })
        .Enumeration(
            "TextAlignV", Names({"TextAlignTop", "TextAlignVCenter", "TextAlignBottom"}),
            [](const TTextGraph& g) { return g.TextAlignV(); },
            [](TTextGraph& g, I v) { g.SetTextAlignV(TTextAlignV(v)); })
        .Char(
            "PL_FontIndex", [](const TTextGraph& g) { return g.PL_FontIndex(); },
            [](TTextGraph& g, QChar v) { g.SetPL_FontIndex(v); })
        .Integer(
            "PL_FontScale", [](const TTextGraph& g) { return g.PL_FontScale(); },
            [](TTextGraph& g, I v) { g.SetPL_FontScale(int(v)); })
        .Boolean(
            "PL_FontReverse", [](const TTextGraph& g) { return g.PL_FontReverse(); },
            [](TTextGraph& g, bool v) { g.SetPL_FontReverse(v); });
    return t;
}

TPropertyTable MakeImageTable() {
    TPropertyTable t(DataElementTable());
    TTableBuilder<TGraph, TImageGraph>(t)
        .Boolean(
            "EmbedPicture", [](const TImageGraph& g) { return g.EmbedPicture(); },
            [](TImageGraph& g, bool v) { g.SetEmbedPicture(v); })
        .Boolean(
            "KeepAspectRatio", [](const TImageGraph& g) { return g.KeepAspectRatio(); },
            [](TImageGraph& g, bool v) { g.SetKeepAspectRatio(v); })
        .Boolean(
            "OriginalSize", [](const TImageGraph& g) { return g.OriginalSize(); },
            [](TImageGraph& g, bool v) { g.SetOriginalSize(v); })
        .Binary(
            "Picture", [](const TImageGraph& g) { return g.EmbedPicture(); },
            [](const TImageGraph& g) { return g.PictureBytes(); },
            [](TImageGraph& g, const QByteArray& bytes) { g.ReadEmbeddedPicture(bytes); });
    return t;
}

TPropertyTable MakeBarcodeTable() {
    TPropertyTable t(DataElementTable());
    TTableBuilder<TGraph, TBarcodeGraph>(t)
        .Enumeration(
            "SuppDataType", DataTypeNames(),
            [](const TBarcodeGraph& g) { return g.SuppDataType(); },
            [](TBarcodeGraph& g, I v) { g.SetSuppDataType(TGraphDataType(v)); })
        .String(
            "SuppDataValue", [](const TBarcodeGraph& g) { return g.SuppDataValue(); },
            [](TBarcodeGraph& g, const QString& v) { g.SetSuppDataValue(v); })
        .String(
            "SuppDataExpression", [](const TBarcodeGraph& g) { return g.SuppDataExpression(); },
            [](TBarcodeGraph& g, const QString& v) { g.SetSuppDataExpression(v); })
        .Enumeration(
            "BarcodeAlign", AlignHNames(), [](const TBarcodeGraph& g) { return g.BarcodeAlign(); },
            [](TBarcodeGraph& g, I v) { g.SetBarcodeAlign(TTextAlignH(v)); })
        .Binary(
            "BarcodeX", [](const TBarcodeGraph&) { return true; },
            [](const TBarcodeGraph& g) {
                return WriteRecordStream(&g.BarCode(), BarcodeXTable(),
                                         QStringLiteral("TBarcodeX"));
            },
            [](TBarcodeGraph& g, const QByteArray& bytes) {
                ReadRecordStream(bytes, &g.BarCode(), BarcodeXTable());
            });
    return t;
}

TPropertyTable MakeGridTable() {
    TPropertyTable t(ElementTable());
    TTableBuilder<TGraph, TAdvGrid>(t)
        .Integer(
            "Rows", [](const TAdvGrid& g) { return g.Rows(); },
            [](TAdvGrid& g, I v) { g.SetRowsDirect(int(v)); })
        .Integer(
            "Cols", [](const TAdvGrid& g) { return g.Cols(); },
            [](TAdvGrid& g, I v) { g.SetColsDirect(int(v)); })
        .Boolean(
            "LeftBorder", [](const TAdvGrid& g) { return g.LeftBorder(); },
            [](TAdvGrid& g, bool v) { g.SetLeftBorder(v); })
        .Boolean(
            "TopBorder", [](const TAdvGrid& g) { return g.TopBorder(); },
            [](TAdvGrid& g, bool v) { g.SetTopBorder(v); })
        .Boolean(
            "RightBorder", [](const TAdvGrid& g) { return g.RightBorder(); },
            [](TAdvGrid& g, bool v) { g.SetRightBorder(v); })
        .Boolean(
            "BottomBorder", [](const TAdvGrid& g) { return g.BottomBorder(); },
            [](TAdvGrid& g, bool v) { g.SetBottomBorder(v); });
    return t;
}

} // namespace

const TPropertyTable& BarcodeXTable() {
    static const TPropertyTable table = MakeBarcodeXTable();
    return table;
}

const TPropertyTable& DataElementTable() {
    static const TPropertyTable table = MakeDataElementTable();
    return table;
}

void RegisterElementStreamTables() {
    static const TPropertyTable text = MakeTextTable();
    static const TPropertyTable image = MakeImageTable();
    static const TPropertyTable barcodeGraph = MakeBarcodeTable();
    static const TPropertyTable grid = MakeGridTable();
    RegisterElementTable(QStringLiteral("TTextGraph"), &text);
    RegisterElementTable(QStringLiteral("TImageGraph"), &image);
    RegisterElementTable(QStringLiteral("TBarcodeGraph"), &barcodeGraph);
    RegisterElementTable(QStringLiteral("TAdvGrid"), &grid);
}

namespace {
// Tables are in place before any element is written, even one never created by class name.
const bool kTablesRegistered = (RegisterElementStreamTables(), true);
} // namespace

} // namespace strellis::stream

namespace strellis {

void RegisterElementClasses() {
    RegisterGalleryClasses();
    stream::RegisterElementStreamTables();
}

} // namespace strellis
