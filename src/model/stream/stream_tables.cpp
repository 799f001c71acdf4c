#include "model/stream/stream_tables.h"

#include "barcode/barcode_defines.h"
#include "model/document.h"
#include "model/graph.h"
#include "model/regular_polygon.h"
#include "model/stream/stream_error.h"
#include "layout/page_options.h"

#include <QFont>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace strellis::stream {

namespace {

QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

// Delphi font pitch and quality values.
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality {
    fqDefault,
    fqDraft,
    fqProof,
    fqNonAntialiased,
    fqAntialiased,
    fqClearType,
    fqClearTypeNatural
};
constexpr std::int32_t kDefaultCharset = 1;
constexpr std::int32_t kClWindowText = std::int32_t(0xFF000008u);

void PutLE32(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.append(char(value >> (8 * i)));
}
void PutLE16(QByteArray& out, std::uint16_t value) {
    out.append(char(value));
    out.append(char(value >> 8));
}

} // namespace

int FontHeight(const QFont& font) {
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    if (font.pointSizeF() > 0)
        return -int(std::lround(font.pointSizeF() * 96.0 / 72.0));
    return 0;
}

namespace {

// Sets the size from a stored height. The point size is whole, as a height of -13 stands
// for 10 points; sizes are kept within what can be drawn.
void SetFontHeight(QFont& font, std::int64_t height) {
    if (height == 0)
        return;
    const double pixels = std::fabs(double(height));
    const int points = int(std::clamp(std::lround(pixels * 72.0 / 96.0), 1L, 10000L));
    font.setPointSize(points);
}

std::uint32_t FontStyleBits(const QFont& font) {
    std::uint32_t bits = 0;
    if (font.bold())
        bits |= 1u << 0;
    if (font.italic())
        bits |= 1u << 1;
    if (font.underline())
        bits |= 1u << 2;
    if (font.strikeOut())
        bits |= 1u << 3;
    return bits;
}

void SetFontStyleBits(QFont& font, std::uint32_t bits) {
    font.setBold(bits & (1u << 0));
    font.setItalic(bits & (1u << 1));
    font.setUnderline(bits & (1u << 2));
    font.setStrikeOut(bits & (1u << 3));
}

int FontQuality(const QFont& font) {
    if (font.styleStrategy() & QFont::NoAntialias)
        return fqNonAntialiased;
    if (font.styleStrategy() & QFont::PreferAntialias)
        return fqAntialiased;
    return fqDefault;
}

void SetFontQuality(QFont& font, std::int64_t quality) {
    switch (quality) {
    case fqNonAntialiased:
        font.setStyleStrategy(QFont::NoAntialias);
        break;
    case fqAntialiased:
    case fqClearType:
    case fqClearTypeNatural:
        font.setStyleStrategy(QFont::PreferAntialias);
        break;
    default:
        font.setStyleStrategy(QFont::PreferDefault);
    }
}

TPropertyTable MakeFontTable() {
    TPropertyTable t;
    // Character set, colour and orientation have no place in a QFont: the defaults are
    // written and stored values are accepted and dropped.
    TTableBuilder<QFont>(t)
        .Charset(
            "Charset", [](const QFont&) { return kDefaultCharset; }, [](QFont&, auto) {})
        .Color(
            "Color", [](const QFont&) { return kClWindowText; }, [](QFont&, auto) {})
        .Integer(
            "Height", [](const QFont& f) { return FontHeight(f); },
            [](QFont& f, std::int64_t v) { SetFontHeight(f, v); })
        .String(
            "Name", [](const QFont& f) { return f.family(); },
            [](QFont& f, const QString& v) {
                if (!v.isEmpty())
                    f.setFamily(v);
            })
        .Integer(
            "Orientation", [](const QFont&) { return 0; }, [](QFont&, auto) {}, 0)
        .Enumeration(
            "Pitch", Names({"fpDefault", "fpVariable", "fpFixed"}),
            [](const QFont& f) { return f.fixedPitch() ? fpFixed : fpDefault; },
            [](QFont& f, std::int64_t v) { f.setFixedPitch(v == fpFixed); }, fpDefault)
        .Set(
            "Style", Names({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}),
            [](const QFont& f) { return FontStyleBits(f); },
            [](QFont& f, std::uint32_t v) { SetFontStyleBits(f, v); })
        .Enumeration(
            "Quality",
            Names({"fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased",
                   "fqClearType", "fqClearTypeNatural"}),
            [](const QFont& f) { return FontQuality(f); },
            [](QFont& f, std::int64_t v) { SetFontQuality(f, v); }, fqDefault);
    return t;
}

TPropertyTable MakeTextureTable() {
    TPropertyTable t;
    TTableBuilder<QImage>(t).Binary(
        "Data", [](const QImage& image) { return !image.isNull(); },
        [](const QImage& image) { return TextureData(image); },
        [](QImage& image, const QByteArray& bytes) { image = TextureFromData(bytes); });
    return t;
}

QStringList FillPatternNames() {
    QStringList names;
    for (int i = 0; i < FillPatternCount; ++i)
        names << FillPatternName(i);
    return names;
}

TPropertyTable MakeFillTable() {
    TPropertyTable t;
    TTableBuilder<TFillStyle>(t)
        .Color(
            "Color", [](const TFillStyle& f) { return f.Color; },
            [](TFillStyle& f, std::int64_t v) { f.Color = std::uint32_t(v); })
        .Integer(
            "Alpha", [](const TFillStyle& f) { return f.Alpha; },
            [](TFillStyle& f, std::int64_t v) { f.Alpha = std::uint8_t(v); })
        .Enumeration(
            "Style", Names({"FillSolid", "FillPattern", "FillGradient"}),
            [](const TFillStyle& f) { return f.Style; },
            [](TFillStyle& f, std::int64_t v) { f.Style = TFillStyleType(v); })
        .Enumeration(
            "Pattern", FillPatternNames(), [](const TFillStyle& f) { return f.Pattern; },
            [](TFillStyle& f, std::int64_t v) { f.Pattern = TFillPatternType(v); })
        .Integer(
            "PatternColor", [](const TFillStyle& f) { return f.PatternColor; },
            [](TFillStyle& f, std::int64_t v) { f.PatternColor = std::uint32_t(v); })
        .Integer(
            "GradientColor", [](const TFillStyle& f) { return f.GradientColor; },
            [](TFillStyle& f, std::int64_t v) { f.GradientColor = std::uint32_t(v); })
        .Float(
            "GradientAngle", [](const TFillStyle& f) { return f.GradientAngle; },
            [](TFillStyle& f, double v) { f.GradientAngle = v; })
        .Object<QImage>("Texture", TextureTable(),
                        [](TFillStyle& f) -> QImage& { return f.Texture; });
    return t;
}

TPropertyTable MakeBorderTable() {
    TPropertyTable t;
    TTableBuilder<TBorderStyle>(t)
        .Enumeration(
            "Cap", Names({"CapFlat", "CapRound", "CapSquare", "CapTriangle"}),
            [](const TBorderStyle& b) { return b.Cap; },
            [](TBorderStyle& b, std::int64_t v) { b.Cap = TLineCapType(v); })
        .Color(
            "Color", [](const TBorderStyle& b) { return b.Color; },
            [](TBorderStyle& b, std::int64_t v) { b.Color = std::uint32_t(v); })
        .Integer(
            "Alpha", [](const TBorderStyle& b) { return b.Alpha; },
            [](TBorderStyle& b, std::int64_t v) { b.Alpha = std::uint8_t(v); })
        .Enumeration(
            "Pattern",
            Names({"DashStyleSolid", "DashStyleDash", "DashStyleDot", "DashStyleDashDot",
                   "DashStyleDashDotDot", "DashStyleCustom"}),
            [](const TBorderStyle& b) { return b.Pattern; },
            [](TBorderStyle& b, std::int64_t v) { b.Pattern = TDashStyle(v); })
        .Float(
            "Width", [](const TBorderStyle& b) { return b.Width; },
            [](TBorderStyle& b, double v) { b.Width = v; });
    return t;
}

TPropertyTable MakeHandleTable() {
    TPropertyTable t;
    QStringList kinds;
    for (int k = pkLeft; k <= pkCtrlHandle; ++k)
        kinds << HandleKindName(THandleKind(k));
    TTableBuilder<TCtrlHandle>(t)
        .Float(
            "X", [](const TCtrlHandle& h) { return h.X; },
            [](TCtrlHandle& h, double v) { h.X = v; })
        .Float(
            "Y", [](const TCtrlHandle& h) { return h.Y; },
            [](TCtrlHandle& h, double v) { h.Y = v; })
        .String(
            "Name", [](const TCtrlHandle& h) { return h.Name; },
            [](TCtrlHandle& h, const QString& v) { h.Name = v; })
        .Enumeration(
            "Align",
            Names({"paScale", "paLeft", "paTop", "paRight", "paBottom", "paLeftTop", "paLeftBottom",
                   "paRightTop", "paRightBottom", "paNone"}),
            [](const TCtrlHandle& h) { return h.Align; },
            [](TCtrlHandle& h, std::int64_t v) { h.Align = THandleAlgin(v); })
        .Enumeration(
            "Kind", kinds, [](const TCtrlHandle& h) { return h.Kind; },
            [](TCtrlHandle& h, std::int64_t v) { h.Kind = THandleKind(v); })
        .Set(
            "Style", Names({"psConnect"}), [](const TCtrlHandle& h) { return h.Style.Bits(); },
            [](TCtrlHandle& h, std::uint32_t v) { h.Style = THandleStyles::FromBits(v); })
        .Enumeration(
            "MoveStyle", Names({"msFree", "msVertical", "msHorizontal", "msEllipse"}),
            [](const TCtrlHandle& h) { return h.MoveStyle; },
            [](TCtrlHandle& h, std::int64_t v) { h.MoveStyle = THandleMoveStyle(v); })
        .Boolean(
            "Enabled", [](const TCtrlHandle& h) { return h.Enabled; },
            [](TCtrlHandle& h, bool v) { h.Enabled = v; })
        .String(
            "CenterHandleName", [](const TCtrlHandle& h) { return h.CenterHandleName(); },
            [](TCtrlHandle& h, const QString& v) { h.SetCenterHandleName(v); })
        .String(
            "ConnectedCtrlHandlesList",
            [](const TCtrlHandle& h) { return h.ConnectedCtrlHandlesList(); },
            [](TCtrlHandle& h, const QString& v) { h.SetConnectedCtrlHandlesList(v); });
    return t;
}

TPropertyTable MakeElementTable() {
    TPropertyTable t;
    TTableBuilder<TGraph>(t)
        .Enumeration(
            "Align", Names({"salScale", "salLeft", "salRight", "salTop", "salBottom"}),
            [](const TGraph& g) { return g.Align(); },
            [](TGraph& g, std::int64_t v) { g.SetAlign(TGraphAlign(v)); })
        .String(
            "GraphName", [](const TGraph& g) { return g.GraphName(); },
            [](TGraph& g, const QString& v) { g.SetGraphName(v); })
        .Boolean(
            "Grouped", [](const TGraph& g) { return g.Grouped(); },
            [](TGraph& g, bool v) { g.SetGrouped(v); })
        .Boolean(
            "Locked", [](const TGraph& g) { return g.Locked(); },
            [](TGraph& g, bool v) { g.SetLocked(v); })
        .Object<TFillStyle>("Fill", FillTable(), [](TGraph& g) -> TFillStyle& { return g.Fill(); })
        .Object<TBorderStyle>("Border", BorderTable(),
                              [](TGraph& g) -> TBorderStyle& { return g.Border(); })
        .Collection<TCtrlHandle>(
            "CtrlHandles", HandleTable(), [](const TGraph& g) { return g.CtrlHandles().Count(); },
            [](const TGraph& g, int i) { return g.CtrlHandles().Items(i); },
            [](TGraph& g) { g.CtrlHandles().Clear(); },
            [](TGraph& g) { return g.CtrlHandles().Add(); })
        // The angle is a 16-bit unsigned value; a stored 360 or more stays as read.
        .Integer(
            "Angle", [](const TGraph& g) { return g.Angle(); },
            [](TGraph& g, std::int64_t v) { g.SetAngle(int(std::uint16_t(v))); })
        .Float(
            "Left", [](const TGraph& g) { return g.Left(); },
            [](TGraph& g, double v) { g.SetLeft(v); })
        .Float(
            "Top", [](const TGraph& g) { return g.Top(); },
            [](TGraph& g, double v) { g.SetTop(v); })
        .Float(
            "Width", [](const TGraph& g) { return g.Width(); },
            [](TGraph& g, double v) { g.SetWidth(v); })
        .Float(
            "Height", [](const TGraph& g) { return g.Height(); },
            [](TGraph& g, double v) { g.SetHeight(v); })
        .Integer(
            "Data", [](const TGraph& g) { return g.Data(); },
            [](TGraph& g, std::int64_t v) { g.SetData(std::uint32_t(v)); })
        .Set(
            "DesignState",
            Names({"dsFocused", "dsSelected", "dsCaptureMouse", "dsLeftButtonDown",
                   "dsRightButtonDown", "dsDesignMode", "dsCanResize", "dsCanRotate",
                   "dsCanEditSegment", "dsUndoStream"}),
            [](const TGraph& g) { return g.DesignState().Bits(); },
            [](TGraph& g, std::uint32_t v) { g.SetDesignState(TDesignStates::FromBits(v)); })
        .Enumeration(
            "EditMode", Names({"emResize", "emRotate", "emSegment", "emResizeAndRotate"}),
            [](const TGraph& g) { return g.EditMode(); },
            [](TGraph& g, std::int64_t v) { g.SetEditMode(TGraphEditMode(v)); });
    return t;
}

TPropertyTable MakeRegularPolygonTable() {
    TPropertyTable t(ElementTable());
    TTableBuilder<TGraph, TRegularPolygon>(t)
        .Integer(
            "Vertices", [](const TRegularPolygon& g) { return g.Vertices(); },
            [](TRegularPolygon& g, std::int64_t v) { g.SetVertices(int(v)); })
        .Float(
            "Radius", [](const TRegularPolygon& g) { return g.Radius(); },
            [](TRegularPolygon& g, double v) { g.SetRadius(float(v)); });
    return t;
}

TPropertyTable MakePageOptionsTable() {
    using P = TPageOptions;
    using I = std::int64_t;
    TPropertyTable t;
    TTableBuilder<P>(t)
        .String(
            "TemplateCategory", [](const P& p) { return p.TemplateCategory(); },
            [](P& p, const QString& v) { p.SetTemplateCategory(v); })
        .String(
            "TemplateName", [](const P& p) { return p.TemplateName(); },
            [](P& p, const QString& v) { p.SetTemplateName(v); })
        .Integer(
            "OutputCopies", [](const P& p) { return p.OutputCopies(); },
            [](P& p, I v) { p.SetOutputCopies(int(v)); })
        .Integer(
            "PrintRangeFrom", [](const P& p) { return p.PrintRangeFrom(); },
            [](P& p, I v) { p.SetPrintRangeFrom(int(v)); })
        .Integer(
            "PrintRangeTo", [](const P& p) { return p.PrintRangeTo(); },
            [](P& p, I v) { p.SetPrintRangeTo(int(v)); })
        .Integer(
            "LabelCount", [](const P& p) { return p.LabelCount(); },
            [](P& p, I v) { p.SetLabelCount(int(v)); })
        .String(
            "CurPrinterName", [](const P& p) { return p.CurPrinterName(); },
            [](P& p, const QString& v) { p.SetCurPrinterName(v); })
        .Boolean(
            "CustomPaper", [](const P& p) { return p.CustomPaper(); },
            [](P& p, bool v) { p.SetCustomPaper(v); })
        .String(
            "PaperName", [](const P& p) { return p.PaperName(); },
            [](P& p, const QString& v) { p.SetPaperName(v); })
        .Integer(
            "PaperType", [](const P& p) { return p.PaperType(); },
            [](P& p, I v) { p.SetPaperType(std::uint16_t(v)); })
        .Enumeration(
            "Orientation", Names({"poPortrait", "poLandscape"}),
            [](const P& p) { return p.Orientation(); },
            [](P& p, I v) { p.SetOrientation(TPrinterOrientation(v)); })
        .Float(
            "PaperWidth", [](const P& p) { return p.PaperWidth(); },
            [](P& p, double v) { p.SetPaperWidth(v); })
        .Float(
            "PaperHeight", [](const P& p) { return p.PaperHeight(); },
            [](P& p, double v) { p.SetPaperHeight(v); })
        .Float(
            "MarginLeft", [](const P& p) { return p.MarginLeft(); },
            [](P& p, double v) { p.SetMarginLeft(v); })
        .Float(
            "MarginRight", [](const P& p) { return p.MarginRight(); },
            [](P& p, double v) { p.SetMarginRight(v); })
        .Float(
            "MarginTop", [](const P& p) { return p.MarginTop(); },
            [](P& p, double v) { p.SetMarginTop(v); })
        .Float(
            "MarginBottom", [](const P& p) { return p.MarginBottom(); },
            [](P& p, double v) { p.SetMarginBottom(v); })
        .Float(
            "HorizGap", [](const P& p) { return p.HorizGap(); },
            [](P& p, double v) { p.SetHorizGap(v); })
        .Float(
            "VertGap", [](const P& p) { return p.VertGap(); },
            [](P& p, double v) { p.SetVertGap(v); })
        .Boolean(
            "PrintPageHeader", [](const P& p) { return p.PrintPageHeader(); },
            [](P& p, bool v) { p.SetPrintPageHeader(v); })
        .String(
            "PageHeader", [](const P& p) { return p.PageHeader(); },
            [](P& p, const QString& v) { p.SetPageHeader(v); })
        .ValueObject<QFont>(
            "PageHeaderFont", FontTable(),
            [](const P& p) -> const QFont& { return p.PageHeaderFont(); },
            [](P& p, const QFont& v) { p.SetPageHeaderFont(v); })
        .Boolean(
            "PrintPageFooter", [](const P& p) { return p.PrintPageFooter(); },
            [](P& p, bool v) { p.SetPrintPageFooter(v); })
        .String(
            "PageFooter", [](const P& p) { return p.PageFooter(); },
            [](P& p, const QString& v) { p.SetPageFooter(v); })
        .ValueObject<QFont>(
            "PageFooterFont", FontTable(),
            [](const P& p) -> const QFont& { return p.PageFooterFont(); },
            [](P& p, const QFont& v) { p.SetPageFooterFont(v); })
        .Boolean(
            "AutoCalcLayout", [](const P& p) { return p.AutoCalcLayout(); },
            [](P& p, bool v) { p.SetAutoCalcLayout(v); })
        .Enumeration(
            "OutputOrder",
            Names({"ooHLT", "ooHLB", "ooHRT", "ooHRB", "ooVLT", "ooVLB", "ooVRT", "ooVRB"}),
            [](const P& p) { return p.OutputOrder(); },
            [](P& p, I v) { p.SetOutputOrder(TOutputOrder(v)); })
        .Integer(
            "Rows", [](const P& p) { return p.Rows(); }, [](P& p, I v) { p.SetRows(int(v)); })
        .Integer(
            "Cols", [](const P& p) { return p.Cols(); }, [](P& p, I v) { p.SetCols(int(v)); })
        .Enumeration(
            "LabelShape", Names({"lsRectangle", "lsRoundRect", "lsEllipse", "lsDisc"}),
            [](const P& p) { return p.LabelShape(); },
            [](P& p, I v) { p.SetLabelShape(TLabelShape(v)); })
        .Float(
            "LabelWidth", [](const P& p) { return p.LabelWidth(); },
            [](P& p, double v) { p.SetLabelWidth(v); })
        .Float(
            "LabelHeight", [](const P& p) { return p.LabelHeight(); },
            [](P& p, double v) { p.SetLabelHeight(v); })
        .Float(
            "LabelCornerRadius", [](const P& p) { return p.LabelCornerRadius(); },
            [](P& p, double v) { p.SetLabelCornerRadius(v); })
        .Float(
            "LabelHoleDiameter", [](const P& p) { return p.LabelHoleDiameter(); },
            [](P& p, double v) { p.SetLabelHoleDiameter(v); })
        .Boolean(
            "Modified", [](const P& p) { return p.Modified(); },
            [](P& p, bool v) { p.SetModified(v); })
        .Enumeration(
            "UnitType", Names({"Inch", "Millimeter", "Centimeter", "Pt", "Pixel"}),
            [](const P& p) { return p.UnitType(); }, [](P& p, I v) { p.SetUnitType(TUnitType(v)); })
        .Boolean(
            "PrintCropMark", [](const P& p) { return p.PrintCropMark(); },
            [](P& p, bool v) { p.SetPrintCropMark(v); })
        .Boolean(
            "PrintLabelOutline", [](const P& p) { return p.PrintLabelOutline(); },
            [](P& p, bool v) { p.SetPrintLabelOutline(v); })
        .Boolean(
            "PrintLabelFillColor", [](const P& p) { return p.PrintLabelFillColor(); },
            [](P& p, bool v) { p.SetPrintLabelFillColor(v); })
        .Boolean(
            "IsPaperRoll", [](const P& p) { return p.IsPaperRoll(); },
            [](P& p, bool v) { p.SetIsPaperRoll(v); });
    return t;
}

TPropertyTable MakeDocumentTable() {
    using D = TDocument;
    using I = std::int64_t;
    QStringList symbologies;
    for (int i = 0; i < barcode::kSymbologyCount; ++i)
        symbologies << barcode::SymbologyName(barcode::TBarcodeSymbology(i));
    TPropertyTable t;
    TTableBuilder<D>(t)
        .Integer(
            "PL_DPI", [](const D& d) { return d.PL_DPI; }, [](D& d, I v) { d.PL_DPI = int(v); })
        .Enumeration(
            "PL_PrintLanguage", Names({"plSpool", "plXML", "plEPL", "plZPL", "plTSPL"}),
            [](const D& d) { return d.PL_PrintLanguage; },
            [](D& d, I v) { d.PL_PrintLanguage = TPrintLanguage(v); })
        // Converts what the document holds at that moment, then stores the unit.
        .Enumeration(
            "UnitType", Names({"Inch", "Millimeter", "Centimeter", "Pt", "Pixel"}),
            [](const D& d) { return d.UnitType(); }, [](D& d, I v) { d.SetUnitType(TUnitType(v)); })
        .Object<TPageOptions>("PageOptions", PageOptionsTable(),
                              [](D& d) -> TPageOptions& { return *d.PageOptions(); })
        .Enumeration(
            "NewBarcodeSymbology", symbologies, [](const D& d) { return d.NewBarcodeSymbology; },
            [](D& d, I v) { d.NewBarcodeSymbology = barcode::TBarcodeSymbology(v); });
    return t;
}

QHash<QString, const TPropertyTable*>& ElementTables() {
    static QHash<QString, const TPropertyTable*> tables = [] {
        QHash<QString, const TPropertyTable*> map;
        static const TPropertyTable regularPolygon = MakeRegularPolygonTable();
        map.insert(QStringLiteral("tregularpolygon"), &regularPolygon);
        return map;
    }();
    return tables;
}

} // namespace

