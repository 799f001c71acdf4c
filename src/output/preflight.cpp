#include "output/preflight.h"

#include "barcode/barcode_x.h"
#include "barcode/dot_grid.h"
#include "barcode/quiet_zone.h"
#include "data/binding.h"
#include "data/data_table.h"
#include "graphics/gp.h"
#include "layout/page_options.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/image_graph.h"
#include "model/root_graph.h"
#include "output/drawn_extent.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace strellis::output {

namespace {

// Resolution of the measuring device: fine enough for a tenth of a module of any printable
// symbol.
constexpr double kMeasureDpi = 2400;
// Slack for rounding, in measuring-device pixels (about 0.01 mm).
constexpr double kSlack = 1.0;
// Pixels darker than this (0..255 grey) count as ink in a quiet zone.
constexpr int kInkGrey = 160;
// A module printed more than this much wider or narrower than designed is reported (EAN and
// UPC: a magnification outside the range they allow).
constexpr double kWholeDotTolerance = 0.2;

std::vector<TGraph*> AllElements(const TGraph& parent) {
    std::vector<TGraph*> list;
    for (TGraph* g : parent.Graphs()) {
        list.push_back(g);
        const std::vector<TGraph*> inner = AllElements(*g);
        list.insert(list.end(), inner.begin(), inner.end());
    }
    return list;
}

QString Mm(double inches) {
    return QString::number(inches * 25.4, 'f', 2) + QStringLiteral(" mm");
}

// Where an element's own frame lies: maps its local coordinates (document units, the frame
// is (0, 0, width, height)) to the label's.
QTransform FrameOf(const TGraph& element, const TGraph& root) {
    std::vector<const TGraph*> chain;
    for (const TGraph* g = &element; g && g != &root; g = g->Parent())
        chain.push_back(g);
    QTransform t;
    // Each element turns about its own top-left corner inside its parent's frame.
    for (const TGraph* g : chain) {
        QTransform own;
        own.translate(g->Left(), g->Top());
        own.rotate(g->Angle() % 360);
        t = t * own;
    }
    return t;
}

// Draws only the element's own content (not its members) with `frame` mapping its local
// coordinates to the painter's current coordinates (document units).
void DrawOwnContent(TGraph& element, QPainter& painter, const QTransform& frame, TUnitType unit) {
    painter.save();
    {
        TGPGraphics g(&painter);
        g.SetPageUnit(GdiPageUnit(unit));
        g.SetSmoothingMode(SmoothingModeNone);
        g.MultiplyTransform(TGPMatrix(frame));
        element.DrawGraph(g);
    }
    painter.restore();
}

class Checker {
public:
    Checker(TDocument& document, const data::TDataTable& table, const PreflightOptions& options,
            PreflightReport& report)
        : FDocument(document), FTable(table), FOptions(options), FReport(report),
          FUnit(document.UnitType()), FPerUnit(ConvertUnit(FUnit, Inch, 1.0f) * kMeasureDpi),
          FElements(AllElements(*document.GraphRoot())) {
        const TPageOptions& page = *document.PageOptions();
        FLabel = page.GetPaperPath(0, 0);
        if (FLabel.isEmpty())
            FLabel.addRect(QRectF(0, 0, page.LabelWidth(), page.LabelHeight()));
    }

    // Bindings to columns the table lacks: every label would keep an old value.
    void CheckColumns(const std::vector<TDataGraph*>& elements) {
        for (TDataGraph* element : elements) {
            if (!FOptions.ReportMissingColumns)
                return;
            if (element->DataType() == dtDataTable &&
                FTable.ColumnOfHeader(element->DataExpression()) <= 0) {
                FBroken.insert(element);
                Add(0, *element, element->DataExpression(),
                    QStringLiteral("it is bound to the column \"%1\", which the data table does "
                                   "not have (columns: %2)")
                        .arg(element->DataExpression(), ColumnList()));
            }
            const auto* barcode = dynamic_cast<const TBarcodeGraph*>(element);
            if (barcode && barcode->SuppDataType() == dtDataTable &&
                barcode->BarCode().EanUpcSupplement() != barcode::spNone &&
                FTable.ColumnOfHeader(barcode->SuppDataExpression()) <= 0)
                Add(0, *element, barcode->SuppDataExpression(),
                    QStringLiteral("its add-on is bound to the column \"%1\", which the data "
                                   "table does not have (columns: %2)")
                        .arg(barcode->SuppDataExpression(), ColumnList()));
        }
    }

