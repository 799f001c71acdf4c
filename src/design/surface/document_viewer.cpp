/*
 * Shows a label document in a scroll area and keeps a two-layer picture of it cached. TViewMetrics
 * maps document units to viewport pixels through the ruler band, the label's place in the work
 * area, the scroll position and the zoom. A paint first refreshes the metrics, then redraws only
 * the dirty part of the scene image with RenderScene: background, paper, grid, outline, the cached
 * element layer from DrawElements, and the design marks, whose handles are batched into
 * DrawHandleMarks. Rulers are then painted straight onto the viewport. The root callbacks set in
 * ConnectRoot send the model's repaint requests into InvalidateScene and hand the model a graphics
 * context.
 */
#include "design/surface/document_viewer.h"

#include "graphics/gp.h"
#include "layout/page_options.h"
#include "model/document.h"
#include "model/graph.h"
#include "model/root_graph.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace strellis::design {

namespace {

// Ruler band thickness in pixels; it also sets the scroll bars' single step (see
// UpdateScrollBars).
constexpr int kRuler = 20;
const QColor kRulerTextColor(0, 21, 110);

// A measuring context for model requests outside a render (text and symbol sizes).
TGPGraphics& MeasuringGraphics() {
    // Made on first use and kept for the whole process; the document holds it whenever no render
    // is running, so text and symbol measuring always has a context.
    static std::unique_ptr<TGPGraphics> g = TGPGraphics::ScreenCompatible();
    return *g;
}

QFont RulerFont(double points) {
    QFont f(TGPFontFamily::Resolve(QStringLiteral("Arial")));
    f.setPointSizeF(points);
    return f;
}

} // namespace

// --- metrics ----------------------------------------------------------------------------------

QPointF TViewMetrics::DocumentToScreen(double x, double y) const {
    // Ruler offset, then the label's place in the work area, less the scroll, times the zoom. With
    // Ruler 20, DocumentX 2, ViewX 1 and 100 pixels per unit, x = 0.5 maps to 20 + (0.5 + 2 - 1) *
    // 100 = 170.
    return {Ruler + (x + DocumentX - ViewX) * PixelsPerUnit,
            Ruler + (y + DocumentY - ViewY) * PixelsPerUnit};
}

// Exact inverse of DocumentToScreen: with the same numbers, 170 maps to (170 - 20) / 100 - 2 + 1 =
// 0.5.
QPointF TViewMetrics::ScreenToDocument(QPointF p) const {
    return {(p.x() - Ruler) / PixelsPerUnit - DocumentX + ViewX,
            (p.y() - Ruler) / PixelsPerUnit - DocumentY + ViewY};
}

// --- construction -----------------------------------------------------------------------------

TDocumentViewer::TDocumentViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    // Strong focus lets key presses reach the surface. Mouse tracking reports moves with no button
    // down, so the ruler markers follow the pointer. The viewport is opaque because every paint
    // covers it from the scene image. The initial size and UpdateViewMetrics leave FMetrics valid
    // before the first show.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    resize(100, 100);
    UpdateViewMetrics();
}

// The document may already be gone (the project frees it): it is not touched here. Its root's
// callbacks check that the viewer still lives and still shows that root.
TDocumentViewer::~TDocumentViewer() = default;

void TDocumentViewer::SetDocument(TDocument* document) {
    // The previous document may have been freed already; its callbacks turn themselves off.
    FDocument = document;
    if (FDocument) {
        SyncGridUnit();
        // A plain view shows the label as printed; the editor sets design mode again.
        FDocument->GraphRoot()->RemoveDesignStateToAll(TDesignStates{dsDesignMode});
        ConnectRoot();
    }
    // Runs for a null document too: metrics and scroll bars are reset, and the bars get an empty
    // range.
    ViewPageCenter();
}

void TDocumentViewer::ConnectRoot() {
    if (!FDocument)
        return;
    TRootGraph* root = FDocument->GraphRoot();
    // The guard turns null once the viewer is destroyed, so the callbacks left in the root become
    // no-ops. IsCurrentRoot also drops calls from the root of a document shown before.
    const QPointer<TDocumentViewer> self(this);
    root->OnRepaint = [self](TRootGraph* r) {
        if (self && self->IsCurrentRoot(r))
            self->InvalidateScene();
    };
    root->OnRepaintRect = [self](TRootGraph* root, double l, double t, double r, double b) {
        if (self && self->IsCurrentRoot(root))
            self->InvalidateDocRect(l, t, r, b);
    };
    // While a render is under way the model gets the scene's graphics; at any other time it gets
    // the shared measuring context.
    root->OnGetGraphics = [self](TRootGraph* r, TGPGraphics*& g) {
        g = self && self->IsCurrentRoot(r) && self->FSceneGraphics ? self->FSceneGraphics
                                                                   : &MeasuringGraphics();
    };
    FDocument->CurGPGraphics = &MeasuringGraphics();
}

bool TDocumentViewer::IsCurrentRoot(const TRootGraph* root) const {
    return FDocument && FDocument->GraphRoot() == root;
}