const TPropertyTable& DocumentTable() {
    static const TPropertyTable table = MakeDocumentTable();
    return table;
}

const TPropertyTable& PageOptionsTable() {
    static const TPropertyTable table = MakePageOptionsTable();
    return table;
}

const TPropertyTable& FontTable() {
    static const TPropertyTable table = MakeFontTable();
    return table;
}

const TPropertyTable& FillTable() {
    static const TPropertyTable table = MakeFillTable();
    return table;
}

const TPropertyTable& BorderTable() {
    static const TPropertyTable table = MakeBorderTable();
    return table;
}

const TPropertyTable& TextureTable() {
    static const TPropertyTable table = MakeTextureTable();
    return table;
}

const TPropertyTable& HandleTable() {
    static const TPropertyTable table = MakeHandleTable();
    return table;
}

const TPropertyTable& ElementTable() {
    static const TPropertyTable table = MakeElementTable();
    return table;
}

void RegisterElementTable(const QString& className, const TPropertyTable* table) {
    ElementTables().insert(className.toLower(), table);
}

const TPropertyTable& ElementTableFor(const TGraph& graph) {
    // The element classes register their tables along with the classes.
    IsGraphClassRegistered(graph.ClassName());
    const TPropertyTable* table = ElementTables().value(graph.ClassName().toLower());
    return table ? *table : ElementTable();
}