    void CheckRecord(int row, const std::vector<TDataGraph*>& elements) {
        for (TDataGraph* element : elements) {
            if (FBroken.contains(element))
                continue;
            // An element whose value does not come from the record is the same on every
            // label: reported once.
            const int where = element->DataType() == dtDataTable ? row : 0;
            if (auto* barcode = dynamic_cast<TBarcodeGraph*>(element))
                CheckBarcode(where, *barcode);
            else if (auto* image = dynamic_cast<TImageGraph*>(element))
                CheckPicture(where, *image);
        }
    }

private:
    TDocument& FDocument;
    const data::TDataTable& FTable;
    const PreflightOptions& FOptions;
    PreflightReport& FReport;
    TUnitType FUnit;
    double FPerUnit; // measuring-device pixels per document unit
    QPainterPath FLabel;
    QSet<const TGraph*> FBroken;
    QSet<QString> FOnce; // findings of row 0, reported once
    // Every element in drawing order: records change values, never the elements.
    std::vector<TGraph*> FElements;

    QString ColumnList() const {
        const QStringList columns = FTable.GetDataColumns().mid(1);
        return columns.isEmpty() ? QStringLiteral("none")
                                 : QStringLiteral("\"") + columns.join(QStringLiteral("\", \"")) +
                                       QStringLiteral("\"");
    }

    void Add(int row, const TGraph& element, const QString& value, const QString& reason) {
        if (row == 0) {
            const QString key = ElementName(element) + QChar(0) + value + QChar(0) + reason;
            if (FOnce.contains(key))
                return;
            FOnce.insert(key);
        }
        if (static_cast<int>(FReport.Findings.size()) >= FOptions.MaxFindings) {
            ++FReport.Uncounted;
            return;
        }
        FReport.Findings.push_back({row, ElementName(element), value, reason});
    }

    void CheckPicture(int row, TImageGraph& image) {
        if (image.DataType() != dtDataTable)
            return;
        const QString file = image.GetDataValue();
        if (file.trimmed().isEmpty())
            return;
        if (!QFileInfo(file).isFile())
            Add(row, image, file, QStringLiteral("the picture file does not exist"));
        else if (image.Picture().Width() == 0)
            Add(row, image, file, QStringLiteral("the picture file cannot be read as a picture"));
    }

    void CheckBarcode(int row, TBarcodeGraph& element) {
        barcode::TBarcodeX& symbol = element.BarCode();
        const QString value = element.GetDataValue();
        const QString title = barcode::SymbologyCaption(symbol.Symbology()).isEmpty()
                                  ? barcode::SymbologyName(symbol.Symbology()).mid(2)
                                  : barcode::SymbologyCaption(symbol.Symbology());
        if (value.isEmpty()) {
            Add(row, element, value,
                QStringLiteral("the value is empty, so %1 has nothing to "
                               "encode")
                    .arg(title));
            return;
        }
        if (const QString problem = symbol.CodeProblem(); !problem.isEmpty()) {
            Add(row, element, value, QStringLiteral("%1 refuses it: %2").arg(title, problem));
            return;
        }
        symbol.UpdateBarcode();
        if (symbol.Options().Bars.BarList.isEmpty()) {
            Add(row, element, value,
                QStringLiteral("%1 cannot encode it (too long, or characters it cannot hold)")
                    .arg(title));
            return;
        }
        CheckPlacement(row, element, value);
    }

    // Measures the element in its own frame, on the measuring device.
    DrawnExtent Measure(TGraph& element, const QTransform& frame, QRgb barColor) {
        return MeasureDrawing(kMeasureDpi, barColor, [&](QPainter& painter) {
            DrawOwnContent(element, painter, frame, FUnit);
        });
    }