// Clears every root callback, including ones this class never sets, so no callback can reach a
// viewer that has moved on.
void TDocumentViewer::DisconnectRoot() {
    if (!FDocument)
        return;
    TRootGraph* root = FDocument->GraphRoot();
    root->OnRepaint = nullptr;
    root->OnRepaintRect = nullptr;
    root->OnSetCursor = nullptr;
    root->OnGetGraphics = nullptr;
    root->OnEditText = nullptr;
    root->OnEditImage = nullptr;
    root->OnChangeFocus = nullptr;
    root->OnGraphAddedEvent = nullptr;
    root->OnGraphInsertEvent = nullptr;
    root->OnDrawCtrlHandle = nullptr;
    root->OnGetPointRectEvent = nullptr;
    root->OnUndoSaveState = nullptr;
    root->OnUndo = nullptr;
}

// Grid sizes keep their physical length when the document's unit changes. A size that is not
// positive after conversion falls back to 0.05 inch in the new unit.
void TDocumentViewer::SyncGridUnit() {
    const TUnitType unit = UnitType();
    if (unit == FGridUnit)
        return;
    FGridHSize = ConvertUnit(FGridUnit, unit, float(FGridHSize));
    FGridVSize = ConvertUnit(FGridUnit, unit, float(FGridVSize));
    FGridUnit = unit;
    if (FGridHSize <= 0)
        FGridHSize = ConvertUnit(Inch, unit, 0.05f);
    if (FGridVSize <= 0)
        FGridVSize = ConvertUnit(Inch, unit, 0.05f);
}

// --- properties -------------------------------------------------------------------------------

void TDocumentViewer::SetScale(double scale) {
    // The first test also rejects NaN. Every accepted change re-centres the page.
    if (!(scale > 0) || !std::isfinite(scale) || scale == FScale)
        return;
    FScale = scale;
    ViewPageCenter();
    emit ScaleChanged(FScale);
}

void TDocumentViewer::ZoomIn() {
    // Zoom steps by a factor of 1.2, the same factor the Ctrl+wheel zoom uses per notch.
    SetScale(FScale * 1.2);
}

void TDocumentViewer::ZoomOut() {
    SetScale(FScale / 1.2);
}

void TDocumentViewer::ScaleToActualSize() {
    SetScale(1.0);
}

void TDocumentViewer::ScaleToFitWindow() {
    // The scale is reset to 1 first, so the view size is measured at scale 1 and each ratio is the
    // scale that makes the label fill 88% of that side. A view 10 units wide and a label 4 wide
    // give 10 * 0.88 / 4 = 2.2.
    SetScale(1.0);
    UpdateViewMetrics();
    const TViewMetrics& m = FMetrics;
    const double a = m.DocumentWidth > 0 ? m.ViewWidth * 0.88 / m.DocumentWidth : 1;
    const double b = m.DocumentHeight > 0 ? m.ViewHeight * 0.88 / m.DocumentHeight : 1;
    // The smaller ratio, so the whole label shows, also a wide label in a low window.
    SetScale(std::min(a, b));
}

void TDocumentViewer::SetShowGrid(bool value) {
    if (value == FShowGrid)
        return;
    FShowGrid = value;
    InvalidateScene();
}

void TDocumentViewer::SetGridKind(TGridKind value) {
    if (value == FGridKind)
        return;
    FGridKind = value;
    InvalidateScene();
}

void TDocumentViewer::SetGridHSize(double value) {
    if (!(value > 0) || value == FGridHSize)
        return;
    FGridHSize = value;
    // The model's grid step is taken from the horizontal size only (ApplyModelGlobals).
    ApplyModelGlobals();
    InvalidateScene();
}

void TDocumentViewer::SetGridVSize(double value) {
    if (!(value > 0) || value == FGridVSize)
        return;
    FGridVSize = value;
    InvalidateScene();
}

void TDocumentViewer::SetShowRulers(bool value) {
    if (value == FShowRulers)
        return;
    FShowRulers = value;
    ViewPageCenter();
}

void TDocumentViewer::SetShowPaperShadow(bool value) {
    // No change test: the scene is always invalidated.
    FShowPaperShadow = value;
    InvalidateScene();
}

void TDocumentViewer::SetSmooth(bool value) {
    FSmooth = value;
    InvalidateScene();
}

void TDocumentViewer::SetViewKind(TViewKind value) {
    if (value == FViewKind)
        return;
    FViewKind = value;
    ViewPageCenter();
}

void TDocumentViewer::SetRulerBackColor(const QColor& c) {
    FRulerBackColor = c;
    viewport()->update();
}

void TDocumentViewer::SetRulerTicsColor(const QColor& c) {
    FRulerTicsColor = c;
    viewport()->update();
}

TUnitType TDocumentViewer::UnitType() const {
    // With no document, the grid's own unit stands in.
    return FDocument ? FDocument->UnitType() : FGridUnit;
}

