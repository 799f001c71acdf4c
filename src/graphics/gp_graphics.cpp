#include "graphics/gp.h"

#include "graphics/library_messages.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace strellis {

TGPGraphics::TGPGraphics(QPainter* painter) : FPainter(painter) {
    FBase = painter->transform();
    if (painter->device())
        FDpi = painter->device()->logicalDpiX();
    FSmoothing = painter->testRenderHint(QPainter::Antialiasing) ? SmoothingModeAntiAlias
                                                                 : SmoothingModeNone;
    Apply();
}

TGPGraphics::TGPGraphics(QImage* image) {
    FOwnedPainter = std::make_unique<QPainter>(image);
    FPainter = FOwnedPainter.get();
    FDpi = image->logicalDpiX() > 0 ? image->logicalDpiX() : 96;
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    Apply();
}

std::unique_ptr<TGPGraphics> TGPGraphics::ScreenCompatible() {
    auto image = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
    const int dpm = int(std::lround(ScreenPixelsPerInch() / 0.0254));
    image->setDotsPerMeterX(dpm);
    image->setDotsPerMeterY(dpm);
    auto g = std::make_unique<TGPGraphics>(image.get());
    g->FDpi = ScreenPixelsPerInch();
    g->FOwnedImage = std::move(image);
    return g;
}

TGPGraphics::~TGPGraphics() {
    if (FOwnedPainter)
        FOwnedPainter->end();
}

QTransform TGPGraphics::PageTransform() const {
    const double k = DevicePixelsPerUnit(FPageUnit, FDpi) * FPageScale;
    return QTransform::fromScale(k, k);
}

QTransform TGPGraphics::DeviceFromWorld() const {
    return FWorld * PageTransform() * FContainerBase * FBase;
}

void TGPGraphics::Apply() {
    FPainter->setTransform(DeviceFromWorld());
}

void TGPGraphics::SetPageUnit(TGPUnit unit) {
    FPageUnit = unit == UnitWorld ? UnitPixel : unit;
    Apply();
}

void TGPGraphics::SetPageScale(float scale) {
    if (scale > 0)
        FPageScale = scale;
    Apply();
}

void TGPGraphics::TranslateTransform(float dx, float dy, TMatrixOrder order) {
    TGPMatrix m(FWorld);
    m.Translate(dx, dy, order);
    FWorld = m.ToQ();
    Apply();
}

void TGPGraphics::RotateTransform(float angle, TMatrixOrder order) {
    TGPMatrix m(FWorld);
    m.Rotate(angle, order);
    FWorld = m.ToQ();
    Apply();
}

void TGPGraphics::ScaleTransform(float sx, float sy, TMatrixOrder order) {
    TGPMatrix m(FWorld);
    m.Scale(sx, sy, order);
    FWorld = m.ToQ();
    Apply();
}

void TGPGraphics::SetTransform(const TGPMatrix& m) {
    FWorld = m.ToQ();
    Apply();
}

void TGPGraphics::ResetTransform() {
    FWorld.reset();
    Apply();
}

void TGPGraphics::MultiplyTransform(const TGPMatrix& m, TMatrixOrder order) {
    FWorld = order == MatrixOrderPrepend ? m.ToQ() * FWorld : FWorld * m.ToQ();
    Apply();
}

void TGPGraphics::TransformPoints(TCoordinateSpace dest, TCoordinateSpace src,
                                  std::vector<TGPPointF>& points) const {
    auto toDevice = [&](TCoordinateSpace space) {
        switch (space) {
        case CoordinateSpaceWorld:
            return FWorld * PageTransform() * FContainerBase;
        case CoordinateSpacePage:
            return PageTransform() * FContainerBase;
        default:
            return QTransform();
        }
    };
    const QTransform m = toDevice(src) * toDevice(dest).inverted();
    for (auto& p : points) {
        const QPointF q = m.map(QPointF(p.X, p.Y));
        p = TGPPointF(float(q.x()), float(q.y()));
    }
}

TGraphicsState TGPGraphics::Save() {
    SavedState s{FNextToken++, false,      FWorld,     FContainerBase,
                 FPageUnit,    FPageScale, FSmoothing, FTextHint};
    FStack.push_back(s);
    FPainter->save();
    return s.token;
}

void TGPGraphics::Restore(TGraphicsState state) {
    // Restoring a state also drops every state saved after it.
    while (!FStack.empty()) {
        const SavedState s = FStack.back();
        if (s.container && s.token != state)
            break; // a state cannot be restored across an open container
        FStack.pop_back();
        FPainter->restore();
        if (s.token == state) {
            FWorld = s.world;
            FContainerBase = s.containerBase;
            FPageUnit = s.unit;
            FPageScale = s.scale;
            FSmoothing = s.smoothing;
            FTextHint = s.textHint;
            break;
        }
    }
    Apply();
}