    void CheckPlacement(int row, TBarcodeGraph& element, const QString& value) {
        const TGraph& root = *FDocument.GraphRoot();
        const QTransform frame = FrameOf(element, root);
        const QTransform toLocal = frame.inverted();
        const QRgb barColor = MakeARGB(element.Border().Color, element.Border().Alpha);
        const DrawnExtent drawn = Measure(element, QTransform(), barColor);
        if (drawn.Bars.isEmpty())
            return;
        const double k = FPerUnit;
        const QRectF box(0, 0, element.Width() * k, element.Height() * k);
        // The bars must lie in the element the user placed: beyond it they overlap whatever is
        // next to it. (Human-readable text a little wider than the bars is normal.)
        const QRectF bars = drawn.Bars;
        const double slack = 0.1 / 25.4 * kMeasureDpi; // 0.1 mm
        if (bars.left() < box.left() - slack || bars.top() < box.top() - slack ||
            bars.right() > box.right() + slack || bars.bottom() > box.bottom() + slack)
            Add(row, element, value,
                QStringLiteral("the symbol's bars (%1 x %2) do not fit in its element (%3 x %4): "
                               "make the element larger or the bars narrower")
                    .arg(Mm(bars.width() / kMeasureDpi), Mm(bars.height() / kMeasureDpi),
                         Mm(box.width() / kMeasureDpi), Mm(box.height() / kMeasureDpi)));
        const QRectF all = drawn.All;
        const QPainterPath label = toLocal.map(FLabel);
        const QTransform scale = QTransform::fromScale(1 / k, 1 / k);
        if (!label.contains(scale.mapRect(all.adjusted(kSlack, kSlack, -kSlack, -kSlack))))
            Add(row, element, value,
                QStringLiteral("the symbol crosses the label edge and is cut off"));

        const double module = std::min(drawn.MinBarWidth > 0 ? drawn.MinBarWidth : 1e300,
                                       drawn.MinBarHeight > 0 ? drawn.MinBarHeight : 1e300) /
                              kMeasureDpi;
        if (FOptions.DotsPerInch > 0 && module < 1e299 && module * FOptions.DotsPerInch < 1 - 1e-6)
            Add(row, element, value,
                QStringLiteral("its narrowest bar is %1, thinner than one dot of the printer "
                               "(%2 at %3 dpi), so bars would be lost")
                    .arg(Mm(module), Mm(1 / FOptions.DotsPerInch))
                    .arg(FOptions.DotsPerInch));

        if (FOptions.WholeDotModules && FOptions.DotsPerInch > 0)
            CheckWholeDots(row, element, value);

        // The quiet zone: in the symbol's own direction, before and after the bars (and above
        // and below for matrix symbols).
        const barcode::TBarcodeSymbology symbology = element.BarCode().Symbology();
        const barcode::TQuietZones zones = barcode::QuietZonesOf(symbology);
        const double px = module * kMeasureDpi; // one module on the measuring device
        if (module >= 1e299 || zones.Before <= 0)
            return;
        const bool allSides = barcode::QuietZoneOnAllSides(symbology);
        const barcode::TRotateDegree turn = element.BarCode().Rotate();
        // Before the bars is the left at 0 degrees, the top at 90, the right at 180 and the
        // bottom at 270; matrix symbols take the larger zone all round.
        double left = 0, top = 0, right = 0, bottom = 0;
        const double before = zones.Before * px, after = zones.After * px;
        switch (turn) {
        case barcode::rdDegree90:
            top = before;
            bottom = after;
            break;
        case barcode::rdDegree180:
            right = before;
            left = after;
            break;
        case barcode::rdDegree270:
            bottom = before;
            top = after;
            break;
        default:
            left = before;
            right = after;
            break;
        }
        if (allSides)
            left = top = right = bottom = std::max(before, after);
        const QRectF clear = drawn.Bars.adjusted(-left, -top, right, bottom);
        const QRectF clearLocal = scale.mapRect(clear);
        if (!label.contains(clearLocal.adjusted(1 / k, 1 / k, -1 / k, -1 / k))) {
            Add(row, element, value,
                QStringLiteral("the label edge lies inside the symbol's quiet zone (%1 modules, "
                               "%2, before the bars%3): scanners may not read it")
                    .arg(zones.Before)
                    .arg(Mm(before / kMeasureDpi))
                    .arg(zones.After != zones.Before
                             ? QStringLiteral("; %1 modules after them").arg(zones.After)
                             : QString()));
        }
        CheckIntruders(row, element, value, clearLocal, scale.mapRect(drawn.Bars), toLocal,
                       module * kMeasureDpi / k);
    }