void TDocumentViewer::SetUnitType(TUnitType unit) {
    // Does nothing when there is no document, because the unit belongs to the document.
    if (!FDocument || unit == FDocument->UnitType())
        return;
    FDocument->SetUnitType(unit);
    SyncGridUnit();
    ViewPageCenter();
    emit UnitTypeChanged(unit);
}

QString TDocumentViewer::UnitAbbreviation(TUnitType unit) {
    switch (unit) {
    case Inch:
        return QStringLiteral("in");
    case Millimeter:
        return QStringLiteral("mm");
    case Centimeter:
        return QStringLiteral("cm");
    case Pt:
        return QStringLiteral("pt");
    case Pixel:
        return QStringLiteral("px");
    }
    // Reached only for values outside the listed cases.
    return QStringLiteral("in");
}

// --- coordinates ------------------------------------------------------------------------------

QPoint TDocumentViewer::DocumentToScreen(double x, double y) const {
    return FMetrics.DocumentToScreen(x, y).toPoint();
}

QPointF TDocumentViewer::ScreenToDocument(QPointF viewportPoint) const {
    return FMetrics.ScreenToDocument(viewportPoint);
}

double TDocumentViewer::GetRealValue(double pixels) const {
    return FMetrics.ToUnits(pixels);
}

int TDocumentViewer::GetPixelValue(double length) const {
    // Rounded to the nearest pixel.
    return int(std::lround(FMetrics.ToPixels(length)));
}

namespace {

// Smallest whole number of units spanning at least 50 pixels, coarsened to tens above 10;
// centimetre documents (held in millimetres) never step below a centimetre.
double RulerStep(const TViewMetrics& m, TUnitType unit) {
    // Starts one below the rough estimate, then grows until the step rounds to at least 50 pixels.
    // With 3.78 pixels per millimetre: ceil(13.1) - 1 = 13, and 13 * 3.78 rounds to 49, so 14 (53
    // px). Over 10, that is cut to 10. At 96 pixels per inch, the start is max(1, 0) = 1, and 96
    // px passes.
    double step = std::max(1.0, std::ceil(49.5 / m.PixelsPerUnit) - 1);
    while (std::lround(step * m.PixelsPerUnit) <= 49)
        step += 1;
    if (step > 10)
        step = std::trunc(step / 10) * 10;
    if (unit == Centimeter && step < 10)
        step = 10;
    return step;
}

QString RulerText(double r, TUnitType unit) {
    // Centimetre values are stored in millimetres, so they are divided by 10 and rounded. Other
    // units are truncated toward zero, so -2.5 reads "-2".
    if (unit == Centimeter)
        return QString::number(std::lround(r / 10));
    return QString::number(static_cast<long long>(std::trunc(r)));
}

} // namespace

double TDocumentViewer::TicsStep() const {
    return RulerStep(FMetrics, UnitType());
}

QList<TRulerMark> TDocumentViewer::HorizontalRulerMarks() const {
    QList<TRulerMark> marks;
    const TViewMetrics& m = FMetrics;
    const double step = TicsStep();
    const int width = m.Client.width();
    // Starts at the multiple of step nearest -DocumentX, the work area's left edge in document
    // units, so marks fall on whole multiples of step from the label's origin. Only marks between
    // the ruler band and the client's right edge are kept.
    for (double r = -std::round(m.DocumentX / step) * step; r < m.WorkWidth; r += step) {
        const double x = m.DocumentToScreen(r, 0).x();
        if (x >= m.Ruler && x <= width)
            marks.append({x, RulerText(r, UnitType())});
    }
    return marks;
}

// --- view metrics and scrolling ---------------------------------------------------------------

TViewMetrics TDocumentViewer::ComputeMetrics(QSize client, bool centre) const {
    // PixelsPerUnit is device pixels per unit at the screen's dpi, times the zoom.
    TViewMetrics m;
    const TUnitType unit = UnitType();
    m.PixelsPerUnit = DevicePixelsPerUnit(GdiPageUnit(unit), ScreenPixelsPerInch()) * FScale;
    m.Ruler = FShowRulers ? kRuler : 0;
    m.Client = client;
    if (FDocument) {
        m.DocumentWidth = FDocument->PageOptions()->LabelWidth();
        m.DocumentHeight = FDocument->PageOptions()->LabelHeight();
    }
    if (FViewKind == vkPage) {
        // The page view gives the label a work area three times its size so there is room around
        // the paper; the other view shows only the label.
        m.WorkWidth = 3 * m.DocumentWidth;
        m.WorkHeight = 3 * m.DocumentHeight;
    } else {
        m.WorkWidth = m.DocumentWidth;
        m.WorkHeight = m.DocumentHeight;
    }
    m.ViewWidth = m.ToUnits(std::max(0, client.width() - m.Ruler));
    m.ViewHeight = m.ToUnits(std::max(0, client.height() - m.Ruler));
    // The work area is never smaller than the view, which keeps the clamp ranges below from going
    // negative.
    m.WorkWidth = std::max(m.WorkWidth, m.ViewWidth);
    m.WorkHeight = std::max(m.WorkHeight, m.ViewHeight);
    if (FViewKind == vkPage) {
        // The label is centred in the work area. A 4-unit label in a 6-unit view gets a work area
        // of 12 and DocumentX 4; centring sets ViewX to 3, so the view covers 3..9 around the
        // label's 4..8.
        m.DocumentX = (m.WorkWidth - m.DocumentWidth) / 2;
        m.DocumentY = (m.WorkHeight - m.DocumentHeight) / 2;
    }
    // With centring in the other view, the scroll stays at the fresh metrics' default. Without
    // centring, the previous scroll is kept, clamped to 0 ... work - view.
    if (centre && FViewKind == vkPage) {
        m.ViewX = (m.WorkWidth - m.ViewWidth) / 2;
        m.ViewY = (m.WorkHeight - m.ViewHeight) / 2;
    } else if (!centre) {
        m.ViewX = std::clamp(FMetrics.ViewX, 0.0, std::max(0.0, m.WorkWidth - m.ViewWidth));
        m.ViewY = std::clamp(FMetrics.ViewY, 0.0, std::max(0.0, m.WorkHeight - m.ViewHeight));
    }
    return m;
}