TGraphicsContainer TGPGraphics::BeginContainer() {
    SavedState s{FNextToken++, true,       FWorld,     FContainerBase,
                 FPageUnit,    FPageScale, FSmoothing, FTextHint};
    FStack.push_back(s);
    FPainter->save();
    // Inside the container everything is drawn through the outer world transform.
    FContainerBase = PageTransform().inverted() * FWorld * PageTransform() * FContainerBase;
    FWorld.reset();
    Apply();
    return s.token;
}

void TGPGraphics::EndContainer(TGraphicsContainer container) {
    while (!FStack.empty()) {
        const SavedState s = FStack.back();
        FStack.pop_back();
        FPainter->restore();
        if (s.token == container) {
            FWorld = s.world;
            FContainerBase = s.containerBase;
            FPageUnit = s.unit;
            FPageScale = s.scale;
            FSmoothing = s.smoothing;
            FTextHint = s.textHint;
            break;
        }
    }
    Apply();
}

void TGPGraphics::SetClip(const TGPRectF& rect, TCombineMode mode) {
    FPainter->setClipRect(rect.ToQ(), mode == CombineModeIntersect && FPainter->hasClipping()
                                          ? Qt::IntersectClip
                                          : Qt::ReplaceClip);
}

void TGPGraphics::SetClip(const TGPPath& path, TCombineMode mode) {
    FPainter->setClipPath(path.ToQ(), mode == CombineModeIntersect && FPainter->hasClipping()
                                          ? Qt::IntersectClip
                                          : Qt::ReplaceClip);
}

void TGPGraphics::ResetClip() {
    FPainter->setClipping(false);
}

bool TGPGraphics::HasClip() const {
    return FPainter->hasClipping();
}

void TGPGraphics::SetSmoothingMode(TSmoothingMode mode) {
    FSmoothing = mode;
    FPainter->setRenderHint(QPainter::Antialiasing, mode == SmoothingModeAntiAlias);
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, mode == SmoothingModeAntiAlias);
}

void TGPGraphics::SetTextRenderingHint(TTextRenderingHint hint) {
    FTextHint = hint;
    FPainter->setRenderHint(QPainter::TextAntialiasing, hint == TextRenderingHintAntiAlias);
}

void TGPGraphics::Clear(TARGB color) {
    FPainter->save();
    FPainter->resetTransform();
    FPainter->setClipping(false);
    FPainter->setCompositionMode(QPainter::CompositionMode_Source);
    FPainter->fillRect(QRect(0, 0, FPainter->device()->width(), FPainter->device()->height()),
                       ArgbToQColor(color));
    FPainter->restore();
}

void TGPGraphics::AddTriangleCaps(const TGPPen& pen, const TGPPath& path) {
    if (pen.StartCap != CapTriangle && pen.EndCap != CapTriangle)
        return;
    const double w = pen.Width > 0 ? pen.Width : 0;
    if (w <= 0)
        return;
    const auto ends = path.OpenEnds();
    FPainter->setPen(Qt::NoPen);
    FPainter->setBrush(ArgbToQColor(pen.Color));
    for (size_t i = 0; i < ends.size(); ++i) {
        const bool isStart = i % 2 == 0;
        if ((isStart ? pen.StartCap : pen.EndCap) != CapTriangle)
            continue;
        const QPointF p = ends[i].point, d = ends[i].direction;
        const QPointF n(-d.y(), d.x());
        QPolygonF tri;
        tri << p + n * (w / 2) << p + d * (w / 2) << p - n * (w / 2);
        FPainter->drawPolygon(tri);
    }
}

void TGPGraphics::StrokePath(const TGPPen& pen, const QPainterPath& path, bool closedShape) {
    FPainter->save();
    FPainter->setBrush(Qt::NoBrush);
    if (pen.Alignment == PenAlignmentInset && closedShape && pen.Width > 0) {
        // Inset pens lie inside the outline: clip to the shape and draw twice as wide.
        TGPPen wide = pen;
        wide.Width = pen.Width * 2;
        FPainter->setClipPath(path, Qt::IntersectClip);
        FPainter->setPen(wide.ToQPen());
    } else {
        FPainter->setPen(pen.ToQPen());
    }
    FPainter->drawPath(path);
    FPainter->restore();
}

void TGPGraphics::DrawLine(const TGPPen& pen, float x1, float y1, float x2, float y2) {
    TGPPath p;
    p.AddLine(x1, y1, x2, y2);
    DrawPath(pen, p);
}

void TGPGraphics::DrawLines(const TGPPen& pen, const std::vector<TGPPointF>& points) {
    TGPPath p;
    p.AddLines(points);
    DrawPath(pen, p);
}

void TGPGraphics::DrawRectangle(const TGPPen& pen, const TGPRectF& rect) {
    TGPPath p;
    p.AddRectangle(rect);
    DrawPath(pen, p);
}