    // On a printer that lays modules on whole dots a module becomes the nearest whole number
    // of dots: far from its designed width, the symbol prints at another size than designed.
    void CheckWholeDots(int row, TBarcodeGraph& element, const QString& value) {
        const barcode::TBarcodeFactory& f = element.BarCode().Options();
        if (f.BarcodeSymbology == barcode::bsMaxiCode)
            return;
        const double module = barcode::ModuleWidthOf(f);
        const double dpi = FOptions.DotsPerInch;
        const double exact = module * dpi;
        if (module <= 0 || exact < 1) // thinner than a dot is reported above
            return;
        const int dots = barcode::ModuleDots(module, dpi);
        const double ratio = dots / exact;
        // EAN and UPC sizes are magnifications of a 0.33 mm module, from 80 % to 200 %.
        const double nominal = 0.33 / 25.4;
        const double magnification = dots / dpi / nominal;
        if (f.IsEanUpcSymbology ? magnification >= 0.8 - 1e-9 && magnification <= 2.0 + 1e-9
                                : std::abs(ratio - 1) <= kWholeDotTolerance)
            return;
        QString reason = QStringLiteral("at %1 dpi its module of %2 is %3 dots; it is printed "
                                        "%4 dots wide (%5), so the symbol prints at %6 % of its "
                                        "size")
                             .arg(dpi)
                             .arg(Mm(module))
                             .arg(exact, 0, 'f', 2)
                             .arg(dots)
                             .arg(Mm(dots / dpi))
                             .arg(std::lround(ratio * 100));
        if (f.IsEanUpcSymbology)
            reason += QStringLiteral(" (magnification %1 % instead of %2 %; EAN and UPC symbols "
                                     "may be 80 % to 200 %)")
                          .arg(std::lround(magnification * 100))
                          .arg(std::lround(module / nominal * 100));
        const int lower = std::max(1, static_cast<int>(std::floor(exact)));
        const int upper = static_cast<int>(std::ceil(exact));
        Add(row, element, value,
            reason + QStringLiteral(": make the module a whole number of dots, %1 (%2) or %3 (%4)")
                         .arg(lower)
                         .arg(Mm(lower / dpi))
                         .arg(upper)
                         .arg(Mm(upper / dpi)));
    }

    // Other elements that put ink inside the symbol's clear area (bars and quiet zone), or
    // that are drawn above the bars and cover them with anything at all.
    void CheckIntruders(int row, TBarcodeGraph& element, const QString& value, const QRectF& clear,
                        const QRectF& bars, const QTransform& toLocal, double module) {
        TGraph& root = *FDocument.GraphRoot();
        // About four pixels a module, within a picture of bounded size.
        const double perUnit = std::min(4 / std::max(module, 1e-9),
                                        2000 / std::max({clear.width(), clear.height(), 1e-9}));
        const QSize size(std::max(1, int(std::ceil(clear.width() * perUnit))),
                         std::max(1, int(std::ceil(clear.height() * perUnit))));
        const QRect barsPixels =
            QRectF((bars.left() - clear.left()) * perUnit, (bars.top() - clear.top()) * perUnit,
                   bars.width() * perUnit, bars.height() * perUnit)
                .toAlignedRect()
                .intersected(QRect(QPoint(0, 0), size));
        bool above = false; // drawn after the symbol
        for (TGraph* other : FElements) {
            if (other == &element) {
                above = true;
                continue;
            }
            bool ancestor = false;
            for (const TGraph* g = element.Parent(); g; g = g->Parent())
                ancestor = ancestor || g == other;
            if (ancestor)
                continue;
            const QTransform otherToLocal = FrameOf(*other, root) * toLocal;
            const DrawnExtent reach = Measure(*other, otherToLocal, 0);
            const QRectF reachLocal =
                QTransform::fromScale(1 / FPerUnit, 1 / FPerUnit).mapRect(reach.All);
            if (reach.All.isNull() || !reachLocal.intersects(clear))
                continue;
            QImage picture(size, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            const int dpm = int(std::lround(perUnit / ConvertUnit(FUnit, Inch, 1.0f) / 0.0254));
            picture.setDotsPerMeterX(dpm);
            picture.setDotsPerMeterY(dpm);
            {
                QPainter painter(&picture);
                // Local document units to picture pixels; the painter's page unit makes one
                // document unit `perUnit` pixels.
                painter.translate(-clear.left() * perUnit, -clear.top() * perUnit);
                DrawOwnContent(*other, painter, otherToLocal, FUnit);
            }
            if (HasInk(picture))
                Add(row, element, value,
                    QStringLiteral("the element %1 lies inside the symbol's quiet zone or over "
                                   "its bars, so scanners may not read it")
                        .arg(ElementName(*other)));
            else if (above && Covers(picture, barsPixels))
                Add(row, element, value,
                    QStringLiteral("the element %1 is drawn over the symbol and hides part of "
                                   "its bars")
                        .arg(ElementName(*other)));
        }
    }

    // Dark ink: opaque enough and dark enough to read as a bar.
    static bool HasInk(const QImage& picture) {
        for (int y = 0; y < picture.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = line[x]; // premultiplied: dark and opaque keeps grey low
                if (qAlpha(p) >= 128 && qGray(p) + (255 - qAlpha(p)) < kInkGrey)
                    return true;
            }
        }
        return false;
    }