void TDocumentViewer::ApplyModelGlobals() const {
    // Both values are global to the model, so every change of metrics pushes them again;
    // RenderView restores them after its own pass.
    SetPixelSize(FMetrics.ToUnits(1));
    SetGridStep(FGridHSize);
}

void TDocumentViewer::UpdateViewMetrics() {
    FMetrics = ComputeMetrics(viewport()->size(), false);
    ApplyModelGlobals();
}

void TDocumentViewer::UpdateScrollBars() {
    // Setting range and value makes the bars call scrollContentsBy. The flag stops that call from
    // writing the rounded bar values back over the metrics.
    FUpdatingScrollBars = true;
    const TViewMetrics& m = FMetrics;
    // Bars count hundredths of a unit. A work of 12 and a view of 6 give range 600 and page step
    // 600. A work that fits the view gives range 0.
    auto set = [](QScrollBar* bar, double work, double view, double offset, double step) {
        const bool needed = work > view + 1e-9;
        bar->setRange(0, needed ? int(std::lround((work - view) * 100)) : 0);
        bar->setPageStep(std::max(1, int(std::lround(view * 100))));
        bar->setSingleStep(std::max(1, int(std::lround(step * 100))));
        bar->setValue(int(std::lround(offset * 100)));
    };
    // One arrow click scrolls the width of the ruler band, 20 pixels at the current zoom.
    const double step = m.ToUnits(kRuler);
    set(horizontalScrollBar(), FDocument ? m.WorkWidth : 0, m.ViewWidth, m.ViewX, step);
    set(verticalScrollBar(), FDocument ? m.WorkHeight : 0, m.ViewHeight, m.ViewY, step);
    FUpdatingScrollBars = false;
}

void TDocumentViewer::ScrollTo(double x, double y) {
    // UpdateViewMetrics clamps these into the scrollable range.
    FMetrics.ViewX = x;
    FMetrics.ViewY = y;
    UpdateViewMetrics();
    UpdateScrollBars();
    InvalidateScene();
}

void TDocumentViewer::ViewPageCenter() {
    // The first pass sets the bars, which can show or hide and so resize the viewport.
    FMetrics = ComputeMetrics(viewport()->size(), true);
    ApplyModelGlobals();
    UpdateScrollBars();
    // The bars may have taken room from the viewport: centre again in what is left.
    if (viewport()->size() != FMetrics.Client) {
        FMetrics = ComputeMetrics(viewport()->size(), true);
        ApplyModelGlobals();
        UpdateScrollBars();
    }
    InvalidateScene();
}

void TDocumentViewer::scrollContentsBy(int, int) {
    // Ignores calls made while UpdateScrollBars itself is moving the bars.
    if (FUpdatingScrollBars)
        return;
    // The bars' values turn back into units. The deltas are unused because the whole scene is
    // redrawn.
    FMetrics.ViewX = horizontalScrollBar()->value() / 100.0;
    FMetrics.ViewY = verticalScrollBar()->value() / 100.0;
    UpdateViewMetrics();
    InvalidateScene();
}

void TDocumentViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    ViewPageCenter();
}

void TDocumentViewer::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    ViewPageCenter();
}

void TDocumentViewer::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    InvalidateScene();
}

void TDocumentViewer::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateScene();
}

