#include "output/calibration_label.h"

#include "layout/printers.h"
#include "output/output_job.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace strellis::output {

CalibrationLayout CalibrationLayoutFor(QSizeF pageMm) {
    CalibrationLayout layout;
    layout.PageMm = pageMm;
    // Room is left beyond the square for its caption and the far edge.
    const double room = std::min(pageMm.width(), pageMm.height()) - 2;
    struct Choice {
        double at, side;
    };
    for (const Choice c : {Choice{10, 20}, Choice{10, 10}, Choice{5, 10}, Choice{5, 5}}) {
        if (c.at + c.side <= room) {
            layout.SquareMm = QRectF(c.at, c.at, c.side, c.side);
            return layout;
        }
    }
    const double side = std::max(1.0, std::floor(room - 2));
    layout.SquareMm = QRectF(2, 2, side, side);
    return layout;
}

namespace {

QString Mm(double value) {
    return QString::number(value, 'g', 6);
}

} // namespace

void DrawCalibrationLabel(QPainter& canvas, const CalibrationLayout& layout, double dotsPerMm,
                          const QString& note) {
    const double k = dotsPerMm;
    const double w = layout.PageMm.width();
    const double h = layout.PageMm.height();
    // Lines at least one dot wide, so that a 203 dpi printer shows them all.
    const auto pen = [k](double mm, QColor color = Qt::black) {
        QPen p(color);
        p.setWidthF(std::max(mm * k, 1.0));
        p.setCapStyle(Qt::FlatCap);
        return p;
    };
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.fillRect(QRectF(0, 0, w * k, h * k), Qt::white);

    // A grid every 10 mm from the origin.
    canvas.setPen(pen(0.1, QColor(150, 150, 150)));
    for (int x = 10; x < w; x += 10)
        canvas.drawLine(QPointF(x * k, 0), QPointF(x * k, h * k));
    for (int y = 10; y < h; y += 10)
        canvas.drawLine(QPointF(0, y * k), QPointF(w * k, y * k));

    // Rulers along the top and left edges: a mark every millimetre, longer every 5 and 10,
    // numbered every 10.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, int(std::lround(2.2 * k))));
    canvas.setFont(font);
    canvas.setPen(pen(0.15));
    const auto mark = [](int mm) { return mm % 10 == 0 ? 3.0 : mm % 5 == 0 ? 2.0 : 1.0; };
    for (int x = 1; x <= w; ++x)
        canvas.drawLine(QPointF(x * k, 0), QPointF(x * k, mark(x) * k));
    for (int y = 1; y <= h; ++y)
        canvas.drawLine(QPointF(0, y * k), QPointF(mark(y) * k, y * k));
    for (int x = 10; x + 4 < w; x += 10)
        canvas.drawText(QPointF((x + 0.5) * k, 5.5 * k), QString::number(x));
    for (int y = 10; y + 1 < h; y += 10)
        canvas.drawText(QPointF(3.5 * k, (y - 0.5) * k), QString::number(y));

    // The origin: a heavy corner and a quarter disc at (0, 0).
    canvas.setPen(pen(0.5));
    canvas.drawLine(QPointF(0, 0), QPointF(std::min(8.0, w) * k, 0));
    canvas.drawLine(QPointF(0, 0), QPointF(0, std::min(8.0, h) * k));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(Qt::black);
    canvas.drawEllipse(QPointF(0, 0), 1.5 * k, 1.5 * k);

    // The square of known size, outlined on its exact edges and labelled.
    const QRectF s = layout.SquareMm;
    canvas.setBrush(Qt::NoBrush);
    QPen edge = pen(0.3);
    edge.setJoinStyle(Qt::MiterJoin);
    canvas.setPen(edge);
    // The stroke lies inside the square, so its outer edges are the square's.
    const double inset = edge.widthF() / 2;
    canvas.drawRect(QRectF(s.left() * k + inset, s.top() * k + inset, s.width() * k - 2 * inset,
                           s.height() * k - 2 * inset));
    const QString side = QStringLiteral("%1 mm").arg(Mm(s.width()));
    if (s.width() >= 10)
        canvas.drawText(QRectF(s.left() * k, s.top() * k, s.width() * k, s.height() * k),
                        Qt::AlignCenter, side);

    // How to read it, where there is room to the right of the square or below it.
    const QStringList lines = {
        QStringLiteral("Square %1 x %1 mm, %2 mm from the origin.")
            .arg(Mm(s.width()), Mm(s.left())),
        QStringLiteral("Add to the offset: %1 mm - measured gap to the edge.").arg(Mm(s.left())),
        QStringLiteral("Multiply the scale by %1 / measured side.").arg(Mm(s.width())),
        note,
    };
    const double lineMm = 3;
    QRectF text(s.right() + 3, s.top(), w - s.right() - 4, h - s.top() - 1);
    if (text.width() < 40)
        text = QRectF(s.left(), s.bottom() + 2, w - s.left() - 1, h - s.bottom() - 3);
    canvas.setPen(Qt::black);
    double y = text.top() + lineMm;
    for (const QString& line : lines) {
        if (line.isEmpty() || y > text.bottom() || text.width() < 20)
            continue;
        canvas.drawText(QPointF(text.left() * k, y * k), line);
        y += lineMm;
    }
    canvas.restore();
}

void PrintCalibrationLabel(TAdvPrinter& printer, QSizeF pageMm, const PrintOptions& options,
                           const QString& note) {
    // A device mode holds the paper in portrait and turns it by its orientation.
    TDeviceMode mode;
    printer.GetDeviceMode(mode);
    const bool wide = pageMm.width() > pageMm.height();
    const double portraitW = wide ? pageMm.height() : pageMm.width();
    const double portraitH = wide ? pageMm.width() : pageMm.height();
    mode.PaperSize = kPaperUser;
    mode.PaperWidth = std::int32_t(std::lround(portraitW * 10));
    mode.PaperLength = std::int32_t(std::lround(portraitH * 10));
    mode.Orientation = wide ? poLandscape : poPortrait;
    mode.Copies = 1;
    mode.Fields |= TDeviceMode::fmPaperWidth | TDeviceMode::fmPaperLength |
                   TDeviceMode::fmOrientation | TDeviceMode::fmCopies;
    printer.SetDeviceMode(mode);
    printer.SetTitle(QStringLiteral("Calibration label"));

    const TDeviceMetrics metrics = printer.Metrics();
    printer.BeginDoc();
    try {
        QPainter& canvas = *printer.Canvas();
        canvas.setTransform(PrintCorrection(options, metrics.DpiX, metrics.DpiY));
        DrawCalibrationLabel(canvas, CalibrationLayoutFor(pageMm), metrics.DpiX / 25.4, note);
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
}

} // namespace strellis::output