    // Anything opaque painted inside `area`.
    static bool Covers(const QImage& picture, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                if (qAlpha(line[x]) >= 128)
                    return true;
        }
        return false;
    }
};

} // namespace

QList<int> RowsOfPlan(const OutputPlan& plan, int currentRow) {
    QList<int> rows;
    if (plan.Mode == OutputMode::IdenticalCopies) {
        if (plan.Count > 0)
            rows.append(currentRow);
        return rows;
    }
    if (plan.PerRowQuantity) {
        for (int i = 0; i < plan.RunRows.size(); ++i)
            if (plan.RunQuantities[i] > 0 && (i == 0 || plan.RunEnds[i - 1] < plan.Count))
                rows.append(plan.RunRows[i]);
        return rows;
    }
    for (int i = 0; i < plan.Count; ++i)
        rows.append(plan.FirstRow + i);
    return rows;
}

PreflightReport CheckLabels(TDocument& document, const data::TDataTable& table,
                            const QList<int>& rows, const RecordLoader& loadRecord,
                            const PreflightOptions& options) {
    PreflightReport report;
    TRootGraph* root = document.GraphRoot();
    // Measured as printed, without design decorations.
    const bool design = root->HasState(dsDesignMode);
    if (design)
        root->RemoveDesignStateToAll(TDesignStates{dsDesignMode});
    Checker checker(document, table, options, report);
    const std::vector<TDataGraph*> elements = data::DataElements(document);
    checker.CheckColumns(elements);
    for (int row : rows) {
        if (loadRecord)
            loadRecord(row, QStringLiteral("1"));
        checker.CheckRecord(row, elements);
        ++report.RowsChecked;
    }
    if (design)
        root->AddDesignStateToAll(TDesignStates{dsDesignMode});
    return report;
}

QString FindingText(const PreflightFinding& finding) {
    const QString where = finding.Row > 0 ? QStringLiteral("record %1, ").arg(finding.Row)
                                          : QStringLiteral("every label, ");
    QString value = finding.Value;
    if (value.size() > 60)
        value = QStringLiteral("%1... (%2 characters)").arg(value.left(60)).arg(value.size());
    return QStringLiteral("%1element %2, value \"%3\": %4")
        .arg(where, finding.Element, value, finding.Reason);
}

QString ElementName(const TGraph& element) {
    if (!element.Name().isEmpty())
        return element.Name();
    // Unnamed elements are told apart by kind and place: "Barcode 2" is the second barcode
    // in drawing order.
    QString kind = element.ClassName();
    if (kind.startsWith(QLatin1Char('T')))
        kind.remove(0, 1);
    if (kind.endsWith(QLatin1String("Graph")))
        kind.chop(5);
    if (kind == QLatin1String("Image"))
        kind = QStringLiteral("Picture");
    const TGraph* root = &element;
    while (root->Parent())
        root = root->Parent();
    int index = 0;
    for (const TGraph* g : AllElements(*root)) {
        if (g->ClassName() == element.ClassName())
            ++index;
        if (g == &element)
            break;
    }
    return QStringLiteral("%1 %2").arg(kind).arg(index);
}

} // namespace strellis::output