void TDocumentViewer::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // A notch is 120 units of angle delta; smooth-scrolling wheels give fractions.
        const double notches = event->angleDelta().y() / 120.0;
        if (notches == 0 || !FDocument) {
            // Accepted even when nothing changes, so the scroll area does not scroll on
            // Ctrl+wheel.
            event->accept();
            return;
        }
        // Zoom about the point under the pointer.
        const QPointF pos = event->position();
        const QPointF doc = ScreenToDocument(pos);
        SetScale(FScale * std::pow(1.2, notches));
        // SetScale re-centres the page, so the document point that was under the pointer moves.
        // The view then scrolls by the offset between where that point now lands and the pointer,
        // which puts it back under the pointer.
        const QPointF now = FMetrics.DocumentToScreen(doc.x(), doc.y());
        ScrollTo(FMetrics.ViewX + FMetrics.ToUnits(now.x() - pos.x()),
                 FMetrics.ViewY + FMetrics.ToUnits(now.y() - pos.y()));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TDocumentViewer::mouseMoveEvent(QMouseEvent* event) {
    // Kept for DrawRulers' pointer markers.
    FMousePos = event->position();
    if (FShowRulers) {
        // Only the rulers' pointer markers change.
        const int w = viewport()->width(), h = viewport()->height();
        viewport()->update(QRect(0, 0, w, kRuler));
        viewport()->update(QRect(0, 0, kRuler, h));
    }
    if (FDocument)
        emit MousePositionChanged(ScreenToDocument(FMousePos));
}

bool TDocumentViewer::viewportEvent(QEvent* event) {
    return QAbstractScrollArea::viewportEvent(event);
}

// --- invalidation -----------------------------------------------------------------------------

void TDocumentViewer::InvalidateScene(const QRect& rect) {
    // A null rect means everything. While the element cache is not live (last filled outside a
    // paintEvent, see DrawElements), any invalidation forces it to redraw in full.
    if (rect.isNull() || !FElementsLive) {
        FElementsAll = true;
        FElementsDirty = QRegion();
    }
    if (rect.isNull()) {
        FSceneAll = true;
        FSceneDirty = QRegion();
        viewport()->update();
        return;
    }
    // Only the part inside the viewport counts; a rect wholly outside is ignored.
    const QRect r = rect.intersected(viewport()->rect());
    if (r.isEmpty())
        return;
    FSceneDirty += r;
    // While a full element redraw is pending, there is no point collecting regions.
    if (!FElementsAll)
        FElementsDirty += r;
    viewport()->update(r);
}

void TDocumentViewer::InvalidateDocRect(double left, double top, double right, double bottom) {
    const QPointF a = FMetrics.DocumentToScreen(left, top);
    const QPointF b = FMetrics.DocumentToScreen(right, bottom);
    QRect r = QRectF(a, b).normalized().toAlignedRect();
    // 10 pixels of slack are added on each side of the box.
    r.adjust(-10, -10, 10, 10);
    InvalidateScene(r);
}

// --- rendering --------------------------------------------------------------------------------

void TDocumentViewer::EnsureScene() {
    const qreal dpr = viewport()->devicePixelRatioF();
    // The image is sized in device pixels. A change of size or pixel ratio replaces it and forces
    // a full render.
    const QSize size = viewport()->size() * dpr;
    if (FScene.size() != size || FScene.devicePixelRatio() != dpr) {
        FScene = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        FScene.setDevicePixelRatio(dpr);
        // Dots per metre follow the screen's dpi, so the image reports the screen's resolution: 96
        // dpi gives lround(3779.5) = 3780.
        const int dpm = int(std::lround(ScreenPixelsPerInch() / 0.0254));
        FScene.setDotsPerMeterX(dpm);
        FScene.setDotsPerMeterY(dpm);
        FSceneAll = true;
    }
}

void TDocumentViewer::DrawGrid(TGPGraphics& g, const TViewMetrics& m, double width, double height) {
    QPainter& p = *g.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Lines are drawn in view pixels so they stay one pixel wide at every zoom.
    p.resetTransform();
    auto viewX = [&](double x) { return m.DocumentToScreen(x, 0).x(); };
    auto viewY = [&](double y) { return m.DocumentToScreen(0, y).y(); };
    if (FGridKind == gkAuto) {
        // Auto grid lines fall at a quarter of the ruler step. Every fourth line is darker and
        // meets a ruler mark.
        const double step = RulerStep(m, UnitType()) / 4;
        const QPen major(QColor(221, 221, 221), 0);
        const QPen minor(QColor(238, 238, 238), 0);
        const double top = viewY(0), bottom = viewY(height);
        const double left = viewX(0), right = viewX(width);
        int i = 0;
        for (double x = 0; x < width; x += step, ++i) {
            p.setPen(i % 4 == 0 ? major : minor);
            // Flooring then adding 0.5 puts the cosmetic one-pixel pen on a single pixel column
            // rather than smearing it over two.
            const double sx = std::floor(viewX(x)) + 0.5;
            p.drawLine(QPointF(sx, top), QPointF(sx, bottom));
        }
        i = 0;
        for (double y = 0; y < height; y += step, ++i) {
            p.setPen(i % 4 == 0 ? major : minor);
            const double sy = std::floor(viewY(y)) + 0.5;
            p.drawLine(QPointF(left, sy), QPointF(right, sy));
        }
    } else if (m.ToPixels(FGridHSize) > 3 && m.ToPixels(FGridVSize) > 3) {
        const QColor dot(187, 187, 187);
        for (double x = FGridHSize; x < width; x += FGridHSize) {
            const double sx = std::floor(viewX(x));
            for (double y = FGridVSize; y < height; y += FGridVSize)
                p.fillRect(QRectF(sx, std::floor(viewY(y)), 1, 1), dot);
        }
    }
    p.restore();
}