void TGPGraphics::FillRectangle(const TGPBrush& brush, const TGPRectF& rect) {
    TGPPath p;
    p.AddRectangle(rect);
    FillPath(brush, p);
}

void TGPGraphics::DrawEllipse(const TGPPen& pen, const TGPRectF& rect) {
    TGPPath p;
    p.AddEllipse(rect);
    DrawPath(pen, p);
}

void TGPGraphics::FillEllipse(const TGPBrush& brush, const TGPRectF& rect) {
    TGPPath p;
    p.AddEllipse(rect);
    FillPath(brush, p);
}

void TGPGraphics::DrawPolygon(const TGPPen& pen, const std::vector<TGPPointF>& points) {
    TGPPath p;
    p.AddPolygon(points);
    DrawPath(pen, p);
}

void TGPGraphics::FillPolygon(const TGPBrush& brush, const std::vector<TGPPointF>& points) {
    TGPPath p;
    p.AddPolygon(points);
    FillPath(brush, p);
}

void TGPGraphics::DrawBeziers(const TGPPen& pen, const std::vector<TGPPointF>& points) {
    TGPPath p;
    p.AddBeziers(points);
    DrawPath(pen, p);
}

void TGPGraphics::DrawCurve(const TGPPen& pen, const std::vector<TGPPointF>& points,
                            float tension) {
    TGPPath p;
    p.AddCurve(points, tension);
    DrawPath(pen, p);
}

void TGPGraphics::DrawClosedCurve(const TGPPen& pen, const std::vector<TGPPointF>& points,
                                  float tension) {
    TGPPath p;
    p.AddClosedCurve(points, tension);
    DrawPath(pen, p);
}

void TGPGraphics::DrawPath(const TGPPen& pen, const TGPPath& path) {
    if (path.IsEmpty())
        return;
    const bool closed = path.OpenEnds().empty();
    StrokePath(pen, path.ToQ(), closed);
    FPainter->save();
    AddTriangleCaps(pen, path);
    FPainter->restore();
}

void TGPGraphics::FillPath(const TGPBrush& brush, const TGPPath& path) {
    if (path.IsEmpty())
        return;
    FPainter->save();
    FPainter->setPen(Qt::NoPen);
    FPainter->setBrush(brush.ToQBrush(DeviceFromWorld(), FDpi));
    FPainter->drawPath(path.ToQ());
    FPainter->restore();
}

void TGPGraphics::DrawImage(const TGPImage& image, const TGPRectF& dest) {
    if (image.IsNull() || dest.Width == 0 || dest.Height == 0)
        return;
    FPainter->drawImage(dest.ToQ(), image.Image());
}

// ---------------------------------------------------------------------------------------------

TGPImage TGPImage::FromBytes(const QByteArray& bytes, QString* error) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // A damaged PNG is refused here: Qt's reader would print libpng's complaint.
    QString damage;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n") && !CheckPng(bytes, &damage)) {
        if (error)
            *error = QStringLiteral("The picture cannot be read: the PNG data are damaged (%1).")
                         .arg(damage);
        return TGPImage();
    }
    RouteLibraryMessages();
    const LibraryMessages messages;
    QImageReader reader(&buffer);
    QImage img = reader.read();
    if (img.isNull() && error)
        *error = bytes.isEmpty() ? QStringLiteral("The picture is empty.")
                                 : QStringLiteral("The picture cannot be read: %1")
                                       .arg(messages.Text().isEmpty() ? reader.errorString()
                                                                      : messages.First());
    return TGPImage(img);
}

TGPImage TGPImage::CreateBitmap(int width, int height, QImage::Format format) {
    QImage img(std::max(1, width), std::max(1, height), format);
    img.fill(Qt::transparent);
    return TGPImage(img);
}

TARGB TGPImage::GetPixel(int x, int y) const {
    if (!FImage.valid(x, y))
        return 0;
    return FImage.pixel(x, y);
}

void TGPImage::SetPixel(int x, int y, TARGB color) {
    if (FImage.valid(x, y))
        FImage.setPixel(x, y, color);
}

bool TGPImage::Encode(const QString& mimeType, QByteArray& out, QString* error) const {
    QByteArray format;
    const QString m = mimeType.toLower();
    if (m == QLatin1String("image/png"))
        format = "png";
    else if (m == QLatin1String("image/jpeg"))
        format = "jpeg";
    else if (m == QLatin1String("image/bmp"))
        format = "bmp";
    else if (m == QLatin1String("image/tiff"))
        format = "tiff";
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
        if (error)
            *error = QStringLiteral("No encoder for %1.").arg(mimeType);
        return false;
    }
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    RouteLibraryMessages();
    const LibraryMessages messages;
    QImageWriter writer(&buffer, format);
    if (!writer.write(FImage)) {
        if (error)
            *error = messages.Text().isEmpty() ? writer.errorString() : messages.First();
        return false;
    }
    return true;
}

} // namespace strellis