QByteArray TextureData(const QImage& texture) {
    const QImage image = texture.convertToFormat(QImage::Format_RGB888);
    const int width = image.width();
    const int height = image.height();
    const std::uint32_t rowSize = (std::uint32_t(width) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowSize * std::uint32_t(height);
    const std::uint32_t fileSize = 54 + pixelBytes;
    QByteArray data;
    data.reserve(qsizetype(fileSize) + 4);
    PutLE32(data, fileSize);
    // BITMAPFILEHEADER
    data.append("BM", 2);
    PutLE32(data, fileSize);
    PutLE32(data, 0);
    PutLE32(data, 54);
    // BITMAPINFOHEADER
    PutLE32(data, 40);
    PutLE32(data, std::uint32_t(width));
    PutLE32(data, std::uint32_t(height));
    PutLE16(data, 1);
    PutLE16(data, 24);
    PutLE32(data, 0);
    PutLE32(data, pixelBytes);
    PutLE32(data, 0);
    PutLE32(data, 0);
    PutLE32(data, 0);
    PutLE32(data, 0);
    // Rows bottom-up, blue-green-red, each padded to four bytes.
    for (int y = height - 1; y >= 0; --y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            data.append(char(row[3 * x + 2]));
            data.append(char(row[3 * x + 1]));
            data.append(char(row[3 * x]));
        }
        data.append(QByteArray(int(rowSize) - width * 3, '\0'));
    }
    return data;
}