void TDocumentViewer::RenderScene(QPainter& painter, const TViewMetrics& m) {
    const QRectF area(m.Ruler, m.Ruler, m.Client.width() - m.Ruler, m.Client.height() - m.Ruler);
    painter.save();
    // Everything is clipped to the area right of and below the rulers, so the scene never draws
    // under them.
    painter.setClipRect(area, Qt::IntersectClip);
    if (!FDocument) {
        painter.fillRect(area, palette().color(QPalette::Dark));
        painter.restore();
        return;
    }
    const QPointF origin = m.DocumentToScreen(0, 0);
    const QRectF label(origin, QSizeF(m.ToPixels(m.DocumentWidth), m.ToPixels(m.DocumentHeight)));
    if (FViewKind == vkPage) {
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, QColor(175, 201, 235));
        gradient.setColorAt(1, QColor(86, 125, 176));
        painter.fillRect(area, gradient);
        if (FShowPaperShadow) {
            const QColor shadow(32, 32, 32);
            painter.fillRect(QRectF(label.right(), label.top() + 3, 3, label.height()), shadow);
            painter.fillRect(QRectF(label.left() + 3, label.bottom(), label.width() - 3, 3),
                             shadow);
        }
    } else {
        painter.fillRect(area, Qt::white);
    }

    TGPGraphics g(&painter);
    g.SetPageUnit(GdiPageUnit(UnitType()));
    g.SetPageScale(float(FScale));
    // Work coordinates: the ruler offset, then the scroll position.
    g.TranslateTransform(float(m.ToUnits(m.Ruler) - m.ViewX), float(m.ToUnits(m.Ruler) - m.ViewY));
    g.SetSmoothingMode(SmoothingModeAntiAlias);

    // The paper path is built at the label's offset, so it lies in work coordinates like the
    // transform set so far.
    const QPainterPath outline =
        FDocument->PageOptions()->GetPaperPath(float(m.DocumentX), float(m.DocumentY));
    if (FViewKind == vkPage)
        painter.fillPath(outline, Qt::white);
    if (FShowGrid) {
        painter.save();
        if (FViewKind == vkPage)
            painter.setClipPath(outline, Qt::IntersectClip);
        DrawGrid(g, m, FViewKind == vkPage ? m.DocumentWidth : m.WorkWidth,
                 FViewKind == vkPage ? m.DocumentHeight : m.WorkHeight);
        painter.restore();
    }
    if (FViewKind == vkPage) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        painter.restore();
    }

    // The saved state is restored before painter.restore, undoing the label offset and smoothing
    // changes.
    const TGraphicsState state = g.Save();
    g.TranslateTransform(float(m.DocumentX), float(m.DocumentY));
    g.SetSmoothingMode(FSmooth ? SmoothingModeAntiAlias : SmoothingModeNone);
    g.SetTextRenderingHint(FSmooth ? TextRenderingHintAntiAlias : TextRenderingHintSystemDefault);
    // While this is set, the root's OnGetGraphics hands the model this scene context rather than
    // the measuring one.
    FSceneGraphics = &g;
    BeforeDrawDocument(g);
    DrawElements(painter, g, m);
    // The model measures with the scene's context while it draws the design marks; the measuring
    // context is put back after.
    FDocument->CurGPGraphics = &g;
    // Marks are one-pixel dotted lines and square handles: crisp, and far cheaper, unsmoothed.
    g.SetSmoothingMode(SmoothingModeNone);
    std::vector<THandleMark> handles;
    // Handles reported while the marks are drawn are collected through FHandleBatch and painted
    // together afterwards by DrawHandleMarks.
    FHandleBatch = &handles;
    FDocument->GraphRoot()->DrawDesignMarks(g);
    FHandleBatch = nullptr;
    DrawHandleMarks(painter, handles);
    FSceneGraphics = nullptr;
    FDocument->CurGPGraphics = &MeasuringGraphics();
    g.Restore(state);
    painter.restore();
}

