#pragma once
// The barcode element: a data element that owns a barcode component and keeps the symbol fitted
// to its box. The fill paints the background; the border colour is the bar colour.

#include "barcode/barcode_x.h"
#include "model/data_graph.h"
#include "model/text_graph.h"

#include <memory>

namespace strellis {

// The sample code the insertion tool gives a new barcode of a symbology.
QString BarcodeSampleCode(barcode::TBarcodeSymbology symbology);

class TBarcodeGraph : public TDataGraph {
public:
    TBarcodeGraph();
    ~TBarcodeGraph() override;
    QString ClassName() const override { return QStringLiteral("TBarcodeGraph"); }
    TGraph* NewInstance() const override { return new TBarcodeGraph(); }

    barcode::TBarcodeX& BarCode() { return *FBarCode; }
    const barcode::TBarcodeX& BarCode() const { return *FBarCode; }

    // What the insertion tool does for a new barcode of `symbology`.
    void InitializeForInsertion(barcode::TBarcodeSymbology symbology);

    // Changes the symbology in place. The data stays (a constant value that is still the old
    // symbology's sample becomes the new one's sample), so a value the new symbology refuses
    // shows the error sign rather than being replaced.
    void ChangeSymbology(barcode::TBarcodeSymbology symbology);

    void SetDataValue(const QString& value) override;

    TGraphDataType SuppDataType() const { return FSuppDataType; }
    void SetSuppDataType(TGraphDataType v) { FSuppDataType = v; }
    QString SuppDataValue() const { return FSuppDataValue; }
    void SetSuppDataValue(const QString& value);
    QString SuppDataExpression() const { return FSuppDataExpression; }
    void SetSuppDataExpression(const QString& v) { FSuppDataExpression = v; }
    TTextAlignH BarcodeAlign() const { return FBarcodeAlign; }
    void SetBarcodeAlign(TTextAlignH v) { FBarcodeAlign = v; }

    // Bar width and height in the component's unit; the element's size follows.
    void SetBarWidth(double value);
    void SetBarHeight(double value);
    // Snaps the angle to the nearest quarter turn (45 goes down, 46 up).
    void AdjustAngle();
    // Fits the symbol to the box now, as the next drawing would, so that the component's bar
    // sizes and unit can be read before the element is drawn again.
    void FitSymbolToBox();

    // Quiet-zone width taken for text and height of the human-readable text, in inches, as
    // computed by the last drawing.
    double QuietZoneWidth() const { return FQuietZoneWidth; }
    double CodeHeight() const { return FCodeHeight; }

    void MouseUp(TMouseButton button, TShiftState shift, double x, double y) override;
    TGPSizeF CorrectSize(double width, double height) override;
    void DrawGraph(TGPGraphics& g) override;
    void CopyFrom(const TGraph* source) override;
    void Loaded() override;
    void HandleNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                            const TNotifyValue& data) override;

private:
    // Sets the element's box to `box` (document coordinates), narrowed about the alignment
    // edge for symbols of fixed proportions.
    void TakeBox(const TFloatRect& box);
    // The box the symbol is drawn in, from the corner handles (element coordinates).
    TGPRectF SymbolBox() const;
    void FitSymbol(double w, double h);
    // Room the EAN/UPC data text takes beside the bars, in inches (0 for other symbols).
    double TextQuietZone() const;
    // Width of the bars and text quiet zones in the document unit.
    double NaturalWidth();
    double DocToInch(double v) const;
    double InchToDoc(double v) const;

    std::unique_ptr<barcode::TBarcodeX> FBarCode;
    TGraphDataType FSuppDataType = dtConstant;
    QString FSuppDataValue;
    QString FSuppDataExpression;
    TTextAlignH FBarcodeAlign = TextAlignHCenter;
    double FQuietZoneWidth = 0;
    double FCodeHeight = 0;
    TGPGraphics* FGraphics = nullptr;
    // A new element not yet set up by the insertion tool, read or copied.
    bool FFresh = true;
};

} // namespace strellis
