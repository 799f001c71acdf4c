#include "model/barcode_graph.h"

#include "model/document.h"

#include <QPainter>

#include <cmath>

namespace strellis {

using namespace barcode;

namespace {

TBarcodeUnit BarcodeUnitFor(TUnitType unit) {
    switch (unit) {
    case Millimeter:
        return buMillimeter;
    case Centimeter:
        return buCentimeter;
    default:
        return buInch;
    }
}

// A fitted length that differs from the stored one only by rounding noise is not stored again,
// so that drawing an unchanged element does not rebuild its symbol.
bool Differs(double stored, double value) {
    return std::fabs(stored - value) > 1e-9 * std::max(1.0, std::fabs(value));
}

} // namespace

QString BarcodeSampleCode(TBarcodeSymbology s) {
    switch (s) {
    case bsUpcA:
        return QStringLiteral("01234567890");
    case bsUpcE: // a UPC-A number that zero suppression shortens
        return QStringLiteral("01234500006");
    case bsEan8:
        return QStringLiteral("1234567");
    case bsEan13:
        return QStringLiteral("012345678901");
    case bsIsbn:
        return QStringLiteral("9780123456786");
    case bsFedExGround96:
        return QStringLiteral("9611888012345601234566");
    case bsItf14:
        return QStringLiteral("0000123456789");
    case bsNumlyNumber:
        return QStringLiteral("0123456789123456789");
    case bsOpc:
        return QStringLiteral("1234567890");
    case bsPzn:
    case bsPharmacode:
        return QStringLiteral("123456");
    case bsVicsBol:
        return QStringLiteral("0123456012345679");
    case bsVicsScacPro:
        return QStringLiteral("ABCD012345678901234567");
    case bsScc14:
        return QStringLiteral("011012345601234");
    case bsSscc18:
        return QStringLiteral("0000123456123456789");
    case bsHibcLic39:
    case bsHibcLic128:
        return QStringLiteral("A123ABCD12345");
    case bsHibcPas39:
    case bsHibcPas128:
        return QStringLiteral("AB12345");
    case bsUspsFim:
        return QStringLiteral("0");
    case bsUspsOneCode4CB:
        return QStringLiteral("84123123456123456789");
    case bsUspsPicCode128:
        return QStringLiteral("7112345678912345678");
    case bsUspsPicUccEan128:
        return QStringLiteral("910101234567812345878");
    case bsUspsHorizontalBars:
        return QStringLiteral("8");
    case bsUspsTrayLabel:
    case bsDanishPostal39:
        return QStringLiteral("0123456789");
    case bsItalianPost25:
        return QStringLiteral("01234567890");
    case bsDeutschePostLeitcode:
        return QStringLiteral("1234512312312");
    case bsDeutschePostIdentcode:
        return QStringLiteral("12123123456");
    case bsFrenchPostal39AR:
        return QStringLiteral("RA12345678");
    case bsSwissPostParcel:
        return QStringLiteral("991234567812345678");
    case bsAustraliaPost:
        return QStringLiteral("1112345678");
    case bsPlanet:
        return QStringLiteral("40123456789");
    case bsPostnet:
        return QStringLiteral("12345");
    case bsEanUpcAddOn2:
        return QStringLiteral("12");
    case bsEanUpcAddOn5:
        return QStringLiteral("12345");
    case bsCodabar:
        return QStringLiteral("A12345678B");
    // GS1 element strings: a GTIN with its check digit and a net weight.
    case bsGS1DataBarExpanded:
    case bsGS1DataBarExpandedStacked:
        return QStringLiteral("01900123456789083103001234");
    case bsGS1128:
    case bsUccEan128:
        return QStringLiteral("(01)90012345678908(3103)001234");
    default:
        return QStringLiteral("12345678");
    }
}

TBarcodeGraph::TBarcodeGraph() : FBarCode(std::make_unique<TBarcodeX>()) {
    FGraphName = QStringLiteral("TBarcodeGraph");
    TBarcodeX& b = *FBarCode;
    b.SetBarcodeUnit(buInch);
    b.SetSymbology(bsCode39);
    b.SetCode(QStringLiteral("12345678"));
    b.SetEanUpcSupplement(spNone);
    // Stored as it is: without a supplement the component would drop the digits.
    b.Factory().EanUpcSupplementCode = QStringLiteral("12345");
    b.SetMaxiCodeMode(mxiMode4);
    b.SetAntiAlias(true);
    b.SetUseQuietZoneForText(true);
    b.SetBackColor(0x00FFFFFF);
    b.SetDisplayCode(true);
    b.SetCodeAlignment(taBelowCenter);
    b.SetAddChecksum(false);
    b.SetDisplayChecksum(true);
    b.SetDisplayStartStopChar(true);
    b.SetDisplayLightMarginIndicator(true);
}

TBarcodeGraph::~TBarcodeGraph() = default;

void TBarcodeGraph::InitializeForInsertion(TBarcodeSymbology symbology) {
    FFresh = false;
    TBarcodeX& b = *FBarCode;
    if (symbology != b.Symbology()) {
        b.SetSymbology(symbology);
        b.SetAddChecksum(symbology != bsCode39);
        b.SetCode(BarcodeSampleCode(symbology));
    }
    SetDataValue(b.Code());
    SetDataType(dtConstant);
    SetDataExpression(QString());
    FSuppDataType = dtConstant;
    FSuppDataExpression.clear();
    SetSuppDataValue(QStringLiteral("12345"));
    b.Factory().EanUpcSupplementCode = QStringLiteral("12345");
    FBorder.Color = 0;
    FBorder.Alpha = 255;
    FFill.Color = 0xFFFFFF;
    FFill.Alpha = 0;
    FFill.Style = FillSolid;
}

void TBarcodeGraph::ChangeSymbology(TBarcodeSymbology symbology) {
    TBarcodeX& b = *FBarCode;
    const TBarcodeSymbology old = b.Symbology();
    if (symbology == old)
        return;
    b.SetSymbology(symbology);
    const bool sample = DataType() == dtConstant && FDataValue == BarcodeSampleCode(old);
    SetDataValue(sample ? BarcodeSampleCode(symbology) : FDataValue);
    Repaint();
}

double TBarcodeGraph::DocToInch(double v) const {
    return ConvertUnit(DocumentUnit(), Inch, float(v));
}

double TBarcodeGraph::InchToDoc(double v) const {
    return ConvertUnit(Inch, DocumentUnit(), float(v));
}

double TBarcodeGraph::TextQuietZone() const {
    TBarcodeX& b = *FBarCode;
    if (!b.CanHaveGuardBar() || !b.GuardBar())
        return 0;
    const int textSlots = b.GetQuietZones(0);
    if (textSlots <= 0)
        return 0;
    const QFont font = TBarcodePainter::GetCodeFont(&b.Options());
    return 1.2 * TBarcodePainter::MeasureStringSize(QStringLiteral("0"), font).width() * textSlots;
}

double TBarcodeGraph::NaturalWidth() {
    // The text zone is measured here too, not taken from the last drawing: an element read
    // from a file and given a new value before it is drawn would otherwise lose it.
    FQuietZoneWidth = TextQuietZone();
    return InchToDoc(FBarCode->GetBarsSize().Width + FQuietZoneWidth);
}

void TBarcodeGraph::SetDataValue(const QString& value) {
    FDataValue = value;
    FBarCode->SetCode(value);
    // A value the symbology's data check refuses is drawn grey with the error sign, never as
    // a repaired symbol that would scan as something else.
    FBarCode->CodeProblem();
    if (FLoading)
        return;
    const double w = NaturalWidth();
    if (w <= 0)
        return;
    double left = FLeft;
    if (FBarcodeAlign == TextAlignHCenter)
        left = FLeft + (FWidth - w) / 2;
    else if (FBarcodeAlign == TextAlignRight)
        left = FLeft + FWidth - w;
    SetGraphBounds(true, left, FTop, w, FHeight, FAngle);
}

void TBarcodeGraph::SetSuppDataValue(const QString& value) {
    if (FLoading) {
        FSuppDataValue = value;
        return;
    }
    const double barWidth = FBarCode->BarWidth();
    FSuppDataValue = value;
    FBarCode->SetEanUpcSupplementCode(value);
    SetBarWidth(barWidth);
}

void TBarcodeGraph::SetBarWidth(double value) {
    FBarCode->SetBarWidth(value);
    const double w = NaturalWidth();
    if (w > 0)
        SetWidth(w);
}

void TBarcodeGraph::SetBarHeight(double value) {
    FBarCode->SetBarHeight(value);
    const double text = FBarCode->GetCodeFontSize(QStringLiteral("1234")).height();
    const double h = InchToDoc(FBarCode->GetBarsSize().Height + FQuietZoneWidth + text);
    if (h > 0)
        SetHeight(h);
}

void TBarcodeGraph::AdjustAngle() {
    const int a = ((FAngle % 360) + 360) % 360;
    int snapped = 0;
    if (a > 45 && a <= 135)
        snapped = 90;
    else if (a > 135 && a <= 225)
        snapped = 180;
    else if (a > 225 && a <= 315)
        snapped = 270;
    SetAngle(snapped);
}

void TBarcodeGraph::MouseUp(TMouseButton button, TShiftState shift, double x, double y) {
    if (!FGrouped && FDownHandle && FDownHandle->Kind >= pkRotateLeftTop &&
        FDownHandle->Kind <= pkRotate)
        AdjustAngle();
    TDataGraph::MouseUp(button, shift, x, y);
}

strellis::TGPSizeF TBarcodeGraph::CorrectSize(double width, double height) {
    const float w = float(width);
    switch (FBarCode->Symbology()) {
    case bsAztec:
    case bsQRCode:
    case bsMaxiCode:
    case bsGridMatrix:
        return strellis::TGPSizeF(w, w);
    case bsDataMatrix:
        switch (FBarCode->DataMatrixFormat()) {
        case dmtxfC8X32:
            return strellis::TGPSizeF(w, float(width / 4));
        case dmtxfC12X26:
            return strellis::TGPSizeF(w, float(width / 2.16667));
        case dmtxfC12X36:
        case dmtxfC16X48:
            return strellis::TGPSizeF(w, float(width / 3));
        case dmtxfC8X18:
        case dmtxfC16X36:
            return strellis::TGPSizeF(w, float(width / 2.25));
        default:
            return strellis::TGPSizeF(w, w);
        }
    case bsGS1DataBarStacked: {
        TDocument* doc = DocumentOf();
        if (!doc || !doc->CurGPGraphics)
            break;
        FBarCode->SetBarcodeUnit(BarcodeUnitFor(doc->UnitType()));
        const double barsW = FBarCode->GetBarsSize().Width;
        const double barWidthInch = FBarCode->BarWidth() / UnitsPerInch(FBarCode->BarcodeUnit());
        const double module = barsW == 0 ? 0 : barWidthInch * DocToInch(width) / barsW;
        const double text = FBarCode->GetCodeFontSize().height();
        return strellis::TGPSizeF(w, float(InchToDoc(13 * module + text)));
    }
    default:
        break;
    }
    return strellis::TGPSizeF(w, float(height));
}

void TBarcodeGraph::FitSymbol(double w, double h) {
    TBarcodeX& b = *FBarCode;
    FCodeHeight = 0;
    b.SetBarcodeUnit(BarcodeUnitFor(DocumentUnit()));
    const double perInch = UnitsPerInch(b.BarcodeUnit());
    const double wIn = DocToInch(w), hIn = DocToInch(h);
    const auto bars = b.GetBarsSize();
    // Height of the text painted below the bars.
    FCodeHeight = std::max(0.0, b.GetFullDrawingSize().height() - b.GetDrawingSize().height());
    double guard = 0;
    const bool guardBars = b.CanHaveGuardBar() && b.GuardBar();
    if (guardBars) {
        if (Differs(b.GuardBarHeight(), FCodeHeight / 3 * perInch))
            b.SetGuardBarHeight(FCodeHeight / 3 * perInch);
        guard = FCodeHeight / 3;
    }
    const double q = TextQuietZone();
    if (q > 0) {
        const double zone = q / b.GetQuietZones(0);
        if (Differs(b.QuietZoneWidth(), zone * perInch))
            b.SetQuietZoneWidth(zone * perInch);
        b.SetUseQuietZoneForText(true);
    }
    FQuietZoneWidth = q;
    // A drawing that already fills the box is left as it is.
    const QSizeF drawn = b.GetFullDrawingSize();
    if (std::fabs(drawn.width() - wIn) <= 1e-6 && std::fabs(drawn.height() - hIn) <= 1e-6)
        return;
    if (bars.Height - guard != 0) {
        const double bh = b.BarHeight() * (hIn - FCodeHeight) / (bars.Height - guard);
        if (bh > 0 && Differs(b.BarHeight(), bh))
            b.SetBarHeight(bh);
    }
    if (bars.Width != 0) {
        const double bw = b.BarWidth() * (wIn - q) / bars.Width;
        if (bw > 0 && Differs(b.BarWidth(), bw))
            b.SetBarWidth(bw);
    }
    // What the painter adds beyond the bar area (borders, text wider than the bars, guard
    // extensions) is taken out in a second pass, so that the drawing fills the box exactly.
    for (int pass = 0; pass < 2; ++pass) {
        const QSizeF full = b.GetFullDrawingSize();
        if (full.width() > q && std::fabs(full.width() - wIn) > 1e-6) {
            const double bw = b.BarWidth() * (wIn - q) / (full.width() - q);
            if (bw > 0 && Differs(b.BarWidth(), bw))
                b.SetBarWidth(bw);
        }
        const QSizeF full2 = b.GetFullDrawingSize();
        if (std::fabs(full2.height() - hIn) > 1e-6) {
            const double old = b.BarHeight();
            const double bh = old + (hIn - full2.height()) * perInch;
            if (bh > 0 && Differs(old, bh)) {
                b.SetBarHeight(bh);
                // Symbols whose height follows the module alone keep their bar height.
                if (std::fabs(b.GetFullDrawingSize().height() - full2.height()) < 1e-9)
                    b.SetBarHeight(old);
            }
        }
    }
}

TGPRectF TBarcodeGraph::SymbolBox() const {
    const double l = HandleX(QStringLiteral("lefttop")), t = HandleY(QStringLiteral("lefttop"));
    const double r = HandleX(QStringLiteral("rightbottom")),
                 bt = HandleY(QStringLiteral("rightbottom"));
    return TGPRectF(float(l), float(t), float(r - l), float(bt - t));
}

void TBarcodeGraph::FitSymbolToBox() {
    const TGPRectF box = SymbolBox();
    if (box.Width > 0 && box.Height > 0)
        FitSymbol(box.Width, box.Height);
}

void TBarcodeGraph::DrawGraph(TGPGraphics& g) {
    FGraphics = &g;
    const TGPRectF box = SymbolBox();
    g.FillRectangle(FFill.GetBrush(box), box);
    if (box.Width <= 0 || box.Height <= 0)
        return;
    FitSymbol(box.Width, box.Height);
    FBarCode->SetBarColor(MakeARGB(FBorder.Color, FBorder.Alpha));
    QPainter* p = g.Painter();
    if (!p)
        return;
    // The painter draws in inches: scale the element's frame from document units.
    const double perInch = ConvertUnit(Inch, DocumentUnit(), 1.0f);
    p->save();
    p->scale(perInch, perInch);
    FBarCode->PaintBarcodeTo(p, QPointF(box.X / perInch, box.Y / perInch),
                             QSizeF(box.Width / perInch, box.Height / perInch));
    p->restore();
}

void TBarcodeGraph::CopyFrom(const TGraph* source) {
    TDataGraph::CopyFrom(source);
    const auto* s = dynamic_cast<const TBarcodeGraph*>(source);
    if (!s)
        return;
    FFresh = false;
    for (const QString& name : TBarcodeX::PublishedPropertyNames()) {
        try {
            FBarCode->SetPropertyText(name, s->FBarCode->GetPropertyText(name));
        } catch (const std::exception&) {
            // A value the component refuses keeps this component's own.
        }
    }
    FDataType = s->FDataType;
    FDataExpression = s->FDataExpression;
    FDataValue = s->FDataValue;
    FSuppDataType = s->FSuppDataType;
    FSuppDataValue = s->FSuppDataValue;
    FSuppDataExpression = s->FSuppDataExpression;
    FBarcodeAlign = s->FBarcodeAlign;
}

void TBarcodeGraph::Loaded() {
    FFresh = false;
    TDataGraph::Loaded();
}

void TBarcodeGraph::HandleNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                                       const TNotifyValue& data) {
    TDataGraph::HandleNotification(event, sender, result, data);
    // The insertion tool announces the new element: it takes the document's symbology. An
    // element read or copied keeps its own.
    if (event == deNewGraphInsert && data.Graph == this && FFresh)
        if (TDocument* doc = DocumentOf()) {
            const TFloatRect drawn = Bounds();
            InitializeForInsertion(doc->NewBarcodeSymbology);
            // A box the user drew is the size wanted: the symbol is fitted into it. A click
            // gives the symbol its natural width.
            if (!data.Flag)
                TakeBox(drawn);
        }
}

void TBarcodeGraph::TakeBox(const TFloatRect& box) {
    double w = box.Width();
    const double h = box.Height();
    if (w <= 0 || h <= 0)
        return;
    // A symbol of fixed proportions takes the largest box of its shape inside the given one.
    const strellis::TGPSizeF fixed = CorrectSize(w, h);
    if (fixed.Height > h && fixed.Height > 0)
        w *= h / fixed.Height;
    double left = box.Left;
    if (FBarcodeAlign == TextAlignHCenter)
        left += (box.Width() - w) / 2;
    else if (FBarcodeAlign == TextAlignRight)
        left += box.Width() - w;
    SetGraphBounds(true, left, box.Top, w, h, FAngle);
}

} // namespace strellis