void TDocumentViewer::DrawHandleMarks(QPainter& p, const std::vector<THandleMark>& marks) {
    if (marks.empty())
        return;
    // Handles of one look together (there are a few looks): squares in one call per look,
    // circles and diamonds smoothed.
    struct TLook {
        THandleShape Shape;
        QRgb Fill, Line;
        std::vector<const THandleMark*> Marks;
    };
    // Marks are grouped by shape, fill and line colour, so pen and brush change once per look. The
    // linear search is enough because there are few looks.
    std::vector<TLook> looks;
    for (const THandleMark& m : marks) {
        auto it = std::find_if(looks.begin(), looks.end(), [&m](const TLook& l) {
            return l.Shape == m.Shape && l.Fill == m.Fill.rgba() && l.Line == m.Line.rgba();
        });
        if (it == looks.end())
            it = looks.insert(looks.end(), TLook{m.Shape, m.Fill.rgba(), m.Line.rgba(), {}});
        it->Marks.push_back(&m);
    }
    p.save();
    // Mark centres are in viewport pixels, so the transform is dropped.
    p.resetTransform();
    QVector<QRectF> squares;
    for (const TLook& look : looks) {
        p.setPen(QPen(QColor::fromRgba(look.Line), 0));
        p.setBrush(QColor::fromRgba(look.Fill));
        p.setRenderHint(QPainter::Antialiasing, look.Shape != THandleShape::Square);
        if (look.Shape == THandleShape::Square) {
            squares.clear();
            for (const THandleMark* m : look.Marks) {
                const double h = m->Radius;
                // Radius is half the side, and the 0.5 shift puts edges on pixel centres for the
                // hairline pen. Centre (10, 10) and radius 3 give the rect (7.5, 7.5, 6, 6).
                squares.append(
                    QRectF(m->Centre.x() - h + 0.5, m->Centre.y() - h + 0.5, 2 * h, 2 * h));
            }
            p.drawRects(squares.constData(), int(squares.size()));
            continue;
        }
        for (const THandleMark* m : look.Marks) {
            const QPointF c = m->Centre;
            const double r = m->Radius;
            if (look.Shape == THandleShape::Circle) {
                p.drawEllipse(c, r, r);
            } else {
                const QPointF diamond[] = {c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r),
                                           c + QPointF(-r, 0)};
                p.drawPolygon(diamond, 4);
            }
        }
    }
    p.restore();
}

void TDocumentViewer::DrawElements(QPainter& target, TGPGraphics& scene, const TViewMetrics& m) {
    auto* image = dynamic_cast<QImage*>(target.device());
    // On a non-image device the elements are drawn straight into the scene with no cache.
    if (!image) {
        FDocument->GraphRoot()->DrawElements(scene);
        return;
    }
    const double x = m.ToUnits(m.Ruler) - m.ViewX + m.DocumentX;
    const double y = m.ToUnits(m.Ruler) - m.ViewY + m.DocumentY;
    // The cache is valid only for this key: image size, pixel ratio, zoom, offsets, unit,
    // smoothing and document. Any change to these replaces it and redraws it whole.
    const TElementsKey key{
        image->size(), image->devicePixelRatio(), FScale, x, y, int(UnitType()), FSmooth,
        FDocument};
    if (!(key == FElementsKey) || FElements.isNull()) {
        FElements = QImage(image->size(), QImage::Format_ARGB32_Premultiplied);
        FElements.setDevicePixelRatio(image->devicePixelRatio());
        FElements.setDotsPerMeterX(image->dotsPerMeterX());
        FElements.setDotsPerMeterY(image->dotsPerMeterY());
        FElementsKey = key;
        FElementsAll = true;
    }
    if (FElementsAll || !FElementsDirty.isEmpty()) {
        QPainter p(&FElements);
        // A partial redraw touches only the dirty region: it is first cleared to transparent
        // (Source mode), then drawn over normally.
        if (!FElementsAll)
            p.setClipRegion(FElementsDirty);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRectF(QPointF(0, 0), FElements.deviceIndependentSize()), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        TGPGraphics g(&p);
        g.SetPageUnit(GdiPageUnit(UnitType()));
        g.SetPageScale(float(FScale));
        // Same transform as RenderScene sets for the elements, so the cache lines up pixel for
        // pixel with the scene.
        g.TranslateTransform(float(m.ToUnits(m.Ruler) - m.ViewX),
                             float(m.ToUnits(m.Ruler) - m.ViewY));
        g.TranslateTransform(float(m.DocumentX), float(m.DocumentY));
        g.SetSmoothingMode(FSmooth ? SmoothingModeAntiAlias : SmoothingModeNone);
        g.SetTextRenderingHint(FSmooth ? TextRenderingHintAntiAlias
                                       : TextRenderingHintSystemDefault);
        FSceneGraphics = &g;
        FDocument->GraphRoot()->DrawElements(g);
        // Design marks come next and must get the scene's context, not the cache's.
        FSceneGraphics = &scene;
        FElementsAll = false;
        FElementsDirty = QRegion();
        // The cache is live only when it was filled during a paintEvent. A fill during RenderView
        // is not trusted for later partial updates.
        FElementsLive = FRenderingLive;
    }
    // Into the scene, under the design marks; the transform of the scene is left alone.
    target.save();
    // The cache is in the scene's pixel grid, so it is drawn at the origin with no transform.
    target.resetTransform();
    target.drawImage(QPointF(0, 0), FElements);
    target.restore();
}

