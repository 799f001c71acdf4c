#include "layout/page_options.h"

#include "graphics/stored_zero.h"
#include "layout/printers.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace strellis {

namespace {

double NonZero(double value) {
    return stream::StoredZero(value);
}

double RoundTo4(double value) {
    return std::round(value * 10000.0) / 10000.0;
}

double Convert(TUnitType from, TUnitType to, double value) {
    if (from == to)
        return value;
    return ConvertUnit(from, to, static_cast<float>(value));
}

// Device pixels of one unit on a paint device, as a page unit maps them.
double DevicePixelsPerUnit(const QPaintDevice* device, TUnitType unit, bool vertical) {
    const double dpi = device ? (vertical ? device->logicalDpiY() : device->logicalDpiX()) : 96.0;
    switch (unit) {
    case Millimeter:
    case Centimeter:
        return dpi / 25.4;
    case Pt:
        return dpi / 72.0;
    case Pixel:
        return 1.0;
    case Inch:
    default:
        return dpi;
    }
}

double FontPoints(const QFont& font) {
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize() * 72.0 / 96.0;
    return 10.0;
}

// Drops characters from the end until the text fits the width (trimming at a character).
QString TrimToWidth(const QFontMetricsF& metrics, QString text, double width) {
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > width)
        text.chop(1);
    return text;
}

} // namespace

QString OutputOrderKey(TOutputOrder order) {
    // The first key keeps its historical spelling.
    static const char* const keys[] = {
        "proOutputOrderHTL", "proOutputOrderHLB", "proOutputOrderHRT", "proOutputOrderHRB",
        "proOutputOrderVLT", "proOutputOrderVLB", "proOutputOrderVRT", "proOutputOrderVRB"};
    return QString::fromLatin1(keys[order <= ooVRB ? order : ooHLT]);
}

QString OutputOrderIdent(TOutputOrder order) {
    static const char* const idents[] = {"HLT", "HLB", "HRT", "HRB", "VLT", "VLB", "VRT", "VRB"};
    return QString::fromLatin1(idents[order <= ooVRB ? order : ooHLT]);
}

QString OutputOrderEnglishName(TOutputOrder order) {
    static const char* const names[] = {"Left Top, Horizontal",  "Left Bottom, Horizontal",
                                        "Right Top, Horizontal", "Right Bottom, Horizontal",
                                        "Left Top, Vertical",    "Left Bottom, Vertical",
                                        "Right Top, Vertical",   "Right Bottom, Vertical"};
    return QString::fromLatin1(names[order <= ooVRB ? order : ooHLT]);
}

