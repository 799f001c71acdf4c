#pragma once
// The calibration label: a page the size of the label with a millimetre ruler grid that starts
// at the printer's origin, the origin marked, and a square of known size. Printed through the
// printer's current correction, it shows what is left to correct: where the square lands gives
// the offsets, its measured size the scale.

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace strellis {
class TAdvPrinter;
}

namespace strellis::output {

struct PrintOptions;

// Smallest and largest calibration page, in millimetres either way.
inline constexpr double kMinCalibrationMm = 10;
inline constexpr double kMaxCalibrationMm = 1000;

struct CalibrationLayout {
    QSizeF PageMm;
    QRectF SquareMm; // the square of known size, from the origin
};

// Where the square goes on a page: 20 mm at 10 mm from the origin when the page has room,
// smaller and nearer the origin on small labels; always whole millimetres.
CalibrationLayout CalibrationLayoutFor(QSizeF pageMm);

// Draws the label onto a painter whose coordinates are dots at `dotsPerMm`, the origin at
// (0, 0); `note` is a line of text added under the instructions (the correction in force).
void DrawCalibrationLabel(QPainter& canvas, const CalibrationLayout& layout, double dotsPerMm,
                          const QString& note);

// Prints the label as a job of one page of its size on the printer's current settings (a
// printer, or a file when it prints to file) with the correction in `options` (adjustment and
// scale). Raises TPrinterError when the job fails.
void PrintCalibrationLabel(TAdvPrinter& printer, QSizeF pageMm, const PrintOptions& options,
                           const QString& note);

} // namespace strellis::output