namespace {

std::uint32_t LE32At(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// A texture tile's picture may claim any size in its header; refuse one whose pixels its bytes
// cannot hold (uncompressed rows, or run-length codes of at most 255 pixels in two bytes), or
// larger than any tile a fill uses, before the picture is allocated.
bool BitmapSizeIsPlausible(const QByteArray& bitmap) {
    constexpr std::int64_t kMaxTexturePixels = std::int64_t(4096) * 4096;
    if (bitmap.size() < 54 || !bitmap.startsWith("BM"))
        return true; // not a full bitmap header: the decoder refuses it
    const std::int64_t width = std::int32_t(LE32At(bitmap, 18));
    const std::int64_t height = std::abs(std::int64_t(std::int32_t(LE32At(bitmap, 22))));
    const std::int64_t bitCount = std::uint8_t(bitmap[28]) | std::uint8_t(bitmap[29]) << 8;
    const std::uint32_t compression = LE32At(bitmap, 30);
    if (width <= 0 || width * height > kMaxTexturePixels)
        return false;
    const std::int64_t available = bitmap.size() - 54;
    if (compression == 0 || compression == 3) {
        const std::int64_t rowBytes = (width * std::max<std::int64_t>(bitCount, 1) + 31) / 32 * 4;
        return rowBytes * height <= available;
    }
    return width * height <= available * 128;
}

} // namespace

QImage TextureFromData(const QByteArray& data) {
    if (data.size() < 4)
        ThrowStreamError(kInvalidPropertyValue);
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = size << 8 | std::uint8_t(data[i]);
    if (size > std::uint32_t(data.size() - 4))
        ThrowStreamError(kInvalidPropertyValue);
    if (size == 0)
        return QImage();
    const QByteArray bitmap = data.mid(4, qsizetype(size));
    if (!BitmapSizeIsPlausible(bitmap))
        ThrowStreamError(kInvalidPropertyValue);
    QImage image;
    if (!image.loadFromData(bitmap, "BMP"))
        ThrowStreamError(kInvalidPropertyValue);
    return image;
}

} // namespace strellis::stream