QString SubstitutePageNumber(const QString& text, int pageNumber) {
    static const QRegularExpression placeholder(QStringLiteral("%p%"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    return result.replace(placeholder, QString::number(pageNumber));
}

void AddRoundRectPath(QPainterPath& path, float x, float y, float w, float h, float fraction) {
    path.clear();
    if (fraction == 0) {
        path.addRect(QRectF(x, y, w, h));
        return;
    }
    const double d = std::min(w, h) * double(fraction);
    // Angles are clockwise from three o'clock in the drawing layer's convention; Qt counts
    // counter-clockwise, hence the negated angles.
    path.moveTo(x + d / 2, y);
    path.lineTo(x + w - d, y);
    path.arcTo(QRectF(x + w - d, y, d, d), -270, -90);
    path.lineTo(x + w, y + h - d);
    path.arcTo(QRectF(x + w - d, y + h - d, d, d), 0, -90);
    path.lineTo(x + d, y + h);
    path.arcTo(QRectF(x, y + h - d, d, d), -90, -90);
    path.lineTo(x, y + d);
    path.arcTo(QRectF(x, y, d, d), -180, -90);
    path.closeSubpath();
}

TPageOptions::TPageOptions()
    : FTemplateCategory(QStringLiteral("Custom")), FTemplateName(QStringLiteral("Custom")),
      FPaperName(QStringLiteral("A4")), FPageHeader(QStringLiteral("Strellis 7")),
      FPageFooter(QStringLiteral("%P%")) {
    FPageHeaderFont.setPointSizeF(10);
    FPageFooterFont.setPointSizeF(10);
    FLabelWidth = MaxLabWidth();
    FLabelHeight = MaxLabHeight();
    TAdvPrinter& printer = Printer();
    const int index = printer.PrinterIndex();
    FCurPrinterName = index >= 0 ? printer.Printers().at(index) : QStringLiteral("None");
}

TPageOptions::~TPageOptions() = default;

void TPageOptions::Assign(const TPageOptions& source) {
    if (&source == this)
        return;
    FTemplateCategory = source.FTemplateCategory;
    FTemplateName = source.FTemplateName;
    FCurPrinterName = source.FCurPrinterName;
    FUnitType = source.FUnitType;
    FCustomPaper = source.FCustomPaper;
    FPaperType = source.FPaperType;
    FPaperName = source.FPaperName;
    FPaperWidth = source.FPaperWidth;
    FPaperHeight = source.FPaperHeight;
    FPaperOrientation = source.FPaperOrientation;
    FPrintPageHeader = source.FPrintPageHeader;
    FPageHeader = source.FPageHeader;
    FPageHeaderFont = source.FPageHeaderFont;
    FPrintPageFooter = source.FPrintPageFooter;
    FPageFooter = source.FPageFooter;
    FPageFooterFont = source.FPageFooterFont;
    FLabelShape = source.FLabelShape;
    FLabelWidth = source.FLabelWidth;
    FLabelHeight = source.FLabelHeight;
    FLabelCornerRadius = NonZero(source.FLabelCornerRadius);
    FLabelHoleDiameter = source.FLabelHoleDiameter;
    FMarginLeft = NonZero(source.FMarginLeft);
    FMarginTop = NonZero(source.FMarginTop);
    FMarginRight = NonZero(source.FMarginRight);
    FMarginBottom = NonZero(source.FMarginBottom);
    FVertGap = NonZero(source.FVertGap);
    FHorizGap = NonZero(source.FHorizGap);
    FAutoLayout = source.FAutoLayout;
    FOutputOrder = source.FOutputOrder;
    FRows = source.FRows;
    FCols = source.FCols;
    FOutputCopies = source.FOutputCopies;
    FLabelCount = source.FLabelCount;
    FPrintRangeFrom = source.FPrintRangeFrom;
    FPrintRangeTo = source.FPrintRangeTo;
    FIsPaperRoll = source.FIsPaperRoll;
    FPrintCropMark = source.FPrintCropMark;
    FPrintLabelOutline = source.FPrintLabelOutline;
    FPrintLabelFillColor = source.FPrintLabelFillColor;
    FModified = source.FModified;
}

// --- setters -------------------------------------------------------------------------------

namespace {
template <typename T> bool Store(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void TPageOptions::SetTemplateCategory(const QString& value) {
    if (Store(FTemplateCategory, value))
        Changed();
}

void TPageOptions::SetTemplateName(const QString& value) {
    if (Store(FTemplateName, value))
        Changed();
}

void TPageOptions::SetCurPrinterName(const QString& value) {
    if (FCurPrinterName.trimmed().toUpper() == value.trimmed().toUpper())
        return;
    FCurPrinterName = value;
    Changed();
}

void TPageOptions::SetUnitType(TUnitType value) {
    FUnitType = value;
}

void TPageOptions::SetCustomPaper(bool value) {
    if (Store(FCustomPaper, value))
        Changed();
}

void TPageOptions::SetPaperType(std::uint16_t value) {
    if (Store(FPaperType, value))
        Changed();
}

void TPageOptions::SetPaperName(const QString& value) {
    if (Store(FPaperName, value))
        Changed();
}

void TPageOptions::SetPaperWidth(double value) {
    if (Store(FPaperWidth, value))
        Changed();
}

void TPageOptions::SetPaperHeight(double value) {
    if (Store(FPaperHeight, value))
        Changed();
}

void TPageOptions::SetOrientation(TPrinterOrientation value) {
    if (FPaperOrientation == value)
        return;
    FPaperOrientation = value;
    TurnPaper();
    TurnLabels();
    Changed();
}

void TPageOptions::SetPrintPageHeader(bool value) {
    FPrintPageHeader = value && !(GetHeaderHeight() > FMarginTop);
    Changed();
}

void TPageOptions::SetPageHeader(const QString& value) {
    if (Store(FPageHeader, value))
        Changed();
}

void TPageOptions::SetPageHeaderFont(const QFont& value) {
    FPageHeaderFont = value;
    Changed();
}

void TPageOptions::SetPrintPageFooter(bool value) {
    FPrintPageFooter = value && !(GetFooterHeight() > FMarginBottom);
    Changed();
}

void TPageOptions::SetPageFooter(const QString& value) {
    if (Store(FPageFooter, value))
        Changed();
}

void TPageOptions::SetPageFooterFont(const QFont& value) {
    FPageFooterFont = value;
    Changed();
}

void TPageOptions::SetLabelShape(TLabelShape value) {
    if (!Store(FLabelShape, value))
        return;
    if (FLabelShape == lsDisc)
        FLabelHeight = FLabelWidth;
    Changed();
}

void TPageOptions::SetLabelWidth(double value) {
    if (!Store(FLabelWidth, value))
        return;
    if (FLabelShape == lsDisc)
        FLabelHeight = value;
    Changed();
}

void TPageOptions::SetLabelHeight(double value) {
    if (!Store(FLabelHeight, value))
        return;
    if (FLabelShape == lsDisc)
        FLabelWidth = value;
    Changed();
}

void TPageOptions::SetLabelCornerRadius(double value) {
    if (Store(FLabelCornerRadius, value))
        Changed();
}

void TPageOptions::SetLabelHoleDiameter(double value) {
    if (Store(FLabelHoleDiameter, value))
        Changed();
}

void TPageOptions::SetMarginLeft(double value) {
    if (Store(FMarginLeft, value))
        Changed();
}

void TPageOptions::SetMarginTop(double value) {
    if (Store(FMarginTop, value))
        Changed();
    if (GetHeaderHeight() > FMarginTop)
        FPrintPageHeader = false;
}

void TPageOptions::SetMarginRight(double value) {
    if (Store(FMarginRight, value))
        Changed();
}

void TPageOptions::SetMarginBottom(double value) {
    if (Store(FMarginBottom, value))
        Changed();
    if (GetFooterHeight() > FMarginBottom)
        FPrintPageFooter = false;
}

void TPageOptions::SetVertGap(double value) {
    if (Store(FVertGap, value))
        Changed();
}

void TPageOptions::SetHorizGap(double value) {
    if (Store(FHorizGap, value))
        Changed();
}

void TPageOptions::SetAutoCalcLayout(bool value) {
    if (!Store(FAutoLayout, value))
        return;
    if (FAutoLayout) {
        FRows = std::max(1, MaxRows());
        FCols = std::max(1, MaxCols());
    }
    Changed();
}

void TPageOptions::SetOutputOrder(TOutputOrder value) {
    if (value > ooVRB)
        value = ooHLT;
    if (Store(FOutputOrder, value))
        Changed();
}

// A sheet has at least one row and one column; zero or negative counts would leave the cell
// arithmetic without a divisor.
void TPageOptions::SetRows(int value) {
    if (Store(FRows, std::max(1, value)))
        Changed();
}

void TPageOptions::SetCols(int value) {
    if (Store(FCols, std::max(1, value)))
        Changed();
}

void TPageOptions::SetOutputCopies(int value) {
    if (Store(FOutputCopies, value))
        Changed();
}

void TPageOptions::SetLabelCount(int value) {
    if (Store(FLabelCount, value))
        Changed();
}

void TPageOptions::SetPrintRangeFrom(int value) {
    if (Store(FPrintRangeFrom, value))
        Changed();
}

void TPageOptions::SetPrintRangeTo(int value) {
    if (Store(FPrintRangeTo, value))
        Changed();
}

void TPageOptions::SetIsPaperRoll(bool value) {
    if (!Store(FIsPaperRoll, value))
        return;
    FRows = 1;
    Changed();
}

void TPageOptions::SetPrintCropMark(bool value) {
    if (Store(FPrintCropMark, value))
        Changed();
}

void TPageOptions::SetPrintLabelOutline(bool value) {
    if (Store(FPrintLabelOutline, value))
        Changed();
}

void TPageOptions::SetPrintLabelFillColor(bool value) {
    if (Store(FPrintLabelFillColor, value))
        Changed();
}

// --- operations ----------------------------------------------------------------------------

void TPageOptions::ChangeUnit(TUnitType srcUnit, TUnitType dstUnit) {
    if (dstUnit == FUnitType)
        return;
    const TUnitType from = FUnitType;
    for (double* length :
         {&FLabelWidth, &FLabelHeight, &FPaperWidth, &FPaperHeight, &FMarginLeft, &FMarginTop,
          &FMarginRight, &FMarginBottom, &FVertGap, &FHorizGap, &FLabelHoleDiameter})
        *length = Convert(from, dstUnit, *length);
    FUnitType = dstUnit;
}

void TPageOptions::TurnPaper() {
    std::swap(FPaperWidth, FPaperHeight);
}

void TPageOptions::TurnLabels() {
    std::swap(FLabelWidth, FLabelHeight);
    std::swap(FRows, FCols);
    std::swap(FMarginLeft, FMarginTop);
    std::swap(FMarginRight, FMarginBottom);
    std::swap(FHorizGap, FVertGap);
}

namespace {
// Number of cells of the given pitch that fit; saturates instead of overflowing. Cells that
// fill the space exactly count even when rounding (lengths pass through single precision on a
// change of unit) puts the quotient just below the whole number: a slack of 1e-5 of the count
// is a few micrometres on any sheet.
int FitCount(double space, double pitch) {
    if (pitch == 0)
        return 1;
    constexpr double kFitTolerance = 1e-5;
    const double exact = space / pitch;
    const double count = std::floor(exact + kFitTolerance * std::max(1.0, std::abs(exact)));
    if (!std::isfinite(count))
        return 1;
    return static_cast<int>(std::clamp(count, -1e9, 1e9));
}
} // namespace

int TPageOptions::MaxCols() const {
    return FitCount(FPaperWidth - FMarginLeft - FMarginRight + FHorizGap, FLabelWidth + FHorizGap);
}

int TPageOptions::MaxRows() const {
    return FitCount(FPaperHeight - FMarginTop - FMarginBottom + FVertGap, FLabelHeight + FVertGap);
}

double TPageOptions::MaxLabWidth() const {
    if (FCols == 0)
        return 0;
    return RoundTo4((FPaperWidth - FMarginLeft - FMarginRight - (FCols - 1) * FHorizGap) / FCols);
}

double TPageOptions::MaxLabHeight() const {
    if (FRows == 0)
        return 0;
    return RoundTo4((FPaperHeight - FMarginTop - FMarginBottom - (FRows - 1) * FVertGap) / FRows);
}

double TPageOptions::MaxMarginLeft() const {
    return FPaperWidth - FMarginRight - FCols * FLabelWidth - (FCols - 1) * FHorizGap;
}

double TPageOptions::MaxMarginRight() const {
    return FPaperWidth - FMarginLeft - FCols * FLabelWidth - (FCols - 1) * FHorizGap;
}

double TPageOptions::MaxMarginTop() const {
    return FPaperHeight - FMarginBottom - FRows * FLabelHeight - (FRows - 1) * FVertGap;
}

double TPageOptions::MaxMarginBottom() const {
    return FPaperHeight - FMarginTop - FRows * FLabelHeight - (FRows - 1) * FVertGap;
}

double TPageOptions::MaxHorizGap() const {
    if (FCols <= 1)
        return 0;
    return (FPaperWidth - FMarginLeft - FMarginRight - FCols * FLabelWidth) / (FCols - 1);
}

double TPageOptions::MaxVertGap() const {
    if (FRows <= 1)
        return 0;
    return (FPaperHeight - FMarginTop - FMarginBottom - FRows * FLabelHeight) / (FRows - 1);
}

QPointF TPageOptions::GetLabelPosByIndex(int index) const {
    const long long rows = std::max(1, FRows);
    const long long cols = std::max(1, FCols);
    const long long perPage = rows * cols;
    long long i = index % perPage;
    if (i < 0)
        i += perPage;
    long long r = 0;
    long long c = 0;
    switch (FOutputOrder) {
    case ooHLT:
        r = i / cols;
        c = i % cols;
        break;
    case ooHLB:
        r = rows - 1 - i / cols;
        c = i % cols;
        break;
    case ooHRT:
        r = i / cols;
        c = cols - 1 - i % cols;
        break;
    case ooHRB:
        r = rows - 1 - i / cols;
        c = cols - 1 - i % cols;
        break;
    case ooVLT:
        r = i % rows;
        c = i / rows;
        break;
    case ooVLB:
        r = rows - 1 - i % rows;
        c = i / rows;
        break;
    case ooVRT:
        r = i % rows;
        c = cols - 1 - i / rows;
        break;
    case ooVRB:
        r = rows - 1 - i % rows;
        c = cols - 1 - i / rows;
        break;
    }
    const float x = static_cast<float>(c * (FLabelWidth + FHorizGap) + FMarginLeft);
    const float y = static_cast<float>(r * (FLabelHeight + FVertGap) + FMarginTop);
    return QPointF(x, y);
}

QPainterPath TPageOptions::GetPaperPath(float x, float y) const {
    const float w = static_cast<float>(FLabelWidth);
    const float h = static_cast<float>(FLabelHeight);
    QPainterPath path;
    switch (FLabelShape) {
    case lsRectangle:
        path.addRect(QRectF(x, y, w, h));
        break;
    case lsRoundRect:
        AddRoundRectPath(path, x, y, w, h, static_cast<float>(FLabelCornerRadius));
        break;
    case lsEllipse:
        path.addEllipse(QRectF(x, y, w, h));
        break;
    case lsDisc: {
        path.addEllipse(QRectF(x, y, w, w));
        const double hole = FLabelHoleDiameter;
        path.addEllipse(QRectF(x + (w - hole) / 2, y + (w - hole) / 2, hole, hole));
        path.setFillRule(Qt::OddEvenFill);
        break;
    }
    }
    return path;
}

float TPageOptions::GetHeaderHeight() const {
    return ConvertUnit(Pixel, FUnitType, static_cast<float>(FontPoints(FPageHeaderFont)));
}

float TPageOptions::GetFooterHeight() const {
    return ConvertUnit(Pixel, FUnitType, static_cast<float>(FontPoints(FPageFooterFont)));
}

double TPageOptions::GetPaperWidthInMM() const {
    return Convert(FUnitType, Millimeter, FPaperWidth);
}

double TPageOptions::GetPaperHeightInMM() const {
    return Convert(FUnitType, Millimeter, FPaperHeight);
}

void TPageOptions::SaveOptionsToPrinter() const {
    SaveOptionsToPrinter(Printer());
}

void TPageOptions::SaveOptionsToPrinter(TAdvPrinter& printer) const {
    if (!printer.HasPrinters())
        return;
    printer.SetPrinterIndex(printer.IndexOfPrinter(FCurPrinterName));
    TDeviceMode mode;
    if (!printer.GetDeviceMode(mode))
        return;
    ApplyToDeviceMode(mode);
    printer.SetDeviceMode(mode);
}

void TPageOptions::ApplyToDeviceMode(TDeviceMode& mode) const {
    if (FPaperType == kPaperUser) {
        // A device mode holds the paper as it lies in portrait and turns it by its
        // orientation, so a landscape paper is given with its sides exchanged; the printed
        // page then has PaperWidth x PaperHeight.
        double width = GetPaperWidthInMM();
        double height = GetPaperHeightInMM();
        if (FPaperOrientation == poLandscape)
            std::swap(width, height);
        mode.PaperSize = kPaperUser;
        mode.PaperWidth = static_cast<std::int32_t>(std::lround(width * 10));
        mode.PaperLength = static_cast<std::int32_t>(std::lround(height * 10));
        mode.Fields |= TDeviceMode::fmPaperLength | TDeviceMode::fmPaperWidth;
    } else {
        mode.PaperSize = FPaperType;
        mode.Fields |= TDeviceMode::fmPaperSize;
    }
    mode.Orientation = FPaperOrientation == poLandscape ? poLandscape : poPortrait;
    mode.Fields |= TDeviceMode::fmOrientation;
}

// --- drawing -------------------------------------------------------------------------------

void TPageOptions::PaintHeaderFooter(QPainter& canvas, const QString& text, const QFont& font,
                                     const QRectF& box, QPointF pos, float scale,
                                     QRgb color) const {
    const QPaintDevice* device = canvas.device();
    const double unitX = DevicePixelsPerUnit(device, FUnitType, false);
    const double unitY = DevicePixelsPerUnit(device, FUnitType, true);

    // Measure at the font's own size, in device pixels, inside the layout box: one line,
    // centred both ways, cut at the last character that fits.
    QFont measureFont = font;
    measureFont.setPointSizeF(FontPoints(font));
    const QFontMetricsF metrics(measureFont, const_cast<QPaintDevice*>(device));
    const double boxW = box.width() * unitX;
    const double boxH = box.height() * unitY;
    const QString shown = TrimToWidth(metrics, text, boxW);
    const double textW = std::min(metrics.horizontalAdvance(shown), boxW);
    const double textH = std::min(metrics.height(), boxH);
    const double left = box.left() * unitX + (boxW - textW) / 2;
    const double top = box.top() * unitY + (boxH - textH) / 2;

    // Scale the measured rectangle and move it to the paper's position.
    const QRectF target(left * scale + pos.x() * unitX, top * scale + pos.y() * unitY,
                        textW * scale, textH * scale);
    QFont drawFont = font;
    drawFont.setPointSizeF(std::max(0.01, FontPoints(font) * scale));

    canvas.save();
    canvas.setFont(drawFont);
    canvas.setPen(QColor::fromRgba(color));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawText(target, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
    canvas.restore();
}

void TPageOptions::PaintPageHeader(QPainter& canvas, const QString& header, QPointF pos,
                                   float scale, QRgb color) const {
    if (!FPrintPageHeader)
        return;
    const QRectF box(FMarginLeft, 0, FPaperWidth - FMarginLeft - FMarginRight, FMarginTop);
    PaintHeaderFooter(canvas, header, FPageHeaderFont, box, pos, scale, color);
}

void TPageOptions::PaintPageFooter(QPainter& canvas, const QString& footer, QPointF pos,
                                   float scale, QRgb color) const {
    if (!FPrintPageFooter)
        return;
    const QRectF box(FMarginLeft, FPaperHeight - FMarginBottom,
                     FPaperWidth - FMarginLeft - FMarginRight, FMarginBottom);
    PaintHeaderFooter(canvas, footer, FPageFooterFont, box, pos, scale, color);
}

namespace {

// Two arrowheads pointing at the ends of the span from outside it, no shaft. Coordinates in
// canvas pixels; vertical spans when vertical is set.
void DrawDimensionArrow(QPainter& canvas, QPointF from, QPointF to, bool vertical) {
    constexpr double len = 5.0;
    constexpr double off = 2.5;
    canvas.save();
    QPen pen(QColor(255, 0, 0));
    pen.setWidthF(1);
    pen.setCosmetic(true);
    canvas.setPen(pen);
    if (!vertical) {
        const double y = from.y();
        const double a = std::min(from.x(), to.x());
        const double b = std::max(from.x(), to.x());
        canvas.drawLine(QPointF(a, y), QPointF(a - len, y - off));
        canvas.drawLine(QPointF(a, y), QPointF(a - len, y + off));
        canvas.drawLine(QPointF(b, y), QPointF(b + len, y - off));
        canvas.drawLine(QPointF(b, y), QPointF(b + len, y + off));
    } else {
        const double x = from.x();
        const double a = std::min(from.y(), to.y());
        const double b = std::max(from.y(), to.y());
        canvas.drawLine(QPointF(x, a), QPointF(x - off, a - len));
        canvas.drawLine(QPointF(x, a), QPointF(x + off, a - len));
        canvas.drawLine(QPointF(x, b), QPointF(x - off, b + len));
        canvas.drawLine(QPointF(x, b), QPointF(x + off, b + len));
    }
    canvas.restore();
}

} // namespace

void TPageOptions::PaintPreview(QPainter& canvas, const QRectF& rect, QColor backColor, bool shadow,
                                TPreviewHints hints) const {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.fillRect(rect, backColor);
    if (FPaperWidth <= 0 || FPaperHeight <= 0 || rect.isEmpty()) {
        canvas.restore();
        return;
    }

    // Scale from paper units to canvas pixels; the paper fills 90 % of the longer direction.
    double s;
    if (FPaperHeight > FPaperWidth)
        s = rect.height() * 0.9 / FPaperHeight;
    else
        s = rect.width() * 0.9 / FPaperWidth;
    const double paperW = FPaperWidth * s;
    const double paperH = FPaperHeight * s;
    const QRectF paper(rect.left() + (rect.width() - paperW) / 2,
                       rect.top() + (rect.height() - paperH) / 2, paperW, paperH);
    auto at = [&](double x, double y) {
        return QPointF(paper.left() + x * s, paper.top() + y * s);
    };
    auto has = [&](TPreviewHint hint) { return (hints & PreviewHint(hint)) != 0; };

    QPen outline(Qt::black);
    outline.setCosmetic(true);
    outline.setWidthF(1);
    if (shadow)
        canvas.fillRect(paper.translated(4, 4), QColor(128, 128, 128));
    canvas.setPen(outline);
    canvas.setBrush(Qt::white);
    canvas.drawRect(paper);

    // Dimension hints, measured on the paper and the first cell.
    const QPointF cell0 = GetLabelPosByIndex(0);
    const double cx = cell0.x();
    const double cy = cell0.y();
    const double lw = FLabelWidth;
    const double lh = FLabelHeight;
    if (has(phMarginLeft))
        DrawDimensionArrow(canvas, at(0, FPaperHeight / 2), at(FMarginLeft, FPaperHeight / 2),
                           false);
    if (has(phMarginRight))
        DrawDimensionArrow(canvas, at(FPaperWidth - FMarginRight, FPaperHeight / 2),
                           at(FPaperWidth, FPaperHeight / 2), false);
    if (has(phMarginTop))
        DrawDimensionArrow(canvas, at(FPaperWidth / 2, 0), at(FPaperWidth / 2, FMarginTop), true);
    if (has(phMarginBottom))
        DrawDimensionArrow(canvas, at(FPaperWidth / 2, FPaperHeight - FMarginBottom),
                           at(FPaperWidth / 2, FPaperHeight), true);
    if (has(phLabelWidth))
        DrawDimensionArrow(canvas, at(cx, cy + lh / 2), at(cx + lw, cy + lh / 2), false);
    if (has(phLabelHeight))
        DrawDimensionArrow(canvas, at(cx + lw / 2, cy), at(cx + lw / 2, cy + lh), true);
    if (has(phHorizGap) && FCols > 1)
        DrawDimensionArrow(canvas, at(cx + lw, cy + lh / 2), at(cx + lw + FHorizGap, cy + lh / 2),
                           false);
    if (has(phVertGap) && FRows > 1)
        DrawDimensionArrow(canvas, at(cx + lw / 2, cy + lh), at(cx + lw / 2, cy + lh + FVertGap),
                           true);
    if (has(phLabelHole)) {
        const double side = FLabelShape == lsDisc ? lw : std::min(lw, lh);
        const double hx = cx + lw / 2 - FLabelHoleDiameter / 2;
        const double hy = cy + side / 2;
        DrawDimensionArrow(canvas, at(hx, hy), at(hx + FLabelHoleDiameter, hy), false);
    }

    // Header and footer at the paper's position and the preview scale. The painting routines
    // take positions in this options' unit on the canvas device.
    const QPaintDevice* device = canvas.device();
    const QPointF posUnits(paper.left() / DevicePixelsPerUnit(device, FUnitType, false),
                           paper.top() / DevicePixelsPerUnit(device, FUnitType, true));
    const float unitScale = static_cast<float>(s / DevicePixelsPerUnit(device, FUnitType, false));
    PaintPageHeader(canvas, SubstitutePageNumber(FPageHeader, 1), posUnits, unitScale,
                    has(phHeader) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255));
    PaintPageFooter(canvas, SubstitutePageNumber(FPageFooter, 1), posUnits, unitScale,
                    has(phFooter) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255));

    // Cells, cut marks and fill numbers.
    QPen grey(QColor(128, 128, 128));
    grey.setCosmetic(true);
    grey.setWidthF(1);
    QPen light(QColor(188, 188, 188));
    light.setCosmetic(true);
    light.setWidthF(1);
    const int perPage = static_cast<int>(std::min<long long>(1LL * FRows * FCols, 100000));
    QTransform toCanvas;
    toCanvas.translate(paper.left(), paper.top());
    toCanvas.scale(s, s);
    constexpr double mark = 3.0;
    for (int k = 0; k < perPage; ++k) {
        const QPointF p = GetLabelPosByIndex(k);
        canvas.setPen(grey);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(toCanvas.map(GetPaperPath(float(p.x()), float(p.y()))));
    }
    if (FPrintCropMark) {
        canvas.setPen(light);
        const double labelH = FLabelHeight;
        for (int r = 0; r < FRows; ++r) {
            for (int c = 0; c < FCols; ++c) {
                const double x = FMarginLeft + c * (FLabelWidth + FHorizGap);
                const double y = FMarginTop + r * (labelH + FVertGap);
                const QPointF tl = at(x, y);
                const QPointF tr = at(x + FLabelWidth, y);
                const QPointF bl = at(x, y + labelH);
                const QPointF br = at(x + FLabelWidth, y + labelH);
                if (r == 0)
                    canvas.drawLine(tl, tl - QPointF(0, mark));
                if (r == FRows - 1)
                    canvas.drawLine(bl, bl + QPointF(0, mark));
                if (c == 0)
                    canvas.drawLine(tl, tl - QPointF(mark, 0));
                if (c == FCols - 1)
                    canvas.drawLine(tr, tr + QPointF(mark, 0));
                if (r == 0 && c == FCols - 1)
                    canvas.drawLine(tr, tr - QPointF(0, mark));
                if (r == FRows - 1 && c == 0)
                    canvas.drawLine(bl, bl - QPointF(mark, 0));
                if (r == FRows - 1 && c == FCols - 1) {
                    canvas.drawLine(br, br + QPointF(0, mark));
                    canvas.drawLine(br, br + QPointF(mark, 0));
                }
            }
        }
    }
    if (has(phOutputOrder)) {
        canvas.setPen(QColor(255, 128, 128));
        for (int k = 0; k < perPage; ++k) {
            const QPointF p = GetLabelPosByIndex(k);
            const QRectF cellRect(at(p.x(), p.y()), at(p.x() + FLabelWidth, p.y() + FLabelHeight));
            canvas.drawText(cellRect, Qt::AlignCenter | Qt::TextDontClip, QString::number(k + 1));
        }
    }
    canvas.restore();
}

} // namespace strellis
