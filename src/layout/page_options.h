#pragma once
// Page and label layout of a document: the paper, its margins, the grid of label cells, the
// outline of one label, the order in which labels fill the cells, page header and footer and
// a few output switches. Every length is held in UnitType.

#include "graphics/units.h"
#include "layout/printer_types.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

class QPainter;

namespace strellis {

class TAdvPrinter;

enum TOutputOrder : std::uint8_t { ooHLT, ooHLB, ooHRT, ooHRB, ooVLT, ooVLB, ooVRT, ooVRB };

enum TLabelShape : std::uint8_t { lsRectangle, lsRoundRect, lsEllipse, lsDisc };

enum TPreviewHint : std::uint8_t {
    phNone,
    phHeader,
    phFooter,
    phMarginLeft,
    phMarginTop,
    phMarginRight,
    phMarginBottom,
    phVertGap,
    phHorizGap,
    phLabelWidth,
    phLabelHeight,
    phLabelHole,
    phOutputOrder,
    phCutMarks
};

// A set of preview hints: bit n stands for the hint of value n.
using TPreviewHints = std::uint32_t;
constexpr TPreviewHints PreviewHint(TPreviewHint hint) {
    return TPreviewHints(1) << hint;
}

// Language key of an output order's interface name ("proOutputOrderHTL" for ooHLT, ...).
QString OutputOrderKey(TOutputOrder order);
// The order's identifier without its prefix ("HLT", ...): the name shown when a language
// lacks the key.
QString OutputOrderIdent(TOutputOrder order);
// English interface name ("Left Top, Horizontal", ...).
QString OutputOrderEnglishName(TOutputOrder order);

// Replaces every "%p%" (any case) by the page number.
QString SubstitutePageNumber(const QString& text, int pageNumber);

// Builds a rounded rectangle into path (after resetting it). fraction is the corner size as a
// fraction of the shorter side: 0 gives the plain rectangle, 1 fully round short ends.
void AddRoundRectPath(QPainterPath& path, float x, float y, float w, float h, float fraction);

class TPageOptions {
public:
    TPageOptions();
    ~TPageOptions();
    TPageOptions(const TPageOptions&) = delete;
    TPageOptions& operator=(const TPageOptions&) = delete;

    // Copies every field of source. A zero corner fraction, margin or gap arrives as 1e-12 so
    // that it survives a stream that leaves zero values out.
    void Assign(const TPageOptions& source);

    // Properties, in declared order.
    const QString& TemplateCategory() const { return FTemplateCategory; }
    void SetTemplateCategory(const QString& value);
    const QString& TemplateName() const { return FTemplateName; }
    void SetTemplateName(const QString& value);
    const QString& CurPrinterName() const { return FCurPrinterName; }
    void SetCurPrinterName(const QString& value);
    TUnitType UnitType() const { return FUnitType; }
    void SetUnitType(TUnitType value); // changes the tag only; ChangeUnit converts
    bool CustomPaper() const { return FCustomPaper; }
    void SetCustomPaper(bool value);
    std::uint16_t PaperType() const { return FPaperType; }
    void SetPaperType(std::uint16_t value);
    const QString& PaperName() const { return FPaperName; }
    void SetPaperName(const QString& value);
    double PaperWidth() const { return FPaperWidth; }
    void SetPaperWidth(double value);
    double PaperHeight() const { return FPaperHeight; }
    void SetPaperHeight(double value);
    TPrinterOrientation Orientation() const { return FPaperOrientation; }
    void SetOrientation(TPrinterOrientation value); // turns the paper and the label layout
    bool PrintPageHeader() const { return FPrintPageHeader; }
    void SetPrintPageHeader(bool value); // stays False while the header is taller than MarginTop
    const QString& PageHeader() const { return FPageHeader; }
    void SetPageHeader(const QString& value);
    const QFont& PageHeaderFont() const { return FPageHeaderFont; }
    void SetPageHeaderFont(const QFont& value);
    bool PrintPageFooter() const { return FPrintPageFooter; }
    void SetPrintPageFooter(bool value);
    const QString& PageFooter() const { return FPageFooter; }
    void SetPageFooter(const QString& value);
    const QFont& PageFooterFont() const { return FPageFooterFont; }
    void SetPageFooterFont(const QFont& value);
    TLabelShape LabelShape() const { return FLabelShape; }
    void SetLabelShape(TLabelShape value);
    double LabelWidth() const { return FLabelWidth; }
    void SetLabelWidth(double value);
    double LabelHeight() const { return FLabelHeight; }
    void SetLabelHeight(double value);
    double LabelCornerRadius() const { return FLabelCornerRadius; } // a fraction, not a length
    void SetLabelCornerRadius(double value);
    double LabelHoleDiameter() const { return FLabelHoleDiameter; }
    void SetLabelHoleDiameter(double value);
    double MarginLeft() const { return FMarginLeft; }
    void SetMarginLeft(double value);
    double MarginTop() const { return FMarginTop; }
    void SetMarginTop(double value);
    double MarginRight() const { return FMarginRight; }
    void SetMarginRight(double value);
    double MarginBottom() const { return FMarginBottom; }
    void SetMarginBottom(double value);
    double VertGap() const { return FVertGap; }
    void SetVertGap(double value);
    double HorizGap() const { return FHorizGap; }
    void SetHorizGap(double value);
    bool AutoCalcLayout() const { return FAutoLayout; }
    void SetAutoCalcLayout(bool value);
    TOutputOrder OutputOrder() const { return FOutputOrder; }
    void SetOutputOrder(TOutputOrder value);
    int Rows() const { return FRows; }
    void SetRows(int value);
    int Cols() const { return FCols; }
    void SetCols(int value);
    int OutputCopies() const { return FOutputCopies; }
    void SetOutputCopies(int value);
    int LabelCount() const { return FLabelCount; }
    void SetLabelCount(int value);
    int PrintRangeFrom() const { return FPrintRangeFrom; }
    void SetPrintRangeFrom(int value);
    int PrintRangeTo() const { return FPrintRangeTo; }
    void SetPrintRangeTo(int value);
    bool IsPaperRoll() const { return FIsPaperRoll; }
    void SetIsPaperRoll(bool value); // a change either way resets Rows to 1
    bool PrintCropMark() const { return FPrintCropMark; }
    void SetPrintCropMark(bool value);
    bool PrintLabelOutline() const { return FPrintLabelOutline; }
    void SetPrintLabelOutline(bool value);
    bool PrintLabelFillColor() const { return FPrintLabelFillColor; }
    void SetPrintLabelFillColor(bool value);
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }

    // Converts every length (not the corner fraction) from UnitType to dstUnit and makes
    // dstUnit the unit. srcUnit is not consulted: the stored unit is the source.
    void ChangeUnit(TUnitType srcUnit, TUnitType dstUnit);
    void TurnPaper();
    void TurnLabels();

    // Fitting formulas for automatic layout and the setup dialogs' limits.
    int MaxRows() const;
    int MaxCols() const;
    double MaxLabWidth() const;
    double MaxLabHeight() const;
    double MaxMarginLeft() const;
    double MaxMarginTop() const;
    double MaxMarginRight() const;
    double MaxMarginBottom() const;
    double MaxHorizGap() const;
    double MaxVertGap() const;

    // Top-left corner of the cell of the index-th label, relative to the paper's top-left
    // corner. The index wraps every Rows x Cols labels, so a running label number may be given.
    QPointF GetLabelPosByIndex(int index) const;
    // Outline of one label whose top-left corner is (x, y); a disc's hole is cut out when the
    // path is filled (odd-even fill).
    QPainterPath GetPaperPath(float x, float y) const;
    // Height of the header (footer): the font's point size taken as screen pixels, in UnitType.
    float GetHeaderHeight() const;
    float GetFooterHeight() const;
    double GetPaperWidthInMM() const;
    double GetPaperHeightInMM() const;

    // Pushes paper and orientation into the device settings of the printer named
    // CurPrinterName (the default printer when no name matches). Nothing when no printer is
    // installed. The first form uses the shared printer object.
    void SaveOptionsToPrinter() const;
    void SaveOptionsToPrinter(TAdvPrinter& printer) const;
    // Writes paper and orientation into a device mode (what SaveOptionsToPrinter applies).
    void ApplyToDeviceMode(TDeviceMode& mode) const;

    // Draws an already substituted header (footer) text when PrintPageHeader (PrintPageFooter)
    // is set. The canvas's coordinates are this options' unit scaled by scale; pos is where
    // the paper's top-left corner lies in them, color an ARGB value.
    void PaintPageHeader(QPainter& canvas, const QString& header, QPointF pos, float scale,
                         QRgb color) const;
    void PaintPageFooter(QPainter& canvas, const QString& footer, QPointF pos, float scale,
                         QRgb color) const;
    // Miniature page of the label setup dialogs, fitted into rect (device pixels of canvas).
    void PaintPreview(QPainter& canvas, const QRectF& rect, QColor backColor, bool shadow,
                      TPreviewHints hints) const;

private:
    void Changed() { FModified = true; }
    void PaintHeaderFooter(QPainter& canvas, const QString& text, const QFont& font,
                           const QRectF& box, QPointF pos, float scale, QRgb color) const;

    QString FTemplateCategory;
    QString FTemplateName;
    QString FCurPrinterName;
    TUnitType FUnitType = Inch;
    bool FCustomPaper = false;
    std::uint16_t FPaperType = 9;
    QString FPaperName;
    double FPaperWidth = 8.268;
    double FPaperHeight = 11.693;
    TPrinterOrientation FPaperOrientation = poPortrait;
    bool FPrintPageHeader = false;
    QString FPageHeader;
    QFont FPageHeaderFont;
    bool FPrintPageFooter = false;
    QString FPageFooter;
    QFont FPageFooterFont;
    TLabelShape FLabelShape = lsRoundRect;
    double FLabelWidth = 0;
    double FLabelHeight = 0;
    double FLabelCornerRadius = 0.2;
    double FLabelHoleDiameter = 0.9;
    double FMarginLeft = 0.7874;
    double FMarginTop = 0.7874;
    double FMarginRight = 0.7874;
    double FMarginBottom = 0.7874;
    double FVertGap = 0;
    double FHorizGap = 0;
    bool FAutoLayout = true;
    TOutputOrder FOutputOrder = ooHLT;
    int FRows = 5;
    int FCols = 2;
    int FOutputCopies = 1;
    int FLabelCount = 1;
    int FPrintRangeFrom = 0;
    int FPrintRangeTo = 0;
    bool FIsPaperRoll = false;
    bool FPrintCropMark = false;
    bool FPrintLabelOutline = false;
    bool FPrintLabelFillColor = false;
    bool FModified = false;
};

} // namespace strellis