void TDocumentViewer::DrawRulers(QPainter& p, const TViewMetrics& m, double mouseX, double mouseY) {
    // Nothing is drawn with rulers hidden or with no document. Rulers go straight onto the
    // viewport over the scene blit and are never cached.
    if (!m.Ruler || !FDocument)
        return;
    const int w = m.Client.width(), h = m.Client.height();
    const double step = RulerStep(m, UnitType());
    const TUnitType unit = UnitType();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(RulerFont(6));
    const QFontMetrics fm(p.font());
    const QPen tics(FRulerTicsColor, 0);

    // Horizontal ruler.
    p.fillRect(QRect(0, 0, w, kRuler), FRulerBackColor);
    p.setPen(tics);
    p.drawLine(kRuler, kRuler - 1, w, kRuler - 1);
    // Ticks use the same starting point as HorizontalRulerMarks. A major tick runs from y 12 and
    // three quarter ticks from 14, down to the band's edge. Marks left of the band are covered by
    // the vertical ruler's fill below.
    for (double r = -std::round(m.DocumentX / step) * step; r < m.WorkWidth; r += step) {
        const double x = std::round(m.DocumentToScreen(r, 0).x());
        if (x > w)
            break;
        p.setPen(tics);
        p.drawLine(QPointF(x, 12), QPointF(x, kRuler));
        for (int q = 1; q < 4; ++q) {
            const double mx = std::round(m.DocumentToScreen(r + step * q / 4, 0).x());
            p.drawLine(QPointF(mx, 14), QPointF(mx, kRuler));
        }
        const QString text = RulerText(r, unit);
        const int tw = fm.horizontalAdvance(text);
        p.setPen(kRulerTextColor);
        p.drawText(QPointF(x - tw / 2.0, 2 + fm.ascent()), text);
    }
    // Vertical ruler.
    p.fillRect(QRect(0, 0, kRuler, h), FRulerBackColor);
    p.setPen(tics);
    p.drawLine(kRuler - 1, kRuler, kRuler - 1, h);
    for (double r = -std::round(m.DocumentY / step) * step; r < m.WorkHeight; r += step) {
        const double y = std::round(m.DocumentToScreen(0, r).y());
        if (y > h)
            break;
        p.setPen(tics);
        p.drawLine(QPointF(12, y), QPointF(kRuler, y));
        for (int q = 1; q < 4; ++q) {
            const double my = std::round(m.DocumentToScreen(0, r + step * q / 4).y());
            p.drawLine(QPointF(14, my), QPointF(kRuler, my));
        }
        const QString text = RulerText(r, unit);
        p.setPen(kRulerTextColor);
        p.drawText(QPointF(2, y + fm.ascent() / 2.0 - 1), text);
    }
    // Pointer markers.
    QPen marker(palette().color(QPalette::Highlight), 0, Qt::DotLine);
    p.setPen(marker);
    // The markers show only where the pointer is past the band; RenderView passes -1 to hide them.
    if (mouseX >= kRuler)
        p.drawLine(QPointF(mouseX, 2), QPointF(mouseX, 18));
    if (mouseY >= kRuler)
        p.drawLine(QPointF(2, mouseY), QPointF(18, mouseY));
    // Corner with the unit.
    p.fillRect(QRect(0, 0, kRuler, kRuler), FRulerBackColor);
    p.fillRect(QRect(kRuler - 1, kRuler - 1, 1, 1), FRulerTicsColor);
    p.setFont(RulerFont(8));
    p.setPen(kRulerTextColor);
    p.drawText(QRect(0, 0, kRuler, kRuler), Qt::AlignCenter, UnitAbbreviation(unit));
    p.restore();
}

void TDocumentViewer::paintEvent(QPaintEvent* event) {
    // Metrics are recomputed on each paint, so a changed viewport size or document re-clamps the
    // scroll before drawing.
    UpdateViewMetrics();
    EnsureScene();
    if (FSceneAll || !FSceneDirty.isEmpty()) {
        QPainter sp(&FScene);
        if (!FSceneAll)
            sp.setClipRegion(FSceneDirty);
        // RenderScene runs with this set, so an element cache filled now is marked live
        // (DrawElements).
        FRenderingLive = true;
        RenderScene(sp, FMetrics);
        FRenderingLive = false;
        FSceneAll = false;
        FSceneDirty = QRegion();
    }
    QPainter p(viewport());
    // Each exposed rect is copied from the scene; source coordinates are scaled by the pixel ratio
    // because the scene is in device pixels.
    for (const QRect& r : event->region()) {
        const qreal dpr = FScene.devicePixelRatio();
        p.drawImage(QRectF(r), FScene, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    }
    // With no document the scene leaves the ruler band alone, so it is filled here.
    if (!FDocument && event->region().boundingRect().intersects(viewport()->rect()))
        p.fillRect(QRect(0, 0, width(), FShowRulers ? kRuler : 0), palette().color(QPalette::Dark));
    DrawRulers(p, FMetrics, FMousePos.x(), FMousePos.y());
}

QImage TDocumentViewer::RenderView(QSize size) {
    // Helpers and the model's globals read FMetrics, so it is swapped for centred metrics of the
    // requested size and then restored with the globals. The widget's own view is left as it was.
    const TViewMetrics saved = FMetrics;
    const TViewMetrics m = ComputeMetrics(size, true);
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const int dpm = int(std::lround(ScreenPixelsPerInch() / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    FMetrics = m;
    ApplyModelGlobals();
    {
        QPainter p(&image);
        RenderScene(p, m);
        DrawRulers(p, m, -1, -1);
    }
    FMetrics = saved;
    ApplyModelGlobals();
    return image;
}

} // namespace strellis::design
