#include "output/drawn_extent.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>

namespace strellis::output {

namespace {

// A paint engine that draws nothing and only keeps the device-space bounds of what it is given.
class RecordingEngine final : public QPaintEngine {
public:
    explicit RecordingEngine(QRgb barColor)
        : QPaintEngine(QPaintEngine::AllFeatures), FBarColor(barColor) {}

    DrawnExtent Extent;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i)
            AddFilled(rects[i]);
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i)
            AddFilled(QRectF(rects[i]));
    }
    void drawPath(const QPainterPath& path) override { AddOutlined(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        AddOutlined(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override {
        AddOutlined(QPolygon(QList<QPoint>(points, points + count)).boundingRect());
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Add(r, false); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override {
        Add(r, false);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        Add(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()),
            false);
    }

private:
    QRgb FBarColor;

    bool FillsWithBarColor() const {
        const QBrush& brush = state->brush();
        return brush.style() == Qt::SolidPattern && brush.color().rgba() == FBarColor &&
               state->pen().style() == Qt::NoPen;
    }
    void AddFilled(const QRectF& r) {
        if (state->pen().style() != Qt::NoPen)
            AddOutlined(r);
        else
            Add(r, FillsWithBarColor());
    }
    void AddOutlined(const QRectF& r) {
        const double half =
            state->pen().style() == Qt::NoPen ? 0.0 : std::max(state->pen().widthF(), 1.0) / 2;
        Add(r.adjusted(-half, -half, half, half), false);
    }
    void Add(const QRectF& r, bool bar) {
        const QRectF device = state->transform().mapRect(r.normalized());
        Extent.All = Extent.All.isNull() ? device : Extent.All.united(device);
        if (!bar)
            return;
        Extent.Bars = Extent.Bars.isNull() ? device : Extent.Bars.united(device);
        auto least = [](double& current, double value) {
            if (value > 0 && (current == 0 || value < current))
                current = value;
        };
        least(Extent.MinBarWidth, device.width());
        least(Extent.MinBarHeight, device.height());
    }
};

class RecordingDevice final : public QPaintDevice {
public:
    RecordingDevice(int dpi, QRgb barColor) : FEngine(barColor), FDpi(dpi) {}
    QPaintEngine* paintEngine() const override { return &FEngine; }
    const DrawnExtent& Extent() const { return FEngine.Extent; }

protected:
    int metric(PaintDeviceMetric m) const override {
        constexpr int kSide = 1 << 24; // room for any symbol; nothing is allocated
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return kSide;
        case PdmWidthMM:
        case PdmHeightMM:
            return static_cast<int>(kSide * 25.4 / FDpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return FDpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    mutable RecordingEngine FEngine;
    int FDpi;
};

} // namespace

DrawnExtent MeasureDrawing(double dpi, QRgb barColor, const std::function<void(QPainter&)>& draw) {
    RecordingDevice device(qRound(dpi), barColor);
    {
        QPainter painter(&device);
        draw(painter);
    }
    return device.Extent();
}

} // namespace strellis::output
